// The emulated PC: memory, clock and scheduler, port bus, interrupt controllers, timer, VGA,
// keyboard buffer, BIOS and DOS. One Machine owns all its devices, so a test can build as many
// as it likes; the program reaches the machine that is bound (MachineBinding) through pc.h.
//
// The CPU is single-threaded: the program runs on the host thread that calls Run, and
// interrupt handlers are called from inside the program's bus points (pc.h).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/dos_memory.h"
#include "platform/keyboard.h"
#include "platform/listeners.h"
#include "platform/pc.h"
#include "platform/pic.h"
#include "platform/pit.h"
#include "platform/port_bus.h"
#include "platform/scheduler.h"
#include "platform/vga.h"
#include "platform/zeroed_bytes.h"

namespace platform {

struct MachineConfig {
  // Machine time that one port access takes (an ISA bus cycle), not negative.
  Nanoseconds port_cost_ns = 1000;
  // Busy waits pass over the rounds that cannot read differently in one step (off: every
  // round is made, access by access; the outcome is the same).
  bool pass_quiet_rounds = true;
  // Writes that a device lets the bus hold back reach it in batches (off: each one as it is
  // made; the outcome is the same).
  bool post_writes = true;
  // Host folder served as drive C:, and the host directory current when the program starts
  // (empty: the root of drive C).
  std::filesystem::path drive_c = "/";
  std::filesystem::path start_directory;
  // Largest free DOS block when the program starts, in paragraphs (at most kMaxFreeParagraphs).
  uint16_t free_paragraphs = kMaxFreeParagraphs;
  // The program's environment, NAME and VALUE.
  std::vector<std::pair<std::string, std::string>> environment;

  static constexpr uint16_t kArenaSegment = 0x1800;  // first control block of the DOS arena
  static constexpr uint16_t kMaxFreeParagraphs = 0xA000 - kArenaSegment - 1;
};

// Thrown through the program when the machine is powered off; caught by Machine::Run.
struct PowerOffSignal {};
// Thrown by DOS function 4Ch; caught by Machine::Run.
struct ProgramExitSignal {
  uint8_t exit_code;
};

class Machine {
 public:
  static constexpr uint32_t kMemoryBytes = 0x110000;  // 1 MiB + 64 KiB (the HMA)

  explicit Machine(const MachineConfig& config);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  struct RunResult {
    bool powered_off;   // the machine was switched off before the program ended
    uint8_t exit_code;  // the program's exit code when it ended
  };
  // Binds this machine, runs program_main until it ends through DOS or the machine is powered
  // off, and unbinds it.
  RunResult Run(const std::function<void()>& program_main);
  // Switches the machine off at machine time `when` (the program is stopped wherever it is).
  // From then on the machine is inert: its clock stands, its ports float and no interrupt is
  // delivered, so nothing of the program runs while the power-off unwinds it.
  void PowerOffAt(Nanoseconds when);
  bool powered_off() const { return powered_off_; }

  // Observers: each one listens for as long as the Subscription it is given lives, and any
  // number may listen at once.
  // The program's standard output, as it writes it.
  Subscription ListenToStdout(std::function<void(std::string_view)> listener) {
    return stdout_listeners_.Add(std::move(listener));
  }
  // Every DOS and BIOS video call.
  struct ServiceCall {
    static constexpr uint8_t kDos = 0x21;
    static constexpr uint8_t kBiosVideo = 0x10;

    Nanoseconds time;
    uint8_t interrupt;  // kDos or kBiosVideo
    uint16_t ax;        // function (AH, service_functions.h) and subfunction or argument (AL)
    uint8_t function() const { return static_cast<uint8_t>(ax >> 8); }
    bool operator==(const ServiceCall&) const = default;
  };
  Subscription ListenToServices(std::function<void(const ServiceCall&)> listener) {
    return service_listeners_.Add(std::move(listener));
  }
  // The debug channel (pc::DebugRecord): each record with the machine time it was made.
  using DebugListener = std::function<void(Nanoseconds, std::span<const uint8_t>)>;
  Subscription ListenToDebugRecords(DebugListener listener) {
    return debug_listeners_.Add(std::move(listener));
  }

  // Devices and state.
  const MachineConfig& config() const { return config_; }
  uint8_t* memory() { return memory_.data(); }
  const uint8_t* memory() const { return memory_.data(); }
  Scheduler& scheduler() { return scheduler_; }
  // The machine time, the bus cycles of writes still held back included.
  Nanoseconds now() const {
    return scheduler_.Now() + static_cast<Nanoseconds>(bus_.posted_count()) * config_.port_cost_ns;
  }
  PortBus& bus() { return bus_; }
  PicPair& pic() { return pic_; }
  Pit& pit() { return pit_; }
  Vga& vga() { return vga_; }
  const Vga& vga() const { return vga_; }
  // The first cell of the text page the VGA displays.
  const uint8_t* displayed_text_page() const {
    return memory_.data() + Vga::TextPageAddress(vga_.display_page());
  }
  Keyboard& keyboard() { return keyboard_; }
  DosMemory& dos_memory() { return dos_memory_; }
  DosFileSystem& files() { return *files_; }
  uint32_t bios_ticks() const;

