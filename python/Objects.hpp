#pragma once

// Objects of the class system as Python objects. Each holds a script value, never a pointer:
// an object deleted on the C++ side reads as deleted and raises vantor.Error.

#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include <vantor/events.hpp>
#include <vantor/qvarray.hpp>

namespace vantor_python {

// One object of the class system.
class Object {
 public:
  explicit Object(qvArray value) : value_(std::move(value)) {}
  const qvArray& value() const { return value_; }

  // A property's value or a method bound to this object; AttributeError for anything else.
  pybind11::object attribute(const std::string& name) const;
  void setAttribute(const std::string& name, const pybind11::handle& value) const;
  pybind11::list members() const;
  std::string description() const;
  // The port name of the block a block mapping maps; None for other objects.
  pybind11::object blockName() const;
  std::string repr() const;
  bool isDeleted() const { return value_.objectRef(0).isDeleted(); }

 private:
  qvArray value_;
};

// The objects of a list property, or of a value holding several: 0-based, negative indexes
// from the end.
class ObjectList {
 public:
  explicit ObjectList(qvArray value) : value_(std::move(value)) {}
  std::size_t size() const { return value_.numel(); }
  Object at(long index) const;
  std::string repr() const;

 private:
  qvArray value_;
};

// A listener of one event of one object; it stops listening when disconnected, when the
// connection leaves a with-block or when Python drops it.
class Connection {
 public:
  Connection(const Object& source, const std::string& eventName, pybind11::function callback);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  void disconnect();
  bool connected() const { return id_ != 0 && !source_.isDeleted(); }

 private:
  vn::mi::ObjectRef source_;
  vn::mi::ListenerId id_ = 0;
  std::shared_ptr<pybind11::function> callback_;
};

// Declares Object, ObjectList and Connection in the module.
void defineObjects(pybind11::module_& module);

// Passes the warnings the host reported on to Python's warnings module.
void forwardWarnings();

}  // namespace vantor_python
