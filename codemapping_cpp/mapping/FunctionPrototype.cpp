/*
 * Wraps a prototype text for scripts and leaves finding or replacing the function name inside it
 * to PrototypeUtils.
 */
#include "mapping/FunctionPrototype.hpp"

#include "calls/PrototypeUtils.hpp"
#include "host/PackageNames.hpp"

namespace codemapping_cpp {

FunctionPrototype::~FunctionPrototype() = default;

std::string FunctionPrototype::getFullyQualifiedObexTypeName() const {
  return scriptClassName<FunctionPrototype>;
}

FunctionPrototype* FunctionPrototype::Copy() const { return new FunctionPrototype(*this); }

std::string FunctionPrototype::getCodeFunctionName() const {
  return PrototypeUtils::getCodeFunctionName(prototype_);
}

void FunctionPrototype::setCodeFunctionName(const std::string& name) {
  // The member is assigned only after the call returns, so an error raised there keeps the old
  // prototype.
  prototype_ = PrototypeUtils::setCodeFunctionName(prototype_, name);
}

}  // namespace codemapping_cpp
