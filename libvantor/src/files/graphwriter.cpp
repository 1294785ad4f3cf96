/*
 * Writes a mapping and the objects reachable through its saved properties as one JSON object, in
 * two passes. The first, number(), walks the graph depth-first, gives each object an id when it is
 * first met and records in held_ and heldRefs_ which ids its properties refer to; planOf() works
 * out the properties to write once per class name. The second, writeEntry(), writes the objects in
 * id order and puts ids where objects were held, so shared and cyclic references need one entry.
 * Between the passes, refuseDroppedValues() can stop the save before anything is written.
 * writeMapping() keeps this order, which the second pass depends on.
 */
#include "files/graphwriter.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "vantor/blockmapping.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/feature.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"

namespace vn::detail {

namespace {

[[noreturn]] void cannotSave(const std::string& property, const qvArray& value) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:modelfile", "CannotSaveValue", {property, value.className()}));
}

// A model file holds finite numbers only: JSON has no others.
double finiteNumber(const std::string& property, const qvArray& value) {
  // The shape is checked first: an empty or many-element double is refused as unsavable, not as
  // non-finite.
  if (value.numel() != 1) cannotSave(property, value);
  const double number = value.toDouble();
  if (!std::isfinite(number))
    vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:modelfile", "NonFiniteValue",
                                                         {property, std::isnan(number) ? "NaN"
                                                                    : number > 0       ? "Inf"
                                                                                       : "-Inf"}));
  return number;
}

// Whether the property is offered is left out here, so that collectHidden() can use the same test
// for the hidden ones.
bool isSaved(const mi::PropInfo& property) {
  return property.saved && property.getter && property.setter;
}

// Accessors of plain values never give objects; hand-written and untyped ones may.
bool mayHoldObjects(const mi::PropInfo& property) {
  using mi::ValueKind;
  return property.getterKind == ValueKind::Object || property.getterKind == ValueKind::Any ||
         property.getterKind == ValueKind::Unknown;
}

// Saved properties of the class and its superclasses that a switched-off feature hides.
void collectHidden(mi::HandleClass& cls, std::vector<const mi::PropInfo*>& hidden,
                   std::set<const mi::HandleClass*>& visited) {
  // A superclass reached by two routes is visited once, so its properties are not listed twice.
  if (!visited.insert(&cls).second) return;
  for (const mi::SuperclassInfo& superclass : cls.superclasses())
    if (mi::HandleClass* parent = mi::findClass(superclass.name))
      collectHidden(*parent, hidden, visited);
  for (const mi::PropInfo& property : cls.properties())
    if (isSaved(property) && !property.isOffered()) hidden.push_back(&property);
}

// The numbering pass keeps references, not the objects themselves, so an object may be gone by the
// time its entry is written; that ends the save with an error.
const mi::Handle& liveObject(const mi::ObjectRef& object) {
  const mi::Handle* live = object.get();
  if (!live) vnsvThrowIExceptionFromDiagnostic(Diagnostic::create("vantor:mi", "InvalidObject"));
  return *live;
}

// The tag keeps the integer type, which a bare JSON number would lose: an int32 7 becomes
// {"int32":7}, while a double 7 is written as plain 7.
void writeTagged(const char* tag, std::int64_t number, JsonWriter& out) {
  out.beginObject();
  out.key(tag).integer(number);
  out.end();
}

}  // namespace

// Identity is the control block, so two handles that share one are the same object. Ids start at
// 1, which leaves 0 to mean "not numbered".
int GraphWriter::numberOf(const mi::Handle& object) const {
  const int* found = ids_.find(object.control().get());
  return found ? *found : 0;
}

