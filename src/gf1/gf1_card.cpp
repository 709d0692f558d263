#include "gf1/gf1_card.h"

#include <algorithm>
#include <array>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace gf1 {

namespace {

namespace port = gf1_chip::port;

static_assert(Gf1Card::kVoices <= Mixer::kMostVoices, "the mixer takes every voice the card has");

// Voice registers, the active voices and the reset change the output when written; the other
// global registers do not.
constexpr auto kRegisterChangesOutput = [] {
  std::array<bool, 256> changes{};
  for (uint8_t n = 0; n <= reg::kActiveVoices; ++n) changes[n] = true;
  changes[reg::kReset] = true;
  return changes;
}();

// Whether each register moves a whole 16-bit word through the data port.
constexpr auto kWordRegister = [] {
  std::array<bool, 256> word{};
  for (int n = 0; n < 256; ++n) word[n] = reg::IsWordRegister(static_cast<uint8_t>(n));
  return word;
}();

// The value a register takes from the data port: the whole word, or the high byte.
uint16_t RegisterValue(uint8_t number, uint16_t data) {
  return kWordRegister[number] ? data : static_cast<uint16_t>(data >> 8);
}

bool IsVoiceReadForm(uint8_t number) {
  return number >= reg::kReadForm && number < (reg::kReadForm | reg::kActiveVoices);
}

// The bus's direct entries into a card's port handlers.
template <void (Gf1Card::*Write)(uint8_t, platform::Nanoseconds)>
void ByteWrite(platform::PortDevice& card, uint16_t, uint8_t value, platform::Nanoseconds now) {
  (static_cast<Gf1Card&>(card).*Write)(value, now);
}
template <void (Gf1Card::*Write)(uint16_t, platform::Nanoseconds)>
void WordWrite(platform::PortDevice& card, uint16_t, uint16_t value, platform::Nanoseconds now) {
  (static_cast<Gf1Card&>(card).*Write)(value, now);
}
template <uint8_t (Gf1Card::*Read)(platform::Nanoseconds)>
uint8_t ByteRead(platform::PortDevice& card, uint16_t, platform::Nanoseconds now) {
  return (static_cast<Gf1Card&>(card).*Read)(now);
}

}  // namespace

Gf1Card::Gf1Card(platform::PortBus& bus, platform::Scheduler& scheduler, platform::PicPair& pic,
                 const Gf1Config& config)
    : bus_(bus),
      base_(config.base_port),
      memory_(config.memory_kib),
      irq_(pic),
      timers_(scheduler, irq_),
      clock_(scheduler.Now(), ActiveVoices{}.count()) {
  for (Voice& voice : voices_) voice.Reset();
  irq_.SetDriversEnabled(mix_control_.latches_enabled());
  bus.Claim(base_, 0x10, this);
  bus.Claim(static_cast<uint16_t>(base_ + port::kVoiceSelect),
            port::kDramData - port::kVoiceSelect + 1, this);
  auto at = [this](uint16_t offset) { return static_cast<uint16_t>(base_ + offset); };
  bus.Claim(at(port::kVoiceSelect), this, {.write_byte = ByteWrite<&Gf1Card::WriteVoiceSelect>});
  bus.Claim(at(port::kRegisterSelect), this,
            {.write_byte = ByteWrite<&Gf1Card::WriteRegisterSelect>});
  bus.Claim(at(port::kDataLow), this, {.write_word = WordWrite<&Gf1Card::WriteDataWord>});
  bus.Claim(at(port::kDataHigh), this, {.write_byte = ByteWrite<&Gf1Card::WriteDataHigh>});
  bus.Claim(at(port::kDramData), this,
            {.read_byte = ByteRead<&Gf1Card::ReadDramData>,
             .write_byte = ByteWrite<&Gf1Card::WriteDramData>});
  // What these writes do reaches nothing outside the card but its output, which is rendered
  // at each write's own time, and its interrupt line, which they can only lower, and its timer
  // events, which they can only cancel.
  const platform::PortBus::PostedPort posted[] = {
      {at(port::kVoiceSelect), 8}, {at(port::kRegisterSelect), 8}, {at(port::kDataLow), 16},
      {at(port::kDataHigh), 8},    {at(port::kDramData), 8},
  };
  bus.AllowPosting(this, posted);
}

