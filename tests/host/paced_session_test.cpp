// The live session's controls on the real program, with a scripted front-end and an audio
// device that keeps every frame it is given: pause, exact seeks forward and back, mute and
// solo, and the frames the device gets against the card's.
#include "host/core/paced_session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/controls/output_fade.h"
#include "host/core/assembled_pc.h"
#include "host/core/bios_keys.h"
#include "host/core/exit_status.h"
#include "host/headless/headless_runner.h"
#include "host/menus/play_list.h"
#include "playback/module_builder.h"
#include "shell/program_main.h"
#include "support/temp_folder.h"

namespace host {
namespace {

using platform::Nanoseconds;
using playback_test::ModuleBuilder;

constexpr Nanoseconds kSecond = platform::kNanosecondsPerSecond;
constexpr Nanoseconds kMillisecond = 1'000'000;

// Three channels of changing notes over 64 rows: any two moments of it sound different.
std::vector<uint8_t> Song() {
  ModuleBuilder b;
  b.samples.push_back(playback_test::Looped(playback_test::SampleBytes(2000, 3), 100, 1900));
  b.samples.push_back(playback_test::Looped(playback_test::SampleBytes(1500, 9), 10, 1400));
  b.tempo_list[0] = 3;
  for (int r = 0; r < 64; ++r) {
    b.patterns[0].at(r, 0) = playback_test::Note(static_cast<uint8_t>(12 + r % 24), 0, 12);
    if (r % 3 == 0) {
      b.patterns[0].at(r, 1) = playback_test::Note(static_cast<uint8_t>(30 - r % 17), 1, 10);
    }
    if (r % 5 == 0) {
      b.patterns[0].at(r, 2) = playback_test::Note(static_cast<uint8_t>(20 + r % 7), 0, 14);
    }
  }
  return b.Build();
}

// A list that says it plays but has nowhere to go: n and p do nothing. The user's keys go in.
class DeafList : public KeyDriver {
 public:
  explicit DeafList(platform::Machine& machine) : machine_(machine) {}
  void TypeKey(platform::KeyCode key) override { machine_.keyboard().Push(key); }
  std::optional<ListPlace> place() const override { return ListPlace{0, 1}; }

 private:
  platform::Machine& machine_;
};

class ScriptedFrontend : public LiveFrontend {
 public:
  std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys;  // typed at these times
  platform::Machine* machine = nullptr;
  std::string stdout_bytes;
  std::vector<StatusText> shown;

  bool PollInput(platform::Keyboard& keyboard) override {
    while (next_ < keys.size() && keys[next_].first <= machine->now()) {
      keyboard.Push(keys[next_++].second);
    }
    return false;
  }
  void Present(const platform::Machine&, bool) override {}
  void WriteStdout(std::string_view bytes) override { stdout_bytes.append(bytes); }
  void ShowStatus(const StatusText& text) override {
    shown.push_back(text);
    if (told != nullptr) told->push_back("front-end: " + text.title);
  }
  std::vector<std::string>* told = nullptr;  // what the front-end and the remote were told
  void ShowNotice(std::string_view) override {}
  void WaitForInput(std::chrono::steady_clock::duration) override {}

 private:
  size_t next_ = 0;
};

class KeptAudio : public LiveAudioSink {
 public:
  std::vector<int16_t> samples;
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t) override {
    samples.insert(samples.end(), interleaved_stereo, interleaved_stereo + frames * 2);
  }
  platform::Nanoseconds queued() const override { return 0; }
};

// Acts on the controls once the machine has reached each time, and keeps every status.
class ScriptedRemote : public PlayerRemote {
 public:
  std::vector<std::pair<Nanoseconds, std::function<void(PlayerControls&)>>> actions;
  std::vector<PlayerStatus> statuses;
  std::function<void(PlayerControls&)> every_period;
  std::vector<std::string>* told = nullptr;

