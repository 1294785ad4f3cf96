#pragma once

// The saved form of a model's mappings, written as it goes: the objects reachable from a
// mapping through the properties their classes offer, each once, numbered from 1 in the order
// first met, an object before the objects it holds.
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include <vantorsupport/addresstable.hpp>

#include "files/jsonwriter.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/qvarray.hpp"

namespace mds {
class BlockMapping;
}
namespace vn {
class ModelMapping;
namespace mi {
class Handle;
class HandleClass;
struct HandleControl;
struct PropInfo;
}  // namespace mi
}  // namespace vn

namespace vn::detail {

// An object's number depends on every object met before it, so the writer numbers the whole
// graph first, keeping the object arrays it read on the way, and then writes the entries in
// number order.
class GraphWriter {
  // A class's saved properties, worked out once per save: switches stay as they are while a
  // mapping is written.
  struct SavedProperty {
    const mi::PropInfo* info;
    bool mayHoldObjects;  // read while numbering, for the objects it may reach
    // The class of the objects it held last: a property mostly holds objects of one class.
    const std::string* heldClass = nullptr;
  };
  struct ClassPlan {
    std::string className;  // the fully qualified name its objects answer
    // The C++ type of the first object met, and whether it is a block mapping: a class's
    // objects are mostly of one type, whose answer holds for all of them.
    const std::type_info* type = nullptr;
    bool blockMapping = false;
    std::vector<SavedProperty> saved;
    std::size_t heldCount = 0;
  };

 public:
  // With the levels a model was loaded at, the writer also notes the values it leaves out
  // because a switch is lower now than then.
  explicit GraphWriter(const VNRootBD::FeatureLevels* levelsWhenLoaded = nullptr)
      : levelsWhenLoaded_(levelsWhenLoaded) {}

  // The object's number; an object not numbered yet is numbered now, with `holder` (the number
  // of the object whose property meets it; 0 for none) as its holder, and so is every object
  // its saved properties reach.
  int number(const mi::Handle& object, int holder);
  // The object's number; 0 when it has not been numbered.
  int numberOf(const mi::Handle& object) const;
  // The numbers of an object array's elements (0 for an empty element), numbering new ones.
  std::vector<int> numberElements(const qvArray& value, int holder);

  struct Numbered {
    mi::ObjectRef object;  // keeps an object a getter made alive until it is written
    const ClassPlan* plan;
    int holder;  // 0 for none
    int last;    // the highest number given while the object's properties were numbered
    std::size_t firstHeld;
  };
  // What was numbered, by number (entry 0 is object 1).
  const std::vector<Numbered>& numbered() const { return numbered_; }

  // Raises "vantor:modelfile:WouldDropValues" when values were left out, one item per switch.
  void refuseDroppedValues() const;

  // The saved entry {"id", "class", "block", "properties"} of a numbered object.
  void writeEntry(int id, JsonWriter& out);
  // A property value in the saved encoding; objects it holds that are new are numbered, with
  // no holder. `property` names the value in messages.
  void writeValue(const std::string& property, const qvArray& value, JsonWriter& out);
  // "class", "refs" and "heterogeneous" of an object array whose elements have these numbers.
  static void writeArrayMembers(const std::string& className, bool heterogeneous, const int* ids,
                                std::size_t count, JsonWriter& out);

 private:
  // An object array a property held while its objects were numbered; without a class the
  // value held no objects and is read again when it is written.
  struct HeldObjects {
    const std::string* className = nullptr;
    bool heterogeneous = false;
    std::size_t firstRef = 0;
    std::size_t count = 0;
  };

  ClassPlan& planOf(const mi::Handle& object);
  static const mds::BlockMapping* asBlockMapping(const mi::Handle& object, const ClassPlan& plan);
  HeldObjects holdObjects(const qvArray& value, SavedProperty& property, int holder);
  const std::string& keptClassName(const std::string& name, SavedProperty& property);
  void writeHeld(const HeldObjects& held, JsonWriter& out) const;
  void noteDropped(mi::HandleClass& cls);
  int levelWhenLoaded(const std::string& feature) const;
  void writeTexts(const std::string& property, const qvArray& value, JsonWriter& out);

  const VNRootBD::FeatureLevels* levelsWhenLoaded_;
  // By the object's control block, which the numbered entry keeps, so no other object takes
  // its address meanwhile.
  AddressTable<int> ids_;
  // A model's objects are of a few classes: they are looked for by name, one after the other.
  std::vector<std::unique_ptr<ClassPlan>> plans_;
  std::vector<Numbered> numbered_;
  std::vector<HeldObjects> held_;
  std::vector<int> heldRefs_;
  std::unordered_set<std::string> classNames_;
  // Per switch, in the order met: the properties whose values a save would leave out.
  std::vector<std::pair<std::string, std::vector<std::string>>> dropped_;
};

// {"key": ..., "objects": [{"id", "class", "block", "properties"}, ...]}; the mapping is
// object 1. With the levels the model was loaded at, a mapping whose values a lower switch
// would leave out is refused, before anything of it is written, unless the options drop them.
void writeMapping(const ModelMapping& mapping, JsonWriter& out,
                  const VNRootBD::FeatureLevels* levelsWhenLoaded = nullptr,
                  const SaveOptions& options = {});

}  // namespace vn::detail
