#include "vantor/savedform.hpp"

#include <set>

#include "files/graphwriter.hpp"
#include "files/jsonwriter.hpp"
#include "files/savedmapping.hpp"
#include "vantor/handle.hpp"
#include "vantor/mappingmanager.hpp"

namespace vn {

SavedObjects::SavedObjects(const ModelMapping& mapping)
    : mapping_(mapping), writer_(std::make_unique<detail::GraphWriter>()) {}

SavedObjects::~SavedObjects() = default;

// The mapping is numbered when a number is first needed: values without objects need none.
detail::GraphWriter& SavedObjects::numbered() const {
  if (writer_->numbered().empty()) writer_->number(mapping_, 0);
  return *writer_;
}

int SavedObjects::idOf(const mi::Handle& object) const { return numbered().numberOf(object); }

int SavedObjects::holderOf(const mi::Handle& object) const {
  const int id = idOf(object);
  return id ? writer_->numbered()[static_cast<std::size_t>(id) - 1].holder : 0;
}

std::string SavedObjects::valueText(const qvArray& value, const std::string& what) {
  detail::JsonWriter out;
  if (value.type() != qvArray::Type::Object) {
    writer_->writeValue(what, value, out);
    return out.take();
  }
  detail::GraphWriter& writer = numbered();
  const std::vector<int> ids = writer.numberElements(value, 0);
  out.beginObject();
  detail::GraphWriter::writeArrayMembers(value.objectClass(), value.isHeterogeneous(), ids.data(),
                                         ids.size(), out);
  // Numbers are given in the order objects are met, each before those saved under it, so an
  // object and what is saved under it have consecutive numbers.
  std::set<int> shown;
  for (const int id : ids) {
    if (!id) continue;
    for (int k = id; k <= writer.numbered()[static_cast<std::size_t>(id) - 1].last; ++k)
      shown.insert(k);
  }
  out.key("objects").beginArray();
  for (const int id : shown) writer.writeEntry(id, out);
  out.end();
  out.end();
  return out.take();
}

qvArray newObjectFromSavedForm(std::string_view className, std::string_view properties,
                               const std::string& sourceName) {
  const detail::SourceText source(properties, sourceName);
  return detail::newObject(source, detail::parseJson(source).root(), className);
}

}  // namespace vn
