// A bound emulated machine for one test, on a fresh temporary folder mounted as drive C:, with
// the program's data segment zeroed. Each test builds its own; nothing is shared between tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/machine.h"
#include "support/temp_folder.h"

namespace test_support {

class TestMachine {
 public:
  // config.drive_c is replaced by the temporary folder; config.start_directory, when relative,
  // is taken inside it.
  explicit TestMachine(platform::MachineConfig config = {});
  ~TestMachine();

  platform::Machine& machine() { return *machine_; }
  const platform::Machine& machine() const { return *machine_; }
  platform::Machine* operator->() { return machine_.get(); }
  const TempFolder& folder() const { return folder_; }

  // Records every port access from now on; returns the log.
  std::vector<platform::PortAccess>& Record();
  // Everything the program wrote to standard output.
  const std::string& stdout_text() const { return stdout_; }

 private:
  TempFolder folder_;
  std::unique_ptr<platform::Machine> machine_;
  std::unique_ptr<platform::MachineBinding> binding_;
  std::vector<platform::PortAccess> log_;
  std::string stdout_;
  platform::Subscription stdout_listener_;
};

}  // namespace test_support
