// The PC as the program sees it: port I/O, the interrupt flag, interrupt vectors, far memory,
// DOS (INT 21h) and BIOS video (INT 10h) services.
//
// This is the only platform header the program includes. Every call acts on the machine that is
// currently bound (see machine.h); the program itself never names a Machine.
//
// Bus points: every port access, every DOS and BIOS call and EnableInterrupts() first lets the
// machine clock run (a port access costs one ISA bus cycle), then delivers a pending interrupt
// when the interrupt flag is set. Interrupt handlers run to completion with the flag clear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pc {

// ---- Far memory -------------------------------------------------------------------------------

// A real-mode segment:offset address. Advancing moves the offset only, wrapping inside the
// segment, as 16-bit address arithmetic does.
struct FarPtr {
  uint16_t segment = 0;
  uint16_t offset = 0;

  constexpr uint32_t Linear() const { return (uint32_t{segment} << 4) + offset; }
  constexpr FarPtr operator+(uint16_t n) const {
    return FarPtr{segment, static_cast<uint16_t>(offset + n)};
  }
  constexpr bool operator==(const FarPtr&) const = default;
};

// The byte at p in the machine's memory. The memory is 1 MiB plus 64 KiB, so any FarPtr is in
// range; a span of n bytes from p stays in range for n up to 65536.
uint8_t* Bytes(FarPtr p);
uint8_t PeekByte(FarPtr p);
void PokeByte(FarPtr p, uint8_t value);

// ---- Port I/O ----------------------------------------------------------------------------------

uint8_t InByte(uint16_t port);
uint16_t InWord(uint16_t port);
void OutByte(uint16_t port, uint8_t value);
void OutWord(uint16_t port, uint16_t value);

// Busy wait: writes `select` to select_port and reads a byte at data_port, round after round,
// until the byte has a bit of `mask` set or max_rounds rounds are made; returns the last byte
// read (0 when max_rounds is 0). Every round is those two port accesses with their bus points,
// as the loop written out would make them; rounds that the device vouches read the same byte,
// up to the next scheduled event, pass in one step of the clock.
uint8_t PollUntilAnySet(uint16_t select_port, uint8_t select, uint16_t data_port, uint8_t mask,
                        uint32_t max_rounds);

// ---- Interrupt flag ----------------------------------------------------------------------------

void DisableInterrupts();  // cli
void EnableInterrupts();   // sti; a bus point
bool InterruptsEnabled();

// Disables interrupts for its lifetime and puts the previous state of the flag back. Putting it
// back is not a bus point: a request that arrived meanwhile is delivered at the next one.
class InterruptsOff {
 public:
  InterruptsOff();
  ~InterruptsOff();
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  bool was_enabled_;
};

// ---- Interrupt vectors -------------------------------------------------------------------------

// An interrupt handler. It is entered with interrupts disabled and returns as IRET would.
using InterruptHandler = void (*)();

InterruptHandler GetVector(uint8_t vector);                // INT 21h, AH = 35h
void SetVector(uint8_t vector, InterruptHandler handler);  // INT 21h, AH = 25h

// PUSHF then a far call: runs a handler as an interrupt would, keeping the interrupt flag as it
// is (disabled inside a handler), so that the handler's IRET restores it.
void CallHandler(InterruptHandler handler);

// ---- Debug channel -----------------------------------------------------------------------------

// A device no real PC has, as emulators give their guests: the program hands the machine a
// short record, which the machine passes on, with the time, to whoever listens (a headless
// event log, a test). Costs no machine time and touches no port.
void DebugRecord(std::span<const uint8_t> record);

}  // namespace pc

// ---- DOS services (INT 21h)
// ----------------------------------------------------------------------
namespace dos {

#pragma pack(push, 1)
// 43-byte find record written to the transfer area by FindFirst and FindNext.
struct FindRecord {
  uint8_t reserved[21];  // search state kept by DOS between FindFirst and FindNext
  uint8_t attribute;     // byte 21
  uint16_t time;
  uint16_t date;
  uint32_t size;
  char name[13];  // byte 30: ASCIIZ name in 8.3 form
};
#pragma pack(pop)
static_assert(sizeof(FindRecord) == 43);

inline constexpr uint8_t kAttrReadOnly = 0x01;
inline constexpr uint8_t kAttrHidden = 0x02;
inline constexpr uint8_t kAttrSystem = 0x04;
inline constexpr uint8_t kAttrVolume = 0x08;
inline constexpr uint8_t kAttrDirectory = 0x10;
inline constexpr uint8_t kAttrArchive = 0x20;

// 08h: one character from the console without echo; an extended key gives 0, then its scan
// code on the next call. Waits (the machine runs on) until a key is there. A Ctrl-C or
// Ctrl-Break calls INT 23h and then reads on.
uint8_t ReadKeyNoEcho();

// 40h on handle 1: writes count bytes to standard output.
void WriteStdout(const char* bytes, uint16_t count);

// 48h: allocates paragraphs. On success stores the block's segment; on failure stores the size
// of the largest free block and returns false (a request for FFFFh paragraphs always fails).
bool Allocate(uint16_t paragraphs, uint16_t* segment_or_largest);
// 49h: frees the block at segment. False if segment is not an allocated block.
bool Free(uint16_t segment);

// 3D00h: opens a file for reading. 3Fh reads, 42h moves the file pointer (method 0 from the
// start, 1 from where it is, 2 from the end) and reports the new position, 3Eh closes.
bool Open(const char* path, uint16_t* handle);
uint16_t Read(uint16_t handle, void* buffer, uint16_t count);       // into the program's data
uint16_t Read(uint16_t handle, pc::FarPtr buffer, uint16_t count);  // into far memory
bool Seek(uint16_t handle, uint8_t method, int32_t offset, uint32_t* position);
bool Close(uint16_t handle);

// 1Ah sets the transfer area; 4Eh and 4Fh search a directory with DOS wildcards and an
// attribute mask, filling a FindRecord there. False when nothing (more) matches.
void SetTransferArea(FindRecord* area);
bool FindFirst(const char* pattern, uint8_t attributes);
bool FindNext();

// 19h: the current drive, 0 = A. 47h: the current directory of drive (0 = current, 1 = A)
// without drive and leading backslash, ASCIIZ, at most 64 bytes with its zero.
uint8_t CurrentDrive();
bool CurrentDirectory(uint8_t drive, char path[64]);
// 0Eh: selects a drive (0 = A); returns the number of drives. 3Bh: changes directory.
uint8_t SelectDrive(uint8_t drive);
bool ChangeDirectory(const char* path);

// 3301h: extended Ctrl-Break checking off (false) or on (true).
void SetExtendedBreakChecking(bool on);

// The program's environment block: NAME=VALUE strings, each ASCIIZ, ended by an empty one.
pc::FarPtr EnvironmentBlock();

// 4Ch: ends the program with an exit code. Does not return.
[[noreturn]] void Terminate(uint8_t exit_code);

}  // namespace dos

// ---- BIOS video services (INT 10h)
// ---------------------------------------------------------------
namespace bios {

// AH = 00h: sets a video mode (03h text 80x25, 13h 320x200x256), clearing its memory and loading
// the mode's default colours.
void SetVideoMode(uint8_t mode);
// AH = 05h: selects the displayed text page.
void SelectDisplayPage(uint8_t page);

}  // namespace bios
