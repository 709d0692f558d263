/*
 * Turns recorded port accesses into text and into summaries of what they did. Steps builds its
 * expected lines through the same Describe as the recorded log, so the two compare as plain
 * strings. DramWrites, RegisterWrites and VoiceOps replay the writes in order and remember the
 * last selected register or voice, because a data write has no meaning without it.
 */
#include "card_trace.h"

#include <cstdio>
#include <set>

namespace card_test {

using platform::PortAccess;
using platform::PortDirection;

std::string Describe(const PortAccess& a) {
  char text[32];
  const bool wide = a.width == 16;
  if (a.direction == PortDirection::kRead) {
    std::snprintf(text, sizeof text, "%s %X", wide ? "inw" : "in", a.port);
  } else {
    std::snprintf(text, sizeof text, wide ? "outw %X %04X" : "out %X %02X", a.port, a.value);
  }
  return text;
}

std::vector<std::string> Describe(const std::vector<PortAccess>& log) {
  std::vector<std::string> lines;
  lines.reserve(log.size());
  for (const PortAccess& a : log) lines.push_back(Describe(a));
  return lines;
}

Steps& Steps::Out(uint16_t port, uint8_t value) {
  // The leading 0 does not reach the text: Describe prints only direction, width, port and, for
  // writes, the value.
  lines.push_back(Describe(PortAccess{0, port, 8, PortDirection::kWrite, value}));
  return *this;
}
Steps& Steps::OutW(uint16_t port, uint16_t value) {
  lines.push_back(Describe(PortAccess{0, port, 16, PortDirection::kWrite, value}));
  return *this;
}
Steps& Steps::In(uint16_t port) {
  lines.push_back(Describe(PortAccess{0, port, 8, PortDirection::kRead, 0}));
  return *this;
}
Steps& Steps::InW(uint16_t port) {
  lines.push_back(Describe(PortAccess{0, port, 16, PortDirection::kRead, 0}));
  return *this;
}
// Reg8(0x4C, 0x01) adds two lines, "out 323 4C" and "out 325 01".
Steps& Steps::Reg8(uint8_t reg, uint8_t value) {
  return Out(kSelectPort, reg).Out(kDataHighPort, value);
}
Steps& Steps::Reg16(uint8_t reg, uint16_t value) {
  return Out(kSelectPort, reg).OutW(kDataLowPort, value);
}
Steps& Steps::Read8(uint8_t reg) {
  return Out(kSelectPort, reg).In(kDataHighPort);
}
Steps& Steps::Read16(uint8_t reg) {
  return Out(kSelectPort, reg).InW(kDataLowPort);
}
Steps& Steps::Voice(uint8_t voice) {
  return Out(kVoicePort, voice);
}
Steps& Steps::Delay() {
  for (int i = 0; i < 7; ++i) In(0x300);
  return *this;
}

std::map<uint32_t, uint8_t> DramWrites(const std::vector<PortAccess>& log) {
  std::map<uint32_t, uint8_t> stored;
  uint8_t selected = 0;
  uint32_t low = 0, high = 0;
  for (const PortAccess& a : log) {
    if (a.direction != PortDirection::kWrite) continue;
    if (a.port == kSelectPort) {
      selected = static_cast<uint8_t>(a.value);
    } else if (a.port == kDataLowPort && a.width == 16 && selected == 0x43) {
      // Only a word write sets the low address; a byte at this port is ignored.
      low = a.value;
    } else if (a.port == kDataHighPort && selected == 0x44) {
      high = a.value;
    } else if (a.port == kDramPort) {
      // High 02h and low 0001h give address 20001h. A second write to an address replaces the
      // first, so the map shows the final contents.
      stored[((high << 16) | low) & 0xFFFFF] = static_cast<uint8_t>(a.value);
    }
  }
  return stored;
}

std::vector<uint16_t> RegisterWrites(const std::vector<PortAccess>& log, uint8_t reg) {
  std::vector<uint16_t> values;
  // -1 equals no register, so data written before the first select is left out, even for register
  // 0.
  int selected = -1;
  for (const PortAccess& a : log) {
    if (a.direction != PortDirection::kWrite) continue;
    if (a.port == kSelectPort) {
      selected = a.value;
    } else if ((a.port == kDataLowPort || a.port == kDataHighPort) && selected == reg) {
      values.push_back(a.value);
    }
  }
  return values;
}

std::vector<std::string> VoiceOps(const std::vector<PortAccess>& log) {
  std::vector<std::string> ops;
  int voice = -1;
  std::set<uint8_t> registers;
  // Closes the current voice's group and names it by its strongest register: a group that selects
  // both 01h and 89h counts as "volume", and one that also selects 00h as "start". A group with
  // none of the three adds nothing.
  auto finish = [&] {
    if (voice < 0) return;
    const char* op = registers.count(0x00)   ? "start"
                     : registers.count(0x89) ? "volume"
                     : registers.count(0x01) ? "retune"
                                             : nullptr;
    if (op != nullptr) ops.push_back(std::string(op) + " " + std::to_string(voice));
  };
  for (const PortAccess& a : log) {
    if (a.direction != PortDirection::kWrite) continue;
    if (a.port == kVoicePort) {
      finish();
      voice = a.value;
      registers.clear();
    } else if (a.port == kSelectPort) {
      // The select alone counts, whether or not data follows it.
      registers.insert(static_cast<uint8_t>(a.value));
    }
  }
  // The last voice has no later voice select to close its group.
  finish();
  return ops;
}

}  // namespace card_test
