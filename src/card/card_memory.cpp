#include "card/card_memory.h"

#include "card/card_data.h"
#include "card/register_access.h"

namespace {

namespace reg = gf1_chip::reg;
namespace reset = gf1_chip::reset;

constexpr uint16_t kDelayPort = 0x300;
constexpr int kDelayReads = 7;

constexpr uint8_t kTestByte = 0xAA;
constexpr uint8_t kAliasByte = 0x55;
constexpr uint16_t kAliasAddress = 0x0100;

constexpr uint8_t kSignFlip = 0x80;

// Card memory comes in banks of 256 KiB from address 0, up to four.
constexpr uint32_t kBankBytes = 0x40000;
constexpr uint8_t kMaxBanks = 4;
constexpr uint8_t kBankMarks[kMaxBanks] = {0x5A, 0x11, 0x22, 0x33};
constexpr uint8_t kSilence = 0x00;  // the midpoint of the card's two's-complement samples

void SelectDramAddress(uint16_t address_low, uint8_t address_high) {
  WriteGf1Word(reg::kDramAddressLow, address_low);
  WriteGf1Byte(reg::kDramAddressHigh, address_high);
}

uint32_t LastByteOfBank(uint8_t bank) {
  return (bank + 1u) * kBankBytes - 1;
}

void PokeAt(uint32_t address, uint8_t value) {
  DramPoke(static_cast<uint16_t>(address), static_cast<uint8_t>(address >> 16), value);
}

uint8_t PeekAt(uint32_t address) {
  return DramPeek(static_cast<uint16_t>(address), static_cast<uint8_t>(address >> 16));
}

bool BanksKeepTheirMarks(uint8_t top_bank) {
  for (uint8_t b = 0; b <= top_bank; ++b) {
    if (PeekAt(LastByteOfBank(b)) != kBankMarks[b]) return false;
  }
  return true;
}

}  // namespace

void CardDelay() {
  for (int i = 0; i < kDelayReads; ++i) pc::InByte(kDelayPort);
}

uint8_t DramPeek(uint16_t address_low, uint8_t address_high) {
  SelectDramAddress(address_low, address_high);
  return pc::InByte(card_ds.GusPorts.DramDataPort);
}

void DramPoke(uint16_t address_low, uint8_t address_high, uint8_t value) {
  SelectDramAddress(address_low, address_high);
  pc::OutByte(card_ds.GusPorts.DramDataPort, value);
}

uint8_t DetectCard() {
  WriteGf1Byte(reg::kReset, reset::kHeld);
  CardDelay();
  CardDelay();
  WriteGf1Byte(reg::kReset, reset::kRun);
  DramPoke(0x0000, 0x00, kTestByte);
  DramPoke(kAliasAddress, 0x00, kAliasByte);
  const uint8_t found = DramPeek(0x0000, 0x00);
  WriteGf1Byte(reg::kReset, reset::kRun);
  return found == kTestByte ? 1 : 0;
}

// Bank b is there, whole, when the mark written into its last byte reads back and the last
// byte of every lower bank keeps its own mark. A missing bank gives the bus or nothing: address
// 0 is written just before the reads, so a floating bus gives AAh, never a mark. A bank that is
// only an alias of a lower one overwrites that bank's mark. Runs before the interrupt handlers
// are installed, like DetectCard, whose AAh at address 0 it writes again.
void MeasureCardMemory() {
  PokeAt(LastByteOfBank(0), kBankMarks[0]);
  uint8_t banks = 1;
  for (; banks < kMaxBanks; ++banks) {
    PokeAt(LastByteOfBank(banks), kBankMarks[banks]);
    PokeAt(0, kTestByte);
    if (!BanksKeepTheirMarks(banks)) break;
  }
  card_ds.CardMemorySize = banks * kBankBytes;
  PokeAt(SilentAddress(), kSilence);
}

// The play-timer handler selects a register of its own, so each select and its data write
// reach the card with interrupts off. Five port accesses a byte make this the loader's hot loop:
// the accesses are compiled into it (flatten), the same accesses in the same order.
[[gnu::flatten]] void UploadSampleBlock(pc::FarPtr source, uint16_t count, uint32_t card_address) {
  for (uint16_t i = 0; i < count; ++i) {
    {
      pc::InterruptsOff guard;
      WriteGf1Byte(reg::kDramAddressHigh, static_cast<uint8_t>(card_address >> 16));
    }
    {
      pc::InterruptsOff guard;
      WriteGf1Word(reg::kDramAddressLow, static_cast<uint16_t>(card_address));
    }
    pc::OutByte(card_ds.GusPorts.DramDataPort,
                static_cast<uint8_t>(pc::PeekByte(source) ^ kSignFlip));
    source = source + 1;
    ++card_address;
  }
}
