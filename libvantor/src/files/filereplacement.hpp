#pragma once

// Replacing a file all at once: the new text goes to a temporary file of an unpredictable name
// beside it, which is renamed over it once complete and on disk. Whatever fails or interrupts the
// save, the file stays as it was and no temporary file is left behind.
#include <filesystem>
#include <functional>
#include <iosfwd>

namespace vn::detail {

// Gives `path` the text `write` puts into the stream. A symbolic link is written through: the
// file it leads to gets the text, the link stays. An existing file keeps its permissions, and its
// owner and group as far as the user may give them; a new one gets 0666 less the umask. A target
// that is no regular file (a directory, a device, a FIFO, a socket) is refused with
// "vantor:modelfile:NotARegularFile"; other failures raise "vantor:modelfile:CannotWrite".
// `afterWritten`, when given, is called once the temporary file holds the whole text, before it
// replaces the target.
void replaceFile(const std::filesystem::path& path, const std::function<void(std::ostream&)>& write,
                 void (*afterWritten)());

// The file that replaceFile(path) gives the text: the one the links at `path` lead to, if any.
std::filesystem::path replacedFile(const std::filesystem::path& path);

}  // namespace vn::detail
