// The PC assembled from the host's options: the machine with drive C:, DOS memory and
// environment, and the sound card on its port (unless there is none). Every front-end builds
// its PC here, so the options mean the same everywhere.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "gf1/audio_sink.h"
#include "gf1/gf1_card.h"
#include "host/core/host_options.h"
#include "platform/machine.h"

namespace host {

// A PC that cannot be built from the options; what() says why.
class AssemblyError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The machine's configuration. The program starts in current_directory, which must lie inside
// drive C:; when DOS cannot reach it there (below a folder whose name begins with a point, or
// deeper than a DOS path goes), drive C: is mounted at current_directory itself, as one line on
// `notices` says. The environment holds COMSPEC and PATH as DOS sets them, and ULTRASND when the
// host has it.
platform::MachineConfig MachineConfigFor(const PcOptions& options,
                                         const std::filesystem::path& current_directory,
                                         const std::optional<std::string>& ultrasnd,
                                         std::ostream& notices);

class AssembledPc {
 public:
  AssembledPc(const PcOptions& options, const platform::MachineConfig& config);
  AssembledPc(const AssembledPc&) = delete;
  AssembledPc& operator=(const AssembledPc&) = delete;

  platform::Machine& machine() { return machine_; }
  // The sound card, or nullptr when the PC has none.
  gf1::Gf1Card* card() { return card_.get(); }

  // Where the card's output goes (nothing without a card).
  void SetAudioSink(gf1::AudioSink* sink);
  // Renders the card's output up to the machine's present time.
  void FlushAudio();

 private:
  platform::Machine machine_;
  std::unique_ptr<gf1::Gf1Card> card_;  // declared after the machine: goes first
};

// The host's ULTRASND variable, if set.
std::optional<std::string> HostUltrasnd();

// The settings a card's install puts in ULTRASND: its port, DMA 1 and 1, IRQ 11, MIDI IRQ 7.
std::string CardUltrasnd(uint16_t port);

// ULTRASND as a machine's DOS holds it: the host's; when the host has none, the card's own for
// a live player's machine with a card. A headless machine keeps the host's environment as it is.
std::optional<std::string> MachineUltrasnd(Frontend frontend, const PcOptions& options);

}  // namespace host
