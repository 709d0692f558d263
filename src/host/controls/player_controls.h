// The live player's controls around the machine, and what they show: one interface for the
// host keys (host_keys.h), the desktop's media controls and a web page's buttons.
//
//   - Pause stops the machine's clock: no tick, no frame, nothing drawn changes; play goes on
//     from that very point. The output ramps down before and up after (no click).
//   - A seek lands exactly: after it the card makes, frame for frame, what playing straight
//     through makes at that point (forward: the machine runs there at full speed, unheard;
//     back: a fresh machine replays the session's inputs from power-on).
//   - Mute leaves channels out of the card's mix; the program sees nothing different.
//
// The classes have no out-of-line member: a module loaded at run time (the desktop's media
// controls) gets its own copy of their vtables and type information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/machine_time.h"

namespace host {

// The song's place in a play list: song (from 0) of songs.
struct ListPlace {
  size_t song = 0;
  size_t songs = 0;
  bool operator==(const ListPlace&) const = default;
};

enum class Playback : uint8_t {
  kStopped,  // no song plays (none loaded, a refused load), or stopped at its start
  kPlaying,
  kPaused,
};

inline constexpr int kChannels = 8;

struct PlayerStatus {
  Playback playback = Playback::kStopped;
  // The song loaded (empty: none), its first text line (or its file name) in UTF-8, machine
  // time since it started (its load ended) and how long it plays once through to its loop.
  std::filesystem::path song;
  std::string title;
  platform::Nanoseconds position = 0;
  std::optional<platform::Nanoseconds> length;
  std::optional<ListPlace> place;  // when a play list plays it
  uint8_t muted = 0;               // bit c - 1: channel c left out of the mix
  bool solo_pending = false;       // a solo key waits for its channel's digit
  bool can_go_next = false;
  bool can_go_previous = false;
  uint32_t seeks = 0;  // seeks made so far: a remote tells its listeners of each one
  platform::Nanoseconds machine_time = 0;
  bool operator==(const PlayerStatus&) const = default;
};

class PlayerControls {
 public:
  virtual ~PlayerControls() = default;

  virtual void Play() = 0;  // after a pause or a stop
  virtual void Pause() = 0;
  virtual void TogglePause() = 0;
  // Paused at the song's start.
  virtual void Stop() = 0;
  // Positions count from the song's start; a seek before it lands there, one past the end of a
  // play list's song (its once-through length) goes to the next song. Nothing happens while no
  // song plays.
  virtual void SeekBy(platform::Nanoseconds offset) = 0;
  virtual void SeekTo(platform::Nanoseconds position) = 0;
  // Bit c - 1 of `channels`: channel c left out of the card's mix.
  virtual void SetMuted(uint8_t channels) = 0;
  // The play list's next or previous song. A pause or a stop carries over: the song loads and
  // waits at its start, paused (or stopped).
  virtual void Next() = 0;
  virtual void Previous() = 0;
  // Leaves through the program's own shutdown, as Ctrl-C does.
  virtual void Quit() = 0;
  // A command of the play list's own (KeyDriver::Command): kept and replayed like a key.
  virtual void ListCommand(uint32_t command) = 0;

  virtual const PlayerStatus& status() const = 0;
};

// Something besides the front-end that controls the player (the desktop's media controls).
class PlayerRemote {
 public:
  virtual ~PlayerRemote() = default;
  // Called every pacing period and while paused: passes on the requests that came since the
  // last call and tells its listeners what changed in controls.status().
  virtual void Exchange(PlayerControls& controls) = 0;
};

// The mute mask after toggling channel (1..8).
constexpr uint8_t ToggledMute(uint8_t muted, int channel) {
  return static_cast<uint8_t>(muted ^ (1u << (channel - 1)));
}

// The mask that solos channel (1..8); soloing the channel already soloed hears all again.
constexpr uint8_t SoloMask(uint8_t muted, int channel) {
  const auto solo = static_cast<uint8_t>(~(1u << (channel - 1)));
  return muted == solo ? uint8_t{0} : solo;
}

}  // namespace host
