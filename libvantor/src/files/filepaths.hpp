#pragma once

// The paths of model files as the reader resolves them, and model references between folders.
#include <filesystem>
#include <string>

namespace vn::detail {

// Absolute, with links resolved as far as the path exists; the empty path is the working
// directory. Two paths of one file are the same path.
std::filesystem::path normalPath(const std::filesystem::path& path);

// A relative `modelFile` from normal folder `from` as a path from normal folder `to` that leads
// to the same file; an absolute one, or one between a folder and itself, stays as it is.
std::string rebasedBetweenNormal(const std::string& modelFile, const std::filesystem::path& from,
                                 const std::filesystem::path& to);

}  // namespace vn::detail
