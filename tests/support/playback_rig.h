// The loader, the sequencer and the live displays on the emulated card, without the menus around
// them: a test machine with a GF1 on port 220h, the play-timer handler on the card's vector, the
// display handler on the PC timer at the program's rate over the main screen, and the steps the
// file selector takes to stop one song and start another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gf1/gf1_card.h"
#include "support/test_machine.h"

namespace test_support {

class PlaybackRig {
 public:
  static constexpr uint16_t kCardPort = 0x220;
  static constexpr uint8_t kCardIrq = 11;

  explicit PlaybackRig(uint32_t card_memory_kib = 1024);
  ~PlaybackRig();

  TestMachine& tm() { return tm_; }
  platform::Machine& machine() { return tm_.machine(); }
  gf1::Gf1Card& card() { return *card_; }

  // Halts the player, gives back the held song and resets the card, writes the file as
  // SONG.669, loads it and on success shows its panel and starts playing it, as the file
  // selector does; then the live displays draw (DisplayMode 1).
  bool LoadSong(const std::vector<uint8_t>& file);
  // Halts the player and gives back the held song (the shutdown's part).
  void ReleaseSong();
  // The foreground idles for `duration` of machine time while the interrupts come.
  void Idle(platform::Nanoseconds duration);

  // DOS handles the program can still open, counted by opening SONG.669 until none is left (all
  // of them when the loader closed its file).
  int FreeFileHandles();

 private:
  TestMachine tm_;
  std::unique_ptr<gf1::Gf1Card> card_;
};

}  // namespace test_support
