/*
 * Parses the text form of a screen into character and attribute bytes, in two passes. ParseScreen
 * first sorts the lines into form, legend and the two layers, checking only their structure; once
 * everything is present it decodes each layer row with LayerCells and looks up glyphs and legend
 * keys cell by cell. The legend may therefore stand before or after the layers. Each rule broken
 * throws a SourceError, with the line number where one line is to blame.
 */
#include "screen_source.h"

#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "platform/cp437.h"

namespace screen_source {

namespace {

// Stands for byte 00h in a text layer; GlyphToCp437 enters it by hand, and its loop over the other
// codes starts at 1.
constexpr char32_t kNullGlyph = U'\u2400';

std::string Where(int line) {
  return "line " + std::to_string(line) + ": ";
}

// Decodes UTF-8; nullopt for a malformed sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    size_t extra = 0;
    char32_t c = lead;
    // The high bits of the lead byte tell how many continuation bytes follow, and the mask keeps
    // its payload bits. A continuation byte (80h to BFh) in lead position matches none of these
    // and is refused.
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, c = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, c = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, c = lead & 0x07;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    // The sequence would run past the end of the text; this must be tested before text[i + k] is
    // read.
    if (text.size() - i <= extra) return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<uint8_t>(text[i + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits: E2 90 80 goes 2h, 90h, 2400h.
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(c);
    i += extra + 1;
  }
  return out;
}

// A source line with its number counted from 1. The text is a view into the source, which must
// outlive it.
struct Line {
  int number;
  std::string_view text;
};

// Blank lines are kept so that the numbers match the file. A carriage return before the line feed
// is dropped, since it would otherwise hide the closing bar of a layer line. A final line feed
// adds no empty line.
std::vector<Line> SplitLines(std::string_view source) {
  std::vector<Line> lines;
  int number = 1;
  while (!source.empty()) {
    const size_t end = source.find('\n');
    std::string_view line = source.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back({number++, line});
    if (end == std::string_view::npos) break;
    source.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::optional<uint8_t> ParseHexByte(std::string_view s) {
  if (s.size() != 2) return std::nullopt;
  unsigned value = 0;
  for (char c : s) {
    value <<= 4;
    if (c >= '0' && c <= '9') {
      value |= c - '0';
    } else if (c >= 'A' && c <= 'F') {
      value |= c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
      value |= c - 'a' + 10;
    } else {
      return std::nullopt;
    }
  }
  return static_cast<uint8_t>(value);
}

// The 80 characters between the frame bars of a layer line.
std::u32string LayerCells(const Line& line) {
  // Decoded before counting, because a glyph may take several bytes and the width is measured in
  // characters.
  const auto decoded = DecodeUtf8(line.text);
  if (!decoded) throw SourceError(Where(line.number) + "not valid UTF-8");
  const std::u32string& s = *decoded;
  // The size test keeps a lone '|' from serving as both bars.
  if (s.size() < 2 || s.front() != U'|' || s.back() != U'|') {
    throw SourceError(Where(line.number) + "a layer line must start and end with '|'");
  }
  std::u32string cells = s.substr(1, s.size() - 2);
  if (cells.size() != kColumns) {
    throw SourceError(Where(line.number) + "the line has " + std::to_string(cells.size()) +
                      " cells, expected 80");
  }
  return cells;
}

// Looks at the untrimmed text, so the bar must be in the very first column; an indented one ends
// the layer.
bool IsLayerLine(const Line& line) {
  return !line.text.empty() && line.text.front() == '|';
}

std::string CodePoint(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

// The reverse table is built once, on the first call. If two codes shared a glyph, emplace would
// keep the lower one.
int GlyphToCp437(char32_t glyph) {
  static const std::map<char32_t, uint8_t> codes = [] {
    std::map<char32_t, uint8_t> table{{kNullGlyph, 0x00}};
    for (int code = 1; code < 256; ++code) {
      table.emplace(platform::Cp437ToUnicode(static_cast<uint8_t>(code)),
                    static_cast<uint8_t>(code));
    }
    return table;
  }();
  const auto entry = codes.find(glyph);
  return entry == codes.end() ? -1 : entry->second;
}

Screen ParseScreen(std::string_view source) {
  const std::vector<Line> lines = SplitLines(source);
  std::optional<Form> form;
  std::map<char, uint8_t> legend;
  std::vector<Line> text_layer;
  std::vector<Line> attribute_layer;

  // An index rather than a range loop, because a layer heading consumes the lines that follow it.
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    const std::string_view content = Trim(line.text);
    if (content.empty() || content.front() == '#') continue;
    if (IsLayerLine(line)) {
      throw SourceError(Where(line.number) + "layer line outside 'text' or 'attributes'");
    }
    if (content == "text" || content == "attributes") {
      std::vector<Line>& layer = content == "text" ? text_layer : attribute_layer;
      // A heading without lines fails the row count below, so an empty layer here, and after the
      // loop, means its heading has not been seen.
      if (!layer.empty()) {
        throw SourceError(Where(line.number) + "a second '" + std::string(content) + "'");
      }
      while (i + 1 < lines.size() && IsLayerLine(lines[i + 1])) layer.push_back(lines[++i]);
      if (layer.size() != kRows) {
        throw SourceError(Where(line.number) + "the " + std::string(content) + " layer has " +
                          std::to_string(layer.size()) + " lines, expected 25");
      }
      continue;
    }
    // A legend key is followed by a blank, so "f = 1F" does not match here and goes on to the
    // legend test.
    if (content.starts_with("form")) {
      const std::string_view value = Trim(content.substr(4));
      if (form) throw SourceError(Where(line.number) + "a second 'form'");
      if (value == "raw") {
        form = Form::kRaw;
      } else if (value == "crunched") {
        form = Form::kCrunched;
      } else {
        throw SourceError(Where(line.number) + "form must be 'raw' or 'crunched'");
      }
      continue;
    }
    // Legend entry: "k = HH", then an optional comment.
    const bool key_ok = content.size() >= 6 && content[0] > ' ' && content[0] < 0x7F &&
                        content[0] != '|' && content[1] == ' ' && content[2] == '=' &&
                        content[3] == ' ' && (content.size() == 6 || content[6] == ' ');
    // The digits are cut out only when the shape fits: substr(4, 2) throws std::out_of_range on
    // content shorter than 4 characters.
    const auto value = key_ok ? ParseHexByte(content.substr(4, 2)) : std::nullopt;
    if (!value) {
      throw SourceError(Where(line.number) + "expected 'form', 'text', 'attributes' or a " +
                        "legend entry such as 'a = 1F'");
    }
    if (!legend.emplace(content[0], *value).second) {
      throw SourceError(Where(line.number) + "legend key '" + content[0] + "' given twice");
    }
  }
  if (!form) throw SourceError("no 'form raw' or 'form crunched' line");
  if (text_layer.empty()) throw SourceError("no 'text' layer");
  if (attribute_layer.empty()) throw SourceError("no 'attributes' layer");

  Screen screen{*form, {}};
  for (int row = 0; row < kRows; ++row) {
    const std::u32string glyphs = LayerCells(text_layer[row]);
    const std::u32string keys = LayerCells(attribute_layer[row]);
    for (int column = 0; column < kColumns; ++column) {
      const int code = GlyphToCp437(glyphs[column]);
      if (code < 0) {
        throw SourceError(Where(text_layer[row].number) + "column " + std::to_string(column) +
                          ": " + CodePoint(glyphs[column]) + " is not a code page 437 glyph");
      }
      const char32_t key = keys[column];
      // Tested before narrowing to char: U+0161 would otherwise become 61h and pass for the key
      // 'a'.
      const auto entry = key < 0x80 ? legend.find(static_cast<char>(key)) : legend.end();
      if (entry == legend.end()) {
        throw SourceError(Where(attribute_layer[row].number) + "column " + std::to_string(column) +
                          ": " + CodePoint(key) + " is not a key of the legend");
      }
      // Two bytes a cell, character first: row 1, column 2 is cell 82, at bytes 164 and 165.
      screen.cells[(row * kColumns + column) * 2] = static_cast<uint8_t>(code);
      screen.cells[(row * kColumns + column) * 2 + 1] = entry->second;
    }
  }
  return screen;
}

}  // namespace screen_source
