// The VGA as the program uses it: the video mode and displayed text page (set through the
// BIOS), and the colour registers (DAC).
//
//   3C7h  DAC read index      3C8h  DAC write index      3C9h  DAC data (red, green, blue)
//
// Video memory is ordinary machine memory: mode 13h at A000:0000, text pages of 4096 bytes
// from B800:0000. Front-ends read it together with mode(), display_page() and dac().
#pragma once

#include <array>
#include <cstdint>

#include "platform/port_bus.h"

namespace platform {

struct Rgb6 {
  uint8_t red, green, blue;  // 0..63 each
  bool operator==(const Rgb6&) const = default;
};

class Vga : public PortDevice {
 public:
  static constexpr uint32_t kGraphicsBase = 0xA0000;
  static constexpr uint32_t kTextBase = 0xB8000;
  static constexpr uint32_t kTextPageBytes = 4096;

  Vga(PortBus& bus, uint8_t* memory);

  // Sets mode 03h or 13h: clears that mode's memory and loads its default colours.
  void SetMode(uint8_t mode);
  void SelectPage(uint8_t page);

  uint8_t mode() const { return mode_; }
  uint8_t display_page() const { return page_; }
  const std::array<Rgb6, 256>& dac() const { return dac_; }
  // Linear address of a text page's first cell.
  static uint32_t TextPageAddress(uint8_t page) { return kTextBase + page * kTextPageBytes; }
  // Colour of text attribute nibble 0..15 (the attribute controller's fixed mapping).
  static Rgb6 TextColour(uint8_t colour);
  static std::array<Rgb6, 256> DefaultPalette();

  uint8_t ReadByte(uint16_t port, Nanoseconds now) override;
  void WriteByte(uint16_t port, uint8_t value, Nanoseconds now) override;

 private:
  uint8_t* memory_;
  uint8_t mode_ = 0x03;
  uint8_t page_ = 0;
  std::array<Rgb6, 256> dac_;
  uint8_t write_index_ = 0;
  uint8_t read_index_ = 0;
  uint8_t write_component_ = 0;
  uint8_t read_component_ = 0;
  uint8_t pending_[3] = {};
};

}  // namespace platform
