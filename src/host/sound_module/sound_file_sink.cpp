/*
 * Encodes 16-bit stereo frames through libsndfile into a ByteOutput. Frames gather in a buffer;
 * each full buffer, and the remainder at Finish, goes through Flush, which hands shorts to the
 * lossless formats and floats, resampled if need be, to the lossy ones. libsndfile's output comes
 * back through the callbacks of Io, which keep a failure that CheckWrites later throws. Finish
 * must run for a complete file: the destructor closes libsndfile but discards what it still
 * writes.
 */
#include "host/sound_module/sound_file_sink.h"

#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "host/process/sound_formats.h"
#include "host/sound_module/sound_file_tags.h"

namespace host {

namespace {

// Samples are counted at two a frame, so a full buffer holds 32768 of them, 64 KiB.
constexpr size_t kBufferFrames = 16384;
constexpr int kChannels = 2;
constexpr int kOpusRateHz = 48000;

// The lossy encoders take floats: libsndfile 1.2.0 writes 16-bit frames to MP3 at twice their
// level, clipped, while its float path is right.
struct SoundFormat {
  std::string_view suffix;
  int format;
  // A nonzero rate makes the sink resample any input that comes at another rate.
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
// Checked when compiling, so a format added to one list alone does not build.
static_assert(FollowsTheFormatList(), "kFormats must give each of kSoundFileSuffixes, in order");

bool Writable(const SoundFormat& format) {
  SF_INFO info{};
  // The check needs some rate; 44100 stands in for formats that take any.
  info.samplerate = format.fixed_rate_hz != 0 ? format.fixed_rate_hz : 44100;
  info.channels = kChannels;
  info.format = format.format;
  return sf_format_check(&info) != 0;
}

const SoundFormat& FormatForSuffix(std::string_view suffix, const std::string& name) {
  for (const SoundFormat& format : kFormats) {
    // A suffix in the table that this libsndfile cannot write is refused like an unknown one, and
    // the message lists only those that work.
    if (suffix == format.suffix && Writable(format)) return format;
  }
  std::string known;
  for (const std::string& s : WritableSoundSuffixes()) known += (known.empty() ? "." : ", .") + s;
  throw std::runtime_error("cannot write audio to " + name + ": the file name must end in " +
                           known);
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
  // Output rate over input rate, as libsamplerate wants it: 44100 to 48000 Hz gives about 1.088.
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
    // The final call may bring no frames, and an empty vector's data() may be null; this gives the
    // input pointer a real array to point to.
    static const float kNone[kChannels] = {};
    const size_t frames = in.size() / kChannels;
    // Room for the expected output and 64 frames more: 16384 frames from 44100 to 48000 Hz get
    // 17896. The size need not be exact, as the loop below calls again for what did not fit.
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
      // Before the end, it is enough that the input is used up, since the converter keeps its
      // state for the next call. On the last call the loop goes on until nothing more comes out,
      // which drains the frames the filter still holds.
      if (data.input_frames == 0 && (!last || data.output_frames_gen == 0)) return;
    }
  }

 private:
  double ratio_;
  SRC_STATE* state_ = nullptr;
  std::vector<float> output_;
};

// libsndfile's file: the writer's ByteOutput, a position in it and its length. The first write
// that fails is kept, and no byte is written after it.
struct SoundFileSink::Io {
  explicit Io(ByteOutput& file) : output(file) {}
  ByteOutput& output;
  sf_count_t position = 0;
  sf_count_t length = 0;
  std::string fault;

