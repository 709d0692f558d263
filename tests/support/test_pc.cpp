/*
 * Runs the whole program against a script of timed keys and checks. KeyAt, KeysFrom and At only
 * queue actions on the timeline, so they must be called before Run, which hands control to
 * ProgramMain; the scheduler then fires the actions as machine time reaches them.
 */
#include "support/test_pc.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/machine_time.h"
#include "shell/program_main.h"

namespace test_support {

namespace {
platform::Nanoseconds MachineTime(double seconds) {
  // Rounds, because a product such as 3.2 * 1e9 may fall just below the whole number and
  // truncation would lose a nanosecond.
  return std::llround(seconds * 1e9);
}
}  // namespace

// Keys and checks at machine times, fired in time order by one scheduler event.
class TestPc::Timeline : public platform::Event {
 public:
  explicit Timeline(platform::Machine& m) : machine_(m) {}
  void Add(platform::Nanoseconds when, std::function<void()> action) {
    // Actions may be added in any order; those with equal times keep the order they were added in.
    actions_.emplace(when, std::move(action));
    machine_.scheduler().Schedule(this, actions_.begin()->first);
  }
  void Fire(platform::Nanoseconds due) override {
    while (!actions_.empty() && actions_.begin()->first <= due) {
      // The action is taken out of the map before it runs, so it can safely add further actions
      // itself.
      auto action = std::move(actions_.begin()->second);
      actions_.erase(actions_.begin());
      action();
    }
    if (!actions_.empty()) machine_.scheduler().Schedule(this, actions_.begin()->first);
  }

 private:
  platform::Machine& machine_;
  std::multimap<platform::Nanoseconds, std::function<void()>> actions_;
};

platform::MachineConfig TestPcConfig(const TestPcOptions& options) {
  platform::MachineConfig config;
  config.free_paragraphs = options.free_paragraphs;
  config.start_directory = options.start_directory;
  if (options.ultrasnd != nullptr) config.environment = {{"ULTRASND", options.ultrasnd}};
  return config;
}

TestPc::TestPc(const TestPcOptions& options)
    : tm_(TestPcConfig(options)), timeline_(std::make_unique<Timeline>(tm_.machine())) {
  if (options.card) {
    card_ = std::make_unique<gf1::Gf1Card>(machine().bus(), machine().scheduler(), machine().pic(),
                                           gf1::Gf1Config{options.card_port, 1024});
    card_->SetSink(&sink_);
  }
}

TestPc::~TestPc() = default;

void TestPc::KeyAt(double seconds, platform::KeyCode key) {
  timeline_->Add(MachineTime(seconds), [this, key] { machine().keyboard().Push(key); });
}

double TestPc::KeysFrom(double seconds, const std::vector<platform::KeyCode>& keys, double step) {
  for (const platform::KeyCode& key : keys) {
    KeyAt(seconds, key);
    seconds += step;
  }
  // The loop has already stepped past the last key: four keys from 2.0 s leave 2.8, and 2.6 is
  // returned.
  return seconds - step;
}

void TestPc::At(double seconds, std::function<void()> check) {
  timeline_->Add(MachineTime(seconds), std::move(check));
}

platform::Machine::RunResult TestPc::Run(double end_seconds) {
  machine().PowerOffAt(MachineTime(end_seconds));
  const auto result = machine().Run([] { ProgramMain(); });
  // Brings the card's sound up to the moment the run ended.
  if (card_) card_->RenderUpTo(machine().now());
  return result;
}

std::string TestPc::Row(int row) const {
  const uint8_t* page = tm_.machine().displayed_text_page();
  std::string text;
  // A row is 80 cells of two bytes, character then attribute, so row 1, column 3 has its character
  // at 166 and its attribute at 167.
  for (int x = 0; x < 80; ++x) text += static_cast<char>(page[row * 160 + x * 2]);
  return text;
}

uint8_t TestPc::Attribute(int row, int column) const {
  return tm_.machine().displayed_text_page()[row * 160 + column * 2 + 1];
}

}  // namespace test_support