Gf1Card::~Gf1Card() {
  bus_.Release(this);
}

void Gf1Card::RenderUpTo(platform::Nanoseconds now) {
  int64_t due = clock_.FramesDue(now);
  if (due <= 0) return;
  const std::span<Voice> active(voices_.data(), clock_.voices());
  if (sink_ == nullptr && stem_sinks_.empty()) {
    // Nobody hears the frames: only the voices' state moves on.
    if (reset_.sounding()) {
      for (Voice& voice : active) voice.Advance(static_cast<uint64_t>(due));
    }
    clock_.Advance(due);
    return;
  }
  const bool apart = muted_voices_ != 0 || !stem_sinks_.empty();
  const VoiceSplit split{.muted = muted_voices_,
                         .stems = static_cast<uint32_t>(stem_sinks_.size()),
                         .stem_frames = stem_block_.data()};
  while (due > 0) {
    const auto frames = static_cast<uint32_t>(std::min<int64_t>(due, Mixer::kBlockFrames));
    const bool audible = !mix_control_.line_out_muted();
    if (!reset_.sounding()) {
      std::fill_n(block_.data(), 2 * frames, int16_t{0});
      std::fill(stem_block_.begin(), stem_block_.end(), int16_t{0});
    } else if (apart) {
      mixer_.MixApart(active, memory_, frames, audible, split, block_.data());
    } else {
      mixer_.Mix(active, memory_, frames, audible, block_.data());
    }
    if (sink_ != nullptr) sink_->WriteFrames(block_.data(), frames, clock_.rate_hz());
    for (size_t stem = 0; stem < stem_sinks_.size(); ++stem) {
      stem_sinks_[stem]->WriteFrames(stem_block_.data() + 2 * Mixer::kBlockFrames * stem, frames,
                                     clock_.rate_hz());
    }
    clock_.Advance(frames);
    due -= frames;
  }
}

void Gf1Card::SetMutedVoices(uint32_t mask, platform::Nanoseconds now) {
  RenderUpTo(now);
  muted_voices_ = mask;
}

void Gf1Card::SetStemSinks(std::span<AudioSink* const> sinks) {
  stem_sinks_.assign(sinks.begin(), sinks.end());
  stem_block_.assign(2 * Mixer::kBlockFrames * stem_sinks_.size(), 0);
}

uint8_t Gf1Card::ReadByte(uint16_t port, platform::Nanoseconds now) {
  switch (static_cast<uint16_t>(port - base_)) {
    case port::kIrqStatus:
      return irq_.status();
    case port::kTimerControl:
      return timers_.ReadExpiredFlags();
    case port::kTimerIndexRead:
      return timers_.adlib_index();
    case port::kVoiceSelect:
      return voice_select_;
    case port::kRegisterSelect:
      return register_select_;
    case port::kDataLow:
      RenderForRead(now);
      return static_cast<uint8_t>(ReadRegister());
    case port::kDataHigh:
      RenderForRead(now);
      return static_cast<uint8_t>(ReadRegister() >> 8);
    case port::kDramData:
      return ReadDramData(now);
    default:
      return 0xFF;
  }
}

uint16_t Gf1Card::ReadWord(uint16_t port, platform::Nanoseconds now) {
  if (static_cast<uint16_t>(port - base_) != port::kDataLow) return PortDevice::ReadWord(port, now);
  RenderForRead(now);
  return ReadRegister();
}

