// A host folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace test_support {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes a file (creating its folders) relative to the folder.
  void WriteFile(const std::filesystem::path& relative, const std::vector<uint8_t>& bytes) const;
  void WriteFile(const std::filesystem::path& relative, std::string_view text) const;
  void MakeDirectory(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path path_;
};

}  // namespace test_support
