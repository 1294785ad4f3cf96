#pragma once

// The saved form of a model's mappings: the objects reachable from each mapping through the
// properties their classes offer, each written once.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "files/jsontree.hpp"
#include "vantor/model.hpp"
#include "vantor/modelfile.hpp"
#include "vantor/qvarray.hpp"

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

// Writes objects in their saved form, each once, numbered from 1 in the order first met; an
// object appears before the objects it holds.
class GraphWriter {
 public:
  // With the levels a model was loaded at, the writer also notes the values it leaves out
  // because a switch is lower now than then. A writer for numbers only numbers the objects as
  // a save would and writes no entries.
  enum class Entries { Written, NumbersOnly };
  explicit GraphWriter(const VNRootBD::FeatureLevels* levelsWhenLoaded = nullptr,
                       Entries entries = Entries::Written)
      : levelsWhenLoaded_(levelsWhenLoaded), entries_(entries) {}

  // The object's number; an object not written yet is written now, with `holder` (the number
  // of the object whose property meets it; 0 for none) as its holder.
  int idOf(const mi::Handle& object, int holder);
  // The object's number; 0 when it has not been written.
  int numberOf(const mi::Handle& object) const;
  // A property value in the saved encoding; objects it holds that are new are written with
  // `holder` as their holder. `property` names the value in messages.
  nlohmann::ordered_json valueOf(const std::string& property, const qvArray& value, int holder);

  struct Written {
    const mi::Handle* object;
    int holder;  // 0 for none
    int last;    // the highest number given while the object's properties were written
  };
  // What was written, by number (entry 0 is object 1), and the saved entries in that order.
  const std::vector<Written>& written() const { return written_; }
  const nlohmann::ordered_json& objects() const { return objects_; }
  nlohmann::ordered_json takeObjects() { return std::move(objects_); }

  // Raises "vantor:modelfile:WouldDropValues" when values were left out, one item per switch.
  void refuseDroppedValues() const;

 private:
  int writeObject(const mi::Handle& object, int holder);
  void numberHeldObjects(const mi::Handle& object, int holder);
  const std::vector<const mi::PropInfo*>& savedProperties(mi::HandleClass& cls);
  void noteDropped(const mi::Handle& object);
  int levelWhenLoaded(const std::string& feature) const;
  nlohmann::ordered_json textsOf(const std::string& property, const qvArray& value);
  nlohmann::ordered_json objectsOf(const qvArray& value, int holder);

  const VNRootBD::FeatureLevels* levelsWhenLoaded_;
  Entries entries_;
  std::map<const mi::HandleControl*, int> ids_;
  std::map<const mi::HandleClass*, std::vector<const mi::PropInfo*>> savedByClass_;
  std::vector<Written> written_;
  nlohmann::ordered_json objects_ = nlohmann::ordered_json::array();
  // Per switch, in the order met: the properties whose values a save would leave out.
  std::vector<std::pair<std::string, std::vector<std::string>>> dropped_;
};

// {"key": ..., "objects": [{"id", "class", "properties"}, ...]}; the mapping is object 1. With
// the levels the model was loaded at, a mapping whose values a lower switch would leave out is
// refused unless the options drop them.
nlohmann::ordered_json saveMapping(const ModelMapping& mapping,
                                   const VNRootBD::FeatureLevels* levelsWhenLoaded = nullptr,
                                   const SaveOptions& options = {});

// Creates the saved mapping in `model` through its key's factory, creates the other objects
// through their classes' constructors, sets the saved properties in order (lists append) and
// calls postLoadFromMDLFile. Errors name the position in the file.
void loadMapping(VNRootBD& model, const SourceText& source, const JsonValue& saved);

// A new object of the class with its properties set, in order, from their saved values (an
// object of property values, as "properties" of a saved object holds them).
qvArray newObject(const SourceText& source, const JsonValue& properties,
                  std::string_view className);

}  // namespace vn::detail
