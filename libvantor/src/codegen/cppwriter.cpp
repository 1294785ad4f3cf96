/*
 * Writes a finished ClassPlan out as the text of a C++ header and its source, and gives the IDL of
 * the message type their DDS ports use. HeaderWriter and SourceWriter walk the same plan and
 * append to a Text of their own, which write() moves out at the end, so a writer serves for one
 * text. What the two must agree on comes from shared places: the Helper tables, parameterList,
 * returnType, sectionOf and the plan's own predicates. The order in which HeaderWriter declares
 * members is also the order in which SourceWriter lists their initialisers, so the two change
 * together.
 */
#include "codegen/cppwriter.hpp"

#include <charconv>
#include <functional>
#include <string_view>

#include "codegen/messages.hpp"
#include "codegen/names.hpp"
#include "vantor/model.hpp"
#include "vantor/text.hpp"
#include "vantor/version.hpp"

namespace vn::codegen::detail {

namespace {

// Written into the generated code as the value of a closed queue. It is also what mq_open returns
// on failure, so a handle whose opening failed counts as closed without further work.
constexpr const char* kNoQueue = "static_cast<mqd_t>(-1)";

// Text put together line by line, each line of the pieces given.
class Text {
 public:
  // The fold appends the pieces from left to right, so each must be something std::string::append
  // takes alone, such as a string, a view or a C string. A number has to be turned into text
  // first. With no pieces the line is blank.
  template <class... Pieces>
  Text& line(const Pieces&... pieces) {
    (text_.append(pieces), ...);
    text_ += '\n';
    return *this;
  }
  // Only a hint for the allocation: a longer text still grows past it.
  void reserve(std::size_t size) { text_.reserve(size); }
  // A "//" comment of the text, wrapped at blanks to the line width.
  Text& comment(std::string_view indent, std::string_view text);
  // For what writes into the text itself.
  std::string& raw() { return text_; }
  // Can be called only on a Text that is given up, as its buffer is moved out and not copied.
  std::string take() && { return std::move(text_); }

 private:
  std::string text_;
};

// A goal and not a limit: an item or a word that is longer by itself is written whole.
constexpr std::size_t kLineWidth = 100;

// The largest 32-bit number, 4294967295, has ten digits, so the buffer always suffices and the
// error code of to_chars needs no look. to_chars writes no terminating null, hence the append up
// to the returned end.
void appendNumber(std::string& to, std::uint32_t number) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  to.append(digits, end);
}

// Appends to `text` the head, the items joined by ", " and the tail, as one line; where that
// passes the line width, wrapped after commas with the continued lines lined up after the head
// (which ends in "("). `item(i, piece)` writes the i-th item into an empty piece: no list of
// them is kept, however many there are.
template <class Item>
void appendWrapped(std::string& text, std::string_view indent, std::string_view head,
                   std::size_t count, Item item, std::string_view tail) {
  // The text may already hold earlier lines, so widths are measured from here and not from its
  // beginning.
  const std::size_t start = text.size();
  text.append(indent).append(head);
  // The column of the first item, which continued lines are indented to. With the indent "  " and
  // the head "void f(" it is 2 + 7 = 9.
  const std::size_t continued = text.size() - start;
  std::size_t lineStart = start;
  std::string piece;
  for (std::size_t i = 0; i < count; ++i) {
    // An item may append to the piece instead of assigning it, as the one for hook declarations
    // does, so the previous text has to go. The capacity stays for the next item.
    piece.clear();
    item(i, piece);
    // The comma or the tail joins the piece before the width is tested, so that the closing ");"
    // or ") {}" counts as well.
    piece += i + 1 < count ? std::string_view(",") : tail;
    if (i > 0) {
      // The 1 is the blank before the piece. After 90 characters a piece of 9 makes exactly 100
      // and stays on the line; one of 10 moves to the next. The first item is never moved, since a
      // new line would start at the same column.
      if (text.size() - lineStart + 1 + piece.size() > kLineWidth) {
        text += '\n';
        lineStart = text.size();
        text.append(continued, ' ');
      } else {
        text += ' ';
      }
    }
    text += piece;
  }
  // The loop attaches the tail to the last item, so without items it has to follow the head here,
  // as in "f(" and ");".
  if (count == 0) text.append(tail);
}

// For items that already exist as strings. The result has no newline at its end, because callers
// hand it to Text::line, which adds one.
std::string wrapped(const std::string& indent, const std::string& head,
                    const std::vector<std::string>& items, const std::string& tail) {
  std::string text;
  appendWrapped(
      text, indent, head, items.size(),
      [&](std::size_t i, std::string& piece) { piece = items[i]; }, tail);
  return text;
}

Text& Text::comment(std::string_view indent, std::string_view text) {
  // The 3 is the width of "// ". With the usual indent of two blanks 95 characters are left. The
  // subtraction is unsigned, so the indent has to stay well below the line width.
  const std::size_t room = kLineWidth - indent.size() - 3;
  while (!text.empty()) {
    std::size_t cut = text.size();
    if (cut > room) {
      // The search includes the blank at index `room` itself: cutting there gives a piece of
      // exactly `room` characters, which fills the line to its full width.
      cut = text.rfind(' ', room);
      // No usable blank within the room: the word runs over the width up to the next blank. find
      // gives npos when there is none, which min turns into the rest of the text.
      if (cut == std::string_view::npos || cut == 0) cut = std::min(text.find(' '), text.size());
    }
    line(indent, "// ", text.substr(0, cut));
    // Drops the piece and the blank it was cut at. The last piece has no blank after it, and
    // removing more than the view holds would be undefined, hence the min. At least one character
    // goes each time, so the loop ends.
    text.remove_prefix(std::min(cut + 1, text.size()));
  }
  return *this;
}

// The separator is written once the text holds something, so empty parts at the beginning leave
// none behind.
std::string joined(const std::vector<std::string>& parts, std::string_view separator = ", ") {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : std::string(separator)) + part;
  return text;
}

