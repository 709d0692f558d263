// Play-list files (.m3u, .m3u8, .pls) of any bytes. Input: a byte whose bit 0 chooses the
// format (.pls when set) and whose bits 1 to 3 the most entries (1 to 8), then the list's text.
// Each line gives at most one entry or one refusal (and the list one more when it is cut);
// entries are within the bound, hold no zero byte and lie in the list's folder unless absolute;
// a refusal is one printable line that begins with the list's name and its line, in the order
// of the lines; parsing is the same twice.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "host/menus/play_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const host::PlayListFormat format =
      (data[0] & 1) != 0 ? host::PlayListFormat::kPls : host::PlayListFormat::kM3u;
  const host::PlayListLimits limits{size, 1 + size_t{(data[0] >> 1) & 7u}};
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path list = "songs/list.m3u";
  const host::PlayListContents contents = host::ParsePlayList(text, format, list, limits);

  size_t lines = 1;
  for (const char c : text) lines += c == '\n' ? 1 : 0;
  FUZZ_CHECK(contents.entries.size() <= limits.entries);
  FUZZ_CHECK(contents.entries.size() + contents.refusals.size() <= lines + 1);
  for (const host::PlayListEntry& entry : contents.entries) {
    const std::string path = entry.path.string();
    FUZZ_CHECK(!path.empty() && path.find('\0') == std::string::npos);
    FUZZ_CHECK(entry.path.is_absolute() || path.starts_with("songs/"));
    FUZZ_CHECK(entry.source.starts_with("songs/list.m3u:"));
  }
  for (size_t i = 0; i < contents.refusals.size(); ++i) {
    const host::PlayListRefusal& refusal = contents.refusals[i];
    FUZZ_CHECK(refusal.line >= 1 && refusal.line <= lines);
    FUZZ_CHECK(i == 0 || contents.refusals[i - 1].line <= refusal.line);
    FUZZ_CHECK(
        refusal.message.starts_with("songs/list.m3u:" + std::to_string(refusal.line) + ": "));
    FUZZ_CHECK(InWords(refusal.message));
  }
  const host::PlayListContents again = host::ParsePlayList(text, format, list, limits);
  FUZZ_CHECK(again.entries.size() == contents.entries.size() &&
             again.refusals == contents.refusals);
  return 0;
}
