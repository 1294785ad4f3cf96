#include "files/savedmapping.hpp"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <vantorsupport/addresstable.hpp>

#include "vantor/blockmapping.hpp"
#include "vantor/classsystem.hpp"
#include "vantor/diagnostic.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"
#include "vantor/model.hpp"
#include "vantor/package.hpp"
#include "vantor/sidservice.hpp"
#include "vantor/text.hpp"

namespace vn::detail {

namespace {

struct Rule {
  const char* name;
  bool required;
};

// A class whose objects a restore makes or sets: found once by the name a file gives.
struct RestoredClass {
  // A property a restore can set, with what its checks need worked out once.
  struct Settable {
    const mi::PropInfo* info;
    const obex::EnumType* choices;  // the texts an enumeration-typed setter takes, or nullptr
    bool mayHoldObjects;            // the getter may answer objects: a set is checked for them
  };
  std::string name;
  mi::HandleClass* handleClass;
  // The offered properties a restore can set, in class order, the order a save writes them in;
  // worked out on first need. Switches stay as they are while a mapping is restored.
  std::optional<std::vector<Settable>> settable;
};

struct SavedObject {
  const JsonValue* properties;
  mi::ObjectRef object;  // a share of the object, which keeps it while the restore runs
  VNBlock* block;        // the block a block mapping is attached to, or nullptr
  RestoredClass* restoredClass;
};

// The live object of a reference; one deleted meanwhile raises what a script's use would.
mi::Handle& liveObject(const mi::ObjectRef& ref) {
  if (mi::Handle* object = ref.get()) return *object;
  qvArray deleted = qvArray::objects("", 1, 1);
  deleted.setObject(0, ref);
  return deleted.objectAt(0);
}

// A getter of values of these kinds answers no objects.
bool mayHoldObjects(mi::ValueKind kind) {
  using Kind = mi::ValueKind;
  return kind == Kind::Unknown || kind == Kind::Object || kind == Kind::Any;
}

std::vector<RestoredClass::Settable> settablePropertiesOf(mi::HandleClass& cls) {
  std::vector<RestoredClass::Settable> settable;
  for (const mi::PropInfo* property : cls.offeredProperties()) {
    if (!property->setter) continue;
    const obex::EnumType* choices = property->setterKind == mi::ValueKind::Enum
                                        ? obex::findEnumType(property->setterType)
                                        : nullptr;
    settable.push_back(
        {property, choices, property->getter && mayHoldObjects(property->getterKind)});
  }
  return settable;
}

// Reads saved objects and values; objects are numbered as the saved form numbers them.
class ValueReader {
 public:
  explicit ValueReader(const SourceText& source) : source_(source) {}

  // A new object of the class, its saved properties set in order.
  qvArray newObject(const JsonValue& properties, std::string_view className) {
    qvArray value = construct(properties, className);
    const mi::RestoringSavedState restoring;
    const mi::Handle& object = value.objectAt(0);
    setProperties({&properties, value.objectRef(0), nullptr,
                   &classNamed(object.getFullyQualifiedObexTypeName(), object)});
    return value;
  }

 protected:
  using Settable = RestoredClass::Settable;

  qvArray construct(const JsonValue& at, std::string_view className) {
    try {
      const RestoredClass* known = knownClass(className);
      return known ? mi::construct(*known->handleClass) : mi::construct(className);
    } catch (...) {
      refuse(at.position, Diagnostic::fromCurrentException());
    }
  }

  RestoredClass* knownClass(std::string_view name) {
    const auto known = std::ranges::find(classes_, name, &RestoredClass::name);
    return known == classes_.end() ? nullptr : &*known;
  }

  // The class of that name, of which `object` is; the first of its objects tells it.
  RestoredClass& classNamed(std::string_view name, const mi::Handle& object) {
    if (RestoredClass* known = knownClass(name)) return *known;
    return classes_.emplace_back(RestoredClass{std::string(name), &object.getClass(), {}});
  }

