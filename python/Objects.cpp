/*
 * Presents objects of the class system to Python, with properties and methods looked up by name at
 * run time rather than declared one by one. A value from Python is converted to the type the class
 * asks for, handed to the class system, and the results are wrapped again. Each wrapper carries a
 * share of the model it belongs to, which is passed to whatever is read from it, so a Python
 * reference to a small part keeps the model alive. Objects without a model take on the share of
 * the one they are given to. Events come back through a connection that owns the Python callback.
 */
#include "Objects.hpp"

#include <memory>
#include <sstream>

#include <vantor/blockmapping.hpp>
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/handle.hpp>
#include <vantor/model.hpp>
#include <vantor/package.hpp>

#include "ClassDescription.hpp"
#include "PropertyPath.hpp"
#include "Suggestions.hpp"
#include "Values.hpp"

namespace py = pybind11;

namespace vantor_python {

namespace {

std::vector<qvArray> methodInputs(const vn::mi::MethodInfo& method, const qvArray& self,
                                  const py::args& arguments) {
  // The first input of a method is the object itself, so a method with three inputs takes two
  // arguments from Python, and argument i belongs to input i + 1. With the counts checked here,
  // the loop below can't read past the inputs.
  if (arguments.size() + 1 != method.inputs.size())
    throw py::type_error(method.name + "() takes " + std::to_string(method.inputs.size() - 1) +
                         " arguments, " + std::to_string(arguments.size()) + " given");
  std::vector<qvArray> inputs = {self};
  for (std::size_t i = 0; i < arguments.size(); ++i)
    inputs.push_back(toValue(arguments[i], vantor_cli::inputType(method.inputs[i + 1]),
                             "argument " + std::to_string(i + 1) + " of " + method.name));
  return inputs;
}

py::object outputsFrom(const std::vector<qvArray>& outputs, const ModelShare& model) {
  // Follows Python's habit: nothing becomes None, a single output comes bare, and more come as a
  // tuple to unpack.
  if (outputs.empty()) return py::none();
  if (outputs.size() == 1) return fromValue(outputs.front(), model);
  py::tuple values(outputs.size());
  for (std::size_t i = 0; i < outputs.size(); ++i) values[i] = fromValue(outputs[i], model);
  return values;
}

// What a Python user reads of an input: its Python type, and what a text may be.
std::string inputNote(const vn::mi::MethodInfo& method, std::size_t input) {
  // An object type is shortened to what follows its last dot. Without a dot rfind gives npos, npos
  // + 1 wraps round to 0, and the whole name stays.
  const vantor_cli::ValueType type = vantor_cli::inputType(method.inputs[input]);
  std::string note = "arg" + std::to_string(input) + ": " + pythonTypeName(type);
  if (type.kind == vn::mi::ValueKind::Enum) {
    // The first text opens a quote, each later one closes the quote before it and opens its own,
    // and the last is closed after the loop: a and b give "a", "b".
    std::string texts;
    for (const auto& value : obex::findEnumType(type.typeText)->values)
      texts += (texts.empty() ? "\"" : "\", \"") + value.text;
    note += ", one of " + texts + "\"";
  } else if (type.kind == vn::mi::ValueKind::Object && !type.typeText.empty()) {
    // By the short name vantor.new takes.
    note += ", a " + type.typeText.substr(type.typeText.rfind('.') + 1) + " object";
  }
  return note;
}

// "name(arg1, /)\n--\n\n", from which Python reads the signature, then the inputs' Python
// types and the class's description.
std::string methodDoc(const vn::mi::MethodInfo& method) {
  // Counts from 1 to pass over the object itself, so arg1 is the first argument a caller writes.
  std::string names;
  std::string notes;
  for (std::size_t i = 1; i < method.inputs.size(); ++i) {
    names += "arg" + std::to_string(i) + ", ";
    notes += "\n  " + inputNote(method, i);
  }
  // Each name ends in a comma and a space, so the slash that marks positional arguments can follow
  // directly: two give "name(arg1, arg2, /)". Without arguments the slash must go, as "name(/)" is
  // no signature Python can read.
  std::string doc = method.name + "(" + names + (names.empty() ? "" : "/") + ")\n--\n\n";
  const bool answers = !method.outputs.empty() && method.outputs.front() != vn::mi::kTypeVoid;
  doc += "Answers " +
         (answers ? pythonTypeName(vantor_cli::inputType(method.outputs.front())) : "None") +
         (notes.empty() ? "." : ". Takes" + notes);
  return doc + (method.description.empty() ? "" : "\n\n" + method.description);
}

py::object boundMethod(const Object& self, const vn::mi::MethodInfo& method) {
  // The signature is in the doc's first line, where Python reads it, in place of pybind11's,
  // which knows only "*args".
  py::options options;
  // The option holds until `options` goes out of scope, so functions defined elsewhere keep their
  // generated signatures.
  options.disable_function_signatures();
  const std::string doc = methodDoc(method);
  // Captures copies of the wrapper and of the method's description, so the function may be stored
  // and called after the Python object it was read from is gone.
  return py::cpp_function(
      [self, method](const py::args& arguments) {
        const std::vector<qvArray> outputs =
            vn::mi::callMethod(method.name, methodInputs(method, self.value(), arguments));
        // Done only once the call has succeeded: an object passed in may now be part of this model
        // and must keep it alive. The warnings follow, before the outputs are wrapped.
        for (const py::handle argument : arguments) joinObjectsTo(self.model(), argument);
        forwardWarnings();
        return outputsFrom(outputs, self.model());
      },
      py::name(method.name.c_str()), py::doc(doc.c_str()));
}

}  // namespace

py::object Object::attribute(const std::string& name) const {
  // Python comes here only when its ordinary lookup finds nothing, so "on", "describe", "deleted"
  // and "block" hide a property or method of the same name. A property goes before a method.
  vn::mi::HandleClass& cls = value_.objectAt(0).getClass();
  if (const vn::mi::PropInfo* property = cls.findProperty(name)) {
    const vn::mi::PropInfo& offered = vantor_cli::offeredProperty(value_, name);
    return fromValue(vn::mi::getProperty(value_, offered.name), model_, property->holdsList);
  }
  if (const vn::mi::MethodInfo* method = cls.findMethod(name); method && !method->isPrivateDelete)
    return boundMethod(*this, *method);
  // Has to be an AttributeError, as hasattr() and getattr() with a default rely on it to mean "not
  // there".
  throw py::attribute_error("an object of class " + cls.name() + " has no property or method '" +
                            name + "'");
}

void Object::setAttribute(const std::string& name, const py::handle& value) const {
  const vn::mi::PropInfo& property = vantor_cli::offeredProperty(value_, name);
  // The value held now helps setterType choose the type to convert to. A property without a getter
  // can't be read, so an empty value stands in. The conversion is finished before the setter runs,
  // so a value that doesn't convert changes nothing.
  const qvArray current = property.getter ? vn::mi::getProperty(value_, name) : qvArray();
  vantor_cli::setPropertyOrSuggest(
      value_, property, toValue(value, vantor_cli::setterType(property, current), property.name));
  joinObjectsTo(model_, value);
  forwardWarnings();
}

py::list Object::members() const {
  vn::mi::HandleClass& cls = value_.objectAt(0).getClass();
  py::list names;
  for (const vn::mi::PropInfo* property : cls.offeredProperties()) names.append(property->name);
  for (vn::mi::HandleClass* owner : vantor_cli::classLineage(cls))
    for (const vn::mi::MethodInfo& method : owner->methods())
      if (!method.isPrivateDelete) names.append(method.name);
  // Defining __dir__ replaces Python's own listing, so the names declared in defineObjects are
  // added by hand; a new one there needs its entry here.
  for (const char* own : {"on", "describe", "deleted", "block"}) names.append(own);
  return names;
}

std::string Object::description() const {
  std::ostringstream text;
  vantor_cli::printDescription(vantor_cli::describeObject(value_), text);
  return text.str();
}

py::object Object::blockName() const {
  // The cast gives null for an object that is no block mapping, so asking for the block of any
  // other kind of object answers None instead of raising.
  const auto* mapping = dynamic_cast<const mds::BlockMapping*>(&value_.objectAt(0));
  if (!mapping || !mapping->getBlock()) return py::none();
  return py::str(qvArray::text(mapping->getBlock()->getPortName()).toUtf8());
}

void Object::joinModel(const ModelShare& model) {
  // The first model stays: an object that has one is not moved to another, and a null share
  // changes nothing.
  if (!model_) model_ = model;
}

std::string Object::repr() const {
  // Tested first, so that the class is read only from an object that still exists and printing a
  // deleted one doesn't fail.
  if (isDeleted()) return "<vantor.Object of a deleted object>";
  return "<vantor.Object " + value_.objectAt(0).getClass().name() + ">";
}

Object ObjectList::at(long index) const {
  const long size = static_cast<long>(value_.numel());
  // Negative indexes count from the end: in a list of 3, -1 becomes 2, while -4 becomes -1 and is
  // refused. The arithmetic is signed for this reason.
  const long position = index < 0 ? index + size : index;
  if (position < 0 || position >= size)
    throw py::index_error("index " + std::to_string(index) + " is out of a list of " +
                          std::to_string(size) + " objects");
  return Object(value_.objectAt(static_cast<std::size_t>(position)).toM(), model_);
}

std::string ObjectList::repr() const {
  return "<vantor.ObjectList of " + std::to_string(value_.numel()) + " " + value_.objectClass() +
         ">";
}

Connection::Connection(const Object& source, const std::string& eventName, py::function callback)
    : source_(source.value().objectRef(0)) {
  // The host's listener holds the callback weakly: the connection owns it, so that the callback
  // goes with the connection, under the interpreter's lock, whichever of the two goes first,
  // and the model it keeps alive never keeps itself alive.
  auto owned = std::make_shared<Listener>(Listener{std::move(callback), source.model()});
  listener_ = owned;
  std::weak_ptr<Listener> weak = owned;
  id_ = vn::mi::addListener(
      source.value().objectAt(0), eventName,
      [weak](vn::mi::Handle& from, const std::string& name, const obex::COSEventData&) {
        // The lock fails once the connection has let go, and the event then passes silently. While
        // it holds, it keeps the listener alive to the end of the call, so a callback may
        // disconnect its own connection.
        if (const auto listener = weak.lock())
          listener->callback(Object(from.toM(), listener->model), name);
      });
}

Connection::~Connection() { disconnect(); }

void Connection::disconnect() {
  // An id of 0 means that nothing is registered, which makes a second call harmless, such as the
  // destructor's after an explicit disconnect. A deleted source is not reached into. Dropping the
  // listener afterwards frees the callback and its share of the model.
  if (id_ != 0 && !source_.isDeleted()) vn::mi::removeListener(*source_.get(), id_);
  id_ = 0;
  listener_.reset();
}

void forwardWarnings() {
  // PyErr_WarnEx returns nonzero when Python's filters turn the warning into an exception. That
  // exception is thrown on as it is, and the warnings behind it in this list are not issued.
  for (const vn::Diagnostic& warning : vn::takeWarnings())
    if (PyErr_WarnEx(PyExc_UserWarning, warning.message().c_str(), 1) != 0)
      throw py::error_already_set();
}

void defineObjects(py::module_& module) {
  // Before Object, whose on() answers one: its signature names the class.
  py::class_<Connection>(module, "Connection", "A listener of one event of one object")
      .def("disconnect", &Connection::disconnect)
      .def_property_readonly("connected", &Connection::connected)
      .def(
          "__enter__", [](Connection& connection) -> Connection& { return connection; },
          py::return_value_policy::reference)
      .def("__exit__", [](Connection& connection, const py::args&) { connection.disconnect(); });
  // Reading and writing differ: __getattr__ is a fallback for names Python doesn't find, but
  // __setattr__ receives every assignment, so Python code can't hang attributes of its own on an
  // object.
  py::class_<Object>(module, "Object",
                     "An object of the class system; its properties are attributes")
      .def("__getattr__", &Object::attribute)
      .def("__setattr__", &Object::setAttribute)
      .def("__dir__", &Object::members)
      .def("__repr__", &Object::repr)
      .def("__eq__",
           [](const Object& a, const Object& b) {
             // Each read makes a new wrapper, so equality goes by the object referred to: two
             // reads of model.mapping compare equal though they are two Python objects.
             return a.value().objectRef(0) == b.value().objectRef(0);
           })
      .def("__hash__",
           [](const Object& object) {
             // Python needs equal objects to hash alike, so the hash comes from the reference as
             // well and not from the wrapper's own address.
             return std::hash<const void*>()(object.value().objectRef(0).control().get());
           })
      .def_property_readonly("deleted", &Object::isDeleted)
      .def_property_readonly("block", &Object::blockName,
                             "The port name of the block a block mapping maps, else None")
      .def("describe", &Object::description,
           "The class of the object: its properties with their types, methods and events")
      .def(
          "on",
          [](const Object& object, const std::string& eventName, py::function callback) {
            // Handed over as a unique_ptr, so Python owns this very connection without a copy.
            // When Python lets go of it, the destructor ends the listening.
            return std::make_unique<Connection>(object, eventName, std::move(callback));
          },
          py::arg("event"), py::arg("callback"),
          "Calls callback(object, event_name) each time the object fires the event; listens "
          "while the connection returned is kept");
  py::class_<ObjectList>(module, "ObjectList", "The objects of a list, from index 0")
      .def("__len__", &ObjectList::size)
      .def("__repr__", &ObjectList::repr)
      .def("__getitem__", &ObjectList::at)
      .def("__iter__", [](const ObjectList& list) {
        // All wrappers are made up front in a Python list, whose iterator keeps that list alive,
        // so a loop doesn't depend on the ObjectList staying around.
        py::list items;
        for (std::size_t i = 0; i < list.size(); ++i) items.append(list.at(static_cast<long>(i)));
        return py::iter(items);
      });
}

}  // namespace vantor_python
