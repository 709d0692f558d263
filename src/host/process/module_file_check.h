// Whether a shared module's file is whole before it is loaded: a file cut short (an interrupted
// copy or install) is mapped all the same, and the first touch of a page past its end ends the
// process with SIGBUS. The ELF header, the program and section header tables, and what each
// segment and section takes of the file must lie inside it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace host {

// Empty when the file is whole; else what is wrong with it, such as "cut short at 61728 bytes,
// of the 123456 it needs".
std::optional<std::string> ModuleFileDamage(const std::filesystem::path& path);

}  // namespace host