  // A save writes the properties in class order: each key is looked for from the property
  // after the last one set, and by name only when it is not there.
  void setProperties(const SavedObject& object) {
    const JsonValue::Object properties = propertiesOf(object);
    mi::Handle& handle = liveObject(object.object);
    const std::vector<Settable>& inOrder = settableOf(object);
    auto next = inOrder.begin();
    for (const Member& property : properties) {
      const qvArray value = valueOf(property.value);
      const auto found = std::find_if(next, inOrder.end(), [&](const Settable& saved) {
        return saved.info->name == property.key;
      });
      const Settable* settable = found != inOrder.end() ? &*found : named(inOrder, property.key);
      const std::optional<std::string> toConfirm =
          settable ? checkObjects(property, handle, *settable, value) : std::nullopt;
      if (settable) checkAllowedText(property, *settable, value);
      try {
        if (found == inOrder.end()) {
          mi::setProperty(handle.toM(), property.key, value);
        } else {
          mi::setOfferedProperty(handle, *found->info, value);
          next = found + 1;
        }
      } catch (...) {
        refuse(property.keyPosition, Diagnostic::fromCurrentException());
      }
      if (toConfirm) confirmTaken(property, handle, *settable->info, *toConfirm);
    }
  }

  JsonValue::Object propertiesOf(const SavedObject& object) const {
    if (object.properties->is<JsonValue::Object>())
      return object.properties->get<JsonValue::Object>();
    return expect<JsonValue::Object>(source_, *object.properties, keyText("properties"),
                                     "an object");
  }

  static const Settable* named(const std::vector<Settable>& properties, std::string_view name) {
    const auto found = std::ranges::find_if(
        properties, [&](const Settable& property) { return property.info->name == name; });
    return found == properties.end() ? nullptr : &*found;
  }

  // A setter may ignore objects of another class, as scripts expect; a file that names them is
  // refused instead, so that no saved value is lost without a word.
  // A single object of another class than the one held may still be taken (a message port takes
  // any customisation whatever its kind): its class is answered, to be confirmed once set.
  std::optional<std::string> checkObjects(const Member& property, const mi::Handle& handle,
                                          const Settable& settable, const qvArray& value) {
    if (!settable.mayHoldObjects) return std::nullopt;
    const qvArray current = settable.info->getter(handle);
    if (current.type() != qvArray::Type::Object) return std::nullopt;
    if (value.type() != qvArray::Type::Object) {
      if (value.numel() == 0) return std::nullopt;
      refuseClass(property, current.className(), value.className());
    }
    for (std::size_t i = 0; i < value.numel(); ++i) {
      const mi::Handle* element = value.objectRef(i).get();
      if (!element) continue;
      const std::string elementClass = element->getFullyQualifiedObexTypeName();
      if (!mi::isOfClass(elementClass, value.objectClass()))
        refuseClass(property, value.className(), elementClass);
      if (mi::isOfClass(elementClass, current.objectClass())) continue;
      if (value.numel() == 1 && current.numel() == 1) return elementClass;
      refuseClass(property, current.className(), elementClass);
    }
    return std::nullopt;
  }

  // The setter took the single object of another class, or the file names a value it dropped.
  void confirmTaken(const Member& property, const mi::Handle& handle, const mi::PropInfo& info,
                    const std::string& elementClass) const {
    const qvArray now = info.getter(handle);
    const mi::Handle* held =
        now.type() == qvArray::Type::Object && now.numel() == 1 ? now.objectRef(0).get() : nullptr;
    if (!held || held->getFullyQualifiedObexTypeName() != elementClass)
      refuseClass(property, now.className(), elementClass);
  }

  // A text a property takes only from a list is checked here, so that the file is refused at the
  // value with the texts it may hold, rather than with whatever the setter raises.
  void checkAllowedText(const Member& property, const Settable& settable,
                        const qvArray& value) const {
    if (!value.isText() || !(settable.choices || settable.info->allowedTexts)) return;
    // A text value is read from a text of the file, which it spells.
    const std::string_view text = property.value.get<std::string_view>();
    if (settable.choices && !settable.info->allowedTexts) {
      if (settable.choices->byText(text) || settable.choices->values.empty()) return;
      refuseChoice(property, text, settable.choices->values, &obex::EnumValue::text);
    }
    std::vector<std::string> allowed;
    for (const std::u16string& choice : settable.info->allowedTexts())
      allowed.push_back(utf16ToUtf8(choice));
    if (allowed.empty() || std::ranges::find(allowed, text) != allowed.end()) return;
    refuseChoice(property, text, allowed, std::identity());
  }

