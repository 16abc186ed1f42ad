// The mixers. The voices that can be panned are summed in 32 bits; the SN76496 and the DAC, which cannot,
// lie in the output buffer's left slots until the two are brought together.
#pragma once

#include "common/types.h"

#include <algorithm>

constexpr s16 saturate(s32 sample) { return static_cast<s16>(std::clamp(sample, -32768, 32767)); }

inline void mix_32_to_16_stereo(s16* out, const s32* mix, s32 frames) {
    for (s32 i = 0; i < 2 * frames; i += 2) {
        const s32 centre = out[i];
        out[i] = saturate(centre + mix[i]);
        out[i + 1] = saturate(centre + mix[i + 1]);
    }
}

inline void mix_32_to_16_mono(s16* out, const s32* mix, s32 samples) {
    for (s32 i = 0; i < samples; ++i) out[i] = saturate(out[i] + mix[i]);
}

// For a host that plays CD audio: these add `count` values at half their level. The stepping ones take
// every second or fourth stereo pair, for the lower output rates.
inline void mix_16_to_32_half(s32* mix, const s16* source, s32 count) {
    for (s32 i = 0; i < count; ++i) mix[i] += source[i] >> 1;
}

template <s32 Step>
void mix_16_to_32_half_step(s32* mix, const s16* source, s32 count) {
    for (s32 pair = 0; pair < count / 2; ++pair)
        mix_16_to_32_half(mix + 2 * pair, source + 2 * Step * pair, 2);
}

constexpr auto mix_16_to_32_half_step2 = mix_16_to_32_half_step<2>;
constexpr auto mix_16_to_32_half_step4 = mix_16_to_32_half_step<4>;
