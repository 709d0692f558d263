#include "platform/dos_names.h"

#include <algorithm>
#include <cctype>
#include <cstring>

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
    const char u = Upper(c);
    if (IsDosNameChar(u)) out += u;
  }
  return out;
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

std::string DosNameFor(std::string_view host_name, const std::set<std::string>& taken) {
  auto is_taken = [&](const std::string& n) { return taken.contains(n); };
  std::string upper;
  for (const char c : host_name) upper.push_back(Upper(c));
  const std::string direct = NormaliseDosName(host_name);
  if (!direct.empty() && direct == upper && !is_taken(direct)) return direct;
  std::string_view base, ext;
  Split(host_name, &base, &ext);
  if (base.empty()) base = host_name;  // a name like ".profile" has no base before its point
  std::string alias_base = Filtered(base);
  if (alias_base.empty()) alias_base.assign(1, '_');
  std::string alias_ext = Filtered(ext).substr(0, 3);
  for (unsigned n = 1;; ++n) {
    std::string tail = "~";
    tail.append(std::to_string(n));
    std::string candidate = alias_base.substr(0, 8 - tail.size());
    candidate.append(tail);
    if (!alias_ext.empty()) {
      candidate.push_back('.');
      candidate.append(alias_ext);
    }
    if (!is_taken(candidate)) return candidate;
  }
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
