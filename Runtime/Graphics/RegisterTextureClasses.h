#pragma once

// Hands the texture classes (Texture, Texture2D, Cubemap, Texture3D,
// RenderTexture) to the class registry; classes already there are left alone.
void RegisterTextureClassCallbacks();