  static Io& Of(void* io) { return *static_cast<Io*>(io); }
  static sf_count_t Length(void* io) { return Of(io).length; }
  static sf_count_t Tell(void* io) { return Of(io).position; }
  // The file is opened only for writing, so there is nothing to read back.
  static sf_count_t Read(void*, sf_count_t, void*) { return 0; }
  static sf_count_t Seek(sf_count_t offset, int whence, void* io) {
    Io& self = Of(io);
    const sf_count_t base = whence == SEEK_CUR   ? self.position
                            : whence == SEEK_END ? self.length
                                                 : 0;
    // A seek to before the start is refused and leaves the position as it was.
    if (base + offset < 0) return -1;
    return self.position = base + offset;
  }
  static sf_count_t Write(const void* bytes, sf_count_t count, void* io) {
    Io& self = Of(io);
    if (!self.fault.empty() || count < 0) return 0;
    // An exception must not pass through libsndfile's C code, so its text is kept and the short
    // count tells the library that the write failed.
    try {
      self.output.WriteAt(static_cast<uint64_t>(self.position), bytes, static_cast<size_t>(count));
    } catch (const std::exception& fault) {
      self.fault = fault.what();
      return 0;
    }
    self.position += count;
    // Writing again over earlier bytes, as for a header, does not shrink the length: 44 bytes at 0
    // of 1000 leave it at 1000.
    self.length = std::max(self.length, self.position);
    return count;
  }
};

SoundFileSink::SoundFileSink(ByteOutput& file, std::string_view suffix, uint32_t rate_hz,
                             const SoundTags& tags)
    : output_(file),
      suffix_(suffix),
      tags_(tags),
      io_(std::make_unique<Io>(file)),
      rate_hz_(rate_hz) {
  // Looked up before libsndfile opens anything, so an unsupported suffix throws with no byte
  // written.
  const SoundFormat& format = FormatForSuffix(suffix, file.name());
  lossy_ = format.lossy;
  SF_INFO info{};
  info.samplerate = format.fixed_rate_hz != 0 ? format.fixed_rate_hz : static_cast<int>(rate_hz);
  info.channels = kChannels;
  info.format = format.format;
  // Only Opus has a fixed rate here: 44100 Hz input gets a resampler to 48000, while 48000 Hz
  // input goes in as it is.
  if (info.samplerate != static_cast<int>(rate_hz)) {
    resampler_ = std::make_unique<Resampler>(rate_hz, static_cast<uint32_t>(info.samplerate));
  }
  SF_VIRTUAL_IO io{Io::Length, Io::Seek, Io::Read, Io::Write, Io::Tell};
  file_ = sf_open_virtual(&io, SFM_WRITE, &info, io_.get());
  // Comes before the null check so that a failed write is reported with the output's own message,
  // not libsndfile's.
  CheckWrites();
  if (file_ == nullptr) {
    throw std::runtime_error("cannot write " + file.name() + ": " + sf_strerror(nullptr));
  }
  // Where TagLib will write the tags, libsndfile's own would only be in its way.
  if (output_.editable_path().empty() || !TagsWrittenAfterwards(suffix)) {
    const std::pair<int, const std::string*> strings[] = {{SF_STR_TITLE, &tags.title},
                                                          {SF_STR_COMMENT, &tags.comment},
                                                          {SF_STR_SOFTWARE, &tags.software}};
    for (const auto& [type, text] : strings) {
      if (!text->empty()) sf_set_string(file_, type, text->c_str());
    }
  }
  // Reserved once for a full buffer, which WriteFrames does not exceed.
  buffer_.reserve(2 * kBufferFrames);
}

SoundFileSink::~SoundFileSink() {
  if (file_ == nullptr) return;
  io_->fault = "abandoned";  // what libsndfile still writes on closing goes nowhere
  sf_close(file_);
}

void SoundFileSink::WriteFrames(const int16_t* interleaved_stereo, size_t frames,
                                uint32_t rate_hz) {
  CheckFrameRate(output_.name(), rate_hz_, rate_hz);
  while (frames > 0) {
    // A buffer that fills up is flushed at once, so a pass starts with room. From empty, 20000
    // frames fill and flush 16384 and leave 3616 waiting.
    const size_t room = kBufferFrames - buffer_.size() / 2;
    const size_t taken = std::min(frames, room);
    buffer_.insert(buffer_.end(), interleaved_stereo, interleaved_stereo + 2 * taken);
    interleaved_stereo += 2 * taken;
    frames -= taken;
    if (buffer_.size() / 2 == kBufferFrames) Flush(false);
  }
}

void SoundFileSink::Finish() {
  // A second Finish does nothing.
  if (file_ == nullptr) return;
  Flush(true);
  const int closed = sf_close(file_);
  // Cleared before the checks that may throw, or the destructor would close the same handle again.
  file_ = nullptr;
  // Closing can write too, so the callbacks' fault is checked once more.
  CheckWrites();
  if (closed != 0) {
    throw std::runtime_error("cannot write " + output_.name() + ": " + sf_error_number(closed));
  }
  // The tags go in only now that libsndfile has closed, because they are edited into the finished
  // file through its path.
  const std::filesystem::path path = output_.editable_path();
  if (!tags_.empty() && !path.empty() && TagsWrittenAfterwards(suffix_)) {
    WriteSoundFileTags(path, suffix_, tags_, output_.name());
  }
}

void SoundFileSink::CheckWrites() const {
  if (!io_->fault.empty()) throw std::runtime_error(io_->fault);
}

// Empties the buffer into libsndfile. `last` matters only to the resampler, which then gives up
// its remaining frames even when the buffer is empty.
void SoundFileSink::Flush(bool last) {
  const auto frames = static_cast<sf_count_t>(buffer_.size() / 2);
  sf_count_t expected = frames;
  sf_count_t written = 0;
  if (!lossy_) {
    written = frames > 0 ? sf_writef_short(file_, buffer_.data(), frames) : 0;
  } else {
    floats_.resize(buffer_.size());
    // Scales to the range from -1 to 1, so a sample of 16384 becomes 0.5.
    src_short_to_float_array(buffer_.data(), floats_.data(), static_cast<int>(buffer_.size()));
    if (resampler_) {
      resampler_->Convert(floats_, last, resampled_);
      // The swap puts the resampled frames where the write below looks for them and keeps both
      // allocations for the next flush.
      floats_.swap(resampled_);
    }
    // Counted again because resampling changes the number of frames.
    expected = static_cast<sf_count_t>(floats_.size() / 2);
    written = expected > 0 ? sf_writef_float(file_, floats_.data(), expected) : 0;
  }
  buffer_.clear();
  // A failed write also gives a short count, so its own message is thrown before the general one
  // below.
  CheckWrites();
  if (written != expected) {
    throw std::runtime_error("cannot write " + output_.name() + ": " + sf_strerror(file_));
  }
}

}  // namespace host
