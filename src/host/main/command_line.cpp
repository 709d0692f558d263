#include "host/main/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/core/host_keys.h"
#include "host/core/machine_seconds.h"
#include "host/core/shown_name.h"
#include "host/process/sound_formats.h"
#include "host/sound/sound_files.h"

namespace host {

namespace {

constexpr uint32_t kLastCardPortOffset = 0x107;  // the card decodes base + 0 .. base + 107h

std::optional<uint16_t> ParseCardPort(std::string text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  if (text.empty() || text.size() > 4) return std::nullopt;
  uint32_t port = 0;
  for (const char c : text) {
    const int digit = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
    if (digit < 0) return std::nullopt;
    port = port * 16 + static_cast<uint32_t>(digit);
  }
  if (port + kLastCardPortOffset > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(port);
}

std::optional<TimedFile> ParseTimedFile(const std::string& text) {
  const size_t equals = text.find('=');
  if (equals == std::string::npos || equals + 1 == text.size()) return std::nullopt;
  const auto time = ParseSeconds(std::string_view(text).substr(0, equals));
  if (!time) return std::nullopt;
  return TimedFile{*time, text.substr(equals + 1)};
}

// ".wav, .flac, ...": the formats a sound file may have.
std::string SoundSuffixList() {
  std::string list;
  for (const std::string_view suffix : kSoundFileSuffixes) {
    list += (list.empty() ? "." : ", .") + std::string(suffix);
  }
  return list;
}

bool IsSoundSuffix(const std::string& suffix) {
  return std::find(kSoundFileSuffixes.begin(), kSoundFileSuffixes.end(), suffix) !=
         kSoundFileSuffixes.end();
}

const CLI::Validator kCardPort(
    [](std::string& text) {
      return ParseCardPort(text) ? std::string{}
                                 : "\"" + text + "\" is not a hexadecimal port such as 220";
    },
    "HEX");

const CLI::Validator kTimedFile(
    [](std::string& text) {
      return ParseTimedFile(text) ? std::string{}
                                  : "\"" + text + "\" is not SECONDS=FILE, such as 2.5=out.txt";
    },
    "T=FILE");

const CLI::Validator kSeconds(
    [](std::string& text) {
      return ParseSeconds(text) ? std::string{}
                                : "\"" + text + "\" is not a time in seconds, such as 12.5";
    },
    "SECONDS");

const CLI::Validator kAudioFile(
    [](std::string& text) {
      return IsSoundSuffix(LowerCaseSuffix(text))
                 ? std::string{}
                 : "\"" + text + "\" must end in one of " + SoundSuffixList();
    },
    "FILE");

const CLI::Validator kFolderOrNothing(
    [](std::string& text) {
      std::error_code error;
      const bool other =
          std::filesystem::exists(text, error) && !std::filesystem::is_directory(text, error);
      return other ? "\"" + text + "\" is not a folder" : std::string{};
    },
    "DIR");

const CLI::Validator kAudioFormat(
    [](std::string& text) {
      return IsSoundSuffix(text) ? std::string{}
                                 : "\"" + text + "\" is not one of " + SoundSuffixList();
    },
    "FORMAT");

const char kAbout[] =
    "ZUNDA Norkel: a 669 module player on an emulated PC with a GF1 sound card.\n"
    "Plays live in the terminal (default) or a window, or runs headless for tests "
    "and batch rendering.\n\n"
    "  zunda [--window] [options] [FOLDER | SONG.669...]\n"
    "  zunda --render SONG.669 --output FILE [render options]\n"
    "  zunda --render SONG.669... [--output-dir DIR] [--format F] [-j N] [render options]\n"
    "  zunda --headless [options] [headless outputs]\n\n"
    "A FOLDER is where the player starts (FILE lists it; its first BMP is the SCOPE "
    "backdrop). SONG.669 files play one after the other, each once through to its loop "
    "point, loaded through the player's own menus; then the player leaves through EXIT. "
    "Press n to skip to the next song; loading a song through FILE ends the list. "
    "Any key leaves SCOPE.";

// The keys, the host's from their table, and what else a user should know.
std::string Footer() {
  std::string footer =
      "Player keys: Left, Right and Enter run the menu bar (FILE, SINFO, SCOPE, REMOVE "
      "DERUVEZERO, INFO, EXIT); PgUp and PgDn move the song; any key leaves SCOPE; Ctrl-C leaves "
      "through the player's shutdown (exit status 128 + the signal).\n"
      "Host keys, live (they work the machine around the player and never reach it):\n";
  for (const HostKeyHelpLine& line : kHostKeyHelp) {
    const size_t gap = std::max<size_t>(12, line.keys.size() + 1) - line.keys.size();
    footer += "  " + std::string(line.keys) + std::string(gap, ' ') + std::string(line.does) + "\n";
  }
  footer +=
      "SCOPE draws over the first *.BMP of the start folder if it is 320x200, 256 colours, "
      "uncompressed; otherwise over black, in white.\n"
      "The terminal shows 24-bit colour when COLORTERM is truecolor or 24bit, else 256 colours.\n"
      "To put zunda on the PATH: cmake --install build/release --prefix ~/.local (then man "
      "zunda).";
  return footer;
}

// The command line as it was typed: options CLI11 fills in directly, and the text of those
// that become HostOptions once the parse has checked them all.
struct Arguments {
  HostOptions options;
  std::vector<std::string> paths;
  bool headless = false;
  bool window = false;
  bool render = false;
  bool no_card = false;
  std::string card_port = "220";
  std::string keys;
  std::string end;
  std::vector<std::string> screens;
  std::vector<std::string> pngs;
  std::string audio;
  std::string events;
  std::string render_seconds;
  std::string anticlick = "on";
};

// The flags that other options need or exclude.
struct Flags {
  CLI::Option* headless = nullptr;
  CLI::Option* window = nullptr;
  CLI::Option* repeat = nullptr;
  CLI::Option* no_card = nullptr;
};

// The songs or folder, and how the player runs: live in the terminal or a window, or headless.
void AddRunOptions(CLI::App& app, Arguments& args, Flags& flags) {
  app.add_option("FOLDER|SONG.669", args.paths,
                 "A folder to start in, or songs to play one after the other (with --render: "
                 "the songs to render)");
  flags.headless =
      app.add_flag("--headless", args.headless, "Run without display, keyboard or pacing");
  flags.window = app.add_flag("--window", args.window, "Play in a window instead of the terminal")
                     ->excludes(flags.headless);
  flags.repeat = app.add_flag("--repeat", args.options.play.repeat,
                              "Play the songs named on the command line again and again")
                     ->excludes(flags.headless);
}

// The emulated PC: drive C:, the sound card, DOS memory.
void AddMachineOptions(CLI::App& app, Arguments& args, Flags& flags) {
  PcOptions& pc = args.options.pc;
  app.add_option("--drive-c", pc.drive_c,
                 "Host folder mounted as drive C: (default /); the start folder must lie "
                 "inside it")
      ->check(CLI::ExistingDirectory);
  flags.no_card = app.add_flag("--no-card", args.no_card, "The machine has no sound card");
  app.add_option("--card-port", args.card_port, "The card's jumpered base port (default 220)")
      ->check(kCardPort);
  app.add_option("--card-memory", pc.card_memory_kib,
                 "Card memory in KiB, 256..1024 (default 1024)")
      ->check(CLI::Range(256, 1024));
  app.add_option("--free-paragraphs", pc.free_paragraphs,
                 "Largest free DOS block when the program starts (default " +
                     std::to_string(pc.free_paragraphs) + ")")
      ->check(CLI::Range(0, int{platform::MachineConfig::kMaxFreeParagraphs}));
}

// What a headless run reads and writes; each needs --headless.
void AddHeadlessOutputs(CLI::App& app, Arguments& args, const Flags& flags) {
  auto headless_option = [&](CLI::Option* option) { return option->needs(flags.headless); };
  headless_option(app.add_option("--keys", args.keys, "Key script: lines of \"<seconds> <key>\"")
                      ->check(CLI::ExistingFile));
  headless_option(app.add_option("--end", args.end,
                                 "Power off at this machine time if the program still runs "
                                 "(exit status 3)")
                      ->check(kSeconds));
  headless_option(app.add_option("--screen", args.screens,
                                 "At machine time T write the displayed text page to FILE "
                                 "(repeatable)")
                      ->check(kTimedFile)
                      ->allow_extra_args(false));
  headless_option(app.add_option("--png", args.pngs,
                                 "At machine time T write a PNG of the display (repeatable)")
                      ->check(kTimedFile)
                      ->allow_extra_args(false));
  headless_option(app.add_option("--audio", args.audio,
                                 "The card's output, in the format the suffix names (" +
                                     SoundSuffixList() + ")")
                      ->check(kAudioFile)
                      ->excludes(flags.no_card));
  headless_option(app.add_option("--events", args.events, "Log of the row steps"));
}

// --render and what it writes; each of these needs it.
void AddRenderOptions(CLI::App& app, Arguments& args, const Flags& flags) {
  RenderOptions& render = args.options.render;
  CLI::Option* render_flag =
      app.add_flag("--render", args.render,
                   "Render the songs to sound files: each loaded through the player's file "
                   "selector on its own machine, from its start until it loops")
          ->excludes(flags.headless)
          ->excludes(flags.window)
          ->excludes(flags.repeat)
          ->excludes("--drive-c")
          ->excludes(flags.no_card);
  CLI::Option* output_option =
      app.add_option("-o,--output", render.output,
                     "One song's audio, in the format the suffix names (" + SoundSuffixList() + ")")
          ->check(kAudioFile)
          ->needs(render_flag);
  app.add_option("--output-dir", render.output_dir,
                 "Each song's audio to DIR/NAME.FORMAT, DIR made if missing (default: the "
                 "current folder)")
      ->check(kFolderOrNothing)
      ->needs(render_flag)
      ->excludes(output_option);
  app.add_option("--format", render.format,
                 "Without --output: " + SoundSuffixList() + " (default wav)")
      ->check(kAudioFormat)
      ->needs(render_flag)
      ->excludes(output_option);
  app.add_option("-j,--jobs", render.jobs,
                 "Without --output: songs rendered at once (default: one a core)")
      ->check(CLI::Range(1, 1024))
      ->needs(render_flag)
      ->excludes(output_option);
  app.add_option("--seconds", args.render_seconds,
                 "Render this many seconds of each song instead of once through")
      ->check(kSeconds)
      ->needs(render_flag);
  app.add_option("--anticlick", args.anticlick,
                 "REMOVE DERUVEZERO while rendering: on (as the player starts) or off")
      ->check(CLI::IsMember({"on", "off"}))
      ->needs(render_flag);
}

// The faults of options that each pass their own checks but not together.
void CheckCombinations(const Arguments& args) {
  if (args.render && args.paths.empty()) {
    throw CLI::ValidationError("--render", "name the songs to render");
  }
  if (!args.options.render.output.empty() && args.paths.size() > 1) {
    throw CLI::ValidationError("--output", "takes one song; give --output-dir DIR for several");
  }
  if (args.headless && !args.paths.empty()) {
    throw CLI::ValidationError("--headless",
                               "takes no folders or songs; start it in a folder with "
                               "--drive-c and a key script");
  }
  if (args.options.play.repeat && args.paths.empty()) {
    throw CLI::ValidationError("--repeat", "needs the songs to play");
  }
}

// The HostOptions that checked arguments give.
HostOptions ToHostOptions(Arguments args) {
  HostOptions options = std::move(args.options);
  options.frontend = args.headless ? Frontend::kHeadless
                     : args.window ? Frontend::kWindow
                     : args.render ? Frontend::kRender
                                   : Frontend::kTerminal;
  options.pc.card = !args.no_card;
  options.pc.card_port = *ParseCardPort(args.card_port);
  HeadlessOptions& outputs = options.headless;
  if (!args.keys.empty()) outputs.keys_path = args.keys;
  if (!args.end.empty()) outputs.end = ParseSeconds(args.end);
  for (const std::string& text : args.screens) outputs.screens.push_back(*ParseTimedFile(text));
  for (const std::string& text : args.pngs) outputs.pngs.push_back(*ParseTimedFile(text));
  if (!args.audio.empty()) outputs.audio_path = args.audio;
  if (!args.events.empty()) outputs.events_path = args.events;
  RenderOptions& render = options.render;
  if (args.render && render.output.empty() && render.output_dir.empty()) render.output_dir = ".";
  std::vector<std::filesystem::path>& named = args.render ? render.songs : options.play.paths;
  named.assign(args.paths.begin(), args.paths.end());
  if (!args.render_seconds.empty()) render.length = ParseSeconds(args.render_seconds);
  render.anticlick = args.anticlick == "on";
  return options;
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out,
                             std::ostream& err) {
  CLI::App app{kAbout, "zunda"};
  app.set_version_flag("--version", "zunda " ZUNDA_VERSION);
  app.footer(Footer());
  // A fault quotes what was typed: shown with its control bytes escaped.
  app.failure_message([](const CLI::App* about, const CLI::Error& error) {
    const std::string message = CLI::FailureMessage::simple(about, error);
    return ShownName(error.what()) + message.substr(std::strlen(error.what()));
  });
  Arguments args;
  Flags flags;
  AddRunOptions(app, args, flags);
  AddMachineOptions(app, args, flags);
  AddHeadlessOutputs(app, args, flags);
  AddRenderOptions(app, args, flags);
  try {
    app.parse(argc, argv);
    CheckCombinations(args);
  } catch (const CLI::ParseError& error) {
    const int status = app.exit(error, out, err);
    return CommandLine{std::nullopt, status == 0 ? 0 : kHostErrorStatus};
  }
  return CommandLine{ToHostOptions(std::move(args)), 0};
}

}  // namespace host
