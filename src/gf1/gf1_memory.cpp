/*
 * Allocates the whole address space plus 16 bytes whatever is installed, so the range check can
 * safely follow the allocation.
 */
#include "gf1/gf1_memory.h"

#include <stdexcept>
#include <string>

namespace gf1 {

CardMemory::CardMemory(uint32_t installed_kib)
    : installed_bytes_(installed_kib * 1024), bytes_(kAddressSpace + 16) {
  if (installed_kib < 256 || installed_kib > 1024) {
    throw std::invalid_argument("card memory must be 256 to 1024 KiB, not " +
                                std::to_string(installed_kib));
  }
}

}  // namespace gf1
