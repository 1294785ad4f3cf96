/*
 * Lets Python work on one loaded model by calling the functions that the command line's commands
 * are built on and turning their answers into Python values. Answers in JSON become dicts and
 * lists by way of Python's json module, and the compile keywords are packed into a CompileRequest
 * before a method sees them. The constructor settles the model and the mapping that later calls
 * share. It also settles a flag, set again by each pass that syncs, which generate hands on.
 * Operations that can leave warnings forward them once their work is done, so a warning that
 * Python turns into an error doesn't undo that work.
 */
#include "Model.hpp"

#include <pybind11/stl.h>

#include <vantor/checksum.hpp>
#include <vantor/compiledmodel.hpp>
#include <vantor/edits.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/text.hpp>

#include "CheckCommand.hpp"
#include "ChecksumCommand.hpp"
#include "CompileCommand.hpp"
#include "GenerateCommand.hpp"
#include "LegacyCommand.hpp"
#include "Session.hpp"
#include "StatusCommand.hpp"
#include "StepArgumentsCommand.hpp"
#include "ValidateCommand.hpp"

namespace py = pybind11;

namespace vantor_python {

namespace {

// The command line's JSON as Python's own dicts, lists, numbers and texts.
py::object fromJson(const nlohmann::ordered_json& json) {
  // ordered_json keeps its keys in the order they were written and a Python dict does the same, so
  // the order survives the trip through text. dump() throws on a string that is not valid UTF-8.
  return py::module_::import("json").attr("loads")(json.dump());
}

// A Model operation that compiles first, with the compile's keywords.
template <class Result>
auto compiling(Result (Model::*operation)(const vantor_cli::CompileRequest&) const) {
  // The lambda spells out target and accelerated so that pybind11 can match them to the py::arg
  // names, which a CompileRequest parameter would not allow. Result is deduced from the member
  // pointer: a string for checksum, a Python object for checksumItems.
  return [operation](const Model& model, const std::string& target, bool accelerated) {
    return (model.*operation)({.target = target, .accelerated = accelerated});
  };
}

}  // namespace

// Any failure here, a load warning that Python's filters turn into an error included, leaves the
// constructor by an exception, so Python never gets a half-made Model.
Model::Model(const std::string& path) : path_(path), model_(vantor_cli::loadAtFileLevels(path)) {
  // Asked before cppMappingOf, which makes a mapping where the file held none: asked afterwards, a
  // saved mapping could no longer be told from one made just now.
  mappingIsKnown_ = vantor_cli::hasCppMapping(*model_);
  // A plain pointer that keeps nothing alive; the share in model_ has to last as long as it is
  // used.
  mapping_ = &vantor_cli::cppMappingOf(*model_);
  forwardWarnings();
}

void Model::save(const std::string& path) const {
  // The file is written before the warnings go out, so when save raises because of a warning the
  // new file is in place already.
  vn::saveModelFile(*model_, path);
  forwardWarnings();
}

std::string Model::text() const { return vn::modelToText(*model_); }

void Model::addBlock(const std::string& json) const {
  // The method is const only as to the fields of Model: the edit reaches the model through the
  // share, and each Python object that holds the same share sees it.
  vn::edit::addBlock(*model_, vn::readBlockSpec(json, "add_block"));
  forwardWarnings();
}

void Model::removeBlock(const std::string& path) const {
  // The path comes from Python as UTF-8 and is looked up as UTF-16. The block is found first and
  // then removed by its handle, so a path that blockAtPath refuses with an exception leaves the
  // model as it was.
  vn::edit::removeBlock(*model_, vn::edit::blockAtPath(*model_, vn::utf8ToUtf16(path)).getHandle());
  forwardWarnings();
}

void Model::sync() {
  // The flag follows the pass, so a sync that throws leaves it as it was.
  mapping_->sync();
  mappingIsKnown_ = true;
  forwardWarnings();
}

py::object Model::compile(const vantor_cli::CompileRequest& request, bool sync) {
  // As `vantor compile --sync`: the legacy prototype flag that sync sets holds in this process.
  if (sync) {
    // The sync comes before the compile so that the compile works on the mapping already brought
    // in line. The flag is set at once, as the pass has run even if the compile then throws.
    mapping_->sync();
    mappingIsKnown_ = true;
  }
  // The compiled model is a temporary that lives to the end of this statement, long enough to be
  // described. The dict that remains holds copies of its data and no reference into it.
  const py::object compiled = fromJson(
      vantor_cli::describeCompiled(*vantor_cli::compileForCodeGenerationAsAsked(*model_, request)));
  forwardWarnings();
  return compiled;
}

void Model::check(const std::string& kind, const vantor_cli::CompileRequest& request) const {
  // A check that fails throws from here, past forwardWarnings, so this call then raises the
  // diagnostic alone and passes no warnings on.
  vantor_cli::runCheck(*model_, {.compile = request, .check = kind});
  forwardWarnings();
}

std::string Model::checksum(const vantor_cli::CompileRequest& request) const {
  vnChecksumInfoRec record;
  vantor_cli::recordChecksum(*model_, request, record);
  forwardWarnings();
  return record.digest();
}

py::object Model::checksumItems(const vantor_cli::CompileRequest& request) const {
  // Made in Save mode, unlike the record in checksum(), which is asked for nothing but its digest:
  // describeItems lists the recorded items too.
  vnChecksumInfoRec record(vn::ChecksumMode::Save);
  vantor_cli::recordChecksum(*model_, request, record);
  forwardWarnings();
  return fromJson(vantor_cli::describeItems(record));
}

py::object Model::status() const { return fromJson(vantor_cli::statusOf(*model_)); }

// Reads mapping_ as it stands, without a sync or a compile, so the answer depends on what was
// called before.
py::object Model::argspecs() const { return fromJson(vantor_cli::stepArgSpecsOf(*mapping_)); }

py::object Model::generate(const std::string& folder, bool sync, bool dryRun) {
  // mappingIsKnown_ tells whether the mapping came from the file or has been through a sync, as
  // opposed to one made while loading.
  const vantor_cli::GenerateOutcome outcome = vantor_cli::generateAsAsked(
      *model_, mappingIsKnown_, {.folder = folder, .sync = sync, .dryRun = dryRun});
  // Set before the outcome is looked at, so a generation that ends with problems still leaves the
  // flag set. An exception from generateAsAsked leaves it unchanged.
  if (sync) mappingIsKnown_ = true;
  forwardWarnings();
  const auto files = vantor_cli::modelFilesOf(*model_, path_);
  if (!outcome.generation.succeeded()) {
    // The problems travel as one argument of a single diagnostic. Each brings its own line break
    // in front, so two problems "a" and "b" give "\na\nb" and the first starts on a line of its
    // own below the message.
    std::string lines;
    for (const vn::codegen::Finding& problem : outcome.generation.problems)
      lines += "\n" + problem.line();
    vnsvThrowIExceptionFromDiagnostic(vn::Diagnostic::create(
        "vantor:codegen", "NotGenerated", {vn::utf16ToUtf8(model_->getName()), lines}));
  }
  return fromJson(vantor_cli::describeOutcome(outcome, files));
}

py::object Model::legacyGet() const {
  const std::optional<std::string> text = vantor_cli::readLegacyParameter(*model_);
  forwardWarnings();
  // An absent text becomes None, which keeps "no object" apart from an object without entries, an
  // empty dict.
  return text ? py::module_::import("json").attr("loads")(*text) : py::none();
}

void Model::legacySet(const py::object& object) const {
  const auto text = py::module_::import("json").attr("dumps")(object).cast<std::string>();
  vantor_cli::writeLegacyParameter(*model_, text, "legacy_set");
  forwardWarnings();
}

void Model::legacyClear() const {
  vantor_cli::clearLegacyParameter(*model_);
  forwardWarnings();
}

void Model::legacyDelete() const {
  vantor_cli::deleteLegacyObject(*mapping_);
  forwardWarnings();
}

std::vector<std::string> Model::validate(const std::optional<std::string>& stage, bool final,
                                         const std::optional<std::string>& fpc,
                                         const vantor_cli::CompileRequest& request) const {
  // The request has room for one kind of validation at a time, so combinations are refused before
  // anything is compiled. With final=True and fpc="codegen" this test passes, as there is no
  // stage, and the next one raises.
  if (final && stage)
    throw py::value_error(
        "validate takes a stage or final=True, not both: the final "
        "validation has its own stage");
  // An empty fpc has to be refused here: the request below writes "no fpc" as an empty text, so
  // the two would look the same from there on.
  if (fpc && (final || stage || fpc->empty()))
    throw py::value_error("validate takes fpc, a mode that is not empty, without stage or final");
  vantor_cli::ValidateRequest asked{.compile = request, .final = final, .fpc = fpc.value_or("")};
  // Without a stage from the caller the request keeps the default of its own type, so that default
  // is not repeated here.
  if (stage) asked.stage = *stage;
  std::vector<std::string> problems = vantor_cli::validationProblems(*model_, asked);
  forwardWarnings();
  return problems;
}

// No constructor is declared, so Python code gets a Model from the module's open(), which loads
// the plug-in first. The conversions of std::optional and std::vector in these signatures come
// from pybind11/stl.h; without that include the calls would fail when made.
void defineModel(py::module_& module) {
  py::class_<Model>(module, "Model", "A model file loaded with its C++ mapping")
      .def_property_readonly("mapping", &Model::mapping, "The model's C++ mapping")
      .def("save", &Model::save, py::arg("path"),
           "Writes the model with its mapping to path, replacing the file whole or not at all")
      .def("text", &Model::text, "What save writes, as text")
      .def("add_block", &Model::addBlock, py::arg("json"),
           "Adds a block, as a model file describes it, to the root graph, telling the mappings")
      .def("remove_block", &Model::removeBlock, py::arg("path"),
           "Removes the block at a full path ('model/sub/block'), telling the mappings")
      .def("sync", &Model::sync,
           "Brings the C++ mapping in line with the model, as the host does at edit time")
      .def(
          "compile",
          [](Model& model, const std::string& target, bool accelerated, bool sync) {
            // Takes the Model as non-const, unlike the lambdas of check and validate, as a compile
            // with sync changes the flag. The parameters must stay in the order of the py::arg
            // lines, which name them by position.
            return model.compile({.target = target, .accelerated = accelerated}, sync);
          },
          py::arg("target") = "none", py::arg("accelerated") = false, py::arg("sync") = false,
          "Compiles the model and the models it references for target ('none', 'simulation' "
          "or 'code') as the host does before code generation, the C++ mapping following the "
          "compiled form (after the edit-time sync with sync=True); the compiled form as a dict")
      .def(
          "check",
          [](const Model& model, const std::string& kind, const std::string& target,
             bool accelerated) {
            // The target defaults to "code" for this method, where the other compiling methods
            // default to "none".
            model.check(kind, {.target = target, .accelerated = accelerated});
          },
          py::arg("kind"), py::arg("target") = "code", py::arg("accelerated") = false,
          "Compiles the model and runs one of the package's checks on it and on the models it "
          "references: 'chartix' (chart callers keep their function's default prototype) or "
          "'modelref' (an exported function has one prototype across model references); "
          "raises vantor.Error when one fails")
      .def("checksum", compiling(&Model::checksum), py::arg("target") = "none",
           py::arg("accelerated") = false,
           "Compiles the model; the structural checksum of its mappings, 32 hexadecimal digits")
      .def("checksum_items", compiling(&Model::checksumItems), py::arg("target") = "none",
           py::arg("accelerated") = false,
           "Compiles the model; the checksum's digest and items (description, object, width, "
           "value) as a dict")
      .def("status", &Model::status,
           "Whether the model uses the C++ mapping (as edited and as compiled last), whether "
           "it is usable, whether a legacy object is attached; a dict of bools")
      .def("legacy_get", &Model::legacyGet,
           "What a read of the function-prototype control parameter gives: the attached "
           "object, else one built from the C++ mapping, as a dict in the model file's form; "
           "None when there is neither")
      .def("legacy_set", &Model::legacySet, py::arg("object"),
           "Writes an object, a dict in the model file's form, to the parameter as the host "
           "does: applied to a usable C++ mapping, else stored on the model")
      .def("legacy_clear", &Model::legacyClear,
           "Clears the parameter as the host does: the stored object goes, and a usable "
           "mapping's init and single step names are emptied")
      .def("legacy_delete", &Model::legacyDelete,
           "Deletes the stored object without taking it over into the mapping")
      .def(
          "validate",
          [](const Model& model, const std::optional<std::string>& stage, bool final,
             const std::optional<std::string>& fpc, const std::string& target, bool accelerated) {
            // A None from Python arrives as an empty optional, so validate can tell an argument
            // left out from an empty text.
            return model.validate(stage, final, fpc,
                                  {.target = target, .accelerated = accelerated});
          },
          py::arg("stage") = py::none(), py::arg("final") = false, py::arg("fpc") = py::none(),
          py::arg("target") = "none", py::arg("accelerated") = false,
          "The problems of the C++ mapping before code generation, one 'path: message' each; "
          "none when it is ready. The plug-in validates at stage ('codegen'), or with "
          "final=True compiles for target first and validates as at the end of a build, or "
          "with fpc validates through the mapping's validateFPC in that mode ('codegen' also "
          "checks the step function's arguments, raising vantor.Error)")
      .def("generate", &Model::generate, py::arg("folder"), py::arg("sync") = false,
           py::arg("dry_run") = false,
           "Generates the C++ classes of the model and the models it references into folder, as "
           "`vantor generate --json` does: sync=True brings each mapping in line with its model "
           "first, dry_run=True writes nothing; answers the summary (files with their change, "
           "classes with their checksums, warnings); a generation with problems raises "
           "vantor.Error naming each")
      .def("argspecs", &Model::argspecs,
           "The step function's cached arguments once populateFPCData has run: a list of dicts "
           "with position, port (type, number), category, qualifier and name");
}

}  // namespace vantor_python