// "None" and a value outside the enumeration both leave the switch and give "none". accessWords
// deals with "None" before it asks for the word.
const char* visibilityWord(CppMemberVisibility visibility) {
  switch (visibility) {
    case CppMemberVisibility_Public:
      return "public";
    case CppMemberVisibility_Protected:
      return "protected";
    case CppMemberVisibility_Private:
      return "private";
    case CppMemberVisibility_None:
      break;
  }
  return "none";
}

// Where a member of a visibility is declared: "None" keeps it from every caller.
CppMemberVisibility sectionOf(CppMemberVisibility visibility) {
  // Every visibility falls into exactly one of the three sections of a class. Both writers ask
  // here, so a member's declaration and its initialiser are sorted by the same rule.
  return visibility == CppMemberVisibility_None ? CppMemberVisibility_Private : visibility;
}

// For the comment above a category's structure: a public member with
// CppAccessMethods_InlinedMethod gives "public member, inlined access methods". Without visibility
// the access setting is not told, as no access methods are written then.
std::string accessWords(const CategoryPlan& category) {
  if (category.visibility == CppMemberVisibility_None) return "not visible outside the class";
  std::string words = std::string(visibilityWord(category.visibility)) + " member";
  switch (category.access) {
    case CppAccessMethods_None:
      return words + ", no access methods";
    case CppAccessMethods_GetAndSetMethods:
      return words + ", get and set methods";
    case CppAccessMethods_Method:
      return words + ", access methods";
    case CppAccessMethods_InlinedMethod:
      return words + ", inlined access methods";
    case CppAccessMethods_StructureBasedMethod:
      return words + ", structure-based access methods";
    case CppAccessMethods_InlinedStructureBasedMethod:
      return words + ", inlined structure-based access methods";
  }
  return words;
}

// What a datum stands for, appended to its field's line.
void appendDescription(std::string& to, const Datum& datum) {
  // A port is told by its name alone, other blocks by their full path. The block is dereferenced
  // for each kind of datum, so the plan must set it even for a model reference's signal.
  const bool port = datum.kind == DatumKind::Inport || datum.kind == DatumKind::Outport;
  const std::string path =
      vn::utf16ToUtf8(port ? datum.block->getName() : datum.block->getFullPath());
  switch (datum.kind) {
    case DatumKind::Inport:
      to += "the inport ";
      break;
    case DatumKind::Outport:
      to += "the outport ";
      break;
    case DatumKind::Gain:
      to += "the gain of ";
      break;
    case DatumKind::Value:
      to += "the value of ";
      break;
    case DatumKind::Output:
      to += "the output of ";
      break;
    case DatumKind::ModelReferenceSignal:
      to.append("the signal ").append(datum.argument).append(" of the model reference ");
      break;
  }
  appendCommentText(to, path);
}

// Each colon of the qualified name becomes an underscore, so the class "a::Leaf" gives
// VANTOR_GENERATED_a__Leaf_HPP. Including the namespace keeps classes of the same name in
// different namespaces apart.
std::string headerGuard(const ClassPlan& plan) {
  std::string guard = "VANTOR_GENERATED_";
  for (const char c : plan.qualifiedName()) guard += c == ':' ? '_' : c;
  return guard + "_HPP";
}

// Initialize returns whether it succeeded, whatever the plan names as returned; entryPoint writes
// its "return ok;" to match.
std::string returnType(const EntryPlan& entry) {
  if (entry.kind == EntryKind::Initialize) return "bool";
  return entry.returned.empty() ? "void" : "double";
}

std::vector<std::string> parameterList(const EntryPlan& entry) {
  std::vector<std::string> parameters;
  for (const ParameterPlan& parameter : entry.parameters)
    parameters.push_back(parameter.type + " " + parameter.name);
  return parameters;
}

// A hook's declaration, its parameters named in comments: the default does nothing with them.
void appendHookDeclaration(std::string& text, const EntryPlan& entry) {
  appendWrapped(
      text, "  ", "virtual void " + entry.hook + "(", entry.hookArguments.size(),
      [&](std::size_t i, std::string& piece) {
        const HookArgument& argument = entry.hookArguments[i];
        piece.append(argument.type).append(" /*").append(argument.name).append("*/");
      },
      ") {}");
  text += '\n';
}

// Passes the expressions in the order in which appendHookDeclaration declares the parameters; both
// walk hookArguments, so the positions agree.
void appendHookCall(std::string& text, const EntryPlan& entry) {
  appendWrapped(
      text, "  ", entry.hook + "(", entry.hookArguments.size(),
      [&](std::size_t i, std::string& piece) { piece = entry.hookArguments[i].expression; }, ");");
  text += '\n';
}

std::vector<std::string> constructorParameterList(const ClassPlan& plan) {
  std::vector<std::string> parameters;
  for (const ConstructorParameter& parameter : plan.constructorParameters)
    parameters.push_back(parameter.type + " " + parameter.name);
  return parameters;
}

