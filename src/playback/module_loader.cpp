#include "playback/module_loader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "card/card_memory.h"
#include "playback/effects.h"
#include "playback/pattern_limits.h"
#include "shell/data_segment.h"

namespace {

constexpr uint16_t kHeaderBytes = sizeof(ModuleHeaderRecord);
constexpr uint8_t kMaxSamples = 64;  // slots name samples 0..63
constexpr uint8_t kMaxPatterns = kPatternSlots;

#pragma pack(push, 1)
// A sample record as the file holds it.
struct SampleRecordBytes {
  uint8_t Name[13];
  uint32_t Length;
  uint32_t LoopStart;
  uint32_t LoopEnd;
};
#pragma pack(pop)
static_assert(sizeof(SampleRecordBytes) == 25);

constexpr uint32_t kNoLoop = 0x000FFFFF;
// The voice plays from byte 32 of its data and ends 32 bytes before the sample's end or loop end.
constexpr uint32_t kPlayMargin = 32;

constexpr uint16_t Paragraphs(uint16_t bytes) {
  return bytes / 16 + 1;
}
constexpr uint16_t kTransferBytes = 50000;

// What a load holds until it ends.
struct LoadWork {
  uint16_t handle = 0;
  uint8_t patterns_taken = 0;
  bool buffer_taken = false;
  uint16_t buffer_segment = 0;
  std::array<uint32_t, kSampleRecords> upload_count{};
};

void FreePatternBlocks(uint8_t count) {
  for (uint8_t p = 0; p < count; ++p) dos::Free(ds.PatternTable[p].segment);
}

bool AbandonLoad(const LoadWork& work) {
  if (work.buffer_taken) dos::Free(work.buffer_segment);
  FreePatternBlocks(work.patterns_taken);
  dos::Close(work.handle);
  return false;
}

void ResetPlayPosition() {
  PlayStateRecord& s = ds.PlayState;
  s.OrderIndex = 0;
  s.RowOffset = 0;
  ds.ShownOrder = 0xFF;
  ds.ShownRow = 0xFFFF;
  s.TickCounter = 0;
  for (int c = 0; c < kChannels; ++c) {
    ds.ChannelLevels[c] = 0;
    ds.ChannelState[c].Effect = kEffectNone;
    ds.ChannelState[c].VibratoPos = 0;
  }
}

void ReadSampleRecords(LoadWork& work) {
  uint32_t a = 0;
  for (uint8_t i = 0; i < ds.ModuleHeader.SampleCount; ++i) {
    SampleRecordBytes record{};
    dos::Read(work.handle, &record, sizeof record);
    work.upload_count[i] = record.Length;
    SampleInfoRecord& s = ds.SampleInfo[i];
    std::memcpy(s.Name, record.Name, sizeof s.Name);
    s.Start = a + kPlayMargin;
    s.LoopStart = a + record.LoopStart + kPlayMargin;
    uint32_t end;
    if (record.LoopEnd == kNoLoop) {
      end = a + record.Length;
      s.OneShot = 1;
    } else {
      end = a + record.LoopEnd;
      s.OneShot = 0;
    }
    a = end + 1;
    s.End = end - kPlayMargin;
  }
}

bool ReadPatterns(LoadWork& work) {
  for (uint8_t p = 0; p < ds.ModuleHeader.PatternCount; ++p) {
    uint16_t segment;
    if (!dos::Allocate(Paragraphs(kPatternBytes), &segment)) return false;
    ds.PatternTable[p] = pc::FarPtr{segment, 0};
    ++work.patterns_taken;
    dos::Read(work.handle, ds.PatternTable[p], kPatternBytes);
  }
  return true;
}

// Sample data that ends early leaves the rest of that sample's card memory as it was.
void UploadSamples(LoadWork& work) {
  const pc::FarPtr buffer{work.buffer_segment, 0};
  for (uint8_t i = 0; i < ds.ModuleHeader.SampleCount; ++i) {
    uint32_t address = ds.SampleInfo[i].Start - kPlayMargin;
    while (work.upload_count[i] != 0) {
      const auto n =
          static_cast<uint16_t>(std::min<uint32_t>(work.upload_count[i], kTransferBytes));
      const uint16_t r = dos::Read(work.handle, buffer, n);
      if (r == 0) break;
      UploadSampleBlock(buffer, r, address);
      address += r;
      work.upload_count[i] -= r;
    }
  }
}

// Entries before the first end mark or the first entry naming a pattern that was not loaded.
uint8_t PlayableOrderCount() {
  const ModuleHeaderRecord& h = ds.ModuleHeader;
  uint8_t count = 0;
  while (count < kPatternSlots && h.OrderList[count] != kOrderEnd &&
         h.OrderList[count] < h.PatternCount) {
    ++count;
  }
  return count;
}

}  // namespace

bool IsPlayableHeader(const ModuleHeaderRecord& h, uint32_t file_size) {
  if (h.SampleCount > kMaxSamples || h.PatternCount == 0 || h.PatternCount > kMaxPatterns) {
    return false;
  }
  if (h.OrderList[0] >= h.PatternCount) return false;
  const uint32_t needed = kHeaderBytes + uint32_t{sizeof(SampleRecordBytes)} * h.SampleCount +
                          uint32_t{kPatternBytes} * h.PatternCount;
  return file_size >= needed;
}

bool LoadModule() {
  ResetPlayPosition();
  LoadWork work;
  if (!dos::Open(ds.SongFileName, &work.handle)) return false;
  // A size DOS cannot give (a file of 4 GiB or more) would leave the last song's size here.
  uint32_t size;
  uint32_t position;
  if (!dos::Seek(work.handle, 2, 0, &size) || !dos::Seek(work.handle, 0, 0, &position)) {
    return AbandonLoad(work);
  }
  ds.ModuleFileSize = size;

  ModuleHeaderRecord header{};
  dos::Read(work.handle, &header, kHeaderBytes);
  if (!IsPlayableHeader(header, ds.ModuleFileSize)) return AbandonLoad(work);
  ds.ModuleHeader = header;

  ReadSampleRecords(work);
  if (!ReadPatterns(work)) return AbandonLoad(work);
  if (!dos::Allocate(Paragraphs(kTransferBytes), &work.buffer_segment)) return AbandonLoad(work);
  work.buffer_taken = true;
  UploadSamples(work);
  dos::Free(work.buffer_segment);
  dos::Close(work.handle);

  ds.PlayState.LastOrder = static_cast<uint8_t>(PlayableOrderCount() - 1);
  ds.PlayState.Tempo = PatternTempo(ds.ModuleHeader.OrderList[0]);
  return true;
}

void FreePatterns() {
  FreePatternBlocks(ds.ModuleHeader.PatternCount);
}
