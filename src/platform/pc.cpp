// pc.h on the bound machine.
#include "platform/pc.h"

#include <cstring>
#include <string_view>

#include "platform/machine.h"

using platform::BoundMachine;
using platform::Machine;

namespace {
// DOS and BIOS calls are bus points, though they cost no bus cycles of their own.
void ServiceCall(Machine& m) { m.BusPoint(0); }
}  // namespace

namespace pc {

uint8_t* Bytes(FarPtr p) { return BoundMachine().memory() + p.Linear(); }
uint8_t PeekByte(FarPtr p) { return *Bytes(p); }
void PokeByte(FarPtr p, uint8_t value) { *Bytes(p) = value; }

uint8_t InByte(uint16_t port) {
  Machine& m = BoundMachine();
  m.scheduler().RunUntil(m.now() + m.config().port_cost_ns);
  const uint8_t value = m.bus().ReadByte(port, m.now());
  m.BusPoint(0);
  return value;
}

uint16_t InWord(uint16_t port) {
  Machine& m = BoundMachine();
  m.scheduler().RunUntil(m.now() + m.config().port_cost_ns);
  const uint16_t value = m.bus().ReadWord(port, m.now());
  m.BusPoint(0);
  return value;
}

void OutByte(uint16_t port, uint8_t value) {
  Machine& m = BoundMachine();
  m.scheduler().RunUntil(m.now() + m.config().port_cost_ns);
  m.bus().WriteByte(port, value, m.now());
  m.BusPoint(0);
}

void OutWord(uint16_t port, uint16_t value) {
  Machine& m = BoundMachine();
  m.scheduler().RunUntil(m.now() + m.config().port_cost_ns);
  m.bus().WriteWord(port, value, m.now());
  m.BusPoint(0);
}

void DisableInterrupts() { BoundMachine().interrupt_flag = false; }

void EnableInterrupts() {
  Machine& m = BoundMachine();
  m.interrupt_flag = true;
  m.BusPoint(0);
}

bool InterruptsEnabled() { return BoundMachine().interrupt_flag; }

InterruptsOff::InterruptsOff() : was_enabled_(InterruptsEnabled()) { DisableInterrupts(); }

InterruptsOff::~InterruptsOff() {
  if (was_enabled_) EnableInterrupts();
}

InterruptHandler GetVector(uint8_t vector) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.vectors[vector];
}

void SetVector(uint8_t vector, InterruptHandler handler) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.vectors[vector] = handler;
}

void CallHandler(InterruptHandler handler) {
  if (handler != nullptr) handler();
}

void TraceRowStep(uint8_t order_index, uint8_t row, uint8_t tempo) {
  BoundMachine().TraceRowStep(order_index, row, tempo);
}

}  // namespace pc

namespace dos {

uint8_t ReadKeyNoEcho() {
  Machine& m = BoundMachine();
  ServiceCall(m);
  if (m.pending_scan_code >= 0) {
    const auto scan = static_cast<uint8_t>(m.pending_scan_code);
    m.pending_scan_code = -1;
    return scan;
  }
  for (;;) {
    if (const auto key = m.keyboard().Pop()) {
      if (*key == platform::kCtrlBreak || key->ascii == platform::kCtrlC.ascii) {
        pc::CallHandler(m.vectors[0x23]);  // returns: the read goes on
        continue;
      }
      if (key->ascii == 0) m.pending_scan_code = key->scan;
      return key->ascii;
    }
    m.WaitForEvent();
  }
}

void WriteStdout(const char* bytes, uint16_t count) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.WriteStdout(std::string_view(bytes, count));
}

bool Allocate(uint16_t paragraphs, uint16_t* segment_or_largest) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.dos_memory().Allocate(paragraphs, segment_or_largest);
}

bool Free(uint16_t segment) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.dos_memory().Free(segment);
}

bool Open(const char* path, uint16_t* handle) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().Open(path, handle);
}

uint16_t Read(uint16_t handle, void* buffer, uint16_t count) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().Read(handle, static_cast<uint8_t*>(buffer), count);
}

uint16_t Read(uint16_t handle, pc::FarPtr buffer, uint16_t count) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().Read(handle, m.memory() + buffer.Linear(), count);
}

bool Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().Seek(handle, method, offset, position);
}

bool Close(uint16_t handle) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().Close(handle);
}

void SetTransferArea(FindRecord* area) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.transfer_area = area;
}

bool FindFirst(const char* pattern, uint8_t attributes) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.transfer_area != nullptr &&
         m.files().FindFirst(pattern, attributes, m.transfer_area);
}

bool FindNext() {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.transfer_area != nullptr && m.files().FindNext(m.transfer_area);
}

uint8_t CurrentDrive() {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().CurrentDrive();
}

bool CurrentDirectory(uint8_t drive, char path[64]) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().CurrentDirectory(drive, path);
}

uint8_t SelectDrive(uint8_t drive) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().SelectDrive(drive);
}

bool ChangeDirectory(const char* path) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  return m.files().ChangeDirectory(path);
}

void SetExtendedBreakChecking(bool on) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.extended_break_checking = on;
}

pc::FarPtr EnvironmentBlock() { return BoundMachine().environment_block(); }

void Terminate(uint8_t exit_code) {
  ServiceCall(BoundMachine());
  throw platform::ProgramExitSignal{exit_code};
}

}  // namespace dos

namespace bios {

void SetVideoMode(uint8_t mode) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.vga().SetMode(mode);
}

void SelectDisplayPage(uint8_t page) {
  Machine& m = BoundMachine();
  ServiceCall(m);
  m.vga().SelectPage(page);
}

}  // namespace bios
