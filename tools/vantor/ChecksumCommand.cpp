#include "ChecksumCommand.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/structuralchecksum.hpp>

#include "CommandOptions.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

struct ChecksumRequest {
  CompileRequest compile;
  bool print = false;
  bool json = false;
};

// JSON output needs Save mode because describeItems reads the items back from the record.
vn::ChecksumMode modeFor(const ChecksumRequest& request) {
  if (request.json) return vn::ChecksumMode::Save;
  return request.print ? vn::ChecksumMode::Print : vn::ChecksumMode::Digest;
}

// The digest alone; with --print each item's line before it; with --json both as one object.
void printChecksum(VNRootBD& model, const ChecksumRequest& request, std::ostream& out) {
  vnChecksumInfoRec record(modeFor(request));
  recordChecksum(model, request.compile, record);
  if (request.json) {
    out << describeItems(record).dump(2) << "\n";
    return;
  }
  // This line serves both text forms, so printout() has to be empty in Digest mode for the digest
  // to stand alone.
  out << record.printout() << record.digest() << "\n";
}

}  // namespace

void recordChecksum(VNRootBD& model, const CompileRequest& request, vnChecksumInfoRec& record) {
  vn::computeStructuralChecksum(*compileAsAsked(model, request), record);
}

nlohmann::ordered_json describeItems(const vnChecksumInfoRec& record) {
  nlohmann::ordered_json items = nlohmann::ordered_json::array();
  // Each inner pair starts with a string, so the braces build a JSON object, not an array. The
  // cast makes the width a plain number.
  for (const vn::ChecksumItem& item : record.items())
    items.push_back({{"description", item.description},
                     {"object", item.object},
                     {"width", static_cast<int>(item.width)},
                     {"value", item.displayValue()}});
  return {{"digest", record.digest()}, {"items", std::move(items)}};
}

Command checksumCommand() {
  return {"checksum",
          "Compile a model, print the structural checksum of its mappings",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto request = std::make_shared<ChecksumRequest>();
            auto* print = parser.add_flag("--print", request->print,
                                          "Print each item: description, object, width, value");
            addJsonFlag(parser, request->json, "the digest and the items");
            print->excludes(parser.get_option("--json"));
            addCompileOptions(parser, request->compile);
            return [request](Session& session) {
              printChecksum(session.model(), *request, std::cout);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor checksum examples/controller.model.json"};
}

}  // namespace vantor_cli
