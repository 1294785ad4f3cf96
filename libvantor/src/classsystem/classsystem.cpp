/*
 * Keeps a registry of class descriptions by qualified name and carries out property access, method
 * calls and construction on objects through them. A description is filled in lazily: its definer
 * runs at the first query for members, and lookups then go from the class through its
 * superclasses, which are found by name and may cause packages to load. Changes to the registry or
 * to superclasses advance a shared counter that tells isOfClass when its kept answers are stale.
 * Script values are turned into objects by scalarObject, and failures are raised as diagnostics.
 */
#include "vantor/classsystem.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <map>
#include <span>
#include <utility>

#include "script/scripting_internal.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/hostcalls.hpp"
#include "vantor/package.hpp"

namespace vn::mi {

namespace {

[[noreturn]] void raise(const char* key, std::vector<std::string> args = {}) {
  vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:mi", key, std::move(args)));
}

// The map is built at the first call, so classes may register during static initialisation
// whatever the order of the source files. It stores plain pointers and owns no class. The
// transparent comparator allows lookup by string_view without building a string.
std::map<std::string, HandleClass*, std::less<>>& classRegistry() {
  static std::map<std::string, HandleClass*, std::less<>> registry;
  return registry;
}

// Counts the changes that may change which classes derive from which: a class registered or
// unregistered, or given a superclass.
std::atomic<std::uint64_t> hierarchyChanges{0};

// Must follow a change that can alter the outcome of derivesFrom, or isOfClass goes on giving old
// answers. Relaxed order keeps the count itself exact but orders no other memory between threads.
void noteHierarchyChange() { hierarchyChanges.fetch_add(1, std::memory_order_relaxed); }

HandleClass* registered(std::string_view qualifiedName) {
  auto& registry = classRegistry();
  auto it = registry.find(qualifiedName);
  return it == registry.end() ? nullptr : it->second;
}

// Loads the packages on the way to a class name "Vantor.A.B.Class", outermost first.
void loadPackagesOf(std::string_view qualifiedName) {
  obex::COSPackage* package = vnsvGetVantorCOSPackage();
  if (!package) return;
  const std::string_view root = package->name();
  // The name must go on with a dot after the root: with root "Vantor", "Vantor.A" passes, while
  // "VantorX.A" and plain "Vantor" are left alone.
  if (!qualifiedName.starts_with(root) || qualifiedName.size() <= root.size() ||
      qualifiedName[root.size()] != '.') {
    return;
  }
  std::string_view rest = qualifiedName.substr(root.size() + 1);
  // For "Vantor.A.B.Class" the rest is "A.B.Class": the loop loads A, then B inside A, and stops
  // at "Class", which has no dot. A null package also ends it, so nothing is sought below a
  // package that was not obtained.
  for (auto dot = rest.find('.'); package && dot != std::string_view::npos; dot = rest.find('.')) {
    package = package->loadSubPackage(rest.substr(0, dot));
    rest.remove_prefix(dot + 1);
  }
}

// The classes a search through superclasses has met. A hierarchy holds a few, so the first are
// kept in place and searched in turn: most searches allocate nothing.
class Visited {
 public:
  // Whether the class is met now for the first time.
  bool insert(const HandleClass* handleClass) {
    // count_ covers both stores, so it is capped at the array's size here: after ten classes the
    // span holds eight and more_ the other two.
    const auto kept = std::span(inPlace_).first(std::min(count_, inPlace_.size()));
    if (std::ranges::find(kept, handleClass) != kept.end() ||
        std::ranges::find(more_, handleClass) != more_.end())
      return false;
    if (count_ < inPlace_.size())
      inPlace_[count_] = handleClass;
    else
      more_.push_back(handleClass);
    ++count_;
    return true;
  }

