/*
 * Builds the player's status as one line of text, for a row of fixed width and for a title.
 * WordsOf words the status in three parts, Safe decodes each and replaces characters that cannot
 * be shown, and StatusLine or StatusTitle joins them. The parts stay separate until then so that
 * StatusLine can shorten the song's name alone.
 */
#include "host/controls/status_text.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "platform/cp437.h"

namespace host {

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// m:ss, or h:mm:ss from an hour on.
std::string PlayingTime(platform::Nanoseconds time) {
  // Negative times show as 0:00 and fractions of a second are dropped; 3,725 seconds give 1:02:05.
  const int64_t seconds =
      std::max<platform::Nanoseconds>(time, 0) / platform::kNanosecondsPerSecond;
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
  }
  return text;
}

bool IsControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// The channels of the mask, "2 5"; "solo 3" when all but one are muted.
std::string Muted(uint8_t muted) {
  for (int channel = 1; channel <= kChannels; ++channel) {
    // Passing 0 rather than the current mask matters: SoloMask returns 0 for a channel already
    // soloed. Solo 3 is the mask FBh, all bits but bit 2.
    if (muted == SoloMask(0, channel)) return "solo " + std::to_string(channel);
  }
  std::string text = "muted";
  for (int channel = 1; channel <= kChannels; ++channel) {
    if ((muted & (1u << (channel - 1))) != 0) text += " " + std::to_string(channel);
  }
  return text;
}

// The status in three parts: what plays and where, the song's name, what is heard.
struct Words {
  std::string head, name, tail;
};

Words WordsOf(const PlayerStatus& status, bool hint) {
  Words words;
  std::string& line = words.head;
  line = status.playback == Playback::kPlaying  ? "Playing"
         : status.playback == Playback::kPaused ? "Paused"
                                                : "Stopped";
  if (!status.song.empty()) {
    line += " " + PlayingTime(status.position);
    if (status.length) line += " / " + PlayingTime(*status.length);
  }
  if (status.place) {
    line +=
        "  " + std::to_string(status.place->song + 1) + "/" + std::to_string(status.place->songs);
  }
  if (!status.song.empty()) {
    const std::string file = status.song.filename().string();
    words.name = "  " + status.title;
    if (status.title != file) words.name += " (" + file + ")";
  }
  if (status.muted != 0) words.tail += "  " + Muted(status.muted);
  if (status.solo_pending) words.tail += "  solo: 1-8?";
  // The key hint fills the line only while there is no song to name and nothing is paused.
  if (hint && status.song.empty() && status.playback != Playback::kPaused) {
    words.tail += "  (Space pause, , . seek, 1-8 mute, s solo; see --help)";
  }
  return words;
}

}  // namespace

// Malformed input never stops the decoding: a bad lead byte gives one U+FFFD and moves on by a
// single byte, so the next valid character is still found. A three-byte form cut off after two
// bytes therefore gives two replacements.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    char32_t c = length == 1   ? lead
                 : length == 2 ? lead & 0x1F
                 : length == 3 ? lead & 0x0F
                               : lead & 0x07;
    // The length is checked against the end first, so the loop below cannot read past the text.
    bool good = length > 0 && i + static_cast<size_t>(length) <= text.size();
    for (int k = 1; good && k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[i + static_cast<size_t>(k)]);
      good = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    // kLeast is indexed by the sequence's length: C0h 80h decodes to 0, below the 80h that two
    // bytes must reach, and is rejected.
    good = good && c >= kLeast[length] && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
    out.push_back(good ? c : kReplacement);
    i += good ? static_cast<size_t>(length) : 1;
  }
  return out;
}

namespace {

// Characters a terminal's cell and a title take.
std::u32string Safe(const std::string& text) {
  std::u32string line = DecodeUtf8(text);
  for (char32_t& c : line) {
    // Controls are replaced after decoding, so that the two-byte forms of 80h..9Fh are caught too
    // and a line break in a song's title cannot split the row.
    if (IsControl(c)) c = U'?';
    if (c > 0xFFFF) c = kReplacement;  // beyond what the terminal's cells and titles take
  }
  return line;
}

}  // namespace

std::u32string StatusLine(const PlayerStatus& status) {
  const Words words = WordsOf(status, true);
  const std::u32string head = Safe(words.head);
  std::u32string name = Safe(words.name);
  const std::u32string tail = Safe(words.tail);
  // The min keeps the unsigned subtraction from wrapping when head and tail alone fill the row.
  const size_t room = kStatusRowWidth - std::min(kStatusRowWidth, head.size() + tail.size());
  // The name gives way so that the tail stays visible: with room for 10, a name of 15 becomes 9
  // characters and an ellipsis. Without a tail the name is left whole, so the result can be longer
  // than kStatusRowWidth.
  if (name.size() > room && !tail.empty()) {
    name.resize(room > 0 ? room - 1 : 0);
    if (room > 0) name.push_back(U'\u2026');
  }
  return head + name + tail;
}

// Unlike StatusLine, leaves out the key hint and does not shorten the name.
std::string StatusTitle(const PlayerStatus& status) {
  const Words words = WordsOf(status, false);
  std::string title = "ZUNDA Norkel - ";
  for (const char32_t c : Safe(words.head + words.name + words.tail)) {
    platform::AppendUtf8(title, c);
  }
  return title;
}

}  // namespace host
