/*
 * Feeds chosen arguments, folders and environment values to ParseCommandLine, MachineConfigFor and
 * MachineUltrasnd, and checks the options, messages, exit statuses and machine settings that come
 * back. The command-line tests go through Parse, which adds the program's name and catches both
 * output streams as text, so a refused command line can be judged by what it prints. The machine
 * tests fill a PcOptions by hand and call the two functions directly. They work in temporary
 * folders and with a scoped ULTRASND. The help test also needs ZUNDA_SOURCE_DIR in the
 * environment, to find the man page.
 */
#include "host/main/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/controls/host_keys.h"
#include "host/core/assembled_pc.h"
#include "support/scoped_variable.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using testing::HasSubstr;

// Holds the streams' text as copies, since the streams themselves are gone once Parse returns.
struct Parsed {
  CommandLine command_line;
  std::string out;
  std::string err;
};

// Takes the arguments by value because it puts the program's name in front, where argv[0] stands:
// Parse({}) hands over an argc of 1. No null pointer follows the last argument, unlike in main's
// argv, so the parser has to stop at argc.
Parsed Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "zunda");
  std::ostringstream out;
  std::ostringstream err;
  CommandLine command_line = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
  return Parsed{std::move(command_line), out.str(), err.str()};
}

// Times are typed in seconds and kept in nanoseconds: 12.5 becomes 12'500'000'000. The port is
// read as hexadecimal without a prefix, so 240 means 0x240 and not 240. A repeated --screen adds
// an entry and keeps the order given.
TEST(CommandLineTest, ReadsEveryHeadlessOption) {
  const Parsed parsed = Parse(
      {"--headless", "--drive-c",         "/tmp",       "--card-port", "240",     "--card-memory",
       "512",        "--free-paragraphs", "1000",       "--end",       "12.5",    "--screen",
       "1=a.txt",    "--screen",          "2.25=b.txt", "--png",       "3=c.png", "--audio",
       "out.flac",   "--events",          "ev.txt"});
  // ASSERT and not EXPECT, because the next line dereferences the optional. The parser's message
  // is printed to show why it refused.
  ASSERT_TRUE(parsed.command_line.options) << parsed.err;
  const HostOptions& options = *parsed.command_line.options;
  EXPECT_EQ(options.frontend, Frontend::kHeadless);
  EXPECT_EQ(options.pc.drive_c, "/tmp");
  EXPECT_TRUE(options.pc.card);
  EXPECT_EQ(options.pc.card_port, 0x240);
  EXPECT_EQ(options.pc.card_memory_kib, 512u);
  EXPECT_EQ(options.pc.free_paragraphs, 1000);
  EXPECT_EQ(options.headless.end, 12'500'000'000);
  ASSERT_EQ(options.headless.screens.size(), 2u);
  EXPECT_EQ(options.headless.screens[1].time, 2'250'000'000);
  EXPECT_EQ(options.headless.screens[1].path, "b.txt");
  ASSERT_EQ(options.headless.pngs.size(), 1u);
  EXPECT_EQ(options.headless.pngs[0].path, "c.png");
  EXPECT_EQ(options.headless.audio_path, "out.flac");
  EXPECT_EQ(options.headless.events_path, "ev.txt");
}

TEST(CommandLineTest, DefaultsAreANormalMachineInTheTerminal) {
  const Parsed parsed = Parse({});
  ASSERT_TRUE(parsed.command_line.options);
  const HostOptions& options = *parsed.command_line.options;
  EXPECT_EQ(options.frontend, Frontend::kTerminal);
  EXPECT_EQ(options.pc.drive_c, "/");
  EXPECT_TRUE(options.pc.card);
  EXPECT_EQ(options.pc.card_port, 0x220);
  EXPECT_EQ(options.pc.card_memory_kib, 1024u);
  // Compared with the machine's own constant, so a changed limit there needs no change here.
  EXPECT_EQ(options.pc.free_paragraphs, platform::MachineConfig::kMaxFreeParagraphs);
  EXPECT_EQ(Parse({"--window", "--no-card"}).command_line.options->frontend, Frontend::kWindow);
}

// Each row is a command line that must be refused, with a piece of the message it must give.
// Several rows sit just past a limit the message names: 600.001 for a fade of 0 to 600, channel 9
// of 1 to 8. Others pair options that exclude each other, or give an option without the mode it
// belongs to. A new refusal in the parser gets a row here.
TEST(CommandLineTest, BadOptionsStopBeforeTheMachineStarts) {
  const struct {
    // The pointers lead to string literals, which last as long as the program, so the copy of the
    // vector that Parse takes stays valid.
    std::vector<const char*> args;
    const char* message;
  } cases[] = {
      {{"--headless", "--bogus"}, "--bogus"},
      {{"--headless", "--card-memory", "255"}, "--card-memory"},
      {{"--headless", "--card-memory", "1025"}, "--card-memory"},
      {{"--headless", "--card-port", "22G"}, "not a hexadecimal port"},
      {{"--headless", "--card-port", "FF00"}, "not a hexadecimal port"},
      {{"--headless", "--free-paragraphs", "70000"}, "--free-paragraphs"},
      {{"--headless", "--screen", "1.5"}, "not SECONDS=FILE"},
      {{"--headless", "--png", "x=a.png"}, "not SECONDS=FILE"},
      {{"--headless", "--end", "soon"}, "not a time in seconds"},
      {{"--headless", "--audio", "out.xyz"}, "must end in one of .wav, .flac"},
      {{"--headless", "--no-card", "--audio", "out.wav"}, "--no-card"},
      {{"--headless", "--keys", "/nonexistent/keys.txt"}, "--keys"},
      {{"--headless", "--drive-c", "/nonexistent/folder"}, "--drive-c"},
      {{"--screen", "1=a.txt"}, "--headless"},
      {{"--window", "--headless"}, "--headless"},
      {{"--render", "--output", "a.wav"}, "name the songs"},
      {{"--render", "a.669", "b.669", "--output", "a.wav"}, "give --output-dir DIR for several"},
      {{"--render", "a.669", "--output", "a.wav", "--output-dir", "/"}, "--output"},
      {{"--render", "a.669", "--output-dir", "/dev/null"}, "\"/dev/null\" is not a folder"},
      {{"--render", "a.669", "--output-dir", "/", "--format", "aiff"}, "is not one of .wav"},
      {{"--render", "a.669", "--output-dir", "/", "-j", "0"}, "--jobs"},
      {{"--render", "a.669", "--output", "a.wav", "--format", "wav"}, "--output excludes --format"},
      {{"--render", "a.669", "-o", "a.wav", "-j", "2"}, "--output excludes --jobs"},
      {{"--format", "wav"}, "--render"},
      {{"--output", "a.wav"}, "--render"},
      {{"--render", "/dev/null", "--output", "a.xyz"}, "must end in one of .wav, .flac"},
      {{"--render", "/dev/null", "--output", "a.wav", "--seconds", "1e3"}, "not a time"},
      {{"--render", "/dev/null", "--output", "a.wav", "--anticlick", "yes"}, "--anticlick"},
      {{"--render", "/dev/null", "--output", "a.wav", "--headless"}, "--headless"},
      {{"--render", "/dev/null", "--output", "a.wav", "--drive-c", "/"}, "--drive-c"},
      {{"--render", "/dev/null", "--output", "a.wav", "--no-card"}, "--no-card"},
      {{"--seconds", "3"}, "--render"},
      {{"--headless", "a.669"}, "takes no folders or songs"},
      {{"--repeat"}, "needs the songs"},
      {{"--render", "a.669", "--output", "a.wav", "--repeat"}, "--repeat"},
      {{"--render", "a.669", "--loops", "0"}, "--loops"},
      {{"--render", "a.669", "--loops", "2", "--seconds", "5"}, "--seconds excludes --loops"},
      {{"--render", "a.669", "--start", "1:75"}, "not a time into the song"},
      {{"--render", "a.669", "--fade", "-1"}, "not a time in seconds"},
      {{"--render", "a.669", "--fade", "600.001"}, "from 0 to 600"},
      {{"--render", "a.669", "--mute", "9"}, "not a list of channels 1 to 8"},
      {{"--render", "a.669", "--mute", "3-1"}, "not a list of channels 1 to 8"},
      {{"--render", "a.669", "--solo", "1,"}, "not a list of channels 1 to 8"},
      {{"--render", "a.669", "--mute", "1", "--solo", "2"}, "excludes"},
      {{"--mute", "1"}, "--render"},
      {{"--render", "a.669", "--stems", "--stems-only"}, "excludes"},
      {{"--info"}, "name the songs to describe"},
      {{"--render", "a.669", "--normalize", "nan"}, "is not a loudness from -70 to 0 LUFS"},
      {{"--render", "a.669", "--normalize", "3"}, "is not a loudness from -70 to 0 LUFS"},
      {{"--render", "a.669", "-o", "-", "--stems"}, "give -o NAME, not -o -"},
      {{"--render", "a.669", "-o", "-", "--playlist-out", "a.m3u"}, "lists files"},
      {{"--render", "a.669", "--playlist-out", "a.pls"}, "must end in .m3u"},
      {{"--json", "a.669"}, "--info"},
      {{"--info", "--render", "a.669"}, "excludes"},
  };
  // EXPECT in the loop lets the remaining rows run after one fails, and the printed message tells
  // which row it was.
  for (const auto& c : cases) {
    const Parsed parsed = Parse(c.args);
    EXPECT_FALSE(parsed.command_line.options) << c.message;
    EXPECT_EQ(parsed.command_line.exit_status, kHostErrorStatus) << c.message;
    // A substring check: a row that holds just an option's name passes with any wording that
    // mentions that option.
    EXPECT_THAT(parsed.err, HasSubstr(c.message));
  }
}

// Starts from a render with one output file and the defaults, then adds lengths, channel lists,
// several songs into a folder, and standard output. Each group parses a command line of its own,
// so no option carries over to the next.
TEST(CommandLineTest, ReadsARender) {
  const Parsed plain = Parse({"--render", "/dev/null", "--output", "out.flac"});
  ASSERT_TRUE(plain.command_line.options) << plain.err;
  EXPECT_EQ(plain.command_line.options->frontend, Frontend::kRender);
  // A reference into plain, which therefore has to stay alive as long as defaults is used.
  const RenderOptions& defaults = plain.command_line.options->render;
  EXPECT_EQ(defaults.songs, std::vector<std::filesystem::path>{"/dev/null"});
  EXPECT_EQ(defaults.output, "out.flac");
  EXPECT_FALSE(defaults.length);
  EXPECT_TRUE(defaults.anticlick);

  const Parsed full = Parse({"--render", "/dev/null", "--output", "o.wav", "--seconds", "90.5",
                             "--anticlick", "off", "--card-port", "240"});
  ASSERT_TRUE(full.command_line.options) << full.err;
  const HostOptions& options = *full.command_line.options;
  // 90.5 seconds in nanoseconds.
  EXPECT_EQ(options.render.length, 90'500'000'000);
  EXPECT_FALSE(options.render.anticlick);
  EXPECT_EQ(options.pc.card_port, 0x240);

  // Neither --loops nor a channel list was given to this command line, so these two are defaults.
  EXPECT_EQ(options.render.loops, 1);
  EXPECT_EQ(options.render.muted_channels, 0u);

  const Parsed part = Parse({"--render", "a.669", "--loops", "3", "--start", "1:02.5", "--fade",
                             "4.25", "--mute", "1,3-5,8"});
  ASSERT_TRUE(part.command_line.options) << part.err;
  const RenderOptions& kept = part.command_line.options->render;
  EXPECT_EQ(kept.loops, 3);
  // Minutes and seconds: 1:02.5 is 60 + 2.5 = 62.5 seconds. The table of bad options refuses 1:75,
  // whose seconds run past a minute.
  EXPECT_EQ(kept.start, 62'500'000'000);
  EXPECT_EQ(kept.fade, 4'250'000'000);
  // Channel n is bit n - 1, and a range includes both its ends: 1,3-5,8 sets bits 0, 2, 3, 4 and
  // 7.
  EXPECT_EQ(kept.muted_channels, 0b1001'1101u);
  EXPECT_FALSE(kept.stems);
  // A value may begin with a minus sign without being taken for an option. -16.5 has an exact
  // binary form, so comparing for equality is sound.
  EXPECT_EQ(Parse({"--render", "a.669", "--normalize", "-16.5"})
                .command_line.options->render.normalize_lufs,
            -16.5);
  EXPECT_TRUE(Parse({"--render", "a.669", "--stems"}).command_line.options->render.stems);
  EXPECT_TRUE(Parse({"--render", "a.669", "--stems-only"}).command_line.options->render.stems_only);
  // A solo is kept as the mute of the other channels. Channels 2 and 7 are bits 1 and 6,
  // 0b0100'0010, and the mask is the complement of that within eight bits.
  EXPECT_EQ(
      Parse({"--render", "a.669", "--solo", "2,7"}).command_line.options->render.muted_channels,
      0b1011'1101u);

  // Two songs go with a folder here; the same two with a single --output are refused in the table
  // of bad options. -j is the short form of --jobs.
  const Parsed batch =
      Parse({"--render", "a.669", "b.669", "--output-dir", "/", "--format", "flac", "-j", "3"});
  ASSERT_TRUE(batch.command_line.options) << batch.err;
  const RenderOptions& collection = batch.command_line.options->render;
  // The outer parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(collection.songs, (std::vector<std::filesystem::path>{"a.669", "b.669"}));
  EXPECT_EQ(collection.output_dir, "/");
  EXPECT_EQ(collection.format, "flac");
  EXPECT_EQ(collection.jobs, 3u);
  // With a folder and no --format, the format falls back to wav.
  EXPECT_EQ(Parse({"--render", "a.669", "--output-dir", "/"}).command_line.options->render.format,
            "wav");
  // With no output named, each song goes to the current folder, in the format asked for.
  const Parsed here = Parse({"--render", "a.669", "b.669", "--format", "ogg"});
  ASSERT_TRUE(here.command_line.options) << here.err;
  EXPECT_EQ(here.command_line.options->render.output_dir, ".");
  EXPECT_EQ(here.command_line.options->render.format, "ogg");
  // -o is the short form of --output.
  EXPECT_EQ(Parse({"--render", "a.669", "-o", "a.flac"}).command_line.options->render.output,
            "a.flac");
  // Standard output, in the format asked for.
  const Parsed piped = Parse({"--render", "a.669", "-o", "-", "--format", "ogg"});
  ASSERT_TRUE(piped.command_line.options) << piped.err;
  // The dash is kept as the output's name. It has no ending to tell a format from, so the format
  // here is the one --format gave.
  EXPECT_EQ(piped.command_line.options->render.output, "-");
  EXPECT_EQ(piped.command_line.options->render.format, "ogg");
}

// Options may follow the songs, as --json does here. The last check shows that a headless run
// keeps its channel mask in the render options too: a solo of channel 8 mutes channels 1 to 7,
// which are bits 0 to 6, or 0x7F.
TEST(CommandLineTest, ReadsInfo) {
  const Parsed info = Parse({"--info", "a.669", "b.669", "--json"});
  ASSERT_TRUE(info.command_line.options) << info.err;
  EXPECT_EQ(info.command_line.options->frontend, Frontend::kInfo);
  EXPECT_EQ(info.command_line.options->info.songs,
            (std::vector<std::filesystem::path>{"a.669", "b.669"}));
  EXPECT_TRUE(info.command_line.options->info.json);
  EXPECT_FALSE(Parse({"--info", "a.669"}).command_line.options->info.json);
  // Channels left out of a headless run's audio too.
  EXPECT_EQ(Parse({"--headless", "--solo", "8"}).command_line.options->render.muted_channels,
            0x7Fu);
}

// Names that follow no mode option go to play.paths, in the order typed, even with an option
// between them. The render's own list of songs stays empty.
TEST(CommandLineTest, PathsAreForTheLivePlayer) {
  const Parsed list = Parse({"a.669", "--window", "b.669", "--repeat"});
  ASSERT_TRUE(list.command_line.options) << list.err;
  const HostOptions& options = *list.command_line.options;
  EXPECT_EQ(options.frontend, Frontend::kWindow);
  EXPECT_EQ(options.play.paths, (std::vector<std::filesystem::path>{"a.669", "b.669"}));
  EXPECT_TRUE(options.play.repeat);
  EXPECT_TRUE(options.render.songs.empty());
  const Parsed folder = Parse({"songs"});
  ASSERT_TRUE(folder.command_line.options) << folder.err;
  EXPECT_EQ(folder.command_line.options->frontend, Frontend::kTerminal);
  EXPECT_FALSE(folder.command_line.options->play.repeat);
}

TEST(CommandLineTest, HelpAndVersionExitZero) {
  const Parsed help = Parse({"--help"});
  // Help leaves the options empty just as a refused command line does, so a caller has to look at
  // exit_status: 0 here, kHostErrorStatus there.
  EXPECT_FALSE(help.command_line.options);
  EXPECT_EQ(help.command_line.exit_status, 0);
  for (const char* option :
       {"--card-memory", "--render", "--output", "--output-dir", "--format", "--jobs", "--seconds",
        "--anticlick", "--repeat", "FOLDER", "SONG.669", "Any key leaves SCOPE", "Press n"}) {
    EXPECT_THAT(help.out, HasSubstr(option));
  }
  // Every host key, in --help and in the man page.
  const char* source = std::getenv("ZUNDA_SOURCE_DIR");
  // The variable must name the source tree when the tests run. Without it getenv gives null, from
  // which no path may be built, so the test stops here.
  ASSERT_NE(source, nullptr);
  std::ifstream page_file(std::filesystem::path(source) / "docs/zunda.1");
  // The empty braces make an end-of-stream iterator, so the whole file is read. A page that could
  // not be opened gives an empty string, which the next check catches.
  const std::string page((std::istreambuf_iterator<char>(page_file)), {});
  ASSERT_THAT(page, HasSubstr(".SH HOST KEYS"));
  // The space after the keys in the help, and the line end after them in the page, keep a key's
  // name from matching as the mere beginning of a longer one. A key added to kHostKeyHelp fails
  // here until the man page has it too.
  for (const HostKeyHelpLine& line : kHostKeyHelp) {
    EXPECT_THAT(help.out, HasSubstr(std::string(line.keys) + " ")) << line.keys;
    EXPECT_THAT(help.out, HasSubstr(std::string(line.does))) << line.keys;
    EXPECT_THAT(page, HasSubstr(".B " + std::string(line.keys) + "\n")) << line.keys;
  }
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.command_line.exit_status, 0);
  EXPECT_THAT(version.out, HasSubstr("zunda 1.02"));
}

// The start folder must exist and be drive C:'s folder or lie below it; otherwise MachineConfigFor
// throws. One notices stream serves all the calls, so the check at the end covers the refused ones
// as well.
TEST(MachineConfigTest, StartDirectoryMustLieInsideDriveC) {
  const test_support::TempFolder temp;
  temp.MakeDirectory("c/songs");
  temp.MakeDirectory("c2");
  PcOptions options;
  options.drive_c = temp.path() / "c";
  std::ostringstream notices;
  const platform::MachineConfig config =
      MachineConfigFor(options, options.drive_c / "songs", std::string("220,1,1,5,5"), notices);
  // The config holds the path with its links resolved, so the expected path is resolved too. The
  // temporary folder may itself be reached through a link, as /tmp is on macOS.
  EXPECT_EQ(config.start_directory, std::filesystem::canonical(options.drive_c / "songs"));
  // A ULTRASND value that is passed in goes last in the environment.
  EXPECT_EQ(config.environment.back(),
            (std::pair<std::string, std::string>{"ULTRASND", "220,1,1,5,5"}));
  // Caught by hand because the message is checked as well as the type. ADD_FAILURE is reached if
  // nothing was thrown.
  try {
    MachineConfigFor(options, temp.path(), std::nullopt, notices);
    ADD_FAILURE() << "accepted a start directory outside drive C:";
  } catch (const AssemblyError& error) {
    EXPECT_THAT(error.what(), HasSubstr("is not inside drive C:"));
  }
  // A sibling whose name starts with drive C:'s name is outside it too.
  EXPECT_THROW(MachineConfigFor(options, temp.path() / "c2", std::nullopt, notices), AssemblyError);
  EXPECT_THROW(MachineConfigFor(options, options.drive_c / "missing", std::nullopt, notices),
               AssemblyError);
  // Drive C:'s own folder is a valid start. With no value passed in, the variable must be absent,
  // which is not the same as present and empty.
  for (const auto& entry :
       MachineConfigFor(options, options.drive_c, std::nullopt, notices).environment) {
    EXPECT_NE(entry.first, "ULTRASND");
  }
  EXPECT_EQ(notices.str(), "");
}

// A live player plays with no ULTRASND set, as on a PC where the card's install set it; a
// headless machine sees the host's environment exactly, and a machine without a card gets none.
TEST(MachineConfigTest, UltrasndIsTheHostsOrTheCardsOwn) {
  const struct {
    // Null means that the variable is unset, which differs from an empty string: a live front-end
    // keeps the empty value, but replaces an unset one with the card's own.
    const char* host;
    Frontend frontend;
    bool card;
    std::optional<std::string> machine;
  } cases[] = {
      {"240,5,5,5,5", Frontend::kTerminal, true, "240,5,5,5,5"},
      {"", Frontend::kWindow, true, ""},
      {nullptr, Frontend::kTerminal, true, "2A0,1,1,11,7"},
      {nullptr, Frontend::kWindow, true, "2A0,1,1,11,7"},
      {nullptr, Frontend::kTerminal, false, std::nullopt},
      {nullptr, Frontend::kHeadless, true, std::nullopt},
      {"220,1,1,9,7", Frontend::kHeadless, true, "220,1,1,9,7"},
  };
  for (const auto& c : cases) {
    // Made anew in each pass, so that each row has its own setting in force when MachineUltrasnd
    // runs.
    const test_support::ScopedVariable ultrasnd("ULTRASND", c.host);
    PcOptions options;
    options.card = c.card;
    // Differs from the default port 0x220, so a 2A0 in the result must come from these options.
    // The row with 240 shows that the host's value wins over the card's port.
    options.card_port = 0x2A0;
    EXPECT_EQ(MachineUltrasnd(c.frontend, options), c.machine)
        << (c.host ? c.host : "unset") << " " << static_cast<int>(c.frontend);
  }
}

// A start folder that DOS cannot reach under drive C: becomes drive C: itself, in one line.
TEST(MachineConfigTest, AStartFolderDosCannotReachIsMountedAsDriveC) {
  const test_support::TempFolder temp;
  // Eight names of eight letters and seven separators: 64 + 7 = 71 characters. The first 62 are
  // seven names and six separators, 56 + 6, which just stays within the limit of 63.
  const std::string deep =
      "aaaaaaaa/bbbbbbbb/cccccccc/dddddddd/eeeeeeee/ffffffff/gggggggg/hhhhhhhh";
  const struct {
    std::string start;
    const char* why;  // empty: reachable
  } cases[] = {
      {"songs", ""},
      {"songs/.hidden/old", "a folder on the way begins with a point"},
      {".music", "a folder on the way begins with a point"},
      {deep.substr(0, 62), ""},  // seven levels: 62 characters of DOS path
      {deep, "its DOS path would be longer than 63 characters"},
  };
  PcOptions options;
  // Resolved first, so that joining a row's start to it gives the very path the config holds.
  options.drive_c = std::filesystem::canonical(temp.path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // The rows share one temporary folder, so folders made for earlier rows are still there. None
    // of them changes what a later row expects.
    temp.MakeDirectory(c.start);
    std::ostringstream notices;
    const platform::MachineConfig config =
        MachineConfigFor(options, temp.path() / c.start, std::nullopt, notices);
    const std::filesystem::path start = options.drive_c / c.start;
    EXPECT_EQ(config.start_directory, start);
    // A reachable start leaves drive C: where it was and says nothing.
    if (*c.why == '\0') {
      EXPECT_EQ(config.drive_c, options.drive_c);
      EXPECT_EQ(notices.str(), "");
      continue;
    }
    // Otherwise the start folder itself becomes the root of drive C:, and one notice names both
    // folders and the reason.
    EXPECT_EQ(config.drive_c, start);
    EXPECT_EQ(notices.str(), "zunda: DOS cannot reach the start folder " + start.string() +
                                 " from drive C: " + options.drive_c.string() + " (" + c.why +
                                 "), so drive C: is the start folder itself\n");
    // Starts a machine on the changed config, to show that its current folder is still the start
    // folder on the host.
    platform::Machine machine(config);
    EXPECT_EQ(machine.files().CurrentHostDirectory(), start);
  }
}

}  // namespace
}  // namespace host
