/*
 * Plays the machine's audio on the default SDL device. WriteFrames, on the machine's thread,
 * converts frames to the device's rate with an SDL audio stream and puts them into an AudioRing;
 * SDL calls Callback on its own thread to take them out. The ring is the only state the two
 * threads share while playing, so it must exist before the device is unpaused and outlive the
 * device's closing. Open turns a failed start into a message and a null sink.
 */
#include "host/live/sdl_audio_sink.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "host/live/audio_ring.h"

namespace host {

namespace {

constexpr int kDeviceRateHz = 44100;

// Sound libraries under SDL (ALSA) print their own complaints on stderr when there is no
// device; the player reports that in one line of its own instead.
class QuietStderr {
 public:
  // Keeps a second descriptor for the real stderr, which the destructor puts back in place.
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDERR_FILENO);
      close(null);
    }
  }
  ~QuietStderr() {
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_;
};

class SdlDevice : public SdlAudioSink {
 public:
  SdlDevice() {
    // Lives until the constructor ends, by return or by throw, so stderr is muted for the whole
    // opening.
    const QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw std::runtime_error(SDL_GetError());
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRateHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = 512;
    wanted.callback = Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // The device opens paused: the callback runs only once the ring exists.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
      // Copied before the subsystem shuts down, as SDL owns the text. The shutdown is done here
      // because the destructor does not run for a constructor that throws.
      const std::string error = SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      throw std::runtime_error(error);
    }
    // Only the frequency was allowed to differ from the request, so the format and channel count
    // need no second look.
    rate_hz_ = obtained.freq;
    // At 44100 Hz the 80 ms limit makes a ring of 3528 frames.
    ring_ = std::make_unique<AudioRing>(
        static_cast<size_t>(rate_hz_ * kMaxQueued / platform::kNanosecondsPerSecond));
    SDL_PauseAudioDevice(device_, 0);
  }

  ~SdlDevice() override {
    // Closing the device first ends the callbacks, which use ring_; the ring itself goes only
    // after this body.
    SDL_CloseAudioDevice(device_);
    if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    // A stream converts from one fixed rate, so a change of rate_hz needs a new one.
    if (stream_ == nullptr || rate_hz != stream_rate_hz_) {
      if (stream_ != nullptr) SDL_FreeAudioStream(stream_);
      stream_ =
          SDL_NewAudioStream(AUDIO_S16SYS, 2, static_cast<int>(rate_hz), AUDIO_S16SYS, 2, rate_hz_);
      stream_rate_hz_ = rate_hz;
      // The frames are dropped, and the next call tries again because stream_ is still null.
      if (stream_ == nullptr) return;
    }
    SDL_AudioStreamPut(stream_, interleaved_stereo, static_cast<int>(frames * 4));
    const int available = SDL_AudioStreamAvailable(stream_);
    if (available <= 0) return;
    // Sizes from SDL are in bytes: 4096 bytes are 2048 samples, or 1024 stereo frames, hence / 2
    // here and / 4 below.
    converted_.resize(static_cast<size_t>(available) / 2);
    const int got = SDL_AudioStreamGet(stream_, converted_.data(), available);
    if (got > 0) ring_->Write(converted_.data(), static_cast<size_t>(got) / 4);
  }

  // Counts only what waits in the ring: 1764 frames at 44100 Hz are 40 ms.
  platform::Nanoseconds queued() const override {
    return static_cast<platform::Nanoseconds>(ring_->queued_frames()) *
           platform::kNanosecondsPerSecond / rate_hz_;
  }

 private:
  // The device's thread: only drains the ring.
  static void Callback(void* self, Uint8* bytes, int length) {
    static_cast<SdlDevice*>(self)->ring_->Read(reinterpret_cast<int16_t*>(bytes),
                                               static_cast<size_t>(length) / 4);
  }

  SDL_AudioDeviceID device_ = 0;
  int rate_hz_ = kDeviceRateHz;
  std::unique_ptr<AudioRing> ring_;
  SDL_AudioStream* stream_ = nullptr;  // rate conversion, on the machine's thread
  uint32_t stream_rate_hz_ = 0;
  std::vector<int16_t> converted_;
};

}  // namespace

std::unique_ptr<LiveAudioSink> SdlAudioSink::Open(std::ostream& diagnostics) {
  try {
    return std::make_unique<SdlDevice>();
  } catch (const std::runtime_error& error) {
    // The constructor has already unwound and restored stderr, so this line shows even when
    // diagnostics writes there.
    diagnostics << "zunda: no audio device (" << error.what() << "); playing silent\n";
    return nullptr;
  }
}

}  // namespace host
