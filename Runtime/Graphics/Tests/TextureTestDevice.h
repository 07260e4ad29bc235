#pragma once

// The recording device the texture tests install as the main device, seen
// through plain types: its call log, the records of the surfaces it made,
// its built-in texture slots.

#include <cstdint>
#include <string>
#include <vector>

class RenderSurfaceBase;

namespace TextureTestDevice
{
void Install();
void Uninstall();

std::vector<std::string> Calls(const std::string& name);
const std::vector<std::string>& AllCalls();
int CountCalls(const std::string& name);
void ClearCalls();

// The bytes of the last 2D upload to the texture id (empty when none).
std::vector<uint8_t> UploadedBytes(int textureID);

// Every render-texture size refused, whatever its size.
void SetRefuseAllRenderTextureSizes(bool refuse);
// Read-back fills the rectangle with pixel (x, y) of the target =
// (x, y, x + y, 255), in the image's format.
void SetReadbackPattern(bool enabled);
void SetInsideFrame(bool inside);
void SetBackBufferSize(int width, int height);

struct SurfaceInfo
{
    int textureID;
    int width;
    int height;
    int samples;
    uint32_t flags;
    bool color;
};
SurfaceInfo Describe(const RenderSurfaceBase* surface);

// A built-in slot's texture id and its "_TexelSize" vector.
struct BuiltinSlot
{
    int textureID;
    float texelVector[4];
};
BuiltinSlot GetBuiltinSlot(int slot);
int64_t GetRenderTextureMemory();
} // namespace TextureTestDevice
