#include "Runtime/Camera/ObjectBounds.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"

namespace ObjectBounds
{
SpriteLocalBoundsFunction g_SpriteLocalBounds = nullptr;

// A renderer counts while it is enabled on an active game object: its place
// in the scene, not whether a camera saw it last frame, so an object's box
// does not change with what was drawn.
Renderer* VisibleRenderer(GameObject& go)
{
    Renderer* renderer = go.QueryComponent<Renderer>();
    if (renderer == nullptr || !renderer->ShouldBeInScene())
        return nullptr;
    return renderer;
}

bool MeshLocalBounds(GameObject& go, AABB& out)
{
    MeshFilter* filter = go.QueryComponent<MeshFilter>();
    if (filter == nullptr)
        return false;
    Mesh* mesh = filter->GetSharedMesh();
    if (mesh == nullptr)
        return false;
    out = mesh->GetLocalAABB();
    return true;
}
} // namespace ObjectBounds

void SetSpriteLocalBoundsFunction(SpriteLocalBoundsFunction function)
{
    ObjectBounds::g_SpriteLocalBounds = function;
}

bool CalculateLocalAABB(GameObject& go, AABB& out)
{
    if (Renderer* renderer = ObjectBounds::VisibleRenderer(go))
    {
        if (renderer->IsTransformInfoDirty() || renderer->AreBoundsDirty())
            renderer->UpdateTransformInfo();
        // The cached matrix and local box may hold the scale split off the
        // world matrix; going back through world-to-local removes it again.
        const Matrix4x4f toLocal = go.GetTransform().GetWorldToLocalMatrix() * renderer->GetWorldMatrix();
        TransformAABB(renderer->GetLocalAABB(), toLocal, out);
        return true;
    }
    if (ObjectBounds::MeshLocalBounds(go, out))
        return true;
    out = AABB::zero;
    return false;
}

bool CalculateWorldAABB(GameObject& go, AABB& out)
{
    if (Renderer* renderer = ObjectBounds::VisibleRenderer(go))
    {
        out = renderer->GetWorldAABB();
        return true;
    }
    AABB local;
    const bool found = ObjectBounds::MeshLocalBounds(go, local) ||
                       (ObjectBounds::g_SpriteLocalBounds != nullptr && ObjectBounds::g_SpriteLocalBounds(go, local));
    if (!found)
    {
        out = AABB::zero;
        return false;
    }
    TransformAABB(local, go.GetTransform().GetLocalToWorldMatrix(), out);
    return true;
}

AABB CalculateWorldAABBByValue(GameObject& go)
{
    AABB box;
    CalculateWorldAABB(go, box);
    return box;
}
