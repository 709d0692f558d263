/*
 * Turns a page of 80x25 cells into the text form of a screen source, finds and reads the source
 * files on disk, and checks a crunched stream against its rules. The functions share no state.
 * Failures come back in different ways: an unset source directory gives an empty list, a broken
 * stream gives a message, and an attribute that the legend lacks throws.
 */
#include "screen_test_support.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/cp437.h"
#include "screens/crunched_image.h"

namespace screen_test {

std::string SourceOf(const Cells& cells, screen_source::Form form,
                     const std::vector<std::pair<char, uint8_t>>& legend) {
  // Maps back from attribute to key. emplace keeps the first entry, so when two keys share an
  // attribute the earlier one in the legend is used.
  std::map<uint8_t, char> key_of;
  std::string out = form == screen_source::Form::kRaw ? "form raw\n" : "form crunched\n";
  for (const auto& [key, attribute] : legend) {
    key_of.emplace(attribute, key);
    char line[16];
    std::snprintf(line, sizeof line, "%c = %02X\n", key, attribute);
    out += line;
  }
  out += "text\n";
  for (int row = 0; row < 25; ++row) {
    out += '|';
    for (int column = 0; column < 80; ++column) {
      const uint8_t code = cells[(row * 80 + column) * 2];
      // Code 0 is written as the visible symbol U+2400, so that the text holds no zero bytes.
      out += code == 0 ? std::string("\u2400") : std::string(platform::Cp437ToUtf8(code));
    }
    out += "|\n";
  }
  out += "attributes\n";
  for (int row = 0; row < 25; ++row) {
    out += '|';
    for (int column = 0; column < 80; ++column) {
      // at() throws std::out_of_range for an attribute that is not in the legend, so an incomplete
      // legend cannot yield a wrong page unnoticed.
      out += key_of.at(cells[(row * 80 + column) * 2 + 1]);
    }
    out += "|\n";
  }
  return out;
}

std::vector<std::filesystem::path> BuiltInSources() {
  const char* root = std::getenv("ZUNDA_SOURCE_DIR");
  std::vector<std::filesystem::path> sources;
  if (root == nullptr) return sources;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(root) / "src/screens/images")) {
    if (entry.path().extension() == ".screen") sources.push_back(entry.path());
  }
  // directory_iterator gives no fixed order, so the sort is what makes the list the same on every
  // run.
  std::sort(sources.begin(), sources.end());
  return sources;
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string CrunchedRuleBreak(const std::vector<uint8_t>& image) {
  using namespace crunched;
  bool foreground_set = false;
  bool background_set = false;
  int lines = 0;
  int cells_in_line = 0;
  for (size_t i = 0; i < image.size(); ++i) {
    const uint8_t code = image[i];
    int written = 0;
    if (code < kFirstBackground) {
      foreground_set = true;
    } else if (code < kNewLine) {
      background_set = true;
    } else if (code == kNewLine) {
      if (cells_in_line != 80) {
        return "line " + std::to_string(lines) + " has " + std::to_string(cells_in_line) + " cells";
      }
      ++lines;
      cells_in_line = 0;
    } else if (code == kBlankRun || code == kCharacterRun) {
      const size_t operands = code == kBlankRun ? 1 : 2;
      // i is always below size(), so the subtraction cannot wrap. The check has to come before
      // image[i + 1] is read.
      if (image.size() - i - 1 < operands) return "the image ends inside a run";
      // The count byte holds one less than the length: 79 stands for a full line of 80 cells.
      written = image[i + 1] + 1;
      // Skips the operands only; the loop's own ++i steps over the code itself.
      i += operands;
    } else if (code >= kFirstCharacter) {
      written = 1;
    }
    if (written > 0 && !(foreground_set && background_set)) {
      return "a character comes before both colours are set";
    }
    cells_in_line += written;
  }
  if (cells_in_line != 0) return "the last line is not ended by a new line";
  if (lines != 25) return std::to_string(lines) + " lines";
  return "";
}

}  // namespace screen_test
