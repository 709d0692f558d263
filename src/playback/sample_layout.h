// Where the samples of a song go in card memory, and the addresses their voices play.
//
// Samples follow one another from address 0: sample data byte k at A + k, the next sample at
// the sample's end (A + length, one-shot) or loop end (A + loop end) plus one. A voice plays a
// sample's own bytes: from its first byte (A) to that end, looping from A + loop start back at
// A + loop end, so a loop is exactly the bytes the file gives it. A voice reads nothing outside
// its sample's place: what the file does not fill there (the byte after a one-shot, a loop past
// the data, data cut short) is uploaded as silence. The byte at a loop's end, the last of its
// place, is heard only as the partner the card interpolates the loop's last byte towards: it
// holds a copy of the loop's first byte, so a seamless loop stays seamless at every pass. A
// sample that does not fit whole below SilentAddress() stays out of the card, and so does an
// empty one: its notes play the silent byte.
#pragma once

#include <cstdint>

#include "shared/shared_data.h"

#pragma pack(push, 1)
// A sample record as the file holds it.
struct SampleRecordBytes {
  uint8_t Name[13];
  uint32_t Length;
  uint32_t LoopStart;
  uint32_t LoopEnd;  // 000FFFFFh: no loop
};
#pragma pack(pop)
static_assert(sizeof(SampleRecordBytes) == 25);

// What the load puts into card memory for one sample.
struct SampleUpload {
  bool in_card = false;      // false: its data is passed over in the file
  uint32_t address = 0;      // of data byte 0
  uint32_t count = 0;        // data bytes in the file
  uint32_t last = 0;         // the highest address its voice reads; silence up to here
  bool closes_loop = false;  // `last` gets a copy of the byte at loop_start
  uint32_t loop_start = 0;
};

// Fills `sample` (but its name) and `upload` for the sample whose record is `record` and whose
// data goes to `address`; returns the next sample's address. Addresses are kept in 64 bits, so
// lengths and loop ends that would wrap 32 bits only move the later samples out of the card.
uint64_t PlaceSample(const SampleRecordBytes& record, uint64_t address, SampleInfoRecord& sample,
                     SampleUpload& upload);

// A sample with nothing in the card: a one-shot that rests on the silent byte.
void MakeSilent(SampleInfoRecord& sample);
