// The floor process of the whole-process rows of scripts/bench, and their measurement. It links
// nothing of the project, so that it starts as a plain JSON program starts:
//   bench_process roundtrip PATH OUT  parses the file with RapidJSON and writes it again,
//                                     indented by two blanks, to OUT (- for standard output);
//                                     a file is replaced as vantor save replaces it
//   bench_process measure OUT COMMAND [ARGUMENTS...]
//                                     runs the command with its standard output to OUT and
//                                     prints its wall-clock seconds and its peak resident
//                                     memory in KiB
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/prettywriter.h>

extern char** environ;

namespace {

int usage() {
  std::cerr << "usage: bench_process roundtrip PATH OUT | "
               "bench_process measure OUT COMMAND [ARGUMENTS...]\n";
  return 2;
}

int failed(const std::string& what) {
  std::cerr << "bench_process: " << what << ": " << std::strerror(errno) << "\n";
  return 1;
}

// The whole file, followed by the zero that RapidJSON's parse in place stops at.
bool readWhole(const char* path, std::string& text) {
  const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  bool read = ::fstat(descriptor, &status) == 0;
  if (read) text.resize(static_cast<std::size_t>(status.st_size));
  for (std::size_t done = 0; read && done < text.size();) {
    const ssize_t n = ::read(descriptor, text.data() + done, text.size() - done);
    read = n > 0;
    done += read ? static_cast<std::size_t>(n) : 0;
  }
  ::close(descriptor);
  return read;
}

// Writes the tree indented by two blanks, and a newline, to `out`; false when a write failed.
bool writePretty(const rapidjson::Document& tree, std::FILE* out) {
  char buffer[1 << 16];
  rapidjson::FileWriteStream stream(out, buffer, sizeof buffer);
  rapidjson::PrettyWriter<rapidjson::FileWriteStream> writer(stream);
  writer.SetIndent(' ', 2);
  tree.Accept(writer);
  stream.Put('\n');
  stream.Flush();
  return std::fflush(out) == 0 && !std::ferror(out);
}

// Replaces the file as a save does: a new file beside it, written and synchronised, renamed
// over it, and the folder synchronised.
int replaceFile(const rapidjson::Document& tree, const std::string& path) {
  const std::string temporary = path + ".roundtrip";
  std::FILE* out = std::fopen(temporary.c_str(), "wx");
  if (!out) return failed(temporary);
  const bool written = writePretty(tree, out) && ::fsync(::fileno(out)) == 0;
  if (std::fclose(out) != 0 || !written) return failed(temporary);
  if (std::rename(temporary.c_str(), path.c_str()) != 0) return failed(path);
  const std::string folder = std::filesystem::absolute(path).parent_path().string();
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool synced = descriptor >= 0 && ::fsync(descriptor) == 0;
  if (descriptor >= 0) ::close(descriptor);
  return synced ? 0 : failed(folder);
}

int roundtrip(const char* path, const std::string& out) {
  std::string text;
  if (!readWhole(path, text)) return failed(path);
  rapidjson::Document tree;
  if (tree.ParseInsitu(text.data()).HasParseError()) {
    std::cerr << "bench_process: " << path << " is no JSON\n";
    return 1;
  }
  if (out != "-") return replaceFile(tree, out);
  return writePretty(tree, stdout) ? 0 : failed("standard output");
}

int measure(const char* out, char** command) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, command[0], &actions, nullptr, command, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    errno = spawned;
    return failed(command[0]);
  }
  int status = 0;
  struct rusage usage {};
  if (::wait4(child, &status, 0, &usage) != child) return failed("wait4");
  const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "bench_process: " << command[0] << " failed\n";
    return 1;
  }
  std::cout << seconds.count() << " " << usage.ru_maxrss << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "roundtrip" && argc == 4) return roundtrip(argv[2], argv[3]);
  if (command == "measure" && argc >= 4) return measure(argv[2], argv + 3);
  return usage();
}
