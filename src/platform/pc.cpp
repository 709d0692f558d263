// pc.h on the bound machine.
#include "platform/pc.h"

#include <cstring>
#include <string_view>

#include "platform/machine.h"
#include "platform/service_functions.h"

using platform::BoundMachine;
using platform::Machine;
namespace dos_function = platform::dos_function;
namespace bios_video_function = platform::bios_video_function;

namespace {
// DOS and BIOS calls are bus points, though they cost no bus cycles of their own.
void ServiceCall(Machine& m) {
  m.BusPoint(0);
}

// A DOS call of `function` (AH) with `al`.
Machine& Dos(uint8_t function, uint8_t al = 0) {
  Machine& m = BoundMachine();
  // AH goes in the high byte and AL in the low one, as in AX: function 35h with al 21h is recorded
  // as 3521h. Recording comes before the bus point, so DOS calls made by a handler delivered there
  // are recorded after this one.
  m.RecordService(Machine::ServiceCall::kDos, static_cast<uint16_t>(function << 8 | al));
  ServiceCall(m);
  // The caller acts on the machine only after this returns, so an interrupt delivered at the bus
  // point has been handled before the service takes effect.
  return m;
}

// A BIOS video call of `function` (AH) with `al`.
Machine& Bios(uint8_t function, uint8_t al) {
  Machine& m = BoundMachine();
  m.RecordService(Machine::ServiceCall::kBiosVideo, static_cast<uint16_t>(function << 8 | al));
  ServiceCall(m);
  return m;
}
}  // namespace

