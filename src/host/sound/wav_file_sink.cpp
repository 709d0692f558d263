#include "host/sound/wav_file_sink.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "host/sound/id3_tag.h"

namespace host {

namespace {

constexpr size_t kBufferBytes = 1 << 16;
constexpr uint16_t kChannels = 2;

void Put16(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

// A sample as the file holds it, low byte first, stored whole so that a run of them is a copy.
void PutSample(uint8_t* at, int16_t sample) {
  auto value = static_cast<uint16_t>(sample);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap16(value);
  std::memcpy(at, &value, sizeof value);
}

void Put32(uint8_t* at, uint32_t value) {
  Put16(at, static_cast<uint16_t>(value));
  Put16(at + 2, static_cast<uint16_t>(value >> 16));
}

// Whole characters of `text`, at most kMostFieldBytes bytes of them.
constexpr size_t kMostFieldBytes = 512;
std::string Cut(std::string text) {
  size_t keep = std::min(text.size(), kMostFieldBytes);
  while (keep < text.size() && (static_cast<uint8_t>(text[keep]) & 0xC0) == 0x80) --keep;
  text.resize(keep);
  return text;
}

// A RIFF chunk: its id, its size and its bytes, padded to an even size.
void AppendChunk(std::vector<uint8_t>& to, const char* id, const std::vector<uint8_t>& bytes) {
  uint8_t head[8];
  std::memcpy(head, id, 4);
  Put32(head + 4, static_cast<uint32_t>(bytes.size()));
  to.insert(to.end(), head, head + 8);
  to.insert(to.end(), bytes.begin(), bytes.end());
  if (bytes.size() % 2 != 0) to.push_back(0);
}

// The LIST chunk of INFO subchunks, each a zero-terminated string, and the "id3 " chunk, each
// field cut to kMostFieldBytes.
std::vector<uint8_t> TagChunks(SoundTags tags) {
  for (std::string* text : {&tags.title, &tags.comment, &tags.software}) *text = Cut(*text);
  for (auto& field : tags.fields) field.second = Cut(field.second);
  std::vector<uint8_t> info = {'I', 'N', 'F', 'O'};
  const auto add = [&](const char* id, const std::string& text) {
    if (text.empty()) return;
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    AppendChunk(info, id, bytes);
  };
  add("INAM", tags.title);
  add("ICMT", tags.comment);
  add("ISFT", tags.software);
  std::vector<uint8_t> chunks;
  if (info.size() > 4) AppendChunk(chunks, "LIST", info);
  const std::vector<uint8_t> id3 = Id3Tag(tags);
  if (!id3.empty()) AppendChunk(chunks, "id3 ", id3);
  return chunks;
}

}  // namespace

WavFileSink::WavFileSink(ByteOutput& file, uint32_t rate_hz, const SoundTags& tags)
    : file_(file),
      rate_hz_(rate_hz),
      info_(TagChunks(tags)),
      stream_(!file.seekable()),
      // Not zeroed: every byte is written before it is read. (new[] rather than
      // make_unique_for_overwrite, which the web build's library lacks.)
      buffer_(new uint8_t[kBufferBytes]) {
  WriteHeader();
}

void WavFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) {
  CheckFrameRate(file_.name(), rate_hz_, rate_hz);
  if (frames > (kMostDataBytes - data_bytes_) / kBytesPerFrame) {
    throw std::runtime_error("cannot write " + file_.name() + ": " + std::strerror(EFBIG));
  }
  data_bytes_ += uint64_t{frames} * kBytesPerFrame;
  size_t samples = frames * kChannels;
  while (samples > 0) {
    if (buffered_ == kBufferBytes) Flush();
    const size_t taken = std::min(samples, (kBufferBytes - buffered_) / 2);
    uint8_t* out = buffer_.get() + buffered_;
    for (size_t i = 0; i < taken; ++i) PutSample(out + 2 * i, interleaved_stereo[i]);
    buffered_ += 2 * taken;
    interleaved_stereo += taken;
    samples -= taken;
  }
}

void WavFileSink::Finish() {
  Flush();
  if (!stream_) WriteHeader();
}

void WavFileSink::Flush() {
  file_.WriteAt(kHeaderBytes + info_.size() + flushed_bytes_, buffer_.get(), buffered_);
  flushed_bytes_ += buffered_;
  buffered_ = 0;
}

// RIFF "WAVE", a 16-byte "fmt " chunk of integer PCM, the tags, and the "data" chunk's header.
void WavFileSink::WriteHeader() {
  std::vector<uint8_t> header(kHeaderBytes);
  const auto data = stream_ ? 0xFFFFFFFFu : static_cast<uint32_t>(data_bytes_);
  std::memcpy(header.data(), "RIFF", 4);
  Put32(header.data() + 4,
        stream_ ? 0xFFFFFFFFu : static_cast<uint32_t>(kHeaderBytes - 8 + info_.size() + data));
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  Put32(header.data() + 16, 16);
  Put16(header.data() + 20, 1);  // PCM
  Put16(header.data() + 22, kChannels);
  Put32(header.data() + 24, rate_hz_);
  Put32(header.data() + 28, rate_hz_ * kBytesPerFrame);
  Put16(header.data() + 32, kBytesPerFrame);
  Put16(header.data() + 34, 16);
  header.insert(header.begin() + 36, info_.begin(), info_.end());
  std::memcpy(header.data() + 36 + info_.size(), "data", 4);
  Put32(header.data() + 40 + info_.size(), data);
  file_.WriteAt(0, header.data(), header.size());
}

}  // namespace host
