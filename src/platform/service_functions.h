// The DOS functions (interrupt 21h) and BIOS video functions (interrupt 10h) that pc.h's calls
// make, by the number each records in AH: the one place that says which number is which, for
// the calls themselves and for the hosts that watch them (Machine::ListenToServices).
#pragma once

#include <cstdint>

namespace platform {

namespace dos_function {
inline constexpr uint8_t kConsoleInput = 0x08;  // without echo: the call that waits for a key
inline constexpr uint8_t kSelectDrive = 0x0E;
inline constexpr uint8_t kCurrentDrive = 0x19;
inline constexpr uint8_t kSetTransferArea = 0x1A;
inline constexpr uint8_t kSetVector = 0x25;
inline constexpr uint8_t kBreakChecking = 0x33;
inline constexpr uint8_t kGetVector = 0x35;
inline constexpr uint8_t kChangeDirectory = 0x3B;
inline constexpr uint8_t kOpenFile = 0x3D;
inline constexpr uint8_t kCloseFile = 0x3E;
inline constexpr uint8_t kReadFile = 0x3F;
inline constexpr uint8_t kWriteFile = 0x40;
inline constexpr uint8_t kSeekFile = 0x42;
inline constexpr uint8_t kCurrentDirectory = 0x47;
inline constexpr uint8_t kAllocate = 0x48;
inline constexpr uint8_t kFree = 0x49;
inline constexpr uint8_t kTerminate = 0x4C;
inline constexpr uint8_t kFindFirst = 0x4E;
inline constexpr uint8_t kFindNext = 0x4F;
}  // namespace dos_function

namespace bios_video_function {
inline constexpr uint8_t kSetVideoMode = 0x00;
inline constexpr uint8_t kSelectDisplayPage = 0x05;
}  // namespace bios_video_function

}  // namespace platform
