#pragma once

#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

class VNRootBD;

namespace vantor_cli {

// "vantor edit MODEL add-block JSON | remove-block PATH [--silent] | set-block PATH KEY=VALUE...
// | move-block PATH OTHER_MODEL [--other-output OUT]" with [-o OUT] [--events]: the host's
// edits of a model, which tell its mappings (vn::edit).
class EditCommand {
 public:
  explicit EditCommand(CLI::App& app);
  EditCommand(const EditCommand&) = delete;
  EditCommand& operator=(const EditCommand&) = delete;

  // Whether the command line chose it.
  explicit operator bool() const { return static_cast<bool>(*command_); }
  // Runs the chosen edit. `afterLoading` runs once the model files are read, told whether
  // --events was given: the command line's feature levels and event printing are the caller's.
  void run(const std::function<void(bool events)>& afterLoading) const;

 private:
  // `other` is the model a block moves to.
  void edit(VNRootBD& model, VNRootBD* other) const;

  CLI::App* command_;
  CLI::App* addBlock_;
  CLI::App* removeBlock_;
  CLI::App* setBlock_;
  CLI::App* moveBlock_;
  std::string model_;
  std::string output_;
  bool events_ = false;
  std::string json_;
  std::string path_;
  bool silent_ = false;
  std::vector<std::string> assignments_;
  std::string otherModel_;
  std::string otherOutput_;
};

}  // namespace vantor_cli
