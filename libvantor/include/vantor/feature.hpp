#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantor/export.hpp"

// Feature switches: process-wide, by name, each with an integer level (0 is off).
class VANTOR_API VnFeature {
 public:
  using ChangeCallback = std::function<void(int oldLevel, int newLevel)>;

  // Declares a switch. `defaultLevel` is its level until something sets it; `id` is the
  // host's number for it. Declaring a name twice is an internal error.
  VnFeature(std::string name, std::string description, std::string group, std::string sourcePath,
            int id, int defaultLevel, ChangeCallback onChange = nullptr);
  ~VnFeature();
  VnFeature(const VnFeature&) = delete;
  VnFeature& operator=(const VnFeature&) = delete;

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }
  const std::string& group() const { return group_; }
  const std::string& sourcePath() const { return sourcePath_; }
  int id() const { return id_; }
  int defaultLevel() const { return defaultLevel_; }
  int level() const { return level_; }
  bool isOn() const { return level_ > 0; }
  void setLevel(int level);

  static VnFeature* find(std::string_view name);
  // Sets a declared switch by name; an unknown name raises "vantor:feature:UnknownFeature".
  static void setLevel(std::string_view name, int level);
  // Every declared switch, in declaration order.
  static std::vector<VnFeature*> all();

 private:
  std::string name_, description_, group_, sourcePath_;
  int id_;
  int defaultLevel_;
  int level_;
  ChangeCallback onChange_;
};

// Sets a switch for a scope and restores the previous level after it (tests, CLI runs).
class VANTOR_API ScopedFeatureLevel {
 public:
  ScopedFeatureLevel(VnFeature& feature, int level);
  ~ScopedFeatureLevel();
  ScopedFeatureLevel(const ScopedFeatureLevel&) = delete;
  ScopedFeatureLevel& operator=(const ScopedFeatureLevel&) = delete;

 private:
  VnFeature& feature_;
  int previous_;
};

// Puts every switch declared now back to the level it has now when the scope ends. Loading a
// model file sets levels for the whole process; tests that load one keep the levels they found.
class VANTOR_API KeptFeatureLevels {
 public:
  KeptFeatureLevels();
  ~KeptFeatureLevels();
  KeptFeatureLevels(const KeptFeatureLevels&) = delete;
  KeptFeatureLevels& operator=(const KeptFeatureLevels&) = delete;

 private:
  std::vector<std::pair<std::string, int>> levels_;  // by name: a switch may go meanwhile
};

// The host's own switches that the plug-in reads.
VANTOR_API extern VnFeature* const VNFEAT_TimingServicesInCodeGen;
VANTOR_API extern VnFeature* const VNFEAT_BlockParameterConfiguration;
