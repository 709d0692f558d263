// Audio a failing test leaves behind for a person to listen to.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace test_support {

// Writes 16-bit stereo samples at rate_hz as NAME.wav in the test's working folder (where
// CTest runs it: beside the test executable) and returns a line for the failure message: the
// file's path, or why it could not be written.
std::string WriteHeardAudio(const std::string& name, const std::vector<int16_t>& interleaved,
                            uint32_t rate_hz);

}  // namespace test_support
