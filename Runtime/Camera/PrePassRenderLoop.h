#pragma once

// The opaque part of the light pre-pass path. A base pass writes every
// object's normal and specular power into a screen-size texture (and its
// depth into the camera's depth buffer), a lighting pass accumulates each
// visible light into one light buffer by drawing the light's volume or a
// screen quad with the built-in lighting shader, and a final pass draws the
// objects again with their materials, reading the light buffer. Objects
// whose shader has no pre-pass sub-shader come back as left-overs for the
// forward loop.

#include "Runtime/Camera/PrePassLighting.h"
#include "Runtime/Camera/RenderLoop.h"

#include <vector>

class RenderTexture;
struct CameraLightSet;

enum
{
    kDepthTextureModeDepth = 1,
    kDepthTextureModeDepthNormals = 2,
};

struct PrePassOutputs
{
    RenderTexture* depthTexture = nullptr;
    bool depthTextureAvailable = false;
    // Format of the light buffer the lights were accumulated into (or the
    // small cleared stand-in when no light drew).
    RenderTexture* lightBuffer = nullptr;
    RenderTexture* normalsTexture = nullptr;
    // With the camera's depth texture mode bit 1: depth and view-space
    // normals in one texture, also bound as "_CameraDepthNormalsTexture".
    RenderTexture* depthNormalsTexture = nullptr;
    // The main directional light's shadows collected over the screen.
    RenderTexture* mainLightShadows = nullptr;
    // Every texture above and the loop's other borrowed ones.
    std::vector<RenderTexture*> temporaries;
};

// Sorts the entries in place and draws those with a pre-pass sub-shader;
// the others are appended to leftOvers.
void RenderLightPrePass(RenderLoop& loop, DynamicArray<RenderObjectEntry>& entries,
                        DynamicArray<RenderObjectEntry>& leftOvers, const CameraLightSet& lights, bool linear,
                        PrePassOutputs& out);

// Returns the loop's textures to the pool once the camera no longer reads them.
void ReleasePrePassTextures(PrePassOutputs& outputs);

// Destroys the lighting materials and light meshes kept for the process,
// while the device they were made on still exists.
void CleanupPrePassResources();

// The shader the lighting pass draws with, looked up once per process (the
// script mapper first, then the built-in shader source).
Shader* FindPrePassLightingShader();
