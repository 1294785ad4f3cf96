/*
 * Turns a check name into a call of one package function, made once for each model in the compiled
 * hierarchy. The parser fills a request shared with the command's action; the action later passes
 * it, with the session's model, to runCheck.
 */
#include "CheckCommand.hpp"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <CLI/CLI.hpp>

#include <vantor/compiledmodel.hpp>
#include <vantor/package.hpp>

#include "CompileCommand.hpp"
#include "PackageListing.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

// The checks by the names the command takes, each a package function of the plug-in.
const std::map<std::string, std::string> kChecks = {
    {"chartix", "checkMappingsToChartixFcns"},
    {"modelref", "checkModelRefFPC"},
};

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
  return {"check", "Run one of the package's checks on the model and the models it references",
          Command::Use::OnModel, [](CLI::App& parser, const CommandContext&) -> Action {
            // Options are parsed after this function has returned; the action's copy of the
            // pointer keeps the request alive until then.
            auto request = std::make_shared<CheckRequest>();
            parser
                .add_option("CHECK", request->check,
                            "chartix: chart callers keep the default prototype; modelref: "
                            "exported functions agree across model references")
                ->required()
                ->check(CLI::IsMember({"chartix", "modelref"}));
            addCompileOptions(parser, request->compile);
            return [request](Session& session) { runCheck(session.model(), *request); };
          }};
}

}  // namespace vantor_cli