void Gf1Card::WriteByte(uint16_t port, uint8_t value, platform::Nanoseconds now) {
  // Mix control bit 6 reaches the IRQ latch only for the very next write.
  const bool irq_latch_armed = irq_latch_armed_;
  irq_latch_armed_ = false;
  switch (static_cast<uint16_t>(port - base_)) {
    case port::kMixControl:
      RenderUpTo(now);
      mix_control_.raw = value;
      irq_latch_armed_ = mix_control_.irq_latch_selected();
      irq_.SetDriversEnabled(mix_control_.latches_enabled());
      break;
    case port::kTimerControl:
      timers_.WriteAdlibIndex(value);
      break;
    case port::kTimerData:
      timers_.WriteAdlibData(value, now);
      break;
    case port::kIrqDmaControl:
      if (irq_latch_armed) {
        irq_.WriteLatch(value);
      } else {
        dma_latch_ = value;
      }
      break;
    case port::kVoiceSelect:
      WriteVoiceSelect(value, now);
      break;
    case port::kRegisterSelect:
      WriteRegisterSelect(value, now);
      break;
    case port::kDataLow:
      data_low_ = value;
      break;
    case port::kDataHigh:
      WriteDataHigh(value, now);
      break;
    case port::kDramData:
      WriteDramData(value, now);
      break;
    default:
      break;
  }
}

void Gf1Card::WriteWord(uint16_t port, uint16_t value, platform::Nanoseconds now) {
  if (static_cast<uint16_t>(port - base_) != port::kDataLow) {
    PortDevice::WriteWord(port, value, now);
    return;
  }
  WriteDataWord(value, now);
}

namespace {

// The writes of one sample upload byte: select 44h, its byte, select 43h, its word, and the
// byte into card memory.
constexpr size_t kUploadByteWrites = 5;

// The card memory address of an upload byte's writes: 44h's byte over 43h's word.
uint32_t UploadAddress(const platform::PostedWrite* writes) {
  return DramAddress{platform::PostedValue(writes[3]),
                     static_cast<uint8_t>(platform::PostedValue(writes[1]))}
      .address();
}

// Writes w[0] and w[1] as one number.
uint64_t WritePair(const platform::PostedWrite* w) {
  return w[0] | uint64_t{w[1]} << 32;
}

// The byte an upload byte's writes store.
uint8_t UploadValue(const platform::PostedWrite* writes) {
  return static_cast<uint8_t>(platform::PostedValue(writes[4]));
}

// Whether the five writes at `w` are one upload byte's, whatever their values.
struct UploadPattern {
  explicit UploadPattern(uint16_t base)
      : select_high(platform::MakePostedWrite(base + port::kRegisterSelect, reg::kDramAddressHigh)),
        select_low(platform::MakePostedWrite(base + port::kRegisterSelect, reg::kDramAddressLow)),
        data_high(static_cast<uint16_t>(base + port::kDataHigh)),
        data_low(static_cast<uint16_t>(base + port::kDataLow)),
        dram_data(static_cast<uint16_t>(base + port::kDramData)) {}
  bool Matches(const platform::PostedWrite* w) const {
    using platform::PostedPort;
    return w[0] == select_high && w[2] == select_low && PostedPort(w[1]) == data_high &&
           PostedPort(w[3]) == data_low && PostedPort(w[4]) == dram_data;
  }
  platform::PostedWrite select_high;
  platform::PostedWrite select_low;
  uint16_t data_high;
  uint16_t data_low;
  uint16_t dram_data;
};

}  // namespace

