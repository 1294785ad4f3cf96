/*
 * Ties the lifetime of C++ objects to the references scripts hold on them. Object and references
 * share a control block, which counts the references and points to the object until its destructor
 * clears that pointer. The owner mark decides what happens when the count reaches zero: a
 * script-owned object is deleted, others stay. Ownership moves between script and C++ through the
 * functions at the end.
 */
#include "vantor/handle.hpp"

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"

namespace vn::mi {

namespace {

[[noreturn]] void raiseInvalidObject() {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:mi", "InvalidObject"));
}

// Deletes a script-owned object once nothing refers to it any more. The deleting mark keeps
// references made and dropped by the object's own destructor from deleting it a second time.
void deleteIfUnreferenced(HandleControl& control) {
  if (control.scriptRefs != 0 || !control.object || control.object->owner() != Owner::Script ||
      control.deleting) {
    return;
  }
  control.deleting = true;
  delete control.object;
}

}  // namespace

ObjectRef::ObjectRef(std::shared_ptr<HandleControl> control) : control_(std::move(control)) {
  if (control_) ++control_->scriptRefs;
}

ObjectRef::ObjectRef(const ObjectRef& other) : ObjectRef(other.control_) {}

// The count stays as it is: the source gives up its control block and no longer counts on
// destruction.
ObjectRef::ObjectRef(ObjectRef&& other) noexcept : control_(std::move(other.control_)) {}

// Taking the argument by value counts the new reference first; the old one is dropped when the
// argument dies, so self-assignment cannot bring the count to zero.
ObjectRef& ObjectRef::operator=(ObjectRef other) noexcept {
  swap(other);
  return *this;
}

ObjectRef::~ObjectRef() {
  if (!control_) return;
  // Keeps the control block alive while the object's destructor runs.
  std::shared_ptr<HandleControl> control = std::move(control_);
  --control->scriptRefs;
  deleteIfUnreferenced(*control);
}

Handle* ObjectRef::get() const { return control_ ? control_->object : nullptr; }

Handle::Handle() = default;

// A copy is an object of its own: it takes over neither control block, owner nor lock state.
Handle::Handle(const Handle&) : Handle() {}

Handle::~Handle() {
  if (!control_) return;
  // References may outlive the object; from here on their get() returns null.
  control_->object = nullptr;
  control_->listeners.reset();
}

void Handle::makeControl() const {
  control_ = std::make_shared<HandleControl>();
  control_->object = const_cast<Handle*>(this);
}

qvArray Handle::toM() const {
  qvArray value = qvArray::objects(getFullyQualifiedObexTypeName(), 1, 1);
  value.setObject(0, ObjectRef(control()));
  return value;
}

void Handle::preSetPropFcn(std::string_view) {}
void Handle::postSetPropFcn(std::string_view) {}
void Handle::saveToMDLFile() {}
void Handle::lock() { locked_ = true; }
void Handle::unlock() { locked_ = false; }

Handle* Handle::fromM(const qvArray& value, std::string_view className, std::size_t index) {
  if (value.type() != qvArray::Type::Object || index >= value.numel()) return nullptr;
  const ObjectRef& ref = value.objectRef(index);
  if (ref.isNull()) return nullptr;
  Handle* object = ref.get();
  // An empty reference gives null above, but one whose object has been deleted raises.
  if (!object) raiseInvalidObject();
  return isOfClass(object->getFullyQualifiedObexTypeName(), className) ? object : nullptr;
}

qvArray Handle::constructInM(Handle* created) {
  if (!created) raiseInvalidObject();
  // Once script-owned, the object lives only as long as references to it: dropping the returned
  // value can delete it.
  created->owner_ = Owner::Script;
  return created->toM();
}

void Handle::checkCanBeTakenOver() const {
  if (owner_ == Owner::Cpp) {
    gxlcg_assertion_failed("libvantor/handle", __LINE__,
                           "An object that C++ already owns cannot be taken over again: " +
                               getFullyQualifiedObexTypeName());
  }
}

void Handle::takeOverFromM() {
  checkCanBeTakenOver();
  owner_ = Owner::Cpp;
}

void Handle::disownFromCpp() {
  if (owner_ == Owner::Cpp) owner_ = Owner::None;
}

void Handle::releaseToM() {
  // The local share keeps the control block alive across the object's deletion.
  std::shared_ptr<HandleControl> control = this->control();
  owner_ = Owner::Script;
  // With no script references left, this deletes the object at once, so members must not be
  // touched afterwards.
  deleteIfUnreferenced(*control);
}

HandleClass& Handle::getClass() const {
  const std::string name = getFullyQualifiedObexTypeName();
  HandleClass* handleClass = findClass(name);
  if (!handleClass) {
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:mi", "UnknownClass", {name}));
  }
  return *handleClass;
}

void releaseToM(Handle* object) {
  if (object) object->releaseToM();
}

}  // namespace vn::mi
