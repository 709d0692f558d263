// The BIOS keyboard buffer: the queue of (ASCII, scan code) pairs that host front-ends and key
// scripts fill and DOS console input empties. Like the BIOS ring it holds 15 keys; a key typed
// into a full buffer is dropped. Ctrl-Break is queued as the pair (0, 0).
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace platform {

struct KeyCode {
  uint8_t ascii;
  uint8_t scan;
  bool operator==(const KeyCode&) const = default;
};

inline constexpr KeyCode kCtrlBreak{0x00, 0x00};
inline constexpr KeyCode kCtrlC{0x03, 0x2E};

class Keyboard {
 public:
  static constexpr size_t kCapacity = 15;

  // False (and the key is lost) when the buffer is full.
  bool Push(KeyCode key);
  std::optional<KeyCode> Pop();
  bool empty() const { return keys_.empty(); }
  size_t size() const { return keys_.size(); }

 private:
  std::deque<KeyCode> keys_;
};

}  // namespace platform
