#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace testutil {

// A fresh directory of its own under the temporary folder, removed with everything in it at the
// end of the scope. Test processes run side by side, those of other checkouts too, so no test
// writes to a fixed name there.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor_test_XXXXXX").string();
    if (mkdtemp(pattern.data())) {
      path_ = pattern;
    } else {
      ADD_FAILURE() << "cannot make a scratch directory from " << pattern;
    }
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(const std::string& name) const { return path_ / name; }
  std::filesystem::path write(const std::string& name, const std::string& text) const {
    const std::filesystem::path written = file(name);
    std::ofstream(written) << text;
    return written;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace testutil