#if defined(__SSE2__)
// The fused run's bytes four at a time from byte 1 (at `w`), as long as all four are what
// byte 0's writes say they must be: their twenty writes are five 16-byte loads, compared with
// what they must be but for the values, masked off, and the address words, which count up.
// Returns the bytes the run has then, 1 at the least.
size_t TakeFourAtATime(const platform::PostedWrite* w, uint8_t* run, size_t unwrapped) {
  const platform::PostedWrite* first = w - kUploadByteWrites;
  const auto lane = [](platform::PostedWrite write) { return static_cast<int32_t>(write); };
  const int32_t select_high = lane(first[0]);
  const int32_t data_high = lane(first[1]);
  const int32_t select_low = lane(first[2]);
  const uint32_t data_low_word = first[3];
  const int32_t dram_port = lane(platform::PostedPort(first[4]));
  constexpr uint32_t kOne = 1U << 16;  // one up in an address word
  // The data write of byte k: its address word k up, wrapping as the words in the writes do.
  const auto data_low_up = [&](uint32_t k) { return lane(data_low_word + k * kOne); };
  // Bytes 1 to 4: writes 5 to 24 of the run, four a load.
  __m128i expected[kUploadByteWrites] = {
      _mm_setr_epi32(select_high, data_high, select_low, data_low_up(1)),
      _mm_setr_epi32(dram_port, select_high, data_high, select_low),
      _mm_setr_epi32(data_low_up(2), dram_port, select_high, data_high),
      _mm_setr_epi32(select_low, data_low_up(3), dram_port, select_high),
      _mm_setr_epi32(data_high, select_low, data_low_up(4), dram_port),
  };
  const __m128i next[kUploadByteWrites] = {
      _mm_setr_epi32(0, 0, 0, lane(4 * kOne)), _mm_setzero_si128(),
      _mm_setr_epi32(lane(4 * kOne), 0, 0, 0), _mm_setr_epi32(0, lane(4 * kOne), 0, 0),
      _mm_setr_epi32(0, 0, lane(4 * kOne), 0),
  };
  const __m128i all = _mm_set1_epi32(-1);
  const __m128i port = _mm_set1_epi32(0xFFFF);
  // The value's half of each byte's last write is not compared.
  const __m128i keep[kUploadByteWrites] = {
      all,
      _mm_unpacklo_epi64(_mm_unpacklo_epi32(port, all), all),
      _mm_unpacklo_epi64(_mm_unpacklo_epi32(all, port), all),
      _mm_unpacklo_epi64(all, _mm_unpacklo_epi32(port, all)),
      _mm_unpacklo_epi64(all, _mm_unpacklo_epi32(all, port)),
  };
  size_t bytes = 1;
  for (; bytes + 4 <= unwrapped; bytes += 4, w += 4 * kUploadByteWrites) {
    __m128i same = all;
    for (size_t k = 0; k < kUploadByteWrites; ++k) {
      const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 4 * k));
      same = _mm_and_si128(same, _mm_cmpeq_epi32(_mm_and_si128(loaded, keep[k]), expected[k]));
      expected[k] = _mm_add_epi32(expected[k], next[k]);
    }
    if (_mm_movemask_epi8(same) != 0xFFFF) break;
    for (size_t k = 0; k < 4; ++k) run[bytes + k] = UploadValue(w + k * kUploadByteWrites);
  }
  return bytes;
}
#endif

// An upload stores byte after byte at the addresses that follow its first. Where the output
// reads none of the addresses the writes could reach, those bytes go straight into memory as
// they are recognised; elsewhere each one is stored at its own time, after the frames due that
// may read it. The run leaves the registers as its last byte's writes leave them.
size_t Gf1Card::TakeUpload(std::span<const platform::PostedWrite> writes, platform::Nanoseconds now,
                           platform::Nanoseconds spacing) {
  const UploadPattern pattern(base_);
  const size_t most = writes.size() / kUploadByteWrites;
  const platform::PostedWrite* w = writes.data();
  if (most == 0 || !pattern.Matches(w)) return 0;
  const uint32_t first_address = UploadAddress(w);
  const auto reach = static_cast<uint32_t>(most - 1);
  uint8_t* run = memory_.StoreRun(first_address, reach + 1);
  size_t bytes = 1;
  if (run != nullptr && !OutputMayRead(first_address, first_address + reach)) {
    // Byte k's writes are byte 0's but for its address word, k above byte 0's, and its value:
    // two pairs of writes and a port to compare, up to where the address word would wrap.
    const uint64_t selects_high = WritePair(w);
    const uint64_t selects_low = WritePair(w + 2);
    const size_t unwrapped = std::min<size_t>(most, 0x10000 - platform::PostedValue(w[3]));
    constexpr uint64_t kNextAddress = uint64_t{1} << 48;
    run[0] = UploadValue(w);
    w += kUploadByteWrites;
#if defined(__SSE2__)
    bytes = TakeFourAtATime(w, run, unwrapped);
    w = writes.data() + bytes * kUploadByteWrites;
#endif
    for (; bytes < unwrapped; ++bytes, w += kUploadByteWrites) {
      if (WritePair(w) != selects_high || WritePair(w + 2) != selects_low + bytes * kNextAddress ||
          platform::PostedPort(w[4]) != pattern.dram_data) {
        break;
      }
      run[bytes] = UploadValue(w);
    }
  } else {
    for (w += kUploadByteWrites; bytes < most && pattern.Matches(w); ++bytes) {
      w += kUploadByteWrites;
    }
    for (size_t k = 0; k + 1 < bytes; ++k) {
      const platform::PostedWrite* byte = writes.data() + k * kUploadByteWrites;
      StoreDram(UploadAddress(byte), UploadValue(byte),
                now + static_cast<platform::Nanoseconds>(k * kUploadByteWrites + 4) * spacing);
    }
  }
  now += static_cast<platform::Nanoseconds>((bytes - 1) * kUploadByteWrites) * spacing;
  const platform::PostedWrite* last = writes.data() + (bytes - 1) * kUploadByteWrites;
  WriteRegisterSelect(reg::kDramAddressHigh, now);
  WriteDataHigh(static_cast<uint8_t>(platform::PostedValue(last[1])), now + spacing);
  WriteRegisterSelect(reg::kDramAddressLow, now + 2 * spacing);
  WriteDataWord(platform::PostedValue(last[3]), now + 3 * spacing);
  WriteDramData(UploadValue(last), now + 4 * spacing);
  return bytes;
}

