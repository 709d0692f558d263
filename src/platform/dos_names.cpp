#include "platform/dos_names.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/cp437.h"

namespace platform {

namespace {

char Upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Splits "NAME.EXT" at its last point; a name without a point has an empty extension.
void Split(std::string_view name, std::string_view* base, std::string_view* ext) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    *base = name;
    *ext = {};
  } else {
    *base = name.substr(0, dot);
    *ext = name.substr(dot + 1);
  }
}

bool ValidPart(std::string_view part, size_t max) {
  return !part.empty() && part.size() <= max &&
         std::all_of(part.begin(), part.end(), IsDosNameChar);
}

// The 11-character padded form of a name, as the directory holds it.
std::string Padded(std::string_view name) {
  if (name == "." || name == "..") {
    std::string out(name);
    out.resize(11, ' ');
    return out;
  }
  std::string_view base, ext;
  Split(name, &base, &ext);
  std::string out(base.substr(0, 8));
  out.resize(8, ' ');
  out += std::string(ext.substr(0, 3));
  out.resize(11, ' ');
  return out;
}

std::string Filtered(std::string_view part) {
  std::string out;
  for (const char c : part) {
    if (IsDosNameChar(c)) out += c;
  }
  return out;
}

// DOS capitals of code page 437 from 80h to A5h: a lower-case letter with a capital of its own
// in the code page becomes that capital, the other accented ones the plain ASCII capital.
constexpr unsigned char kCapitals80[0x26] = {
    0x80, 0x9A, 0x90, 0x41, 0x8E, 0x41, 0x8F, 0x80, 0x45, 0x45, 0x45, 0x49, 0x49,
    0x49, 0x8E, 0x8F, 0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55, 0x59, 0x99,
    0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,
};

char DosCapital(unsigned char c) {
  if (c >= 0x80 && c < 0x80 + sizeof kCapitals80) return static_cast<char>(kCapitals80[c - 0x80]);
  return Upper(static_cast<char>(c));
}

// The next character of UTF-8 text at *i, advancing *i; none when the bytes there are not a
// well-formed UTF-8 character (overlong, a surrogate, beyond U+10FFFF, cut short).
std::optional<char32_t> NextUtf8(std::string_view text, size_t* i) {
  const auto lead = static_cast<unsigned char>(text[*i]);
  if (lead < 0x80) {
    ++*i;
    return lead;
  }
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || *i + length > text.size()) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[*i + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  *i += length;
  return c;
}

// How DOS spells a host name, in capitals (see DirectoryNames); `whole` is false when
// characters had to be left out.
std::string Spelling(std::string_view host_name, bool* whole) {
  *whole = true;
  std::string cp437;
  cp437.reserve(host_name.size());
  bool any_beyond_ascii = false;
  bool every_one_has_a_glyph = true;
  for (size_t i = 0; i < host_name.size();) {
    const auto c = NextUtf8(host_name, &i);
    if (!c) {
      // Not UTF-8: every byte stands for itself, in ASCII capitals.
      std::string bytes;
      for (const char b : host_name) bytes.push_back(Upper(b));
      return bytes;
    }
    if (*c < 0x80) {
      cp437.push_back(Upper(static_cast<char>(*c)));
      continue;
    }
    any_beyond_ascii = true;
    const auto code = UnicodeToCp437(*c);
    if (code) {
      cp437.push_back(DosCapital(*code));
    } else {
      every_one_has_a_glyph = false;
    }
  }
  if (!any_beyond_ascii || every_one_has_a_glyph) return cp437;
  *whole = false;
  std::string ascii;
  for (const char b : cp437) {
    if (static_cast<unsigned char>(b) < 0x80) ascii.push_back(b);
  }
  return ascii;
}

}  // namespace

bool IsDosNameChar(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::strchr("!#$%&'()-@^_`{}~", c) != nullptr && c != '\0';
}

std::string NormaliseDosName(std::string_view name) {
  std::string upper;
  for (const char c : name) upper += Upper(c);
  if (!upper.empty() && upper.back() == '.' && upper != "." && upper != "..") upper.pop_back();
  if (upper == "." || upper == "..") return upper;
  if (std::count(upper.begin(), upper.end(), '.') > 1) return {};
  std::string_view base, ext;
  Split(upper, &base, &ext);
  if (!ValidPart(base, 8)) return {};
  if (upper.find('.') != std::string::npos && !ValidPart(ext, 3)) return {};
  return upper;
}

std::string DirectoryNames::Add(std::string_view host_name) {
  bool whole = true;
  std::string spelled = Spelling(host_name, &whole);
  constexpr size_t kLongest = 12;  // NAMENAME.EXT
  if (whole && spelled.size() <= kLongest && NormaliseDosName(spelled) == spelled &&
      given_.insert(spelled).second) {
    return spelled;
  }
  std::string_view base, ext;
  Split(spelled, &base, &ext);
  std::string alias_base = Filtered(base);
  if (alias_base.empty()) alias_base.assign(1, '_');
  const std::string alias_ext = Filtered(ext).substr(0, 3);
  const std::string dot_ext = alias_ext.empty() ? std::string{} : "." + alias_ext;
  // The aliases with a tail of d digits, ~N for N from 10^(d-1), keep 7 - d characters of the
  // name: all names that share those characters and the extension draw on the same aliases,
  // and the first N of them that may still be free is kept for the next such name.
  uint32_t first = 1;
  for (size_t digits = 1; digits <= 7; ++digits, first *= 10) {
    const std::string kept = alias_base.substr(0, 7 - digits);
    std::string aliases = kept;
    aliases += static_cast<char>('0' + digits);
    aliases += dot_ext;
    uint32_t& next = next_alias_[aliases];
    for (uint32_t n = std::max(next, first); n < first * 10; ++n) {
      std::string candidate = kept;
      candidate += '~';
      candidate += std::to_string(n);
      candidate += dot_ext;
      if (given_.insert(candidate).second) {
        next = n + 1;
        return candidate;
      }
    }
    next = first * 10;
  }
  return {};
}

std::string PatternTemplate(std::string_view pattern) {
  std::string upper;
  for (const char c : pattern) upper += Upper(c);
  if (upper == "." || upper == "..") return Padded(upper);
  std::string_view base, ext;
  Split(upper, &base, &ext);
  auto part = [](std::string_view p, size_t width) {
    std::string out;
    for (const char c : p) {
      if (out.size() == width) break;
      if (c == '*') {
        out.resize(width, '?');
        break;
      }
      out += c;
    }
    out.resize(width, ' ');
    return out;
  };
  std::string out = part(base, 8);
  out.append(part(ext, 3));
  return out;
}

bool MatchesTemplate(std::string_view name, std::string_view tmpl) {
  const std::string padded = Padded(name);
  for (size_t i = 0; i < 11; ++i) {
    if (tmpl[i] != '?' && tmpl[i] != padded[i]) return false;
  }
  return true;
}

}  // namespace platform