// Objects are numbered in the order they are first met, each before what it holds.
int GraphWriter::number(const mi::Handle& object, int holder) {
  const std::shared_ptr<mi::HandleControl>& control = object.control();
  const int id = static_cast<int>(numbered_.size()) + 1;
  // The id is registered before the object's properties are followed, which is what ends cycles:
  // if A holds B and B holds A, A gets 1, B gets 2, and B's reference back finds 1.
  if (const auto [known, added] = ids_.emplace(control.get(), id); !added) return *known;
  // Runs once per object, and before its getters are called, so that whatever it changes is in the
  // values read below.
  const_cast<mi::Handle&>(object).saveToMDLFile();
  ClassPlan& plan = planOf(object);
  // The object's held values are consecutive: what they reach is numbered after them.
  const std::size_t firstHeld = held_.size();
  held_.resize(firstHeld + plan.heldCount);
  numbered_.push_back({mi::ObjectRef(control), &plan, holder, id, firstHeld});
  std::size_t slot = firstHeld;
  for (SavedProperty& property : plan.saved)
    if (property.mayHoldObjects) {
      // The nested call may number more objects and so grow held_; the result goes into a local
      // first, and held_ is then reached by index, not through an older reference.
      HeldObjects held = holdObjects(property.info->getter(object), property, id);
      held_[slot++] = held;
    }
  // The highest id given out during this walk: for object 1 holding two new objects that hold
  // nothing, it is 3, and 2 and 3 for those two. The entry is looked up again because numbered_
  // may have moved while growing.
  numbered_[static_cast<std::size_t>(id) - 1].last = static_cast<int>(numbered_.size());
  return id;
}

// Properties that the saved form holds: declared saved, offered, readable and settable.
GraphWriter::ClassPlan& GraphWriter::planOf(const mi::Handle& object) {
  // Plans are kept behind unique_ptr, so the reference that number() holds stays valid when nested
  // objects add plans.
  std::string className = object.getFullyQualifiedObexTypeName();
  for (const std::unique_ptr<ClassPlan>& plan : plans_)
    if (plan->className == className) return *plan;
  mi::HandleClass& cls = object.getClass();
  ClassPlan& plan = *plans_.emplace_back(std::make_unique<ClassPlan>());
  plan.className = std::move(className);
  plan.type = &typeid(object);
  plan.blockMapping = dynamic_cast<const mds::BlockMapping*>(&object) != nullptr;
  for (const mi::PropInfo* property : cls.offeredProperties()) {
    if (!isSaved(*property)) continue;
    plan.saved.push_back({property, mayHoldObjects(*property)});
    // Counts the slots each object of the class takes in held_; it must agree with the
    // mayHoldObjects tests in number() and writeEntry().
    plan.heldCount += plan.saved.back().mayHoldObjects;
  }
  if (levelsWhenLoaded_) noteDropped(cls);
  return plan;
}

// The property remembers the name it saw last, so a run of values of one class needs no lookup in
// classNames_. HeldObjects keeps a pointer to the stored string until the entry is written, so
// stored names must stay in place.
const std::string& GraphWriter::keptClassName(const std::string& name, SavedProperty& property) {
  if (!property.heldClass || *property.heldClass != name)
    property.heldClass = &*classNames_.insert(name).first;
  return *property.heldClass;
}

GraphWriter::HeldObjects GraphWriter::holdObjects(const qvArray& value, SavedProperty& property,
                                                  int holder) {
  if (value.type() != qvArray::Type::Object) return {};
  HeldObjects held{&keptClassName(value.objectClass(), property), value.isHeterogeneous(),
                   heldRefs_.size(), value.numel()};
  // All of this value's places are taken before its elements are followed, which keeps them
  // consecutive. With 5 ids stored and 2 elements, they get places 5 and 6, and nested values
  // start at 7. Writing by index survives the growth.
  heldRefs_.resize(held.firstRef + held.count);
  for (std::size_t i = 0; i < held.count; ++i) {
    const mi::Handle* element = value.objectRef(i).get();
    const int id = element ? number(*element, holder) : 0;
    heldRefs_[held.firstRef + i] = id;
  }
  return held;
}

