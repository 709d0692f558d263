/*
 * Sets up one scripted run, lets the machine run the program to its end, then closes the outputs
 * and turns what happened into an exit status. Keys and snapshots go onto a Timeline as timed
 * actions, while the event log and the audio file are fed by listeners as the machine runs. A
 * runtime error in writing an output does not stop the run: its text is held, joined to the others
 * at the end and printed. Errors in opening the log or the sound file, or in reading the keys,
 * leave as exceptions before the program starts.
 */
#include "host/headless/headless_runner.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/exit_status.h"
#include "host/core/machine_seconds.h"
#include "host/core/output_file.h"
#include "host/core/shown_name.h"
#include "host/core/text_snapshot.h"
#include "host/headless/key_script.h"
#include "host/headless/png_writer.h"
#include "host/headless/timeline.h"
#include "host/menus/row_steps.h"
#include "host/sound/sound_files.h"

namespace host {

namespace {

// Runs `write`; a fault it throws is kept in `fault` (the first only). Returns whether it wrote.
template <typename Write>
bool Attempt(std::string& fault, const Write& write) {
  // Only runtime errors are held back; another kind of exception passes through to the caller.
  try {
    write();
    return true;
  } catch (const std::runtime_error& error) {
    if (fault.empty()) fault = error.what();
    return false;
  }
}

// The row-step log, one line a step, written as it grows. A write that fails ends it.
class EventLog {
 public:
  explicit EventLog(const std::string& path) : file_(path) {}
  void Write(platform::Nanoseconds time, uint8_t order, uint8_t row, uint8_t tempo) {
    // After a fault the log takes no more lines, so that a long run does not gather text it cannot
    // write.
    if (!fault_.empty()) return;
    text_ += FormatSeconds(time) + " order " + std::to_string(order) + " row " +
             std::to_string(row) + " tempo " + std::to_string(tempo) + '\n';
    if (text_.size() >= kHeldBytes) Flush();
  }
  // Writes the rest and gives the log its name. Returns the fault that kept it from being
  // written, or "".
  std::string Finish() {
    // The commit depends on the last flush, so a log with a failed write anywhere is not
    // committed.
    if (Flush()) Attempt(fault_, [this] { file_.Commit(); });
    return fault_;
  }

 private:
  static constexpr size_t kHeldBytes = 1 << 16;
  bool Flush() {
    const bool written = fault_.empty() && Attempt(fault_, [this] { file_.Write(text_); });
    // Cleared after a failure too: the lines are given up, not tried again.
    text_.clear();
    return written;
  }

  OutputFile file_;
  std::string text_;  // lines not yet written
  std::string fault_;
};

// The --audio file. A write that fails ends it.
class AudioOutput : public gf1::AudioSink {
 public:
  explicit AudioOutput(std::unique_ptr<SoundFileWriter> file) : file_(std::move(file)) {}
  void WriteFrames(const int16_t* interleaved_stereo, size_t frames, uint32_t rate_hz) override {
    if (file_ &&
        !Attempt(fault_, [&] { file_->WriteFrames(interleaved_stereo, frames, rate_hz); })) {
      // Dropping the writer makes later frames pass by unwritten and leaves Finish only the fault
      // to return.
      file_.reset();
    }
  }
  // As EventLog::Finish.
  std::string Finish() {
    if (file_) Attempt(fault_, [this] { file_->Finish(); });
    file_.reset();
    return fault_;
  }

