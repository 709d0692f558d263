#include "host/sound/id3_tag.h"

#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

namespace host {

namespace {

constexpr uint8_t kUtf8 = 3;

// Seven bits a byte, the highest first.
void PutSyncSafe(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>((value >> (7 * (3 - i))) & 0x7F);
}

void AddFrame(std::vector<uint8_t>& tag, const char* id, const std::string& content) {
  const size_t at = tag.size();
  tag.resize(at + 10);
  std::memcpy(tag.data() + at, id, 4);
  PutSyncSafe(tag.data() + at + 4, static_cast<uint32_t>(content.size()));
  tag.insert(tag.end(), content.begin(), content.end());
}

}  // namespace

std::vector<uint8_t> Id3Tag(const SoundTags& tags) {
  if (tags.empty()) return {};
  // A frame's content: UTF-8, then its parts, each but the last ended by a zero.
  const auto content = [](std::initializer_list<std::string_view> parts) {
    std::string bytes(1, static_cast<char>(kUtf8));
    for (const std::string_view* part = parts.begin(); part != parts.end(); ++part) {
      if (part != parts.begin()) bytes += '\0';
      bytes += *part;
    }
    return bytes;
  };
  std::vector<uint8_t> tag(10);
  std::memcpy(tag.data(), "ID3\x04\x00\x00", 6);
  if (!tags.title.empty()) AddFrame(tag, "TIT2", content({tags.title}));
  // A comment: its language, then an empty description.
  if (!tags.comment.empty()) AddFrame(tag, "COMM", content({"eng", tags.comment}));
  if (!tags.software.empty()) AddFrame(tag, "TSSE", content({tags.software}));
  for (const auto& [name, value] : tags.fields) AddFrame(tag, "TXXX", content({name, value}));
  PutSyncSafe(tag.data() + 6, static_cast<uint32_t>(tag.size() - 10));
  return tag;
}

}  // namespace host