std::vector<int> GraphWriter::numberElements(const qvArray& value, int holder) {
  std::vector<int> ids(value.numel());
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (const mi::Handle* element = value.objectRef(i).get()) ids[i] = number(*element, holder);
  return ids;
}

void GraphWriter::writeEntry(int id, JsonWriter& out) {
  const Numbered& numbered = numbered_[static_cast<std::size_t>(id) - 1];
  const mi::Handle& object = liveObject(numbered.object);
  out.beginObject();
  out.key("id").integer(id);
  out.key("class").text(numbered.plan->className);
  if (const mds::BlockMapping* blockMapping = asBlockMapping(object, *numbered.plan))
    if (const VNBlock* block = blockMapping->getBlock()) out.key("block").text(block->getSID());
  out.key("properties").beginObject();
  // Slots are used up in the order number() filled them, one for each property that may hold
  // objects, even if it held none.
  std::size_t slot = numbered.firstHeld;
  for (const SavedProperty& property : numbered.plan->saved) {
    out.key(property.info->name);
    // A slot without a class name means the value was no object during numbering; it is then read
    // again through the getter.
    const HeldObjects* held = property.mayHoldObjects ? &held_[slot++] : nullptr;
    if (held && held->className)
      writeHeld(*held, out);
    else
      writeValue(property.info->name, property.info->getter(object), out);
  }
  out.end();
  out.end();
}

const mds::BlockMapping* GraphWriter::asBlockMapping(const mi::Handle& object,
                                                     const ClassPlan& plan) {
  // The plan's answer holds only for the C++ type of the object it was made from. Another type
  // under the same class name goes through dynamic_cast.
  if (typeid(object) == *plan.type)
    return plan.blockMapping ? static_cast<const mds::BlockMapping*>(&object) : nullptr;
  return dynamic_cast<const mds::BlockMapping*>(&object);
}

void GraphWriter::writeHeld(const HeldObjects& held, JsonWriter& out) const {
  out.beginObject();
  writeArrayMembers(*held.className, held.heterogeneous, heldRefs_.data() + held.firstRef,
                    held.count, out);
  out.end();
}

void GraphWriter::writeArrayMembers(const std::string& className, bool heterogeneous,
                                    const int* ids, std::size_t count, JsonWriter& out) {
  out.key("class").text(className);
  out.key("refs").beginArray();
  // A missing element keeps its position as null: ids 4, 0, 7 become [4,null,7].
  for (std::size_t i = 0; i < count; ++i)
    if (ids[i])
      out.integer(ids[i]);
    else
      out.null();
  out.end();
  if (heterogeneous) out.key("heterogeneous").logical(true);
}

void GraphWriter::writeValue(const std::string& property, const qvArray& value, JsonWriter& out) {
  switch (value.type()) {
    case qvArray::Type::Empty:
      return out.null();
    case qvArray::Type::Char:
      if (!value.isText()) cannotSave(property, value);
      return out.text(std::u16string_view(value.toUtf16()));
    case qvArray::Type::Logical:
      if (value.numel() != 1) cannotSave(property, value);
      return out.logical(value.toLogical());
    case qvArray::Type::Double:
      return out.number(finiteNumber(property, value));
    case qvArray::Type::Int32:
    case qvArray::Type::UInt32:
      if (value.numel() != 1) cannotSave(property, value);
      // Going through double is exact, since a double represents every 32-bit integer, signed or
      // unsigned.
      return writeTagged(value.type() == qvArray::Type::Int32 ? "int32" : "uint32",
                         static_cast<std::int64_t>(value.toDouble()), out);
    case qvArray::Type::Cell:
      return writeTexts(property, value, out);
    case qvArray::Type::Object: {
      // From writeEntry() this is reached only when numbering recorded no objects for the
      // property. Objects not met before are numbered now, at the end of numbered_, and get their
      // entries later in writeMapping()'s loop.
      const std::vector<int> ids = numberElements(value, 0);
      out.beginObject();
      writeArrayMembers(value.objectClass(), value.isHeterogeneous(), ids.data(), ids.size(), out);
      return out.end();
    }
    default:
      cannotSave(property, value);
  }
}