  void Exchange(PlayerControls& controls) override {
    statuses.push_back(controls.status());
    if (told != nullptr) {
      told->push_back(std::string("remote: ") +
                      (controls.status().playback == Playback::kPaused ? "Paused" : "not paused"));
    }
    while (next_ < actions.size() && actions[next_].first <= controls.status().machine_time) {
      actions[next_++].second(controls);
    }
    if (every_period) every_period(controls);
  }

 private:
  size_t next_ = 0;
};

struct SessionRun {
  std::vector<int16_t> samples;        // what the device got
  std::vector<PlayerStatus> statuses;  // one a period
  std::vector<uint8_t> page;           // the text page shown at the end
  int machines = 0;
  std::vector<std::string> told;  // to the front-end and to the remote, in order
};

class PacedSessionTest : public testing::Test {
 protected:
  PacedSessionTest() { folder_.WriteFile("SONG.669", Song()); }

  // The intro key, FILE, Enter on the song (or, with list_, the play list of those songs); the
  // session ends at `end`. `driver`, when given, makes each machine's driver.
  using DriverFn = std::function<std::unique_ptr<KeyDriver>(platform::Machine&)>;
  SessionRun Play(Nanoseconds end, ScriptedRemote remote = {},
                  std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys = {},
                  const DriverFn& driver = {}) {
    SessionRun run;
    ScriptedFrontend frontend;
    frontend.told = &run.told;
    remote.told = &run.told;
    if (list_.empty()) {
      frontend.keys = {{300 * kMillisecond, *KeyByName("Enter")},
                       {500 * kMillisecond, *KeyByName("Enter")},
                       {700 * kMillisecond, *KeyByName("Enter")}};
    }
    frontend.keys.insert(frontend.keys.end(), keys.begin(), keys.end());
    std::stable_sort(frontend.keys.begin(), frontend.keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    KeptAudio audio;
    PcOptions options;
    options.drive_c = folder_.path();
    const platform::MachineConfig config =
        MachineConfigFor(options, folder_.path(), CardUltrasnd(options.card_port), std::cerr);
    PacedHost host{frontend, &audio, {}, [](Pacer::Clock::duration) {}, {}, {&remote}, {}};
    platform::Machine* machine = nullptr;
    host.driver = [&](platform::Machine& fresh) {
      machine = &fresh;
      frontend.machine = &fresh;
      fresh.PowerOffAt(end);
      ++run.machines;
      if (driver) return driver(fresh);
      if (list_.empty() && !deaf_list_) return std::unique_ptr<KeyDriver>();
      if (deaf_list_) return std::unique_ptr<KeyDriver>(std::make_unique<DeafList>(fresh));
      auto list = std::make_unique<PlayList>(fresh, folder_.path(), list_, false);
      list->Start();
      return std::unique_ptr<KeyDriver>(std::move(list));
    };
    if (song_length_) {
      host.song_length = [this](const SongStart&) { return song_length_; };
    }
    remote.every_period = [&, inner = remote.every_period](PlayerControls& controls) {
      if (inner) inner(controls);
      const uint8_t* page = machine->displayed_text_page();
      run.page.assign(page, page + 4000);
    };
    EXPECT_EQ(RunPaced(options, config, ProgramMain, host), kPoweredOffStatus);
    run.samples = std::move(audio.samples);
    run.statuses = std::move(remote.statuses);
    return run;
  }

  test_support::TempFolder folder_;
  std::vector<std::filesystem::path> list_;  // played as a list when not empty
  std::optional<Nanoseconds> song_length_;   // what the session is told of every song's length
  bool deaf_list_ = false;  // the driver: a list that says it plays but takes no n or p
};

const uint32_t kRate = 44100;
constexpr size_t kWavHeaderBytes = 44;
int64_t Frames(Nanoseconds time) {
  return time * kRate / kSecond;
}

// The last `frames` frames of a run.
std::vector<int16_t> Tail(const std::vector<int16_t>& samples, int64_t frames) {
  return std::vector<int16_t>(samples.end() - static_cast<std::ptrdiff_t>(frames * 2),
                              samples.end());
}

// The frames the device is given are the card's, untouched: the same run headless writes them.
TEST_F(PacedSessionTest, TheDeviceGetsExactlyTheFramesTheCardMakes) {
  const SessionRun live = Play(3 * kSecond);
  HostOptions options;
  options.pc.drive_c = folder_.path();
  folder_.WriteFile("keys.txt", "0.3 Enter\n0.5 Enter\n0.7 Enter\n");
  options.headless.keys_path = (folder_.path() / "keys.txt").string();
  options.headless.end = 3 * kSecond;
  options.headless.audio_path = (folder_.path() / "card.wav").string();
  std::ostringstream out;
  const platform::MachineConfig config =
      MachineConfigFor(options.pc, folder_.path(), CardUltrasnd(options.pc.card_port), std::cerr);
  ASSERT_EQ(RunHeadless(options, config, ProgramMain, out, std::cerr), kPoweredOffStatus);
  std::ifstream wav(folder_.path() / "card.wav", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(wav)), {});
  std::vector<int16_t> card((bytes.size() - kWavHeaderBytes) / 2);
  std::memcpy(card.data(), bytes.data() + kWavHeaderBytes, card.size() * 2);
  // The live run stops at its last pacing period, a few milliseconds before the end.
  ASSERT_GT(live.samples.size(), static_cast<size_t>(Frames(2'990 * kMillisecond) * 2));
  ASSERT_LE(live.samples.size(), card.size());
  card.resize(live.samples.size());
  EXPECT_TRUE(live.samples == card);
}

TEST_F(PacedSessionTest, ASeekForwardOrBackLandsOnTheFramesOfTheStraightRun) {
  const Nanoseconds end = 10 * kSecond;
  const SessionRun straight = Play(end);
  ASSERT_EQ(straight.samples.size() % 2, 0u);
  ASSERT_GT(*std::max_element(straight.samples.begin(), straight.samples.end()), 1000);

  struct Case {
    const char* name;
    Nanoseconds at, by;
    bool paused;  // the seek is made while paused, and the player plays on a little later
  };
  for (const Case c : {Case{"forward", 3 * kSecond, 2'500 * kMillisecond, false},
                       Case{"back", 6 * kSecond, -4'000 * kMillisecond, false},
                       Case{"back while paused", 6 * kSecond, -4'000 * kMillisecond, true}}) {
    SCOPED_TRACE(c.name);
    ScriptedRemote remote;
    int paused_periods = 0;
    if (c.paused) {
      remote.actions = {{c.at, [](PlayerControls& controls) { controls.Pause(); }}};
      remote.every_period = [&](PlayerControls& controls) {
        if (controls.status().playback != Playback::kPaused) return;
        if (++paused_periods == 5) controls.SeekBy(c.by);
        if (paused_periods == 10) controls.Play();
      };
    } else {
      remote.actions = {{c.at, [&](PlayerControls& controls) { controls.SeekBy(c.by); }}};
    }
    const SessionRun sought = Play(end, remote);
    EXPECT_GE(paused_periods, c.paused ? 10 : 0);
    EXPECT_EQ(sought.machines, c.by < 0 ? 2 : 1);
    // The frames skipped or heard again.
    const auto frames_of = [](const SessionRun& run) {
      return static_cast<Nanoseconds>(run.samples.size() / 2);
    };
    EXPECT_NEAR(static_cast<double>(frames_of(straight) - frames_of(sought)),
                static_cast<double>(Frames(c.by)), static_cast<double>(Frames(20 * kMillisecond)));
    // From the end of the fade in on, exactly the straight run's frames.
    const int64_t after = Frames(end - c.at - std::max<Nanoseconds>(c.by, 0) - 50 * kMillisecond);
    EXPECT_TRUE(Tail(sought.samples, after) == Tail(straight.samples, after));
  }
}

// Seeks made one right after another all land, and the player still pauses after them: a seek
// asked for as the one before it ends (its fade in not begun) used to leave the output never
// silent again, so that no seek or pause took effect from then on.
TEST_F(PacedSessionTest, SeeksOneRightAfterAnotherAllLand) {
  ScriptedRemote remote;
  remote.actions = {{2 * kSecond, [](PlayerControls& controls) { controls.SeekBy(kSecond); }}};
  int paused_periods = 0;
  uint32_t asked = 1;
  remote.every_period = [&](PlayerControls& controls) {
    const PlayerStatus& status = controls.status();
    // As soon as a seek has landed, the next.
    if (status.seeks == asked && asked < 3) {
      controls.SeekBy(kSecond);
      ++asked;
    }
    if (status.seeks == 3 && paused_periods == 0) controls.Pause();
    if (status.playback == Playback::kPaused && ++paused_periods == 5) controls.Play();
  };
  const SessionRun run = Play(6 * kSecond, remote);
  EXPECT_EQ(run.statuses.back().seeks, 3u);
  EXPECT_EQ(paused_periods, 5);
}

// A driver that keeps the commands it is given, with their machine times; the keys go on to the
// program.
class CommandLog : public KeyDriver {
 public:
  CommandLog(platform::Machine& machine, std::vector<std::pair<Nanoseconds, uint32_t>>& log)
      : machine_(machine), log_(log) {}
  void TypeKey(platform::KeyCode key) override { machine_.keyboard().Push(key); }
  void Command(uint32_t command) override { log_.emplace_back(machine_.now(), command); }

 private:
  platform::Machine& machine_;
  std::vector<std::pair<Nanoseconds, uint32_t>>& log_;
};

// The list's own commands are kept as keys are: a seek back gives those before its time again to
// the fresh machine's driver, at their times, and leaves out those after it.
TEST_F(PacedSessionTest, ASeekBackReplaysTheListsCommandsAtTheirTimes) {
  ScriptedRemote remote;
  remote.actions = {
      {2 * kSecond, [](PlayerControls& controls) { controls.ListCommand(7); }},
      {3 * kSecond, [](PlayerControls& controls) { controls.ListCommand(8); }},
      {4 * kSecond, [](PlayerControls& controls) { controls.SeekBy(-1'500 * kMillisecond); }}};
  std::deque<std::vector<std::pair<Nanoseconds, uint32_t>>> logs;  // each machine's
  const SessionRun run = Play(5 * kSecond, remote, {}, [&](platform::Machine& machine) {
    return std::make_unique<CommandLog>(machine, logs.emplace_back());
  });
  ASSERT_EQ(run.machines, 2);
  ASSERT_EQ(logs[0].size(), 2u);
  EXPECT_THAT(logs[1], testing::ElementsAre(logs[0][0]));
}

// Before a song plays, Space is the player's key: it leaves the intro, and the song then plays.
TEST_F(PacedSessionTest, SpaceBeforeAnySongIsThePlayersKey) {
  const SessionRun straight = Play(3 * kSecond);
  ScriptedRemote remote;
  int paused_periods = 0;
  remote.every_period = [&](PlayerControls& controls) {
    if (controls.status().playback == Playback::kPaused && ++paused_periods == 10) {
      controls.Play();  // not to wait for ever on a pause that should not be
    }
  };
  const SessionRun spaced =
      Play(3 * kSecond, remote, {{200 * kMillisecond, *KeyForCharacter(' ')}});
  EXPECT_EQ(paused_periods, 0);
  EXPECT_EQ(spaced.statuses.back().playback, Playback::kPlaying);
  // Space left the intro before the Enter meant to: FILE opened at once, the song loaded sooner.
  EXPECT_FALSE(spaced.samples == straight.samples);
}

TEST_F(PacedSessionTest, PauseStopsTheMachineAndPlaysOnWithoutAJump) {
  const Nanoseconds end = 5 * kSecond;
  const SessionRun straight = Play(end);
  ScriptedRemote remote;
  int paused_periods = 0;
  remote.every_period = [&](PlayerControls& controls) {
    if (controls.status().playback == Playback::kPaused && ++paused_periods == 20) {
      controls.Play();
    }
  };
  const SessionRun paused = Play(end, remote, {{2 * kSecond, *KeyForCharacter(' ')}});
  ASSERT_EQ(paused_periods, 20);
  // The remotes hear of the pause no later than the front-end shows it.
  const auto told = [&](const std::string& what) {
    return std::find_if(paused.told.begin(), paused.told.end(), [&](const std::string& line) {
      return line.starts_with(what) && line.find("Paused") != std::string::npos;
    });
  };
  EXPECT_LT(told("remote: "), told("front-end: "));

  // The machine's time and the song's position stood while paused.
  std::vector<PlayerStatus> held;
  for (const PlayerStatus& status : paused.statuses) {
    if (status.playback == Playback::kPaused) held.push_back(status);
  }
  ASSERT_GE(held.size(), 19u);
  for (const PlayerStatus& status : held) {
    EXPECT_EQ(status.machine_time, held.front().machine_time);
    EXPECT_EQ(status.position, held.front().position);
  }
  // No frame lost or added: the same frames, ramped down to silence and up again.
  ASSERT_EQ(paused.samples.size(), straight.samples.size());
  const auto ramp = static_cast<size_t>(Frames(OutputFade::kRamp));
  const auto held_at = static_cast<size_t>(Frames(held.front().machine_time));
  size_t first_change = 0;
  while (paused.samples[first_change] == straight.samples[first_change]) ++first_change;
  size_t last_change = paused.samples.size() - 1;
  while (paused.samples[last_change] == straight.samples[last_change]) --last_change;
  EXPECT_GE(first_change / 2 + ramp + 2, held_at - Frames(Pacer::kPeriod));
  EXPECT_LE(last_change / 2, held_at + ramp + 2);
  EXPECT_EQ(paused.samples[held_at * 2], 0);
  for (size_t i = first_change; i <= last_change; ++i) {
    EXPECT_LE(std::abs(paused.samples[i]), std::abs(straight.samples[i])) << i;
  }
}

TEST_F(PacedSessionTest, MuteAndSoloLeaveChannelsOutOfTheMixAndTheScreenAsItWas) {
  const Nanoseconds end = 3 * kSecond;
  const SessionRun straight = Play(end);
  struct Case {
    std::vector<char> keys;
    uint8_t muted;
  };
  for (const Case& c : {Case{{'2'}, 0x02}, Case{{'1', '3'}, 0x05}, Case{{'s', '2'}, 0xFD},
                        Case{{'s', '2', 's', '2'}, 0x00}, Case{{'1', '2', '0'}, 0x00},
                        Case{{'s', 'x', '2'}, 0x02}}) {
    SCOPED_TRACE(std::string(c.keys.begin(), c.keys.end()));
    std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys;
    for (size_t i = 0; i < c.keys.size(); ++i) {
      keys.emplace_back(kSecond + static_cast<Nanoseconds>(i) * 20 * kMillisecond,
                        *KeyForCharacter(c.keys[i]));
    }
    const SessionRun muted = Play(end, {}, keys);
    EXPECT_EQ(muted.statuses.back().muted, c.muted);
    // The program saw the same: its screen (the level bars among it) is the same.
    EXPECT_TRUE(muted.page == straight.page);
    const int64_t tail = Frames(end - 1'200 * kMillisecond);
    EXPECT_EQ(Tail(muted.samples, tail) == Tail(straight.samples, tail), c.muted == 0);
  }
}

// A pause or a stop made before the list changes song carries over, whoever asks for the
// change (a key, or a remote such as the desktop's media controls): the song loads unheard and
// waits at its very start; play then starts it from there.
TEST_F(PacedSessionTest, APauseCarriesOverToTheNextOrThePreviousSong) {
  folder_.WriteFile("TWO.669", Song());
  list_ = {folder_.path() / "SONG.669", folder_.path() / "TWO.669"};
  const auto pause = [](PlayerControls& controls) { controls.Pause(); };
  const auto stop = [](PlayerControls& controls) { controls.Stop(); };
  const auto next = [](PlayerControls& controls) { controls.Next(); };
  const auto previous = [](PlayerControls& controls) { controls.Previous(); };
  struct Case {
    const char* name;
    std::function<void(PlayerControls&)> hold, change;  // the change after 5 periods held
    std::vector<char> keys;                             // or these keys, typed at once
    const char* song;
    Playback held;
  };
  for (const Case& c : {Case{"pause, next", pause, next, {}, "TWO.669", Playback::kPaused},
                        Case{"stop, next", stop, next, {}, "TWO.669", Playback::kStopped},
                        Case{"pause, previous", pause, previous, {}, "SONG.669", Playback::kPaused},
                        Case{"Space n", {}, {}, {' ', 'n'}, "TWO.669", Playback::kPaused}}) {
    SCOPED_TRACE(c.name);
    ScriptedRemote remote;
    std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys;
    for (const char key : c.keys) keys.emplace_back(2 * kSecond, *KeyForCharacter(key));
    bool held = false;  // the pause or the stop was asked for
    if (c.hold) {
      remote.actions = {{2 * kSecond, [&](PlayerControls& controls) {
                           c.hold(controls);
                           held = true;
                         }}};
    }
    // Once the new song waits, it is played after 10 periods (and after 1000 of any pause, not
    // to wait for ever).
    int before_change = 0;
    std::optional<size_t> changed;  // the index of the first status after the change
    int held_periods = 0;
    int paused_periods = 0;
    size_t periods = 0;
    remote.every_period = [&](PlayerControls& controls) {
      const PlayerStatus& status = controls.status();
      ++periods;
      held = held || (!c.hold && status.machine_time >= 2 * kSecond);
      if (!changed && held && status.playback == c.held) {
        if (!c.change) {
          changed = periods;
        } else if (++before_change == 5) {
          c.change(controls);
          changed = periods;
        }
      }
      if (changed && status.playback == c.held && status.song.filename() == c.song &&
          periods > *changed && ++held_periods == 10) {
        controls.Play();
      }
      if (status.playback != Playback::kPlaying && ++paused_periods == 1000) controls.Play();
    };
    const SessionRun run = Play(4 * kSecond, remote, keys);
    EXPECT_EQ(held_periods, 10);
    ASSERT_TRUE(changed.has_value());
    // From the change on, nothing played: the new song waited at its start, then played.
    const auto resumed = std::find_if(
        run.statuses.begin() + static_cast<std::ptrdiff_t>(*changed), run.statuses.end(),
        [](const PlayerStatus& status) { return status.playback == Playback::kPlaying; });
    ASSERT_NE(resumed, run.statuses.end());
    EXPECT_EQ((resumed - 1)->song.filename(), c.song);
    EXPECT_EQ((resumed - 1)->playback, c.held);
    EXPECT_LE((resumed - 1)->position, Pacer::kPeriod);
    EXPECT_EQ(resumed->position, (resumed - 1)->position + Pacer::kPeriod);
    EXPECT_EQ(run.statuses.back().song.filename(), c.song);
    EXPECT_EQ(run.statuses.back().playback, Playback::kPlaying);
  }
}

// Once the user has loaded a song through FILE the list is over: n and p then do nothing, and
// a pause stays a pause.
TEST_F(PacedSessionTest, NAndPDoNothingOnceTheUserHasTakenTheListOver) {
  list_ = {folder_.path() / "SONG.669"};
  const std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys = {
      {kSecond, *KeyByName("Enter")},               // FILE
      {1'200 * kMillisecond, *KeyByName("Enter")},  // SONG.669, by hand
      {2 * kSecond, *KeyForCharacter(' ')},         // pause
      {2 * kSecond, *KeyForCharacter('n')},         // and n, p at once
      {2 * kSecond, *KeyForCharacter('p')}};
  ScriptedRemote remote;
  int paused_periods = 0;
  remote.every_period = [&](PlayerControls& controls) {
    if (controls.status().playback == Playback::kPaused && ++paused_periods == 20) controls.Play();
  };
  const SessionRun run = Play(3 * kSecond, remote, keys);
  EXPECT_EQ(paused_periods, 20);
  std::vector<Nanoseconds> paused_at;
  for (const PlayerStatus& status : run.statuses) {
    if (status.playback == Playback::kPaused) paused_at.push_back(status.machine_time);
  }
  ASSERT_FALSE(paused_at.empty());
  EXPECT_EQ(paused_at.back(), paused_at.front());
  EXPECT_EQ(run.statuses.back().song.filename(), "SONG.669");
}

// A list that takes no n (it has nowhere to go) leaves a pause where it stood: the machine
// runs a while, unheard, to see whether the list moves, then stands again at the pause.
TEST_F(PacedSessionTest, APauseAListDoesNotMoveOnFromStaysWhereItStood) {
  deaf_list_ = true;
  ScriptedRemote remote;
  std::optional<PlayerStatus> paused;
  int held_again = 0;
  remote.every_period = [&](PlayerControls& controls) {
    const PlayerStatus& status = controls.status();
    if (!paused && status.machine_time >= 2 * kSecond) {
      controls.Pause();
      if (status.playback == Playback::kPaused) {
        paused = status;
        controls.Next();
      }
    }
    if (paused && status.playback == Playback::kPaused &&
        status.machine_time == paused->machine_time && ++held_again == 20) {
      controls.Play();
    }
  };
  const SessionRun run = Play(12 * kSecond, remote);
  ASSERT_TRUE(paused.has_value());
  EXPECT_EQ(held_again, 20);
  EXPECT_EQ(run.statuses.back().song, paused->song);
  EXPECT_EQ(run.statuses.back().machine_time - run.statuses.back().position,
            paused->machine_time - paused->position);
}

// Past the end of a list's song, a seek goes to the next song, from its start: forward by keys
// and by a remote alike.
TEST_F(PacedSessionTest, ASeekPastTheEndOfAListsSongPlaysTheNextFromItsStart) {
  folder_.WriteFile("TWO.669", Song());
  list_ = {folder_.path() / "SONG.669", folder_.path() / "TWO.669"};
  song_length_ = 3 * kSecond;  // shorter than the song, so that only the rule moves on
  for (const bool by_key : {true, false}) {
    SCOPED_TRACE(by_key ? "key" : "remote");
    ScriptedRemote remote;
    std::vector<std::pair<Nanoseconds, platform::KeyCode>> keys;
    if (by_key) {
      keys = {{2 * kSecond, *KeyForCharacter('.')}};
    } else {
      remote.actions = {
          {2 * kSecond, [](PlayerControls& controls) { controls.SeekBy(10 * kSecond); }}};
    }
    const SessionRun run = Play(5 * kSecond, remote, keys);
    const auto second = std::find_if(
        run.statuses.begin(), run.statuses.end(),
        [](const PlayerStatus& status) { return status.song.filename() == "TWO.669"; });
    ASSERT_NE(second, run.statuses.end());
    EXPECT_LT(second->position, 100 * kMillisecond);
    EXPECT_LT(second->machine_time, 3 * kSecond);
  }
}

}  // namespace
}  // namespace host
