/*
 * Runs the machine's display and keyboard on a curses terminal, switching between two states kept
 * in in_alternate_. While the machine shows text page 0, the terminal stays on its own screen and
 * output is written straight through. For another page or mode 0x13, Present composes a picture
 * and draws the changed cells through curses, and output waits in pending_stdout_ until that
 * screen is left. PollInput works in both states. The shell's modes are saved before curses starts
 * and restored last, after it has ended.
 */
#include "host/terminal_frontend.h"

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

// Needed before curses.h for wget_wch, cchar_t and the other wide-character declarations.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <termios.h>
#include <unistd.h>

#include "host/bios_keys.h"
#include "host/terminal_cells.h"
#include "host/terminal_palette.h"

namespace host {

namespace {

std::optional<platform::KeyCode> KeyForCurses(int key) {
  switch (key) {
    case KEY_UP:
      return KeyByName("Up");
    case KEY_DOWN:
      return KeyByName("Down");
    case KEY_LEFT:
      return KeyByName("Left");
    case KEY_RIGHT:
      return KeyByName("Right");
    case KEY_PPAGE:
      return KeyByName("PgUp");
    case KEY_NPAGE:
      return KeyByName("PgDn");
    case KEY_HOME:
      return KeyByName("Home");
    case KEY_END:
      return KeyByName("End");
    case KEY_IC:
      return KeyByName("Ins");
    case KEY_DC:
      return KeyByName("Del");
    case KEY_BACKSPACE:
      return KeyByName("Backspace");
    case KEY_ENTER:
      return KeyByName("Enter");
    default:
      break;
  }
  // F11 and above, like KEY_RESIZE, give no key, so PollInput pushes nothing for them.
  if (key >= KEY_F(1) && key <= KEY_F(10)) {
    return KeyByName("F" + std::to_string(key - KEY_F(0)));
  }
  return std::nullopt;
}

class TerminalFrontend : public LiveFrontend {
 public:
  TerminalFrontend() {
    // Checked before the terminal is changed, so there is nothing to undo when this throws.
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
      throw std::runtime_error(
          "the terminal front-end needs a terminal on standard input and output; use --window "
          "or --headless");
    }
    // Curses takes the character encoding from the locale, so this has to precede newterm.
    std::setlocale(LC_ALL, "");
    tcgetattr(STDIN_FILENO, &shell_modes_);
    // How many milliseconds curses waits after an Esc byte to see whether a function key's
    // sequence follows; a short wait makes a lone Esc arrive quickly.
    set_escdelay(25);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) throw std::runtime_error("the terminal type is not known to curses");
    cbreak();
    noecho();
    nonl();
    curs_set(0);
    start_color();
    // tigetflag gives -1 for a name it does not know as a flag, so only a positive answer counts.
    // If neither branch applies, depth_ stays at k16.
    if (tigetflag("RGB") > 0 && COLORS >= 0x1000000) {
      depth_ = TerminalDepth::kDirect;
    } else if (COLORS >= 256) {
      depth_ = TerminalDepth::k256;
    }
    // Keys are read from a pad: reading it never redraws the screen, so input works the same
    // on the terminal's own screen as on the alternate one.
    input_ = newpad(1, 1);
    keypad(input_, TRUE);
    // Makes wget_wch return ERR when no input is waiting, which ends the loop in PollInput.
    nodelay(input_, TRUE);
    LeaveAlternateScreen();
  }

  ~TerminalFrontend() override {
    // On its own screen the terminal has already been through endwin in LeaveAlternateScreen.
    if (in_alternate_) endwin();
    delwin(input_);
    delscreen(screen_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &shell_modes_);
    FlushStdout();
  }

  TerminalFrontend(const TerminalFrontend&) = delete;
  TerminalFrontend& operator=(const TerminalFrontend&) = delete;

  bool PollInput(platform::Keyboard& keyboard) override {
    bool stop = false;
    wint_t c;
    // Takes everything that is waiting, so keys typed before and after a Ctrl-C are still pushed.
    for (int kind; (kind = wget_wch(input_, &c)) != ERR;) {
      std::optional<platform::KeyCode> key;
      if (kind == KEY_CODE_YES) {
        if (c == KEY_RESIZE) redraw_ = true;
        key = KeyForCurses(static_cast<int>(c));
      } else if (c == 0x03) {
        stop = true;
      } else if (c < 0x80) {
        key = KeyForCharacter(static_cast<char>(c));
      }
      if (key) keyboard.Push(*key);
    }
    return stop;
  }

