/*
 * Drives one card through its port bus in simulated time. Each port access first moves the
 * scheduler on by one port cycle and then reaches the bus stamped with the new time, so register
 * writes, memory pokes and voice setup, all built from these accesses, spend machine time. The
 * register select and voice select stay on the card between calls. Sound reaches the sink when Run
 * renders what has fallen due, and the random steps replay the same actions on several rigs.
 */
#include "gf1_rig.h"

namespace gf1_test {

Gf1Rig::Gf1Rig(gf1::Gf1Config card_config)
    : config(card_config), card(bus, scheduler, pic, card_config) {
  // The sink is declared after the card and so is built later; here both exist.
  card.SetSink(&sink);
}

void Gf1Rig::Out(uint16_t offset, uint8_t value) {
  scheduler.RunUntil(now() + kPortCycle);
  bus.WriteByte(static_cast<uint16_t>(config.base_port + offset), value, now());
}

void Gf1Rig::OutWord(uint16_t offset, uint16_t value) {
  scheduler.RunUntil(now() + kPortCycle);
  bus.WriteWord(static_cast<uint16_t>(config.base_port + offset), value, now());
}

uint8_t Gf1Rig::In(uint16_t offset) {
  scheduler.RunUntil(now() + kPortCycle);
  return bus.ReadByte(static_cast<uint16_t>(config.base_port + offset), now());
}

uint16_t Gf1Rig::InWord(uint16_t offset) {
  scheduler.RunUntil(now() + kPortCycle);
  return bus.ReadWord(static_cast<uint16_t>(config.base_port + offset), now());
}

void Gf1Rig::Write8(uint8_t number, uint8_t value) {
  Out(0x103, number);
  Out(0x105, value);
}

void Gf1Rig::Write16(uint8_t number, uint16_t value) {
  Out(0x103, number);
  OutWord(0x104, value);
}

uint8_t Gf1Rig::Read8(uint8_t number) {
  Out(0x103, number);
  return In(0x105);
}

uint16_t Gf1Rig::Read16(uint8_t number) {
  Out(0x103, number);
  return InWord(0x104);
}

// The high register takes the address from bit 7 up, the low one its last seven bits above nine
// zero fraction bits: 20085h gives 0401h, then 0A00h.
void Gf1Rig::WriteAddress(uint8_t high_register, uint32_t address) {
  Write16(high_register, static_cast<uint16_t>(address >> 7));
  Write16(static_cast<uint8_t>(high_register + 1), static_cast<uint16_t>(address << 9));
}

void Gf1Rig::Poke(uint32_t address, uint8_t value) {
  Write16(0x43, static_cast<uint16_t>(address));
  Write8(0x44, static_cast<uint8_t>(address >> 16));
  Out(0x107, value);
}

uint8_t Gf1Rig::Peek(uint32_t address) {
  Write16(0x43, static_cast<uint16_t>(address));
  Write8(0x44, static_cast<uint8_t>(address >> 16));
  return In(0x107);
}

void Gf1Rig::StartCard() {
  Out(0x000, 0x0B);
  Write8(0x4C, 0x00);
  Write8(0x4C, 0x01);
  // C0h plus the voice count less one: 13 for 14 voices.
  Write8(0x0E, 0xCD);
  Write8(0x4C, 0x07);
  Out(0x000, 0x08);
}

void Gf1Rig::Play(uint8_t voice, const VoicePlay& play) {
  SelectVoice(voice);
  // Voice and ramp are stopped first, since time passes between the writes below; the control
  // write that starts the voice comes last.
  Write8(0x00, 0x03);
  Write8(0x0D, 0x03);
  Write16(0x01, play.frequency);
  Write16(0x09, play.volume);
  Write8(0x0C, play.pan);
  WriteAddress(0x0A, play.start);
  WriteAddress(0x02, play.loop_start);
  WriteAddress(0x04, play.end);
  Write8(0x00, play.loop ? 0x08 : 0x00);
}

void Gf1Rig::Run(platform::Nanoseconds duration) {
  scheduler.RunUntil(now() + duration);
  card.RenderUpTo(now());
}

RandomVoiceStep RandomVoiceStep::Draw(std::mt19937& rng, uint8_t voices) {
  const auto pick = [&](uint32_t below) { return static_cast<uint32_t>(rng() % below); };
  RandomVoiceStep step;
  step.voice = static_cast<uint8_t>(pick(voices));
  step.action = pick(8);
  step.play.start = pick(0x1000);
  step.play.loop_start = pick(0x1000);
  step.play.end = pick(0x1000);
  step.play.loop = pick(2) == 0;
  // Either branch draws once, so the generator stays in step. Changing the order or number of
  // draws changes every later step of a seed.
  step.play.frequency = static_cast<uint16_t>(pick(4) == 0 ? rng() : pick(0x1000));
  step.play.volume = static_cast<uint16_t>(rng());
  step.byte = static_cast<uint8_t>(rng());
  step.word = static_cast<uint16_t>(rng());
  step.wait = pick(8) == 0 ? pick(3000) * kMillisecond : pick(2'000'000);
  return step;
}

void RandomVoiceStep::FillMemory(Gf1Rig& rig) {
  uint32_t noise = 77;
  for (uint32_t a = 0; a < 0x1100; ++a) {
    // Unsigned arithmetic wraps, and the fixed seed gives each rig the same bytes.
    noise = noise * 1103515245 + 12345;
    rig.Poke(a, static_cast<uint8_t>(noise >> 16));
  }
}

void RandomVoiceStep::MakeOn(Gf1Rig& rig) const {
  rig.SelectVoice(voice);
  switch (action) {
    case 0:
      rig.Play(voice, play);
      break;
    case 1:
      rig.Write16(0x01, word);
      break;
    case 2:
      rig.Write8(0x06, byte);
      break;
    case 3:
      rig.Write8(0x07, byte);
      rig.Write8(0x08, static_cast<uint8_t>(word));
      break;
    case 4:
      rig.Write8(0x0D, static_cast<uint8_t>(byte & 0x43));
      break;
    case 5:
      // Keeps just the stop bits (03h) and the loop bit (08h), those Play uses.
      rig.Write8(0x00, static_cast<uint8_t>(byte & 0x0B));
      break;
    case 6:
      rig.Write16(0x09, word);
      break;
    default:
      rig.Run(wait);
      break;
  }
}

}  // namespace gf1_test
