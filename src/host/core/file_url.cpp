/*
 * Escapes the path byte by byte, so a blank becomes %20 and a two-byte UTF-8 character two
 * escapes; the path must already be absolute, as it is appended unchanged otherwise.
 */
#include "host/core/file_url.h"

#include <cstdint>

namespace host {

std::string FileUrl(const std::filesystem::path& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  for (const char c : path.string()) {
    // Unsigned, so that bytes from 80h up give a valid index into kHex.
    const auto byte = static_cast<uint8_t>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                       c == '~' || c == '/';
    if (plain) {
      url.push_back(c);
    } else {
      url += {'%', kHex[byte >> 4], kHex[byte & 0x0F]};
    }
  }
  return url;
}

}  // namespace host
