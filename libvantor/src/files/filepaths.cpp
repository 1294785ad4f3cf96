#include "files/filepaths.hpp"

#include <system_error>

#include "vantor/modelfile.hpp"

namespace vn {

namespace detail {

namespace fs = std::filesystem;

fs::path normalPath(const fs::path& path) {
  std::error_code ignored;
  const fs::path absolute = fs::absolute(path.empty() ? fs::path(".") : path, ignored);
  fs::path normal = fs::weakly_canonical(absolute, ignored);
  return normal.empty() ? absolute.lexically_normal() : normal;
}

// Both folders are free of links, so the new path is their lexical difference, unless a ".."
// after a link in the given path leads elsewhere than it reads: then it starts from the file's
// own path.
std::string rebasedBetweenNormal(const std::string& modelFile, const fs::path& from,
                                 const fs::path& to) {
  const fs::path path(modelFile);
  if (path.is_absolute() || from == to) return modelFile;
  const fs::path joined = from / path;
  fs::path located = joined.lexically_normal();
  std::error_code error;
  if (fs::exists(joined, error) && !fs::equivalent(located, joined, error))
    located = normalPath(joined);
  return located.lexically_relative(to).generic_string();
}

}  // namespace detail

std::string rebasedModelFile(const std::string& modelFile, const std::filesystem::path& from,
                             const std::filesystem::path& to) {
  return detail::rebasedBetweenNormal(modelFile, detail::normalPath(from), detail::normalPath(to));
}

}  // namespace vn
