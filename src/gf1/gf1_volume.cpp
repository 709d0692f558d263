/*
 * Serves constant-power pan factors from a sixteen-entry square-root table, built once on first
 * use; share 15 gives 65536.
 */
#include "gf1/gf1_volume.h"

#include <array>
#include <cmath>

namespace gf1 {

uint32_t PanGainQ16(uint32_t share) {
  static const std::array<uint32_t, 16> table = [] {
    std::array<uint32_t, 16> t{};
    for (uint32_t s = 0; s < t.size(); ++s) {
      t[s] = static_cast<uint32_t>(std::lround(65536.0 * std::sqrt(s / 15.0)));
    }
    return t;
  }();
  return table[share & 0x0F];
}

}  // namespace gf1
