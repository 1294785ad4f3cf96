#include "StatusCommand.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/model.hpp>
#include <vantor/pluginapi.hpp>

#include "CommandOptions.hpp"
#include "PluginLoader.hpp"
#include "Session.hpp"

namespace vantor_cli {

namespace {

// Expects boolean values throughout; get<bool> throws for another type. The lines follow the order
// in which statusOf lists its entries.
void printStatus(const nlohmann::ordered_json& status, std::ostream& out) {
  for (const auto& [name, value] : status.items())
    out << name << ": " << (value.get<bool>() ? "yes" : "no") << "\n";
}

}  // namespace

nlohmann::ordered_json statusOf(const VNRootBD& model) {
  const vn::PluginOperations& table = pluginOperations();
  const auto uses = requireOperation(table.UsesCppMapping, "UsesCppMapping");
  const auto usable = requireOperation(table.getMappingIfValid, "getMappingIfValid");
  // A list of pairs that each start with a string becomes a JSON object, not an array. The flag
  // passed to uses tells the mapping as edited (false) from the one last compiled (true).
  return {{"usesCppMapping", uses(&model, false)},
          {"usesCppMappingCompiled", uses(&model, true)},
          {"usableMapping", usable(&model, true) != nullptr},
          {"legacyObject", model.getGXLCPPFcnClass() != nullptr}};
}

Command statusCommand() {
  return {"status",
          "Tell whether the model uses the C++ mapping and whether it is usable",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext&) -> Action {
            auto json = std::make_shared<bool>(false);
            addJsonFlag(parser, *json, "the answers");
            return [json](Session& session) {
              const nlohmann::ordered_json status = statusOf(session.model());
              if (*json)
                std::cout << status.dump(2) << "\n";
              else
                printStatus(status, std::cout);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor status examples/controller.model.json --json"};
}

}  // namespace vantor_cli