// The helpers of the message ports: name, return type and parameters.
struct Helper {
  const char* result;
  const char* name;
  std::vector<std::string> parameters;
};
// Each Helper gives both the declaration in the header and the head of the definition in the
// source. The bodies in SourceWriter use the parameter names in literal text, so a parameter
// renamed here has to be renamed there too.
const Helper kPortError{"void",
                        "messagePortError",
                        {"const char* port", "const char* operation", "const char* reason"}};
// SourceWriter picks these by index: 0 opens, 1 closes.
const Helper kPortHelpers[] = {{"bool", "openMessagePorts", {}}, {"void", "closeMessagePorts", {}}};
// Picked by index in queueHelpers: 0 opens, 1 receives, 2 sends. Reordering them would put a body
// under the wrong head.
const Helper kQueueHelpers[] = {
    {"bool",
     "openQueue",
     {"mqd_t& queue", "const char* name", "int access", "long maxMessages", "const char* port"}},
    {"void", "receiveFromQueue", {"mqd_t queue", "double& value", "const char* port"}},
    {"void",
     "sendToQueue",
     {"mqd_t queue", "double value", "unsigned priority", "const char* port"}},
};
// In the same order as the queue helpers: open, receive, send.
const Helper kDdsHelpers[] = {
    {"bool",
     "openEndpoint",
     {"dds_entity_t& endpoint", "bool reader", "const char* topicName", "const dds_qos_t* qos",
      "const char* port"}},
    {"void", "receiveFromReader", {"dds_entity_t reader", "double& value", "const char* port"}},
    {"void", "sendToWriter", {"dds_entity_t writer", "double value", "const char* port"}},
};

// The indent may hold more than blanks: hooks() passes "  virtual ", and wrapped parameters still
// line up, since the column is counted after indent and head together.
std::string declaration(const Helper& helper, const std::string& indent) {
  return wrapped(indent, std::string(helper.result) + " " + helper.name + "(", helper.parameters,
                 ");");
}

std::string definitionHead(const Helper& helper, const std::string& scope) {
  return wrapped("", std::string(helper.result) + " " + scope + helper.name + "(",
                 helper.parameters, ") {");
}

// About what a text takes, so that it is allocated once: a datum's lines in the header, a
// port's in the source, and the rest of either.
constexpr std::size_t kHeaderBytesPerDatum = 160;
constexpr std::size_t kSourceBytesPerPort = 320;
constexpr std::size_t kTextBytes = 16384;

// ---- The header

class HeaderWriter {
 public:
  // Keeps a reference, so the plan must outlive the writer.
  explicit HeaderWriter(const ClassPlan& plan) : plan_(plan) {}

  std::string write() && {
    // An estimate that spares repeated growth: a model with 100 data reserves 160 * 100 + 16384 =
    // 32384 bytes.
    out_.reserve(kHeaderBytesPerDatum * data() + kTextBytes);
    const std::string guard = headerGuard(plan_);
    out_.line("// " + plan_.headerFile + ": the C++ class of the model \"" +
              commentText(plan_.modelName) + "\", generated by vantor " + kPackageVersion + ".")
        .line(
            "// Generated code (docs/code-generation.md): generating it again replaces this file.")
        .line("#ifndef " + guard)
        .line("#define " + guard)
        .line();
    // Must come before the namespace is opened, or the declarations of the included headers would
    // land inside it.
    includes();
    if (!plan_.nameSpace.empty()) out_.line("namespace " + plan_.nameSpace + " {").line();
    classBody();
    if (!plan_.nameSpace.empty()) out_.line().line("}  // namespace " + plan_.nameSpace);
    out_.line().line("#endif  // " + guard);
    return std::move(out_).take();
  }

 private:
  // The message headers are needed here and not just in the source, because the class has members
  // of the types mqd_t and dds_entity_t.
  void includes() {
    const bool posix = plan_.hasMessages(MessageKind::Posix);
    const bool dds = plan_.hasMessages(MessageKind::Dds);
    if (posix) out_.line("#include <mqueue.h>");
    if (dds) out_.line("#include <dds/dds.h>");
    if (posix || dds) out_.line();
    if (dds)
      out_.line(std::string("#include \"") + kMessageTypeHeader + "\"  // idlc -l c " +
                kMessageTypeIdl);
    // Referenced classes are held by value as members, so their complete definitions are needed
    // and a forward declaration would not do.
    for (const ClassPlan* referenced : plan_.includes)
      out_.line("#include \"" + referenced->headerFile + "\"");
    if (dds || !plan_.includes.empty()) out_.line();
  }

  void classBody() {
    out_.line(
            "// The entry points of the model move its data as its C++ code mapping says and call")
        .line(
            "// a hook each: a class derived from this one overrides the hooks with the algorithm.")
        .line("class " + plan_.name + " {")
        .line(" public:")
        .line(
            "  // The structural checksum of the model and its mappings, as `vantor checksum` "
            "printed")
        .line(
            "  // it when this code was generated: a model that gives another one has changed "
            "since.")
        .line("  static constexpr const char* kStructuralChecksum = \"" + plan_.checksum + "\";");
    // The structures stand in the public part whatever the visibility of their category, which
    // governs the data member and its access methods. They come first because the declarations
    // below use their names.
    for (const CategoryPlan& category : plan_.categories)
      if (category.exists()) structure(category);
    out_.line();
    constructors();
    entries(CppMemberVisibility_Public);
    accessMethods();
    dataMembers(CppMemberVisibility_Public);
    out_.line().line(" protected:");
    hooks();
    entries(CppMemberVisibility_Protected);
    // The instances stand ahead of the protected data, and SourceWriter::constructors lists their
    // initialisers in that place. The leading "::" starts the lookup at the global namespace, so
    // that a nested namespace of the same name is not found instead.
    for (const InstancePlan& instance : plan_.instances)
      out_.comment("  ", "The model reference " + commentText(utf8Path(*instance.block)) + ".")
          .line("  ::" + instance.referenced->qualifiedName() + " " + instance.member + ";");
    dataMembers(CppMemberVisibility_Protected);
    out_.line().line(" private:");
    entries(CppMemberVisibility_Private);
    dataMembers(CppMemberVisibility_Private);
    messageMembers();
    out_.line("};");
  }

