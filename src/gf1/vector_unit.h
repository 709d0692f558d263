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
  bool fma = false;   // AVX2 and the fused multiply-add
};

// Asks the CPU.
VectorUnit ProbeVectorUnit();

namespace internal {
inline VectorUnit& UnitInUse() {
  static VectorUnit unit = ProbeVectorUnit();
  return unit;
}
}  // namespace internal

// The unit the mixer uses: the host's, or less of it. Taken by every run the mixer renders:
// inline.
inline const VectorUnit& HostVectorUnit() {
  return internal::UnitInUse();
}

// Makes the mixer use only what `allowed` and the host both offer, so that tests can run the
// narrower paths on a wider CPU; returns the unit it used until then.
VectorUnit RestrictVectorUnit(const VectorUnit& allowed);

}  // namespace gf1

#endif
