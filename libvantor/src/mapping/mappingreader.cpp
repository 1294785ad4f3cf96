#include "mapping/mappingreader.hpp"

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

void MappingReader::report(const std::string& path, const Diagnostic& diagnostic) {
  for (const DiagnosticItem& item : diagnostic.items()) problems_.push_back({path, item});
}

std::optional<qvArray> MappingReader::value(const mi::Handle& object, std::string_view property,
                                            const std::string& path) {
  const auto read = attempt(
      path,
      [&]() -> std::optional<qvArray> {
        const mi::PropInfo* info = object.getClass().findProperty(property);
        if (!info || !info->getter) return std::nullopt;
        return info->getter(object);
      },
      &unreadable);
  return read ? *read : std::nullopt;
}

std::optional<std::string> MappingReader::text(const mi::Handle& object, std::string_view property,
                                               const std::string& path) {
  return converted(object, property, path, [](const qvArray& v) { return v.toUtf8(); });
}

std::optional<double> MappingReader::number(const mi::Handle& object, std::string_view property,
                                            const std::string& path) {
  return converted(object, property, path, [](const qvArray& v) { return v.toDouble(); });
}

std::optional<std::vector<qvArray>> MappingReader::call(const mi::Handle& object,
                                                        std::string_view method,
                                                        std::vector<qvArray> inputs,
                                                        const std::string& path) {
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

const mi::Handle* MappingReader::soleObject(const qvArray& value, const std::string& path) {
  if (value.isEmpty()) return nullptr;
  if (value.type() != qvArray::Type::Object || value.numel() != 1) {
    reportNotAnObject(path, value);
    return nullptr;
  }
  return liveObject(value, 0, path);
}

const mi::Handle* MappingReader::objectOf(const mi::Handle& owner, std::string_view property,
                                          const std::string& path) {
  const std::optional<qvArray> held = value(owner, property, path);
  return held ? soleObject(*held, path) : nullptr;
}

std::optional<bool> MappingReader::isOfClass(const mi::Handle& object, const std::string& className,
                                             const std::string& path) {
  return attempt(
      path, [&] { return object.getClass().derivesFrom(className); }, &unreadable);
}

Diagnostic MappingReader::unreadable(const Diagnostic& raised) {
  return fault("CannotRead", {raised.message()});
}

void MappingReader::reportNotAnObject(const std::string& path, const qvArray& value) {
  report(path, fault("NotAnObject", {value.className()}));
}

const mi::Handle* MappingReader::liveObject(const qvArray& objects, std::size_t index,
                                            const std::string& path) {
  const mi::Handle* object = objects.objectRef(index).get();
  if (!object) report(path, fault("DeletedObject", {}));
  return object;
}

}  // namespace vn::detail
