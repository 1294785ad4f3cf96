#pragma once

#include <array>
#include <string>
#include <vector>

#include <vantor/classsystem.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/handle.hpp>
#include <vantor/qvarray.hpp>

#include "host/Export.hpp"
#include "mapping/DataReference.hpp"

namespace codemapping_cpp {

class CppModelMapping;

// The defaults of the data members of the generated class, one data reference per category,
// with the rules that tie a category's settings together.
class CODEMAPPING_API DataDefaults : public vn::mi::Handle {
 public:
  using ElementType = CodeSpecifications::CppModelElementType;
  using Access = CodeSpecifications::CppAccessMethods;
  using Visibility = CodeSpecifications::CppMemberVisibility;
  using PropertyKind = CodeSpecifications::CppDataPropertyKind;
  using Column = CodeSpecifications::CppDataColumnKind;

  DataDefaults();
  // Copies the fifteen settings; the copy has no parent.
  DataDefaults(const DataDefaults& other);
  DataDefaults& operator=(const DataDefaults&) = delete;
  ~DataDefaults() override = default;

  static constexpr char kScriptName[] = "DataDefaults";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;

  CppModelMapping* getParentMapping() const { return parent_.get(); }
  void setParentMapping(CppModelMapping* parent);

  // Field accessors. "Checked" setters refuse access None for a private root port, "rule"
  // setters adjust the access with the visibility; none of them notifies.
  Access getGenerateExternalInportsAccessMethods() const;
  void setGenerateExternalInportsAccessMethods(Access access);  // checked
  void setGenerateExternalInportsAccessMethodsObex(Access access);
  Access getGenerateExternalOutportsAccessMethods() const;
  void setGenerateExternalOutportsAccessMethods(Access access);  // checked
  void setGenerateExternalOutportsAccessMethodsObex(Access access);
  Access getGenerateParameterAccessMethods() const;
  void setGenerateParameterAccessMethods(Access access);
  Access getGenerateModelParameterArgumentsAccessMethods() const;
  void setGenerateModelParameterArgumentsAccessMethods(Access access);
  Access getGenerateInternalMemberAccessMethods() const;
  void setGenerateInternalMemberAccessMethods(Access access);
  Visibility getExternalInportsMemberVisibility() const;
  void setExternalInportsMemberVisibility(Visibility visibility);  // rule
  Visibility getExternalOutportsMemberVisibility() const;
  void setExternalOutportsMemberVisibility(Visibility visibility);  // rule
  Visibility getParameterMemberVisibility() const;
  void setParameterMemberVisibility(Visibility visibility);
  Visibility getModelParameterArgumentsMemberVisibility() const;
  void setModelParameterArgumentsMemberVisibility(Visibility visibility);  // rule
  Visibility getInternalMemberVisibility() const;
  void setInternalMemberVisibility(Visibility visibility);
  PropertyKind getModelParameterArgumentsDataPropertyKind() const;
  void setModelParameterArgumentsDataPropertyKind(PropertyKind kind);

  // Category operations: each setter applies the field rules, then marks the model changed
  // and tells listeners, also when the rules kept the value.
  void setAccess(ElementType type, Access access);
  void setVisibility(ElementType type, Visibility visibility);
  void setPropertyKind(ElementType type, PropertyKind kind);
  // Raises "tessaldictionary:mapping:CannotConfigureClassMemoryType" where the class memory
  // type is not configurable.
  void setExternalPointer(ElementType type, bool isExternalPointer);
  PropertyKind getDataProperty(ElementType type) const;
  // Categories outside 1 to 4 select the inports reference.
  const DataReference& getElementReference(ElementType type) const;
  DataReference& getElementReferenceMutable(ElementType type);
  SharedQv getDataReference(ElementType type) const;
  bool isConfigurable(ElementType type, Column column) const;

  // Display texts of the values editors and the programming interface may offer.
  std::vector<std::u16string> getAllowedAccessKinds(ElementType type) const;
  std::vector<std::u16string> getAllowedVisibilityKinds(ElementType type) const;
  std::vector<std::u16string> getAllowedVisibilityKindsForMAPI(ElementType type) const;
  // The category's name; empty for a value outside the categories.
  static std::string getPropNameFromType(ElementType type);

  // Sets the defaults from a configuration parameter (docs/config-parameters.md).
  void setMappingDirectlyFromCS(const std::u16string& key, const std::u16string& value);

 private:
  void setRootPortAccessChecked(ElementType type, Access access, const char* portsName);
  void setRootPortVisibility(ElementType type, Visibility visibility);
  void notifyChanged(ElementType type);

  // Scripts can link a free-standing object to any mapping: the link reads as empty once that
  // mapping is deleted.
  vn::mi::WeakRef<CppModelMapping> parent_;
  std::array<DataReference, 5> references_;
};

}  // namespace codemapping_cpp
