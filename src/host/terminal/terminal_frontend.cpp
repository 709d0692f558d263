/*
 * Runs the live display on a terminal, moving between its own screen and the alternate one as the
 * machine's video mode and page change. Present makes that choice on each call and, on the
 * alternate screen, sends the writer's update from the last picture to the new one. Standard
 * output is held back while the alternate screen is up and released on leaving it. Curses sets up
 * the terminal, reads keys and switches screens, but the picture's bytes go straight to the
 * descriptor. Construction order matters: locale, shell modes and charset probe come before curses
 * starts.
 */
#include "host/terminal/terminal_frontend.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

// Must come before curses.h, which declares wget_wch and the other wide calls only with it.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "host/core/display_frame.h"
#include "host/terminal/terminal_capabilities.h"
#include "host/terminal/terminal_cells.h"
#include "host/terminal/terminal_charset.h"
#include "host/terminal/terminal_keys.h"
#include "host/terminal/terminal_palette.h"
#include "host/terminal/terminal_rescue.h"
#include "host/terminal/terminal_writer.h"

namespace host {

namespace {

// How long a notice stays in sight before the full-screen display covers it.
constexpr std::chrono::milliseconds kNoticeHold{1500};

// A write cut short by a signal is tried again; any other failure drops the rest.
void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

std::string_view Environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view(value);
}

class TerminalFrontend : public LiveFrontend {
 public:
  TerminalFrontend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      throw std::runtime_error(
          "the terminal front-end needs a terminal on standard input and output; use --window "
          "or --headless");
    }
    std::setlocale(LC_ALL, "");
    // Taken before the probe and curses change the modes, since this copy is what the shell gets
    // back.
    tcgetattr(STDIN_FILENO, &shell_modes_);
    TerminalCharset charset;
    // Must precede newterm: it may switch LC_CTYPE to UTF-8, and curses goes by the locale. It
    // also needs the terminal's reply before curses reads input.
    charset.utf8 = TerminalShowsUtf8(STDIN_FILENO, STDOUT_FILENO);
    // Milliseconds curses waits after an ESC to tell the Escape key from the start of a key
    // sequence.
    set_escdelay(25);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("the terminal type is not known to curses");
    if (TerminfoString("cup") == nullptr) {
      // A constructor that throws gets no destructor call, so curses and the modes are undone here
      // by hand.
      endwin();
      delscreen(screen_);
      tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes_);
      throw std::runtime_error("the terminal type " + std::string(Environment("TERM")) +
                               " cannot place the cursor; use --window or --headless");
    }
    cbreak();
    noecho();
    nonl();
    curs_set(0);
    if (!charset.utf8) {
      if (const char* acsc = TerminfoString("acsc")) charset.line_drawing = LineDrawingSet(acsc);
      charset.enter_line_drawing = TerminfoBytes("smacs");
      charset.leave_line_drawing = TerminfoBytes("rmacs");
    }
    const std::string_view term = Environment("TERM");
    writer_.emplace(
        TerminalColours(DepthForTerminal(term, tigetnum("colors"), Environment("COLORTERM")),
                        PaletteForTerminal(term)),
        std::move(charset));
    // Keys are read from a pad: reading it never redraws the screen, so input works the same
    // on the terminal's own screen as on the alternate one.
    input_ = newpad(1, 1);
    keypad(input_, TRUE);
    nodelay(input_, TRUE);
    title_sequences_ = TerminalTitleSequences();
    // The strings are expanded now, while curses is up, and handed over as finished bytes.
    rescue_.emplace(shell_modes_, TerminfoBytes("sgr0") + TerminfoBytes("rmkx") +
                                      TerminfoBytes("cnorm") + TerminfoBytes("rmcup") +
                                      title_sequences_.restore);
    // Saved before Present can write a title, so that the destructor restores the one found at the
    // start.
    WriteAll(title_sequences_.save);
    // Needs writer_ and rescue_ in place, as it calls both. It brings the terminal back to its own
    // screen, where the display begins.
    LeaveAlternateScreen();
  }

  // The screen is left and the title restored before the shell's modes return. Held output is
  // flushed only then, so it lands on the terminal's own screen, with the notices after it.
  ~TerminalFrontend() override {
    if (in_alternate_) {
      WriteAll(TerminfoBytes("sgr0"));
      endwin();
    }
    WriteAll(title_sequences_.restore);
    rescue_.reset();
    delwin(input_);
    delscreen(screen_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes_);
    FlushStdout();
    // The notices again, below everything else, where they are seen.
    for (const std::string& notice : notices_) std::fprintf(stderr, "%s\n", notice.c_str());
  }

  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  bool PollInput(platform::Keyboard& keyboard) override {
    bool stop = false;
    wint_t c;
    // nodelay makes wget_wch answer ERR once no key is waiting. The loop goes on after a stop key,
    // so the keys behind it are still taken.
    for (int kind; (kind = wget_wch(input_, &c)) != ERR;) {
      if (kind == KEY_CODE_YES && c == KEY_RESIZE) redraw_ = true;
      const TerminalKey key = KeyForTerminal(kind == KEY_CODE_YES, c);
      stop = stop || key.stop;
      if (key.key) keyboard.Push(*key.key);
    }
    return stop;
  }

  void ShowStatus(const StatusText& text) override {
    if (text.line != status_line_) {
      status_line_ = text.line;
      status_changed_ = true;
    }
    title_ = text.title;
  }

  void Present(const platform::Machine& machine, bool blink_visible) override {
    WriteTitle();
    // On its own screen the terminal already holds the program's output, so nothing is drawn
    // there.
    const bool own_screen = machine.vga().mode() != 0x13 && machine.vga().display_page() == 0;
    if (own_screen) {
      if (in_alternate_) LeaveAlternateScreen();
      return;
    }
    if (!in_alternate_) EnterAlternateScreen();
    if (rescue_->TakeContinued()) redraw_ = true;
    // Nothing to do while the display shows what it showed.
    std::vector<uint8_t> inputs = DisplayInputs(machine, blink_visible);
    // A resize passes this test through redraw_, as the inputs alone would not show it.
    if (!redraw_ && !status_changed_ && inputs == shown_inputs_) return;
    shown_inputs_ = std::move(inputs);
    status_changed_ = false;
    int rows, columns;
    getmaxyx(stdscr, rows, columns);
    const TerminalPicture picture =
        ComposeTerminal(machine, blink_visible, columns, rows, status_line_);
    // With redraw_ set, what the screen holds is unknown, so no earlier picture is given to
    // compare with.
    WriteAll(writer_->Update(redraw_ ? nullptr : &shown_, picture));
    redraw_ = false;
    shown_ = picture;
  }

  void WriteStdout(std::string_view bytes) override {
    pending_stdout_.append(bytes);
    if (!in_alternate_) FlushStdout();
  }

  void WaitForInput(std::chrono::steady_clock::duration time) override {
    // Rounded up, because 0.4 ms cut to 0 would make poll return at once and the caller spin.
    const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(time).count();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    // A signal (a stop request, a resize) ends the wait as well.
    poll(&input, 1, static_cast<int>(milliseconds));
  }

  void ShowNotice(std::string_view line) override {
    // Kept even when printed now, since the destructor prints them all again.
    notices_.emplace_back(line);
    if (in_alternate_) return;
    std::fprintf(stderr, "%s\n", notices_.back().c_str());
    notice_shown_ = std::chrono::steady_clock::now();
  }

 private:
  void WriteTitle() {
    if (title_sequences_.begin.empty() || title_ == written_title_) return;
    WriteAll(title_sequences_.begin + title_ + title_sequences_.end);
    written_title_ = title_;
  }

  void EnterAlternateScreen() {
    // A notice that has just been written is not covered at once.
    if (notice_shown_) {
      // Waits only for what is left: a notice shown 1 s ago holds the switch for another 500 ms,
      // an older one than 1.5 s not at all.
      std::this_thread::sleep_until(*notice_shown_ + kNoticeHold);
      notice_shown_.reset();
    }
    in_alternate_ = true;
    redraw_ = true;
    // Curses enters its screen (the alternate one, the cursor hidden) and clears it; the
    // picture is written by the writer, not by curses.
    clearok(curscr, TRUE);
    refresh();
    writer_->Forget();
    rescue_->SetFullScreen(true);
  }

  void LeaveAlternateScreen() {
    WriteAll(TerminfoBytes("sgr0"));
    endwin();
    rescue_->SetFullScreen(false);
    writer_->Forget();
    in_alternate_ = false;
    // endwin brings back the shell's modes, in which keys would echo and wait for Enter. Line mode
    // and echo go off again, while signal keys stay as the shell had them; with VMIN and VTIME at
    // 0 a read never blocks.
    termios modes = shell_modes_;
    modes.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    FlushStdout();
  }

  void FlushStdout() {
    if (pending_stdout_.empty()) return;
    std::fwrite(pending_stdout_.data(), 1, pending_stdout_.size(), stdout);
    // Emptying stdio's buffer here keeps this output in order with the bytes WriteAll sends past
    // stdio.
    std::fflush(stdout);
    pending_stdout_.clear();
  }

  termios shell_modes_{};
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  std::optional<TerminalWriter> writer_;
  std::optional<TerminalRescue> rescue_;
  // Starts true because curses is set up first; the constructor's LeaveAlternateScreen clears it.
  bool in_alternate_ = true;
  bool redraw_ = true;
  TerminalPicture shown_;
  std::vector<uint8_t> shown_inputs_;  // what shown_ was composed from
  std::string pending_stdout_;
  std::vector<std::string> notices_;
  std::u32string status_line_;  // the host's status row
  bool status_changed_ = false;
  TitleSequences title_sequences_;
  std::string title_;
  std::string written_title_;
  // Set while a notice printed on the terminal's own screen has not yet been waited for.
  std::optional<std::chrono::steady_clock::time_point> notice_shown_;
};

}  // namespace

std::unique_ptr<LiveFrontend> OpenTerminalFrontend() {
  return std::make_unique<TerminalFrontend>();
}

}  // namespace host
