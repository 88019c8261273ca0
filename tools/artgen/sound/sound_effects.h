// The field's short effects, each a mono clip under half a second that starts and ends at
// silence.
#pragma once

#include <vector>

namespace artgen::sound {

inline constexpr int kEffectRate = 44100;

// A springy boing that bends up with a wobble.
std::vector<float> JumpEffect();
// The absorb: a bubbly pop and a gulp that slides down.
std::vector<float> MixEffect();
// A light button click.
std::vector<float> TouchEffect();
// A swish of air that swells and fades.
std::vector<float> AttackEffect();
// The knock-back: a soft thud with a falling swish.
std::vector<float> PullEffect();

}  // namespace artgen::sound
