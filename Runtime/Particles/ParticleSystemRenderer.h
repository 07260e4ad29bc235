#pragma once

// The renderer of the particle system on its game object, which also draws
// the systems of descendant game objects that have no renderer of their own.
// Its settings say how particles become quads or meshes; the systems hand it
// their combined local bounds after every frame.

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Particles/ParticleBillboards.h"

class Mesh;
class ParticleSystem;
struct ParticleStorage;

class ParticleSystemRenderer : public Renderer
{
    REGISTER_DERIVED_CLASS(ParticleSystemRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    explicit ParticleSystemRenderer(MemLabelId label = kMemBaseObject, ObjectCreationMode mode = kCreateObjectDefault);
    ~ParticleSystemRenderer() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(sortMode, "sortMode");
        transfer.Transfer(maxParticleSize, "maxParticleSize");
        transfer.Transfer(cameraVelocityScale, "cameraVelocityScale");
        transfer.Transfer(velocityScale, "velocityScale");
        transfer.Transfer(lengthScale, "lengthScale");
        transfer.Transfer(normalDirection, "normalDirection");
    }

    static void InitializeClass();
    static void CleanupClass();

    // Draws this renderer alone, as a run of one.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // Mesh particles are never merged with other renderers.
    int GetParticleRenderMode() const override { return renderMode; }
    // The system on the same game object, or null.
    ParticleSystem* GetSystem() const;

    // A run of particle renderers drawn with the current pass: systems are
    // packed into shared chunks of at most 5 333 particles; channels are
    // the pass's (normals and tangents reach mesh particles only when it
    // reads them).
    static void RenderBatch(ParticleSystemRenderer* const* renderers, size_t count,
                            const VertexChannelBindings& channels);
    // One group whose rendered particles total particles, in one chunk when
    // they fit and none of them draws meshes.
    static void RenderGroup(ParticleSystemRenderer* const* renderers, size_t count, size_t particles,
                            const VertexChannelBindings& channels);
    // One system's geometry (with its renderer-less descendants'): into
    // target when given, else drawn here.
    static void Render(ParticleSystem& system, ParticleSystemRenderer& renderer, const VertexChannelBindings& channels,
                       ParticleBillboardVertex* target, size_t particles);

    // Mesh particles draw mesh slot index (0..3); its triangle list is taken
    // from the mesh now (null clears the slot).
    // Camera-facing quads of the store in dynamic-buffer chunks, sized by the
    // camera being drawn; for renderers that keep particles of their own.
    static void DrawBillboards(ParticleBillboardParameters& parameters, const ParticleStorage& store,
                               const ParticleRenderArrays& arrays, const VertexChannelBindings& channels);

    void SetMesh(int index, Mesh* mesh);
    static constexpr int kMaxMeshes = 4;
    // The local box of everything it draws; the bounds are marked changed.
    void SetRendererBounds(const Vector3f& centre, const Vector3f& extents);

    int32_t renderMode = kParticleBillboard;
    int32_t sortMode = kParticleSortNone;
    // Largest on-screen size, as a share of the viewport width.
    float maxParticleSize = 0.5f;
    float cameraVelocityScale = 0.0f;
    float velocityScale = 0.0f;
    float lengthScale = 2.0f;
    float normalDirection = 1.0f;
    // Mesh mode draws slots up to the first missing or empty one.
    PPtr<Mesh> meshes[kMaxMeshes];
    DynamicArray<uint16_t> meshTriangles[kMaxMeshes];
};