  void Present(const platform::Machine& machine, bool blink_visible) override {
    const bool own_screen = machine.vga().mode() != 0x13 && machine.vga().display_page() == 0;
    if (own_screen) {
      if (in_alternate_) LeaveAlternateScreen();
      return;
    }
    if (!in_alternate_) {
      in_alternate_ = true;
      redraw_ = true;
      // The terminal's own screen may have changed since curses last drew, so the next refresh
      // must repaint everything rather than rely on what curses remembers.
      clearok(curscr, TRUE);
    }
    int rows, columns;
    getmaxyx(stdscr, rows, columns);
    const TerminalPicture picture = ComposeTerminal(machine, blink_visible, columns, rows);
    // The cell count alone is not enough: 80x25 and 100x20 both have 2000 cells, but an index
    // means another place in each.
    const bool full =
        redraw_ || shown_.cells.size() != picture.cells.size() || shown_.columns != picture.columns;
    // Cleared before the drawing, because Pair may set it again during Draw to ask for a full next
    // picture.
    redraw_ = false;
    for (int y = 0; y < picture.rows; ++y) {
      for (int x = 0; x < picture.columns; ++x) {
        const size_t i = static_cast<size_t>(y) * picture.columns + x;
        if (!full && shown_.cells[i] == picture.cells[i]) continue;
        Draw(y, x, picture.cells[i]);
      }
    }
    shown_ = picture;
    refresh();
  }

  void WriteStdout(std::string_view bytes) override {
    pending_stdout_.append(bytes);
    if (!in_alternate_) FlushStdout();
  }

 private:
  void LeaveAlternateScreen() {
    // endwin changes the terminal modes itself, so the modes for polling are set after it. Without
    // ICANON and ECHO keys arrive at once and unseen, and with VMIN and VTIME at 0 a read does not
    // wait. The held output goes last, onto the terminal's own screen.
    endwin();
    in_alternate_ = false;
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
    std::fflush(stdout);
    pending_stdout_.clear();
  }

  void Draw(int y, int x, const TerminalCell& cell) {
    int foreground = TerminalColour(cell.foreground, depth_);
    int background = TerminalColour(cell.background, depth_);
    attr_t attributes = A_NORMAL;
    // With fewer than 16 colours bold stands for a bright foreground, so 12 becomes bold 4; a
    // bright background falls to its dark form.
    if (depth_ == TerminalDepth::k16 && COLORS < 16) {
      if (foreground >= 8) attributes |= A_BOLD;
      foreground &= 7;
      background &= 7;
    }
    int pair = Pair(foreground, background);
    const wchar_t text[2] = {static_cast<wchar_t>(cell.glyph), 0};
    cchar_t character;
    // The pair number goes through the last argument, as a pointer to int, because the short
    // argument before it cannot hold large numbers.
    setcchar(&character, text, attributes, 0, &pair);
    mvadd_wch(y, x, &character);
  }

  // Colour pairs are made as they are needed; when the terminal has no more, the cache starts
  // again and the next picture is drawn in full (cells drawn with the old pairs may show wrong
  // colours for one frame).
  int Pair(int foreground, int background) {
    // The cast to uint32_t keeps a negative background from spreading its sign over the
    // foreground's half.
    const uint64_t key =
        static_cast<uint64_t>(foreground) << 32 | static_cast<uint32_t>(background);
    if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    // Number 0 is curses' default pair, so 1 is the first used; with 64 pairs, 1 to 63 are handed
    // out before the restart.
    if (next_pair_ >= COLOR_PAIRS) {
      pairs_.clear();
      next_pair_ = 1;
      redraw_ = true;
    }
    init_extended_pair(next_pair_, foreground, background);
    pairs_.emplace(key, next_pair_);
    return next_pair_++;
  }

  termios shell_modes_{};
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  TerminalDepth depth_ = TerminalDepth::k16;
  // True from the start, as the constructor sets curses up and then calls LeaveAlternateScreen,
  // which clears it.
  bool in_alternate_ = true;
  bool redraw_ = true;
  TerminalPicture shown_;
  std::unordered_map<uint64_t, int> pairs_;
  int next_pair_ = 1;
  std::string pending_stdout_;
};

}  // namespace

std::unique_ptr<LiveFrontend> OpenTerminalFrontend() {
  return std::make_unique<TerminalFrontend>();
}

}  // namespace host
