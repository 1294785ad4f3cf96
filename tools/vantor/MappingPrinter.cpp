#include "MappingPrinter.hpp"

#include <set>
#include <string>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>
#include <vantor/text.hpp>

namespace vantor_cli {

namespace {

class TreePrinter {
 public:
  explicit TreePrinter(std::ostream& out) : out_(out) {}

  void printObject(const vn::mi::ObjectRef& ref, int depth) {
    vn::mi::Handle* object = ref.get();
    if (!object) {
      out_ << (ref.isNull() ? "(none)" : "(deleted object)") << "\n";
      return;
    }
    const std::string className = object->getFullyQualifiedObexTypeName();
    if (!visited_.insert(object).second) {
      out_ << "-> " << className << "\n";
      return;
    }
    out_ << className << "\n";
    const qvArray value = object->toM();
    for (const vn::mi::PropInfo* property : object->getClass().offeredProperties()) {
      indent(depth + 1);
      out_ << property->name << ": ";
      printValue(vn::mi::getProperty(value, property->name), depth + 1);
    }
  }

  void printValue(const qvArray& value, int depth) {
    switch (value.type()) {
      case qvArray::Type::Object:
        printObjects(value, depth);
        return;
      case qvArray::Type::Char:
        out_ << '"' << value.toUtf8() << "\"\n";
        return;
      case qvArray::Type::Cell:
        printCell(value);
        return;
      case qvArray::Type::Empty:
        out_ << "[]\n";
        return;
      case qvArray::Type::Logical:
        out_ << (value.toLogical() ? "true" : "false") << "\n";
        return;
      default:
        printNumbers(value);
    }
  }

 private:
  void printObjects(const qvArray& value, int depth) {
    if (value.numel() == 1) return printObject(value.objectRef(0), depth);
    out_ << "[" << value.numel() << " x " << value.objectClass() << "]\n";
    for (std::size_t i = 0; i < value.numel(); ++i) {
      indent(depth + 1);
      out_ << "(" << i + 1 << ") ";
      printObject(value.objectRef(i), depth + 1);
    }
  }

  void printCell(const qvArray& value) {
    out_ << "{";
    for (std::size_t i = 0; i < value.numel(); ++i) {
      const qvArray& element = value.cellAt(i);
      out_ << (i ? ", " : "")
           << (element.isText() ? '"' + element.toUtf8() + '"' : element.className());
    }
    out_ << "}\n";
  }

  void printNumbers(const qvArray& value) {
    const std::vector<double> numbers = value.toDoubles();
    if (numbers.size() == 1) {
      out_ << numbers.front() << "\n";
      return;
    }
    out_ << "[";
    for (std::size_t i = 0; i < numbers.size(); ++i) out_ << (i ? " " : "") << numbers[i];
    out_ << "]\n";
  }

  void indent(int depth) { out_ << std::string(2 * static_cast<std::size_t>(depth), ' '); }

  std::ostream& out_;
  std::set<const vn::mi::Handle*> visited_;
};

}  // namespace

void printObjectTree(const qvArray& object, std::ostream& out) {
  TreePrinter printer(out);
  printer.printObject(object.objectRef(0), 0);
}

}  // namespace vantor_cli

namespace vantor_cli {

void printValue(const qvArray& value, std::ostream& out) { TreePrinter(out).printValue(value, 0); }

}  // namespace vantor_cli
