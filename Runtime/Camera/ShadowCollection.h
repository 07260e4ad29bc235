#pragma once

// The forward loop's shadow steps: render a light's shadow map and, for the
// main directional light on devices that collect shadows in screen space,
// resolve it into a screen-size texture through the receivers'
// "SHADOWCOLLECTOR" passes, softened by a depth-aware blur for soft shadows.

#include "Runtime/Camera/ShadowMaps.h"

#include <vector>

class Camera;
class RenderTexture;
struct CullResults;
struct VisibleNode;

// The collected texture's blur: returns the blurred copy (the source goes
// back to the pool), or the source itself when no blur shader is available.
RenderTexture* BlurScreenShadowMap(RenderTexture* source, float farDistance, float softness, float softnessFade);

// Resolves the main light's map over the camera's view into a screen-size
// texture; the map goes back to the pool. firstCall: nothing was drawn into
// the camera's target yet this frame.
RenderTexture* CollectScreenShadows(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                                    const ShadowReceiverData& receiving,
                                    const std::vector<const VisibleNode*>& receivers, bool firstCall);

// One light's shadow map for the forward loop: the map, or for the main
// directional light on screen-space devices the collected texture. Null when
// the light casts nothing here. Sets the shadow keywords.
RenderTexture* RenderLightShadowMap(ShadowCullContext& context, const ShadowLight& light, bool mainLight,
                                    const ShadowBounds& receiverBounds,
                                    const std::vector<const VisibleNode*>& mainLightReceivers,
                                    ShadowReceiverData& receiving, bool firstCall);

// Screen-space collection sort key: material state, mesh key, transform
// type, then depth front to back.
uint64_t ScreenShadowCollectorKey(uint32_t stateKey, uint32_t rendererKey, int transformType, float clipDepth);

// The forward loop's shadows for one camera: the main directional light's
// map (or its collected texture) rendered before any object is drawn and
// bound for the receiving passes, with the camera's target set up again.
// Returns what the loop hands to ReleaseForwardShadows after its last draw;
// null (and nothing touched) when no light casts shadows this frame.
RenderTexture* RenderForwardShadows(Camera& camera, const CullResults& results);
void ReleaseForwardShadows(RenderTexture* shadows);
