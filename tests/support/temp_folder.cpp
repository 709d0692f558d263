/*
 * Creates a uniquely named folder under the system's temporary directory, writes test files below
 * it and deletes the whole tree on destruction.
 */
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {

TempFolder::TempFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "zunda-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs the string's writable buffer.
  if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // Resolves symbolic links, so that path comparisons in tests do not fail on a linked temporary
  // directory.
  path_ = std::filesystem::canonical(tmpl);
}

TempFolder::~TempFolder() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempFolder::WriteFile(const std::filesystem::path& relative,
                           const std::vector<uint8_t>& bytes) const {
  const auto full = path_ / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void TempFolder::WriteFile(const std::filesystem::path& relative, std::string_view text) const {
  WriteFile(relative, std::vector<uint8_t>(text.begin(), text.end()));
}

void TempFolder::MakeDirectory(const std::filesystem::path& relative) const {
  std::filesystem::create_directories(path_ / relative);
}

}  // namespace test_support