 private:
  std::array<const HandleClass*, 8> inPlace_{};
  std::size_t count_ = 0;
  std::vector<const HandleClass*> more_;
};

// Searches a class, then its superclasses depth first; each class is visited once.
template <class Member, class List>
const Member* findMember(HandleClass& handleClass, std::string_view name, List list,
                         Visited& visited) {
  // A class reached a second time, through a shared ancestor or a cycle, gives nothing, which also
  // guarantees that the recursion ends.
  if (!visited.insert(&handleClass)) return nullptr;
  for (const Member& member : (handleClass.*list)()) {
    if (member.name == name) return &member;
  }
  for (const SuperclassInfo& superclass : handleClass.superclasses()) {
    // A superclass name that leads to no class is passed over rather than reported. Superclasses
    // are tried in the order they were added, and the first match wins.
    if (HandleClass* parent = findClass(superclass.name)) {
      if (const Member* found = findMember<Member>(*parent, name, list, visited)) return found;
    }
  }
  return nullptr;
}

// Gives null when neither the class nor an ancestor has the name. The result points into the
// vector of the class that holds the member, so adding members to that class later may leave it
// dangling.
template <class Member, class List>
const Member* findMember(HandleClass& handleClass, std::string_view name, List list) {
  // Most members are the class's own: found without the search's bookkeeping.
  for (const Member& member : (handleClass.*list)())
    if (member.name == name) return &member;
  Visited visited;
  return findMember<Member>(handleClass, name, list, visited);
}

// Superclasses are collected before the class's own properties, so inherited ones come first in
// the list and a redeclaration finds the entry it has to replace. Replacing in place keeps the
// inherited position: A, B from a parent and then a new A, C give the new A, B, C.
void collectOffered(HandleClass& handleClass, std::vector<const PropInfo*>& offered,
                    Visited& visited) {
  if (!visited.insert(&handleClass)) return;
  for (const SuperclassInfo& superclass : handleClass.superclasses()) {
    if (HandleClass* parent = findClass(superclass.name)) collectOffered(*parent, offered, visited);
  }
  for (const PropInfo& property : handleClass.properties()) {
    // Skipped before the name is compared, so a redeclaration whose feature is off does not
    // displace an inherited entry.
    if (!property.isOffered()) continue;
    // A redeclared property takes the inherited one's place.
    auto same = std::find_if(offered.begin(), offered.end(),
                             [&](const PropInfo* p) { return p->name == property.name; });
    if (same != offered.end()) {
      *same = &property;
    } else {
      offered.push_back(&property);
    }
  }
}

// A class counts as deriving from itself.
bool derives(HandleClass& handleClass, std::string_view className, Visited& visited) {
  if (handleClass.name() == className) return true;
  if (!visited.insert(&handleClass)) return false;
  for (const SuperclassInfo& superclass : handleClass.superclasses()) {
    // The name is compared before the superclass is looked up, so a direct superclass counts even
    // when no class is registered under its name.
    if (superclass.name == className) return true;
    HandleClass* parent = findClass(superclass.name);
    if (parent && derives(*parent, className, visited)) return true;
  }
  return false;
}

void checkArgumentCount(const MethodInfo& method, const HandleClass& handleClass,
                        std::size_t given) {
  if (given != method.inputs.size()) {
    raise("WrongArgumentCount", {method.name, handleClass.name(),
                                 std::to_string(method.inputs.size()), std::to_string(given)});
  }
}

// For a method the inputs include the object itself, since callMethod passes its list on whole: a
// method taking one further argument must declare two inputs. The count is checked before the
// implementation, so a wrong count is reported first.
std::vector<qvArray> invoke(const MethodInfo& method, const HandleClass& handleClass,
                            const std::vector<qvArray>& inputs) {
  checkArgumentCount(method, handleClass, inputs.size());
  if (!method.impl) raise("MethodNotImplemented", {method.name, handleClass.name()});
  return method.impl(inputs);
}

std::vector<qvArray> callConstructor(HandleClass& handleClass, const std::vector<qvArray>& inputs) {
  if (handleClass.isAbstract()) raise("AbstractClass", {handleClass.name()});
  const std::optional<MethodInfo>& constructor = handleClass.constructor();
  if (!constructor) raise("NoConstructor", {handleClass.name()});
  // Noted before the arguments are checked, so a call that then fails on its argument count has
  // been noted too.
  noteHostCall(HostCallKind::Constructor, handleClass.name(), {});
  return invoke(*constructor, handleClass, inputs);
}

// The class that declares the method itself, the one a replacement of it names.
HandleClass* declaringClass(HandleClass& handleClass, const MethodInfo& method, Visited& visited) {
  if (!visited.insert(&handleClass)) return nullptr;
  // Compares addresses, not names, so the method must be the very element findMethod returned. An
  // equal copy would match no class.
  for (const MethodInfo& own : handleClass.methods())
    if (&own == &method) return &handleClass;
  for (const SuperclassInfo& superclass : handleClass.superclasses()) {
    HandleClass* parent = findClass(superclass.name);
    if (HandleClass* found = parent ? declaringClass(*parent, method, visited) : nullptr)
      return found;
  }
  return nullptr;
}

// Dereferences the active recorder, so the caller must have tested it, as callMethod does. If no
// declaring class is found, the call is recorded under the object's own class.
void recordMethodCall(HandleClass& handleClass, const MethodInfo& method) {
  Visited visited;
  HandleClass* declaring = declaringClass(handleClass, method, visited);
  detail::activeCallRecorder->record(
      {HostCallKind::Method, (declaring ? declaring : &handleClass)->name(), method.name});
}

const PropInfo& offeredProperty(HandleClass& handleClass, std::string_view name) {
  const PropInfo* property = handleClass.findProperty(name);
  if (!property) raise("UnknownProperty", {std::string(name), handleClass.name()});
  // A property without a feature counts as offered, so once this test fails the feature pointer is
  // known to be set and its name can go into the message.
  if (!property->isOffered()) {
    raise("PropertyNotOffered", {std::string(name), handleClass.name(), property->feature->name()});
  }
  return *property;
}

}  // namespace

bool PropInfo::isOffered() const { return feature == nullptr || feature->isOn(); }

// Lists the set bits from lowest to highest, separated by commas. A set bit without a name in the
// table appears by position, so bit 20 would read "bit 20" if unnamed; zero gives "none". The sign
// bit is not looked at.
std::string propertyFlagWords(int flags) {
  constexpr std::pair<int, const char*> kNames[] = {{kPropertyHidden, "hidden"},
                                                    {kPropertyNonCopyable, "non-copyable"},
                                                    {kPropertyConstant, "constant"},
                                                    {kPropertyDependent, "dependent"}};
  std::string words;
  for (int bit = 0; bit < 31; ++bit) {
    const int flag = 1 << bit;
    if (!(flags & flag)) continue;
    const auto named = std::ranges::find(kNames, flag, &std::pair<int, const char*>::first);
    words +=
        (words.empty() ? "" : ", ") +
        (named != std::end(kNames) ? std::string(named->second) : "bit " + std::to_string(bit));
  }
  return words.empty() ? "none" : words;
}

// Describes a delete method that exists for listing only: it gets no implementation here, and
// callMethod turns it away by its isPrivateDelete mark before trying to invoke it.
MethodInfo PrivateDeleteMI(std::string description, std::string argumentType, int memberAccess) {
  MethodInfo method;
  method.name = "delete";
  method.attributes = memberAccess;
  method.inputs = {std::move(argumentType)};
  method.outputs = {kTypeVoid};
  method.description = std::move(description);
  method.isPrivateDelete = true;
  return method;
}

// The definer is only stored; ensureDefined runs it later. name_ is copied from the member
// shortName_ because the parameter has been moved from, which requires shortName_ to be declared
// before name_.
HandleClass::HandleClass(std::string shortName, std::string secondName, Definer definer)
    : shortName_(std::move(shortName)),
      secondName_(std::move(secondName)),
      name_(shortName_),
      definer_(std::move(definer)) {}

// The order of calls matters: searches through superclasses follow it. The change is noted because
// a new superclass can turn a kept "no" of isOfClass into a "yes".
void HandleClass::addSuperclass(std::string name, int flag1, int flag2, int flag3) {
  superclasses_.push_back(SuperclassInfo{std::move(name), {flag1, flag2, flag3}});
  noteHierarchyChange();
}

void HandleClass::addConstructor(MethodInfo constructor) { constructor_ = std::move(constructor); }
void HandleClass::addMethod(MethodInfo method) { methods_.push_back(std::move(method)); }
void HandleClass::addProperty(PropInfo property) { properties_.push_back(std::move(property)); }

void HandleClass::addEvent(std::string name, std::string eventDataClass) {
  events_.push_back(EventInfo{std::move(name), std::move(eventDataClass)});
}

void HandleClass::ensureDefined() {
  // A definer that queries its own class sees what it has declared so far.
  if (defined_ || defining_) return;
  // Set before the definer runs, so that a query made from inside it returns at the test above
  // instead of running the definer again.
  defining_ = true;
  try {
    if (definer_) definer_(*this);
    // Runs while defining_ is still set: the check looks events up through events(), which calls
    // ensureDefined again and must return at once. The event may come from a superclass, so
    // superclasses have to be declared by then.
    checkChangeEvents();
  } catch (...) {
    // A failed definition leaves the class as it was, to be tried again.
    defining_ = false;
    // The declarations must go before a retry, since the definer appends to these lists and would
    // otherwise leave entries twice.
    superclasses_.clear();
    constructor_.reset();
    properties_.clear();
    methods_.clear();
    events_.clear();
    abstract_ = false;
    // Superclasses seen during the failed attempt are gone again, so answers derived from them
    // must be dropped.
    noteHierarchyChange();
    throw;
  }
  defining_ = false;
  defined_ = true;
}

// A property that names its change event promises listeners an event the class must offer.
void HandleClass::checkChangeEvents() {
  for (const PropInfo& property : properties_) {
    if (!property.changeEvent.empty() && !findEvent(property.changeEvent))
      raise("UndeclaredChangeEvent", {property.changeEvent, property.name, name_});
  }
}

const std::vector<SuperclassInfo>& HandleClass::superclasses() {
  ensureDefined();
  return superclasses_;
}

const std::optional<MethodInfo>& HandleClass::constructor() {
  ensureDefined();
  return constructor_;
}

const std::vector<PropInfo>& HandleClass::properties() {
  ensureDefined();
  return properties_;
}

const std::vector<MethodInfo>& HandleClass::methods() {
  ensureDefined();
  return methods_;
}

const std::vector<EventInfo>& HandleClass::events() {
  ensureDefined();
  return events_;
}

const PropInfo* HandleClass::findProperty(std::string_view name) {
  return findMember<PropInfo>(*this, name, &HandleClass::properties);
}

const MethodInfo* HandleClass::findMethod(std::string_view name) {
  return findMember<MethodInfo>(*this, name, &HandleClass::methods);
}

const EventInfo* HandleClass::findEvent(std::string_view name) {
  return findMember<EventInfo>(*this, name, &HandleClass::events);
}

std::vector<const PropInfo*> HandleClass::offeredProperties() {
  std::vector<const PropInfo*> offered;
  Visited visited;
  collectOffered(*this, offered, visited);
  return offered;
}

bool HandleClass::derivesFrom(std::string_view className) {
  Visited visited;
  return derives(*this, className, visited);
}

// Puts a new implementation in place and returns the earlier one, so that passing the result back
// undoes the change. An empty name means the constructor. Only methods the class declares itself
// are searched: an inherited one must be replaced on its declaring class.
MethodImpl HandleClass::replaceMethodImpl(std::string_view method, MethodImpl impl) {
  ensureDefined();
  if (method.empty()) {
    if (!constructor_) raise("NoConstructor", {name_});
    std::swap(constructor_->impl, impl);
    return impl;
  }
  const auto found =
      std::ranges::find(methods_, method, [](const MethodInfo& info) { return info.name; });
  if (found == methods_.end()) raise("UnknownMethod", {std::string(method), name_});
  std::swap(found->impl, impl);
  return impl;
}

// Loading packages is expected to register classes as a side effect, hence the second lookup. Null
// means the name is still unknown; such a miss is not remembered, so the next call tries the
// packages again.
HandleClass* findClass(std::string_view qualifiedName) {
  if (HandleClass* found = registered(qualifiedName)) return found;
  loadPackagesOf(qualifiedName);
  return registered(qualifiedName);
}

// Registering the same object again leaves the entry as it is, while a different object under a
// taken name raises. Only the pointer is kept, so the class must stay alive until it is
// unregistered.
void registerClass(HandleClass& handleClass) {
  HandleClass* existing = registered(handleClass.name());
  if (existing && existing != &handleClass) raise("DuplicateClass", {handleClass.name()});
  classRegistry().emplace(handleClass.name(), &handleClass);
  noteHierarchyChange();
}

void unregisterClass(std::string_view qualifiedName) {
  auto& registry = classRegistry();
  // An unknown name is ignored. The entry is erased through its iterator because the lookup by
  // string_view has already found it.
  if (auto it = registry.find(qualifiedName); it != registry.end()) registry.erase(it);
  noteHierarchyChange();
}

bool isOfClass(std::string_view objectClass, std::string_view className) {
  if (objectClass == className) return true;
  // The objects a caller meets are of a few classes, asked about a few wanted classes over and
  // over (a list's elements, a port's customisation): the answers are kept until the hierarchy
  // changes. Each thread keeps its own.
  struct Answer {
    std::string objectClass;
    std::string className;
    bool derives;
  };
  static constexpr std::size_t kKept = 32;
  thread_local std::vector<Answer> answers;
  thread_local std::uint64_t answersOf = 0;
  const std::uint64_t now = hierarchyChanges.load(std::memory_order_relaxed);
  // A full list is emptied as a whole: with 32 answers kept, the next call starts afresh, even if
  // its pair was among them. This bounds both the memory and the linear search below.
  if (answersOf != now || answers.size() == kKept) {
    answers.clear();
    answersOf = now;
  }
  for (const Answer& answer : answers)
    if (answer.objectClass == objectClass && answer.className == className) return answer.derives;
  HandleClass* handleClass = findClass(objectClass);
  // An object class that cannot be found gives false, not an error.
  const bool derives = handleClass && handleClass->derivesFrom(className);
  // Finding the class may load packages, which changes the hierarchy: the answer is of the new one.
  if (answersOf != hierarchyChanges.load(std::memory_order_relaxed)) return derives;
  answers.push_back({std::string(objectClass), std::string(className), derives});
  return derives;
}

qvArray getProperty(const qvArray& object, std::string_view property) {
  const Handle& handle = detail::scalarObject(object);
  HandleClass& handleClass = handle.getClass();
  const PropInfo& info = offeredProperty(handleClass, property);
  if (!info.getter) raise("WriteOnlyProperty", {info.name, handleClass.name()});
  return info.getter(handle);
}

void setProperty(const qvArray& object, std::string_view property, const qvArray& value) {
  Handle& handle = detail::scalarObject(object);
  setOfferedProperty(handle, offeredProperty(handle.getClass(), property), value);
}

// Does not test whether the property is offered; setProperty does that before coming here. Both
// refusals come before the first hook, so a rejected write triggers neither. If preSetPropFcn
// throws, the value is not set, and if the setter throws, postSetPropFcn does not run.
void setOfferedProperty(Handle& handle, const PropInfo& info, const qvArray& value) {
  if (!info.setter) raise("ReadOnlyProperty", {info.name, handle.getClass().name()});
  if (handle.isLocked()) raise("LockedObject", {info.name, handle.getClass().name()});
  handle.preSetPropFcn(info.name);
  info.setter(handle, value);
  handle.postSetPropFcn(info.name);
}

std::vector<qvArray> callMethod(std::string_view method, const std::vector<qvArray>& inputs) {
  // A dot marks a class name: "Vantor.A.B.Class" constructs an object, while a plain "name" is
  // looked up as a method on the class of the first input, which must be a single object.
  if (method.find('.') != std::string_view::npos) {
    if (HandleClass* handleClass = findClass(method)) return callConstructor(*handleClass, inputs);
    raise("UnknownClass", {std::string(method)});
  }
  if (inputs.empty()) raise("NoObjectArgument", {std::string(method)});
  HandleClass& handleClass = detail::scalarObject(inputs.front()).getClass();
  const MethodInfo* info = handleClass.findMethod(method);
  if (!info) raise("UnknownMethod", {std::string(method), handleClass.name()});
  if (info->isPrivateDelete) raise("PrivateMethod", {info->name, handleClass.name()});
  if (detail::activeCallRecorder) [[unlikely]]
    recordMethodCall(handleClass, *info);
  return invoke(*info, handleClass, inputs);
}

qvArray construct(std::string_view qualifiedClassName) {
  HandleClass* handleClass = findClass(qualifiedClassName);
  if (!handleClass) raise("UnknownClass", {std::string(qualifiedClassName)});
  return construct(*handleClass);
}

// Passes no inputs, so this works only for a constructor that declares none; others raise
// WrongArgumentCount. Just the first output is kept.
qvArray construct(HandleClass& handleClass) {
  std::vector<qvArray> outputs = callConstructor(handleClass, {});
  if (outputs.empty()) raise("ConstructorGaveNothing", {handleClass.name()});
  return std::move(outputs.front());
}

namespace {

HandleClass& registeredClass(std::string_view qualifiedName) {
  HandleClass* found = findClass(qualifiedName);
  if (!found) raise("UnknownClass", {std::string(qualifiedName)});
  return *found;
}

}  // namespace

// The call that fills previous_ uses class_ and method_, so both must be declared before it in the
// class. It moves the replacement in and keeps what was there for the destructor.
ScopedMethodReplacement::ScopedMethodReplacement(std::string_view qualifiedClassName,
                                                 std::string method, MethodImpl replacement)
    : class_(registeredClass(qualifiedClassName)),
      method_(std::move(method)),
      previous_(class_.replaceMethodImpl(method_, std::move(replacement))) {}

// Replacements of the same method must end in the reverse order of their creation, otherwise an
// older one puts back an implementation that a newer one had covered.
ScopedMethodReplacement::~ScopedMethodReplacement() {
  class_.replaceMethodImpl(method_, std::move(previous_));
}

namespace {
// One flag shared by all threads. Each guard remembers the value it found: an inner guard finds
// true and leaves true behind, and only the end of the outer one brings back false.
bool restoring = false;
}  // namespace

bool isRestoringSavedState() { return restoring; }

RestoringSavedState::RestoringSavedState() : previous_(restoring) { restoring = true; }

RestoringSavedState::~RestoringSavedState() { restoring = previous_; }

qvArray narrowToM(const std::string& value) { return qvArray::text(std::string_view(value)); }

std::string narrowFromM(const qvArray& value) { return value.toUtf8(); }

qvArray wideToM(const std::u16string& value) { return qvArray::text(value); }

std::u16string wideFromM(const qvArray& value) { return value.toUtf16(); }

qvArray uint32ToM(const std::uint32_t& value) { return qvArray::uint32(value); }

std::uint32_t uint32FromM(const qvArray& value) {
  const bool scalar = value.isNumeric() && value.numel() == 1;
  // The value is read only if it is a single number; the 0.0 is a placeholder that the scalar test
  // below rejects.
  const double number = scalar ? value.toDouble() : 0.0;
  // Accepts whole numbers from 0 to 4294967295, so 2.5, -1 and 4294967296 raise. NaN raises as
  // well, because it compares unequal to its own truncation.
  if (!scalar || number != std::trunc(number) || number < 0.0 ||
      number > std::numeric_limits<std::uint32_t>::max()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", number);
    raise("NotUInt32", {scalar ? std::string(text) : "a value of class " + value.className()});
  }
  return static_cast<std::uint32_t>(number);
}

std::int32_t int32FromM(const qvArray& value) {
  const double number = value.toDouble();
  // The range must be checked before the cast, since converting a double outside the target's
  // range is undefined. NaN fails the first comparison, and infinities fail the range tests.
  if (std::floor(number) != number || number < std::numeric_limits<std::int32_t>::min() ||
      number > std::numeric_limits<std::int32_t>::max()) {
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:qv", "WrongType", {kTypeInt32, value.className()}));
  }
  return static_cast<std::int32_t>(number);
}

}  // namespace vn::mi

namespace vn::detail {

// The shared gate from script values to objects: empty arrays, arrays of several objects and
// values of other types raise here, so callers can use the reference without a null test.
mi::Handle& scalarObject(const qvArray& value) {
  if (value.type() != qvArray::Type::Object || value.numel() != 1) {
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:mi", "NotScalarObject", {value.className()}));
  }
  return value.objectAt(0);
}

}  // namespace vn::detail
