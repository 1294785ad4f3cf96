#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace vantor_cli {

// "vantor operations [NAME]": which host-facing free operations the loaded plug-in provides;
// asked for one, the answer is a diagnostic when the plug-in does not provide it.
class OperationsCommand {
 public:
  explicit OperationsCommand(CLI::App& app);
  OperationsCommand(const OperationsCommand&) = delete;
  OperationsCommand& operator=(const OperationsCommand&) = delete;

  // Whether the command line chose it.
  explicit operator bool() const { return static_cast<bool>(*command_); }
  void run() const;

 private:
  CLI::App* command_;
  std::string name_;
};

}  // namespace vantor_cli
