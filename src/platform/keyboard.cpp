/*
 * Keys leave in the order they came; neither operation waits, so full refuses and empty yields
 * nothing.
 */
#include "platform/keyboard.h"

namespace platform {

bool Keyboard::Push(KeyCode key) {
  if (keys_.size() >= kCapacity) return false;
  keys_.push_back(key);
  return true;
}

std::optional<KeyCode> Keyboard::Pop() {
  if (keys_.empty()) return std::nullopt;
  const KeyCode key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace platform
