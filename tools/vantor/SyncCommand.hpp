#pragma once

#include <functional>
#include <string>

#include <CLI/CLI.hpp>

namespace vantor_cli {

// "vantor sync MODEL [-o OUT] [--events]": the whole-model synchronisation of the model's C++
// mapping at edit time, as the host asks for it (vn::ModelMapping::sync).
class SyncCommand {
 public:
  explicit SyncCommand(CLI::App& app);
  SyncCommand(const SyncCommand&) = delete;
  SyncCommand& operator=(const SyncCommand&) = delete;

  // Whether the command line chose it.
  explicit operator bool() const { return static_cast<bool>(*command_); }
  // Runs it. `afterLoading` runs once the model file is read, told whether --events was given:
  // the command line's feature levels and event printing are the caller's.
  void run(const std::function<void(bool events)>& afterLoading) const;

 private:
  CLI::App* command_;
  std::string model_;
  std::string output_;
  bool events_ = false;
};

}  // namespace vantor_cli
