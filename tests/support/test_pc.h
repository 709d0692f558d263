// The whole player for end-to-end tests: a test machine with the emulated card on its port,
// keys typed at machine times, and ProgramMain run until it ends or the machine is switched off.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gf1/gf1_card.h"
#include "gf1/memory_sink.h"
#include "platform/keyboard.h"
#include "support/test_machine.h"

namespace test_support {

// BIOS codes of the keys the player knows.
namespace keys {
inline constexpr platform::KeyCode kEnter{0x0D, 0x1C};
inline constexpr platform::KeyCode kEsc{0x1B, 0x01};
inline constexpr platform::KeyCode kUp{0x00, 0x48};
inline constexpr platform::KeyCode kDown{0x00, 0x50};
inline constexpr platform::KeyCode kLeft{0x00, 0x4B};
inline constexpr platform::KeyCode kRight{0x00, 0x4D};
inline constexpr platform::KeyCode kPgUp{0x00, 0x49};
inline constexpr platform::KeyCode kPgDn{0x00, 0x51};
inline constexpr platform::KeyCode kSpace{0x20, 0x39};
}  // namespace keys

struct TestPcOptions {
  const char* ultrasnd = "220,1,1,11,7";  // nullptr: not set
  bool card = true;
  uint16_t card_port = 0x220;
  uint16_t free_paragraphs = platform::MachineConfig::kMaxFreeParagraphs;
  std::filesystem::path start_directory;  // inside the test folder
};

class TestPc {
 public:
  explicit TestPc(const TestPcOptions& options = {});
  ~TestPc();

  platform::Machine& machine() { return tm_.machine(); }
  const TempFolder& folder() const { return tm_.folder(); }
  const std::string& stdout_text() const { return tm_.stdout_text(); }
  const gf1::MemorySink& audio() const { return sink_; }
  gf1::Gf1Card* card() { return card_.get(); }

  // Types key at machine time `seconds`.
  void KeyAt(double seconds, platform::KeyCode key);
  // Types each key `step` seconds after the one before, from `seconds` on; returns the time of
  // the last.
  double KeysFrom(double seconds, const std::vector<platform::KeyCode>& keys, double step = 0.2);
  // Runs the program until it ends, or switches the machine off at `end_seconds`.
  platform::Machine::RunResult Run(double end_seconds);
  // Calls `check` at machine time `seconds` while the program runs.
  void At(double seconds, std::function<void()> check);

  // The displayed text page: a row's characters, a cell's attribute.
  std::string Row(int row) const;
  uint8_t Attribute(int row, int column) const;

 private:
  class Timeline;
  TestMachine tm_;
  gf1::MemorySink sink_;
  std::unique_ptr<gf1::Gf1Card> card_;
  std::unique_ptr<Timeline> timeline_;
};

platform::MachineConfig TestPcConfig(const TestPcOptions& options);

}  // namespace test_support
