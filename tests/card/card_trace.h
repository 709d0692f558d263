// Port traces of the card driver in readable form, for comparing whole sequences with the
// numbered register steps. The card sits at base port 220h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/port_bus.h"

namespace card_test {

inline constexpr uint16_t kBase = 0x220;
inline constexpr uint16_t kMixPort = kBase;
inline constexpr uint16_t kIrqStatusPort = kBase + 0x006;
inline constexpr uint16_t kTimerControlPort = kBase + 0x008;
inline constexpr uint16_t kTimerDataPort = kBase + 0x009;
inline constexpr uint16_t kIrqDmaPort = kBase + 0x00B;
inline constexpr uint16_t kVoicePort = kBase + 0x102;
inline constexpr uint16_t kSelectPort = kBase + 0x103;
inline constexpr uint16_t kDataLowPort = kBase + 0x104;
inline constexpr uint16_t kDataHighPort = kBase + 0x105;
inline constexpr uint16_t kDramPort = kBase + 0x107;

// "out 323 4C", "outw 324 1234", "in 300", "inw 324": read values are left out.
std::string Describe(const platform::PortAccess& access);
std::vector<std::string> Describe(const std::vector<platform::PortAccess>& log);

// An expected trace, written as the register steps that make it.
struct Steps {
  std::vector<std::string> lines;

  Steps& Out(uint16_t port, uint8_t value);
  Steps& OutW(uint16_t port, uint16_t value);
  Steps& In(uint16_t port);
  Steps& InW(uint16_t port);
  Steps& Reg8(uint8_t reg, uint8_t value);    // select, then a byte at DataHighPort
  Steps& Reg16(uint8_t reg, uint16_t value);  // select, then a word at DataLowPort
  Steps& Read8(uint8_t reg);
  Steps& Read16(uint8_t reg);
  Steps& Voice(uint8_t voice);
  Steps& Delay();  // CardDelay: seven reads of port 300h
};

// The bytes that the traced card-memory accesses stored, by card address (20 bits kept).
std::map<uint32_t, uint8_t> DramWrites(const std::vector<platform::PortAccess>& log);

// The values written to GF1 register reg, in order.
std::vector<uint16_t> RegisterWrites(const std::vector<platform::PortAccess>& log, uint8_t reg);

// The voice operations in a trace, in order: "start v" (the voice is stopped and restarted),
// "volume v" (a ramp without a restart), "retune v" (a frequency write only).
std::vector<std::string> VoiceOps(const std::vector<platform::PortAccess>& log);

}  // namespace card_test
