#include "gf1/vector_unit.h"

#if defined(ZUNDA_X86_VECTOR_UNIT)
#include <cpuid.h>

#include <cstdint>

namespace gf1 {

namespace {

constexpr unsigned kSsse3 = 1u << 9;     // leaf 1, ECX
constexpr unsigned kFma = 1u << 12;      // leaf 1, ECX
constexpr unsigned kOsXsave = 1u << 27;  // leaf 1, ECX
constexpr unsigned kAvx = 1u << 28;      // leaf 1, ECX
constexpr unsigned kAvx2 = 1u << 5;      // leaf 7, EBX
constexpr uint32_t kXmmYmmState = 0x6;   // XCR0: the system saves both register files

uint32_t EnabledStates() {
  uint32_t low = 0;
  uint32_t high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  return low;
}

}  // namespace

VectorUnit ProbeVectorUnit() {
  VectorUnit unit;
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  // Two leaves and no more: __get_cpuid would ask leaf 0 before each. Every x86-64 CPU has
  // leaf 1, and one with AVX has leaf 7 (it describes its saved states in leaf 0Dh).
  __cpuid(1, a, b, c, d);
  unit.ssse3 = (c & kSsse3) != 0;
  const bool fma = (c & kFma) != 0;
  const bool ymm = (c & (kOsXsave | kAvx)) == (kOsXsave | kAvx) &&
                   (EnabledStates() & kXmmYmmState) == kXmmYmmState;
  if (ymm) {
    __cpuid_count(7, 0, a, b, c, d);
    unit.avx2 = (b & kAvx2) != 0;
  }
  unit.fma = unit.avx2 && fma;
  return unit;
}

VectorUnit RestrictVectorUnit(const VectorUnit& allowed) {
  const VectorUnit host = ProbeVectorUnit();
  VectorUnit& unit = internal::UnitInUse();
  const VectorUnit before = unit;
  unit.ssse3 = host.ssse3 && allowed.ssse3;
  unit.avx2 = host.avx2 && allowed.avx2;
  unit.fma = host.fma && allowed.fma;
  return before;
}

}  // namespace gf1

#endif
