#include "CheckCommand.hpp"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <vantor/diagnostic.hpp>

#include <vantor/compiledmodel.hpp>
#include <vantor/package.hpp>

#include "CommandOptions.hpp"
#include "CompileCommand.hpp"
#include "PackageListing.hpp"
#include "Session.hpp"
#include "Usage.hpp"

namespace vantor_cli {

namespace {

// The checks by the names the command takes, each a package function of the plug-in.
const std::map<std::string, std::string> kChecks = {
    {"chartix", "checkMappingsToChartixFcns"},
    {"modelref", "checkModelRefFPC"},
};

void printChecked(VNRootBD& model, const CheckRequest& request) {
  nlohmann::ordered_json checked = {{"check", request.check}, {"passed", true}};
  try {
    runCheck(model, request);
  } catch (const vn::IException& failed) {
    checked["passed"] = false;
    checked["diagnostic"] = {{"id", failed.diagnostic().front().id()},
                             {"message", failed.diagnostic().message()}};
    std::cout << checked.dump(2) << "\n";
    throw;
  }
  std::cout << checked.dump(2) << "\n";
}

}  // namespace

void runCheck(VNRootBD& model, const CheckRequest& request) {
  // The parser limits CHECK to known names, so this guards direct callers, and it fails before the
  // compile is paid for.
  const auto named = kChecks.find(request.check);
  if (named == kChecks.end())
    throw std::invalid_argument("unknown check '" + request.check + "': it is chartix or modelref");
  const std::shared_ptr<const VNCompBD> compiled = compileAsAsked(model, request.compile);
  const obex::COSMethodInfo* function = loadPackage().findFunction(named->second);
  if (!function)
    throw Failure(kExitDiagnostic,
                  "The plug-in's package has no function '" + named->second + "'.");
  // Each call gets one argument, the model's handle, and its result is not looked at, so a check
  // can report only by throwing.
  for (const VNRootBD* each : compiled->getHierarchy())
    function->impl({qvArray::scalar(each->getHandle())});
}

Command checkCommand() {
  return {"check",
          "Run one of the package's checks on the model and the models it references",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto request = std::make_shared<CheckRequest>();
            parser
                .add_option("CHECK", request->check,
                            "chartix: chart callers keep the default prototype; modelref: "
                            "exported functions agree across model references")
                ->required()
                ->check(oneOf({"chartix", "modelref"}));
            addCompileOptions(parser, request->compile);
            auto json = std::make_shared<bool>(false);
            addJsonFlag(parser, *json, "whether the check passed, with its diagnostic,");
            return [request, json](Session& session) {
              if (!*json) return runCheck(session.model(), *request);
              printChecked(session.model(), *request);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor check examples/hierarchy/top.model.json modelref"};
}

}  // namespace vantor_cli
