#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mapping/EntryPointMapping.hpp"
#include "mapping/StepFunctionPrototype.hpp"

namespace codemapping_cpp {

// The step function of one rate, or its output or update function when those are separate:
// rate, task, partition and the step prototype that fixes its arguments.
class CODEMAPPING_API PeriodicFunctionMapping : public EntryPointMapping {
 public:
  PeriodicFunctionMapping() = default;
  explicit PeriodicFunctionMapping(std::u16string name) : EntryPointMapping(std::move(name)) {}
  // Keeps the rate and a prototype of its own; id, partition and legacy flag start afresh.
  PeriodicFunctionMapping(const PeriodicFunctionMapping& other);
  ~PeriodicFunctionMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
  static constexpr char kScriptName[] = "PeriodicFunctionMapping";
  static vn::mi::HandleClass& getObexClass();

  double getPeriod() const { return period_; }
  void setPeriod(double period) { period_ = period; }
  double getOffset() const { return offset_; }
  void setOffset(double offset) { offset_ = offset; }
  std::int32_t getId() const { return id_; }
  void setId(std::int32_t id) { id_ = id; }
  std::u16string getPartitionName() const { return partitionName_; }
  void setPartitionName(const std::u16string& name) { partitionName_ = name; }

  StepFunctionPrototype* getMappedTo() const { return mappedTo_.get(); }
  // Takes shared ownership of `prototype`; null leaves the mapping without one.
  void setMappedTo(StepFunctionPrototype* prototype);

  // Set by the migration from the legacy function-prototype control object.
  bool isLegacyPrototype() const { return legacyPrototype_; }
  void setLegacyPrototype(bool legacy) { legacyPrototype_ = legacy; }

  // As the entry-point setter, then fires the periodic update event too.
  void setCodeFunctionName(const std::u16string& text);
  // Names the mapping "Step", "Output" or "Update" (kind 0, 1, 2; empty for any other kind),
  // followed by the task id unless singleName.
  void updateVantorFunctionName(int kind, bool singleName, int taskId);
  // `base` followed by the task id's decimal digits unless singleName, as the names of functions
  // per task are built.
  static std::u16string nameOf(std::u16string_view base, bool singleName, int taskId);

  bool hasValidMappedTo() const override { return false; }

  static const std::string periodicFcnMappingEntityUpdatedMsg;

 private:
  // Named `base` followed by the task id's digits.
  bool isNamed(std::u16string_view base, int taskId) const;

  std::u16string partitionName_;
  double period_ = -1.0;
  double offset_ = -1.0;
  std::int32_t id_ = -1;
  std::shared_ptr<StepFunctionPrototype> mappedTo_;
  bool legacyPrototype_ = false;
};

}  // namespace codemapping_cpp
