#pragma once

// The forward loop's shadow steps: render a light's shadow map and, for the
// main directional light on devices that collect shadows in screen space,
// resolve it into a screen-size texture through the receivers'
// "SHADOWCOLLECTOR" passes, softened by a depth-aware blur for soft shadows.

#include "Runtime/Camera/ShadowMaps.h"

#include <vector>

class Camera;
class RenderTexture;
class Light;
struct CullResults;
struct VisibleLight;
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

// One light's shadow map for the forward loop: the map, or for a directional
// light on screen-space devices the collected texture (collected over the
// receivers). Null when the light casts nothing here. Leaves the shadow
// keywords off.
RenderTexture* RenderLightShadowMap(ShadowCullContext& context, const ShadowLight& light,
                                    const ShadowBounds& receiverBounds,
                                    const std::vector<const VisibleNode*>& receivers, ShadowReceiverData& receiving,
                                    bool firstCall);

// Screen-space collection sort key: material state, mesh key, transform
// type, then depth front to back.
uint64_t ScreenShadowCollectorKey(uint32_t stateKey, uint32_t rendererKey, int transformType, float clipDepth);

// Destroys the blur and collection materials kept for the process.
void CleanupShadowCollectionResources();

// The full-screen resolve of a directional light's map without receiver
// passes: every pixel's world position comes from the camera's depth texture
// (bound as "_CameraDepthTexture" by the caller) through the
// "Hidden/Internal-PrePassCollectShadows" material. Sets "_LightShadowData"
// to (1 - strength, 0, 0, 0). Used by the light pre-pass. Returns the
// collected texture, softened for soft shadows; the map goes back to the pool
// in every case, and null comes back when nothing could be collected (no
// shader, no texture), with the shadow keywords off.
RenderTexture* CollectShadowsFromDepthTexture(Camera& camera, const ShadowLight& light, RenderTexture* shadowMap,
                                              const ShadowReceiverData& receiving);

// A shadow-casting additive light of the forward loop and the map rendered
// for it.
struct ShadowedLightEntry
{
    const VisibleLight* light = nullptr;
    ShadowLight shadowLight;
    ShadowBounds receiverBounds;
    RenderTexture* shadowMap = nullptr;
    ShadowReceiverData receiving;
    bool screenSpace = false; // the map is a collected screen texture
};

// The shadows of one camera's forward render: the main directional light's
// map (or its collected texture) and the maps of the additive lights.
struct ForwardShadows
{
    bool enabled = false; // the device and the quality level allow shadows
    ShadowCullContext context;
    // Objects within the shadow receiving range, collected into screen space.
    std::vector<const VisibleNode*> receivers;
    const Light* mainLight = nullptr;
    ShadowLight mainShadowLight;
    ShadowReceiverData mainReceiving;
    RenderTexture* mainShadows = nullptr;
    bool mainScreenSpace = false;
    // mainShadows is the light pre-pass's collected texture, which that loop
    // returns to the pool.
    bool mainHandedOver = false;
    std::vector<ShadowedLightEntry> lights;

    bool InUse() const { return mainShadows != nullptr || !lights.empty(); }
    const ShadowedLightEntry* Find(const VisibleLight* light) const;
    ShadowedLightEntry* Find(const VisibleLight* light);
};

// The main light's shadows, rendered before any object is drawn and bound
// for the receiving passes, with the camera's target set up again. Nothing is
// touched when no light casts shadows this frame.
void RenderForwardShadows(Camera& camera, const CullResults& results, ForwardShadows& shadows);
// The same for the objects the light pre-pass left to the forward loop, drawn
// after it: only they receive, and preCollected (the pre-pass's collected
// texture of the main light, or null) replaces the map where receivers read
// screen-space shadows.
void RenderLeftOverShadows(Camera& camera, const CullResults& results, const std::vector<const VisibleNode*>& leftOvers,
                           RenderTexture* preCollected, ForwardShadows& shadows);
// Adds an additive light's receiver to its entry (made on first sight unless
// the light is too far to throw shadows within the shadow distance).
void AddShadowedLightReceiver(ForwardShadows& shadows, const VisibleLight& light, const AABB& receiverBounds);
// Renders the additive lights' maps; entries without one cast nothing.
void RenderAdditiveShadowMaps(Camera& camera, ForwardShadows& shadows, bool firstCall);
// Binds the main light's shadows for a base pass, or an additive light's.
void BindMainLightShadows(Camera& camera, const ForwardShadows& shadows);
void BindAdditiveLightShadows(Camera& camera, const ShadowedLightEntry& entry);
// Returns the additive lights' maps to the pool and forgets the lights.
void ReleaseAdditiveShadowMaps(ForwardShadows& shadows);
// Returns every map to the pool and turns the shadow keywords off.
void ReleaseForwardShadows(ForwardShadows& shadows);