namespace pc {

uint8_t* Bytes(FarPtr p) {
  // The result is a plain host pointer: stepping it past offset FFFFh goes on to the next linear
  // byte, whereas FarPtr's operator+ wraps inside the segment.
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

uint8_t PollUntilAnySet(uint16_t select_port, uint8_t select, uint16_t data_port, uint8_t mask,
                        uint32_t max_rounds) {
  const platform::PollRound round{select_port, select, data_port};
  uint8_t value = 0;
  // The count is 64 bits wide, so it can't wrap even when max_rounds is the largest 32-bit value.
  for (uint64_t made = 0; made < max_rounds;) {
    OutByte(select_port, select);
    value = InByte(data_port);
    ++made;
    if ((value & mask) != 0) break;
    // The mask was tested first, so only a byte that fails it is repeated, and `value` still holds
    // for the rounds passed here. With max_rounds 100, the first round leaves 99 to offer; if 40
    // of them pass, made is 41 and the loop does a real round again.
    made += BoundMachine().PassQuietRounds(round, value, max_rounds - made);
  }
  return value;
}

void DisableInterrupts() {
  BoundMachine().DisableInterrupts();
}

void EnableInterrupts() {
  BoundMachine().EnableInterrupts();
}

bool InterruptsEnabled() {
  return BoundMachine().interrupts_enabled();
}

// The flag must be read in the initialiser, before the body clears it. Nested guards work because
// an inner one saves false and puts false back; only the outermost can enable interrupts again.
InterruptsOff::InterruptsOff() : was_enabled_(InterruptsEnabled()) {
  DisableInterrupts();
}

// Not a bus point: a destructor may run while a power-off unwinds the program, and a pending
// interrupt waits for the next bus point.
InterruptsOff::~InterruptsOff() {
  BoundMachine().RestoreInterruptFlag(was_enabled_);
}

InterruptHandler GetVector(uint8_t vector) {
  Machine& m = Dos(dos_function::kGetVector, vector);
  // Read after the bus point, so a change made by a handler that ran there is seen.
  return m.vector(vector);
}

void SetVector(uint8_t vector, InterruptHandler handler) {
  Machine& m = Dos(dos_function::kSetVector, vector);
  // An interrupt delivered during this call's own bus point still finds the old handler.
  m.SetVector(vector, handler);
}

void CallHandler(InterruptHandler handler) {
  // An empty vector is skipped, so callers may chain to whatever GetVector gave them.
  if (handler != nullptr) handler();
}

void DebugRecord(std::span<const uint8_t> record) {
  BoundMachine().DebugRecord(record);
}

}  // namespace pc

namespace dos {

uint8_t ReadKeyNoEcho() {
  Machine& m = Dos(dos_function::kConsoleInput);
  // The second half of an extended key goes out before the queue is looked at, so no other key can
  // come between the two bytes.
  if (const std::optional<uint8_t> scan = m.TakeHeldScanCode()) return *scan;
  for (;;) {
    if (const auto key = m.keyboard().Pop()) {
      // Tested before the extended-key branch, so a break key is never returned or held. Ctrl-C is
      // matched by character alone, whatever its scan code.
      if (*key == platform::kCtrlBreak || key->ascii == platform::kCtrlC.ascii) {
        pc::CallHandler(m.vector(0x23));  // returns: the read goes on
        continue;
      }
      // F1, with ascii 0 and scan code 3Bh, returns 0 now and 3Bh on the next call.
      if (key->ascii == 0) m.HoldScanCode(key->scan);
      return key->ascii;
    }
    m.WaitForEvent();
  }
}

void WriteStdout(const char* bytes, uint16_t count) {
  Machine& m = Dos(dos_function::kWriteFile, 0x01);
  // The length comes from count, not from a terminator, so zero bytes are part of the output.
  m.WriteStdout(std::string_view(bytes, count));
}

bool Allocate(uint16_t paragraphs, uint16_t* segment_or_largest) {
  Machine& m = Dos(dos_function::kAllocate);
  return m.dos_memory().Allocate(paragraphs, segment_or_largest);
}

bool Free(uint16_t segment) {
  Machine& m = Dos(dos_function::kFree);
  return m.dos_memory().Free(segment);
}

bool Open(const char* path, uint16_t* handle) {
  Machine& m = Dos(dos_function::kOpenFile);  // AL 0: for reading
  return m.files().Open(path, handle);
}

uint16_t Read(uint16_t handle, void* buffer, uint16_t count) {
  Machine& m = Dos(dos_function::kReadFile);
  return m.files().Read(handle, static_cast<uint8_t*>(buffer), count);
}

uint16_t Read(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  Machine& m = Dos(dos_function::kReadFile);
  return m.files().Read(handle, m.memory() + buffer.Linear(), count);
}

bool Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position) {
  Machine& m = Dos(dos_function::kSeekFile, method);
  return m.files().Seek(handle, method, offset, position);
}

bool Close(uint16_t handle) {
  Machine& m = Dos(dos_function::kCloseFile);
  return m.files().Close(handle);
}

void SetTransferArea(FindRecord* area) {
  Machine& m = Dos(dos_function::kSetTransferArea);
  // The finds fetch this pointer from the machine later, so the record must outlive them.
  m.SetTransferArea(area);
}

bool FindFirst(const char* pattern, uint8_t attributes) {
  Machine& m = Dos(dos_function::kFindFirst);
  dos::FindRecord* area = m.transfer_area();
  // With no transfer area set, the result is the same false as for no match.
  return area != nullptr && m.files().FindFirst(pattern, attributes, area);
}

bool FindNext() {
  Machine& m = Dos(dos_function::kFindNext);
  dos::FindRecord* area = m.transfer_area();
  // The pattern is not given again; the area is all this call hands to the search.
  return area != nullptr && m.files().FindNext(area);
}

uint8_t CurrentDrive() {
  Machine& m = Dos(dos_function::kCurrentDrive);
  // Drive C is 2 here but 3 for CurrentDirectory, so add one before passing it there.
  return m.files().CurrentDrive();
}

bool CurrentDirectory(uint8_t drive, char path[64]) {
  Machine& m = Dos(dos_function::kCurrentDirectory);
  return m.files().CurrentDirectory(drive, path);
}

uint8_t SelectDrive(uint8_t drive) {
  Machine& m = Dos(dos_function::kSelectDrive, drive);
  return m.files().SelectDrive(drive);
}

bool ChangeDirectory(const char* path) {
  Machine& m = Dos(dos_function::kChangeDirectory);
  return m.files().ChangeDirectory(path);
}

void SetExtendedBreakChecking(bool on) {
  Machine& m = Dos(dos_function::kBreakChecking, 0x01);
  m.SetExtendedBreakChecking(on);
}

pc::FarPtr EnvironmentBlock() {
  return BoundMachine().environment_block();
}

void Terminate(uint8_t exit_code) {
  Dos(dos_function::kTerminate, exit_code);
  // The exception unwinds the program's stack, running destructors such as InterruptsOff's on the
  // way. A catch-all handler in the program that doesn't rethrow would stop the exit.
  throw platform::ProgramExitSignal{exit_code};
}

}  // namespace dos

namespace bios {

void SetVideoMode(uint8_t mode) {
  Machine& m = Bios(bios_video_function::kSetVideoMode, mode);
  // The mode changes after the bus point, so a handler delivered there still sees the old one.
  m.vga().SetMode(mode);
}

void SelectDisplayPage(uint8_t page) {
  Machine& m = Bios(bios_video_function::kSelectDisplayPage, page);
  m.vga().SelectPage(page);
}

}  // namespace bios
