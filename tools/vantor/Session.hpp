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
namespace obex {
class COSEventData;
}
namespace vn::mi {
class Handle;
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
  // Replaces the loaded model with the one a model file text describes, loaded as `load`
  // loads a file; the model's path, and whether the mapping is known, stay. A text that does
  // not load keeps the model.
  void restore(const std::string& text);
  bool hasModel() const { return model_ != nullptr; }
  VNRootBD& model() const;
  // The file the model was loaded from, as given.
  const std::string& modelPath() const { return modelPath_; }
  vn::ModelMapping& mapping() const;
  // Whether the mapping is the model's own: the model file held it, or a whole-model pass has
  // brought it in line with the model since (else the factory made it when the file loaded).
  bool mappingIsKnown() const { return mappingIsKnown_; }
  void noteMappingSynced() { mappingIsKnown_ = true; }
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
  void take(std::unique_ptr<VNRootBD> loaded, const std::string& path);
  // A command that works on a model before a script loaded one is a usage error.
  void requireModel() const;

  GlobalOptions options_;
  // Where "-" writes the model: standard output's own buffer.
  std::unique_ptr<std::ostream> modelOutput_;
  std::unique_ptr<VNRootBD> model_;
  vn::ModelMapping* mapping_ = nullptr;
  bool mappingIsKnown_ = false;
  std::string modelPath_;
};

// Loads a model file as a process of its own would: every feature switch the file does not set
// is at its default while it loads and after. A failed load puts every level back as it was.
// "-" reads standard input.
std::unique_ptr<VNRootBD> loadAtFileLevels(const std::string& path);
// The same for a model file's text; `sourceName` stands for the file in messages.
std::unique_ptr<VNRootBD> loadTextAtFileLevels(const std::string& text,
                                               const std::string& sourceName);

// The model's C++ mapping: the saved one, else one the plug-in's registered factory makes now.
vn::ModelMapping& cppMappingOf(VNRootBD& model);
// Whether the model has a C++ mapping (a loaded model: whether its file held one).
bool hasCppMapping(const VNRootBD& model);

// An event as --events prints it: "event NAME on CLASS", then ": SOURCE" when it has a source
// text.
std::string eventText(vn::mi::Handle& source, const std::string& name,
                      const obex::COSEventData& data);

// Collects the events fired while it lives, in that form, and prints them as well when the
// session's --events asks for it.
class EventCapture {
 public:
  explicit EventCapture(const Session& session);
  ~EventCapture();
  EventCapture(const EventCapture&) = delete;
  EventCapture& operator=(const EventCapture&) = delete;
  const std::vector<std::string>& events() const { return events_; }

 private:
  bool printing_;
  std::vector<std::string> events_;
};

// Prints the warnings reported since the last call on standard error.
void printWarnings();

}  // namespace vantor_cli
