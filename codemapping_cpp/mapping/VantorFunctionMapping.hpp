#pragma once

#include <string>

#include "mapping/FunctionMapping.hpp"

namespace codemapping_cpp {

// The mapping of a function block or of the callers of a model function.
class CODEMAPPING_API VantorFunctionMapping : public FunctionMapping {
 public:
  VantorFunctionMapping() = default;
  explicit VantorFunctionMapping(std::u16string name) : FunctionMapping(std::move(name)) {}
  VantorFunctionMapping(const VantorFunctionMapping& other) = default;
  ~VantorFunctionMapping() override;

  std::string getFullyQualifiedObexTypeName() const override;
};

}  // namespace codemapping_cpp