  std::size_t data() const {
    std::size_t count = 0;
    for (const CategoryPlan& category : plan_.categories) count += category.data.size();
    return count;
  }

  static std::string utf8Path(const VNBlock& block) { return vn::utf16ToUtf8(block.getFullPath()); }

  void structure(const CategoryPlan& category) {
    out_.line()
        .comment("  ", "The " + category.words + " (" + accessWords(category) +
                           (category.externalPointer ? ", held through an external pointer" : "") +
                           ").")
        .line("  struct " + category.typeName + " {");
    // Appends directly to the text, which saves a temporary string for each datum.
    std::string& text = out_.raw();
    for (const Datum& datum : category.data) {
      // The "{}" starts the field at 0.0, also where the caller creates the structure and the
      // class merely points to it.
      text.append("    double ").append(datum.name).append("{};  // ");
      appendDescription(text, datum);
      text += '\n';
    }
    out_.line("  };");
  }

  void constructors() {
    const std::vector<std::string> parameters = constructorParameterList(plan_);
    for (const ConstructorParameter& parameter : plan_.constructorParameters)
      out_.comment("  ", parameter.name + ": " + parameter.description + ".");
    // With exactly one parameter the constructor is explicit, so that its argument does not
    // silently convert to the class. Copying is deleted: the destructor closes message ports where
    // there are any, and a copy would close the same queues a second time.
    out_.line(wrapped("  ", (parameters.size() == 1 ? "explicit " : "") + plan_.name + "(",
                      parameters, ");"))
        .line("  virtual ~" + plan_.name + "();")
        .line("  " + plan_.name + "(const " + plan_.name + "&) = delete;")
        .line("  " + plan_.name + "& operator=(const " + plan_.name + "&) = delete;");
  }

  // Called once for each section. Only entries of kind Function follow their own visibility; the
  // others are public whatever the plan says. A function with visibility "None" ends up in the
  // private section.
  void entries(CppMemberVisibility section) {
    for (const EntryPlan& entry : plan_.entries) {
      const CppMemberVisibility visibility =
          entry.kind == EntryKind::Function ? entry.visibility : CppMemberVisibility_Public;
      if (sectionOf(visibility) != section) continue;
      out_.line()
          .comment("  ", entry.description + ".")
          .line(wrapped("  ", returnType(entry) + " " + entry.name + "(", parameterList(entry),
                        ");"));
    }
  }

  // Called within the public section, so private and protected data get public access methods too.
  // Inlined ones have their body here. The others are only declared, and
  // SourceWriter::accessMethods defines them under the matching condition.
  void accessMethods() {
    for (const CategoryPlan& category : plan_.categories) {
      if (!category.exists() || category.visibility == CppMemberVisibility_None) continue;
      const bool inlined = category.inlinesAccess();
      if (!category.structGetter.empty())
        method(inlined, "const " + category.typeName + "& " + category.structGetter + "() const",
               "return " + category.structure() + ";");
      if (!category.structSetter.empty())
        method(inlined,
               "void " + category.structSetter + "(const " + category.typeName + "& value)",
               category.structure() + " = value;");
      // The i-th pair belongs to the i-th datum, so datumAccess must not be longer than data. It
      // may be empty, as when the access goes through the whole structure.
      for (std::size_t i = 0; i < category.datumAccess.size(); ++i) {
        const auto& [getter, setter] = category.datumAccess[i];
        const std::string field = category.field(category.data[i]);
        if (!getter.empty())
          method(inlined, "double " + getter + "() const", "return " + field + ";");
        if (!setter.empty())
          method(inlined, "void " + setter + "(double value)", field + " = value;");
      }
    }
  }

  void method(bool inlined, const std::string& signature, const std::string& body) {
    // The heading is written before the first method of all categories, and not at all when there
    // is none. That is why the flag is a member and not a local.
    if (!accessTold_) out_.line().line("  // Access methods of the data.");
    accessTold_ = true;
    out_.line("  " + signature + (inlined ? " { " + body + " }" : ";"));
  }

  void hooks() {
    out_.line(
            "  // The hooks: each entry point calls its own with the data it moves; they do "
            "nothing")
        .line("  // until a derived class overrides them.");
    for (const EntryPlan& entry : plan_.entries) appendHookDeclaration(out_.raw(), entry);
    if (plan_.hasMessages(MessageKind::Posix) || plan_.hasMessages(MessageKind::Dds))
      out_.line()
          .line("  // Tells that a message port could not be opened, read or written: the port's")
          .line("  // name, the call that failed and the system's reason. Writes them to stderr.")
          .line(declaration(kPortError, "  virtual "));
    if (plan_.hasMessages(MessageKind::Dds))
      out_.line()
          .line("  // The DDS domain the class's readers and writers join.")
          .line("  virtual dds_domainid_t ddsDomain() const { return DDS_DOMAIN_DEFAULT; }");
  }

