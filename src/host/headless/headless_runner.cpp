#include "host/headless/headless_runner.h"

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/core/assembled_pc.h"
#include "host/core/exit_status.h"
#include "host/core/machine_seconds.h"
#include "host/core/text_snapshot.h"
#include "host/headless/key_script.h"
#include "host/headless/png_writer.h"
#include "host/headless/timeline.h"
#include "host/menus/row_steps.h"
#include "host/sound/sound_files.h"

namespace host {

namespace {

// The row-step log, one line a step.
class EventLog {
 public:
  explicit EventLog(const std::string& path) : file_(path, std::ios::binary) {
    if (!file_) throw std::runtime_error("cannot write the event log " + path);
  }
  void Write(platform::Nanoseconds time, uint8_t order, uint8_t row, uint8_t tempo) {
    file_ << FormatSeconds(time) << " order " << unsigned{order} << " row " << unsigned{row}
          << " tempo " << unsigned{tempo} << '\n';
  }
  bool Close() {
    file_.close();
    return !file_.fail();
  }

 private:
  std::ofstream file_;
};

void WriteTextFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (file.fail()) throw std::runtime_error("cannot write " + path);
}

std::string Describe(const char* option, const TimedFile& output) {
  return std::string(option) + " " + FormatSeconds(output.time) + "=" + output.path;
}

}  // namespace

int RunHeadless(const HostOptions& options, const platform::MachineConfig& config,
                const std::function<void()>& program, std::ostream& program_stdout,
                std::ostream& diagnostics) {
  const HeadlessOptions& outputs = options.headless;
  const std::vector<ScriptedKey> keys =
      outputs.keys_path ? ReadKeyScript(*outputs.keys_path) : std::vector<ScriptedKey>{};
  std::unique_ptr<EventLog> event_log;
  if (outputs.events_path) event_log = std::make_unique<EventLog>(*outputs.events_path);

  AssembledPc pc(options.pc, config);
  platform::Machine& machine = pc.machine();
  std::vector<std::string> faults;
  std::unique_ptr<gf1::AudioSink> audio;
  if (outputs.audio_path && pc.card() != nullptr) {
    audio = OpenSoundFile(*outputs.audio_path, pc.card()->mixing_rate_hz());
    pc.SetAudioSink(audio.get());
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
  for (const ScriptedKey& key : keys) {
    timeline.Add(key.time, [&machine, key] { machine.keyboard().Push(key.key); });
  }
  auto write_output = [&faults](const std::function<void()>& write) {
    try {
      write();
    } catch (const std::runtime_error& error) {
      faults.emplace_back(error.what());
    }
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
  pc.FlushAudio();
  pc.SetAudioSink(nullptr);
  audio.reset();

  if (event_log && !event_log->Close()) faults.push_back("cannot write the event log");
  for (const std::string& label : timeline.Unreached()) {
    diagnostics << "zunda: " << label << " not written: the run ended at "
                << FormatSeconds(machine.now()) << " s\n";
  }
  for (const std::string& fault : faults) diagnostics << "zunda: " << fault << '\n';
  if (!faults.empty()) return kHostErrorStatus;
  return result.powered_off ? kPoweredOffStatus : result.exit_code;
}

}  // namespace host