  template <class Choices, class TextOf>
  [[noreturn]] void refuseChoice(const Member& property, std::string_view text,
                                 const Choices& choices, TextOf textOf) const {
    source_.fail(property.value.position, "BadChoice",
                 {std::string(text), std::string(property.key), quotedList(choices, textOf)});
  }

  [[noreturn]] void refuseClass(const Member& property, const std::string& expected,
                                const std::string& got) const {
    source_.fail(property.value.position, "WrongObjectClass",
                 {std::string(property.key), expected, got});
  }

  [[noreturn]] void refuse(TextPosition at, const Diagnostic& error) {
    source_.fail(at, "InvalidContent", {error.message(), error.front().id()});
  }

  // A saved object array: {"class", "refs", "heterogeneous"}.
  struct SavedArray {
    const Member& className;
    JsonValue::Array refs;
    const Member* heterogeneous;
  };
  SavedArray savedArrayOf(const JsonValue& saved) const {
    static constexpr Rule kArrayKeys[] = {
        {"class", true}, {"refs", true}, {"heterogeneous", false}};
    static const std::string what = "a saved object array";
    const auto matched = matchKeys(source_, saved, std::span<const Rule>(kArrayKeys), what);
    return {*matched[0],
            expect<JsonValue::Array>(source_, matched[1]->value, keyText("refs"), "an array"),
            matched[2]};
  }

  // An object value is an object array unless it is one of the tagged values.
  static bool holdsObjects(const JsonValue& saved) {
    if (!saved.is<JsonValue::Object>()) return false;
    const auto object = saved.get<JsonValue::Object>();
    if (object.size() != 1) return true;
    const std::string_view tag = object.front().key;
    return tag != "texts" && tag != "int32" && tag != "uint32";
  }

  // The index of the saved object a reference names.
  std::size_t indexOf(const JsonValue& ref) const {
    const std::int64_t id = ref.is<std::int64_t>() ? ref.get<std::int64_t>() : 0;
    if (id < 1 || static_cast<std::uint64_t>(id) > objects_.size())
      source_.fail(ref.position, "BadValue",
                   {"refs", "each entry is the id of a saved object or null"});
    return static_cast<std::size_t>(id) - 1;
  }

  const std::vector<Settable>& settableOf(const SavedObject& object) {
    std::optional<std::vector<Settable>>& settable = object.restoredClass->settable;
    if (!settable) settable = settablePropertiesOf(*object.restoredClass->handleClass);
    return *settable;
  }

  const SourceText& source_;
  std::vector<SavedObject> objects_;  // object n at n - 1

 private:
  std::deque<RestoredClass> classes_;  // kept in place: saved objects point at theirs

  qvArray valueOf(const JsonValue& saved) {
    if (saved.is<std::nullptr_t>()) return {};
    if (saved.is<std::string_view>()) return qvArray::text(saved.get<std::string_view>());
    if (saved.is<bool>()) return qvArray::logical(saved.get<bool>());
    if (saved.is<JsonValue::Object>()) return compoundOf(saved, saved.get<JsonValue::Object>());
    return qvArray::scalar(numberOf(source_, saved, "a property value"));
  }

  qvArray compoundOf(const JsonValue& saved, const JsonValue::Object& object) {
    if (holdsObjects(saved)) return objectsOf(saved);
    const Member& tagged = object.front();
    if (tagged.key == "texts") return textsOf(tagged);
    return integerOf32(tagged, tagged.key == "uint32");
  }

  qvArray integerOf32(const Member& member, bool isUnsigned) {
    const bool integer = member.value.is<std::int64_t>();
    const std::int64_t value = integer ? member.value.get<std::int64_t>() : 0;
    const std::int64_t low = isUnsigned ? 0 : INT32_MIN;
    const std::int64_t high = isUnsigned ? static_cast<std::int64_t>(UINT32_MAX) : INT32_MAX;
    if (!integer || value < low || value > high)
      source_.fail(member.value.position, "BadValue",
                   {std::string(member.key), "a whole number in its range"});
    return isUnsigned ? qvArray::uint32(static_cast<std::uint32_t>(value))
                      : qvArray::int32(static_cast<std::int32_t>(value));
  }

