// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

#include "Utf8Path.h"

namespace velmoro::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  // Tries up to 100 random names under the temporary folder. create_directory returns false when
  // the name already exists, so a folder left by another run is never reused; after 100 taken
  // names the constructor throws.
  TempDir() {
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path candidate = base / ("velmoro-test-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) {
        path_ = std::move(candidate);
        return;
      }
    }
    throw std::runtime_error("no new temporary folder");
  }
  // A destructor must not throw, so errors go into the error code, and a folder that cannot be
  // removed stays behind.
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Returns a UTF-8 string, the form WriteBytes and ReadBytes take.
  std::string File(const std::string& name) const {
    return Utf8FromPath(path_ / PathFromUtf8(name));
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(PathFromUtf8(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Binary mode keeps CR LF and zero bytes as they are; a file that cannot be opened gives an empty
// string.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(PathFromUtf8(path), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace velmoro::testing
