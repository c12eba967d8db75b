// Shared pieces of the tests that touch real files: a scratch directory that
// becomes the working directory, file helpers, and the code of a raised run
// error. Needs only the file layer's floor (base).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "base/run_error.h"

namespace ventiq::testing {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(VENTIQ_FIXTURES_DIR) / name;
}

// The code of the run error that action raises, 0 when it raises none.
inline std::int16_t CodeOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunError& error) {
    return error.code();
  }
  return 0;
}

// A fresh directory for each test, made the working directory so that the
// names typed in the dialog are short and the header lines do not depend on it.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "ventiq_batch_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(dir_, ignored);
  }

  // Copies a fixture into the scratch directory under the given name.
  void CopyFixture(const std::string& fixture, const std::string& as) {
    std::filesystem::copy_file(FixturePath(fixture), dir_ / as);
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace ventiq::testing
