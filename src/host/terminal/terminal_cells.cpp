#include "host/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <string>

#include "host/core/display_frame.h"
#include "platform/cp437.h"

namespace host {

namespace {

constexpr int kPageRows = 25;

bool HoldsText(const uint8_t* page, int row) {
  for (int column = 0; column < 80; ++column) {
    const uint8_t code = page[row * 160 + column * 2];
    if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
        (code >= 'a' && code <= 'z')) {
      return true;
    }
  }
  return false;
}

// The page's row at the terminal's top. A terminal of 24 rows (the size most open at) shows
// the page without its last row, or without its first when only the last holds text (the
// intro's "Press any key to continue" under a row of shades).
int FirstShownRow(const uint8_t* page, int rows) {
  if (rows >= kPageRows) return 0;
  return HoldsText(page, kPageRows - 1) && !HoldsText(page, 0) ? 1 : 0;
}

// The page in the middle of the terminal.
void ComposeText(const platform::Machine& machine, bool blink_visible, TerminalPicture& picture) {
  const uint8_t* page = machine.displayed_text_page();
  const int first = FirstShownRow(page, picture.rows);
  const int shown_rows = std::min(kPageRows - first, picture.rows);
  const int top = (picture.rows - shown_rows) / 2 - first;
  const int left = (picture.columns - 80) / 2;
  for (int row = first; row < first + shown_rows; ++row) {
    for (int column = 0; column < 80; ++column) {
      const uint8_t code = page[row * 160 + column * 2];
      const uint8_t attribute = page[row * 160 + column * 2 + 1];
      TerminalCell& cell = picture.at(top + row, left + column);
      cell.background = Rgb8(platform::Vga::TextColour((attribute >> 4) & 0x07));
      cell.foreground = Rgb8(platform::Vga::TextColour(attribute & 0x0F));
      const bool shown = (attribute & 0x80) == 0 || blink_visible;
      cell.glyph = shown ? platform::Cp437ToUnicode(code) : U' ';
    }
  }
}

// The colour index the oscilloscope draws in: the palette's brightest entry, the lowest of
// equals, as the scope chooses it.
uint8_t InkIndex(const platform::Machine& machine) {
  const auto& dac = machine.vga().dac();
  int best = -1;
  uint8_t ink = 15;
  for (int i = 0; i < 256; ++i) {
    const int sum = dac[i].red + dac[i].green + dac[i].blue;
    if (sum > best) {
      best = sum;
      ink = static_cast<uint8_t>(i);
    }
  }
  return ink;
}

// Sums of colours, for the mean colour of an area.
struct ColourSum {
  uint32_t red = 0, green = 0, blue = 0, count = 0;
  void Add(uint32_t rgb) {
    red += rgb >> 16;
    green += (rgb >> 8) & 0xFF;
    blue += rgb & 0xFF;
    ++count;
  }
  void Add(const ColourSum& other) {
    red += other.red;
    green += other.green;
    blue += other.blue;
    count += other.count;
  }
  uint32_t Mean(uint32_t fallback) const {
    if (count == 0) return fallback;
    const uint32_t half = count / 2;
    return (red + half) / count << 16 | (green + half) / count << 8 | (blue + half) / count;
  }
};

// The dot of braille pattern U+2800 at column 0..1 and row 0..3 of the cell.
constexpr uint8_t kBrailleDot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

void ComposeMode13(const platform::Machine& machine, TerminalPicture& picture) {
  // A character cell is about twice as high as wide: 4:3 is 8 columns to 3 rows.
  int width = std::min(picture.columns, 320);
  int height = width * 3 / 8;
  if (height > picture.rows) {
    height = std::min(picture.rows, 200);
    width = height * 8 / 3;
  }
  if (width == 0 || height == 0) return;
  const int left = (picture.columns - width) / 2;
  const int top = (picture.rows - height) / 2;
  const uint8_t* pixels = machine.memory() + platform::Vga::kGraphicsBase;
  std::array<uint32_t, 256> colours;
  for (int i = 0; i < 256; ++i) colours[i] = Rgb8(machine.vga().dac()[i]);
  const uint8_t ink = InkIndex(machine);
  // Each pixel falls in exactly one cell and one of its 2x4 dot places, so that no dot of the
  // trace is lost however small the cells are. The picture around the dots shows as the mean
  // of each half cell.
  for (int row = 0; row < height; ++row) {
    const int y0 = row * 200 / height;
    const int y1 = (row + 1) * 200 / height;
    for (int column = 0; column < width; ++column) {
      const int x0 = column * 320 / width;
      const int x1 = (column + 1) * 320 / width;
      ColourSum halves[2];
      uint8_t dots = 0;
      for (int y = y0; y < y1; ++y) {
        const int dot_row = (y - y0) * 4 / (y1 - y0);
        for (int x = x0; x < x1; ++x) {
          const uint8_t index = pixels[y * 320 + x];
          if (index == ink) {
            dots |= kBrailleDot[dot_row][(x - x0) * 2 / (x1 - x0)];
          } else {
            halves[dot_row / 2].Add(colours[index]);
          }
        }
      }
      TerminalCell& cell = picture.at(top + row, left + column);
      if (dots != 0) {
        ColourSum all = halves[0];
        all.Add(halves[1]);
        cell = TerminalCell{static_cast<char32_t>(kBrailleBase + dots), colours[ink],
                            all.Mean(colours[ink])};
      } else {
        const uint32_t upper = halves[0].Mean(halves[1].Mean(0));
        cell = TerminalCell{kUpperHalfBlock, upper, halves[1].Mean(upper)};
      }
    }
  }
}

void ComposeNotice(TerminalPicture& picture) {
  const std::u32string lines[] = {
      U"The display needs 80x24.",
      U"Make the terminal larger.",
  };
  const int first = std::max(0, picture.rows / 2 - 1);
  for (int i = 0; i < 2 && first + i < picture.rows; ++i) {
    const int length = std::min(static_cast<int>(lines[i].size()), picture.columns);
    const int left = (picture.columns - length) / 2;
    for (int x = 0; x < length; ++x) {
      TerminalCell& cell = picture.at(first + i, left + x);
      cell.glyph = lines[i][static_cast<size_t>(x)];
      cell.foreground = 0xFFFFFF;
    }
  }
}

}  // namespace

