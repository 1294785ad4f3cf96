#pragma once

#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

#include "host/Export.hpp"

class VNCompBD;
class vnChecksumInfoRec;

namespace codemapping_cpp {

class CppModelMapping;

// The name and namespace of the C++ class generated for the model, stored as given.
class CODEMAPPING_API CppClassReference : public vn::mi::Handle {
 public:
  CppClassReference() = default;
  CppClassReference(std::u16string className, std::u16string classNamespace);
  // Copying and assignment take the names only: a copy has no parent, an assigned object keeps
  // its own; neither marks anything changed.
  CppClassReference(const CppClassReference& other);
  CppClassReference& operator=(const CppClassReference& other);
  ~CppClassReference() override = default;

  static constexpr char kScriptName[] = "CppClassReference";
  static vn::mi::HandleClass& getObexClass();
  std::string getFullyQualifiedObexTypeName() const override;

  std::u16string getClassname() const { return className_; }
  std::u16string getClassNamespace() const { return classNamespace_; }
  // A new value marks the model changed and fires "CppClassReferenceUpdated".
  void setClassname(const std::u16string& name);
  void setClassNamespace(const std::u16string& name);

  // Adds the class name, then the namespace, each as one 16-bit item (empty ones too).
  void AddToMdlStructuralChecksum(const VNCompBD& compiled, vnChecksumInfoRec& record) const;

  CppModelMapping* getParentMapping() const { return parent_.get(); }
  void setParentMapping(CppModelMapping* parent);

 private:
  void storeName(std::u16string& field, const std::u16string& name);

  // Scripts can link a free-standing object to any mapping: the link reads as empty once that
  // mapping is deleted.
  vn::mi::WeakRef<CppModelMapping> parent_;
  std::u16string className_;
  std::u16string classNamespace_;
};

}  // namespace codemapping_cpp
