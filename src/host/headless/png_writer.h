// PNG screenshots of the display: text mode at 720x400, mode 13h doubled to 640x400.
#pragma once

#include <stdexcept>
#include <string>

#include "host/core/display_frame.h"
#include "platform/machine.h"

namespace host {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes an 8-bit RGB PNG of the frame as an output file (output_file.h); throws
// std::runtime_error (OutputError, or PngError when it cannot be encoded) naming the file.
void WritePng(const Frame& frame, const std::string& path);

// What the display shows now (blinking characters in their visible phase).
void WriteDisplayPng(const platform::Machine& machine, const std::string& path);

}  // namespace host
