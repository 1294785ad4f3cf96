/*
 * Keeps a function mapping in step with the lists of the model mapping that holds it. A rename and
 * a deletion are both reported to the parent, and a change of parent is refused while the current
 * one lists the mapping. The parent is held weakly, so it is tested for null before each use.
 */
#include "mapping/FunctionMapping.hpp"

#include <utility>

#include "host/PackageNames.hpp"
#include "mapping/CppModelMapping.hpp"
#include "mapping/ParentMappingProperty.hpp"

namespace codemapping_cpp {

FunctionMapping::FunctionMapping() = default;

FunctionMapping::FunctionMapping(std::u16string name) : entryPointName_(std::move(name)) {}

FunctionMapping::FunctionMapping(const FunctionMapping& other)
    : vn::mi::Handle(other),
      entryPointName_(other.entryPointName_),
      parent_(other.parent_),
      deployment_(other.deployment_) {}

// A mapping deleted while listed leaves its parent's lists, whoever deletes it.
FunctionMapping::~FunctionMapping() {
  // The derived part is already destroyed at this point, so forgetEntry can rely only on this
  // level's members and not on a derived class's overrides.
  if (CppModelMapping* parent = parent_.get()) parent->forgetEntry(*this);
}

void FunctionMapping::setVantorEntryPointFunctionName(const std::u16string& name) {
  if (name == entryPointName_) return;
  entryPointName_ = name;
  // The parent is told after the new name is stored, so it reads the new name from the mapping.
  if (CppModelMapping* parent = parent_.get()) parent->entryRenamed(*this);
}

void FunctionMapping::setParentMapping(CppModelMapping* parent) {
  CppModelMapping* current = parent_.get();
  if (parent == current) return;
  // Null is refused as well while the mapping is listed; it has to leave the list first. Setting
  // the same parent again returned above.
  if (current && current->lists(*this)) raiseParentFixedByList(getFullyQualifiedObexTypeName());
  parent_.reset(parent);
}

std::string FunctionMapping::getFullyQualifiedObexTypeName() const {
  return scriptClassName<FunctionMapping>;
}

vn::FunctionDeployment* FunctionMapping::getFunctionDeployment() const { return deployment_.get(); }

void FunctionMapping::setFunctionDeployment(vn::FunctionDeployment* source) {
  deployment_.set(source);
}

}  // namespace codemapping_cpp