  // ---- CPU, used by pc.h and the BIOS/DOS services ----
  // Port accesses: the clock runs over the access's bus cycle, firing what falls due in it, the
  // device sees the access at the cycle's end, and then comes a bus point. A machine that is off
  // floats its ports and ignores writes. Taken by every port access: inline, a few compares and
  // the device's handler when nothing falls due and nothing is requested.
  //
  // A write the bus may hold back (port_bus.h) is held while no event falls due and no
  // interrupt can be delivered before it: its bus cycle passes with the writes held, and every
  // other access, bus point and service call first hands them over, at their own times.
  uint8_t InByte(uint16_t port) {
    CompletePostedWrites();
    if (!RunBusCycle()) return 0xFF;
    const uint8_t value = bus_.ReadByte(port, scheduler_.Now());
    EndAccess();
    return value;
  }
  uint16_t InWord(uint16_t port) {
    CompletePostedWrites();
    if (!RunBusCycle()) return 0xFFFF;
    const uint16_t value = bus_.ReadWord(port, scheduler_.Now());
    EndAccess();
    return value;
  }
  void OutByte(uint16_t port, uint8_t value) {
    if (bus_.Post(port, value, 8)) [[likely]] {
      return;
    }
    OutByteNotHeld(port, value);
  }
  void OutWord(uint16_t port, uint16_t value) {
    if (bus_.Post(port, value, 16)) [[likely]] {
      return;
    }
    OutWordNotHeld(port, value);
  }
  // The writes held back reach their devices, and the clock passes their bus cycles. (Every
  // access and service does this first; a test that looks at a device straight after program
  // code calls it.)
  void CompletePostedWrites() {
    if (bus_.posting_open()) [[unlikely]] {
      TakePostedWrites();
    }
  }
  // Lets the clock run by `cost` and then delivers pending interrupts if the flag allows.
  // Hands over what is held back first, and what the handlers held back after them, so that a
  // host calling it looks at devices that have seen every write.
  void BusPoint(Nanoseconds cost) {
    CompletePostedWrites();
    if (powered_off_) return;
    scheduler_.RunUntil(scheduler_.Now() + cost);
    if (interrupt_flag_ && pic_.HasRequests()) {
      DeliverInterrupts();
      CompletePostedWrites();
    }
  }
  // Runs the clock to the next scheduled event and delivers interrupts (a blocking wait), and
  // returns with nothing held back.
  void WaitForEvent();
  // Right after a busy wait's `round` read `value`: passes over as many of the next rounds, at
  // most max_rounds, as the device vouches read `value` again and come before the next
  // scheduled event, moving the clock by their bus cycles in one step; returns how many. Those
  // rounds would fire no event, deliver no interrupt and change no device.
  uint64_t PassQuietRounds(const PollRound& round, uint8_t value, uint64_t max_rounds);
  // The interrupt flag: CLI, STI (a bus point), and the flag put back as POPF or IRET would
  // (not a bus point).
  bool interrupts_enabled() const { return interrupt_flag_; }
  void DisableInterrupts() { interrupt_flag_ = false; }
  void EnableInterrupts() {
    interrupt_flag_ = true;
    BusPoint(0);
  }
  void RestoreInterruptFlag(bool enabled) { interrupt_flag_ = enabled; }
  // The interrupt vector table.
  pc::InterruptHandler vector(uint8_t number) const { return vectors_[number]; }
  void SetVector(uint8_t number, pc::InterruptHandler handler) { vectors_[number] = handler; }
  const std::array<pc::InterruptHandler, 256>& vectors() const { return vectors_; }

  // ---- DOS and BIOS state, used by the services ----
  void RecordService(uint8_t interrupt, uint16_t ax) {
    CompletePostedWrites();
    if (!service_listeners_.empty()) service_listeners_.Notify(ServiceCall{now(), interrupt, ax});
  }
  void WriteStdout(std::string_view bytes);
  void DebugRecord(std::span<const uint8_t> record) {
    CompletePostedWrites();
    debug_listeners_.Notify(scheduler_.Now(), record);
  }
  pc::FarPtr environment_block() const { return pc::FarPtr{kEnvironmentSegment, 0}; }
  // Where directory searches write their find records (function 1Ah); none at start.
  dos::FindRecord* transfer_area() const { return transfer_area_; }
  void SetTransferArea(dos::FindRecord* area) { transfer_area_ = area; }
  // Function 33h's switch.
  bool extended_break_checking() const { return extended_break_checking_; }
  void SetExtendedBreakChecking(bool on) { extended_break_checking_ = on; }
  // The scan code of an extended key whose 00h console input has returned: the next read's.
  void HoldScanCode(uint8_t scan) { held_scan_code_ = scan; }
  std::optional<uint8_t> TakeHeldScanCode() { return std::exchange(held_scan_code_, {}); }

