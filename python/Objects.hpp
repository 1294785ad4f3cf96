#pragma once

// Objects of the class system as Python objects. Each holds a script value, never a pointer:
// an object deleted on the C++ side reads as deleted and raises vantor.Error. Each also holds a
// share of the model it belongs to, so that the model lives while Python uses any of its
// objects, whether or not the Python Model is kept.

#include <memory>
#include <string>

#include <pybind11/pybind11.h>

#include <vantor/events.hpp>
#include <vantor/qvarray.hpp>

class VNRootBD;

namespace vantor_python {

// A share of a loaded model; empty for objects of no model (made by vantor.new and not yet
// handed to one).
using ModelShare = std::shared_ptr<VNRootBD>;

// One object of the class system.
class Object {
 public:
  Object(qvArray value, ModelShare model) : value_(std::move(value)), model_(std::move(model)) {}
  const qvArray& value() const { return value_; }
  const ModelShare& model() const { return model_; }

  // A property's value or a method bound to this object; AttributeError for anything else.
  pybind11::object attribute(const std::string& name) const;
  void setAttribute(const std::string& name, const pybind11::handle& value) const;
  pybind11::list members() const;
  std::string description() const;
  // The port name of the block a block mapping maps; None for other objects.
  pybind11::object blockName() const;
  std::string repr() const;
  bool isDeleted() const { return value_.objectRef(0).isDeleted(); }
  // An object of no model handed to one belongs to it from then on.
  void joinModel(const ModelShare& model);

 private:
  qvArray value_;
  ModelShare model_;
};

// The objects of a list property, or of a value holding several: 0-based, negative indexes
// from the end.
class ObjectList {
 public:
  ObjectList(qvArray value, ModelShare model)
      : value_(std::move(value)), model_(std::move(model)) {}
  std::size_t size() const { return value_.numel(); }
  Object at(long index) const;
  std::string repr() const;

 private:
  qvArray value_;
  ModelShare model_;
};

// A listener of one event of one object; it stops listening when disconnected, when the
// connection leaves a with-block or when Python drops it. While it listens it keeps the
// object's model alive.
class Connection {
 public:
  Connection(const Object& source, const std::string& eventName, pybind11::function callback);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  void disconnect();
  bool connected() const { return id_ != 0 && !source_.isDeleted(); }

 private:
  // What the listener calls, with the share its sources are handed out with.
  struct Listener {
    pybind11::function callback;
    ModelShare model;
  };

  vn::mi::ObjectRef source_;
  vn::mi::ListenerId id_ = 0;
  std::shared_ptr<Listener> listener_;
};

// Declares Object, ObjectList and Connection in the module.
void defineObjects(pybind11::module_& module);

// Passes the warnings the host reported on to Python's warnings module.
void forwardWarnings();

}  // namespace vantor_python
