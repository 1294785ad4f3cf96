// Writing generated files: only those whose text changed, each replaced whole.
#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

#include "files/filereplacement.hpp"
#include "vantor/codegeneration.hpp"
#include "vantor/diagnostic.hpp"

namespace vn::codegen {

namespace {

namespace fs = std::filesystem;

// Takes the reason as finished text, so that an error code, errno and a plain sentence can all be
// raised as one CannotWriteFolder.
[[noreturn]] void cannotWriteFolder(const fs::path& folder, const std::string& reason) {
  vnsvThrowIExceptionFromDiagnostic(
      Diagnostic::create("vantor:codegen", "CannotWriteFolder", {folder.string(), reason}));
}

// A folder that is one, or nothing yet (made when written); raises otherwise.
bool folderExists(const fs::path& folder) {
  std::error_code error;
  const fs::file_status status = fs::status(folder, error);
  // Tested before `error`, because status() may set the error code for a missing path too; the
  // other way round, a folder still to be made would raise.
  if (status.type() == fs::file_type::not_found) return false;
  if (error) cannotWriteFolder(folder, error.message());
  if (status.type() != fs::file_type::directory) cannotWriteFolder(folder, "it is no folder");
  return true;
}

std::string textOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  // For an empty file this sets the failbit of `text`, as no character was inserted. The check
  // that follows looks at `in` instead, so an empty file reads as "".
  if (in) text << in.rdbuf();
  if (!in || in.bad())
    vnsvThrowIExceptionFromDiagnostic(
        Diagnostic::create("vantor:codegen", "CannotReadFile",
                           {path.string(), std::generic_category().message(errno)}));
  return text.str();
}

// What stands at the path is compared when it is a file; anything else is replaced, which
// refuses what is no regular file.
FileChange changeOf(const fs::path& path, const std::string& text) {
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // `error` isn't looked at: a path whose status can't be found out has neither type and counts as
  // Changed, which leaves the answer to the replacement.
  if (status.type() == fs::file_type::not_found) return FileChange::New;
  if (status.type() != fs::file_type::regular) return FileChange::Changed;
  return textOf(path) == text ? FileChange::Unchanged : FileChange::Changed;
}

}  // namespace

// Writes nothing. The entries stand in the order of generation.files, one for each, and writeFiles
// relies on that when it pairs them by index.
std::vector<PlannedFile> planFiles(const Generation& generation, const fs::path& folder) {
  std::vector<PlannedFile> planned;
  const bool exists = folderExists(folder);
  for (const GeneratedFile& file : generation.files) {
    const fs::path path = folder / file.name;
    planned.push_back({path, exists ? changeOf(path, file.text) : FileChange::New});
  }
  return planned;
}

std::vector<PlannedFile> writeFiles(const Generation& generation, const fs::path& folder) {
  // Planned before the folder is made, so that an unreadable file raises while nothing on disk has
  // changed yet.
  std::vector<PlannedFile> planned = planFiles(generation, folder);
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) cannotWriteFolder(folder, error.message());
  // create_directories also succeeds on an existing folder that can't be written to, so the right
  // to add entries is tested before the first file is replaced.
  if (::access(folder.c_str(), W_OK | X_OK) != 0)
    cannotWriteFolder(folder, std::generic_category().message(errno));
  for (std::size_t i = 0; i < planned.size(); ++i) {
    // An unchanged file keeps its modification time, so a build that goes by times doesn't compile
    // it again.
    if (planned[i].change == FileChange::Unchanged) continue;
    const std::string& text = generation.files[i].text;
    // Files are replaced one after another: when one raises, those before it keep their new text.
    vn::detail::replaceFile(
        planned[i].path, [&](std::ostream& out) { out << text; }, nullptr);
  }
  return planned;
}

}  // namespace vn::codegen
