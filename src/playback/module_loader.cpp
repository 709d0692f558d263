#include "playback/module_loader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "card/card_memory.h"
#include "playback/effects.h"
#include "playback/pattern_limits.h"
#include "playback/playback_data.h"
#include "playback/sample_layout.h"
#include "shared/shared_data.h"

namespace {

constexpr uint16_t kHeaderBytes = sizeof(ModuleHeaderRecord);
constexpr uint8_t kMaxSamples = 64;  // slots name samples 0..63
constexpr uint8_t kMaxPatterns = kPatternSlots;

constexpr uint16_t Paragraphs(uint16_t bytes) {
  return bytes / 16 + 1;
}
constexpr uint16_t kTransferBytes = 50000;
constexpr uint8_t kSilentSourceByte = 0x80;  // unsigned 8-bit midpoint, stored as 00h

// What a load holds until it ends.
struct LoadWork {
  uint16_t handle = 0;
  uint8_t patterns_taken = 0;
  bool buffer_taken = false;
  uint16_t buffer_segment = 0;
  std::array<SampleUpload, kSampleRecords> uploads{};
  bool data_lost = false;  // the file pointer could not pass over a sample left out
};

void FreePatternBlocks(uint8_t count) {
  for (uint8_t p = 0; p < count; ++p) dos::Free(playback_ds.PatternTable[p].segment);
}

bool AbandonLoad(const LoadWork& work) {
  if (work.buffer_taken) dos::Free(work.buffer_segment);
  FreePatternBlocks(work.patterns_taken);
  dos::Close(work.handle);
  return false;
}

// The channels start as at program start, so nothing of an earlier song is heard: a first note
// with tone portamento slides from Frequency, whatever the last song left there.
void ResetPlayPosition() {
  PlayStateRecord& s = playback_ds.PlayState;
  s.OrderIndex = 0;
  s.RowOffset = 0;
  shared_ds.ShownOrder = 0xFF;
  shared_ds.ShownRow = 0xFFFF;
  s.TickCounter = 0;
  for (int c = 0; c < kChannels; ++c) {
    shared_ds.ChannelLevels[c] = 0;
    shared_ds.ChannelState[c] = ChannelStateRecord{};
    shared_ds.ChannelState[c].Effect = kEffectNone;
  }
}

// Records beyond the song's count keep nothing of an earlier song: no name, no sound.
void ReadSampleRecords(LoadWork& work) {
  uint64_t a = 0;
  for (uint8_t i = 0; i < kSampleRecords; ++i) {
    SampleInfoRecord& s = shared_ds.SampleInfo[i];
    if (i >= playback_ds.ModuleHeader.SampleCount) {
      std::memset(s.Name, 0, sizeof s.Name);
      MakeSilent(s);
      continue;
    }
    SampleRecordBytes record{};
    dos::Read(work.handle, &record, sizeof record);
    std::memcpy(s.Name, record.Name, sizeof s.Name);
    a = PlaceSample(record, a, s, work.uploads[i]);
  }
}

bool ReadPatterns(LoadWork& work) {
  for (uint8_t p = 0; p < playback_ds.ModuleHeader.PatternCount; ++p) {
    uint16_t segment;
    if (!dos::Allocate(Paragraphs(kPatternBytes), &segment)) return false;
    playback_ds.PatternTable[p] = pc::FarPtr{segment, 0};
    ++work.patterns_taken;
    dos::Read(work.handle, playback_ds.PatternTable[p], kPatternBytes);
  }
  return true;
}

// The data of a sample left out of the card is passed over, however long the record says it is.
void SkipSampleData(LoadWork& work, uint32_t count) {
  constexpr uint32_t kLongestMove = 0x7FFFFFFF;  // DOS moves the pointer by a signed distance
  while (count != 0 && !work.data_lost) {
    const uint32_t step = std::min(count, kLongestMove);
    uint32_t position;
    work.data_lost = !dos::Seek(work.handle, 1, static_cast<int32_t>(step), &position);
    count -= step;
  }
}

// Writes silence (source byte 80h) to card addresses from..last.
void UploadSilence(pc::FarPtr buffer, uint32_t from, uint32_t last) {
  while (from <= last) {
    const auto n = static_cast<uint16_t>(std::min<uint32_t>(last - from + 1, kTransferBytes));
    std::memset(pc::Bytes(buffer), kSilentSourceByte, n);
    UploadSampleBlock(buffer, n, from);
    from += n;
  }
}

// Sample data that ends early is followed by silence up to the last byte its voice reads; a
// loop's end then repeats the loop's first byte (silence too when the data stops before it).
void UploadSamples(LoadWork& work) {
  const pc::FarPtr buffer{work.buffer_segment, 0};
  for (uint8_t i = 0; i < playback_ds.ModuleHeader.SampleCount; ++i) {
    const SampleUpload& upload = work.uploads[i];
    if (!upload.in_card) {
      SkipSampleData(work, upload.count);
      continue;
    }
    uint32_t address = upload.address;
    uint32_t count = work.data_lost ? 0 : upload.count;
    uint8_t loop_first = kSilentSourceByte;
    while (count != 0) {
      const auto n = static_cast<uint16_t>(std::min<uint32_t>(count, kTransferBytes));
      const uint16_t r = dos::Read(work.handle, buffer, n);
      if (r == 0) break;
      if (upload.loop_start - address < r) {
        loop_first = pc::Bytes(buffer)[upload.loop_start - address];
      }
      UploadSampleBlock(buffer, r, address);
      address += r;
      count -= r;
    }
    UploadSilence(buffer, address, upload.last);
    if (upload.closes_loop) {
      *pc::Bytes(buffer) = loop_first;
      UploadSampleBlock(buffer, 1, upload.last);
    }
  }
}

}  // namespace

uint8_t PlayableOrderCount(const ModuleHeaderRecord& h) {
  uint8_t count = 0;
  while (count < kPatternSlots && h.OrderList[count] != kOrderEnd &&
         h.OrderList[count] < h.PatternCount) {
    ++count;
  }
  return count;
}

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
  if (!dos::Open(shared_ds.SongFileName, &work.handle)) return false;
  // A size DOS cannot give (a file of 4 GiB or more) would leave the last song's size here.
  uint32_t size;
  uint32_t position;
  if (!dos::Seek(work.handle, 2, 0, &size) || !dos::Seek(work.handle, 0, 0, &position)) {
    return AbandonLoad(work);
  }
  playback_ds.ModuleFileSize = size;

  ModuleHeaderRecord header{};
  dos::Read(work.handle, &header, kHeaderBytes);
  if (!IsPlayableHeader(header, playback_ds.ModuleFileSize)) return AbandonLoad(work);
  playback_ds.ModuleHeader = header;

  ReadSampleRecords(work);
  if (!ReadPatterns(work)) return AbandonLoad(work);
  if (!dos::Allocate(Paragraphs(kTransferBytes), &work.buffer_segment)) return AbandonLoad(work);
  work.buffer_taken = true;
  UploadSamples(work);
  dos::Free(work.buffer_segment);
  dos::Close(work.handle);

  playback_ds.PlayState.LastOrder =
      static_cast<uint8_t>(PlayableOrderCount(playback_ds.ModuleHeader) - 1);
  playback_ds.PlayState.Tempo = PatternTempo(playback_ds.ModuleHeader.OrderList[0]);
  return true;
}

void FreePatterns() {
  FreePatternBlocks(playback_ds.ModuleHeader.PatternCount);
}
