// One test machine for a whole fuzzing process, put back before every input to the state it was
// built in: its memory copied back from a snapshot, the data segment zeroed, C:\ current, the
// program's output cleared. After every input the DOS handles must all be closed, the mounted
// folder is emptied and the DOS searches forgotten, so an input frees what it allocated and the
// fuzzer's per-input leak check stays quiet unless something really leaks. For targets whose
// inputs only use memory, DOS and standard output (no port access, so the clock and the devices
// never move); Fresh() checks that nothing else changed, so a state one input leaves cannot reach
// the next unseen.
#pragma once

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_check.h"
#include "shell/data_segment.h"
#include "support/test_machine.h"

namespace fuzz_support {

class ReusedMachine {
 public:
  explicit ReusedMachine(platform::MachineConfig config = {})
      : tm_(std::move(config)),
        memory_(tm_->memory(), tm_->memory() + platform::Machine::kMemoryBytes),
        vectors_(tm_->vectors()),
        now_(tm_->now()),
        stdout_listener_(
            tm_->ListenToStdout([this](std::string_view bytes) { stdout_.append(bytes); })) {}

  // The machine as built, with an empty drive C:, for one input; tidied when the Input ends.
  class Input {
   public:
    explicit Input(ReusedMachine& rm) : rm_(rm) {}
    ~Input() { rm_.Tidy(); }
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;
    platform::Machine& machine() { return rm_.tm_.machine(); }

   private:
    ReusedMachine& rm_;
  };
  [[nodiscard]] Input Fresh() {
    platform::Machine& m = tm_.machine();
    FUZZ_CHECK(m.now() == now_ && m.vectors() == vectors_ && m.interrupts_enabled());
    FUZZ_CHECK(m.dos_memory().AllocatedBlocks() == 0);
    std::copy(memory_.begin(), memory_.end(), m.memory());
    ResetDataSegment();
    m.SetTransferArea(nullptr);
    stdout_.clear();
    FUZZ_CHECK(std::filesystem::is_empty(root()));
    FUZZ_CHECK(dos::ChangeDirectory("\\") && m.files().CurrentHostDirectory() == root());
    return Input(*this);
  }

  const test_support::TempFolder& folder() const { return tm_.folder(); }
  const std::filesystem::path& root() const { return tm_.folder().path(); }
  const std::string& stdout_text() const { return stdout_; }
  // Writes the program's environment block: NAME=VALUE, then the final zero.
  void SetEnvironment(std::string_view name, std::string_view value) {
    const std::string entry = std::string(name) + "=" + std::string(value);
    uint8_t* env = pc::Bytes(tm_->environment_block());
    FUZZ_CHECK(entry.size() + 2 <= platform::Machine::kEnvironmentBytes);
    std::copy(entry.begin(), entry.end(), env);
    env[entry.size()] = 0;
    env[entry.size() + 1] = 0;
  }

 private:
  // As many searches as the DOS keeps (eight), each over the empty root, push out the input's
  // listings.
  static constexpr int kSearchesToForget = 8;

  void Tidy() {
    // Every handle the input opened is closed again (0..4 are the standard devices).
    for (uint16_t h = 5; h < platform::DosFileSystem::kMaxHandles; ++h) FUZZ_CHECK(!dos::Close(h));
    for (const auto& entry : std::filesystem::directory_iterator(root())) {
      std::filesystem::remove_all(entry.path());
    }
    FUZZ_CHECK(dos::ChangeDirectory("\\"));
    dos::FindRecord record{};
    dos::SetTransferArea(&record);
    for (int i = 0; i < kSearchesToForget; ++i) dos::FindFirst("*.*", 0x3F);
    tm_->SetTransferArea(nullptr);
  }

  test_support::TestMachine tm_;
  std::vector<uint8_t> memory_;
  std::array<pc::InterruptHandler, 256> vectors_;
  platform::Nanoseconds now_;
  std::string stdout_;
  platform::Subscription stdout_listener_;
};

}  // namespace fuzz_support