  // Called once for each section; the heading appears only where the section has data.
  void dataMembers(CppMemberVisibility section) {
    bool told = false;
    for (const CategoryPlan& category : plan_.categories) {
      if (!category.exists() || sectionOf(category.visibility) != section) continue;
      if (!told) out_.line().line("  // The data of the model.");
      told = true;
      const std::string type = (category.isConstant() ? "const " : "") + category.typeName;
      // External pointers and constants get no initialiser here, because the constructor sets
      // them; this is the same case split as isConstructorArgument. A constant behind an external
      // pointer becomes a pointer to const.
      if (category.externalPointer)
        out_.line("  " + type + "* " + category.member + ";");
      else if (category.isConstant())
        out_.line("  " + type + " " + category.member + ";");
      else
        out_.line("  " + type + " " + category.member + "{};");
    }
  }

  void messageMembers() {
    const bool posix = plan_.hasMessages(MessageKind::Posix);
    const bool dds = plan_.hasMessages(MessageKind::Dds);
    if (!posix && !dds) return;
    out_.line().line("  // The message ports: their queues, readers and writers.");
    // The participant and the handles start out as closed. The destructor calls closeMessagePorts
    // even when Initialize never ran, and would otherwise act on indeterminate values.
    if (dds) out_.line("  dds_entity_t participant_ = 0;");
    std::string& text = out_.raw();
    for (const PortPlan& port : plan_.ports) {
      if (port.message.kind == MessageKind::Posix) {
        text.append("  mqd_t ").append(port.message.handle).append(" = ").append(kNoQueue);
        text.append(";  // ");
        appendCommentText(text, port.message.queueName);
      } else if (port.message.kind == MessageKind::Dds) {
        text.append("  dds_entity_t ").append(port.message.handle).append(" = 0;  // topic ");
        appendCommentText(text, port.message.topic);
      } else {
        continue;
      }
      text += '\n';
    }
    for (const Helper& helper : kPortHelpers) out_.line(declaration(helper, "  "));
    if (posix)
      for (const Helper& helper : kQueueHelpers) out_.line(declaration(helper, "  "));
    if (dds)
      for (const Helper& helper : kDdsHelpers) out_.line(declaration(helper, "  "));
  }

  const ClassPlan& plan_;
  Text out_;
  bool accessTold_ = false;
};

// ---- The source

class SourceWriter {
 public:
  // The scope is the class name alone, since the definitions are written inside the class's
  // namespace.
  explicit SourceWriter(const ClassPlan& plan) : plan_(plan), scope_(plan.name + "::") {}

  std::string write() && {
    out_.reserve(kSourceBytesPerPort * plan_.ports.size() + kTextBytes);
    const bool posix = plan_.hasMessages(MessageKind::Posix);
    const bool dds = plan_.hasMessages(MessageKind::Dds);
    out_.line("// " + plan_.sourceFile + ": the C++ class of the model \"" +
              commentText(plan_.modelName) + "\", generated by vantor " + kPackageVersion + ".")
        .line(
            "// Generated code (docs/code-generation.md): generating it again replaces this file.")
        .line("#include \"" + plan_.headerFile + "\"")
        .line();
    // What the helper bodies need: <fcntl.h> for the O_ flags, <cerrno> and <cstring> for the
    // reason of a failed queue call, <cstdio> for messagePortError. The DDS helpers get their
    // reasons from dds_strretcode and need neither of the middle two.
    if (posix) out_.line("#include <fcntl.h>").line();
    if (posix) out_.line("#include <cerrno>");
    if (posix || dds) out_.line("#include <cstdio>");
    if (posix) out_.line("#include <cstring>");
    if (posix || dds) out_.line();
    if (!plan_.nameSpace.empty()) out_.line("namespace " + plan_.nameSpace + " {").line();
    constructors();
    for (const EntryPlan& entry : plan_.entries) entryPoint(entry);
    accessMethods();
    if (posix || dds) messagePorts(posix, dds);
    if (!plan_.nameSpace.empty()) out_.line("}  // namespace " + plan_.nameSpace);
    return std::move(out_).take();
  }

 private:
  bool hasMessages() const {
    return plan_.hasMessages(MessageKind::Posix) || plan_.hasMessages(MessageKind::Dds);
  }

  void constructors() {
    std::vector<std::string> initializers;
    // In the order the members are declared: public, protected (instances first), private.
    for (const CppMemberVisibility section :
         {CppMemberVisibility_Public, CppMemberVisibility_Protected, CppMemberVisibility_Private}) {
      if (section == CppMemberVisibility_Protected)
        for (const InstancePlan& instance : plan_.instances)
          instanceInitializer(instance, initializers);
      // Walks the categories in the same order as HeaderWriter::dataMembers. C++ initialises
      // members in the order of their declaration, whatever the list says, and compilers warn
      // where the two differ.
      for (const CategoryPlan& category : plan_.categories) {
        if (!category.isConstructorArgument() || sectionOf(category.visibility) != section)
          continue;
        // The parameter is named like the member without its last character: "inports_" gives
        // "inports", or "inports_(&inports)" for an external pointer. The plan has to name its
        // constructor parameters accordingly. For a pointer the parameter must be a reference to
        // storage that outlives the object, since its address is kept.
        const std::string parameter = category.member.substr(0, category.member.size() - 1);
        initializers.push_back(category.member + "(" + (category.externalPointer ? "&" : "") +
                               parameter + ")");
      }
    }
    // Without initialisers the body closes on the line of the head. Otherwise the list follows on
    // lines of its own, starting with ": " and ending with " {}".
    const bool initializes = !initializers.empty();
    out_.line(wrapped("", scope_ + plan_.name + "(", constructorParameterList(plan_),
                      initializes ? ")" : ") {}"));
    if (initializes) out_.line(wrapped("    ", ": ", initializers, " {}"));
    out_.line();
    // Closes the ports even if Terminate was never called; after a Terminate it finds them closed
    // and does nothing. closeMessagePorts calls no virtual method, which in a destructor would no
    // longer reach the derived class.
    out_.line(scope_ + "~" + plan_.name + "() {" +
              (hasMessages() ? " closeMessagePorts(); }" : "}"))
        .line();
  }

