// Keys typed as a user at the keyboard types them: each one once the program waits for console
// input again after the one before, however long its work on that key took.
//
// The typist watches the program's DOS calls. After a key the program waits again when it has
// called console input (08h) once more since the key was typed (twice for an extended key,
// whose scan code is a second call), that call is its latest DOS call, and the buffer is empty.
// It looks every kPollPeriod of machine time, so each key arrives within that of the wait.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/keyboard.h"
#include "platform/machine.h"

namespace host {

class KeyTypist : public platform::Event {
 public:
  static constexpr platform::Nanoseconds kPollPeriod = 1'000'000;

  // Called once, with the time at which the program, having worked on the last key (at least
  // one DOS call other than console input, unless the typist is told that the last key needs
  // none), waits for console input again. The typist then stops.
  using WaitingAgain = std::function<void(platform::Nanoseconds)>;

  // Whether the program's work on the last key shows in its DOS calls (a load does; a move of
  // the menu bar does not).
  enum class LastKey { kMakesDosCalls, kMayMakeNone };

  // Records the machine's DOS calls while it types.
  KeyTypist(platform::Machine& machine, std::vector<platform::KeyCode> keys,
            WaitingAgain waiting_after_last, LastKey last_key = LastKey::kMakesDosCalls);
  ~KeyTypist() override;
  KeyTypist(const KeyTypist&) = delete;
  KeyTypist& operator=(const KeyTypist&) = delete;

  // Starts looking; the first key goes in at the program's first wait, or at once when the
  // program waits for console input already (its call came before the typist was made).
  void Start(bool program_waits = false);
  // Takes in the DOS calls made since the last look.
  void Update();

  // Key `index` goes in at machine time `at`, or when the program waits for it if that comes
  // later: what it starts then begins at one moment, however long the keys before it took.
  void TypeKeyAt(size_t index, platform::Nanoseconds at) { key_times_.at(index) = at; }

  bool typed_all() const { return next_ == keys_.size(); }

  void Fire(platform::Nanoseconds due) override;

 private:
  platform::Machine& machine_;
  std::vector<platform::KeyCode> keys_;
  WaitingAgain waiting_after_last_;
  LastKey last_key_;
  size_t next_ = 0;
  uint8_t last_dos_function_ = 0;
  int console_reads_ = 0;  // since the last key
  int reads_needed_ = 1;   // by the program to have taken the last key and to wait again
  bool worked_after_last_ = false;
  bool done_ = false;                             // waiting again after the last key
  std::vector<platform::Nanoseconds> key_times_;  // 0: as soon as the program waits
  platform::ServiceLog services_;
};

}  // namespace host
