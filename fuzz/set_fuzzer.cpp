// Drives `vantor set MODEL PATH VALUE -o OUT` in-process on the example model with every
// mapping class: the input's first line is the property path, the rest the value's text. Any
// path and any text either sets the property and writes a file that loads back to the same
// text, or fails with nothing written.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <vantor/diagnostic.hpp>
#include <vantor/modelfile.hpp>

#include "CommandLine.hpp"
#include "ModelCommands.hpp"
#include "Session.hpp"

#include "FuzzSupport.hpp"

namespace {

using fuzz::check;

const vantor_cli::CommandRegistry& commands() {
  static const vantor_cli::CommandRegistry registry = [] {
    vantor_cli::CommandRegistry made;
    made.add(vantor_cli::setCommand());
    return made;
  }();
  return registry;
}

// Takes every character and keeps none: the command's output streams stay good, so its exit
// code is what the command itself answers (a stream without a buffer fails every write, which
// the command line reports as a write error).
class DiscardingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type character) override { return traits_type::not_eof(character); }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

// A folder of this process's own for the written model, removed when it ends.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string name = (std::filesystem::temp_directory_path() / "set_fuzzer.XXXXXX").string();
    check(mkdtemp(name.data()) != nullptr);
    folder_ = name;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  std::filesystem::path file(const char* name) const { return folder_ / name; }

 private:
  std::filesystem::path folder_;
};

const ScratchFolder& scratchFolder() {
  static const ScratchFolder folder;
  return folder;
}

const std::filesystem::path& outputFile() {
  static const std::filesystem::path file = scratchFolder().file("out.model.json");
  return file;
}

// The example model written compact under its own name: every run loads it, and most of its
// text as written is indentation.
const std::filesystem::path& modelFile() {
  static const std::filesystem::path file = [] {
    const std::filesystem::path example = CODEMAPPING_FUZZ_MODEL;
    std::ifstream in(example);
    const std::filesystem::path compact = scratchFolder().file(example.filename().c_str());
    std::ofstream(compact) << nlohmann::ordered_json::parse(in).dump();
    return compact;
  }();
  return file;
}

std::string textOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int runSet(const std::string& path, const std::string& value) {
  std::vector<std::string> words = {
      "vantor", "set", modelFile().string(), "-o", outputFile().string(), "--", path, value};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  return vantor_cli::runCommandLine(commands(), static_cast<int>(argv.size()), argv.data());
}

// What was written loads, with its mapping, and saves to the same text.
void checkLoadsBack(const std::filesystem::path& file) {
  const std::string written = textOf(file);
  try {
    const std::unique_ptr<VNRootBD> model = vantor_cli::loadAtFileLevels(file.string());
    vantor_cli::cppMappingOf(*model);
    check(vn::modelToText(*model) == written);
  } catch (const vn::IException&) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The command's messages would drown the fuzzer's; sanitizer reports do not use these streams.
  static DiscardingBuffer discarded;
  std::cout.rdbuf(&discarded);
  std::cerr.rdbuf(&discarded);
  // The command line then aborts on an event its object's class does not declare.
  setenv("VANTOR_STRICT_EVENTS", "1", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t lineEnd = input.find('\n');
  const std::string path = input.substr(0, lineEnd);
  const std::string value = lineEnd == std::string::npos ? "" : input.substr(lineEnd + 1);
  // Arguments are C strings: a NUL byte cannot reach the command.
  if (path.find('\0') != std::string::npos || value.find('\0') != std::string::npos) return 0;
  std::filesystem::remove(outputFile());
  const int exitCode = runSet(path, value);
  const bool written = std::filesystem::exists(outputFile());
  check(exitCode == 0 ? written : !written);
  if (written) checkLoadsBack(outputFile());
  vn::clearWarnings();
  return 0;
}
