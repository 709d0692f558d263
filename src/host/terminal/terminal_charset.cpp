/*
 * Decides whether the terminal shows UTF-8, first by the locale's codeset and otherwise by a
 * probe. The probe writes a two-byte character, asks for the cursor position and reads the column
 * from the reply. The terminal's modes are changed only for the probe and put back before the
 * answer is judged.
 */
#include "host/terminal/terminal_charset.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace host {

namespace {

constexpr std::chrono::milliseconds kAnswerTimeout{400};

bool NamesUtf8(const char* codeset) {
  return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
}

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

// The column (1-based) of a cursor position report ESC [ row ; column R in reply.
std::optional<int> ReportedColumn(std::string_view reply) {
  // The last ESC [ is taken, so keys typed ahead of the report are skipped: "x\033[7;2R" gives 2.
  const size_t start = reply.rfind("\033[");
  if (start == std::string_view::npos) return std::nullopt;
  const size_t semicolon = reply.find(';', start);
  const size_t end = reply.find('R', start);
  if (semicolon == std::string_view::npos || end == std::string_view::npos || end < semicolon) {
    return std::nullopt;
  }
  int column = 0;
  for (size_t i = semicolon + 1; i < end; ++i) {
    if (reply[i] < '0' || reply[i] > '9') return std::nullopt;
    column = column * 10 + (reply[i] - '0');
  }
  return column;
}

std::optional<int> ProbeColumn(int input_fd, int output_fd) {
  termios saved{};
  if (tcgetattr(input_fd, &saved) != 0) return std::nullopt;
  termios raw = saved;
  // The report ends in R, not in a newline, so line mode would hold it back, and echo would print
  // it on the screen.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  tcsetattr(input_fd, TCSANOW, &raw);
  // From column 1 the character leaves the cursor at column 2 when taken as one, at 3 when taken
  // as two.
  WriteAll(output_fd, "\r\xC3\xA9\033[6n");
  std::string reply;
  const auto give_up = std::chrono::steady_clock::now() + kAnswerTimeout;
  while (reply.find('R') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        give_up - std::chrono::steady_clock::now());
    // The limit covers the whole reply, not each read, so a report arriving in pieces cannot
    // stretch the wait.
    if (left.count() <= 0) break;
    pollfd ready{input_fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char bytes[64];
    const ssize_t n = read(input_fd, bytes, sizeof bytes);
    if (n <= 0) break;
    reply.append(bytes, static_cast<size_t>(n));
  }
  WriteAll(output_fd, "\r\033[K");
  tcsetattr(input_fd, TCSANOW, &saved);
  return ReportedColumn(reply);
}

}  // namespace

bool TerminalShowsUtf8(int input_fd, int output_fd) {
  const char* codeset = nl_langinfo(CODESET);
  if (NamesUtf8(codeset)) return true;
  const std::optional<int> column = ProbeColumn(input_fd, output_fd);
  // ANSI_X3.4-1968 is glibc's codeset name for the C and POSIX locales.
  const bool utf8 = column ? *column == 2 : std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
  if (utf8) std::setlocale(LC_CTYPE, "C.UTF-8");
  return utf8;
}

}  // namespace host
