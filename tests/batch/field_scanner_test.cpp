// The field scanner over an input file: fields across the file's read
// buffer. The cases of the format itself are in tests/records, on bytes in
// memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/file_io.h"
#include "batch/batch_reader.h"
#include "batch_test_support.h"

namespace ventiq::testing {
namespace {

// Fields that straddle the boundary of the read buffer are read whole.
TEST_F(ScratchDirectoryTest, FieldsAcrossTheReadBufferAreReadWhole) {
  std::string bytes;
  for (int i = 0; i < 60000; ++i) bytes += "\"id " + std::to_string(i) + "\", " + std::to_string(i) + ".5\r\n";
  ASSERT_GT(bytes.size(), 3u * 256 * 1024);
  WriteFile(dir_ / "big.inp", bytes);
  std::string opened;
  const auto file = BatchInputFile::Open("big.inp", opened);
  InputFieldScanner scanner(*file);
  for (int i = 0; i < 60000; ++i) {
    std::string id;
    scanner.ReadText(id);
    ASSERT_EQ(id, "id " + std::to_string(i));
    ASSERT_EQ(scanner.ReadNumber().value, static_cast<float>(i + 0.5));
  }
  EXPECT_TRUE(file->AtEnd());
}

}  // namespace
}  // namespace ventiq::testing
