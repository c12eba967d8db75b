// Pieces shared by the fuzz targets: a reader that draws choices from the fuzz
// input, a check that aborts with a message (libFuzzer then keeps the input),
// and a private scratch directory for the files a target needs.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace ventiq::fuzz {

[[noreturn]] inline void Fail(const char* condition, const char* file, int line, const std::string& detail) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n%s\n", file, line, condition, detail.c_str());
  std::abort();
}

#define FUZZ_CHECK(condition, detail)                                        \
  do {                                                                       \
    if (!(condition)) ::ventiq::fuzz::Fail(#condition, __FILE__, __LINE__, (detail)); \
  } while (0)

// Takes bytes from the front of the fuzz input; once it is used up every
// draw gives zeros, so any input, however short, is a complete case.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::uint8_t Byte() { return used_ < size_ ? data_[used_++] : 0; }
  // A choice among count values, 0 to count - 1.
  unsigned Pick(unsigned count) { return count == 0 ? 0 : Byte() % count; }
  bool Flag() { return (Byte() & 1) != 0; }
  template <class T>
  T Raw() {
    unsigned char bytes[sizeof(T)] = {};
    for (unsigned char& b : bytes) b = Byte();
    T value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
  }
  // Up to maxLength bytes as a text.
  std::string Text(std::size_t maxLength) {
    const std::size_t length = Pick(static_cast<unsigned>(maxLength + 1));
    std::string text;
    while (text.size() < length && used_ < size_) text.push_back(static_cast<char>(data_[used_++]));
    return text;
  }
  // Everything not drawn yet.
  std::string_view Rest() {
    const std::string_view rest(reinterpret_cast<const char*>(data_) + used_, size_ - used_);
    used_ = size_;
    return rest;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// A directory of its own for this fuzzing process, removed at exit.
inline std::filesystem::path MakeScratchDirectory() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/ventiq_fuzz_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  return std::filesystem::path(pattern);
}

inline void RemoveScratchDirectory();

inline const std::filesystem::path& ScratchDirectory() {
  static const std::filesystem::path directory = MakeScratchDirectory();
  // Registered after the path exists, so it runs before the path is destroyed.
  static const bool removedAtExit = std::atexit(RemoveScratchDirectory) == 0;
  (void)removedAtExit;
  return directory;
}

inline void RemoveScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDirectory(), ignored);
}

inline std::string WriteScratchFile(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path = ScratchDirectory() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path.string();
}

inline std::string ReadScratchFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace ventiq::fuzz
