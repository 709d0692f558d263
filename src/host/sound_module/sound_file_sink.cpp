#include "host/sound_module/sound_file_sink.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/process/sound_formats.h"

namespace host {

namespace {

constexpr size_t kBufferFrames = 16384;
constexpr int kChannels = 2;
constexpr int kOpusRateHz = 48000;

// The lossy encoders take floats: libsndfile 1.2.0 writes 16-bit frames to MP3 at twice their
// level, clipped, while its float path is right.
struct SoundFormat {
  std::string_view suffix;
  int format;
  int fixed_rate_hz;  // 0: any rate
  bool lossy;
};

constexpr SoundFormat kFormats[] = {
    {"wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, false},
    {"flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 0, false},
    {"ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 0, true},
    {"opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, kOpusRateHz, true},
    {"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0, true},
};

// The table follows the executable's list of formats, entry for entry.
constexpr bool FollowsTheFormatList() {
  if (std::size(kFormats) != kSoundFileSuffixes.size()) return false;
  for (size_t i = 0; i < kSoundFileSuffixes.size(); ++i) {
    if (kFormats[i].suffix != kSoundFileSuffixes[i]) return false;
  }
  return true;
}
static_assert(FollowsTheFormatList(), "kFormats must give each of kSoundFileSuffixes, in order");

bool Writable(const SoundFormat& format) {
  SF_INFO info{};
  info.samplerate = format.fixed_rate_hz != 0 ? format.fixed_rate_hz : 44100;
  info.channels = kChannels;
  info.format = format.format;
  return sf_format_check(&info) != 0;
}

const SoundFormat& FormatForSuffix(const std::filesystem::path& path) {
  std::string suffix = path.extension().string();
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const SoundFormat& format : kFormats) {
    if (suffix == "." + std::string(format.suffix) && Writable(format)) return format;
  }
  std::string known;
  for (const std::string& s : WritableSoundSuffixes()) known += (known.empty() ? "." : ", .") + s;
  throw std::runtime_error("cannot write audio to " + path.string() +
                           ": the file name must end in " + known);
}

}  // namespace

std::vector<std::string> WritableSoundSuffixes() {
  std::vector<std::string> suffixes;
  for (const SoundFormat& format : kFormats) {
    if (Writable(format)) suffixes.emplace_back(format.suffix);
  }
  return suffixes;
}

// Stereo float frames from one rate to another.
class SoundFileSink::Resampler {
 public:
  Resampler(uint32_t from_hz, uint32_t to_hz) : ratio_(static_cast<double>(to_hz) / from_hz) {
    int error = 0;
    state_ = src_new(SRC_SINC_MEDIUM_QUALITY, kChannels, &error);
    if (state_ == nullptr) throw std::runtime_error(src_strerror(error));
  }
  ~Resampler() { src_delete(state_); }
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Converts the frames of `in` (the last call: the end of the stream) into `out`.
  void Convert(const std::vector<float>& in, bool last, std::vector<float>& out) {
    static const float kNone[kChannels] = {};
    const size_t frames = in.size() / kChannels;
    output_.resize((static_cast<size_t>(static_cast<double>(frames) * ratio_) + 64) * kChannels);
    SRC_DATA data{};
    data.data_in = frames > 0 ? in.data() : kNone;
    data.input_frames = static_cast<long>(frames);
    data.src_ratio = ratio_;
    data.end_of_input = last ? 1 : 0;
    out.clear();
    for (;;) {
      data.data_out = output_.data();
      data.output_frames = static_cast<long>(output_.size() / kChannels);
      if (const int error = src_process(state_, &data); error != 0) {
        throw std::runtime_error(src_strerror(error));
      }
      out.insert(out.end(), output_.begin(), output_.begin() + data.output_frames_gen * kChannels);
      data.data_in += data.input_frames_used * kChannels;
      data.input_frames -= data.input_frames_used;
      if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) return;
    }
  }

 private:
  double ratio_;
  SRC_STATE* state_ = nullptr;
  std::vector<float> output_;
};

SoundFileSink::SoundFileSink(const std::filesystem::path& path, uint32_t rate_hz) : path_(path) {
  const SoundFormat& format = FormatForSuffix(path);
  lossy_ = format.lossy;
  SF_INFO info{};
  info.samplerate = format.fixed_rate_hz != 0 ? format.fixed_rate_hz : static_cast<int>(rate_hz);
  info.channels = kChannels;
  info.format = format.format;
  if (info.samplerate != static_cast<int>(rate_hz)) {
    resampler_ = std::make_unique<Resampler>(rate_hz, static_cast<uint32_t>(info.samplerate));
  }
  file_ = sf_open(path.c_str(), SFM_WRITE, &info);
  if (file_ == nullptr) {
    throw std::runtime_error("cannot create audio file " + path.string() + ": " +
                             sf_strerror(nullptr));
  }
  buffer_.reserve(2 * kBufferFrames);
}

SoundFileSink::~SoundFileSink() {
  try {
    Flush(true);
  } catch (const std::runtime_error&) {
    // The destructor cannot report it; the frames already written stay in the file.
  }
  sf_close(file_);
}

void SoundFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t) {
  while (frames > 0) {
    const size_t room = kBufferFrames - buffer_.size() / 2;
    const size_t taken = std::min(frames, room);
    buffer_.insert(buffer_.end(), interleaved_stereo, interleaved_stereo + 2 * taken);
    interleaved_stereo += 2 * taken;
    frames -= taken;
    if (buffer_.size() / 2 == kBufferFrames) Flush(false);
  }
}

void SoundFileSink::Flush(bool last) {
  const auto frames = static_cast<sf_count_t>(buffer_.size() / 2);
  sf_count_t expected = frames;
  sf_count_t written = 0;
  if (!lossy_) {
    written = frames > 0 ? sf_writef_short(file_, buffer_.data(), frames) : 0;
  } else {
    floats_.resize(buffer_.size());
    src_short_to_float_array(buffer_.data(), floats_.data(), static_cast<int>(buffer_.size()));
    if (resampler_) {
      resampler_->Convert(floats_, last, resampled_);
      floats_.swap(resampled_);
    }
    expected = static_cast<sf_count_t>(floats_.size() / 2);
    written = expected > 0 ? sf_writef_float(file_, floats_.data(), expected) : 0;
  }
  buffer_.clear();
  if (written != expected) {
    throw std::runtime_error("cannot write audio file " + path_.string() + ": " +
                             sf_strerror(file_));
  }
}

}  // namespace host
