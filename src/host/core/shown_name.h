// Names from outside (file names, paths, what a user typed) as a message shows them: bytes that
// a terminal or a page would take as control, a line break among them, are written as \xNN, so
// that a name can neither retitle nor clear a terminal nor forge a line of its own. Printable
// UTF-8 passes unchanged; a byte that is not part of valid UTF-8 is escaped too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace host {

std::string ShownName(std::string_view name);
inline std::string ShownName(const std::string& name) {
  return ShownName(std::string_view(name));
}
inline std::string ShownName(const char* name) {
  return ShownName(std::string_view(name));
}
inline std::string ShownName(const std::filesystem::path& name) {
  return ShownName(std::string_view(name.native()));
}

// A whole message as printed: as ShownName, but its line breaks are kept.
std::string ShownMessage(std::string_view message);

}  // namespace host
