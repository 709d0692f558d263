// The readable source form of a built-in screen, parsed into the 2000 cells of a text page.
//
//   # comment                  anywhere outside the two layers
//   form crunched              or: form raw (the 4000-byte image, as in text memory)
//   a = 1F                     legend: a one-character key (not # or |) names an attribute
//   text                       then 25 lines |<80 cells>| of code page 437 glyphs in UTF-8
//   attributes                 then 25 lines |<80 keys>| of legend keys, cell for cell
//
// Each layer line is framed by '|' so that blanks at its end survive editors. Glyphs are the
// usual code page 437 ones (01h-1Fh as smileys, arrows and so on, 7Fh as a house); 00h, which
// shows as a blank, is written as U+2400 (the null symbol) to keep it apart from 20h.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace screen_source {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;
inline constexpr size_t kCellBytes = kRows * kColumns * 2;

// Character and attribute of each cell, row by row, as in text memory.
using Cells = std::array<uint8_t, kCellBytes>;

enum class Form { kRaw, kCrunched };

struct Screen {
  Form form;
  Cells cells;
};

// A source that breaks the rules; what() says where ("line 12: ...").
struct SourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a whole source file. Throws SourceError.
Screen ParseScreen(std::string_view source);

// The code page 437 byte for a glyph of the text layer, or -1 when the character has none.
int GlyphToCp437(char32_t glyph);

}  // namespace screen_source
