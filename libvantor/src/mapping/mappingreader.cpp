#include "mapping/mappingreader.hpp"

#include <algorithm>

#include "vantor/classsystem.hpp"

namespace vn::detail {

namespace {

Diagnostic fault(const char* key, std::vector<std::string> args) {
  return Diagnostic::create("vantor:validation", key, std::move(args));
}

}  // namespace

std::string memberPath(const std::string& path, std::string_view name) {
  return path + "." + std::string(name);
}

std::string PathOf::str() const {
  std::string path = object_;
  for (const std::string_view name : {member_, inner_})
    if (!name.empty()) path.append(".").append(name);
  return path;
}

void MappingReader::report(const PathOf& path, const Diagnostic& diagnostic) {
  for (const DiagnosticItem& item : diagnostic.items()) problems_.push_back({path.str(), item});
}

MappingReader::KnownClass& MappingReader::classOf(const mi::Handle& object) {
  const std::shared_ptr<mi::HandleControl>& control = object.control();
  if (control == lastObject_) return classes_[lastClass_];
  mi::HandleClass* handleClass = &object.getClass();
  auto known = std::ranges::find(classes_, handleClass, &KnownClass::handleClass);
  if (known == classes_.end()) known = classes_.insert(known, KnownClass{handleClass, {}, {}});
  lastObject_ = control;
  lastClass_ = static_cast<std::size_t>(known - classes_.begin());
  return *known;
}

const mi::PropInfo* MappingReader::propertyOf(const mi::Handle& object, std::string_view name) {
  KnownClass& known = classOf(object);
  for (const auto& [property, info] : known.properties)
    if (property == name) return info;
  const mi::PropInfo* info = known.handleClass->findProperty(name);
  known.properties.emplace_back(std::string(name), info);
  return info;
}

std::optional<qvArray> MappingReader::value(const mi::Handle& object, std::string_view property,
                                            const PathOf& path) {
  const auto read = attempt(
      path,
      [&]() -> std::optional<qvArray> {
        const mi::PropInfo* info = propertyOf(object, property);
        if (!info || !info->getter) return std::nullopt;
        return info->getter(object);
      },
      &unreadable);
  return read ? *read : std::nullopt;
}

std::optional<std::string> MappingReader::text(const mi::Handle& object, std::string_view property,
                                               const PathOf& path) {
  return converted(object, property, path, [](const qvArray& v) { return v.toUtf8(); });
}

std::optional<double> MappingReader::number(const mi::Handle& object, std::string_view property,
                                            const PathOf& path) {
  return converted(object, property, path, [](const qvArray& v) { return v.toDouble(); });
}

std::optional<std::vector<qvArray>> MappingReader::call(const mi::Handle& object,
                                                        std::string_view method,
                                                        std::vector<qvArray> inputs,
                                                        const PathOf& path) {
  const auto outputs = attempt(
      path,
      [&]() -> std::optional<std::vector<qvArray>> {
        const mi::MethodInfo* info = object.getClass().findMethod(method);
        if (!info || !info->impl) return std::nullopt;
        inputs.insert(inputs.begin(), object.toM());
        return info->impl(inputs);
      },
      &unreadable);
  return outputs ? *outputs : std::nullopt;
}

const mi::Handle* MappingReader::soleObject(const qvArray& value, const PathOf& path) {
  if (value.isEmpty()) return nullptr;
  if (value.type() != qvArray::Type::Object || value.numel() != 1) {
    reportNotAnObject(path, value);
    return nullptr;
  }
  return liveObject(value, 0, path);
}

const mi::Handle* MappingReader::objectOf(const mi::Handle& owner, std::string_view property,
                                          const PathOf& path) {
  const std::optional<qvArray> held = value(owner, property, path);
  return held ? soleObject(*held, path) : nullptr;
}

std::optional<bool> MappingReader::isOfClass(const mi::Handle& object, const std::string& className,
                                             const PathOf& path) {
  return attempt(
      path,
      [&] {
        KnownClass& known = classOf(object);
        for (const auto& [name, derives] : known.derivations)
          if (name == className) return derives;
        const bool derives = known.handleClass->derivesFrom(className);
        known.derivations.emplace_back(className, derives);
        return derives;
      },
      &unreadable);
}

Diagnostic MappingReader::unreadable(const Diagnostic& raised) {
  return fault("CannotRead", {raised.message()});
}

void MappingReader::reportNotAnObject(const PathOf& path, const qvArray& value) {
  report(path, fault("NotAnObject", {value.className()}));
}

const mi::Handle* MappingReader::liveObject(const qvArray& objects, std::size_t index,
                                            const PathOf& path) {
  const mi::Handle* object = objects.objectRef(index).get();
  if (!object) report(path, fault("DeletedObject", {}));
  return object;
}

}  // namespace vn::detail
