/*
 * Turns the model's mapping into the editor's tables and finds the table cell that a property path
 * belongs to. Each table has a function that lists its sources, runs of rows taken from the
 * mapping; a request walks them in order, and each source's builder makes the cells of a row. A
 * cell holds its text and, where it can be edited, the property to set or the method to call.
 * Locating a path walks the same sources in the same order, which is what makes its row numbers
 * agree with the rows. Nothing of the model is kept between calls.
 */
#include "Tables.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include <vantor/blockmapping.hpp>
#include <vantor/classsystem.hpp>
#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/package.hpp>
#include <vantor/savedform.hpp>
#include <vantor/text.hpp>

#include "Command.hpp"
#include "ModelCommands.hpp"
#include "PropertyPath.hpp"
#include "Session.hpp"
#include "Words.hpp"

namespace vantor_serve {

namespace {

using nlohmann::ordered_json;
using vantor_cli::Session;

// Goes before the bare type names given to enumTexts.
constexpr const char* kPackage = "Vantor.CppModelMapping.";

// What a row is built from: its object (for a list's element) and the path that names it.
struct RowContext {
  const Session& session;
  // One for all rows of a request, made by tableRows.
  vn::SavedObjects& saved;
  // With fixed rows this is the same object for each row, and index tells the rows apart.
  qvArray object;
  std::string path;
  std::string kind;
  std::size_t index;  // in its source, from 0
};

using RowBuilder = ordered_json (*)(const RowContext&);
// The table column that a property path below a row names ("Prototype", "MappedTo.Prototype").
using ColumnOf = const char* (*)(std::string_view below);

// A run of rows: the elements of one of the mapping's lists, or fixed rows of one object.
struct Source {
  // Compared as it stands with the first step of a path in locateInTables, so it has to be a
  // single property name.
  std::string prefix;  // the list property, or the object's path
  bool isList = true;
  qvArray list;  // the list's objects
  // Rows this source gives. For fixed rows it is set by hand and has nothing to do with how many
  // objects the list holds.
  std::size_t size = 0;
  std::string kind;
  RowBuilder build;
  ColumnOf columnOf;
};

struct Column {
  // Has to equal the key under which the row builder puts the cell, and the name that the ColumnOf
  // functions return.
  const char* key;
  const char* title;
};

struct TableSpec {
  const char* name;
  std::vector<Column> columns;
  // Called anew for each request, so the rows follow the model as it is at that moment.
  std::vector<Source> (*sources)(const Session&);
};

// Text of a value as a cell shows it: texts as they are, numbers exactly as a save writes them.
std::string display(vn::SavedObjects& saved, const qvArray& value) {
  if (value.isText()) return value.toUtf8();
  // An empty value shows as a blank cell, except an empty object, which goes on to the encoding
  // below.
  if (value.isEmpty() && value.type() != qvArray::Type::Object) return "";
  const ordered_json encoded = ordered_json::parse(saved.valueText(value, "cell"));
  // Integers that are encoded with their type lose the wrapping: {"int32": 5} shows as 5.
  if (encoded.is_object() && encoded.size() == 1 &&
      (encoded.contains("int32") || encoded.contains("uint32")))
    return encoded.begin().value().dump();
  // A string is taken without its JSON quotes; anything else shows as its JSON text.
  return encoded.is_string() ? encoded.get<std::string>() : encoded.dump();
}

// The value below the row's object, or nothing where the class does not offer it.
std::optional<qvArray> read(const RowContext& row, std::string_view below) {
  // A property that the object lacks is an ordinary case here, as the rows of one table can be of
  // different classes. Callers use the missing value to leave a cell blank or disable it.
  try {
    return vantor_cli::valueAt(row.object, vantor_cli::parsePath(below));
  } catch (const vn::IException&) {
    return std::nullopt;
  }
}

// Gives "" both for a missing property and for an empty one; a caller that must tell them apart
// uses read.
std::string readText(const RowContext& row, std::string_view below) {
  const std::optional<qvArray> value = read(row, below);
  return value ? display(row.saved, *value) : "";
}

ordered_json fixedCell(std::string text) { return {{"text", std::move(text)}}; }

// The path to set is the row's path with the property after it: the row "Inports(2)" and
// "Prototype" give "Inports(2).Prototype". The text is separate, so a cell can show something
// other than the property's value.
ordered_json setCell(const RowContext& row, std::string text, const std::string& below) {
  return {{"text", std::move(text)}, {"set", row.path + "." + below}};
}

ordered_json setCell(const RowContext& row, const std::string& below) {
  return setCell(row, readText(row, below), below);
}

// For values that are changed through a method instead of a property; args holds the leading
// arguments known when the row is built.
ordered_json callCell(std::string text, const std::string& method,
                      ordered_json arguments = ordered_json::array()) {
  return {{"text", std::move(text)}, {"call", method}, {"args", std::move(arguments)}};
}

// Works on a copy and keeps what the cell would set or call, adding only the mark.
ordered_json disabled(ordered_json cell) {
  cell["enabled"] = false;
  return cell;
}

// An unknown type gives an empty list, not an error.
ordered_json enumTexts(const std::string& type) {
  ordered_json texts = ordered_json::array();
  if (const obex::EnumType* found = obex::findEnumType(kPackage + type))
    for (const obex::EnumValue& value : found->values) texts.push_back(value.text);
  return texts;
}

// The text a method of the row's object answers, or the diagnostic it raises.
ordered_json answerOf(const RowContext& row, const std::string& method) {
  try {
    const std::vector<qvArray> outputs = vn::mi::callMethod(method, {row.object});
    return outputs.empty() ? "" : display(row.saved, outputs.front());
  } catch (const vn::IException& error) {
    // The message becomes the cell's text, so one row with a bad mapping does not keep the whole
    // table from showing.
    return error.what();
  }
}

ordered_json codeNameCell(const RowContext& row) {
  // Shows the name that the mapping works out, not a stored property, and changes it through the
  // matching setter.
  return callCell(answerOf(row, "getCodeFunctionName"), row.path + ".setCodeFunctionName");
}

ordered_json prototypeCell(ordered_json cell) {
  cell["check"] = "prototype";
  return cell;
}

// Entry points: initialize and terminate, step or output and update, periodic, reset.
ordered_json entryPointRow(const RowContext& row) {
  // A source without a kind of its own takes it from the function's name in lower case, so
  // "Initialize" gives the kind "initialize".
  std::string kind = row.kind;
  const std::string name = readText(row, "VantorFunctionName");
  if (kind.empty())
    std::ranges::transform(name, std::back_inserter(kind),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
  ordered_json rate = fixedCell("");
  // Only entry points with a Period get a rate, for example "period 0.1, offset 0"; the partition
  // is added when it has a name.
  if (read(row, "Period")) {
    std::string text = "period " + readText(row, "Period") + ", offset " + readText(row, "Offset");
    if (const std::string partition = readText(row, "PartitionName"); !partition.empty())
      text += ", partition " + partition;
    rate = fixedCell(std::move(text));
  }
  return {{"kind", fixedCell(kind)},
          {"name", fixedCell(name)},
          {"code", codeNameCell(row)},
          {"prototype", prototypeCell(setCell(row, "Prototype"))},
          {"rate", std::move(rate)}};
}

// Function blocks and their callers: the prototype is what the entry is mapped to.
ordered_json vantorFunctionRow(const RowContext& row) {
  const std::optional<qvArray> mapped = read(row, "MappedTo");
  // An entry not yet mapped has nothing to read a prototype from: its prototype cell is blank but
  // can still be edited through map, while its code name is disabled until then.
  const bool hasPrototype = mapped && mapped->type() == qvArray::Type::Object && !mapped->isEmpty();
  ordered_json code = codeNameCell(row);
  return {
      {"kind", fixedCell("function")},
      {"name", fixedCell(readText(row, "VantorFunctionName"))},
      {"code", hasPrototype ? code : disabled(code)},
      {"prototype", prototypeCell(callCell(hasPrototype ? readText(row, "MappedTo.Prototype") : "",
                                           row.path + ".map"))},
      {"rate", fixedCell("")}};
}

const VNBlock* blockOf(const RowContext& row) {
  // The cast gives null when the object is not a block mapping, and the callers then show a blank
  // name.
  const auto* mapping = dynamic_cast<const mds::BlockMapping*>(&row.object.objectAt(0));
  return mapping ? mapping->getBlock() : nullptr;
}

std::string portName(const RowContext& row) {
  const VNBlock* block = blockOf(row);
  if (!block) return "";
  // Number first, then name: port 2 called Speed shows as "2 Speed".
  return std::to_string(block->getPortNumber()) + " " + vn::utf16ToUtf8(block->getName());
}

// Function-call inports: their prototype is a code function name alone.
ordered_json functionCallInportRow(const RowContext& row) {
  const VNBlock* block = blockOf(row);
  // The editable Prototype sits in the code column here, which is why these rows need a column
  // function of their own.
  return {{"kind", fixedCell("function-call inport")},
          {"name", fixedCell(block ? vn::utf16ToUtf8(block->getName()) : "")},
          {"code", setCell(row, "Prototype")},
          {"prototype", disabled(fixedCell(""))},
          {"rate", fixedCell("")}};
}

const char* functionColumn(std::string_view below) {
  if (below.starts_with("Prototype") || below.starts_with("MappedTo")) return "prototype";
  return "name";
}

const char* functionCallInportColumn(std::string_view below) {
  return below.starts_with("Prototype") ? "code" : "name";
}

// A POSIX or DDS field, enabled when the port's kind and mode use it.
ordered_json messageField(const RowContext& row, const std::string& field, bool used) {
  const std::string below = "MessageCustomization." + field;
  // An unused field shows blank without being read, whatever the model may still hold in it.
  ordered_json cell = used ? setCell(row, below) : setCell(row, "", below);
  return used ? cell : disabled(cell);
}

ordered_json portRow(const RowContext& row) {
  // Kept as an optional, because a missing kind means that the port does not offer the choice at
  // all, which differs from an empty one.
  const std::optional<qvArray> kindValue = read(row, "MessageCustomizationKind");
  ordered_json kind = callCell(kindValue ? display(row.saved, *kindValue) : "",
                               row.path + ".setMessageCustomizationKind");
  kind["options"] = enumTexts("MessageCustomizationKind");
  if (!kindValue) {
    kind["note"] = "not offered: the feature switch CppIOCustomization is off";
    kind = disabled(kind);
  }
  const std::string kindText = kind["text"];
  // Compared with the kind's displayed text, so these words have to match the enumeration's texts
  // exactly. A missing kind matches neither and leaves all message fields disabled.
  const bool posix = kindText == "POSIX Message", dds = kindText == "DDS Message";
  const std::string mode = dds ? readText(row, "MessageCustomization.ConfigurationMode") : "";
  ordered_json modeCell = messageField(row, "ConfigurationMode", dds);
  modeCell["options"] = enumTexts("DDSConfigurationMode");
  // The mode picks which DDS fields are live: topic and QoS together, or the path alone. In any
  // other mode all three are disabled.
  const bool byTopic = dds && mode == "Use Topic and QoS", byTag = dds && mode == "Use XML Tag";
  return {{"port", fixedCell(portName(row))},
          {"kind", std::move(kind)},
          {"QueueName", messageField(row, "QueueName", posix)},
          {"MaxMsgNum", messageField(row, "MaxMsgNum", posix)},
          {"Priority", messageField(row, "Priority", posix)},
          {"ConfigurationMode", std::move(modeCell)},
          {"Topic", messageField(row, "Topic", byTopic)},
          {"ReaderWriterQOS", messageField(row, "ReaderWriterQOS", byTopic)},
          {"ReaderWriterPath", messageField(row, "ReaderWriterPath", byTag)}};
}

const char* portColumn(std::string_view below) {
  constexpr std::string_view customization = "MessageCustomization.";
  // The dot matters: "MessageCustomization.Topic" goes to the Topic column, while
  // "MessageCustomizationKind" does not match and falls through to the kind.
  if (below.starts_with(customization)) {
    static const std::array<const char*, 7> fields = {
        "QueueName", "MaxMsgNum",       "Priority",        "ConfigurationMode",
        "Topic",     "ReaderWriterQOS", "ReaderWriterPath"};
    const std::string_view field = below.substr(customization.size());
    for (const char* known : fields)
      if (field == known) return known;
  }
  return "kind";
}

// The data categories in the order of their element type, with their properties.
struct Category {
  const char* name;
  const char* visibility;
  const char* access;
};
// The position in this array is the row's index in the defaults table, and its size is that
// table's number of rows.
constexpr std::array<Category, 5> kCategories = {{
    {"Inports", "ExternalInportsMemberVisibility", "GenerateExternalInportsAccessMethods"},
    {"Outports", "ExternalOutportsMemberVisibility", "GenerateExternalOutportsAccessMethods"},
    {"ModelParameterArguments", "ModelParameterArgumentsVisibility",
     "ModelParameterArgumentsAccessMethods"},
    {"Parameters", "ParameterMemberVisibility", "GenerateParameterAccessMethods"},
    {"InternalData", "InternalMemberVisibility", "GenerateInternalMemberAccessMethods"},
}};

// What the mapping allows for a category's column (its "allowedPropertyValues").
ordered_json allowedValues(const RowContext& row, const char* category, const char* column) {
  ordered_json texts = ordered_json::array();
  for (const std::u16string& text :
       vantor_cli::callFromText(row.session, "allowedPropertyValues", {category, column})
           .at(0)
           .toTextVector())
    texts.push_back(vn::utf16ToUtf8(text));
  return texts;
}

ordered_json categoryCell(const RowContext& row, const char* category, const char* property,
                          const char* column, const char* method) {
  // The category goes along as the first argument, because all categories share one setter on
  // DefaultsMapping.
  ordered_json cell = callCell(readText(row, property), "DefaultsMapping." + std::string(method),
                               ordered_json::array({category}));
  cell["options"] = allowedValues(row, category, column);
  return cell;
}

// Member value or external pointer, shown as the mapping's "Direct" or "Pointer".
ordered_json dataAccessCell(const RowContext& row, const char* category) {
  // The options and the enumeration's texts are two lists for the same choice, paired by position:
  // the kind's place in the enumeration picks the option to show. A kind whose place lies beyond
  // the options shows under its own text.
  const ordered_json options = allowedValues(row, category, "DataAccess");
  const std::string kind = display(
      row.saved,
      vantor_cli::callFromText(row.session, "DefaultsMapping.getDataProperty", {category}).at(0));
  const ordered_json kinds = enumTexts("CppDataPropertyKind");
  const auto at = std::ranges::find(kinds, ordered_json(kind));
  const std::size_t index = static_cast<std::size_t>(at - kinds.begin());
  ordered_json cell =
      callCell(index < options.size() ? options[index].get<std::string>() : kind,
               "DefaultsMapping.setExternalPointer", ordered_json::array({category}));
  cell["options"] = options;
  ordered_json values = ordered_json::object();
  // The setter takes a truth value, so each option is given the word to send: the first is
  // "false", any later one "true". With the options Direct and Pointer, choosing Pointer sends
  // "true".
  for (std::size_t i = 0; i < options.size(); ++i) values[options[i]] = i ? "true" : "false";
  cell["values"] = std::move(values);
  return cell;
}

ordered_json defaultsRow(const RowContext& row) {
  const Category& category = kCategories.at(row.index);
  return {{"category", fixedCell(category.name)},
          {"visibility", categoryCell(row, category.name, category.visibility, "DataVisibility",
                                      "setVisibility")},
          {"access",
           categoryCell(row, category.name, category.access, "MemberAccessMethod", "setAccess")},
          {"dataAccess", dataAccessCell(row, category.name)}};
}

const char* defaultsColumn(std::string_view below) {
  // "ParameterMemberVisibility" goes to visibility and "GenerateParameterAccessMethods" to access,
  // as does any path without "Visibility" in it.
  return below.find("Visibility") != std::string_view::npos ? "visibility" : "access";
}

ordered_json classRow(const RowContext& row) {
  return {{"ClassName", setCell(row, "ClassName")},
          {"ClassNamespace", setCell(row, "ClassNamespace")}};
}

const char* classColumn(std::string_view below) {
  return below.starts_with("ClassNamespace") ? "ClassNamespace" : "ClassName";
}

Source listSource(const Session& session, std::string list, std::string kind, RowBuilder build,
                  ColumnOf columnOf) {
  Source source{
      .prefix = std::move(list), .kind = std::move(kind), .build = build, .columnOf = columnOf};
  source.list = vantor_cli::valueAtPath(session, source.prefix).value;
  // A property that holds no objects gives a source without rows instead of an error.
  source.size = source.list.type() == qvArray::Type::Object ? source.list.numel() : 0;
  return source;
}

Source fixedSource(const Session& session, std::string path, std::size_t rows, RowBuilder build,
                   ColumnOf columnOf) {
  Source source{.prefix = std::move(path),
                .isList = false,
                .size = rows,
                .build = build,
                .columnOf = columnOf};
  source.list = vantor_cli::valueAtPath(session, source.prefix).value;
  return source;
}

// The order of the pushes is the order of the rows in the table.
std::vector<Source> functionSources(const Session& session) {
  std::vector<Source> sources;
  sources.push_back(
      listSource(session, "OneShotFunctionMappings", "", entryPointRow, functionColumn));
  Source output =
      listSource(session, "OutputFunctionMappings", "step", entryPointRow, functionColumn);
  Source update =
      listSource(session, "UpdateFunctionMappings", "update", entryPointRow, functionColumn);
  // The label depends on both lists: several output functions are "periodic", a single one is
  // "output" beside an update function and "step" without one.
  if (output.size > 1)
    output.kind = "periodic";
  else if (update.size > 0)
    output.kind = "output";
  sources.push_back(std::move(output));
  sources.push_back(std::move(update));
  sources.push_back(listSource(session, "ResetFunctions", "reset", entryPointRow, functionColumn));
  sources.push_back(
      listSource(session, "VantorFunctionCallerMappings", "", vantorFunctionRow, functionColumn));
  sources.push_back(
      listSource(session, "FcnCallInports", "", functionCallInportRow, functionCallInportColumn));
  return sources;
}

std::vector<Source> inportSources(const Session& session) {
  return {listSource(session, "Inports", "", portRow, portColumn)};
}

std::vector<Source> outportSources(const Session& session) {
  return {listSource(session, "Outports", "", portRow, portColumn)};
}

std::vector<Source> defaultsSources(const Session& session) {
  return {fixedSource(session, "DefaultsMapping", kCategories.size(), defaultsRow, defaultsColumn)};
}

std::vector<Source> classSources(const Session& session) {
  return {fixedSource(session, "CppClassReference", 1, classRow, classColumn)};
}

const std::vector<Column> kPortColumns = {
    {"port", "Port"},
    {"kind", "Message"},
    {"QueueName", "Queue name"},
    {"MaxMsgNum", "Max messages"},
    {"Priority", "Priority"},
    {"ConfigurationMode", "DDS mode"},
    {"Topic", "Topic"},
    {"ReaderWriterQOS", "QoS"},
    {"ReaderWriterPath", "XML tag / path"},
};

const std::array<TableSpec, 5>& tables() {
  // Built on the first call and shared afterwards; it holds only names, columns and functions,
  // nothing of a model.
  static const std::array<TableSpec, 5> specs = {{
      {"functions",
       {{"kind", "Kind"},
        {"name", "Function"},
        {"code", "Code function name"},
        {"prototype", "Prototype"},
        {"rate", "Rate"}},
       functionSources},
      {"inports", kPortColumns, inportSources},
      {"outports", kPortColumns, outportSources},
      {"defaults",
       {{"category", "Data category"},
        {"visibility", "Member visibility"},
        {"access", "Access methods"},
        {"dataAccess", "Data access"}},
       defaultsSources},
      {"class", {{"ClassName", "Class name"}, {"ClassNamespace", "Namespace"}}, classSources},
  }};
  return specs;
}

const TableSpec& tableNamed(const std::string& name) {
  for (const TableSpec& spec : tables())
    if (name == spec.name) return spec;
  std::vector<std::string> names;
  for (const TableSpec& spec : tables()) names.emplace_back(spec.name);
  // The message lists the valid names and may add a suggestion close to the one given.
  throw vantor_cli::Failure(vantor_cli::kExitDiagnostic, "unknown table '" + name +
                                                             "'; the tables are " +
                                                             vantor_cli::joinWords(names) + "." +
                                                             vantor_cli::didYouMean(name, names));
}

std::string lowered(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for the negative values that
  // bytes beyond ASCII can have as char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The filter must already be in lower case, as tableRows makes it; a hit in the text of any one
// cell keeps the row.
bool matches(const ordered_json& cells, const std::string& filter) {
  for (const auto& [key, cell] : cells.items())
    if (lowered(cell["text"].get<std::string>()).find(filter) != std::string::npos) return true;
  return false;
}

// Objects are counted from 0 but paths from 1: index 0 of Inports gives the path "Inports(1)". A
// fixed row has the path of its object, without a number.
ordered_json buildRow(const Session& session, vn::SavedObjects& saved, const Source& source,
                      std::size_t index) {
  const bool list = source.isList;
  const RowContext row{session,
                       saved,
                       list ? source.list.objectAt(index).toM() : source.list,
                       list ? source.prefix + "(" + std::to_string(index + 1) + ")" : source.prefix,
                       source.kind,
                       index};
  return {{"path", row.path}, {"cells", source.build(row)}};
}

}  // namespace

ordered_json tableRows(const Session& session, const RowsRequest& request) {
  const TableSpec& spec = tableNamed(request.table);
  ordered_json columns = ordered_json::array();
  for (const Column& column : spec.columns)
    columns.push_back({{"key", column.key}, {"title", column.title}});
  const std::vector<Source> sources = spec.sources(session);
  vn::SavedObjects saved(session.mapping());
  const std::string filter = lowered(request.filter);
  ordered_json rows = ordered_json::array();
  std::size_t kept = 0;  // rows before and in the window, with the filter's
  for (const Source& source : sources) {
    for (std::size_t i = 0; i < source.size; ++i) {
      // Taken before kept is raised, so kept is the number of rows ahead of this one that count.
      // With offset 2, count 2 and five rows, the rows 2 and 3 are returned and the total is 5.
      const bool inWindow = kept >= request.offset && rows.size() < request.count;
      if (filter.empty() && !inWindow) {
        // Without a filter, a row outside the window needs no building.
        ++kept;
        continue;
      }
      // With a filter, rows outside the window are built as well, since only their texts tell
      // whether they count towards the total.
      ordered_json row = buildRow(session, saved, source, i);
      if (!filter.empty() && !matches(row["cells"], filter)) continue;
      // A match past the window is dropped but still counted below.
      if (inWindow) rows.push_back(std::move(row));
      ++kept;
    }
  }
  return {{"table", spec.name},
          {"columns", std::move(columns)},
          {"total", kept},
          {"offset", request.offset},
          {"rows", std::move(rows)}};
}

ordered_json locateInTables(const Session& session, const std::string& path) {
  std::vector<vantor_cli::PathStep> steps;
  try {
    steps = vantor_cli::parsePath(path);
  } catch (const vn::IException&) {
    // A path that cannot be parsed belongs to no cell; like every other miss in this function it
    // gives JSON null, not an error.
    return nullptr;
  }
  if (steps.empty()) return nullptr;
  const std::size_t dot = path.find('.');
  // What follows the first dot picks the column: in "Inports(2).MessageCustomization.Topic" it is
  // "MessageCustomization.Topic", which gives the column Topic.
  const std::string_view below =
      dot == std::string::npos ? std::string_view() : std::string_view(path).substr(dot + 1);
  for (const TableSpec& spec : tables()) {
    std::size_t start = 0;
    for (const Source& source : spec.sources(session)) {
      if (steps.front().property == source.prefix) {
        const std::size_t index = source.isList ? steps.front().index : 1;
        // Path indexes count from 1, so 0 and anything past the source's size name no row.
        if (index == 0 || index > source.size) return nullptr;
        return {
            {"table", spec.name}, {"row", start + index - 1}, {"column", source.columnOf(below)}};
      }
      // Rows are numbered through all sources of a table. With two one-shot functions and one
      // output function ahead of it, "UpdateFunctionMappings(1)" is row 3, counted from 0 and
      // without a filter.
      start += source.size;
    }
  }
  return nullptr;
}

}  // namespace vantor_serve
