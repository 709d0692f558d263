/*
 * Turns argv into HostOptions, or into an exit status when the parse stops early. The Add
 * functions register options with CLI11, binding some straight to fields of HostOptions and the
 * others to plain text in Arguments, which validators check during the parse. CheckCombinations
 * then refuses options that clash as a set, and ToHostOptions parses the texts again with the
 * validators' own functions, so it can dereference their results untested. Registration order
 * matters, because later options refer to earlier ones by pointer or by name.
 */
#include "host/main/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/controls/host_keys.h"
#include "host/core/machine_seconds.h"
#include "host/core/shown_name.h"
#include "host/menus/play_list_file.h"
#include "host/process/sound_formats.h"
#include "host/sound/sound_files.h"

namespace host {

namespace {

constexpr uint32_t kLastCardPortOffset = 0x107;  // the card decodes base + 0 .. base + 107h

// Reads the port as hexadecimal with or without a 0x prefix, so "220" and "0x220" both give 544. A
// bare "0x" keeps its prefix and then fails on the 'x'.
std::optional<uint16_t> ParseCardPort(std::string text) {
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.erase(0, 2);
  // Four digits at most keep the value within 16 bits, so the sum in the loop cannot overflow.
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
  // The card's last port must fit in 16 bits too, which makes FEF8 the highest base accepted:
  // FEF8h + 107h = FFFFh.
  if (port + kLastCardPortOffset > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(port);
}

std::optional<TimedFile> ParseTimedFile(const std::string& text) {
  // The first '=' splits the text, so the file name may hold others: "2.5=a=b.txt" names the file
  // "a=b.txt". An empty file name is refused.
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

// Matches the whole suffix exactly, without its dot. kAudioFile passes a suffix from
// LowerCaseSuffix, but kAudioFormat passes the text as it was typed.
bool IsSoundSuffix(const std::string& suffix) {
  return std::find(kSoundFileSuffixes.begin(), kSoundFileSuffixes.end(), suffix) !=
         kSoundFileSuffixes.end();
}

// For CLI11 an empty string from a validator means the text is accepted; anything else is the
// error message. The validators below follow the same pattern, and the last argument is the
// placeholder shown in the help.
const CLI::Validator kCardPort(
    [](std::string& text) {
      return ParseCardPort(text) ? std::string{}
                                 : "\"" + text + "\" is not a hexadecimal port such as 220";
    },
    "HEX");

// Uses the parser that ToHostOptions calls later, so every text that passes here can be
// dereferenced there. If one of the two changes, the other must change with it.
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
      // "-" has no suffix to judge, so it is let through by name.
      return text == "-" || IsSoundSuffix(LowerCaseSuffix(text))
                 ? std::string{}
                 : "\"" + text + "\" must end in one of " + SoundSuffixList();
    },
    "FILE");

const CLI::Validator kFolderOrNothing(
    [](std::string& text) {
      // The error_code overloads keep the check from throwing. Only something that exists and is
      // not a folder is refused; a missing path passes, because the output folder may still have
      // to be made.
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

constexpr int kChannels = 8;

// "1,3,5" or "2-4" or both, channels 1 to 8: bit c - 1 set for channel c.
std::optional<uint32_t> ParseChannelList(std::string_view text) {
  // Gathers the items between commas into one mask, so repeated or overlapping channels do no
  // harm. "1,3-4" sets bit 0, then bits 2 and 3, and returns 13.
  uint32_t channels = 0;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    const auto channel = [](std::string_view digits) -> std::optional<int> {
      // Exactly one digit from 1 to 8 counts as a channel. Empty pieces therefore fail, which
      // refuses "", "1,", "1,,2" and "2-"; "1-2-3" fails because its second piece is "2-3".
      if (digits.size() != 1 || digits[0] < '1' || digits[0] > '0' + kChannels) return {};
      return digits[0] - '0';
    };
    const auto first = channel(item.substr(0, dash));
    // Without a dash the item is a range of one channel. A descending range such as "4-2" is
    // refused on the next line.
    const auto last = dash == std::string_view::npos ? first : channel(item.substr(dash + 1));
    if (!first || !last || *last < *first) return std::nullopt;
    for (int c = *first; c <= *last; ++c) channels |= 1u << (c - 1);
    // The last item has no comma after it; this is the only way out with a result.
    if (comma == std::string_view::npos) return channels;
    text.remove_prefix(comma + 1);
  }
}

const CLI::Validator kChannelList(
    [](std::string& text) {
      return ParseChannelList(text)
                 ? std::string{}
                 : "\"" + text + "\" is not a list of channels 1 to 8, such as 1,3 or 2-4";
    },
    "LIST");

// A fade's length: its frames wait in memory for the render's end, so it is kept to ten minutes.
constexpr platform::Nanoseconds kLongestFade = 600 * platform::kNanosecondsPerSecond;
const CLI::Validator kFadeSeconds(
    [](std::string& text) {
      const auto seconds = ParseSeconds(text);
      // The limit is included: 600 passes.
      return seconds && *seconds <= kLongestFade
                 ? std::string{}
                 : "\"" + text + "\" is not a time in seconds from 0 to 600, such as 8.5";
    },
    "SECONDS");

// A loudness a song can be brought to: a number of LUFS from -70 (silence) to 0.
const CLI::Validator kLoudnessTarget(
    [](std::string& text) {
      char* end = nullptr;
      const double lufs = std::strtod(text.c_str(), &end);
      // strtod stops at the first character it cannot use, so the end must be the end of the text;
      // "-16dB" is refused, and so is empty text.
      const bool number = !text.empty() && end == text.c_str() + text.size();
      // strtod also reads words such as "nan" and "inf", which isfinite turns away.
      return number && std::isfinite(lufs) && lufs >= -70 && lufs <= 0
                 ? std::string{}
                 : "\"" + text + "\" is not a loudness from -70 to 0 LUFS, such as -16";
    },
    "LUFS");

const CLI::Validator kM3uFile(
    [](std::string& text) {
      // Judged by the name alone; the file need not exist, since --playlist-out writes it.
      return PlayListFormatOf(text) == PlayListFormat::kM3u
                 ? std::string{}
                 : "\"" + text + "\" must end in .m3u or .m3u8";
    },
    "NAME.m3u");

const CLI::Validator kPlayingTime(
    [](std::string& text) {
      return ParsePlayingTime(text)
                 ? std::string{}
                 : "\"" + text + "\" is not a time into the song, such as 75.5 or 1:15.500";
    },
    "TIME");

const char kAbout[] =
    "ZUNDA Norkel: a 669 module player on an emulated PC with a GF1 sound card.\n"
    "Plays live in the terminal (default) or a window, or runs headless for tests "
    "and batch rendering.\n\n"
    "  zunda [--window] [options] [FOLDER | SONG.669|LIST.m3u...]\n"
    "  zunda --render SONG.669 --output FILE [render options]\n"
    "  zunda --render SONG.669|LIST.m3u... [--output-dir DIR] [--format F] [-j N] [render "
    "options]\n"
    "  zunda --render SONG.669 -o - [--format F] [render options] | aplay\n"
    "  zunda --info [--json] SONG.669|LIST.m3u...\n"
    "  zunda --headless [options] [headless outputs]\n\n"
    "A FOLDER is where the player starts (FILE lists it; its first BMP is the SCOPE "
    "backdrop). SONG.669 files play one after the other, each once through to its loop "
    "point, loaded through the player's own menus; then the player leaves through EXIT. "
    "Play-list files (.m3u, .m3u8, .pls) among them play their entries. A song the player "
    "cannot play is left out with one line, and the exit status is then 1; the others play. "
    "The player starts in the first song's folder; drive C: is the deepest folder that holds "
    "the songs when DOS cannot reach them from --drive-c's (a folder of theirs whose name "
    "begins with a point, or a DOS path over 63 characters). Press n for the next song, p for "
    "the one before, q to leave; loading a song through FILE ends the list. Any key leaves "
    "SCOPE.";

// The keys, the host's from their table, and what else a user should know.
std::string Footer() {
  std::string footer =
      "Player keys: Left, Right and Enter run the menu bar (FILE, SINFO, SCOPE, REMOVE "
      "DERUVEZERO, INFO, EXIT); PgUp and PgDn move the song; any key leaves SCOPE; Ctrl-C leaves "
      "through the player's shutdown (exit status 128 + the signal).\n"
      "Host keys, live (they work the machine around the player and never reach it):\n";
  for (const HostKeyHelpLine& line : kHostKeyHelp) {
    // Pads the keys to a column of 12 but leaves at least one space: 4 characters get 8 spaces, 15
    // characters get 1.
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
  // Not bound to an option: ParseCommandLine sets it after the parse from the count of --format,
  // since the text in render.format does not tell whether the user typed it.
  bool format_given = false;
  bool info = false;
  bool no_card = false;
  // ToHostOptions parses this even when --card-port was not given, and CLI11 does not run the
  // validator on a default left in the variable, so the default must itself be a valid port.
  std::string card_port = "220";
  // For this and the other texts without a default, empty means that the option was not given.
  std::string keys;
  std::string end;
  std::vector<std::string> screens;
  std::vector<std::string> pngs;
  std::string audio;
  std::string events;
  std::string render_seconds;
  std::string anticlick = "on";
  std::string start;
  std::string fade;
  std::string mute;
  std::string solo;
};

// The flags that other options need or exclude.
struct Flags {
  // These point to options the CLI::App owns and are valid only while it exists. AddRunOptions and
  // AddMachineOptions fill them in, so both must run before any function that reads them.
  CLI::Option* headless = nullptr;
  CLI::Option* window = nullptr;
  CLI::Option* repeat = nullptr;
  CLI::Option* shuffle = nullptr;
  CLI::Option* no_card = nullptr;
};

// The songs or folder, and how the player runs: live in the terminal or a window, or headless.
void AddRunOptions(CLI::App& app, Arguments& args, Flags& flags) {
  // A name without a leading dash makes this a positional argument. Folders, songs and lists all
  // land in paths, and ToHostOptions decides which part of HostOptions gets them.
  app.add_option("FOLDER|SONG.669", args.paths,
                 "A folder to start in, or songs and play lists (.m3u, .m3u8, .pls) to play one "
                 "after the other (with --render: the songs to render)");
  flags.headless =
      app.add_flag("--headless", args.headless, "Run without display, keyboard or pacing");
  flags.window = app.add_flag("--window", args.window, "Play in a window instead of the terminal")
                     ->excludes(flags.headless);
  flags.repeat = app.add_flag("--repeat", args.options.play.repeat,
                              "Play the songs named on the command line again and again")
                     ->excludes(flags.headless);
  flags.shuffle =
      app.add_flag("--shuffle", args.options.play.shuffle,
                   "Play the songs in a random order (with --repeat, a new order each round)")
          ->excludes(flags.headless);
}

// The emulated PC: drive C:, the sound card, DOS memory.
void AddMachineOptions(CLI::App& app, Arguments& args, Flags& flags) {
  PcOptions& pc = args.options.pc;
  app.add_option("--drive-c", pc.drive_c,
                 "Host folder mounted as drive C: (default /); the start folder must lie "
                 "inside it")
      ->check(CLI::ExistingDirectory);
  // Stored in its negative form and turned round in ToHostOptions, where it becomes pc.card.
  flags.no_card = app.add_flag("--no-card", args.no_card, "The machine has no sound card");
  app.add_option("--card-port", args.card_port, "The card's jumpered base port (default 220)")
      ->check(kCardPort);
  app.add_option("--card-memory", pc.card_memory_kib,
                 "Card memory in KiB, 256..1024 (default 1024)")
      ->check(CLI::Range(256, 1024));
  // The help text reads free_paragraphs now, before the parse can change it, so it shows the real
  // default.
  app.add_option("--free-paragraphs", pc.free_paragraphs,
                 "Largest free DOS block when the program starts (default " +
                     std::to_string(pc.free_paragraphs) + ")")
      ->check(CLI::Range(0, int{platform::MachineConfig::kMaxFreeParagraphs}));
}

// What a headless run reads and writes; each needs --headless.
void AddHeadlessOutputs(CLI::App& app, Arguments& args, const Flags& flags) {
  // Adds the dependency on --headless to each option passed through it; an option added without it
  // would be accepted in the other modes as well.
  auto headless_option = [&](CLI::Option* option) { return option->needs(flags.headless); };
  headless_option(app.add_option("--keys", args.keys, "Key script: lines of \"<seconds> <key>\"")
                      ->check(CLI::ExistingFile));
  headless_option(app.add_option("--end", args.end,
                                 "Power off at this machine time if the program still runs "
                                 "(exit status 3)")
                      ->check(kSeconds));
  // A vector option would otherwise go on taking the arguments that follow it. With extra
  // arguments off, each --screen takes one T=FILE and repeating the option adds to the list.
  headless_option(app.add_option("--screen", args.screens,
                                 "At machine time T write the displayed text page to FILE "
                                 "(repeatable)")
                      ->check(kTimedFile)
                      ->allow_extra_args(false));
  headless_option(app.add_option("--png", args.pngs,
                                 "At machine time T write a PNG of the display (repeatable)")
                      ->check(kTimedFile)
                      ->allow_extra_args(false));
  // Ruled out with --no-card because the sound comes from the card.
  headless_option(app.add_option("--audio", args.audio,
                                 "The card's output, in the format the suffix names (" +
                                     SoundSuffixList() + ")")
                      ->check(kAudioFile)
                      ->excludes(flags.no_card));
  headless_option(app.add_option("--events", args.events, "Log of the row steps"));
}

// A way to run that plays no live or headless machine of the options' own: it takes no other
// way, no --repeat, and no machine's drive C: or card choice.
CLI::Option* ExcludeOtherRuns(CLI::Option* option, const Flags& flags) {
  // Exclusions given by name are looked up at once, so --drive-c must already be registered:
  // AddMachineOptions has to run before the first call of this function.
  return option->excludes(flags.headless)
      ->excludes(flags.window)
      ->excludes(flags.repeat)
      ->excludes(flags.shuffle)
      ->excludes("--drive-c")
      ->excludes(flags.no_card);
}

// --render and what it writes; each of these needs it.
void AddRenderOptions(CLI::App& app, Arguments& args, const Flags& flags) {
  RenderOptions& render = args.options.render;
  CLI::Option* render_flag = ExcludeOtherRuns(
      app.add_flag("--render", args.render,
                   "Render the songs to sound files: each loaded through the player's file "
                   "selector on its own machine, from its start until it loops"),
      flags);
  // Kept in a variable because --output-dir and --jobs exclude it: one names a single result, the
  // others deal with a collection.
  CLI::Option* output_option =
      app.add_option("-o,--output", render.output,
                     "One song's audio, in the format the suffix names (" + SoundSuffixList() +
                         "); a file of that name is replaced once the render has succeeded")
          ->check(kAudioFile)
          ->needs(render_flag);
  app.add_option("--output-dir", render.output_dir,
                 "Each song's audio to DIR/NAME.FORMAT, DIR made if missing (default: the "
                 "current folder); files of those names are replaced")
      ->check(kFolderOrNothing)
      ->needs(render_flag)
      ->excludes(output_option);
  app.add_option("--format", render.format,
                 "Without --output, or with -o -: " + SoundSuffixList() + " (default wav)")
      ->check(kAudioFormat)
      ->needs(render_flag);
  app.add_option("-j,--jobs", render.jobs,
                 "Without --output: songs rendered at once (default: one a core)")
      ->check(CLI::Range(1, 1024))
      ->needs(render_flag)
      ->excludes(output_option);
  app.add_option("--playlist-out", render.playlist_out,
                 "Also write an M3U play list of the files written, in the order of the songs")
      ->check(kM3uFile)
      ->needs(render_flag);
  app.add_option("--seconds", args.render_seconds,
                 "Render this many seconds of each song instead of once through")
      ->check(kSeconds)
      ->needs(render_flag);
  // IsMember admits just these two spellings, so ToHostOptions can compare with "on" and take
  // anything else as off.
  app.add_option("--anticlick", args.anticlick,
                 "REMOVE DERUVEZERO while rendering: on (as the player starts) or off")
      ->check(CLI::IsMember({"on", "off"}))
      ->needs(render_flag);
}

// --info and its form.
void AddInfoOptions(CLI::App& app, Arguments& args, const Flags& flags) {
  // --render is excluded here by name and so must be registered first. Together with
  // ExcludeOtherRuns this leaves at most one of the run modes set.
  CLI::Option* info = ExcludeOtherRuns(
      app.add_flag("--info", args.info,
                   "Print what each song holds (its text, kind, samples, patterns, order, tempo "
                   "and break lists, and its length once through) without playing it")
          ->excludes("--render"),
      flags);
  app.add_flag("--json", args.options.info.json, "With --info: one JSON object a song")
      ->needs(info);
}

// Which part of each song a render keeps, and which of its channels; each needs --render.
void AddRenderPartOptions(CLI::App& app, Arguments& args) {
  // get_option throws if the option is unknown, so AddRenderOptions must have run before.
  CLI::Option* render_flag = app.get_option("--render");
  // A number of passes and a length in seconds both decide where the render ends, so only one of
  // them may be given.
  app.add_option("--loops", args.options.render.loops,
                 "Render each song this many times through, to where it loops (default 1)")
      ->check(CLI::Range(1, 1000))
      ->needs(render_flag)
      ->excludes("--seconds");
  app.add_option("--start", args.start,
                 "Begin the render at this time into the song (seconds, or m:ss.mmm): the same "
                 "frames as the whole render's from there on")
      ->check(kPlayingTime)
      ->needs(render_flag);
  app.add_option("--fade", args.fade, "Fade out over the render's last SECONDS (at most 600)")
      ->check(kFadeSeconds)
      ->needs(render_flag);
  // No needs() here, because either of two flags will do and needs() would demand one particular
  // flag; CheckCombinations tests for --render or --headless.
  CLI::Option* mute =
      app.add_option("--mute", args.mute,
                     "Leave out these channels (1 to 8), with --render or --headless")
          ->check(kChannelList);
  // Excludes --mute because both end up in the single mask render.muted_channels.
  app.add_option("--solo", args.solo, "Keep only these channels (1 to 8), likewise")
      ->check(kChannelList)
      ->excludes(mute);
  CLI::Option* stems =
      app.add_flag("--stems", args.options.render.stems,
                   "Also write each channel alone, NAME.1.EXT to NAME.8.EXT beside the mix: "
                   "the same length, and adding up to the mix wherever it does not saturate")
          ->needs(render_flag);
  app.add_flag("--replaygain", args.options.render.replaygain,
               "Tag each file with its ReplayGain (EBU R128 loudness; the album's too for a "
               "collection)")
      ->needs(render_flag);
  app.add_option("--normalize", args.options.render.normalize_lufs,
                 "Scale each song to this integrated loudness in LUFS (such as -16), as far as "
                 "its true peak allows")
      ->check(kLoudnessTarget)
      ->needs(render_flag);
  // The opposite choice to --stems about the mix, hence the exclusion.
  app.add_flag("--stems-only", args.options.render.stems_only, "Write the stems and not the mix")
      ->needs(render_flag)
      ->excludes(stems);
}

// The faults of options that each pass their own checks but not together.
void CheckCombinations(const Arguments& args) {
  // Each fault is thrown as a CLI::ValidationError, which is a CLI::ParseError, so
  // ParseCommandLine reports it just like a fault found by CLI11. The two-argument form puts the
  // option's name and a colon before the text.
  if (args.render && args.paths.empty()) {
    throw CLI::ValidationError("--render", "name the songs to render");
  }
  if (args.info && args.paths.empty()) {
    throw CLI::ValidationError("--info", "name the songs to describe");
  }
  const RenderOptions& render = args.options.render;
  if (!render.output.empty() && args.paths.size() > 1) {
    throw CLI::ValidationError("--output", "takes one song; give --output-dir DIR for several");
  }
  // A file name's suffix already settles the format. "-" has none, so --format stays allowed
  // there.
  if (!render.output.empty() && render.output != "-" && args.format_given) {
    throw CLI::ValidationError("--output excludes --format: the name's suffix gives the format");
  }
  if ((!args.mute.empty() || !args.solo.empty()) && !args.render && !args.headless) {
    throw CLI::ValidationError("--mute and --solo", "need --render or --headless");
  }
  if (render.output == "-" && !render.playlist_out.empty()) {
    throw CLI::ValidationError("--playlist-out", "lists files: give -o NAME, not -o -");
  }
  // A single output stream has no room for eight more files.
  if (render.output == "-" && (render.stems || render.stems_only)) {
    throw CLI::ValidationError("--stems", "are files of their own: give -o NAME, not -o -");
  }
  if (args.headless && !args.paths.empty()) {
    throw CLI::ValidationError("--headless",
                               "takes no folders or songs; start it in a folder with "
                               "--drive-c and a key script");
  }
  if (args.options.play.repeat && args.paths.empty()) {
    throw CLI::ValidationError("--repeat", "needs the songs to play");
  }
  if (args.options.play.shuffle && args.paths.empty()) {
    throw CLI::ValidationError("--shuffle", "needs the songs to play");
  }
}

// The HostOptions that checked arguments give.
HostOptions ToHostOptions(Arguments args) {
  // Only the options member is moved out; the texts and flags in args stay intact for the lines
  // below, which must not read args.options again.
  HostOptions options = std::move(args.options);
  // The parser lets at most one of these four flags through, so the order of the tests decides
  // nothing. With none set, the player runs in the terminal.
  options.frontend = args.headless ? Frontend::kHeadless
                     : args.window ? Frontend::kWindow
                     : args.render ? Frontend::kRender
                     : args.info   ? Frontend::kInfo
                                   : Frontend::kTerminal;
  options.pc.card = !args.no_card;
  options.pc.card_port = *ParseCardPort(args.card_port);
  HeadlessOptions& outputs = options.headless;
  if (!args.keys.empty()) outputs.keys_path = args.keys;
  if (!args.end.empty()) outputs.end = ParseSeconds(args.end);
  // kTimedFile has already parsed each text successfully, so the dereference cannot meet an empty
  // optional.
  for (const std::string& text : args.screens) outputs.screens.push_back(*ParseTimedFile(text));
  for (const std::string& text : args.pngs) outputs.pngs.push_back(*ParseTimedFile(text));
  if (!args.audio.empty()) outputs.audio_path = args.audio;
  if (!args.events.empty()) outputs.events_path = args.events;
  RenderOptions& render = options.render;
  // The current folder is filled in only when neither --output nor --output-dir was given; with
  // --output, output_dir stays empty.
  if (args.render && render.output.empty() && render.output_dir.empty()) render.output_dir = ".";
  // Picks the one list that receives the positional arguments; the lists of the other modes stay
  // empty.
  std::vector<std::filesystem::path>& named = args.render ? render.songs
                                              : args.info ? options.info.songs
                                                          : options.play.paths;
  named.assign(args.paths.begin(), args.paths.end());
  if (!args.render_seconds.empty()) render.length = ParseSeconds(args.render_seconds);
  render.anticlick = args.anticlick == "on";
  if (!args.start.empty()) render.start = *ParsePlayingTime(args.start);
  if (!args.fade.empty()) render.fade = *ParseSeconds(args.fade);
  // Eight channels give the mask 0xFF.
  const uint32_t all_channels = (1u << kChannels) - 1;
  if (!args.mute.empty()) render.muted_channels = *ParseChannelList(args.mute);
  // --solo is stored as its complement: "1,3" parses to 0x05, so 0xFA mutes channel 2 and channels
  // 4 to 8. The mask keeps the inverted upper bits out.
  if (!args.solo.empty()) render.muted_channels = all_channels & ~*ParseChannelList(args.solo);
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
    // The simple message starts with what() itself, so cutting off that many characters leaves
    // just the hint that follows it. The count is taken from the unescaped text, as ShownName may
    // change the length.
    const std::string message = CLI::FailureMessage::simple(about, error);
    return ShownName(error.what()) + message.substr(std::strlen(error.what()));
  });
  // CLI11 keeps references to the fields of args and writes through them during the parse, so args
  // must stay in place until then and is moved only in the last line.
  Arguments args;
  Flags flags;
  // The order is needed: the render options use the flags set by the first two calls, and the last
  // two calls look up --render by name.
  AddRunOptions(app, args, flags);
  AddMachineOptions(app, args, flags);
  AddHeadlessOutputs(app, args, flags);
  AddRenderOptions(app, args, flags);
  AddRenderPartOptions(app, args);
  AddInfoOptions(app, args, flags);
  try {
    app.parse(argc, argv);
    // The counts are known only after the parse, and CheckCombinations reads format_given, so this
    // belongs between the two.
    args.format_given = app.count("--format") > 0;
    CheckCombinations(args);
  } catch (const CLI::ParseError& error) {
    // CLI11 also ends the parse by exception for --help and --version. exit prints those to out
    // and returns 0; for a real fault it prints to err, and whatever nonzero status it returns is
    // replaced by kHostErrorStatus.
    const int status = app.exit(error, out, err);
    return CommandLine{std::nullopt, status == 0 ? 0 : kHostErrorStatus};
  }
  // Reached only when both the parse and the combination checks have passed, which ToHostOptions
  // relies on.
  return CommandLine{ToHostOptions(std::move(args)), 0};
}

}  // namespace host
