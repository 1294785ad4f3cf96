#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <vantor/mappingmanager.hpp>
#include <vantor/model.hpp>
#include <vantor/modelfile.hpp>
#include <vantor/qvarray.hpp>

namespace CLI {
class App;
}

namespace vantor_cli {

// Options of the whole tool, given before or after the command.
struct GlobalOptions {
  std::string plugin;
  std::vector<std::string> features;  // NAME=LEVEL
  bool events = false;
  bool quiet = false;  // no progress, no notices
  std::uintmax_t maxFileSize = vn::kDefaultMaxModelFileSize;
};

// How messages name standard input read as a model file ("-").
inline constexpr const char* kStandardInputName = "<stdin>";

// Declares the global options on `parser`.
void addGlobalOptions(CLI::App& parser, GlobalOptions& options);
// Their help, for the foot of every command's help.
std::string globalOptionsHelp();

// What the commands of one process share: the global options and the loaded model with its
// C++ mapping. State that is not saved lives as long as the session.
class Session {
 public:
  // Loads the plug-in and sets the command line's feature levels.
  explicit Session(GlobalOptions options);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Loads a model file ("-": standard input, whose model references are relative to the
  // working folder) at the levels the file sets (the switches' defaults where it says nothing,
  // whatever a model loaded before set); the command line's levels apply again once it is
  // loaded. The mapping is the saved one, else one made now by the registered factory. A failed
  // load keeps the model loaded before.
  void load(const std::string& path);
  bool hasModel() const { return model_ != nullptr; }
  VNRootBD& model() const;
  // The file the model was loaded from, as given.
  const std::string& modelPath() const { return modelPath_; }
  vn::ModelMapping& mapping() const;
  // The mapping as a script value.
  qvArray root() const;
  // Whether --events asks for what the commands fire to be printed.
  bool showsEvents() const { return options_.events; }

  // Writes the model with its mapping to `path`, or to standard output for "-".
  void save(const std::string& path, bool dropUnofferedValues) const;
  // From now on standard output holds the model that "-o -" writes and nothing else: what the
  // commands print goes to standard error.
  void giveStandardOutputToTheModel();
  // Whether notices (as "not written") are printed: not with --quiet.
  bool saysNotices() const { return !options_.quiet; }

 private:
  void applyFeatureLevels() const;
  // A command that works on a model before a script loaded one is a usage error.
  void requireModel() const;

  GlobalOptions options_;
  // Where "-" writes the model: standard output's own buffer.
  std::unique_ptr<std::ostream> modelOutput_;
  std::unique_ptr<VNRootBD> model_;
  vn::ModelMapping* mapping_ = nullptr;
  std::string modelPath_;
};

// Loads a model file as a process of its own would: every feature switch the file does not set
// is at its default while it loads and after. A failed load puts every level back as it was.
// "-" reads standard input.
std::unique_ptr<VNRootBD> loadAtFileLevels(const std::string& path);

// The model's C++ mapping: the saved one, else one the plug-in's registered factory makes now.
vn::ModelMapping& cppMappingOf(VNRootBD& model);

// Prints the warnings reported since the last call on standard error.
void printWarnings();

}  // namespace vantor_cli