  // Passes on what this class's own constructor received for the instance: for the member "Leaf_"
  // and its parameter "inports" the argument is "Leaf_inports", a name the plan must have among
  // this class's parameters. An instance whose class takes no parameters is left to its default
  // constructor.
  static void instanceInitializer(const InstancePlan& instance,
                                  std::vector<std::string>& initializers) {
    std::vector<std::string> arguments;
    for (const ConstructorParameter& parameter : instance.referenced->constructorParameters)
      arguments.push_back(instance.member + parameter.name);
    if (!arguments.empty()) initializers.push_back(instance.member + "(" + joined(arguments) + ")");
  }

  // Writes the body in the order the data flows: messages in, referenced classes, hook, messages
  // out. The bodies of Initialize and Terminate add the opening and closing of the ports around
  // this.
  void entryPoint(const EntryPlan& entry) {
    out_.line(wrapped("", returnType(entry) + " " + scope_ + entry.name + "(", parameterList(entry),
                      ") {"));
    if (entry.kind == EntryKind::Initialize) {
      out_.line("  bool ok = true;");
      // The call stands to the left of "&&", so it runs whatever ok holds. A port that fails to
      // open does not end Initialize: the hook still runs, and the failure shows in the returned
      // value.
      if (hasMessages()) out_.line("  ok = openMessagePorts() && ok;");
    }
    // Declared before the hook call, whose arguments can then refer to it, and started at 0.0 for
    // a hook that leaves it alone.
    if (!entry.returned.empty()) out_.line("  double " + entry.returned + "{};");
    for (const PortPlan* port : entry.received) receive(*port);
    // The referenced classes run before the hook, which sees what they give; they terminate
    // after it.
    const bool terminates = entry.kind == EntryKind::Terminate;
    if (!terminates) instanceCalls(entry);
    appendHookCall(out_.raw(), entry);
    if (terminates) instanceCalls(entry);
    for (const PortPlan* port : entry.sent) send(*port);
    // Comes after the sends, so what the terminate hook produced still goes out before the ports
    // close.
    if (entry.kind == EntryKind::Terminate && hasMessages()) out_.line("  closeMessagePorts();");
    if (entry.kind == EntryKind::Initialize) out_.line("  return ok;");
    if (!entry.returned.empty()) out_.line("  return " + entry.returned + ";");
    out_.line("}").line();
  }

  void instanceCalls(const EntryPlan& entry) {
    for (const InstanceCall& call : entry.instanceCalls) out_.line("  " + call.text + ";");
  }

  // "  call(handle, member, ...extra, \"port\");": how an entry point moves a message port.
  void portCall(const PortPlan& port, std::string_view call, std::string_view extra = {}) {
    // For a DDS inport this gives a line like: receiveFromReader(handle, inports_.In1, "In1"); the
    // field is passed by reference, so receiving writes straight into the data.
    std::string& text = out_.raw();
    text.append("  ").append(call).append("(").append(port.message.handle).append(", ");
    const CategoryPlan& category =
        plan_.category(port.isInport ? Category::Inports : Category::Outports);
    // The datum is an index only for a port that is a data member, so a port with a message must
    // not be an argument of a function.
    category.appendField(text, category.data[port.datum]);
    text.append(", ").append(extra);
    appendStringLiteral(text, port.displayName);
    text.append(");\n");
  }

  void receive(const PortPlan& port) {
    portCall(port,
             port.message.kind == MessageKind::Posix ? "receiveFromQueue" : "receiveFromReader");
  }

  void send(const PortPlan& port) {
    if (port.message.kind == MessageKind::Posix) {
      // Owns the characters that portCall gets as a view, so it has to live until that call
      // returns. A priority of 1 becomes "1, ".
      std::string priority;
      appendNumber(priority, port.message.priority);
      portCall(port, "sendToQueue", priority.append(", "));
    } else {
      portCall(port, "sendToWriter");
    }
  }

  void accessMethods() {
    for (const CategoryPlan& category : plan_.categories) {
      // The inlined ones already have their bodies in the header; defining them here again would
      // not compile.
      if (!category.exists() || category.visibility == CppMemberVisibility_None ||
          category.inlinesAccess())
        continue;
      // The return type stands before the class name and needs the scope, as in "const
      // Name::Inports& Name::". A parameter's type comes after it, where lookup already covers the
      // class, so the setter below leaves the scope out.
      if (!category.structGetter.empty())
        definition("const " + scope_ + category.typeName + "& " + scope_ + category.structGetter +
                       "() const",
                   "return " + category.structure() + ";");
      if (!category.structSetter.empty())
        definition(
            "void " + scope_ + category.structSetter + "(const " + category.typeName + "& value)",
            category.structure() + " = value;");
      for (std::size_t i = 0; i < category.datumAccess.size(); ++i) {
        const auto& [getter, setter] = category.datumAccess[i];
        const std::string field = category.field(category.data[i]);
        if (!getter.empty())
          definition("double " + scope_ + getter + "() const", "return " + field + ";");
        if (!setter.empty())
          definition("void " + scope_ + setter + "(double value)", field + " = value;");
      }
    }
  }