 private:
  std::unique_ptr<SoundFileWriter> file_;  // empty once it failed
  std::string fault_;
};

void WriteTextFile(const std::string& path, const std::string& text) {
  OutputFile file(path);
  file.Write(text);
  file.Commit();
}

std::string Describe(const char* option, const TimedFile& output) {
  return std::string(option) + " " + FormatSeconds(output.time) + "=" + ShownName(output.path);
}

}  // namespace

int RunHeadless(const HostOptions& options, const platform::MachineConfig& config,
                const std::function<void()>& program, std::ostream& program_stdout,
                std::ostream& diagnostics) {
  const HeadlessOptions& outputs = options.headless;
  // The keys are read before the log is opened, so a bad script throws without touching the log's
  // file.
  const std::vector<ScriptedKey> keys =
      outputs.keys_path ? ReadKeyScript(*outputs.keys_path) : std::vector<ScriptedKey>{};
  std::unique_ptr<EventLog> event_log;
  if (outputs.events_path) event_log = std::make_unique<EventLog>(*outputs.events_path);

  // Declared before the timeline and the listeners, which are therefore destroyed first, while the
  // machine they refer to still exists.
  AssembledPc pc(options.pc, config);
  platform::Machine& machine = pc.machine();
  std::vector<std::string> faults;
  std::unique_ptr<AudioOutput> audio;
  if (outputs.audio_path && pc.card() != nullptr) {
    audio = std::make_unique<AudioOutput>(
        OpenSoundFile(*outputs.audio_path, pc.card()->mixing_rate_hz()));
    pc.SetAudioSink(audio.get());
  }
  if (pc.card() != nullptr && options.render.muted_channels != 0) {
    pc.card()->SetMutedVoices(options.render.muted_channels, machine.now());
  }

  const platform::Subscription stdout_listener =
      machine.ListenToStdout([&program_stdout](std::string_view bytes) {
        program_stdout.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      });
  platform::Subscription row_step_listener;
  if (event_log) {
    row_step_listener =
        ListenToRowSteps(machine, [&event_log](platform::Nanoseconds time, const RowStep& step) {
          event_log->Write(time, step.order, step.row, step.tempo);
        });
  }

  Timeline timeline(machine.scheduler());
  // Keys are added ahead of the snapshots: at an equal time the key is pushed first, then the
  // screen is written.
  for (const ScriptedKey& key : keys) {
    timeline.Add(key.time, [&machine, key] { machine.keyboard().Push(key.key); });
  }
  // Each call starts with an empty fault, so two failed snapshots give two messages and later ones
  // are still tried.
  auto write_output = [&faults](const std::function<void()>& write) {
    std::string fault;
    if (!Attempt(fault, write)) faults.push_back(fault);
  };
  for (const TimedFile& screen : outputs.screens) {
    timeline.Add(
        screen.time,
        [&, screen] { write_output([&] { WriteTextFile(screen.path, TextSnapshot(machine)); }); },
        Describe("--screen", screen));
  }
  for (const TimedFile& png : outputs.pngs) {
    timeline.Add(
        png.time, [&, png] { write_output([&] { WriteDisplayPng(machine, png.path); }); },
        Describe("--png", png));
  }
  timeline.Start();
  if (outputs.end) machine.PowerOffAt(*outputs.end);

  const platform::Machine::RunResult result = machine.Run(program);
  program_stdout.flush();
  // A stream keeps its failed state, so this one test after the flush also covers the writes made
  // by the listener during the run.
  if (!program_stdout) faults.emplace_back("cannot write the program's standard output");
  // The flush comes while the sink is still attached, and the sink is detached before it is
  // finished and destroyed.
  pc.FlushAudio();
  pc.SetAudioSink(nullptr);
  for (const std::string& fault :
       {audio ? audio->Finish() : std::string{}, event_log ? event_log->Finish() : std::string{}}) {
    if (!fault.empty()) faults.push_back(fault);
  }
  // A snapshot that was not reached is reported but is no fault: the exit status stays as it was.
  // Keys carry no label and are not listed.
  for (const std::string& label : timeline.Unreached()) {
    diagnostics << "zunda: " << label << " not written: the run ended at "
                << FormatSeconds(machine.now()) << " s\n";
  }
  for (const std::string& fault : faults) diagnostics << "zunda: " << ShownMessage(fault) << '\n';
  // A host fault outranks both the power-off status and the program's own exit code.
  if (!faults.empty()) return kHostErrorStatus;
  return result.powered_off ? kPoweredOffStatus : result.exit_code;
}

}  // namespace host
