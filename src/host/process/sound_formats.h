// The sound file formats a run may write, by the suffix that names each: the one list that the
// executable (WAV itself, the others through the sound module) and the sound module's own table
// of libsndfile formats both follow.
#pragma once

#include <array>
#include <string_view>

namespace host {

// In lower case without the point: WAV, then what libsndfile writes.
inline constexpr std::array<std::string_view, 5> kSoundFileSuffixes = {"wav", "flac", "ogg", "opus",
                                                                       "mp3"};

}  // namespace host
