// The body of a build-time generator: writes the bytes it makes to the file named on its
// command line.
#pragma once

#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <vector>

namespace tools {

template <typename Make>
int WriteGeneratedFile(int argc, char** argv, Make make) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT\n";
    return 2;
  }
  try {
    const std::vector<uint8_t> bytes = make();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << argv[0] << ": cannot write " << argv[1] << "\n";
      return 1;
    }
  } catch (const std::exception& error) {
    std::cerr << argv[0] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tools