void GraphWriter::writeTexts(const std::string& property, const qvArray& value, JsonWriter& out) {
  // One cell that is not text refuses the whole array; an array without cells passes and gives
  // {"texts":[]}.
  for (std::size_t i = 0; i < value.numel(); ++i)
    if (!value.cellAt(i).isText()) cannotSave(property, value);
  out.beginObject();
  out.key("texts").beginArray();
  for (std::size_t i = 0; i < value.numel(); ++i)
    out.text(std::u16string_view(value.cellAt(i).toUtf16()));
  out.end();
  out.end();
}

int GraphWriter::levelWhenLoaded(const std::string& feature) const {
  const auto found =
      std::ranges::find(*levelsWhenLoaded_, feature, &std::pair<std::string, int>::first);
  // A feature not listed counts as level 0, that is, off while loading. levelsWhenLoaded_ must not
  // be null here; planOf() checks it before noteDropped().
  return found == levelsWhenLoaded_->end() ? 0 : found->second;
}

// A value is lost when a switch that is off now was on while the model was loaded. Every
// object of a class hides the same properties, so each class is looked at once.
void GraphWriter::noteDropped(mi::HandleClass& cls) {
  std::vector<const mi::PropInfo*> hidden;
  std::set<const mi::HandleClass*> visited;
  collectHidden(cls, hidden, visited);
  for (const mi::PropInfo* property : hidden) {
    const std::string& feature = property->feature->name();
    if (levelWhenLoaded(feature) <= 0) continue;
    auto entry = std::ranges::find(dropped_, feature, &decltype(dropped_)::value_type::first);
    if (entry == dropped_.end()) entry = dropped_.insert(dropped_.end(), {feature, {}});
    // Classes with a common superclass report the same inherited property, so a name is added once
    // per feature.
    if (std::ranges::find(entry->second, property->name) == entry->second.end())
      entry->second.push_back(property->name);
  }
}

// Meaningful only after numbering, since planOf() fills dropped_ as it meets classes. All affected
// features go into one diagnostic, each with its property names joined as "A, B".
void GraphWriter::refuseDroppedValues() const {
  if (dropped_.empty()) return;
  Diagnostic refusal;
  for (const auto& [feature, properties] : dropped_) {
    std::string names;
    for (const std::string& name : properties) names += (names.empty() ? "" : ", ") + name;
    refusal.append(
        Diagnostic::create("vantor:modelfile", "WouldDropValues",
                           {names, feature, std::to_string(VnFeature::find(feature)->level()),
                            std::to_string(levelWhenLoaded(feature))}));
  }
  vnsvThrowIExceptionFromDiagnostic(refusal);
}

void writeMapping(const ModelMapping& mapping, JsonWriter& out,
                  const VNRootBD::FeatureLevels* levelsWhenLoaded, const SaveOptions& options) {
  // Without recorded levels, or when the caller accepts the loss, the writer gets null and no
  // hidden properties are looked for.
  const bool compare =
      levelsWhenLoaded && !levelsWhenLoaded->empty() && !options.dropUnofferedValues;
  GraphWriter writer(compare ? levelsWhenLoaded : nullptr);
  // The mapping is numbered first and so has id 1; holder 0 says that no object led to it.
  writer.number(mapping, 0);
  writer.refuseDroppedValues();
  // Few objects' entries are shorter: a text that gathers has room for this much at least.
  constexpr std::size_t kBytesPerEntry = 384;
  out.expect(kBytesPerEntry * writer.numbered().size());
  out.beginObject();
  out.key("key").text(mapping.getMappingKey());
  out.key("objects").beginArray();
  // The size is read anew on each turn, because writing an entry can number further objects.
  for (std::size_t id = 1; id <= writer.numbered().size(); ++id)
    writer.writeEntry(static_cast<int>(id), out);
  out.end();
  out.end();
}

}  // namespace vn::detail
