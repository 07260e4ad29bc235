#pragma once

// Drawing a camera's skybox: a cube centred on the camera, far enough away
// and with a projection that never clips it at the far plane. A six-pass
// shader draws one textured face per pass; any other shader draws the whole
// cube with direction texture coordinates once per pass.

namespace Orvex
{
class Material;
}
class Camera;

struct SkyboxVertex
{
    float x, y, z;
    float u, v;
};

// Four vertices per face, faces in the order +Z, -Z, +X, -X, +Y, -Y.
extern const SkyboxVertex kSkyboxFaceVertices[6][4];

// Nothing for a null material. The device's world, view and projection
// matrices are restored afterwards.
void RenderSkybox(Orvex::Material* material, const Camera& camera);

// The level's skybox material comes from its render settings, which install
// the lookup; without one no skybox is drawn.
using SkyboxMaterialLookup = Orvex::Material* (*)();
void SetSkyboxMaterialLookup(SkyboxMaterialLookup lookup);
SkyboxMaterialLookup GetSkyboxMaterialLookup();
Orvex::Material* GetLevelSkyboxMaterial();
