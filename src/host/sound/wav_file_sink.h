// A sound file writer of WAV, 16-bit stereo PCM: the RIFF header (its sizes filled in by
// Finish), the tags as a LIST INFO chunk (INAM the title, ICMT the comment, ISFT the software)
// and again as an "id3 " chunk (id3_tag.h, which has room for the other fields too) before the
// frames, and the frames as they come, at the one rate the header holds. A WAV file holds at
// most 4 GiB of frames. Into an output that cannot seek (a pipe), the header goes first with the
// sizes that a stream of unknown length gives, FFFFFFFFh, and stays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/core/output_file.h"
#include "host/core/sound_tags.h"
#include "host/process/sound_file_writer.h"

namespace host {

class WavFileSink : public SoundFileWriter {
 public:
  static constexpr uint32_t kHeaderBytes = 44;  // without tags
  // Tags take at most this much of the file: each field is cut to 512 bytes.
  static constexpr uint32_t kMostTagBytes = 8192;
  // The RIFF size field counts everything after itself, header and tags included.
  static constexpr uint64_t kMostDataBytes = 0xFFFFFFFFu - (kHeaderBytes - 8) - kMostTagBytes;
  static constexpr uint16_t kBytesPerFrame = 4;  // 16-bit stereo
  static constexpr int64_t kMostFrames = kMostDataBytes / kBytesPerFrame;

  // Writes into `file`, which outlives the writer. Throws std::runtime_error when the header
  // cannot be written.
  WavFileSink(ByteOutput& file, uint32_t rate_hz, const SoundTags& tags = {});

  // Throws std::runtime_error when the file cannot be written, would grow past 4 GiB, or the
  // frames come at another rate.
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override;
  void Finish() override;

 private:
  void Flush();
  void WriteHeader();

  ByteOutput& file_;
  uint32_t rate_hz_;
  std::vector<uint8_t> info_;   // the tag chunks, whole; empty without tags
  bool stream_;                 // into an output that cannot seek
  uint64_t data_bytes_ = 0;     // written and buffered
  uint64_t flushed_bytes_ = 0;  // of them, written
  // Little-endian samples not yet written: the first buffered_ bytes of the buffer.
  std::unique_ptr<uint8_t[]> buffer_;
  size_t buffered_ = 0;
};

}  // namespace host