  void definition(const std::string& signature, const std::string& body) {
    out_.line(signature + " { " + body + " }").line();
  }

  // ---- Message ports

  void messagePorts(bool posix, bool dds) {
    // The port's name is passed as an argument and not as part of the format, so a "%" in it
    // prints as it is.
    out_.line(definitionHead(kPortError, scope_))
        .line("  std::fprintf(stderr, \"%s: %s failed: %s\\n\", port, operation, reason);")
        .line("}")
        .line();
    openMessagePorts(dds);
    closeMessagePorts(dds);
    if (posix) queueHelpers();
    if (dds) ddsHelpers();
  }

  // The generated method closes everything first, so a second Initialize does not leak what the
  // first one opened. Each queue is tried even after another has failed, and each failure is
  // reported on its own.
  void openMessagePorts(bool dds) {
    out_.line(definitionHead(kPortHelpers[0], scope_))
        .line("  closeMessagePorts();")
        .line("  bool ok = true;");
    for (const PortPlan& port : plan_.ports) {
      if (port.message.kind != MessageKind::Posix) continue;
      std::string& text = out_.raw();
      text.append("  ok = openQueue(").append(port.message.handle).append(", ");
      appendStringLiteral(text, port.message.queueName);
      // Only the access mode: openQueue adds the flags that create the queue and keep it from
      // blocking.
      text.append(", ").append(port.isInport ? "O_RDONLY" : "O_WRONLY").append(", ");
      appendNumber(text, port.message.maxMessages);
      text.append(", ");
      appendStringLiteral(text, port.displayName);
      text.append(") && ok;\n");
    }
    // All endpoints belong to the participant, so without it the generated method returns false at
    // once. It resets the participant to 0 before that, the value that closeMessagePorts takes for
    // "none". Queues opened earlier stay open until the ports are closed.
    if (dds) {
      out_.line("  participant_ = dds_create_participant(ddsDomain(), nullptr, nullptr);")
          .line("  if (participant_ < 0) {")
          .line("    messagePortError(\"the DDS participant\", \"dds_create_participant\",")
          .line("                     dds_strretcode(participant_));")
          .line("    participant_ = 0;")
          .line("    return false;")
          .line("  }");
      for (const PortPlan& port : plan_.ports)
        if (port.message.kind == MessageKind::Dds) openEndpoint(port);
    }
    out_.line("  return ok;").line("}").line();
  }

  void openEndpoint(const PortPlan& port) {
    // Dereferenced without a test, so the plan must carry the name of a known profile.
    const QosProfile& profile = *findQosProfile(port.message.profile);
    const std::string topic = stringLiteral(port.message.topic);
    const std::string name = stringLiteral(port.displayName);
    const char* reader = port.isInport ? "true" : "false";
    // A profile without settings passes a null qos, which means the library's defaults, and there
    // is nothing to create or delete.
    if (profile.settings.empty()) {
      out_.line("  // ", profile.name, ": ", profile.meaning)
          .line("  ok = openEndpoint(", port.message.handle, ", ", reader, ", ", topic,
                ", nullptr, ", name, ") && ok;");
      return;
    }
    // The braces give each port a qos variable of its own, so several ports can follow one another
    // in the same method. The settings refer to it by that name. It is deleted after openEndpoint,
    // which still needs it.
    out_.line("  {")
        .line("    // ", profile.name, ": ", profile.meaning)
        .line("    dds_qos_t* qos = dds_create_qos();");
    for (const char* setting : profile.settings) out_.line("    ", setting, ";");
    out_.line("    ok = openEndpoint(", port.message.handle, ", ", reader, ", ", topic, ", qos, ",
              name, ") && ok;")
        .line("    dds_delete_qos(qos);")
        .line("  }");
  }

  // Each handle is reset after closing, which makes the generated method harmless to repeat;
  // openMessagePorts, Terminate and the destructor all rely on that.
  void closeMessagePorts(bool dds) {
    out_.line(definitionHead(kPortHelpers[1], scope_));
    for (const PortPlan& port : plan_.ports) {
      if (port.message.kind != MessageKind::Posix) continue;
      const std::string& queue = port.message.handle;
      out_.line("  if (", queue, " != ", kNoQueue, ") mq_close(", queue, ");")
          .line("  ", queue, " = ", kNoQueue, ";");
    }
    if (dds) {
      // Deleting a participant also deletes the topics, readers and writers created under it, so
      // the handles are only set back to 0 and not deleted one by one.
      out_.line("  if (participant_ > 0) dds_delete(participant_);").line("  participant_ = 0;");
      for (const PortPlan& port : plan_.ports)
        if (port.message.kind == MessageKind::Dds) out_.line("  " + port.message.handle + " = 0;");
    }
    out_.line("}").line();
  }

