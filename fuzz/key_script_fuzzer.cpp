// The headless runner's key scripts and machine seconds on any text: a list of keys in time
// order, or a KeyScriptError; never anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "host/key_script.h"
#include "host/machine_seconds.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto seconds = host::ParseSeconds(text)) {
    FUZZ_CHECK(*seconds >= 0);
    FUZZ_CHECK(host::ParseSeconds(host::FormatSeconds(*seconds)).has_value());
  }
  try {
    const auto keys = host::ParseKeyScript(text);
    for (size_t i = 1; i < keys.size(); ++i) FUZZ_CHECK(keys[i - 1].time <= keys[i].time);
  } catch (const host::KeyScriptError&) {
  }
  return 0;
}
