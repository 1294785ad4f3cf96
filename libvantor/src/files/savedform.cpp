#include "vantor/savedform.hpp"

#include <set>

#include "files/jsonwriter.hpp"
#include "files/savedmapping.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"

namespace vn {

SavedObjects::SavedObjects(const ModelMapping& mapping)
    : mapping_(mapping),
      numbers_(std::make_unique<detail::GraphWriter>(nullptr,
                                                     detail::GraphWriter::Entries::NumbersOnly)),
      writer_(std::make_unique<detail::GraphWriter>()) {}

SavedObjects::~SavedObjects() = default;

// The mapping is numbered when a number is first needed: values without objects need none.
detail::GraphWriter& SavedObjects::numbered() const {
  if (numbers_->written().empty()) numbers_->idOf(mapping_, 0);
  return *numbers_;
}

detail::GraphWriter& SavedObjects::written() {
  if (writer_->written().empty()) writer_->idOf(mapping_, 0);
  return *writer_;
}

int SavedObjects::idOf(const mi::Handle& object) const { return numbered().numberOf(object); }

int SavedObjects::holderOf(const mi::Handle& object) const {
  const int id = idOf(object);
  return id ? numbers_->written()[static_cast<std::size_t>(id) - 1].holder : 0;
}

std::string SavedObjects::valueText(const qvArray& value, const std::string& what) {
  if (value.type() != qvArray::Type::Object)
    return detail::jsonText(writer_->valueOf(what, value, 0));
  nlohmann::ordered_json saved = written().valueOf(what, value, 0);
  // Numbers are given in the order objects are met, each before those saved under it, so an
  // object and what is saved under it have consecutive numbers.
  std::set<int> shown;
  for (const auto& ref : saved["refs"]) {
    if (ref.is_null()) continue;
    const int id = ref.get<int>();
    for (int k = id; k <= writer_->written()[static_cast<std::size_t>(id) - 1].last; ++k)
      shown.insert(k);
  }
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (const int id : shown)
    objects.push_back(writer_->objects()[static_cast<std::size_t>(id) - 1]);
  saved["objects"] = std::move(objects);
  return detail::jsonText(saved);
}

qvArray newObjectFromSavedForm(std::string_view className, std::string_view properties,
                               const std::string& sourceName) {
  const detail::SourceText source(properties, sourceName);
  return detail::newObject(source, detail::parseJson(source).root(), className);
}

}  // namespace vn
