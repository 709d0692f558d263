// What the host CPU's vector unit offers beyond the x86-64 baseline, for the mixer's wider
// paths. Asked of the CPU once, when first needed, with two CPUID leaves: the compiler's own
// feature probe (behind __builtin_cpu_supports and target_clones) asks many more, at start-up,
// and under a hypervisor each one is a trip out of the guest.
#pragma once

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#define ZUNDA_X86_VECTOR_UNIT 1

namespace gf1 {

struct VectorUnit {
  bool ssse3 = false;
  bool avx2 = false;  // with the YMM registers enabled by the system
};

// Asks the CPU.
VectorUnit ProbeVectorUnit();

// Taken by every run the mixer renders: inline.
inline const VectorUnit& HostVectorUnit() {
  static const VectorUnit unit = ProbeVectorUnit();
  return unit;
}

}  // namespace gf1

#endif
