#include "SyncCommand.hpp"

#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/mappingmanager.hpp>

#include "CommandOptions.hpp"
#include "Session.hpp"

namespace vantor_cli {

void syncMapping(Session& session) {
  session.mapping().sync();
  session.noteMappingSynced();
}

Command syncCommand() {
  return {"sync", "Bring the model's C++ mapping in line with the model, as the host does",
          Command::Use::OnModel, [](CLI::App& parser, const CommandContext&) -> Action {
            auto output = std::make_shared<OutputOptions>();
            addOutputOptions(parser, *output, false);
            return [output](Session& session) {
              syncMapping(session);
              writeIfAsked(session, *output, false);
            };
          }};
}

}  // namespace vantor_cli
