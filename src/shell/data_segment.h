// The program's one data segment: every global of the program, zero when the program starts, in
// parts that each subsystem declares for itself: shared_ds (shared/shared_data.h), card_ds,
// playback_ds, scope_ds, screen_ds and shell_ds (each in its folder's *_data.h).
#pragma once

#include <memory>

// Zeroes the whole data segment, as a program start finds it.
void ResetDataSegment();

// The whole data segment put aside, and put back when this ends: for a host that runs the
// program on a second machine while the first one's run waits in the middle.
class SavedDataSegment {
 public:
  SavedDataSegment();
  ~SavedDataSegment();
  SavedDataSegment(const SavedDataSegment&) = delete;
  SavedDataSegment& operator=(const SavedDataSegment&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};
