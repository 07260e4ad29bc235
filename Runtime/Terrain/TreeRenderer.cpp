/*
 * Draws a terrain's trees for one camera, near ones as meshes and far ones as camera-facing
 * pictures, with a fade between the two. Building sorts the instances into a binary tree over the
 * ground plane and makes mesh renderers for each instance with a usable prototype and mesh. Render
 * then culls that tree: near leaves are sorted tree by tree into mesh and billboard lists, far
 * leaves are drawn whole from a cached mesh. The squared distance that culling stores in a tree
 * instance is read again by the sort and the fade, so both belong to the latest Render.
 * CollectTreeRenderers hands out the mesh trees of that Render and must therefore follow it.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRendering.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Geometry/DynamicVBO.h"
#include "Runtime/Core/Geometry/Intersection.h"
#include "Runtime/Core/Geometry/PerlinNoise.h"
#include "Runtime/Core/Geometry/WindSource.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/RenderingUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderGlobals.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainShaders.h"
#include "Runtime/Terrain/TreeImposter.h"

using Orvex::Material;

namespace TreeRendererCpp
{
constexpr int kHiddenHideFlags = 13;
constexpr int kMeshHideFlags = 4;
constexpr size_t kBlockBytes = 8192;
// Four vertices a tree make 65536 at this count. GenerateBillboardMesh and the index sort in
// CullTrees must apply the same cap, or triangles would point at vertices that were not written.
constexpr int kMaxTreesPerBillboardMesh = 16384;

float SqrDistanceXZ(const Vector3f& a, const Vector3f& b)
{
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// Zero while the point is above, below or inside the box, because height is ignored; otherwise the
// squared distance to the nearest edge or corner on the ground plane. A camera at x 12, z 0 beside
// a box reaching to x 9 and spanning z 0 gives 9.
float SqrDistanceXZToBox(const Vector3f& p, const AABB& box)
{
    const Vector3f lo = box.m_Center - box.m_Extent, hi = box.m_Center + box.m_Extent;
    const float dx = p.x < lo.x ? lo.x - p.x : p.x > hi.x ? p.x - hi.x : 0.0f;
    const float dz = p.z < lo.z ? lo.z - p.z : p.z > hi.z ? p.z - hi.z : 0.0f;
    return dx * dx + dz * dz;
}

void Encapsulate(Vector3f& lo, Vector3f& hi, const Vector3f& p)
{
    lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
}

AABB FromMinMax(const Vector3f& lo, const Vector3f& hi)
{
    return AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
}

// Instance positions are fractions of the terrain size, so 0.5 on a terrain 1000 wide that starts
// at 200 becomes 700.
Vector3f WorldPosition(const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    return Vector3f(tree.position.x * size.x + position.x, tree.position.y * size.y + position.y,
                    tree.position.z * size.z + position.z);
}

AABB WorldBounds(const TreeDatabase& database, const TreeInstance& tree, const Vector3f& position, const Vector3f& size)
{
    const Vector3f world = WorldPosition(tree, position, size);
    const auto& prototypes = database.GetRenderPrototypes();
    // An instance whose prototype does not exist shrinks to a point at its position, so bounds can
    // still be computed for the node that holds it.
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return AABB(world, Vector3f(0, 0, 0));
    const AABB& local = prototypes[size_t(tree.index)].bounds;
    const float ws = tree.widthScale, hs = tree.heightScale;
    return AABB(world + Vector3f(ws * local.m_Center.x, hs * local.m_Center.y, ws * local.m_Center.z),
                Vector3f(ws * local.m_Extent.x, hs * local.m_Extent.y, ws * local.m_Extent.z));
}

// The sRGB decoding curve: a straight piece near black, a power above it. BillboardColor passes
// products of two values in 0..1, so for it the last branch is reached at exactly 1 and returns 1.
float ToLinear(float c)
{
    if (c <= 0.04045f)
        return c / 12.92f;
    if (c < 1.0f)
        return std::pow((c + 0.055f) / 1.055f, 2.4f);
    return std::pow(c, 2.4f);
}

uint8_t PackChannel(float c)
{
    return uint8_t(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f));
}

// The result belongs to the caller; TreeRenderer deletes it in its destructor. If the billboard
// shader is not found the absence is reported and Diffuse takes its place, which is why
// BindImposterTexture asks for the texture property before setting it.
Material* FindBillboardMaterial()
{
    const char* const name = "Hidden/TerrainEngine/BillboardTree";
    Shader* shader = FindTerrainShader(name);
    if (shader == nullptr)
    {
        ReportMissingTerrainShaders({name});
        shader = FindTerrainShader("Diffuse");
    }
    return Material::CreateMaterial(shader, kHiddenHideFlags);
}

Mesh* NewBillboardMesh(const char* name)
{
    auto* mesh =
        static_cast<Mesh*>(Object::CreateObjectOfClass(ClassID(Mesh), 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetHideFlags(kMeshHideFlags);
    mesh->SetName(name);
    return mesh;
}

// With its notices: a camera's one-frame renderer may still hold it.
void DestroyMesh(Mesh* mesh)
{
    mesh->PrepareForDestroy();
    DeleteObjectNow(mesh);
}

const FastPropertyName& MainTex()
{
    // A static inside the function is resolved on the first call, not during static
    // initialization.
    static const FastPropertyName name("_MainTex");
    return name;
}

// Must be called again whenever the imposter's current texture changes: after the imposter is
// created anew and after UpdateImposters returns true.
void BindImposterTexture(Material* material, const ImposterRenderTexture& imposter)
{
    if (material != nullptr && material->HasProperty(MainTex().index))
        material->SetTexture(MainTex().index, imposter.GetTexture());
}
} // namespace TreeRendererCpp

// Turns the requested distances into a consistent set. With pictures, 50, 200 and a fade of 20
// give full billboards from 70, so the squares are 40000 and 4900.
TreeRendering::Distances TreeRendering::EffectiveDistances(bool imposterSupport, float billboardDistance,
                                                           float treeDistance, float crossFadeLength)
{
    float bd = billboardDistance, td = treeDistance, cf = crossFadeLength;
    if (imposterSupport)
    {
        bd = std::min(bd, td);
        // Relies on the billboard distance having been limited to the tree distance just before,
        // so the room left is not negative. With 190 and 200 a fade of 20 is cut to 10, and the
        // fade ends no later than the trees do.
        cf = cf < 0.0f ? 0.0f : std::min(cf, td - bd);
    }
    else
    {
        // Without pictures trees end where billboards would have begun. Both squares are then
        // equal, so CullTrees finds no distance at which a leaf or a tree becomes a billboard.
        td = bd;
        cf = 0.0f;
    }
    const float full = bd + cf;
    return Distances{td, bd, cf, td * td, full * full};
}

// The weight of the mesh: 1 up to the start of the fade, 0 at the full billboard distance,
// smoothed at both ends. With 70 and 20, a tree 55 away has x 0.75 and weight 0.84, one 60 away
// has 0.5.
float TreeRendering::CrossFade(float fullBillboardDistance, float crossFadeLength, float sqrDistance)
{
    // A fade of no length would divide by zero; the mesh then keeps its full weight.
    if (std::fabs(crossFadeLength) < 1e-6f)
        return 1.0f;
    const float x = std::clamp((fullBillboardDistance - std::sqrt(sqrDistance)) / crossFadeLength, 0.0f, 1.0f);
    return 3.0f * x * x - 2.0f * x * x * x;
}

// Numbers the nine regions around a box on the ground plane, in rows by z and columns by x. Beyond
// both maxima is 2 + 0 = 2, below both minima is 0 + 6 = 6, and over the box is 1 + 3 = 4.
int TreeRendering::ViewCase(const Vector3f& camera, const AABB& bounds)
{
    const Vector3f lo = bounds.m_Center - bounds.m_Extent, hi = bounds.m_Center + bounds.m_Extent;
    const int xi = camera.x > hi.x ? 2 : camera.x > lo.x ? 1 : 0;
    const int zi = camera.z > hi.z ? 0 : camera.z > lo.z ? 3 : 6;
    return xi + zi;
}

// The table is indexed by ViewCase and points from the box towards the camera: case 2, beyond both
// maxima, gives (1, 0, 1). Case 4 and values outside 0..8 give a zero vector. A change to the
// numbering in ViewCase has to be made here too.
Vector3f TreeRendering::ViewCaseDirection(int viewCase)
{
    static const Vector3f directions[9] = {{-1, 0, 1}, {0, 0, 1},   {1, 0, 1},  {-1, 0, 0}, {0, 0, 0},
                                           {1, 0, 0},  {-1, 0, -1}, {0, 0, -1}, {1, 0, -1}};
    return viewCase >= 0 && viewCase < 9 ? directions[viewCase] : Vector3f(0, 0, 0);
}

ColorRGBA32 TreeRendering::BillboardColor(const TreeInstance& tree, bool linear)
{
    // The loop reads r, g, b and a through one pointer, so it depends on the four being
    // consecutive bytes in that order.
    const uint8_t* c = &tree.color.r;
    const uint8_t* l = &tree.lightmapColor.r;
    uint8_t out[4];
    for (int i = 0; i < 4; ++i)
    {
        float v = (float(c[i]) / 255.0f) * (float(l[i]) / 255.0f);
        // Alpha stays as it is. With colour 255 and lightmap colour 128, a linear colour channel
        // becomes 55 while alpha, or a gamma channel, stays 128.
        if (linear && i < 3)
            v = TreeRendererCpp::ToLinear(v);
        out[i] = TreeRendererCpp::PackChannel(v);
    }
    return ColorRGBA32(out[0], out[1], out[2], out[3]);
}

// All four vertices get the tree's position; the quad's shape is in the second coordinates, as
// offsets across and up. The first coordinates hold the picture's horizontal area and half the
// picture's size, signed for the lower and upper edge. With height 10, visible height 8, width 6
// and scales of 1, the offsets run from -3 to 3 and from -2 to 8, and the half size is 5.
void TreeRendering::BillboardQuad(const TreeDatabase::Prototype& prototype, const TreeInstance& tree,
                                  const Vector3f& worldPosition, float areaX, float areaWidth, bool linear,
                                  BillboardVertex out[4], AABB& bounds)
{
    const float L = prototype.treeHeight, J = prototype.treeVisibleHeight, K = prototype.treeWidth;
    const float ws = tree.widthScale, hs = tree.heightScale;
    const float R = std::max(L, K);
    const float S = ws * R;
    const float W = ws * K * 0.5f;
    // A tree wider than it is tall has a picture as high as it is wide, and the excess is split
    // between top and bottom. Height 10 and width 14 add 2 at each end, so a visible height of 8
    // gives offsets from -4 to 10.
    const float R2 = (R - L) * 0.5f;
    const float B = -hs * (L - J + R2);
    const float T = hs * (J + R2);
    const ColorRGBA32 color = BillboardColor(tree, linear);
    const Vector2f uv0[4] = {
        {areaX, -S * 0.5f}, {areaX + areaWidth, -S * 0.5f}, {areaX, S * 0.5f}, {areaX + areaWidth, S * 0.5f}};
    const Vector2f uv1[4] = {{-W, B}, {W, B}, {-W, T}, {W, T}};
    for (int v = 0; v < 4; ++v)
        out[v] = BillboardVertex{worldPosition, color, uv0[v], uv1[v]};
    // The box covers the tree's own height, without that margin: for height 10 and visible height
    // 8 it runs from 2 below the position to 8 above.
    bounds = AABB(Vector3f(worldPosition.x, worldPosition.y + hs * (J - L * 0.5f), worldPosition.z),
                  Vector3f(W, hs * L * 0.5f, W));
}

// ---- The binary tree ----------------------------------------------------

TreeBinaryTree::TreeBinaryTree(const TreeDatabase& owner, std::vector<int> trees)
    : database(&owner),
      instances(std::move(trees)),
      bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
{
}

// Deleting a node takes its mesh along. TreeRenderer keeps raw pointers to nodes in
// m_VisibleNodes, so that list must be emptied or finished with before the tree is released.
TreeBinaryTree::~TreeBinaryTree()
{
    DestroyBillboardMesh();
}

// Returns the node to state 0, which means no mesh and makes EnsureNodeBillboard build one. State
// 1 marks a mesh used by the latest cull, and -1 one that Render is still deciding about.
void TreeBinaryTree::DestroyBillboardMesh()
{
    if (billboardMesh != nullptr)
        TreeRendererCpp::DestroyMesh(billboardMesh);
    billboardMesh = nullptr;
    billboardState = 0;
}

// Nodes store indices into the database's instances, not copies. Removing or reordering instances
// therefore calls for a new tree; appending one can go through InjectTree.
std::unique_ptr<TreeBinaryTree> TreeBinaryTree::Build(const TreeDatabase& database, const Vector3f& terrainPosition,
                                                      const Vector3f& terrainSize, int perLeaf)
{
    std::vector<int> all(database.m_Instances.size());
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    auto root = std::make_unique<TreeBinaryTree>(database, std::move(all));
    root->Split(terrainPosition, terrainSize, perLeaf);
    return root;
}

void TreeBinaryTree::ComputeBounds(const Vector3f& terrainPosition, const Vector3f& terrainSize)
{
    if (instances.empty())
        return;
    const auto& trees = database->m_Instances;
    // Starting from a tree's position instead of from zero keeps the world origin out of the box.
    Vector3f lo = TreeRendererCpp::WorldPosition(trees[size_t(instances[0])], terrainPosition, terrainSize);
    Vector3f hi = lo;
    for (int index : instances)
    {
        const AABB box = TreeRendererCpp::WorldBounds(*database, trees[size_t(index)], terrainPosition, terrainSize);
        TreeRendererCpp::Encapsulate(lo, hi, box.m_Center - box.m_Extent);
        TreeRendererCpp::Encapsulate(lo, hi, box.m_Center + box.m_Extent);
    }
    bounds = TreeRendererCpp::FromMinMax(lo, hi);
}

// Halves the node on the wider ground axis until a leaf holds at most perLeaf trees. The plane
// comes from the trees' positions, not from the bounds, so one very wide tree does not shift it.
// Positions at x 0, 10 and 40 put it at 20: 40 goes left, 0 and 10 go right.
void TreeBinaryTree::Split(const Vector3f& terrainPosition, const Vector3f& terrainSize, int perLeaf)
{
    ComputeBounds(terrainPosition, terrainSize);
    if (int(instances.size()) <= perLeaf)
        return;
    const auto& trees = database->m_Instances;
    Vector3f lo = TreeRendererCpp::WorldPosition(trees[size_t(instances[0])], terrainPosition, terrainSize);
    Vector3f hi = lo;
    for (int index : instances)
        TreeRendererCpp::Encapsulate(
            lo, hi, TreeRendererCpp::WorldPosition(trees[size_t(index)], terrainPosition, terrainSize));
    const AABB positions = TreeRendererCpp::FromMinMax(lo, hi);
    // Trees standing on the same spot cannot be separated, so the node stays a leaf even above
    // perLeaf. Without this the recursion would have no useful plane.
    if (std::fabs(positions.m_Extent.x) < 1e-6f && std::fabs(positions.m_Extent.z) < 1e-6f)
        return;
    splitNormal = positions.m_Extent.x > positions.m_Extent.z ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
    splitDistance = -Dot(splitNormal, positions.m_Center);
    std::vector<int> leftList, rightList;
    for (int index : instances)
    {
        const Vector3f p = TreeRendererCpp::WorldPosition(trees[size_t(index)], terrainPosition, terrainSize);
        (Dot(splitNormal, p) + splitDistance > 0 ? leftList : rightList).push_back(index);
    }
    // Rounding can put all the trees on one side. Stopping here, before the indices are cleared,
    // leaves a complete leaf and prevents endless recursion.
    if (leftList.empty() || rightList.empty())
        return;
    // From here on the node is an inner one and its trees are held by the leaves below it.
    instances.clear();
    left = std::make_unique<TreeBinaryTree>(*database, std::move(leftList));
    right = std::make_unique<TreeBinaryTree>(*database, std::move(rightList));
    left->Split(terrainPosition, terrainSize, perLeaf);
    right->Split(terrainPosition, terrainSize, perLeaf);
}

// Adds the last instance of the database, which must already be appended. It goes down by the same
// plane test as Split and widens each box on its way, so culling a parent cannot hide the new
// tree. False means the tree was not added and the caller has to build anew.
bool TreeBinaryTree::InjectTree(const Vector3f& terrainPosition, const Vector3f& terrainSize, int perLeaf)
{
    const auto& trees = database->m_Instances;
    if (trees.empty())
        return false;
    const int index = int(trees.size()) - 1;
    const TreeInstance& tree = trees.back();
    const Vector3f p = TreeRendererCpp::WorldPosition(tree, terrainPosition, terrainSize);
    const AABB box = TreeRendererCpp::WorldBounds(*database, tree, terrainPosition, terrainSize);
    TreeBinaryTree* node = this;
    while (true)
    {
        Vector3f lo = node->bounds.m_Center - node->bounds.m_Extent, hi = node->bounds.m_Center + node->bounds.m_Extent;
        TreeRendererCpp::Encapsulate(lo, hi, box.m_Center - box.m_Extent);
        TreeRendererCpp::Encapsulate(lo, hi, box.m_Center + box.m_Extent);
        node->bounds = TreeRendererCpp::FromMinMax(lo, hi);
        if (node->IsLeaf())
            break;
        node = Dot(node->splitNormal, p) + node->splitDistance > 0 ? node->left.get() : node->right.get();
    }
    // The leaf's cached mesh lacks the new tree. Dropping it also sets state 0, so a node still
    // listed as visible is skipped by the release pass in Render and built again when next seen.
    node->sortCase = -1;
    node->DestroyBillboardMesh();
    if (node->instances.empty())
    {
        node->instances.push_back(index);
        // An empty leaf has a box at the origin, from which the loop above has just grown it;
        // computing from the tree alone replaces that.
        node->ComputeBounds(terrainPosition, terrainSize);
        return true;
    }
    // A leaf may grow to twice the size used for building before a rebuild is asked for, so single
    // additions are usually cheap. With 10 per leaf the 20th tree is still taken and the 21st is
    // refused.
    if (int(node->instances.size()) >= 2 * perLeaf)
        return false;
    node->instances.push_back(index);
    return true;
}

// ---- The renderer --------------------------------------------------------

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& terrainPosition, int lightmap)
    : lightmapIndex(lightmap)
{
    // Records are made for cameras the terrain tests fake, with no render manager.
    RenderManager* manager = GetRenderManagerPtr();
    m_LinearColorSpace = manager != nullptr && manager->GetEnvironment().linearColorSpace;
    bool anyMaterials = false;
    for (const TreeDatabase::Prototype& prototype : database.GetRenderPrototypes())
        anyMaterials = anyMaterials || !prototype.materials.empty();
    // With no material on any prototype m_Database stays null, and Render, ReloadTrees and
    // InjectTree return at once on that.
    if (!anyMaterials)
        return;
    m_Database = &database;
    m_TerrainSize = database.GetOwner()->GetHeightmap().GetSize();
    m_TerrainPosition = terrainPosition;
    m_Imposter = std::make_unique<ImposterRenderTexture>(database);
    m_BillboardMaterial = TreeRendererCpp::FindBillboardMaterial();
    TreeRendererCpp::BindImposterTexture(m_BillboardMaterial, *m_Imposter);
    if (!database.m_Instances.empty() && !database.GetRenderPrototypes().empty())
    {
        m_Root = TreeBinaryTree::Build(database, m_TerrainPosition, m_TerrainSize, TreeBinaryTree::kTreesPerLeaf);
        // Creating in instance order makes m_InstanceRanges[i] the entry of instance i, on which
        // later lookups depend.
        for (size_t i = 0; i < database.m_Instances.size(); ++i)
            CreateTreeRenderer(int(i));
    }
}

TreeRenderer::~TreeRenderer()
{
    // Comes before the tree is released, since it goes through the raw node pointers in
    // m_VisibleNodes.
    CleanupBillboardMeshes();
    if (m_BillboardMaterial != nullptr)
        DeleteObjectNow(m_BillboardMaterial);
    DeleteTreeRenderers();
    m_Imposter.reset();
    m_Root.reset();
}

Vector3f TreeRenderer::WorldPosition(const TreeInstance& tree) const
{
    return TreeRendererCpp::WorldPosition(tree, m_TerrainPosition, m_TerrainSize);
}

AABB TreeRenderer::TreeWorldBounds(const TreeInstance& tree) const
{
    return TreeRendererCpp::WorldBounds(*m_Database, tree, m_TerrainPosition, m_TerrainSize);
}

// Hands out raw memory from the last block and opens a new block when the rest is too short.
// Blocks do not move when the list of them grows, so earlier renderers keep their addresses.
// Nothing is given back singly; DeleteTreeRenderers drops all blocks together.
void* TreeRenderer::AllocateRenderer()
{
    // Rounds up to a multiple of the strictest scalar alignment, so the next renderer in the block
    // is aligned too. With an alignment of 16, 200 bytes would take 208.
    const size_t size =
        (sizeof(TreeMeshIntermediateRenderer) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
    if (m_Blocks.empty() || m_BlockUsed + size > TreeRendererCpp::kBlockBytes)
    {
        // Plain new[] gives the alignment of the largest scalar, which the
        // renderers need.
        m_Blocks.push_back(std::make_unique<unsigned char[]>(TreeRendererCpp::kBlockBytes));
        m_BlockUsed = 0;
    }
    void* where = m_Blocks.back().get() + m_BlockUsed;
    m_BlockUsed += size;
    return where;
}

void TreeRenderer::CreateTreeRenderer(int instance)
{
    // An empty range is entered before anything can fail. An instance without a prototype or mesh
    // thus still has its entry, and the indices of later instances stay right.
    m_InstanceRanges.push_back(Range{-1, 0});
    const TreeInstance& tree = m_Database->m_Instances[size_t(instance)];
    const auto& prototypes = m_Database->GetRenderPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return;
    const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
    Mesh* mesh = prototype.mesh.Resolve();
    if (mesh == nullptr)
        return;
    Matrix4x4f matrix;
    // The matrix holds the position alone. Width and height scale reach the shader as _Scale in
    // RenderMeshTrees, so the bounds have to be scaled by hand here.
    matrix.SetTranslate(WorldPosition(tree));
    AABB bounds = mesh->GetLocalAABB();
    const float oldExtent = bounds.m_Extent.y;
    bounds.m_Extent.y *= tree.heightScale;
    // Moves the centre by the growth of the half height, which keeps the lower edge where it was.
    // Centre 5 and half height 5 at scale 1.2 become 6 and 6, and the bottom stays at 0.
    bounds.m_Center.y += bounds.m_Extent.y - oldExtent;
    bounds.m_Extent.x *= tree.widthScale;
    bounds.m_Extent.z *= tree.widthScale;
    const int n = int(std::min<size_t>(prototype.materials.size(), mesh->GetSubMeshCount()));
    // The range covers consecutive entries, one for each submesh that has a material slot.
    // m_Renderers, m_RenderNodes and m_RendererBounds grow together in the loop below, so one
    // index serves all three.
    m_InstanceRanges.back() = Range{int(m_RenderNodes.size()), n};
    for (int k = 0; k < n; ++k)
    {
        auto* renderer = new (AllocateRenderer()) TreeMeshIntermediateRenderer();
        Material* material = prototype.materials[size_t(k)];
        renderer->Initialize(matrix, mesh, bounds, material != nullptr ? material->GetInstanceID() : 0, 0, false, false,
                             k);
        m_Renderers.push_back(renderer);
        SceneNode node;
        node.renderer = renderer;
        node.layer = 0;
        m_RenderNodes.push_back(node);
        AABB world = bounds;
        world.m_Center += WorldPosition(tree);
        m_RendererBounds.push_back(world);
    }
}

// The renderers were constructed in place, so their destructors must be called by hand before the
// blocks are freed. m_RenderNodes still points at them afterwards; ReloadTrees clears it directly
// after this call.
void TreeRenderer::DeleteTreeRenderers()
{
    for (TreeMeshIntermediateRenderer* renderer : m_Renderers)
        renderer->~TreeMeshIntermediateRenderer();
    m_Renderers.clear();
    m_Blocks.clear();
    m_BlockUsed = 0;
}

void TreeRenderer::ReloadTrees(int treesPerLeaf)
{
    if (m_Database == nullptr)
        return;
    // The nodes behind these pointers go away with the tree on the next line, and their
    // destructors release the meshes.
    m_VisibleNodes.clear();
    m_Root.reset();
    if (!m_Database->m_Instances.empty())
        m_Root = TreeBinaryTree::Build(*m_Database, m_TerrainPosition, m_TerrainSize, treesPerLeaf);
    DeleteTreeRenderers();
    m_RenderNodes.clear();
    m_RendererBounds.clear();
    m_InstanceRanges.clear();
    m_MeshTrees.clear();
    m_BillboardTrees.clear();
    for (size_t i = 0; i < m_Database->m_Instances.size(); ++i)
        CreateTreeRenderer(int(i));
}

// Call after one instance was appended to the database. If the tree refuses it, the rebuild takes
// it in with all the others, so it is not inserted a second time.
void TreeRenderer::InjectTree()
{
    if (m_Database == nullptr || m_Database->m_Instances.empty())
        return;
    const int last = int(m_Database->m_Instances.size()) - 1;
    if (m_Root == nullptr || !m_Root->InjectTree(m_TerrainPosition, m_TerrainSize, TreeBinaryTree::kTreesPerLeaf))
    {
        m_VisibleNodes.clear();
        m_Root = TreeBinaryTree::Build(*m_Database, m_TerrainPosition, m_TerrainSize, TreeBinaryTree::kTreesPerLeaf);
    }
    // Renderers exist for the instances before this one.
    while (int(m_InstanceRanges.size()) < last)
        CreateTreeRenderer(int(m_InstanceRanges.size()));
    // CreateTreeRenderer adds one range a call, even for an unusable instance, so the loop above
    // ends here. If the instance already has a range, no second set of renderers is made.
    if (int(m_InstanceRanges.size()) == last)
        CreateTreeRenderer(last);
}

// Writes four vertices a tree in list order. Leaf meshes are built without triangles, because
// CullTrees writes those in sorted order; the mesh for single billboards gets them here, since
// Render has already sorted its list.
void TreeRenderer::GenerateBillboardMesh(Mesh& mesh, const std::vector<int>& trees, bool buildIndices) const
{
    // One mesh addresses 65536 vertices with its 16-bit indices.
    const size_t count = std::min<size_t>(trees.size(), TreeRendererCpp::kMaxTreesPerBillboardMesh);
    std::vector<Vector3f> positions(count * 4);
    std::vector<ColorRGBAf> colors(count * 4);
    std::vector<Vector2f> uv0(count * 4), uv1(count * 4);
    const auto& prototypes = m_Database->GetRenderPrototypes();
    // Both branches yield a temporary vector, here a copy of the areas, and the reference keeps it
    // alive until the method returns.
    const auto& areas = m_Imposter != nullptr ? m_Imposter->GetAreas() : std::vector<Rectf>();
    Vector3f lo(0, 0, 0), hi(0, 0, 0);
    for (size_t t = 0; t < count; ++t)
    {
        const TreeInstance& tree = m_Database->m_Instances[size_t(trees[t])];
        const size_t p = size_t(tree.index);
        const Rectf area = p < areas.size() ? areas[p] : Rectf(0, 0, 0, 1);
        TreeRendering::BillboardVertex quad[4];
        AABB box;
        TreeRendering::BillboardQuad(prototypes[p], tree, WorldPosition(tree), area.x, area.width, m_LinearColorSpace,
                                     quad, box);
        for (int v = 0; v < 4; ++v)
        {
            positions[t * 4 + size_t(v)] = quad[v].position;
            const ColorRGBA32 c = quad[v].color;
            colors[t * 4 + size_t(v)] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
            uv0[t * 4 + size_t(v)] = quad[v].uv0;
            uv1[t * 4 + size_t(v)] = quad[v].uv1;
        }
        const Vector3f bmin = box.m_Center - box.m_Extent, bmax = box.m_Center + box.m_Extent;
        if (t == 0)
            lo = bmin, hi = bmax;
        TreeRendererCpp::Encapsulate(lo, hi, bmin);
        TreeRendererCpp::Encapsulate(lo, hi, bmax);
    }
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetColors(colors.data(), uint32_t(colors.size()));
    mesh.SetUv(0, uv0.data(), uint32_t(uv0.size()));
    mesh.SetUv(1, uv1.data(), uint32_t(uv1.size()));
    if (buildIndices)
    {
        std::vector<int32_t> indices;
        indices.reserve(count * 6);
        for (size_t t = 0; t < count; ++t)
        {
            const int32_t b = int32_t(t * 4);
            // Two triangles sharing the diagonal between the lower right and upper left corner.
            // CullTrees uses the same pattern.
            indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
        }
        mesh.SetSubMeshCount(1, false);
        mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
    }
    // Set from the tree boxes because the vertices of a quad all lie at the tree's position, so
    // bounds taken from them would miss the size of the trees.
    mesh.SetBounds(TreeRendererCpp::FromMinMax(lo, hi));
}

// Marks the leaf as used by this cull and builds its mesh if it has none. A new mesh has no
// triangles, and -1 equals none of the view cases 0..8, so CullTrees is sure to write them
// afterwards.
void TreeRenderer::EnsureNodeBillboard(TreeBinaryTree& node)
{
    if (node.billboardState == 0)
    {
        node.billboardMesh = TreeRendererCpp::NewBillboardMesh("tree billboard");
        GenerateBillboardMesh(*node.billboardMesh, node.instances, false);
        node.sortCase = -1;
    }
    node.billboardState = 1;
    m_VisibleNodes.push_back(&node);
}

// Sorts what is in range into m_MeshTrees, m_BillboardTrees and m_VisibleNodes. Distances ignore
// height. With full billboards from 70 and trees up to 200, a leaf 60 away is split up tree by
// tree, one 100 away is drawn whole, and one 210 away is skipped with all below it.
void TreeRenderer::CullTrees(TreeBinaryTree* node, const Vector3f& c, const Plane planes[6])
{
    if (node == nullptr)
        return;
    const float d = TreeRendererCpp::SqrDistanceXZToBox(c, node->bounds);
    if (d > m_Distances.sqrTreeDistance)
        return;
    if (!node->IsLeaf())
    {
        // Far groups first.
        if (Dot(node->splitNormal, c) + node->splitDistance > 0)
        {
            CullTrees(node->right.get(), c, planes);
            CullTrees(node->left.get(), c, planes);
        }
        else
        {
            CullTrees(node->left.get(), c, planes);
            CullTrees(node->right.get(), c, planes);
        }
        return;
    }
    auto& trees = m_Database->m_Instances;
    if (d <= m_Distances.sqrFullBillboardDistance)
    {
        for (int index : node->instances)
        {
            TreeInstance& tree = trees[size_t(index)];
            const float s = TreeRendererCpp::SqrDistanceXZ(c, WorldPosition(tree));
            // Kept in the instance itself for the sort in Render and the fade in RenderMeshTrees;
            // the next cull that reaches this tree overwrites it.
            tree.temporaryDistance = s;
            if (s >= m_Distances.sqrTreeDistance)
                continue;
            // Mesh trees are listed without a frustum test; CollectTreeRenderers passes their
            // bounds on with them. Single billboards are tested here because they are merged into
            // one mesh.
            if (s < m_Distances.sqrFullBillboardDistance)
                m_MeshTrees.push_back(index);
            else if (IntersectAABBFrustum(TreeWorldBounds(tree), planes))
                m_BillboardTrees.push_back(index);
        }
        return;
    }
    if (!IntersectAABBFrustum(node->bounds, planes))
        return;
    // From here the leaf is drawn whole, even if some of its trees lie past the tree distance.
    // That limit reaches the shader squared, in _TreeBillboardDistances.
    node->viewCase = TreeRendering::ViewCase(c, node->bounds);
    EnsureNodeBillboard(*node);
    // The order depends on the side the leaf is seen from, so the triangles are written again when
    // the camera crosses into another region or the mesh is new, not on each frame.
    if (node->viewCase == node->sortCase)
        return;
    node->sortCase = node->viewCase;
    // The vertices keep the order they were built in; the triangles follow
    // the trees back to front for this side of the leaf.
    const size_t count = std::min<size_t>(node->instances.size(), TreeRendererCpp::kMaxTreesPerBillboardMesh);
    std::vector<int> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = int(i);
    // Over the leaf there is no direction to sort along, and the trees keep their build order.
    if (node->viewCase != 4)
    {
        // The direction points to the camera, so a smaller product is farther away and comes
        // first.
        const Vector3f direction = TreeRendering::ViewCaseDirection(node->viewCase);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b)
                         {
                             return Dot(direction, trees[size_t(node->instances[size_t(a)])].position) <
                                    Dot(direction, trees[size_t(node->instances[size_t(b)])].position);
                         });
    }
    std::vector<int32_t> indices;
    indices.reserve(count * 6);
    for (int slot : order)
    {
        // A slot is the tree's place in the vertex arrays, so its four vertices begin at slot * 4
        // whatever its place in the drawing order.
        const int32_t b = slot * 4;
        indices.insert(indices.end(), {b, b + 1, b + 2, b + 2, b + 1, b + 3});
    }
    node->billboardMesh->SetSubMeshCount(1, false);
    node->billboardMesh->SetIndices(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles);
}

// Going through the visible nodes is enough: Render destroys the mesh of a leaf that drops out of
// view, so no other node holds one.
void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* node : m_VisibleNodes)
        node->DestroyBillboardMesh();
    m_VisibleNodes.clear();
    if (m_CrossFadeBillboardMesh != nullptr)
        TreeRendererCpp::DestroyMesh(m_CrossFadeBillboardMesh);
    m_CrossFadeBillboardMesh = nullptr;
}

// Queues the mesh for this camera. Its vertices are world positions already, so no tree or leaf
// transform is involved. m_BillboardProperties must have been filled before, and the hash is
// computed after the block is set because it covers that block.
void TreeRenderer::RenderBillboardMesh(Mesh& mesh, Camera& camera, int layer)
{
    MeshIntermediateRenderer* renderer = CreateMeshIntermediateRenderer(
        Matrix4x4f(), &mesh, m_BillboardMaterial->GetInstanceID(), layer, true, true, 0, &camera);
    if (renderer == nullptr)
        return;
    renderer->SetPropertyBlock(m_BillboardProperties);
    renderer->ComputeCustomPropertiesHash();
}

// The axes come from the imposter, to match the pictures, while the position is that of the
// viewing camera. UpdateImposters has to run first, since it may take the pictures from a new
// angle. The two billboard factors travel in the unused fourth components of the up vector and the
// position.
void TreeRenderer::SetBillboardCameraProperties(const Camera& camera)
{
    static const FastPropertyName right("_TreeBillboardCameraRight");
    static const FastPropertyName up("_TreeBillboardCameraUp");
    static const FastPropertyName front("_TreeBillboardCameraFront");
    static const FastPropertyName position("_TreeBillboardCameraPos");
    static const FastPropertyName distances("_TreeBillboardDistances");
    float angleFactor = 0, offsetFactor = 0;
    m_Imposter->GetBillboardParams(angleFactor, offsetFactor);
    const Vector3f r = m_Imposter->GetRight(), u = m_Imposter->GetUp(), f = m_Imposter->GetFront();
    const Vector3f p = camera.GetTransform().GetPosition();
    const float values[5][4] = {{r.x, r.y, r.z, 0},
                                {u.x, u.y, u.z, offsetFactor},
                                {f.x, f.y, f.z, 0},
                                {p.x, p.y, p.z, angleFactor},
                                {m_Distances.sqrTreeDistance, 0, 0, 0}};
    m_BillboardProperties.Clear();
    m_BillboardProperties.AddVector(right.index, values[0]);
    m_BillboardProperties.AddVector(up.index, values[1]);
    m_BillboardProperties.AddVector(front.index, values[2]);
    m_BillboardProperties.AddVector(position.index, values[3]);
    m_BillboardProperties.AddVector(distances.index, values[4]);
}

void TreeRenderer::Render(Camera& camera, const std::vector<Light*>& lights, int, int layer, float billboardDistance,
                          float treeDistance, float crossFadeLength)
{
    if (m_Root == nullptr || m_Database == nullptr)
        return;
    // Render texture support can differ from what the imposter was created with, so it is then
    // replaced and its texture bound again.
    if (m_Imposter->IsSupported() != RenderTexture::IsEnabled())
    {
        m_Imposter = std::make_unique<ImposterRenderTexture>(*m_Database);
        TreeRendererCpp::BindImposterTexture(m_BillboardMaterial, *m_Imposter);
    }
    const bool imposters = m_Imposter->IsSupported();
    m_Distances = TreeRendering::EffectiveDistances(imposters, billboardDistance, treeDistance, crossFadeLength);

    const Transform& cameraTransform = camera.GetTransform();
    const Vector3f position = cameraTransform.GetPosition();
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);

    const bool linear = GetRenderManager().GetEnvironment().linearColorSpace;
    // Vertex colours are converted when a mesh is built, so a change of colour space makes the
    // cached meshes stale. This must precede the copy of m_VisibleNodes below, as the cleanup
    // empties that list.
    if (linear != m_LinearColorSpace)
    {
        m_LinearColorSpace = linear;
        CleanupBillboardMeshes();
    }

    // Meshes live as long as their leaves stay in view. Leaves used last time are marked -1, the
    // cull sets those it meets again back to 1, and whatever is still -1 afterwards loses its
    // mesh.
    const std::vector<TreeBinaryTree*> previous = m_VisibleNodes;
    for (TreeBinaryTree* node : previous)
        if (node->billboardState == 1)
            node->billboardState = -1;
    m_VisibleNodes.clear();
    m_MeshTrees.clear();
    m_BillboardTrees.clear();
    CullTrees(m_Root.get(), position, planes);
    for (TreeBinaryTree* node : previous)
        if (node->billboardState == -1)
            node->DestroyBillboardMesh();

    auto& trees = m_Database->m_Instances;
    // Farthest first, as the single billboards are drawn in the order of this list.
    std::stable_sort(m_BillboardTrees.begin(), m_BillboardTrees.end(),
                     [&](int a, int b)
                     { return trees[size_t(a)].temporaryDistance > trees[size_t(b)].temporaryDistance; });

    if (Tintforge::GlobalPropertySheet != nullptr)
    {
        static const FastPropertyName directions[4] = {
            FastPropertyName("_TerrainTreeLightDirections0"), FastPropertyName("_TerrainTreeLightDirections1"),
            FastPropertyName("_TerrainTreeLightDirections2"), FastPropertyName("_TerrainTreeLightDirections3")};
        static const FastPropertyName colors[4] = {
            FastPropertyName("_TerrainTreeLightColors0"), FastPropertyName("_TerrainTreeLightColors1"),
            FastPropertyName("_TerrainTreeLightColors2"), FastPropertyName("_TerrainTreeLightColors3")};
        const size_t used = std::min<size_t>(4, lights.size());
        // All four slots are written even with fewer lights: an unused one gets a zero colour, so
        // a light from an earlier call does not linger. Its direction is left as it was.
        for (size_t j = 0; j < 4; ++j)
        {
            if (j < used && lights[j] != nullptr)
            {
                // Negated, so it points back against the light's local z axis.
                const Vector3f d = -lights[j]->GetTransform().TransformDirection(Vector3f(0, 0, 1));
                Tintforge::GlobalPropertySheet->SetVectorXYZW(directions[j].index, d.x, d.y, d.z, 0);
                const ColorRGBAf& c = lights[j]->GetColor();
                Tintforge::GlobalPropertySheet->SetVectorXYZW(colors[j].index, c.r, c.g, c.b, c.a);
            }
            else
                Tintforge::GlobalPropertySheet->SetVectorXYZW(colors[j].index, 0, 0, 0, 0);
        }
    }
    if (RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();

    // Stays 1 when there are no pictures; otherwise the imposter's factor for its current pitch
    // replaces it. RenderMeshTrees uses it to place the squash plane.
    float offsetFactor = 1.0f;
    if (imposters)
    {
        // Runs before any billboard is queued, since the material's texture and the property block
        // have to match the pictures.
        if (m_Imposter->UpdateImposters(camera))
            TreeRendererCpp::BindImposterTexture(m_BillboardMaterial, *m_Imposter);
        SetBillboardCameraProperties(camera);
        float angleFactor = 0;
        m_Imposter->GetBillboardParams(angleFactor, offsetFactor);
    }
    for (TreeBinaryTree* node : m_VisibleNodes)
        if (node->billboardMesh != nullptr)
            RenderBillboardMesh(*node->billboardMesh, camera, layer);
    if (imposters && !m_BillboardTrees.empty())
    {
        // The mesh is kept between calls and refilled each time it is needed, hence the dynamic
        // mark.
        if (m_CrossFadeBillboardMesh == nullptr)
        {
            m_CrossFadeBillboardMesh = TreeRendererCpp::NewBillboardMesh("");
            m_CrossFadeBillboardMesh->MarkDynamic();
        }
        GenerateBillboardMesh(*m_CrossFadeBillboardMesh, m_BillboardTrees, true);
        RenderBillboardMesh(*m_CrossFadeBillboardMesh, camera, layer);
    }

    std::vector<int> kept;
    kept.reserve(m_MeshTrees.size());
    for (int index : m_MeshTrees)
        if (trees[size_t(index)].temporaryDistance < m_Distances.sqrFullBillboardDistance)
            kept.push_back(index);
    m_MeshTrees.swap(kept);
    RenderMeshTrees(camera, layer, offsetFactor, linear);
}

// Gives the renderers of the listed trees their properties for this camera. The fade weight f
// governs the bending, the squash and the shadows, so a mesh comes to rest and flattens as it
// nears the distance where its billboard takes over.
void TreeRenderer::RenderMeshTrees(const Camera& camera, int layer, float offsetFactor, bool linear)
{
    static const FastPropertyName bendName("_TerrainEngineBendTree");
    static const FastPropertyName colorName("_Color");
    static const FastPropertyName cutoffName("_Cutoff");
    static const FastPropertyName scaleName("_Scale");
    static const FastPropertyName squashNormalName("_SquashPlaneNormal");
    static const FastPropertyName squashAmountName("_SquashAmount");
    static const FastPropertyName windName("_Wind");
    const Vector3f forward = camera.GetTransform().TransformDirection(Vector3f(0, 0, 1));
    const float t = float(GetRenderManager().GetEnvironment().timeSinceLevelLoad);
    const float full = m_Distances.billboardDistance + m_Distances.crossFadeLength;
    const auto& prototypes = m_Database->GetRenderPrototypes();
    for (int index : m_MeshTrees)
    {
        const Range range = m_InstanceRanges[size_t(index)];
        const TreeInstance& tree = m_Database->m_Instances[size_t(index)];
        // Also skips instances with an invalid prototype index, whose range stayed empty, so it
        // must come before the prototype is looked up.
        if (range.first == -1 || range.count <= 0)
            continue;
        const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
        Mesh* mesh = prototype.mesh.Resolve();
        if (mesh == nullptr)
            continue;
        const float f = TreeRendering::CrossFade(full, m_Distances.crossFadeLength, tree.temporaryDistance);
        const float ws = tree.widthScale, hs = tree.heightScale;
        const Vector3f world = WorldPosition(tree);
        const Vector3f& e = prototype.bounds.m_Extent;
        const Vector4f w =
            ComputeWindAtBounds(GetWindSourceList(), AABB(world, Vector3f(ws * e.x, hs * e.y, ws * e.z)));
        // Strength of the wind along the ground. The bend axis is horizontal and at right angles
        // to the wind, so the crown leans downwind; in still air there is no axis to normalize and
        // the bend stays the identity.
        const float g = std::sqrt(w.x * w.x + w.z * w.z);
        Quaternionf bend = Quaternionf::identity();
        // The lean is 7 degrees for each unit of wind and bend factor, turned into radians. Wind
        // 0.5 and factor 1 at full weight give 3.5 degrees.
        if (g > 1e-5f)
            bend = AxisAngleToQuaternion(Vector3f(w.z / g, 0, -w.x / g),
                                         f * prototype.bendFactor * 7.0f * 0.017453292f * g);
        // The noise depends on the position as well as on time, so trees apart from each other do
        // not sway in step.
        const float noiseX = PerlinNoise2D(world.x * 0.22f - t * 4.7f, world.x * 9.005f);
        const float noiseZ = PerlinNoise2D(world.z * 0.22f - t * 4.3f, world.z * 9.005f);
        const float a = f * prototype.bendFactor * w.w * 0.017453292f;
        // Adding 0.69 and dividing by 1.483 maps noise from -0.69..0.793 to 0..1, so the sway goes
        // to one side of the rest position and back.
        const Quaternionf sway = EulerToQuaternion(
            Vector3f(a * (noiseX + 0.69f) / 1.483f * 0.7f, 0.0f, a * (noiseZ + 0.69f) / 1.483f * 0.5f));
        const Matrix4x4f bendMatrix = QuaternionToMatrix4x4(bend * sway);
        const uint8_t* c = &tree.color.r;
        const uint8_t* l = &tree.lightmapColor.r;
        float colour[4];
        for (int i = 0; i < 4; ++i)
            colour[i] = float((int(c[i]) * (int(l[i]) + 1)) / 256) / 255.0f;
        // The range was fixed when the renderers were created. Taking the smallest of the three
        // counts keeps the loop inside the prototype's and the mesh's present arrays.
        const int n = std::min({range.count, int(prototype.materials.size()), int(mesh->GetSubMeshCount())});
        for (int k = 0; k < n; ++k)
        {
            const ColorRGBAf& base = prototype.baseColors[size_t(k)];
            ColorRGBAf tint(colour[0] * base.r, colour[1] * base.g, colour[2] * base.b, colour[3] * base.a);
            // Converted after the material's base colour is multiplied in, and without touching
            // alpha.
            if (linear)
                tint = ColorRGBAf(GammaToLinearSpace(tint.r), GammaToLinearSpace(tint.g), GammaToLinearSpace(tint.b),
                                  tint.a);
            ShaderPropertyBlock block;
            block.AddMatrix(bendName.index, bendMatrix.GetPtr());
            const float tintValues[4] = {tint.r, tint.g, tint.b, tint.a};
            block.AddVector(colorName.index, tintValues);
            block.AddFloat(cutoffName.index, 0.5f / prototype.inverseAlphaCutoff[size_t(k)]);
            const float scale[4] = {ws, hs, ws, 1};
            block.AddVector(scaleName.index, scale);
            // The plane faces along the view, and its fourth component is half the tree's scaled
            // width times the offset factor: width 6 at scale 1 and factor 1 gives 3.
            const float squashNormal[4] = {forward.x, forward.y, forward.z,
                                           prototype.treeWidth * ws * 0.5f * offsetFactor};
            block.AddVector(squashNormalName.index, squashNormal);
            block.AddFloat(squashAmountName.index, TreeRendering::SquashAmount(f));
            const float wind[4] = {w.x, w.y, w.z, w.w};
            block.AddVector(windName.index, wind);
            const size_t r = size_t(range.first + k);
            TreeMeshIntermediateRenderer* renderer = m_Renderers[r];
            renderer->SetTreeLayer(layer);
            // A tree inside the fade neither casts nor receives shadows; at a weight of 1 it does
            // both.
            renderer->SetCastShadows(f >= 1.0f);
            renderer->SetReceiveShadows(f >= 1.0f);
            renderer->SetLightmapIndex(lightmapIndex != -1 ? 254 : -1);
            renderer->SetPropertyBlock(block);
            renderer->ComputeCustomPropertiesHash();
            // The node holds its own copy of the layer, and CollectTreeRenderers hands out the
            // node, so it is updated along with the renderer.
            m_RenderNodes[r].layer = layer;
        }
    }
}

// Appends to the caller's lists without clearing them, one node and one world box at the same
// position in each. The trees are those the latest Render kept, so that call must have been for
// the same camera.
void TreeRenderer::CollectTreeRenderers(std::vector<SceneNode>& nodes, std::vector<AABB>& bounds) const
{
    for (int index : m_MeshTrees)
    {
        if (index < 0 || size_t(index) >= m_InstanceRanges.size())
            continue;
        const Range range = m_InstanceRanges[size_t(index)];
        if (range.first == -1 || range.count <= 0)
            continue;
        for (int k = 0; k < range.count; ++k)
        {
            nodes.push_back(m_RenderNodes[size_t(range.first + k)]);
            bounds.push_back(m_RendererBounds[size_t(range.first + k)]);
        }
    }
}