  // A message is the bytes of one double, so both ends must agree on its size and representation.
  // The queue is non-blocking: an empty one gives EAGAIN on receiving, which is normal and not
  // reported, while a full one makes mq_send fail, which is reported, and the step goes on without
  // waiting.
  void queueHelpers() {
    // When the queue already exists, mq_open ignores the attributes and the mode, so its own
    // limits stay in force. A received message of another length than a double leaves the value
    // untouched. Receiving and sending return silently on a closed queue, whose failure openQueue
    // has already told.
    out_.line(definitionHead(kQueueHelpers[0], scope_))
        .line("  mq_attr attributes{};")
        .line("  attributes.mq_maxmsg = maxMessages;")
        .line("  attributes.mq_msgsize = sizeof(double);")
        .line("  queue = mq_open(name, access | O_CREAT | O_NONBLOCK, 0600, &attributes);")
        .line("  if (queue != " + std::string(kNoQueue) + ") return true;")
        .line("  messagePortError(port, \"mq_open\", std::strerror(errno));")
        .line("  return false;")
        .line("}")
        .line()
        .line("// One message a step, when one is there; otherwise the value stays as it was.")
        .line(definitionHead(kQueueHelpers[1], scope_))
        .line("  if (queue == " + std::string(kNoQueue) + ") return;")
        .line("  double received = 0.0;")
        .line("  const ssize_t length =")
        .line(
            "      mq_receive(queue, reinterpret_cast<char*>(&received), sizeof received, "
            "nullptr);")
        .line("  if (length == static_cast<ssize_t>(sizeof received))")
        .line("    value = received;")
        .line("  else if (length < 0 && errno != EAGAIN)")
        .line("    messagePortError(port, \"mq_receive\", std::strerror(errno));")
        .line("}")
        .line()
        .line(definitionHead(kQueueHelpers[2], scope_))
        .line("  if (queue == " + std::string(kNoQueue) + ") return;")
        .line(
            "  if (mq_send(queue, reinterpret_cast<const char*>(&value), sizeof value, priority) "
            "!= 0)")
        .line("    messagePortError(port, \"mq_send\", std::strerror(errno));")
        .line("}")
        .line();
  }

  // The type vantor_Signal and its descriptor vantor_Signal_desc come from the C code that idlc
  // makes of messageTypeIdl, so a changed module, structure or field name there has to be followed
  // here.
  void ddsHelpers() {
    // Valid DDS entities are positive and errors negative, hence the tests against 0. The topic's
    // handle is not kept, as the topic goes with the participant. A sample can arrive without
    // data, for instance when its instance is disposed; valid_data is false then and the value
    // stays.
    out_.line(definitionHead(kDdsHelpers[0], scope_))
        .line("  const dds_entity_t topic =")
        .line(
            "      dds_create_topic(participant_, &vantor_Signal_desc, topicName, nullptr, "
            "nullptr);")
        .line("  if (topic < 0) {")
        .line("    messagePortError(port, \"dds_create_topic\", dds_strretcode(topic));")
        .line("    return false;")
        .line("  }")
        .line("  endpoint = reader ? dds_create_reader(participant_, topic, qos, nullptr)")
        .line("                    : dds_create_writer(participant_, topic, qos, nullptr);")
        .line("  if (endpoint > 0) return true;")
        .line("  messagePortError(port, reader ? \"dds_create_reader\" : \"dds_create_writer\",")
        .line("                   dds_strretcode(endpoint));")
        .line("  endpoint = 0;")
        .line("  return false;")
        .line("}")
        .line()
        .line("// One sample a step, when one is there; otherwise the value stays as it was.")
        .line(definitionHead(kDdsHelpers[1], scope_))
        .line("  if (reader <= 0) return;")
        .line("  vantor_Signal sample{};")
        .line("  void* samples[1] = {&sample};")
        .line("  dds_sample_info_t info{};")
        .line("  const dds_return_t taken = dds_take(reader, samples, &info, 1, 1);")
        .line("  if (taken > 0 && info.valid_data)")
        .line("    value = sample.value;")
        .line("  else if (taken < 0)")
        .line("    messagePortError(port, \"dds_take\", dds_strretcode(taken));")
        .line("}")
        .line()
        .line(definitionHead(kDdsHelpers[2], scope_))
        .line("  if (writer <= 0) return;")
        .line("  const vantor_Signal sample{value};")
        .line("  const dds_return_t written = dds_write(writer, &sample);")
        .line("  if (written < 0) messagePortError(port, \"dds_write\", dds_strretcode(written));")
        .line("}")
        .line();
  }

  const ClassPlan& plan_;
  std::string scope_;
  Text out_;
};

}  // namespace

// The writer is a temporary that lives for this expression, which is what its rvalue-only write()
// asks for.
std::string headerText(const ClassPlan& plan) { return HeaderWriter(plan).write(); }

// Needs the same plan as headerText: the source includes that header by name and defines what it
// declares.
std::string sourceText(const ClassPlan& plan) { return SourceWriter(plan).write(); }

// Takes no plan, as all generated classes share the one type. The C name vantor_Signal follows
// from the module and the structure, and sendToWriter fills it by position, so `value` has to
// remain the first field.
std::string messageTypeIdl() {
  return std::string("// ") + kMessageTypeIdl +
         ": the message type of the DDS ports of the classes vantor generates\n"
         "// (docs/code-generation.md). idlc -l c " +
         kMessageTypeIdl +
         " writes vantor_signal.h and vantor_signal.c.\n"
         "module vantor {\n"
         "  @final struct Signal {\n"
         "    double value;\n"
         "  };\n"
         "};\n";
}

}  // namespace vn::codegen::detail
