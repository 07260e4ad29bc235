#pragma once

// Drawing the visible renderers with another shader: each material picks the
// replacement shader's sub-shader whose tag value equals the value its own
// shader gives the tag ("RenderType" for the camera depth textures), and is
// skipped when there is none. Draws with the device's current target and
// projection; the view matrix is the render manager's current camera's.

#include "Runtime/Camera/RenderLoop.h"

#include <string>

// Source: every visible node of a culling.
void RenderSceneShaderReplacement(const DynamicArray<VisibleNode>& nodes, Shader* shader, const std::string& tag);
// Source: render-loop entries (their sort distance orders them).
void RenderSceneShaderReplacement(const DynamicArray<RenderObjectEntry>& entries, Shader* shader,
                                  const std::string& tag);