  qvArray textsOf(const Member& texts) {
    const auto& list = expect<JsonValue::Array>(source_, texts.value, keyText("texts"), "an array");
    std::vector<std::u16string> values;
    for (const JsonValue& text : list)
      values.push_back(
          qvArray::text(expect<std::string_view>(source_, text, "a text of \"texts\"", "a text"))
              .toUtf16());
    return qvArray::textVector(values);
  }

  qvArray objectsOf(const JsonValue& saved) {
    const SavedArray saving = savedArrayOf(saved);
    const JsonValue::Array& refs = saving.refs;
    qvArray array = qvArray::objects(std::string(textOf(source_, saving.className)),
                                     refs.empty() ? 0 : 1, refs.size());
    if (saving.heterogeneous) array.setHeterogeneous(logicalOf(source_, *saving.heterogeneous));
    for (std::size_t i = 0; i < refs.size(); ++i) {
      if (refs[i].is<std::nullptr_t>()) continue;
      array.setObject(i, objects_[indexOf(refs[i])].object);
    }
    return array;
  }
};

class GraphReader : public ValueReader {
 public:
  GraphReader(VNRootBD& model, const SourceText& source) : ValueReader(source), model_(model) {}

  void read(const JsonValue& saved) {
    const auto matched =
        matchKeys(source_, saved, std::span<const Rule>(kMappingKeys), "a saved mapping");
    const Member& key = *matched[0];
    const auto& objects =
        expect<JsonValue::Array>(source_, matched[1]->value, keyText("objects"), "an array");
    if (objects.empty())
      source_.fail(matched[1]->value.position, "BadValue",
                   {"objects", "the mapping itself is object 1"});
    const std::string keyName(textOf(source_, key));
    if (model_.getMappingManager().getActiveModelMapping(keyName))
      source_.fail(key.value.position, "DuplicateMapping", {keyName});
    ModelMapping& mapping = createMapping(key);
    objects_.reserve(objects.size());
    try {
      for (std::size_t i = 0; i < objects.size(); ++i)
        createObject(objects[i], i == 0 ? &mapping : nullptr);
      std::optional<std::size_t> unreached;
      const std::vector<std::uint32_t> order = restoreOrder(unreached);
      {
        const mi::RestoringSavedState restoring;
        for (const std::uint32_t object : order) setProperties(objects_[object]);
      }
      // Values a setter refuses are told first: they may be why nothing refers to an object.
      if (unreached) refuseUnreached(objects[*unreached], *unreached);
      for (const SavedObject& object : objects_) attachToBlock(object);
      mapping.postLoadFromMDLFile();
    } catch (...) {
      objects_.clear();
      model_.getMappingManager().destroyModelMapping(keyName);
      throw;
    }
  }

 private:
  static constexpr Rule kMappingKeys[] = {{"key", true}, {"objects", true}};
  static constexpr Rule kObjectKeys[] = {
      {"id", true}, {"class", true}, {"block", false}, {"properties", true}};

  ModelMapping& createMapping(const Member& key) {
    try {
      return model_.getMappingManager().createModelMapping(std::string(textOf(source_, key)));
    } catch (const IException& error) {
      refuse(key.value.position, error.diagnostic());
    }
  }

  void createObject(const JsonValue& saved, ModelMapping* mapping) {
    const auto matched =
        matchKeys(source_, saved, std::span<const Rule>(kObjectKeys), "a saved object");
    const int id = integerOf(source_, *matched[0]);
    const std::string_view className = textOf(source_, *matched[1]);
    if (id != static_cast<int>(objects_.size()) + 1)
      source_.fail(matched[0]->value.position, "BadValue",
                   {"id", "objects are numbered 1, 2, ... in order"});
    const qvArray value = mapping ? mapping->toM() : construct(matched[1]->value, className);
    mi::Handle& object = value.objectAt(0);
    if (object.getFullyQualifiedObexTypeName() != className)
      source_.fail(matched[1]->value.position, "BadValue",
                   {"class", "the mapping of this key is of another class"});
    objects_.push_back({&matched[3]->value, value.objectRef(0), blockOf(matched[2]),
                        &classNamed(className, object)});
  }

