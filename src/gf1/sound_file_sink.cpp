/*
 * Gathers interleaved stereo frames in memory and passes them to libsndfile in blocks of up to
 * 16384. The constructor opens the file, WriteFrames fills the buffer and has Flush empty it when
 * full, and the destructor writes the remainder before closing. A write error therefore surfaces
 * in the call that fills the buffer, which may come after the one that brought the frames.
 */
#include "gf1/sound_file_sink.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>

namespace gf1 {

namespace {

constexpr size_t kBufferFrames = 16384;

int FormatForSuffix(const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (suffix == ".wav") return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  if (suffix == ".flac") return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  throw std::runtime_error("cannot write audio to " + path.string() +
                           ": the file name must end in .wav or .flac");
}

}  // namespace

SoundFileSink::SoundFileSink(const std::filesystem::path& path, uint32_t rate_hz) : path_(path) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate_hz);
  info.channels = 2;
  // The suffix is checked before sf_open, so a refused name neither creates nor truncates a file.
  info.format = FormatForSuffix(path);
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) {
    throw std::runtime_error("cannot create audio file " + path.string() + ": " +
                             sf_strerror(nullptr));
  }
  buffer_.reserve(2 * kBufferFrames);
}

SoundFileSink::~SoundFileSink() {
  try {
    Flush();
  } catch (const std::runtime_error&) {
    // The destructor cannot report it; the frames already written stay in the file.
  }
  sf_close(file_);
}

void SoundFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t) {
  while (frames > 0) {
    // Never zero here, since a full buffer is flushed at once: with 16000 frames held and 1000
    // arriving, 384 go in, Flush runs, and 616 start the next block.
    const size_t room = kBufferFrames - buffer_.size() / 2;
    const size_t taken = std::min(frames, room);
    buffer_.insert(buffer_.end(), interleaved_stereo, interleaved_stereo + 2 * taken);
    interleaved_stereo += 2 * taken;
    frames -= taken;
    if (buffer_.size() / 2 == kBufferFrames) Flush();
  }
}

void SoundFileSink::Flush() {
  const auto frames = static_cast<sf_count_t>(buffer_.size() / 2);
  const sf_count_t written = frames > 0 ? sf_writef_short(file_, buffer_.data(), frames) : 0;
  // Emptied before the check, so that after a failure the destructor does not write the same
  // frames again.
  buffer_.clear();
  if (written != frames) {
    throw std::runtime_error("cannot write audio file " + path_.string() + ": " +
                             sf_strerror(file_));
  }
}

}  // namespace gf1
