// ReadCardSettings on any ULTRASND value, with any host file in the start folder. Input: the
// value, then optionally a zero byte and a host file name. The outcome: 0 and the two error
// lines for an empty value, else 1 and exactly the port, IRQ and picture lines; the port and
// IRQ are those of the fields as read; the paths stay terminated inside their arrays.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "card/card_data.h"
#include "fuzz_check.h"
#include "reused_machine.h"
#include "shared/shared_data.h"
#include "shell/card_settings.h"
#include "shell/shell_data.h"

namespace {

std::vector<std::string_view> Lines(std::string_view out) {
  std::vector<std::string_view> lines;
  while (!out.empty()) {
    const size_t end = out.find("\r\n");
    FUZZ_CHECK(end != std::string_view::npos);
    lines.push_back(out.substr(0, end));
    out.remove_prefix(end + 2);
  }
  return lines;
}

bool HasLineBreak(std::string_view line) {
  return line.find_first_of("\r\n") != std::string_view::npos;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

// A length-prefixed field of up to 16 characters.
std::vector<uint8_t> Field(std::string_view text) {
  std::vector<uint8_t> f(17, 0);
  f[0] = static_cast<uint8_t>(std::min<size_t>(text.size(), 16));
  std::copy_n(text.begin(), f[0], f.begin() + 1);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string_view value = input.substr(0, input.find('\0'));
  const std::string_view host_name =
      value.size() < input.size() ? input.substr(value.size() + 1) : std::string_view{};

  static fuzz_support::ReusedMachine rm;
  const auto fresh = rm.Fresh();
  rm.SetEnvironment("ULTRASND", value);
  if (!host_name.empty() && host_name.size() < 200 &&
      host_name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos &&
      host_name != "." && host_name != "..") {
    rm.folder().WriteFile(std::string(host_name), "BM");
  }

  const uint8_t result = ReadCardSettings();
  const auto lines = Lines(rm.stdout_text());
  for (const auto line : lines) FUZZ_CHECK(!HasLineBreak(line));
  if (value.empty()) {
    FUZZ_CHECK(result == 0 && lines.size() == 2);
    return 0;
  }
  FUZZ_CHECK(result == 1 && lines.size() == 3);
  FUZZ_CHECK(StartsWith(lines[0], "Port: ") && lines[0].back() == 'h');
  FUZZ_CHECK(StartsWith(lines[1], "IRQ : "));
  FUZZ_CHECK(StartsWith(lines[2], "BMP picy: \"") && lines[2].back() == '"');

  const std::string_view cut = value.substr(0, 16);
  const std::string_view port_field =
      cut.find(',') == std::string_view::npos ? std::string_view{} : cut.substr(0, cut.find(','));
  FUZZ_CHECK(card_ds.GusPorts.BasePort == ParseHexPort(Field(port_field).data()));
  FUZZ_CHECK(shared_ds.CardIrq ==
             static_cast<uint8_t>(ParseDecimalIrq(Field(lines[1].substr(6)).data())));

  FUZZ_CHECK(std::memchr(shell_ds.StartDirectory, 0, sizeof shell_ds.StartDirectory) != nullptr);
  FUZZ_CHECK(std::memchr(shared_ds.BackdropPath, 0, sizeof shared_ds.BackdropPath) != nullptr);
  FUZZ_CHECK(std::string_view(shell_ds.StartDirectory) == "C:\\");
  FUZZ_CHECK(StartsWith(shared_ds.BackdropPath, shell_ds.StartDirectory));
  return 0;
}