  static constexpr uint16_t kEnvironmentSegment = 0x0800;
  static constexpr uint32_t kEnvironmentBytes = 0x8000;

 private:
  class PowerOffEvent;
  // A write the bus did not hold: held once posting is opened, or made now, after the writes
  // held before it.
  [[gnu::noinline]] void OutByteNotHeld(uint16_t port, uint8_t value);
  [[gnu::noinline]] void OutWordNotHeld(uint16_t port, uint16_t value);
  // Opens posting as far as the next event allows and holds the write; false if it is not.
  bool PostWithRoom(uint16_t port, uint16_t value, uint8_t width);
  [[gnu::noinline]] void TakePostedWrites();
  // One port access's bus cycle; false when the machine is off.
  bool RunBusCycle() {
    if (!powered_off_ && scheduler_.AdvanceIfQuiet(scheduler_.Now() + config_.port_cost_ns))
        [[likely]] {
      return true;
    }
    return RunBusCycleFiring();
  }
  [[gnu::noinline]] bool RunBusCycleFiring();
  // The bus point after an access, which has nothing to do unless an event is due (one the
  // access scheduled at its own time) or an interrupt may be.
  void EndAccess() {
    if (scheduler_.NextDue() <= scheduler_.Now() || (interrupt_flag_ && pic_.HasRequests()))
        [[unlikely]] {
      EndAccessBusPoint();
    }
  }
  [[gnu::noinline]] void EndAccessBusPoint();
  // Delivers what the PIC has to deliver while the flag allows.
  void DeliverInterrupts();
  void InstallBios();
  void BuildEnvironment();
  void Teletype(char c);

  MachineConfig config_;
  ZeroedBytes memory_;
  Scheduler scheduler_;
  PortBus bus_;
  PicPair pic_;
  Pit pit_;
  Vga vga_;
  Keyboard keyboard_;
  DosMemory dos_memory_;
  std::unique_ptr<DosFileSystem> files_;
  std::unique_ptr<PowerOffEvent> power_off_;
  bool powered_off_ = false;
  // The machine time when posting was last opened: the held writes' bus cycles follow it.
  Nanoseconds posting_since_ = 0;
  bool interrupt_flag_ = true;
  std::array<pc::InterruptHandler, 256> vectors_{};
  dos::FindRecord* transfer_area_ = nullptr;
  bool extended_break_checking_ = false;
  std::optional<uint8_t> held_scan_code_;
  Listeners<std::string_view> stdout_listeners_;
  Listeners<const ServiceCall&> service_listeners_;
  Listeners<Nanoseconds, std::span<const uint8_t>> debug_listeners_;
};

// The DOS and BIOS calls a machine makes while the log lives (or until Stop), for a host that
// reads them at its own pace.
class ServiceLog {
 public:
  explicit ServiceLog(Machine& machine)
      : subscription_(machine.ListenToServices(
            [this](const Machine::ServiceCall& call) { calls_.push_back(call); })) {}
  ServiceLog(const ServiceLog&) = delete;
  ServiceLog& operator=(const ServiceLog&) = delete;

  // The calls since the last clear().
  std::vector<Machine::ServiceCall>& calls() { return calls_; }
  void Stop() { subscription_.End(); }

 private:
  std::vector<Machine::ServiceCall> calls_;
  Subscription subscription_;
};

namespace internal {
inline Machine* bound_machine = nullptr;
[[noreturn]] void NoMachineBound();
}  // namespace internal

// The machine that pc.h acts on. Run binds and unbinds it; tests may bind one (MachineBinding)
// to call program pieces directly. Taken at every port access: inline.
inline Machine& BoundMachine() {
  if (internal::bound_machine == nullptr) [[unlikely]] {
    internal::NoMachineBound();
  }
  return *internal::bound_machine;
}

// Binds a machine for the lifetime of the object.
class MachineBinding {
 public:
  explicit MachineBinding(Machine& machine);
  ~MachineBinding();
  MachineBinding(const MachineBinding&) = delete;
  MachineBinding& operator=(const MachineBinding&) = delete;

 private:
  Machine* previous_;
};

}  // namespace platform
