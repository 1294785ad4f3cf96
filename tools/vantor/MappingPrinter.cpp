#include "MappingPrinter.hpp"

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <vantorsupport/plaintext.hpp>
#include <vantorsupport/textbuffer.hpp>

#include <vantor/classsystem.hpp>
#include <vantor/handle.hpp>

namespace vantor_cli {

namespace {

void passOn(void* stream, std::string_view piece) {
  static_cast<std::ostream*>(stream)->write(piece.data(),
                                            static_cast<std::streamsize>(piece.size()));
}

class TreePrinter {
 public:
  TreePrinter(std::ostream& out, const vn::SavedObjects& saved)
      : out_(passOn, &out, kPieceSize), saved_(saved) {}
  ~TreePrinter() { out_.flush(); }
  TreePrinter(const TreePrinter&) = delete;
  TreePrinter& operator=(const TreePrinter&) = delete;

  // `holder` is the object whose property holds the value; nullptr for the value asked for.
  void printValue(const qvArray& value, bool isList, int depth, const vn::mi::Handle* holder) {
    switch (value.type()) {
      case qvArray::Type::Object:
        printObjects(value, isList, depth, holder);
        return;
      case qvArray::Type::Char:
        if (value.isText())
          quoted(value.toUtf8());
        else
          describe(value);
        out_.put('\n');
        return;
      case qvArray::Type::Cell:
        printCell(value);
        return;
      case qvArray::Type::Empty:
        out_.append("[]\n");
        return;
      case qvArray::Type::Struct:
        describe(value);
        out_.put('\n');
        return;
      default:
        printNumbers(value);
    }
  }

 private:
  static constexpr std::size_t kPieceSize = 1 << 16;

  // An object met from its holder is shown in full where the saved form saves it: under that
  // holder. Objects the saved form does not hold are shown where they are first met.
  bool expands(const vn::mi::Handle& object, int id, const vn::mi::Handle* holder) const {
    if (!holder) return true;
    const int holderId = saved_.idOf(*holder);
    return id == 0 || (holderId != 0 && saved_.holderOf(object) == holderId);
  }

  // Whether the object is shown now for the first time: it is noted as shown.
  bool firstShown(const vn::mi::Handle* object, int id) {
    if (id == 0) return unnumberedShown_.insert(object).second;
    const auto index = static_cast<std::size_t>(id);
    if (index >= numberedShown_.size()) numberedShown_.resize(2 * index, false);
    if (numberedShown_[index]) return false;
    numberedShown_[index] = true;
    return true;
  }

  void printObject(const vn::mi::ObjectRef& ref, int depth, const vn::mi::Handle* holder) {
    vn::mi::Handle* object = ref.get();
    if (!object) {
      out_.append(ref.isNull() ? "(none)\n" : "(deleted object)\n");
      return;
    }
    const std::string className = object->getFullyQualifiedObexTypeName();
    const int id = saved_.idOf(*object);
    if (!expands(*object, id, holder) || !firstShown(object, id)) {
      out_.append("-> ");
      out_.append(className);
      out_.put('\n');
      return;
    }
    out_.append(className);
    out_.put('\n');
    vn::mi::HandleClass* cls = vn::mi::findClass(className);
    for (const vn::mi::PropInfo* property : readable(cls ? *cls : object->getClass())) {
      indent(depth + 1);
      out_.append(property->name);
      out_.append(": ");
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
        out_.append("(none)\n");
        return;
      }
      return printObject(value.objectRef(0), depth, holder);
    }
    out_.put('[');
    whole(value.numel());
    out_.append(" x ");
    out_.append(value.objectClass());
    out_.append("]\n");
    for (std::size_t i = 0; i < value.numel(); ++i) {
      indent(depth + 1);
      out_.put('(');
      whole(i + 1);
      out_.append(") ");
      printObject(value.objectRef(i), depth + 1, holder);
    }
  }

  void printCell(const qvArray& value) {
    out_.put('{');
    for (std::size_t i = 0; i < value.numel(); ++i) {
      const qvArray& element = value.cellAt(i);
      if (i) out_.append(", ");
      if (element.isText())
        quoted(element.toUtf8());
      else
        describe(element);
    }
    out_.append("}\n");
  }

  void printNumbers(const qvArray& value) {
    const std::vector<double> numbers = value.toDoubles();
    const bool several = numbers.size() != 1;
    if (several) out_.put('[');
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (i) out_.put(' ');
      number(value.type(), numbers[i]);
    }
    out_.append(several ? "]\n" : "\n");
  }

  void number(qvArray::Type type, double n) {
    if (type == qvArray::Type::Logical) return out_.append(n != 0 ? "true" : "false");
    if (type == qvArray::Type::Double) return exactNumber(n);
    whole(static_cast<long long>(n));
  }

  // The shortest digits that read back as the number; a whole number keeps ".0" to show it is
  // a double.
  void exactNumber(double number) {
    constexpr std::size_t kLongest = 32;
    char* at = out_.room(kLongest + 2);
    char* const end = std::to_chars(at, at + kLongest, number).ptr;
    if (std::all_of(at, end, [](char c) { return c == '-' || (c >= '0' && c <= '9'); })) {
      out_.advance(end);
      return out_.append(".0");
    }
    out_.advance(end);
  }

  template <class Integer>
  void whole(Integer number) {
    constexpr std::size_t kLongest = 24;
    char* at = out_.room(kLongest);
    out_.advance(std::to_chars(at, at + kLongest, number).ptr);
  }

  // Plain texts are quoted as they are; the others as JSON escapes them.
  void quoted(const std::string& text) {
    if (!vn::isPlainJsonText(text)) return out_.append(nlohmann::json(text).dump());
    out_.put('"');
    out_.append(text);
    out_.put('"');
  }

  void describe(const qvArray& value) {
    out_.put('<');
    whole(value.rows());
    out_.append(" x ");
    whole(value.cols());
    out_.put(' ');
    out_.append(value.className());
    out_.put('>');
  }

  void indent(int depth) {
    const auto blanks = 2 * static_cast<std::size_t>(depth);
    out_.advance(std::fill_n(out_.room(blanks), blanks, ' '));
  }

  vn::TextBuffer out_;
  const vn::SavedObjects& saved_;
  // Objects shown in full: those the saved form numbers by number, the others by address.
  std::vector<bool> numberedShown_;
  std::set<const vn::mi::Handle*> unnumberedShown_;
  std::map<const vn::mi::HandleClass*, std::vector<const vn::mi::PropInfo*>> readableByClass_;
};

}  // namespace

void printTree(const qvArray& value, bool isList, const vn::SavedObjects& saved,
               std::ostream& out) {
  TreePrinter(out, saved).printValue(value, isList, 0, nullptr);
}

}  // namespace vantor_cli
