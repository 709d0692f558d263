/*
 * Points a machine's drive C: at the temporary folder, collects its standard output and binds it
 * for the program's code to use.
 */
#include "support/test_machine.h"

#include "shell/data_segment.h"

namespace test_support {

TestMachine::TestMachine(platform::MachineConfig config) {
  const auto start = config.start_directory;
  config.drive_c = folder_.path();
  // "songs" becomes the temporary folder's songs, created before the machine starts there.
  config.start_directory = start.empty() ? folder_.path() : folder_.path() / start;
  if (!start.empty()) folder_.MakeDirectory(start);
  machine_ = std::make_unique<platform::Machine>(config);
  stdout_listener_ =
      machine_->ListenToStdout([this](std::string_view bytes) { stdout_.append(bytes); });
  binding_ = std::make_unique<platform::MachineBinding>(*machine_);
  ResetDataSegment();
}

TestMachine::~TestMachine() {
  // The binding refers to the machine, so it goes first.
  binding_.reset();
  machine_.reset();
}

std::vector<platform::PortAccess>& TestMachine::Record() {
  machine_->bus().SetRecorder(&log_);
  return log_;
}

}  // namespace test_support
