#pragma once

// The renderer of the particle system on its game object, which also draws
// the systems of descendant game objects that have no renderer of their own.
// Its settings say how particles become quads or meshes; the systems hand it
// their combined local bounds after every frame.

#include "Runtime/Filters/Renderer.h"
#include "Runtime/Particles/ParticleBillboards.h"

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

    // Drawing runs through the particle batch; a single subset draws nothing.
    void Render(int /*subsetIndex*/, const VertexChannelBindings& /*channels*/) override {}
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
};
