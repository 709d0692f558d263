// Whether the terminal shows UTF-8. A locale that names UTF-8 says so; any other (none at all
// in a minimal shell, a container, cron) says little about the terminal, so the terminal is
// asked: a two-byte character followed by a cursor position report moves the cursor one
// column where UTF-8 is shown and two where the bytes are taken one by one. A terminal that
// does not answer is taken to show UTF-8 when the locale is C or POSIX, as most do today.
#pragma once

namespace host {

// Expects the locale set from the environment. Switches LC_CTYPE to a UTF-8 one (C.UTF-8)
// when the terminal shows UTF-8 and the locale does not name it. Reads and writes the
// terminal on the given descriptors; the probe's characters are erased again.
bool TerminalShowsUtf8(int input_fd, int output_fd);

}  // namespace host