  // A reference through a property whose setter keeps a copy.
  struct Copy {
    std::uint32_t holder, target;
    const Member* property;
    const JsonValue* ref;
  };

  // What the saved objects refer to, in the order their properties name it: read before any
  // property is set, and gone once the order of the restore stands.
  struct References {
    std::vector<std::uint32_t> starts;   // where each object's run of targets starts, and an end
    std::vector<std::uint32_t> targets;  // the objects referred to, by index
    std::vector<Copy> copies;            // by holder
    std::span<const std::uint32_t> of(std::size_t object) const {
      return std::span(targets).subspan(starts[object], starts[object + 1] - starts[object]);
    }
  };

  // The order the objects' properties are set in: each after the objects it refers to, but for
  // a reference back to an object whose walk has not ended (the walk starts at the mapping;
  // what it does not reach follows, walked the same way), and always after the objects it keeps
  // copies of. However the file numbers its objects, the order is the same. `unreached` is the
  // object to name when the mapping does not reach every one.
  std::vector<std::uint32_t> restoreOrder(std::optional<std::size_t>& unreached) {
    const References references = readReferences();
    std::vector<bool> seen(objects_.size(), false);
    std::vector<std::uint32_t> order;
    order.reserve(objects_.size());
    walkFrom(references, 0, seen, order);
    if (order.size() < objects_.size()) {
      unreached = toName(references, seen);
      for (std::size_t object = 1; object < objects_.size(); ++object)
        if (!seen[object]) walkFrom(references, object, seen, order);
    }
    return withCopiesFirst(references, std::move(order));
  }

  // A list keeps each object once and an object is in one list: a file that lists one twice
  // is refused, as the list would drop it without a word.
  References readReferences() {
    References references;
    references.starts.reserve(objects_.size() + 1);
    std::vector<const Member*> listedBy(objects_.size(), nullptr);
    for (std::size_t holder = 0; holder < objects_.size(); ++holder) {
      const SavedObject& object = objects_[holder];
      references.starts.push_back(static_cast<std::uint32_t>(references.targets.size()));
      for (const Member& property : propertiesOf(object)) {
        if (!holdsObjects(property.value)) continue;
        const Settable* settable = named(settableOf(object), property.key);
        const mi::PropInfo* info = settable ? settable->info : nullptr;
        for (const JsonValue& ref : savedArrayOf(property.value).refs) {
          if (ref.is<std::nullptr_t>()) continue;
          const auto target = static_cast<std::uint32_t>(indexOf(ref));
          references.targets.push_back(target);
          if (!info) continue;
          if (info->holdsList) listOnce(listedBy[target], property, ref, target);
          if (info->copiesObject)
            references.copies.push_back(
                {static_cast<std::uint32_t>(holder), target, &property, &ref});
        }
      }
    }
    references.starts.push_back(static_cast<std::uint32_t>(references.targets.size()));
    return references;
  }

  void listOnce(const Member*& listedBy, const Member& list, const JsonValue& ref,
                std::size_t target) const {
    if (listedBy)
      source_.fail(ref.position, "ListedTwice",
                   {std::to_string(target + 1), std::string(listedBy->key)});
    listedBy = &list;
  }

  // Appends the objects a walk from `root` reaches, each after those it refers to.
  static void walkFrom(const References& references, std::size_t root, std::vector<bool>& seen,
                       std::vector<std::uint32_t>& order) {
    std::vector<std::pair<std::size_t, std::size_t>> path{{root, 0}};  // object, next reference
    seen[root] = true;
    while (!path.empty()) {
      const auto [object, next] = path.back();
      const std::span<const std::uint32_t> targets = references.of(object);
      if (next == targets.size()) {
        order.push_back(static_cast<std::uint32_t>(object));
        path.pop_back();
        continue;
      }
      ++path.back().second;
      if (seen[targets[next]]) continue;
      seen[targets[next]] = true;
      path.emplace_back(targets[next], 0);
    }
  }

