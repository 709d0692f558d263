// The command line on any arguments, paths and lists of songs among them, and the live player's
// start planned from the paths it names. Input: the arguments, separated by zero bytes (at most
// 32). The parse gives options (or --help, --version) with status 0, or status 1 and its fault
// in words; what it writes on standard error holds no control byte but line breaks. A render
// names songs, one at most with --output; a headless run names none. The paths, taken from a
// small folder of songs that is also drive C:, give a plan that starts in a folder inside it and
// plays songs inside it, or are refused in one line of words each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "host/main/command_line.h"
#include "host/menus/play_paths.h"
#include "playback/module_builder.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The folder of songs the fuzzer runs in: two songs, one in a folder, a file that is no song
// and a picture.
class SongFolder {
 public:
  SongFolder() {
    const std::vector<uint8_t> song = playback_test::ModuleBuilder{}.Build();
    folder_.WriteFile("a.669", song);
    folder_.WriteFile("sub/b.669", song);
    folder_.WriteFile("bad.669", "not a module");
    folder_.WriteFile("x.bmp", "BM");
  }
  const fs::path& path() const { return folder_.path(); }

 private:
  test_support::TempFolder folder_;
};

bool LiesInside(const fs::path& inner, const fs::path& outer) {
  const std::string text = inner.string();
  return text == outer.string() || text.starts_with(outer.string() + "/");
}

// Words, and line breaks between lines.
bool InLines(std::string_view text) {
  return InWords(text, "\n");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const SongFolder folder;
  std::vector<std::string> arguments = {"zunda"};
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  while (!rest.empty() && arguments.size() <= 32) {
    const size_t end = rest.find('\0');
    arguments.emplace_back(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
  }
  std::vector<const char*> argv(arguments.size());
  std::transform(arguments.begin(), arguments.end(), argv.begin(),
                 [](const std::string& argument) { return argument.c_str(); });

  std::ostringstream out;
  std::ostringstream err;
  const host::CommandLine line =
      host::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, err);
  FUZZ_CHECK(InLines(err.str()));
  if (!line.options) {
    FUZZ_CHECK(line.exit_status == 0 || (line.exit_status == 1 && !err.str().empty()));
    return 0;
  }
  FUZZ_CHECK(line.exit_status == 0);
  const host::HostOptions& options = *line.options;
  const host::RenderOptions& render = options.render;
  if (options.frontend == host::Frontend::kRender) {
    FUZZ_CHECK(!render.songs.empty() && options.play.paths.empty());
    FUZZ_CHECK(render.output.empty() != render.output_dir.empty());
    FUZZ_CHECK(render.output.empty() || render.songs.size() == 1);
    return 0;
  }
  FUZZ_CHECK(render.songs.empty());
  if (options.frontend == host::Frontend::kHeadless) FUZZ_CHECK(options.play.paths.empty());
  if (options.play.paths.empty()) return 0;
  host::PlayOptions play = options.play;
  for (fs::path& path : play.paths) path = folder.path() / path;  // kept when absolute
  try {
    const host::StartPlan plan = host::PlanStart(play, folder.path());
    for (const std::string& refusal : plan.refusals) FUZZ_CHECK(InLines(refusal));
    // Nothing to start with: each path was refused in words, and the player does not start.
    if (plan.start_directory.empty()) {
      FUZZ_CHECK(plan.songs.empty() && !plan.refusals.empty());
      return 0;
    }
    FUZZ_CHECK(LiesInside(plan.start_directory, folder.path()));
    FUZZ_CHECK(plan.songs.size() <= play.paths.size());
    for (const fs::path& song : plan.songs) {
      FUZZ_CHECK(LiesInside(song, folder.path()) && fs::is_regular_file(song));
    }
  } catch (const host::PathError& error) {
    const std::string_view message = error.what();
    FUZZ_CHECK(!message.empty() && InWords(message));
  }
  return 0;
}
