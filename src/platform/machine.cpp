#include "platform/machine.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "hardware/pc_ports.h"

namespace platform {

namespace {

// BIOS data area fields.
constexpr uint32_t kBdaCursorPage0 = 0x450;  // column, row
constexpr uint32_t kBdaTickCount = 0x46C;
constexpr uint32_t kBdaMidnight = 0x470;
constexpr uint32_t kTicksPerDay = 0x1800B0;

using pc_ports::kNonSpecificEoi;
constexpr uint16_t kMasterEoiPort = pc_ports::kMasterCommand;
constexpr uint16_t kSlaveEoiPort = pc_ports::kSlaveCommand;

uint32_t ReadDword(const uint8_t* m, uint32_t a) {
  uint32_t v;
  std::memcpy(&v, m + a, 4);
  return v;
}

void WriteDword(uint8_t* m, uint32_t a, uint32_t v) {
  std::memcpy(m + a, &v, 4);
}

// The BIOS's own handlers, running on the machine like any other code.
void BiosTimerTick() {
  uint8_t* m = BoundMachine().memory();
  uint32_t ticks = ReadDword(m, kBdaTickCount) + 1;
  if (ticks >= kTicksPerDay) {
    ticks = 0;
    m[kBdaMidnight] = 1;
  }
  WriteDword(m, kBdaTickCount, ticks);
  pc::OutByte(kMasterEoiPort, kNonSpecificEoi);
}

void BiosMasterIrq() {
  pc::OutByte(kMasterEoiPort, kNonSpecificEoi);
}

void BiosSlaveIrq() {
  pc::OutByte(kSlaveEoiPort, kNonSpecificEoi);
  pc::OutByte(kMasterEoiPort, kNonSpecificEoi);
}

// IRQ 9 is the AT's home of the old IRQ 2: the BIOS ends it at the slave and calls INT 0Ah.
void BiosIrq9() {
  pc::OutByte(kSlaveEoiPort, kNonSpecificEoi);
  pc::CallHandler(BoundMachine().vector(0x0A));
}

// DOS's default Ctrl-C handler ends the program.
void DosBreakTerminates() {
  dos::Terminate(0);
}

}  // namespace

class Machine::PowerOffEvent : public Event {
 public:
  explicit PowerOffEvent(Machine& machine) : machine_(machine) {}
  void Fire(Nanoseconds) override {
    machine_.powered_off_ = true;
    throw PowerOffSignal{};
  }

