// Names from outside (paths, list entries) in a line the host writes on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` with its control characters (below 20h, and 7Fh) shown as '?', so that a name can
// neither break the line nor steer the terminal.
inline std::string PrintableText(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) c = '?';
  }
  return shown;
}

}  // namespace host
