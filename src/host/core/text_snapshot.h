// The text snapshot of the displayed page: 25 lines of 80 characters (code page 437 as UTF-8),
// an empty line, then 25 lines of 160 capital hex digits, the attribute bytes. Lines end in LF.
#pragma once

#include <string>

#include "platform/machine.h"

namespace host {

// The characters alone: the first 25 lines of the snapshot.
std::string PageText(const platform::Machine& machine);

// The page the VGA displays. In mode 13h the text pages keep their contents and the displayed
// page is written all the same.
std::string TextSnapshot(const platform::Machine& machine);

}  // namespace host