void Gf1Card::WritePosted(std::span<const platform::PostedWrite> writes,
                          platform::Nanoseconds first, platform::Nanoseconds spacing) {
  using platform::PostedValue;
  platform::Nanoseconds now = first;
  while (!writes.empty()) {
    if (const size_t bytes = TakeUpload(writes, now, spacing); bytes > 0) {
      writes = writes.subspan(bytes * kUploadByteWrites);
      now += static_cast<platform::Nanoseconds>(bytes * kUploadByteWrites) * spacing;
      continue;
    }
    const uint16_t value = PostedValue(writes.front());
    switch (static_cast<uint16_t>(platform::PostedPort(writes.front()) - base_)) {
      case port::kVoiceSelect:
        WriteVoiceSelect(static_cast<uint8_t>(value), now);
        break;
      case port::kRegisterSelect:
        WriteRegisterSelect(static_cast<uint8_t>(value), now);
        break;
      case port::kDataHigh:
        WriteDataHigh(static_cast<uint8_t>(value), now);
        break;
      case port::kDataLow:
        WriteDataWord(value, now);
        break;
      default:  // port::kDramData
        WriteDramData(static_cast<uint8_t>(value), now);
        break;
    }
    writes = writes.subspan(1);
    now += spacing;
  }
}

void Gf1Card::WriteVoiceSelect(uint8_t value, platform::Nanoseconds) {
  irq_latch_armed_ = false;
  voice_select_ = value;
}

void Gf1Card::WriteRegisterSelect(uint8_t value, platform::Nanoseconds) {
  irq_latch_armed_ = false;
  register_select_ = value;
}

[[gnu::always_inline]] inline void Gf1Card::WriteDataHigh(uint8_t value,
                                                          platform::Nanoseconds now) {
  WriteRegister(static_cast<uint16_t>(data_low_ | (value << 8)), now);
}

[[gnu::always_inline]] inline void Gf1Card::WriteDataWord(uint16_t value,
                                                          platform::Nanoseconds now) {
  data_low_ = static_cast<uint8_t>(value);
  WriteRegister(value, now);
}

// An upload mostly stores outside what the output may read.
[[gnu::always_inline]] inline void Gf1Card::WriteDramData(uint8_t value,
                                                          platform::Nanoseconds now) {
  irq_latch_armed_ = false;
  StoreDram(dram_address_.address(), value, now);
}

[[gnu::always_inline]] inline void Gf1Card::StoreDram(uint32_t address, uint8_t value,
                                                      platform::Nanoseconds now) {
  if (address >= memory_reads_low_ && address <= memory_reads_high_ &&
      OutputMayRead(address, address)) {
    RenderUpTo(now);
  }
  memory_.Poke(address, value);
}

