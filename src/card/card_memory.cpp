#include "card/card_memory.h"

#include "card/gf1_registers.h"

namespace {

constexpr uint16_t kDelayPort = 0x300;
constexpr int kDelayReads = 7;

constexpr uint8_t kResetHeld = 0x00;
constexpr uint8_t kResetRunning = 0x01;

constexpr uint8_t kTestByte = 0xAA;
constexpr uint8_t kAliasByte = 0x55;
constexpr uint16_t kAliasAddress = 0x0100;

constexpr uint8_t kSignFlip = 0x80;

void SelectDramAddress(uint16_t address_low, uint8_t address_high) {
  WriteGf1Word(gf1_register::kDramAddressLow, address_low);
  WriteGf1Byte(gf1_register::kDramAddressHigh, address_high);
}

}  // namespace

void CardDelay() {
  for (int i = 0; i < kDelayReads; ++i) pc::InByte(kDelayPort);
}

uint8_t DramPeek(uint16_t address_low, uint8_t address_high) {
  SelectDramAddress(address_low, address_high);
  return pc::InByte(ds.GusPorts.DramDataPort);
}

void DramPoke(uint16_t address_low, uint8_t address_high, uint8_t value) {
  SelectDramAddress(address_low, address_high);
  pc::OutByte(ds.GusPorts.DramDataPort, value);
}

uint8_t DetectCard() {
  WriteGf1Byte(gf1_register::kReset, kResetHeld);
  CardDelay();
  CardDelay();
  WriteGf1Byte(gf1_register::kReset, kResetRunning);
  DramPoke(0x0000, 0x00, kTestByte);
  DramPoke(kAliasAddress, 0x00, kAliasByte);
  const uint8_t found = DramPeek(0x0000, 0x00);
  WriteGf1Byte(gf1_register::kReset, kResetRunning);
  return found == kTestByte ? 1 : 0;
}

// The play-timer handler selects a register of its own, so each select and its data write
// reach the card with interrupts off.
void UploadSampleBlock(pc::FarPtr source, uint16_t count, uint32_t card_address) {
  for (uint16_t i = 0; i < count; ++i) {
    {
      pc::InterruptsOff guard;
      WriteGf1Byte(gf1_register::kDramAddressHigh, static_cast<uint8_t>(card_address >> 16));
    }
    {
      pc::InterruptsOff guard;
      WriteGf1Word(gf1_register::kDramAddressLow, static_cast<uint16_t>(card_address));
    }
    pc::OutByte(ds.GusPorts.DramDataPort, static_cast<uint8_t>(pc::PeekByte(source) ^ kSignFlip));
    source = source + 1;
    ++card_address;
  }
}
