#include "Runtime/Particles/ParticleSystemRenderer.h"

IMPLEMENT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticle)
{
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

void ParticleSystemRenderer::SetRendererBounds(const Vector3f& centre, const Vector3f& extents)
{
    SetLocalAABB(AABB(centre, extents));
    BoundsChanged();
}