uint8_t Gf1Card::ReadDramData(platform::Nanoseconds) {
  return memory_.Peek(dram_address_.address());
}

// 8Dh changes with time only at its ramp's last update, so the driver's poll of a running ramp
// renders nothing until then; the frames come with the next access that needs them, the same
// frames. That time holds until a register write, so it is kept for the polled voice.
void Gf1Card::RenderForRead(platform::Nanoseconds now) {
  if (register_select_ == reg::kRampControlRead) {
    const auto voice = static_cast<uint8_t>(voice_select_ % kVoices);
    if (ramp_poll_voice_ != voice) {
      ramp_poll_voice_ = voice;
      const uint32_t frames = voices_[voice].FramesUntilRampEnds();
      ramp_poll_quiet_until_ =
          !reset_.sounding() || frames == UINT32_MAX ? platform::kNever : clock_.DueTime(frames);
    }
    if (now < ramp_poll_quiet_until_) return;
  }
  if (IsVoiceReadForm(register_select_)) RenderUpTo(now);
}

void Gf1Card::ForgetMemoryReads() {
  memory_reads_known_ = false;
  memory_reads_low_ = 0;
  memory_reads_high_ = CardMemory::kAddressMask;
}

// When every active voice is steady, the output reads the two bytes under each; the distinct
// ones are few (after a reset every voice stands on address 0).
void Gf1Card::FindMemoryReads() {
  memory_reads_known_ = true;
  memory_reads_any_ = false;
  memory_reads_count_ = 0;
  memory_reads_low_ = CardMemory::kAddressSpace;
  memory_reads_high_ = 0;
  if (!reset_.sounding()) return;
  for (const Voice& voice : std::span<const Voice>(voices_.data(), clock_.voices())) {
    if (!voice.steady()) {
      memory_reads_any_ = true;
      memory_reads_low_ = 0;
      memory_reads_high_ = CardMemory::kAddressMask;
      return;
    }
    const uint32_t under = voice.address();
    memory_reads_[memory_reads_count_++] = under;
    memory_reads_[memory_reads_count_++] = (under + 1) & CardMemory::kAddressMask;
  }
  const auto first = memory_reads_.begin();
  std::sort(first, first + memory_reads_count_);
  memory_reads_count_ =
      static_cast<uint8_t>(std::unique(first, first + memory_reads_count_) - first);
  if (memory_reads_count_ > 0) {
    memory_reads_low_ = memory_reads_[0];
    memory_reads_high_ = memory_reads_[memory_reads_count_ - 1];
  }
}

// Inside the span of what the output may read (all of memory until the reads are found again).
bool Gf1Card::OutputMayRead(uint32_t low, uint32_t high) {
  if (high < memory_reads_low_ || low > memory_reads_high_) return false;
  if (!memory_reads_known_) {
    FindMemoryReads();
    if (high < memory_reads_low_ || low > memory_reads_high_) return false;
  }
  if (memory_reads_any_) return true;
  for (uint8_t i = 0; i < memory_reads_count_; ++i) {
    if (memory_reads_[i] >= low && memory_reads_[i] <= high) return true;
  }
  return false;
}

platform::Nanoseconds Gf1Card::RoundsQuietUntil(const platform::PollRound& round,
                                                platform::Nanoseconds now) {
  const bool ramp_poll = round.select_port == base_ + port::kRegisterSelect &&
                         round.data_port == base_ + port::kDataHigh &&
                         round.select == reg::kRampControlRead &&
                         register_select_ == reg::kRampControlRead && !irq_latch_armed_ &&
                         ramp_poll_voice_ == voice_select_ % kVoices;
  return ramp_poll ? ramp_poll_quiet_until_ : now;
}

// The other global registers neither change nor see the output, so their writes render nothing.
[[gnu::always_inline]] inline void Gf1Card::WriteRegister(uint16_t data,
                                                          platform::Nanoseconds now) {
  irq_latch_armed_ = false;
  const uint8_t number = register_select_;
  if (kRegisterChangesOutput[number]) {
    WriteOutputRegister(data, now);
    return;
  }
  ramp_poll_voice_ = kNoRampPoll;
  WriteQuietGlobal(number, RegisterValue(number, data));
}

