/*
 * Turns a terrain's tree prefabs into render prototypes with measured sizes and their own material
 * copies, and maintains the list of placed trees. RebuildRenderPrototypes replaces all render
 * prototypes at once, running Set and, through it, SetupMaterial. AddTree, RemoveTrees and
 * RecalculateTreePositions edit the instances, then call ValidateTrees and notify the owner's
 * users, in that order. The owner pointer may be null for Set, but the instance methods
 * dereference it.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"

using Orvex::Material;

namespace TreeDatabaseCpp
{
// Run-time copies: not saved, not shown, not unloaded.
constexpr int kCopyHideFlags = 13;

// Takes the pointer by reference and nulls it, so a second call on the same slot does nothing.
void DestroyMaterial(Material*& material)
{
    if (material != nullptr)
        DeleteObjectNow(material);
    material = nullptr;
}

std::string PrefabName(const GameObject& prefab)
{
    return prefab.GetName();
}
} // namespace TreeDatabaseCpp

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_Owner(owner)
{
}

TreeDatabase::~TreeDatabase()
{
    DestroyRenderPrototypes();
}

void TreeDatabase::Prototype::DestroyMaterials()
{
    for (Material*& material : imposterMaterials)
        TreeDatabaseCpp::DestroyMaterial(material);
    for (Material*& material : materials)
        TreeDatabaseCpp::DestroyMaterial(material);
    imposterMaterials.clear();
    materials.clear();
    baseColors.clear();
    inverseAlphaCutoff.clear();
}

// Expects an entry without materials, because the assigns below overwrite the pointers without
// deleting what they point to. When something is missing it reports that and returns early, and
// the entry stays in the list with empty material arrays.
void TreeDatabase::Prototype::Set(const TreePrototype& source, TerrainData* owner, float bend)
{
    prefab = source.prefab;
    GameObject* object = prefab.Resolve();
    if (object == nullptr)
    {
        const std::string name = owner != nullptr ? owner->GetName() : "";
        const std::string message = "A tree couldn't be loaded because the prefab is missing.\nPlease select any "
                                    "instance of the " +
                                    name + " asset in a scene and make it reference only tree prefabs that exist.";
        ErrorStringObject(message.c_str(), owner != nullptr ? owner->GetInstanceID() : 0);
        return;
    }
    const std::string treeName = "The tree " + TreeDatabaseCpp::PrefabName(*object);
    auto* filter = static_cast<MeshFilter*>(object->QueryComponentDerivedFrom(ClassID(MeshFilter)));
    auto* renderer = static_cast<Renderer*>(object->QueryComponentDerivedFrom(ClassID(Renderer)));
    Mesh* sharedMesh = filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
    if (sharedMesh == nullptr || renderer == nullptr)
    {
        WarningStringObject(
            (treeName + " couldn't be instanced because the prefab contains no valid mesh renderer").c_str(),
            object->GetInstanceID());
        return;
    }
    mesh = filter->GetSharedMesh();

    const int count = renderer->GetMaterialCount();
    // All sources are resolved before the first copy is made, so a missing one can return with
    // nothing to free. By then mesh is already set; a user must therefore also check that the
    // material arrays are not empty.
    std::vector<Material*> sources(size_t(count), nullptr);
    for (int k = 0; k < count; ++k)
    {
        // Loaded when it is not yet: the prefab may come before its materials in the file.
        sources[size_t(k)] = PPtr<Material>::FromInstanceID(renderer->GetMaterialInstanceID(k)).Resolve();
        if (sources[size_t(k)] == nullptr)
        {
            WarningStringObject((treeName + " couldn't be instanced because one of the materials is missing").c_str(),
                                object->GetInstanceID());
            return;
        }
    }

    // The four arrays share one index, the renderer's material slot, which is also the submesh
    // drawn with it.
    imposterMaterials.assign(size_t(count), nullptr);
    materials.assign(size_t(count), nullptr);
    baseColors.assign(size_t(count), ColorRGBAf(0, 0, 0, 0));
    inverseAlphaCutoff.assign(size_t(count), 0.0f);
    // A shader without a billboard dependency only brings a warning; the prototype is still
    // completed.
    for (int k = 0; k < count; ++k)
        if (!SetupMaterial(k, *sources[size_t(k)]))
            WarningStringObject((treeName + " must use the Nature/Soft Occlusion shader. Otherwise "
                                            "billboarding/lighting will not work correctly.")
                                    .c_str(),
                                object->GetInstanceID());

    const AABB& local = sharedMesh->GetLocalAABB();
    const Vector3f& c = local.m_Center;
    const Vector3f& e = local.m_Extent;
    // The extent is half the size. With centre y 2 and extent y 3 the tree is 6 high, but its
    // visible height above the pivot is 5.
    treeHeight = 2.0f * e.y;
    treeVisibleHeight = c.y + e.y;
    // Measured from the pivot, not from the centre of the bounds: with centre x 0.5 and extent x 1
    // the sides lie at -0.5 and 1.5, so the reach is 1.5 (if z reaches no further) and the width
    // 2.85. For a height of 6 the aspect ratio is then 0.475.
    const float reach = std::max(std::max(std::fabs(c.x - e.x), std::fabs(c.x + e.x)),
                                 std::max(std::fabs(c.z - e.z), std::fabs(c.z + e.z)));
    treeWidth = 1.9f * reach;
    treeAspectRatio = treeWidth / treeHeight;
    bounds = local;
    bendFactor = bend;
}

// Fills one slot with two separate copies of the source, so the shader swap below touches only the
// imposter. Returns false only when there is no billboard shader; an index out of range changes
// nothing and returns true, so it brings no warning.
bool TreeDatabase::Prototype::SetupMaterial(int index, Material& source)
{
    if (index < 0 || size_t(index) >= materials.size())
        return true;
    static const FastPropertyName color("_Color");
    static const FastPropertyName cutoff("_Cutoff");
    static const FastPropertyName halfOverCutoff("_HalfOverCutoff");
    static const FastPropertyName bendTree("_TerrainEngineBendTree");
    const size_t k = size_t(index);
    baseColors[k] = source.HasProperty(color.index) ? source.GetColor(color.index) : ColorRGBAf(1, 1, 1, 1);
    // A cutoff of 0.25 gives 2; without the property the factor is 1, as for a cutoff of 0.5.
    inverseAlphaCutoff[k] = source.HasProperty(cutoff.index) ? 0.5f / source.GetFloat(cutoff.index) : 1.0f;
    // Old copies are deleted before they are replaced, so a slot can be set up again.
    TreeDatabaseCpp::DestroyMaterial(materials[k]);
    materials[k] = Material::CreateMaterialCopy(source, TreeDatabaseCpp::kCopyHideFlags);
    TreeDatabaseCpp::DestroyMaterial(imposterMaterials[k]);
    Material* imposter = Material::CreateMaterialCopy(source, TreeDatabaseCpp::kCopyHideFlags);
    imposterMaterials[k] = imposter;

    Shader* own = imposter->GetShader();
    Shader* billboard = own != nullptr ? own->GetDependency("BillboardShader") : nullptr;
    if (billboard == nullptr)
        return false;
    imposter->SetShader(billboard);
    // Set even when the source has no such properties; the imposter then gets white and a factor
    // of 1.
    imposter->SetColor(color.index, baseColors[k]);
    imposter->SetFloat(halfOverCutoff.index, inverseAlphaCutoff[k]);
    imposter->SetMatrix(bendTree.index, Matrix4x4f());
    return true;
}

void TreeDatabase::DestroyRenderPrototypes()
{
    for (Prototype& prototype : m_RenderPrototypes)
        prototype.DestroyMaterials();
    m_RenderPrototypes.clear();
}

void TreeDatabase::RebuildRenderPrototypes()
{
    DestroyRenderPrototypes();
    // The list is sized before any entry is filled, and render prototype i belongs to prototype i,
    // so TreeInstance::index fits both lists.
    m_RenderPrototypes.resize(m_Prototypes.size());
    for (size_t i = 0; i < m_Prototypes.size(); ++i)
        m_RenderPrototypes[i].Set(m_Prototypes[i], m_Owner, m_Prototypes[i].bendFactor);
}

// Returns a fraction of the terrain's height, not a world height: 30 on a terrain 120 high gives
// 0.25. Only x and z of the tree are read.
float TreeDatabase::HeightAt(const TreeInstance& tree) const
{
    const Heightmap& map = m_Owner->GetHeightmap();
    // A flat terrain has no height to divide by; its trees stand at the bottom.
    const float height = map.GetSize().y;
    if (!(height > 0.0f))
        return 0.0f;
    return map.GetInterpolatedHeight(tree.position.x, tree.position.z) / height;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
        tree.position.y = HeightAt(tree);
    ValidateTrees();
    m_Owner->UpdateUsers(kTerrainTreeInstances);
}

// An invalid prototype index is logged and changes nothing. The caller's y is ignored and replaced
// by the height of the ground.
bool TreeDatabase::AddTree(const TreeInstance& tree)
{
    if (tree.index < 0 || size_t(tree.index) >= m_Prototypes.size())
    {
        ErrorString(("Cannot add tree instance: invalid prototype index " + std::to_string(tree.index)).c_str());
        return false;
    }
    m_Instances.push_back(tree);
    m_Instances.back().position.y = HeightAt(m_Instances.back());
    ValidateTrees();
    m_Owner->UpdateUsers(kTerrainTreeInstances);
    return true;
}

// Removes the trees within a circle on the ground; position.y is compared with the tree's z, and
// height plays no part. A prototypeIndex of -1 matches all prototypes. A tree exactly on the
// circle is removed, since only a greater distance keeps it.
int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototypeIndex)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    const float sqrRadius = radius * radius;
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        if ((prototypeIndex != -1 && tree.index != prototypeIndex) || dx * dx + dz * dz > sqrRadius)
            kept.push_back(tree);
    }
    const int removed = int(m_Instances.size() - kept.size());
    // With nothing removed the list is untouched, and users get no notification.
    if (removed == 0)
        return 0;
    m_Instances.swap(kept);
    ValidateTrees();
    m_Owner->UpdateUsers(kTerrainTreeInstances);
    return removed;
}
