#pragma once

// HaloManager (class 127, level-manager slot 19): the glowing discs that
// lights carry. Each halo faces the camera and is drawn with the built-in
// "Hidden/Internal-Halo" shader; all halos of a frame go into one triangle
// strip of the device's dynamic buffer, drawn when the render loops reach
// queue 3000. Lights own their halos through handles. Main thread only.

#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Serialize/ObjectSerialize.h"

#include <cstdint>
#include <vector>

class Camera;
namespace Orvex
{
class Material;
}

struct Halo
{
    Vector3f position;
    ColorRGBA32 color;
    float size;
    int32_t handle;
    uint32_t layers;
};
static_assert(sizeof(Halo) == 28, "halo records are 28 bytes");

// One vertex of the halo strip: position, colour, texture coordinate.
struct HaloVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(HaloVertex) == 24, "halo vertices are 24 bytes");

enum
{
    kHaloRenderQueue = 3000,
    kHaloVertexCount = 21,
    // 3120 x 21 = 65520 keeps one chunk below 65536 vertices.
    kMaxHalosPerChunk = 3120,
};

class HaloManager : public LevelGameManager, public Renderable
{
    REGISTER_DERIVED_CLASS(HaloManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    HaloManager(MemLabelId label, ObjectCreationMode mode);
    ~HaloManager() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Registers the manager as a renderable at queue 3000.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // A new halo at the origin, black, size 1, layer 0 only.
    int AddHalo();
    // Unknown handles change nothing.
    void UpdateHalo(int handle, const Vector3f& position, ColorRGBA32 color, uint32_t layers, float size);
    // Removes the first halo with the handle; the others keep their order.
    void DeleteHalo(int handle);

    void RenderRenderable(const CullResults& results) override;

    const std::vector<Halo>& GetHalos() const { return m_Halos; }

private:
    std::vector<Halo> m_Halos;
    bool m_Registered = false;
};

// The colour of a halo at view depth z (negative in front of the camera) and
// radius r: full until 2r away, then fading linearly to nothing at r.
ColorRGBA32 FadeHaloColor(ColorRGBA32 color, float z, float r);
// The 21 vertices of one halo around the view-space centre.
void WriteHaloVertices(const Vector3f& centre, float r, ColorRGBA32 color, HaloVertex* out);
// Fills up to min(count, 3120) x 21 vertices for the camera; returns how many
// halos were written (those behind, too near or on other layers are skipped).
int BuildHaloVertices(const std::vector<Halo>& halos, const Matrix4x4f& worldToCamera, uint32_t cullingMask,
                      HaloVertex* out);

void RegisterHaloManagerClass();
// The manager in level-manager slot 19; null without a loaded level.
HaloManager* GetHaloManagerPtr();
