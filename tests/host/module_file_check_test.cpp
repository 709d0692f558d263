// A shared module cut short is found before it is loaded (and mapped past its end).
#include "host/process/module_file_check.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace host {
namespace {

// A shared library this test has loaded: the C++ library's.
std::filesystem::path LoadedLibrary() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&std::terminate), &info) == 0) return {};
  return info.dli_fname;
}

TEST(ModuleFileDamage, AModuleCutShortAnywhereIsDamaged) {
  const std::filesystem::path library = LoadedLibrary();
  ASSERT_FALSE(library.empty());
  std::ifstream in(library, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
  ASSERT_GT(bytes.size(), 4096u);
  EXPECT_EQ(ModuleFileDamage(library), std::nullopt);
  test_support::TempFolder folder;
  const std::string whole = std::to_string(bytes.size());
  const struct {
    size_t size;
    std::string damage;
  } cases[] = {
      {0, "cut short at 0 bytes, of the 64 it needs"},  // the ELF header
      {10, "cut short at 10 bytes, of the 64 it needs"},
      {200, ""},  // the program headers and more
      {bytes.size() / 2, ""},
      {bytes.size() - 1, "cut short at " + std::to_string(bytes.size() - 1) + " bytes, of the " +
                             whole + " it needs"},  // the section headers at the end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const auto cut = folder.path() / "cut.so";
    folder.WriteFile("cut.so", std::string_view(bytes.data(), c.size));
    const std::optional<std::string> damage = ModuleFileDamage(cut);
    ASSERT_TRUE(damage);
    if (!c.damage.empty()) {
      EXPECT_EQ(*damage, c.damage);
    }
    EXPECT_THAT(*damage, testing::StartsWith("cut short at " + std::to_string(c.size) + " bytes"));
  }
  folder.WriteFile("text.so", std::string(100, 'x'));
  EXPECT_EQ(ModuleFileDamage(folder.path() / "text.so"), "not a shared library of this machine");
}

}  // namespace
}  // namespace host
