// Channel effect numbers, as rows set them in ChannelState.Effect.
#pragma once

#include <cstdint>

inline constexpr uint8_t kEffectPortaUp = 0;
inline constexpr uint8_t kEffectPortaDown = 1;
inline constexpr uint8_t kEffectTonePorta = 2;
inline constexpr uint8_t kEffectVibrato = 4;
inline constexpr uint8_t kEffectNone = 15;
