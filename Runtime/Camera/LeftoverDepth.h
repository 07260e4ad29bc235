#pragma once

// The depth of objects drawn outside the light pre-pass.
//
// The light pre-pass path draws its left-over objects (those without pre-pass
// passes) with the forward loop afterwards; their depth still has to reach
// the depth the lighting and the screen-space shadows read. This draws it
// with the camera depth shader, selected by "RenderType".

#include "Runtime/Camera/RenderLoop.h"

class Camera;
class RenderTexture;
struct CameraLightSet;

// depthTexture: the depth texture the loop drew itself (its colour and depth
// surfaces are bound), or null to draw into the camera target's depth buffer
// with the normals texture as colour. Does nothing unless the device has
// depth-stencil textures and either the main light is a shadowed directional
// light or the camera asks for a depth texture; in the first case only the
// shadow receivers that the forward loop can draw are taken.
void RenderLeftoverDepth(Camera& camera, const DynamicArray<RenderObjectEntry>& leftOvers, const CameraLightSet& lights,
                         RenderTexture* depthTexture, RenderTexture* normals, RenderTexture* target);