 private:
  Machine& machine_;
};

Machine::Machine(const MachineConfig& config)
    : config_(config),
      memory_(kMemoryBytes),
      pic_(bus_),
      pit_(bus_, scheduler_, pic_),
      vga_(bus_, memory_.data()),
      dos_memory_(MachineConfig::kArenaSegment,
                  std::min(config.free_paragraphs, MachineConfig::kMaxFreeParagraphs)),
      files_(std::make_unique<DosFileSystem>(config.drive_c, config.start_directory.empty()
                                                                 ? config.drive_c
                                                                 : config.start_directory)),
      power_off_(std::make_unique<PowerOffEvent>(*this)) {
  if (config.port_cost_ns < 0) {
    throw std::invalid_argument("a port access cannot take negative time");
  }
  InstallBios();
  BuildEnvironment();
}

Machine::~Machine() {
  if (internal::bound_machine == this) internal::bound_machine = nullptr;
}

void Machine::InstallBios() {
  for (int v = 0x08; v <= 0x0F; ++v) vectors_[v] = BiosMasterIrq;
  for (int v = 0x70; v <= 0x77; ++v) vectors_[v] = BiosSlaveIrq;
  vectors_[0x08] = BiosTimerTick;
  vectors_[0x71] = BiosIrq9;
  vectors_[0x23] = DosBreakTerminates;
  vga_.SetMode(0x03);
  // The BIOS leaves the keyboard and timer unmasked and the other lines masked until a driver
  // wants them; the slave's cascade input is open.
  bus_.WriteByte(0x21, 0xB8, 0);
  bus_.WriteByte(0xA1, 0x9D, 0);
}

// A value too long for the block is cut, not dropped: when the variables do not all fit, every
// value is kept up to one common length, the longest that lets them fit, so that short values
// stay whole. (A name that does not fit at all leaves its variable out.)
void Machine::BuildEnvironment() {
  uint8_t* env = memory_.data() + (uint32_t{kEnvironmentSegment} << 4);
  size_t room = kEnvironmentBytes - 1;  // the block's final zero
  std::vector<std::pair<std::string_view, std::string_view>> kept;
  for (const auto& [name, value] : config_.environment) {
    if (name.size() + 2 > room) continue;  // "NAME=" and its zero
    room -= name.size() + 2;
    kept.emplace_back(name, value);
  }
  std::vector<size_t> lengths;
  lengths.reserve(kept.size());
  for (const auto& variable : kept) lengths.push_back(variable.second.size());
  std::sort(lengths.begin(), lengths.end());
  size_t cap = std::string_view::npos;
  for (size_t i = 0; i < lengths.size(); ++i) {
    const size_t sharing = lengths.size() - i;
    if (lengths[i] > room / sharing) {
      cap = room / sharing;
      break;
    }
    room -= lengths[i];
  }
  size_t used = 0;
  for (const auto& [name, value] : kept) {
    const std::string entry = std::string(name) + "=" + std::string(value.substr(0, cap));
    std::memcpy(env + used, entry.data(), entry.size());
    used += entry.size();
    env[used++] = 0;
  }
  env[used] = 0;
}

uint32_t Machine::bios_ticks() const {
  return ReadDword(memory_.data(), kBdaTickCount);
}

Machine::RunResult Machine::Run(const std::function<void()>& program_main) {
  MachineBinding binding(*this);
  try {
    program_main();
    CompletePostedWrites();
  } catch (const ProgramExitSignal& exit) {
    return RunResult{false, exit.exit_code};
  } catch (const PowerOffSignal&) {
    return RunResult{true, 0};
  }
  return RunResult{false, 0};
}

void Machine::PowerOffAt(Nanoseconds when) {
  scheduler_.Schedule(power_off_.get(), when);
}

void Machine::WaitForEvent() {
  constexpr Nanoseconds kIdleStep = 1'000'000;
  CompletePostedWrites();
  const Nanoseconds next = scheduler_.NextDue();
  scheduler_.RunUntil(next == kNever ? scheduler_.Now() + kIdleStep : next);
  DeliverInterrupts();
  // A host that waits for events looks at the devices between waits.
  CompletePostedWrites();
}

void Machine::OutByteNotHeld(uint16_t port, uint8_t value) {
  if (PostWithRoom(port, value, 8) || !RunBusCycle()) return;
  bus_.WriteByte(port, value, scheduler_.Now());
  EndAccess();
}

void Machine::OutWordNotHeld(uint16_t port, uint16_t value) {
  if (PostWithRoom(port, value, 16) || !RunBusCycle()) return;
  bus_.WriteWord(port, value, scheduler_.Now());
  EndAccess();
}

bool Machine::PostWithRoom(uint16_t port, uint16_t value, uint8_t width) {
  CompletePostedWrites();
  if (!bus_.MayPost(port, width) || !config_.post_writes || powered_off_ || pic_.HasDeliverable()) {
    return false;
  }
  // Write k from now is seen at now + k x cost, which must come before the next event.
  const Nanoseconds now = scheduler_.Now();
  const Nanoseconds next = scheduler_.NextDue();
  const Nanoseconds cost = config_.port_cost_ns;
  uint64_t room = PortBus::kPostedCapacity;
  if (next != kNever && cost > 0) {
    room =
        next > now ? std::min<uint64_t>(room, static_cast<uint64_t>((next - 1 - now) / cost)) : 0;
  }
  bus_.OpenPosting(static_cast<size_t>(room));
  posting_since_ = now;
  return bus_.Post(port, value, width);
}

void Machine::TakePostedWrites() {
  const Nanoseconds cost = config_.port_cost_ns;
  const auto count = static_cast<Nanoseconds>(bus_.posted_count());
  bus_.TakePosted(posting_since_ + cost, cost);
  scheduler_.RunUntil(posting_since_ + count * cost);
}

bool Machine::RunBusCycleFiring() {
  if (powered_off_) return false;
  scheduler_.RunUntil(scheduler_.Now() + config_.port_cost_ns);
  return true;
}

void Machine::EndAccessBusPoint() {
  BusPoint(0);
}

uint64_t Machine::PassQuietRounds(const PollRound& round, uint8_t value, uint64_t max_rounds) {
  CompletePostedWrites();
  if (!config_.pass_quiet_rounds) return 0;
  const Nanoseconds start = scheduler_.Now();
  const Nanoseconds quiet = std::min(bus_.RoundsQuietUntil(round, start), scheduler_.NextDue());
  if (quiet <= start || max_rounds == 0) return 0;
  // Round k after this one reads at start + k x round_ns, which must come before `quiet`.
  const Nanoseconds cost = config_.port_cost_ns;
  const Nanoseconds round_ns = 2 * cost;
  const uint64_t rounds =
      round_ns == 0
          ? max_rounds
          : std::min<uint64_t>(max_rounds, static_cast<uint64_t>((quiet - 1 - start) / round_ns));
  bus_.RecordRounds(round, value, start, cost, rounds);
  scheduler_.RunUntil(start + static_cast<Nanoseconds>(rounds) * round_ns);
  return rounds;
}

void Machine::DeliverInterrupts() {
  // The handler's IRET sets the flag again, also when a power-off unwinds through it.
  struct Iret {
    bool& flag;
    ~Iret() { flag = true; }
  };
  while (interrupt_flag_ && !powered_off_ && pic_.HasDeliverable()) {
    const uint8_t vector = pic_.Acknowledge();
    const Iret iret{interrupt_flag_};
    interrupt_flag_ = false;
    if (const pc::InterruptHandler handler = vectors_[vector]) handler();
  }
}

void Machine::WriteStdout(std::string_view bytes) {
  stdout_listeners_.Notify(bytes);
  for (const char c : bytes) Teletype(c);
}

// BIOS teletype output on text page 0 in attribute 07h, scrolling at the bottom.
void Machine::Teletype(char c) {
  uint8_t& column = memory_[kBdaCursorPage0];
  uint8_t& row = memory_[kBdaCursorPage0 + 1];
  uint8_t* page = memory_.data() + Vga::TextPageAddress(0);
  auto new_line = [&] {
    if (row < 24) {
      ++row;
      return;
    }
    std::memmove(page, page + 160, 24 * 160);
    for (int x = 0; x < 80; ++x) {
      page[24 * 160 + 2 * x] = 0x20;
      page[24 * 160 + 2 * x + 1] = 0x07;
    }
  };
  switch (c) {
    case '\r':
      column = 0;
      return;
    case '\n':
      new_line();
      return;
    case '\b':
      if (column > 0) --column;
      return;
    case '\a':
      return;
    default:
      break;
  }
  page[row * 160 + column * 2] = static_cast<uint8_t>(c);
  page[row * 160 + column * 2 + 1] = 0x07;
  if (++column == 80) {
    column = 0;
    new_line();
  }
}

void internal::NoMachineBound() {
  throw std::logic_error("no machine is bound");
}

MachineBinding::MachineBinding(Machine& machine) : previous_(internal::bound_machine) {
  internal::bound_machine = &machine;
}

MachineBinding::~MachineBinding() {
  internal::bound_machine = previous_;
}

}  // namespace platform
