#pragma once

// Numbers the animation sources share: class ids they test objects against
// and the limits of fades and weights.

#include <limits>

namespace AnimationInternal
{
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A fade no longer than this acts at once.
inline constexpr float kNoFadeLength = 0.001f;
inline constexpr int kGameObjectClassID = 1;
inline constexpr int kTransformClassID = 4;
inline constexpr int kMaterialClassID = 21;
inline constexpr int kRendererClassID = 25;
inline constexpr int kScriptBehaviourClassID = 114;
inline constexpr int kSkinnedMeshRendererClassID = 137;
} // namespace AnimationInternal
