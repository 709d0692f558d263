// Directory search over host names of any bytes. Input: entries separated by zero bytes, each a
// kind byte (bit 0: directory, bit 1: inside the directory made last) and a host name. The DOS
// view of every directory lists each host entry once under a unique 8.3 name; every listed
// directory can be entered and left without leaving the mounted folder, every listed file opens,
// and "*.669" with attribute 20h finds only .669 files of the full listing.
//
// Built as fuzz_crowded_directory (ZUNDA_FUZZ_CROWDS), a kind byte whose high half is 4 makes a
// crowd: many empty files named after the entry's name with a number before its extension
// ("take .669" gives "take 0.669", "take 1.669", ...). Two bytes after the kind give how many,
// kind bit 3 adds 65,536, up to MostCrowdFiles() in all: folders past a 16-bit count, and long
// names sharing their first characters by the ten thousand. A crowded folder is listed in full,
// and of its entries the first and last are visited (every open and change of directory lists it
// again). A crowd's cost grows with its files, some 20 us each in the instrumented build, so that
// an input of the full 66,000 takes seconds, hence a target of its own; ZUNDA_FUZZ_CROWD_FILES
// bounds them lower for the short runs of fuzz/run-fuzzers.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/dos_names.h"
#include "reused_machine.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxEntries = 48;
// The files that the crowds of one input may hold in all.
size_t MostCrowdFiles() {
#ifdef ZUNDA_FUZZ_CROWDS
  static const size_t most = [] {
    const char* bound = std::getenv("ZUNDA_FUZZ_CROWD_FILES");
    return bound != nullptr ? std::strtoul(bound, nullptr, 10) : 66'000;  // past a 16-bit count
  }();
  return most;
#else
  return 0;
#endif
}
constexpr size_t kMaxHostName = 255;
constexpr int kMaxDepth = 3;

struct Listed {
  std::string name;
  uint8_t attribute;
};

std::vector<Listed> Search(const char* pattern, uint8_t attributes) {
  std::vector<Listed> found;
  dos::FindRecord record{};
  dos::SetTransferArea(&record);
  for (bool more = dos::FindFirst(pattern, attributes); more; more = dos::FindNext()) {
    FUZZ_CHECK(std::find(record.name, record.name + sizeof record.name, '\0') !=
               record.name + sizeof record.name);
    found.push_back(Listed{record.name, record.attribute});
    FUZZ_CHECK(found.size() <= kMaxEntries + MostCrowdFiles() + 2);
  }
  return found;
}

size_t VisibleHostEntries(const fs::path& dir) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string()[0] != '.') ++n;
  }
  return n;
}

bool IsDot(std::string_view name) {
  return name == "." || name == "..";
}

bool Inside(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void CheckDirectory(platform::Machine& m, const fs::path& root, int depth) {
  const fs::path here = m.files().CurrentHostDirectory();
  FUZZ_CHECK(Inside(root, here));

  const auto all = Search("*.*", 0x3F);
  std::set<std::string> names;
  size_t real = 0;
  for (const Listed& e : all) {
    FUZZ_CHECK(names.insert(e.name).second);
    if (IsDot(e.name)) {
      FUZZ_CHECK(depth > 0 && (e.attribute & dos::kAttrDirectory) != 0);
      continue;
    }
    ++real;
    FUZZ_CHECK(e.name.size() <= 12 && platform::NormaliseDosName(e.name) == e.name);
  }
  FUZZ_CHECK(real == VisibleHostEntries(here));

  for (const Listed& e : Search("*.669", dos::kAttrArchive)) {
    FUZZ_CHECK((e.attribute & dos::kAttrDirectory) == 0);
    FUZZ_CHECK(e.name.size() > 4 && e.name.substr(e.name.size() - 4) == ".669");
    FUZZ_CHECK(names.count(e.name) == 1);
  }

  // A crowded folder: only its first and last entries are visited.
  const bool crowded = all.size() > kMaxEntries + 2;
  const size_t first = std::min<size_t>(depth > 0 ? 2 : 0, all.size());
  auto visited = [&](size_t i) { return !crowded || i == first || i + 1 == all.size(); };
  for (size_t i = 0; i < all.size(); ++i) {
    const Listed& e = all[i];
    if (IsDot(e.name) || !visited(i)) continue;
    if ((e.attribute & dos::kAttrDirectory) != 0) {
      if (depth >= kMaxDepth) continue;
      FUZZ_CHECK(dos::ChangeDirectory(e.name.c_str()));
      CheckDirectory(m, root, depth + 1);
      FUZZ_CHECK(dos::ChangeDirectory(".."));
      FUZZ_CHECK(m.files().CurrentHostDirectory() == here);
    } else {
      uint16_t handle;
      FUZZ_CHECK(dos::Open(e.name.c_str(), &handle));
      FUZZ_CHECK(dos::Close(handle));
    }
  }
}

// Makes `count` empty files in `folder` named after `name`, a number before its extension.
void MakeCrowd(const fs::path& folder, std::string_view name, size_t count) {
  const size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view ext =
      dot == std::string_view::npos ? std::string_view{} : name.substr(dot);
  for (size_t i = 0; i < count; ++i) {
    const fs::path path = folder / (std::string(base) + std::to_string(i) + std::string(ext));
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    if (fd >= 0) close(fd);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz_support::ReusedMachine rm;
  auto fresh = rm.Fresh();
  platform::Machine& m = fresh.machine();
  const fs::path& root = rm.root();
  fs::path last_directory;  // relative to the root
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t made = 0;
  size_t crowd = 0;
  while (!input.empty() && made < kMaxEntries) {
    const std::string_view chunk = input.substr(0, input.find('\0'));
    input.remove_prefix(std::min(input.size(), chunk.size() + 1));
    if (chunk.size() < 2) continue;
    const uint8_t kind = static_cast<uint8_t>(chunk[0]);
    const bool is_crowd = MostCrowdFiles() > 0 && (kind & 0xF0) == 0x40;
    if (is_crowd && chunk.size() < 4) continue;
    std::string name(chunk.substr(is_crowd ? 3 : 1, kMaxHostName));
    std::erase(name, '/');
    if (name.empty() || IsDot(name)) continue;
    const fs::path relative = (kind & 2) != 0 ? last_directory / name : fs::path(name);
    if (is_crowd) {
      const size_t wanted = static_cast<uint8_t>(chunk[1]) |
                            size_t{static_cast<uint8_t>(chunk[2])} << 8 |
                            ((kind & 8) != 0 ? size_t{1} << 16 : 0);
      const size_t count = std::min(wanted, MostCrowdFiles() - crowd);
      MakeCrowd(root / relative.parent_path(), relative.filename().string(), count);
      crowd += count;
      ++made;
      continue;
    }
    std::error_code ec;
    if (fs::exists(root / relative, ec)) continue;
    if ((kind & 1) != 0) {
      fs::create_directory(root / relative, ec);
      if (!ec) last_directory = relative;
    } else {
      rm.folder().WriteFile(relative, "669");
    }
    ++made;
  }

  CheckDirectory(m, root, 0);
  FUZZ_CHECK(dos::ChangeDirectory(".."));
  FUZZ_CHECK(m.files().CurrentHostDirectory() == root);
  dos::ChangeDirectory("..\\..\\etc");
  FUZZ_CHECK(Inside(root, m.files().CurrentHostDirectory()));
  return 0;
}
