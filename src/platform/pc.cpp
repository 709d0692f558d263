// pc.h on the bound machine.
#include "platform/pc.h"

#include <cstring>
#include <string_view>

#include "platform/machine.h"

using platform::BoundMachine;
using platform::Machine;

namespace {
// DOS and BIOS calls are bus points, though they cost no bus cycles of their own.
void ServiceCall(Machine& m) {
  // The clock stays where it is, but events due now fire and pending interrupts are delivered if
  // the flag allows, so program handlers may run before the service does its work.
  m.BusPoint(0);
}

// Listeners hear of the call before the bus point, so its record precedes those of calls made by a
// handler running there. The number in ax only goes into the record; the caller does the work on
// the machine returned.
Machine& Dos(uint16_t ax) {
  Machine& m = BoundMachine();
  m.RecordService(Machine::ServiceCall::kDos, ax);
  ServiceCall(m);
  return m;
}

Machine& Bios(uint16_t ax) {
  Machine& m = BoundMachine();
  m.RecordService(Machine::ServiceCall::kBiosVideo, ax);
  ServiceCall(m);
  return m;
}
}  // namespace

namespace pc {

uint8_t* Bytes(FarPtr p) {
  return BoundMachine().memory() + p.Linear();
}
uint8_t PeekByte(FarPtr p) {
  return *Bytes(p);
}
void PokeByte(FarPtr p, uint8_t value) {
  *Bytes(p) = value;
}

uint8_t InByte(uint16_t port) {
  return BoundMachine().InByte(port);
}

uint16_t InWord(uint16_t port) {
  return BoundMachine().InWord(port);
}

void OutByte(uint16_t port, uint8_t value) {
  BoundMachine().OutByte(port, value);
}

void OutWord(uint16_t port, uint16_t value) {
  BoundMachine().OutWord(port, value);
}

// Returns the last value read even when the rounds run out, so the caller must test the mask
// again. With max_rounds 0 no port is touched and the result is 0.
uint8_t PollUntilAnySet(uint16_t select_port, uint8_t select, uint16_t data_port, uint8_t mask,
                        uint32_t max_rounds) {
  const platform::PollRound round{select_port, select, data_port};
  uint8_t value = 0;
  for (uint64_t made = 0; made < max_rounds;) {
    OutByte(select_port, select);
    value = InByte(data_port);
    ++made;
    if ((value & mask) != 0) break;
    // The rounds passed over would read this same value and fail the same test, so they only need
    // counting. With 1000 ns per access, a value quiet for another 10,001 ns and 100 rounds
    // allowed, the first round passes 5 more: made becomes 6 and the clock moves 10,000 ns.
    made += BoundMachine().PassQuietRounds(round, value, max_rounds - made);
  }
  return value;
}

void DisableInterrupts() {
  BoundMachine().DisableInterrupts();
}

// Interrupts held back while the flag was off are delivered before this returns.
void EnableInterrupts() {
  BoundMachine().EnableInterrupts();
}

bool InterruptsEnabled() {
  return BoundMachine().interrupts_enabled();
}

// Keeping the old state lets guards nest: an inner one finds the flag off and leaves it off, and
// the outermost puts back what it found.
InterruptsOff::InterruptsOff() : was_enabled_(InterruptsEnabled()) {
  DisableInterrupts();
}

// Not a bus point: a destructor may run while a power-off unwinds the program, and a pending
// interrupt waits for the next bus point.
InterruptsOff::~InterruptsOff() {
  BoundMachine().RestoreInterruptFlag(was_enabled_);
}

InterruptHandler GetVector(uint8_t vector) {
  Machine& m = Dos(static_cast<uint16_t>(0x3500 | vector));
  return m.vector(vector);
}

// An interrupt delivered at this call's own bus point still reaches the old handler, as the table
// changes afterwards.
void SetVector(uint8_t vector, InterruptHandler handler) {
  Machine& m = Dos(static_cast<uint16_t>(0x2500 | vector));
  m.SetVector(vector, handler);
}

void CallHandler(InterruptHandler handler) {
  if (handler != nullptr) handler();
}

void DebugRecord(std::span<const uint8_t> record) {
  BoundMachine().DebugRecord(record);
}

}  // namespace pc