  // The order with every object a holder copies moved before the holder, so that the copy is
  // taken of a complete object. Copies that lead round in a circle cannot all be complete.
  std::vector<std::uint32_t> withCopiesFirst(const References& references,
                                             std::vector<std::uint32_t> order) const {
    const std::vector<Copy>& copies = references.copies;
    if (copies.empty()) return order;
    const auto firstCopyOf = [&](std::size_t holder) {
      return static_cast<std::size_t>(std::ranges::lower_bound(copies, holder, {}, &Copy::holder) -
                                      copies.begin());
    };
    enum class State : std::uint8_t { New, Placing, Placed };
    std::vector<State> state(objects_.size(), State::New);
    std::vector<std::uint32_t> placed;
    placed.reserve(order.size());
    std::vector<std::pair<std::size_t, std::size_t>> path;  // object, next copy
    for (const std::uint32_t start : order) {
      if (state[start] != State::New) continue;
      state[start] = State::Placing;
      path.emplace_back(start, firstCopyOf(start));
      while (!path.empty()) {
        const auto [object, next] = path.back();
        if (next == copies.size() || copies[next].holder != object) {
          state[object] = State::Placed;
          placed.push_back(static_cast<std::uint32_t>(object));
          path.pop_back();
          continue;
        }
        ++path.back().second;
        const Copy& copy = copies[next];
        if (state[copy.target] == State::Placing)
          source_.fail(copy.ref->position, "CopyCycle",
                       {std::string(copy.property->key), std::to_string(copy.target + 1),
                        std::to_string(copy.holder + 1)});
        if (state[copy.target] == State::Placed) continue;
        state[copy.target] = State::Placing;
        path.emplace_back(copy.target, firstCopyOf(copy.target));
      }
    }
    return placed;
  }

  // Of the objects the mapping does not reach, the first that no other object refers to, else
  // the first.
  std::size_t toName(const References& references, const std::vector<bool>& reached) const {
    std::vector<bool> referred(objects_.size(), false);
    for (std::size_t holder = 0; holder < objects_.size(); ++holder)
      for (const std::uint32_t target : references.of(holder))
        if (target != holder) referred[target] = true;
    std::size_t first = objects_.size();
    for (std::size_t object = 0; object < objects_.size(); ++object) {
      if (reached[object]) continue;
      if (!referred[object]) return object;
      first = std::min(first, object);
    }
    return first;
  }

  // A save writes what the mapping reaches through its properties: an object it does not reach
  // would be lost.
  [[noreturn]] void refuseUnreached(const JsonValue& saved, std::size_t index) const {
    const std::string id = std::to_string(index + 1);
    if (const VNBlock* block = objects_[index].block)
      source_.fail(saved.position, "UnlistedBlockMapping",
                   {id, SIDServiceVN::getCompactSID(block)});
    source_.fail(saved.position, "UnreferencedObject", {id});
  }

  VNBlock* blockOf(const Member* sid) {
    if (!sid) return nullptr;
    const std::string_view sidText = textOf(source_, *sid);
    VNBlock* block = SIDServiceVN::getBlockFromCompactSID(model_, sidText);
    if (!block)
      source_.fail(sid->value.position, "BadValue", {"block", "the sid of a block of the model"});
    // A block has one mapping: a second would replace the first when attached.
    if (const auto [earlier, added] = mappedBlocks_.emplace(block, objects_.size() + 1); !added)
      source_.fail(sid->value.position, "BlockMappedTwice",
                   {std::string(sidText), std::to_string(*earlier)});
    return block;
  }

  // Block mappings are attached to their blocks and registered once their properties stand.
  void attachToBlock(const SavedObject& object) {
    auto* mapping = dynamic_cast<mds::BlockMapping*>(&liveObject(object.object));
    if (!mapping || !object.block) return;
    mapping->postLoadFromMDLFile(object.block);
    BlockToTargetMapInfo::addMapping(object.block, mapping);
  }

  VNRootBD& model_;
  vn::AddressTable<std::size_t> mappedBlocks_;  // each mapped block, by its object's id
};

}  // namespace

void loadMapping(VNRootBD& model, const SourceText& source, const JsonValue& saved) {
  GraphReader(model, source).read(saved);
}

qvArray newObject(const SourceText& source, const JsonValue& properties,
                  std::string_view className) {
  return ValueReader(source).newObject(properties, className);
}

}  // namespace vn::detail
