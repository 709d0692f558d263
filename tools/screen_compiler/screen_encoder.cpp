#include "screen_encoder.h"

#include <algorithm>
#include <vector>

#include "screens/crunched_image.h"
#include "screens/screen_image.h"

namespace screen_source {

namespace {

// Codes that turn attribute `from` into `to`.
void ChangeAttribute(uint8_t from, uint8_t to, std::vector<uint8_t>& out) {
  if ((from & 0x0F) != (to & 0x0F)) out.push_back(to & 0x0F);
  if ((from & 0x70) != (to & 0x70)) out.push_back(crunched::kFirstBackground + ((to >> 4) & 7));
  if ((from & 0x80) != (to & 0x80)) out.push_back(crunched::kBlinkToggle);
}

}  // namespace

std::vector<uint8_t> CrunchCells(const Cells& cells) {
  using namespace crunched;
  std::vector<uint8_t> out;
  // Set both colours explicitly (and the blink bit if needed) before the first character.
  const uint8_t first = cells[1];
  out.push_back(first & 0x0F);
  out.push_back(kFirstBackground + ((first >> 4) & 7));
  if (first & 0x80) out.push_back(kBlinkToggle);
  uint8_t attribute = first;

  for (int row = 0; row < kRows; ++row) {
    const uint8_t* line = cells.data() + row * kColumns * 2;
    for (int column = 0; column < kColumns;) {
      const uint8_t character = line[column * 2];
      const uint8_t cell_attribute = line[column * 2 + 1];
      int run = 1;
      while (column + run < kColumns && line[(column + run) * 2] == character &&
             line[(column + run) * 2 + 1] == cell_attribute) {
        ++run;
      }
      ChangeAttribute(attribute, cell_attribute, out);
      attribute = cell_attribute;
      const auto count = static_cast<uint8_t>(run - 1);
      if (character == ' ' && run >= 3) {
        out.insert(out.end(), {kBlankRun, count});
      } else if (character < kFirstCharacter || run >= 4) {
        // Bytes below 20h are codes, so those characters can only be written as a run.
        out.insert(out.end(), {kCharacterRun, count, character});
      } else {
        out.insert(out.end(), run, character);
      }
      column += run;
    }
    out.push_back(kNewLine);
  }
  return out;
}

std::vector<uint8_t> CompileScreen(const Screen& screen) {
  if (screen.form == Form::kRaw) return {screen.cells.begin(), screen.cells.end()};
  std::vector<uint8_t> image = CrunchCells(screen.cells);
  if (image.size() == kRawImageBytes) {
    throw SourceError(
        "the crunched image is exactly 4000 bytes, the size of a raw image; change a cell");
  }
  // The decoder of the program must give back the page cell for cell.
  std::vector<uint8_t> segment(0x10000);
  DecodeCrunchedImage(image.data(), static_cast<uint16_t>(image.size()), segment.data());
  if (!std::equal(screen.cells.begin(), screen.cells.end(), segment.begin())) {
    throw std::logic_error("the crunched image does not decode to its screen");
  }
  return image;
}

}  // namespace screen_source
