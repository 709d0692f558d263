#include "playback/sample_layout.h"

#include "card/card_memory.h"

namespace {

constexpr uint32_t kNoLoop = 0x000FFFFF;

}  // namespace

uint64_t PlaceSample(const SampleRecordBytes& record, uint64_t address, SampleInfoRecord& sample,
                     SampleUpload& upload) {
  const bool one_shot = record.LoopEnd == kNoLoop;
  const uint64_t end = address + (one_shot ? record.Length : record.LoopEnd);
  // The sample's data and the byte at its end lie below the silent byte.
  const uint64_t limit = SilentAddress();
  upload = SampleUpload{};
  upload.count = record.Length;
  if (record.Length == 0 || address + record.Length > limit || end >= limit) {
    MakeSilent(sample);
    return end + 1;
  }
  const auto a = static_cast<uint32_t>(address);
  const auto e = static_cast<uint32_t>(end);
  const bool loops = !one_shot && record.LoopStart < record.LoopEnd;
  sample.OneShot = one_shot ? 1 : 0;
  sample.Start = a;
  // An empty or inverted loop waits at the loop end instead of jumping out of the sample.
  sample.LoopStart = one_shot || loops ? a + record.LoopStart : e;
  sample.End = e;
  upload.in_card = true;
  upload.address = a;
  upload.last = sample.End;
  upload.closes_loop = loops;
  upload.loop_start = sample.LoopStart;
  return end + 1;
}

void MakeSilent(SampleInfoRecord& sample) {
  sample.Start = SilentAddress();
  sample.LoopStart = SilentAddress();
  sample.End = SilentAddress();
  sample.OneShot = 1;
}
