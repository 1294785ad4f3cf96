/*
 * Describes the serve subcommand to the command line: its options, their checks and the action
 * that runs it. Parsing fills an arguments object, and the action later loads the model from it
 * and hands session and options to the server.
 */
#include "ServeCommand.hpp"

#include <memory>

#include <CLI/CLI.hpp>

#include "Server.hpp"
#include "Session.hpp"

namespace vantor_cli {

Command serveCommand() {
  return {"serve",
          "Edit the model's mapping in a browser: a local HTTP server whose page shows it as "
          "tables",
          Command::Use::Alone,
          [](CLI::App& parser, const CommandContext&) -> Action {
            struct Arguments {
              std::string model;
              vantor_serve::ServeOptions options;
            };
            // Shared, because the parser writes into it after this function has returned and the
            // action reads it later still; the action's copy of the pointer keeps it alive.
            auto arguments = std::make_shared<Arguments>();
            parser.add_option("MODEL", arguments->model, "Model file")->required();
            parser
                .add_option("--port", arguments->options.port,
                            "Port to listen on; 0 picks a free one (default 8765)")
                ->check(CLI::Range(0, 65535));
            parser
                .add_option("-o,--output", arguments->options.output,
                            "Saves write here (atomically) instead of the model's file")
                ->check([](const std::string& path) {
                  // CLI11 takes an empty string from a check as success and any other text as the
                  // error.
                  return path.empty() || path == "-" ? std::string("needs a file name")
                                                     : std::string();
                });
            parser.add_option("--bind", arguments->options.address,
                              "Address to listen on (default 127.0.0.1, loopback only); another "
                              "one is reachable from other machines");
            return [arguments](Session& session) {
              // The model must be loaded first: the server takes its starting text and its default
              // save path from the session.
              session.load(arguments->model);
              vantor_serve::serve(session, arguments->options);
            };
          },
          /*modelAfterSubcommand=*/false,
          "vantor serve examples/controller.model.json --port 0"};
}

}  // namespace vantor_cli
