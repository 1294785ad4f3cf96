/*
 * Runs the mapping's whole-model sync, both as a command and as a function other callers can
 * share. The command syncs first and calls writeIfAsked second, so what is written holds the
 * synced mapping.
 */
#include "SyncCommand.hpp"

#include <memory>

#include <CLI/CLI.hpp>

#include <vantor/mappingmanager.hpp>

#include "CommandOptions.hpp"
#include "Progress.hpp"
#include "Session.hpp"

namespace vantor_cli {

void syncMapping(Session& session) {
  const Phase syncing("sync");
  session.mapping().sync();
  // Reached only when sync() returns; if it throws, the session is not told that the mapping is
  // synced.
  session.noteMappingSynced();
}

Command syncCommand() {
  return {"sync",
          "Bring the model's C++ mapping in line with the model, as the host does",
          Command::Use::OnModel,
          [](CLI::App& parser, const CommandContext& context) -> Action {
            // Shared because the parser fills the options after this function has returned and the
            // action reads them later.
            auto output = std::make_shared<OutputOptions>();
            addOutputOptions(parser, *output, false);
            return [output, alone = !context.inScript](Session& session) {
              syncMapping(session);
              writeIfAsked(session, *output, alone);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor sync examples/ports.model.json -o synced.model.json"};
}

}  // namespace vantor_cli
