#include "MappingPrinter.hpp"

#include <charconv>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

namespace vantor_cli {

namespace {

std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

// The shortest digits that read back as the number; a whole number keeps ".0" to show it is
// a double.
std::string exactNumber(double number) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  std::string text(digits, end);
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

class TreePrinter {
 public:
  TreePrinter(std::ostream& out, const vn::SavedObjects& saved) : out_(out), saved_(saved) {}

  // `holder` is the object whose property holds the value; nullptr for the value asked for.
  void printValue(const qvArray& value, bool isList, int depth, const vn::mi::Handle* holder) {
    switch (value.type()) {
      case qvArray::Type::Object:
        printObjects(value, isList, depth, holder);
        return;
      case qvArray::Type::Char:
        out_ << (value.isText() ? quoted(value.toUtf8()) : describe(value)) << "\n";
        return;
      case qvArray::Type::Cell:
        printCell(value);
        return;
      case qvArray::Type::Empty:
        out_ << "[]\n";
        return;
      case qvArray::Type::Struct:
        out_ << describe(value) << "\n";
        return;
      default:
        printNumbers(value);
    }
  }

 private:
  // An object met from its holder is shown in full where the saved form saves it: under that
  // holder. Objects the saved form does not hold are shown where they are first met.
  bool expands(const vn::mi::Handle& object, const vn::mi::Handle* holder) const {
    if (!holder) return true;
    const int id = saved_.idOf(object), holderId = saved_.idOf(*holder);
    return id == 0 || (holderId != 0 && saved_.holderOf(object) == holderId);
  }

  void printObject(const vn::mi::ObjectRef& ref, int depth, const vn::mi::Handle* holder) {
    vn::mi::Handle* object = ref.get();
    if (!object) {
      out_ << (ref.isNull() ? "(none)" : "(deleted object)") << "\n";
      return;
    }
    const std::string className = object->getFullyQualifiedObexTypeName();
    if (!expands(*object, holder) || !shown_.insert(object).second) {
      out_ << "-> " << className << "\n";
      return;
    }
    out_ << className << "\n";
    for (const vn::mi::PropInfo* property : readable(object->getClass())) {
      indent(depth + 1);
      out_ << property->name << ": ";
      printValue(property->getter(*object), property->holdsList, depth + 1, object);
    }
  }

  // The offered properties with a getter, in class order; switches stay as they are while a
  // tree is printed, so each class's list is worked out once.
  const std::vector<const vn::mi::PropInfo*>& readable(vn::mi::HandleClass& cls) {
    const auto [entry, added] = readableByClass_.try_emplace(&cls);
    if (added)
      for (const vn::mi::PropInfo* property : cls.offeredProperties())
        if (property->getter) entry->second.push_back(property);
    return entry->second;
  }

  void printObjects(const qvArray& value, bool isList, int depth, const vn::mi::Handle* holder) {
    if (!isList && value.numel() <= 1) {
      if (value.isEmpty()) {
        out_ << "(none)\n";
        return;
      }
      return printObject(value.objectRef(0), depth, holder);
    }
    out_ << "[" << value.numel() << " x " << value.objectClass() << "]\n";
    for (std::size_t i = 0; i < value.numel(); ++i) {
      indent(depth + 1);
      out_ << "(" << i + 1 << ") ";
      printObject(value.objectRef(i), depth + 1, holder);
    }
  }

  void printCell(const qvArray& value) {
    out_ << "{";
    for (std::size_t i = 0; i < value.numel(); ++i) {
      const qvArray& element = value.cellAt(i);
      out_ << (i ? ", " : "") << (element.isText() ? quoted(element.toUtf8()) : describe(element));
    }
    out_ << "}\n";
  }

  void printNumbers(const qvArray& value) {
    const std::vector<double> numbers = value.toDoubles();
    const auto number = [&value](double n) {
      if (value.type() == qvArray::Type::Logical) return std::string(n != 0 ? "true" : "false");
      if (value.type() == qvArray::Type::Double) return exactNumber(n);
      return std::to_string(static_cast<long long>(n));
    };
    if (numbers.size() == 1) {
      out_ << number(numbers.front()) << "\n";
      return;
    }
    out_ << "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) out_ << (i ? " " : "") << number(numbers[i]);
    out_ << "]\n";
  }

  static std::string describe(const qvArray& value) {
    return "<" + std::to_string(value.rows()) + " x " + std::to_string(value.cols()) + " " +
           value.className() + ">";
  }

  void indent(int depth) { out_ << std::string(2 * static_cast<std::size_t>(depth), ' '); }

  std::ostream& out_;
  const vn::SavedObjects& saved_;
  std::set<const vn::mi::Handle*> shown_;
  std::map<const vn::mi::HandleClass*, std::vector<const vn::mi::PropInfo*>> readableByClass_;
};

}  // namespace

void printTree(const qvArray& value, bool isList, const vn::SavedObjects& saved,
               std::ostream& out) {
  TreePrinter(out, saved).printValue(value, isList, 0, nullptr);
}

}  // namespace vantor_cli
