#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "vantor/export.hpp"
#include "vantor/qvarray.hpp"

namespace vn::mi {

class HandleClass;

// Who deletes an object. A new object has no owner yet: whoever made it holds it until an owner
// takes it over. C++ owners (a list, a table, a shared owner) take it over once; the scripting
// side (objects made by a script constructor, or released by C++) deletes it when its last
// script reference goes.
enum class Owner : std::uint8_t { None, Cpp, Script };

struct ListenerTable;

// Shared by an object and every script value or weak link that refers to it; outlives the
// object. An object makes it on first need: most objects that C++ makes and owns are never
// referred to, and cost no block.
struct HandleControl {
  Handle* object = nullptr;  // null once the object is deleted
  std::size_t scriptRefs = 0;
  bool deleting = false;  // set while the scripting side deletes the object, against re-entry
  std::shared_ptr<ListenerTable> listeners;  // the object's event listeners; go with the object
};

// Base of every object the scripting side can see.
class VANTOR_API Handle {
 public:
  Handle();
  // A copy is a new object: it gets its own control block and no owner yet.
  Handle(const Handle& other);
  Handle& operator=(const Handle&) { return *this; }
  virtual ~Handle();

  virtual std::string getFullyQualifiedObexTypeName() const = 0;
  // A 1-by-1 object array of this object's class referring to it.
  virtual qvArray toM() const;
  // Called around a property set from the scripting side.
  virtual void preSetPropFcn(std::string_view propertyName);
  virtual void postSetPropFcn(std::string_view propertyName);
  // Called before the object is written to a model file.
  virtual void saveToMDLFile();
  // A locked object refuses property sets from the scripting side.
  virtual void lock();
  virtual void unlock();
  bool isLocked() const { return locked_; }

  // The object behind element `index` of a script value when it is of class `className` or a
  // class derived from it, else nullptr. A deleted object raises "vantor:mi:InvalidObject".
  static Handle* fromM(const qvArray& value, std::string_view className, std::size_t index = 0);
  // Binds a newly constructed object to the scripting side, which owns it from now on.
  static qvArray constructInM(Handle* created);

  // Hands ownership to C++ (the scripting side only refers to the object from now on). An object
  // that C++ owns already raises an internal error: two owners would delete it twice.
  void takeOverFromM();
  // Raises the internal error of takeOverFromM without taking anything over.
  void checkCanBeTakenOver() const;
  // A C++ owner lets the object go without deleting it: it has no owner until the next one
  // takes it over.
  void disownFromCpp();
  // C++ drops the object without deleting it: it is deleted now if no script value refers to
  // it, otherwise when the last one goes. `this` may be gone when this returns.
  void releaseToM();

  Owner owner() const { return owner_; }
  // Number of script values that refer to this object.
  std::size_t scriptReferences() const { return control_ ? control_->scriptRefs : 0; }
  // The class object of this object's scripting class (by its fully qualified name).
  HandleClass& getClass() const;
  // Made on the first call.
  const std::shared_ptr<HandleControl>& control() const {
    if (!control_) makeControl();
    return control_;
  }

 private:
  void makeControl() const;

  mutable std::shared_ptr<HandleControl> control_;
  Owner owner_ = Owner::None;
  bool locked_ = false;
};

// Deletes `object` now or hands it to the scripting side, as Handle::releaseToM says.
VANTOR_API void releaseToM(Handle* object);

// A shared C++ owner of a new object, or of one taken over from the scripting side or from no
// owner (an object C++ owns already raises, as in takeOverFromM).
template <class T, class... Args>
std::shared_ptr<T> makeCppOwned(Args&&... args) {
  auto made = std::make_shared<T>(std::forward<Args>(args)...);
  made->takeOverFromM();
  return made;
}
template <class T>
std::shared_ptr<T> adoptCppOwned(T* object) {
  if (!object) return nullptr;
  object->takeOverFromM();
  return std::shared_ptr<T>(object);
}

// A non-owning link to an object that reads as null once the object is deleted: what children
// hold of their parents, and what loops hold of entries while events fire.
template <class T>
class WeakRef {
 public:
  WeakRef() = default;
  WeakRef(T* object)  // NOLINT(google-explicit-constructor): a link is made from a pointer
      : object_(object), control_(object ? object->control() : nullptr) {}

  T* get() const { return control_ && control_->object ? object_ : nullptr; }
  T* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset(T* object = nullptr) { *this = WeakRef(object); }

 private:
  T* object_ = nullptr;
  std::shared_ptr<HandleControl> control_;  // the object's; outlives it
};

}  // namespace vn::mi
