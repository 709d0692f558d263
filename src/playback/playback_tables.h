// The fixed tables of 669 playback.
#pragma once

#include <array>
#include <cstdint>

// Pitch of each 6-bit slot note, in note-table units; doubles every 12 notes. Notes 0 and
// 60..63 have none.
inline constexpr std::array<uint16_t, 64> NoteFrequencies = {
    0,     600,   640,   680,   720,   760,   800,   850,    //
    900,   950,   1010,  1070,  1130,  1200,  1270,  1350,   //
    1430,  1510,  1600,  1700,  1800,  1900,  2020,  2140,   //
    2260,  2400,  2540,  2690,  2850,  3020,  3200,  3390,   //
    3600,  3810,  4040,  4280,  4530,  4800,  5080,  5380,   //
    5700,  6040,  6400,  6780,  7200,  7620,  8080,  8560,   //
    9060,  9600,  10160, 10760, 11400, 12080, 12800, 13560,  //
    14400, 15240, 16160, 17120, 0,     0,     0,     0,      //
};

// Card volume of each 4-bit slot volume; the high byte is the ramp target.
inline constexpr std::array<uint16_t, 16> VolumeTable = {
    0x0401, 0x90FF, 0xA8FF, 0xB6FF, 0xBEFF, 0xC3FF, 0xC7FF, 0xCBFF,
    0xCFFF, 0xD2FF, 0xD4FF, 0xD6FF, 0xD8FF, 0xDAFF, 0xDCFF, 0xDEFF,
};

// One sine period of amplitude 127 in nine signed steps (entries 0..8 are used).
inline constexpr std::array<uint8_t, 10> VibratoTable = {
    0x00, 0x52, 0x7D, 0x6E, 0x2B, 0xD3, 0x91, 0x83, 0xB0, 0x00,
};

// Play-timer ticks per row minus one, by Tempo.
inline constexpr std::array<uint8_t, 16> TempoTicks = {
    0, 2, 5, 8, 11, 15, 20, 22, 24, 27, 30, 34, 37, 41, 44, 47,
};