namespace dos {

uint8_t ReadKeyNoEcho() {
  Machine& m = Dos(static_cast<uint16_t>(0x0800));
  // An extended key takes two calls: the pair (00h, 48h) gives 00h first and 48h next, ahead of
  // any key still queued.
  if (const std::optional<uint8_t> scan = m.TakeHeldScanCode()) return *scan;
  for (;;) {
    if (const auto key = m.keyboard().Pop()) {
      // This test must precede the one for extended keys, since Ctrl-Break also has ASCII 00h and
      // would otherwise be returned as one.
      if (*key == platform::kCtrlBreak || key->ascii == platform::kCtrlC.ascii) {
        pc::CallHandler(m.vector(0x23));  // returns: the read goes on
        continue;
      }
      if (key->ascii == 0) m.HoldScanCode(key->scan);
      return key->ascii;
    }
    // Moves the clock to the next event, or by 1 ms when none is scheduled, so that events and
    // handlers get a chance to queue a key. A power-off leaves the loop by its exception.
    m.WaitForEvent();
  }
}

void WriteStdout(const char* bytes, uint16_t count) {
  Machine& m = Dos(static_cast<uint16_t>(0x4001));
  m.WriteStdout(std::string_view(bytes, count));
}

bool Allocate(uint16_t paragraphs, uint16_t* segment_or_largest) {
  Machine& m = Dos(static_cast<uint16_t>(0x4800));
  return m.dos_memory().Allocate(paragraphs, segment_or_largest);
}

bool Free(uint16_t segment) {
  Machine& m = Dos(static_cast<uint16_t>(0x4900));
  return m.dos_memory().Free(segment);
}

bool Open(const char* path, uint16_t* handle) {
  Machine& m = Dos(static_cast<uint16_t>(0x3D00));
  return m.files().Open(path, handle);
}

uint16_t Read(uint16_t handle, void* buffer, uint16_t count) {
  Machine& m = Dos(static_cast<uint16_t>(0x3F00));
  return m.files().Read(handle, static_cast<uint8_t*>(buffer), count);
}

uint16_t Read(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  Machine& m = Dos(static_cast<uint16_t>(0x3F00));
  return m.files().Read(handle, m.memory() + buffer.Linear(), count);
}

bool Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position) {
  Machine& m = Dos(static_cast<uint16_t>(0x4200 | method));
  return m.files().Seek(handle, method, offset, position);
}

bool Close(uint16_t handle) {
  Machine& m = Dos(static_cast<uint16_t>(0x3E00));
  return m.files().Close(handle);
}

void SetTransferArea(FindRecord* area) {
  Machine& m = Dos(static_cast<uint16_t>(0x1A00));
  m.SetTransferArea(area);
}

bool FindFirst(const char* pattern, uint8_t attributes) {
  Machine& m = Dos(static_cast<uint16_t>(0x4E00));
  dos::FindRecord* area = m.transfer_area();
  // Until an area has been set, no search is tried and the result is false.
  return area != nullptr && m.files().FindFirst(pattern, attributes, area);
}

bool FindNext() {
  Machine& m = Dos(static_cast<uint16_t>(0x4F00));
  dos::FindRecord* area = m.transfer_area();
  return area != nullptr && m.files().FindNext(area);
}

uint8_t CurrentDrive() {
  Machine& m = Dos(static_cast<uint16_t>(0x1900));
  return m.files().CurrentDrive();
}

bool CurrentDirectory(uint8_t drive, char path[64]) {
  Machine& m = Dos(static_cast<uint16_t>(0x4700));
  return m.files().CurrentDirectory(drive, path);
}

uint8_t SelectDrive(uint8_t drive) {
  Machine& m = Dos(static_cast<uint16_t>(0x0E00 | drive));
  return m.files().SelectDrive(drive);
}

bool ChangeDirectory(const char* path) {
  Machine& m = Dos(static_cast<uint16_t>(0x3B00));
  return m.files().ChangeDirectory(path);
}

void SetExtendedBreakChecking(bool on) {
  Machine& m = Dos(static_cast<uint16_t>(0x3301));
  m.SetExtendedBreakChecking(on);
}

// Neither recorded nor a bus point, unlike the calls that go through Dos.
pc::FarPtr EnvironmentBlock() {
  return BoundMachine().environment_block();
}

void Terminate(uint8_t exit_code) {
  Dos(static_cast<uint16_t>(0x4C00 | exit_code));
  // Unwinds the program up to Machine::Run, running destructors on the way; a catch-all in between
  // that does not rethrow would keep the program from ending.
  throw platform::ProgramExitSignal{exit_code};
}

}  // namespace dos

namespace bios {

void SetVideoMode(uint8_t mode) {
  Machine& m = Bios(static_cast<uint16_t>(0x0000 | mode));
  m.vga().SetMode(mode);
}

void SelectDisplayPage(uint8_t page) {
  Machine& m = Bios(static_cast<uint16_t>(0x0500 | page));
  m.vga().SelectPage(page);
}

}  // namespace bios
