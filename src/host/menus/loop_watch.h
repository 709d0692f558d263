// Where a song has played once through: the first row step that does not move forward in the
// order list (the jump back to the loop order, or a pattern break to an earlier row).
#pragma once

#include <cstdint>
#include <optional>

namespace host {

class LoopWatch {
 public:
  // Takes the next row step as a fresh start (after a jump the player was told to make).
  void Rebase() { last_.reset(); }

  // True when the step at (order, row) does not move forward from the step before.
  bool Step(uint8_t order, uint8_t row) {
    const bool back =
        last_ && (order < last_->order || (order == last_->order && row <= last_->row));
    last_ = Position{order, row};
    return back;
  }

 private:
  struct Position {
    uint8_t order;
    uint8_t row;
  };
  std::optional<Position> last_;
};

}  // namespace host
