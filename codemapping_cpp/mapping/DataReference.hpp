#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/codespecifications.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"

namespace codemapping_cpp {

// How the data of one category becomes a member of the generated class: its access methods,
// visibility and data property kind.
class CODEMAPPING_API DataReference : public vn::mi::Handle {
 public:
  DataReference() = default;
  DataReference(CodeSpecifications::CppAccessMethods access,
                CodeSpecifications::CppMemberVisibility visibility,
                CodeSpecifications::CppDataPropertyKind propertyKind);
  // Copies the three fields; the copy is an object of its own.
  DataReference(const DataReference& other) = default;
  DataReference& operator=(const DataReference& other) = default;
  ~DataReference() override = default;

  static constexpr char kScriptName[] = "DataReference";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;

  // Plain reads and stores: the rules tying the fields together are the data defaults'.
  CodeSpecifications::CppAccessMethods getAccess() const { return access_; }
  void setAccess(CodeSpecifications::CppAccessMethods access) { access_ = access; }
  CodeSpecifications::CppMemberVisibility getVisibility() const { return visibility_; }
  void setVisibility(CodeSpecifications::CppMemberVisibility visibility) {
    visibility_ = visibility;
  }
  CodeSpecifications::CppDataPropertyKind getDataProperty() const { return propertyKind_; }
  void setDataProperty(CodeSpecifications::CppDataPropertyKind kind) { propertyKind_ = kind; }

 private:
  // A free-standing reference starts at the first value of each enumeration.
  CodeSpecifications::CppAccessMethods access_{0};
  CodeSpecifications::CppMemberVisibility visibility_{0};
  CodeSpecifications::CppDataPropertyKind propertyKind_{0};
};

}  // namespace codemapping_cpp
