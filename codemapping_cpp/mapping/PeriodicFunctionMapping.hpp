#pragma once

#include <string>

#include "mapping/EntryPointMapping.hpp"

namespace codemapping_cpp {

// The step, output or update function of one rate.
class CODEMAPPING_API PeriodicFunctionMapping : public EntryPointMapping {
 public:
  PeriodicFunctionMapping() = default;
  explicit PeriodicFunctionMapping(std::u16string name) : EntryPointMapping(std::move(name)) {}
  PeriodicFunctionMapping(const PeriodicFunctionMapping& other) = default;
  ~PeriodicFunctionMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
};

}  // namespace codemapping_cpp
