#pragma once

// Reading a mapping's objects through their scripting classes, property by property, as the
// host's validation and code generator read a plug-in's mapping: whether a feature switch
// offers a property or not, and without changing anything. Whatever cannot be read is reported
// at the property path of the object it belongs to ("Inports(2).MessageCustomization").
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"
#include "vantor/qvarray.hpp"

namespace vn::detail {

// What a reader found wrong: the path of the object at fault and the message.
struct ReadProblem {
  std::string path;
  DiagnosticItem item;
};

// "path.name": the path of a member of the object at `path`.
std::string memberPath(const std::string& path, std::string_view name);

// A path made only when a problem is reported at it: an object's path, or the path of a member
// of it, or of a member of that member. It refers to the texts it is made of, which outlive the
// call it is given to.
class PathOf {
 public:
  PathOf(const std::string& object) : object_(object) {}  // NOLINT: a path is a path
  PathOf(const std::string& object, std::string_view member, std::string_view inner = {})
      : object_(object), member_(member), inner_(inner) {}
  std::string str() const;

 private:
  const std::string& object_;
  std::string_view member_, inner_;
};

class MappingReader {
 public:
  explicit MappingReader(std::vector<ReadProblem>& problems) : problems_(problems) {}

  void report(const PathOf& path, const Diagnostic& diagnostic);

  // Runs `action`; what it raises is reported at `path` as it is (or wrapped by `describe`).
  template <class Action>
  auto attempt(const PathOf& path, Action action,
               Diagnostic (*describe)(const Diagnostic&) = nullptr)
      -> std::optional<decltype(action())> {
    try {
      return action();
    } catch (...) {
      const Diagnostic raised = Diagnostic::fromCurrentException();
      report(path, describe ? describe(raised) : raised);
      return std::nullopt;
    }
  }

  // A property's value; nullopt when the class has no such property or it cannot be read.
  std::optional<qvArray> value(const mi::Handle& object, std::string_view property,
                               const PathOf& path);
  std::optional<std::string> text(const mi::Handle& object, std::string_view property,
                                  const PathOf& path);
  std::optional<double> number(const mi::Handle& object, std::string_view property,
                               const PathOf& path);
  // The outputs of a method of the object's class called with the object and `inputs`;
  // nullopt when the class has no such method or the call raises.
  std::optional<std::vector<qvArray>> call(const mi::Handle& object, std::string_view method,
                                           std::vector<qvArray> inputs, const PathOf& path);

  // The object of a 1-by-1 object value, or nullptr for the empty value and for one that holds
  // no live object (reported).
  const mi::Handle* soleObject(const qvArray& value, const PathOf& path);
  // The object a property holds, as soleObject reads it.
  const mi::Handle* objectOf(const mi::Handle& owner, std::string_view property,
                             const PathOf& path);

  // Calls visit(object, path) for each live object of a list property, in list order; the paths
  // count from 1, as in "Inports(2)".
  template <class Visit>
  void forEachListed(const mi::Handle& owner, std::string_view property, const std::string& path,
                     Visit visit) {
    const std::optional<qvArray> list = value(owner, property, path);
    if (!list || list->isEmpty()) return;
    if (list->type() != qvArray::Type::Object) {
      reportNotAnObject(path, *list);
      return;
    }
    for (std::size_t i = 0; i < list->numel(); ++i) {
      const std::string elementPath = path + "(" + std::to_string(i + 1) + ")";
      if (const mi::Handle* object = liveObject(*list, i, elementPath)) visit(*object, elementPath);
    }
  }

  // Whether an object is of a class or one derived from it; nullopt when its class cannot be
  // read (reported).
  std::optional<bool> isOfClass(const mi::Handle& object, const std::string& className,
                                const PathOf& path);

 private:
  // What was found in a class: a class's members stay once defined.
  struct KnownClass {
    mi::HandleClass* handleClass;
    std::vector<std::pair<std::string, const mi::PropInfo*>> properties;
    std::vector<std::pair<std::string, bool>> derivations;  // class name, derives from it
  };
  KnownClass& classOf(const mi::Handle& object);
  const mi::PropInfo* propertyOf(const mi::Handle& object, std::string_view name);

  template <class Convert>
  auto converted(const mi::Handle& object, std::string_view property, const PathOf& path,
                 Convert convert) -> std::optional<decltype(convert(qvArray()))> {
    const std::optional<qvArray> read = value(object, property, path);
    if (!read) return std::nullopt;
    return attempt(
        path, [&] { return convert(*read); }, &unreadable);
  }
  static Diagnostic unreadable(const Diagnostic& raised);
  void reportNotAnObject(const PathOf& path, const qvArray& value);
  const mi::Handle* liveObject(const qvArray& objects, std::size_t index, const PathOf& path);

  std::vector<ReadProblem>& problems_;
  std::vector<KnownClass> classes_;  // a few: one per class read
  // The class of the object read last, whose properties are mostly read one after the other:
  // known by its control block, which is kept, so that no other object can take its place.
  std::shared_ptr<mi::HandleControl> lastObject_;
  std::size_t lastClass_ = 0;
};

}  // namespace vn::detail
