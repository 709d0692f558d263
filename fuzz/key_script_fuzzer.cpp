// The headless runner's key scripts and machine seconds on any text, read from a file through
// the bounded reader: a list of keys in time order that keeps to the bounds, or a KeyScriptError
// that quotes at most a short, printable excerpt; never anything else. Input: two bytes choose
// the bounds (the size in steps of 64 bytes, the line length), the rest is the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "host/core/machine_seconds.h"
#include "host/headless/key_script.h"

namespace {

// The file the script is written to, removed when the fuzzer ends.
class ScriptFile {
 public:
  ScriptFile()
      : path_((std::filesystem::temp_directory_path() /
               ("zunda-fuzz-keys-" + std::to_string(getpid())))
                  .string()) {}
  ~ScriptFile() { std::filesystem::remove(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every line of an accepted script keeps to the line bound (a CR before its break not counted).
bool LinesKeepTo(std::string_view text, size_t limit) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.size() > limit) return false;
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (const auto seconds = host::ParseSeconds(input)) {
    FUZZ_CHECK(*seconds >= 0);
    FUZZ_CHECK(host::ParseSeconds(host::FormatSeconds(*seconds)).has_value());
  }
  if (size < 2) return 0;
  const host::KeyScriptLimits limits{1 + size_t{data[0]} * 64, data[1]};
  const std::string_view text = input.substr(2);
  static const ScriptFile script;
  {
    std::ofstream file(script.path(), std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    FUZZ_CHECK(file.good());
  }
  try {
    const auto keys = host::ReadKeyScript(script.path(), limits);
    for (size_t i = 1; i < keys.size(); ++i) FUZZ_CHECK(keys[i - 1].time <= keys[i].time);
    FUZZ_CHECK(text.size() <= limits.bytes && LinesKeepTo(text, limits.line));
  } catch (const host::KeyScriptError& error) {
    const std::string_view message = error.what();
    FUZZ_CHECK(message.size() <= script.path().size() + 100);
    FUZZ_CHECK(InWords(message));
  }
  return 0;
}
