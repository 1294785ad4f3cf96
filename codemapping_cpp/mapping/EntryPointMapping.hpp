#pragma once

#include <string>

#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp {

// An entry point of the generated class (Initialize, Terminate, a reset function).
class CODEMAPPING_API EntryPointMapping : public FunctionMapping {
 public:
  EntryPointMapping() = default;
  explicit EntryPointMapping(std::u16string name) : FunctionMapping(std::move(name)) {}
  EntryPointMapping(const EntryPointMapping& other) = default;
  ~EntryPointMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
};

}  // namespace codemapping_cpp
