// Helpers shared by the screen tests: pages built in code, their source text, the built-in
// sources on disk and the rules of a crunched stream.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "screen_source.h"

namespace screen_test {

using screen_source::Cells;

// The source text of a page whose cells all use attributes from `legend` (key, attribute).
std::string SourceOf(const Cells& cells, screen_source::Form form,
                     const std::vector<std::pair<char, uint8_t>>& legend);

// The built-in sources, in ScreenImage order.
std::vector<std::filesystem::path> BuiltInSources();
std::string ReadText(const std::filesystem::path& path);

// Walks a crunched stream as a decoder would and reports the first rule it breaks: 25 lines of
// exactly 80 cells, each ended by a new line, both colours set before the first character.
// Empty when the stream follows the rules.
std::string CrunchedRuleBreak(const std::vector<uint8_t>& image);

}  // namespace screen_test