TerminalPicture ComposeTerminal(const platform::Machine& machine, bool blink_visible, int columns,
                                int rows, std::u32string_view status) {
  if (!status.empty() && rows > kPageRows && columns >= 80) {
    TerminalPicture picture = ComposeTerminal(machine, blink_visible, columns, rows - 1);
    const bool graphics = machine.vga().mode() == 0x13;
    const int row = graphics ? rows - 1 : (rows - 1 - kPageRows) / 2 + kPageRows;
    picture.cells.insert(picture.cells.begin() + static_cast<std::ptrdiff_t>(row) * columns,
                         static_cast<size_t>(columns), TerminalCell{});
    picture.rows = rows;
    const int left = (columns - 80) / 2;
    for (int x = 0; x < 80; ++x) {
      picture.at(row, left + x) =
          TerminalCell{x + 1 < 80 && x > 0 && static_cast<size_t>(x - 1) < status.size()
                           ? status[static_cast<size_t>(x - 1)]
                           : U' ',
                       kStatusForeground, kStatusBackground};
    }
    return picture;
  }
  TerminalPicture picture{std::max(columns, 0), std::max(rows, 0), {}};
  picture.cells.resize(static_cast<size_t>(picture.columns) * picture.rows);
  if (picture.cells.empty()) return picture;
  if (machine.vga().mode() == 0x13) {
    ComposeMode13(machine, picture);
  } else if (columns < 80 || rows < kPageRows - 1) {
    ComposeNotice(picture);
  } else {
    ComposeText(machine, blink_visible, picture);
  }
  return picture;
}

}  // namespace host