// Voice registers, the active voices and the reset: the frames due so far are rendered first.
void Gf1Card::WriteOutputRegister(uint16_t data, platform::Nanoseconds now) {
  ForgetMemoryReads();
  RenderUpTo(now);
  ramp_poll_voice_ = kNoRampPoll;
  const uint8_t number = register_select_;
  const uint16_t value = RegisterValue(number, data);
  if (number < reg::kActiveVoices) {
    selected_voice().Write(number, value);
  } else if (number == reg::kActiveVoices) {
    active_voices_.raw = static_cast<uint8_t>(value);
    clock_.SetVoices(active_voices_.count());
  } else {  // reg::kReset
    reset_.raw = static_cast<uint8_t>(value);
    if (!reset_.running()) ResetChip();
  }
}

[[gnu::always_inline]] inline void Gf1Card::WriteQuietGlobal(uint8_t number, uint16_t value) {
  const auto byte = static_cast<uint8_t>(value);
  switch (number) {
    case reg::kDmaControl:
      dma_control_ = byte;
      break;
    case reg::kDmaAddress:
      dma_address_ = value;
      break;
    case reg::kDramAddressLow:
      dram_address_.low = value;
      break;
    case reg::kDramAddressHigh:
      dram_address_.high = byte;
      break;
    case reg::kTimerControl:
      timers_.WriteControl(byte);
      break;
    case reg::kTimer1Count:
      timers_.WriteCount(0, byte);
      break;
    case reg::kTimer2Count:
      timers_.WriteCount(1, byte);
      break;
    case reg::kSamplingRate:
      sampling_rate_ = byte;
      break;
    case reg::kSamplingControl:
      sampling_control_ = byte;
      break;
    case reg::kJoystickTrim:
      joystick_trim_ = byte;
      break;
    default:
      break;
  }
}

// The register as the data port shows it: a 16-bit register whole, an 8-bit one in the high
// byte. Reading 41h, 49h and 8Fh acknowledges what they report; nothing they report is ever
// pending here, since neither DMA nor voice interrupts are modelled.
uint16_t Gf1Card::ReadRegister() {
  const uint8_t number = register_select_;
  uint16_t value = 0;
  if (IsVoiceReadForm(number)) {
    value = selected_voice().Read(number & ~reg::kReadForm);
  } else {
    switch (number) {
      case reg::kActiveVoicesRead:
        value = active_voices_.raw;
        break;
      case reg::kIrqSource:
        value = gf1_chip::irq_source::kNoVoiceIrq;  // no voice interrupt is modelled
        break;
      case reg::kDmaControl:
        value = dma_control_ & ~gf1_chip::kDmaDonePending;
        break;
      case reg::kDmaAddress:
        value = dma_address_;
        break;
      case reg::kDramAddressLow:
        value = dram_address_.low;
        break;
      case reg::kDramAddressHigh:
        value = dram_address_.high;
        break;
      case reg::kTimerControl:
        value = timers_.control();
        break;
      case reg::kTimer1Count:
        value = timers_.count(0);
        break;
      case reg::kTimer2Count:
        value = timers_.count(1);
        break;
      case reg::kSamplingRate:
        value = sampling_rate_;
        break;
      case reg::kSamplingControl:
        value = sampling_control_ & ~gf1_chip::kDmaDonePending;
        break;
      case reg::kJoystickTrim:
        value = joystick_trim_;
        break;
      case reg::kReset:
        value = reset_.raw;
        break;
      default:
        break;
    }
  }
  return reg::IsWordRegister(number) ? value : static_cast<uint16_t>(value << 8);
}

// Bit 0 of 4Ch written 0: every voice and ramp stops at volume 0 and centre pan, both timers
// stop with their interrupts off and nothing pending, and 14 voices are active. Card memory and
// the latches keep their contents.
void Gf1Card::ResetChip() {
  for (Voice& voice : voices_) voice.Reset();
  timers_.Reset();
  active_voices_ = ActiveVoices{};
  clock_.SetVoices(active_voices_.count());
}

}  // namespace gf1
