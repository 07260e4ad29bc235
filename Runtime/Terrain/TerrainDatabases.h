#pragma once

// The stored parts of a terrain asset besides its heightmap: the texture
// layers, the detail patches and prototypes, and the trees. Each database
// describes its fields in the asset's layout; the tree arrays travel inside
// the detail database's block.

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"

class Mesh;
class TerrainData;

namespace TerrainTransfer
{
// The node flag that every stored vector carries.
constexpr int kVectorFlag = 0x200000;

template <class TransferFunction>
constexpr bool IsTypeTree()
{
    return std::is_same_v<TransferFunction, TypeTreeBuilder>;
}

// A run of fields grouped under one named node in the type tree; the other
// passes only see the fields.
template <class TransferFunction, class Body>
void Group(TransferFunction& transfer, void* data, const char* name, const char* typeName, Body body)
{
    if constexpr (IsTypeTree<TransferFunction>())
    {
        transfer.BeginField(name, typeName, data, 0);
        body();
        transfer.EndField();
    }
    else
        body();
}

template <class TransferFunction>
void Bounds(TransferFunction& transfer, AABB& bounds, const char* name)
{
    Group(transfer, &bounds, name, "AABB",
          [&]
          {
              transfer.Transfer(bounds.m_Center, "m_Center", kVectorFlag);
              transfer.Transfer(bounds.m_Extent, "m_Extent", kVectorFlag);
          });
}

template <class TransferFunction>
void Color(TransferFunction& transfer, ColorRGBAf& color, const char* name)
{
    Group(transfer, &color, name, "ColorRGBA",
          [&]
          {
              transfer.Transfer(color.r, "r");
              transfer.Transfer(color.g, "g");
              transfer.Transfer(color.b, "b");
              transfer.Transfer(color.a, "a");
          });
}

// A colour of four bytes, stored as one word in memory order.
template <class TransferFunction>
void PackedColor(TransferFunction& transfer, ColorRGBA32& color, const char* name)
{
    uint32_t word;
    std::memcpy(&word, &color, 4);
    Group(transfer, &color, name, "ColorRGBA", [&] { transfer.Transfer(word, "rgba"); });
    if (transfer.IsReading())
        std::memcpy(static_cast<void*>(&color), &word, 4);
}

// An array of vectors, whose element nodes carry the vector flag too.
template <class TransferFunction>
void VectorArray(TransferFunction& transfer, std::vector<Vector3f>& values, const char* name)
{
    if constexpr (IsTypeTree<TransferFunction>())
    {
        transfer.BeginField(name, "vector", &values, 0);
        transfer.BeginArray("Array", "Array", nullptr, 0);
        Vector3f element(0, 0, 0);
        transfer.Transfer(element, "data", kVectorFlag);
        transfer.EndArray();
        transfer.EndField();
    }
    else
        transfer.Transfer(values, name);
}
} // namespace TerrainTransfer

struct SplatPrototype
{
    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15, 15);
    Vector2f tileOffset = Vector2f(0, 0);

    static const char* GetTypeString() { return "SplatPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(texture, "texture");
        transfer.Transfer(normalMap, "normalMap");
        transfer.Transfer(tileSize, "tileSize", TerrainTransfer::kVectorFlag);
        transfer.Transfer(tileOffset, "tileOffset", TerrainTransfer::kVectorFlag);
    }
};

class SplatDatabase
{
public:
    explicit SplatDatabase(TerrainData* owner)
        : m_Owner(owner)
    {
    }
    // Deletes the base map.
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    // Makes every alpha map entry of the first ceil(n / 4) that does not
    // resolve (the first with all weight on layer 0, the rest empty) and marks
    // the base map dirty; nothing for an asset prepared on the loading thread
    // (awake mode with the value 2).
    void CreateMissingAlphamaps(int awakeMode);
    // Blends every layer's texture by its weights into the base map (16.16
    // fixed point over packed pixels); without `upload` the texture is not
    // made a live object (the loading thread).
    void RecalculateBasemap(bool upload);
    bool RecalculateBasemapIfDirty();
    // Gives a base map built on the loading thread its instance id and sends
    // it to the device.
    void UploadBasemap();
    // A x A x n interleaved weights; missing or wrongly sized maps count zero.
    void GetSplatAlphas(std::vector<uint8_t>& out);
    Texture2D* GetAlphaTexture(int index) const;
    Texture2D* GetBasemap() const { return m_Basemap; }
    bool IsBasemapDirty() const { return m_BasemapDirty; }
    // Whether every layer texture and alpha map it names is loaded already.
    // The loading thread builds the base map only then: looking up one that
    // is not would load it outside the loader's awake queue, and it would
    // never be sent to the device.
    bool TexturesLoaded() const;

    static const char* GetTypeString() { return "SplatDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Splats, "m_Splats");
        transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
    }

    TerrainData* GetOwner() const { return m_Owner; }

    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;

private:
    Texture2D* CreateAlphamap(const ColorRGBAf& color);

    TerrainData* m_Owner;
    Texture2D* m_Basemap = nullptr;
    bool m_BasemapDirty = true;
};

struct DetailPatch
{
    AABB bounds;
    std::vector<uint8_t> layerIndices;
    // Per entry of layerIndices, samples x samples object counts.
    std::vector<uint8_t> numberOfObjects;

    static const char* GetTypeString() { return "DetailPatch"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TerrainTransfer::Bounds(transfer, bounds, "bounds");
        transfer.Transfer(layerIndices, "layerIndices");
        transfer.Align();
        transfer.Transfer(numberOfObjects, "numberOfObjects");
        transfer.Align();
    }
};

struct DetailPrototype
{
    PPtr<GameObject> prototype;
    PPtr<Texture2D> prototypeTexture;
    float minWidth = 1;
    float maxWidth = 2;
    float minHeight = 1;
    float maxHeight = 2;
    float noiseSpread = 10;
    float bendFactor = 1;
    ColorRGBAf healthyColor = ColorRGBAf(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1);
    ColorRGBAf dryColor = ColorRGBAf(205 / 255.0f, 188 / 255.0f, 26 / 255.0f, 1);
    float lightmapFactor = 1;
    int renderMode = 2;
    int usePrototypeMesh = 0;

    static const char* GetTypeString() { return "DetailPrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(prototype, "prototype");
        transfer.Transfer(prototypeTexture, "prototypeTexture");
        transfer.Transfer(minWidth, "minWidth");
        transfer.Transfer(maxWidth, "maxWidth");
        transfer.Transfer(minHeight, "minHeight");
        transfer.Transfer(maxHeight, "maxHeight");
        transfer.Transfer(noiseSpread, "noiseSpread");
        transfer.Transfer(bendFactor, "bendFactor");
        TerrainTransfer::Color(transfer, healthyColor, "healthyColor");
        TerrainTransfer::Color(transfer, dryColor, "dryColor");
        transfer.Transfer(lightmapFactor, "lightmapFactor");
        transfer.Transfer(renderMode, "renderMode");
        transfer.Transfer(usePrototypeMesh, "usePrototypeMesh");
    }
};

struct TreeInstance
{
    // x and z from 0 to 1 across the terrain, y the height over the scale's y.
    Vector3f position = Vector3f(0, 0, 0);
    float widthScale = 0;
    float heightScale = 0;
    ColorRGBA32 color = ColorRGBA32(0, 0, 0, 0);
    ColorRGBA32 lightmapColor = ColorRGBA32(0, 0, 0, 0);
    int index = 0;
    // The tree renderer's squared horizontal distance to the camera.
    float temporaryDistance = 0;

    static const char* GetTypeString() { return "TreeInstance"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(position, "position", TerrainTransfer::kVectorFlag);
        transfer.Transfer(widthScale, "widthScale");
        transfer.Transfer(heightScale, "heightScale");
        TerrainTransfer::PackedColor(transfer, color, "color");
        TerrainTransfer::PackedColor(transfer, lightmapColor, "lightmapColor");
        transfer.Transfer(index, "index");
    }
};

struct TreePrototype
{
    PPtr<GameObject> prefab;
    float bendFactor = 1;

    static const char* GetTypeString() { return "TreePrototype"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(prefab, "prefab");
        transfer.Transfer(bendFactor, "bendFactor");
    }
};

class Mesh;
namespace Orvex
{
class Material;
} // namespace Orvex

class TreeDatabase
{
public:
    // What the tree renderer, the imposter and the collider read of one
    // prototype. Copies share the material pointers; only the database
    // destroys them (DestroyMaterials).
    struct Prototype
    {
        PPtr<GameObject> prefab;
        PPtr<Mesh> mesh;
        std::vector<float> inverseAlphaCutoff;
        std::vector<Orvex::Material*> materials;
        std::vector<ColorRGBAf> baseColors;
        std::vector<Orvex::Material*> imposterMaterials;
        float treeHeight = 1;
        float treeVisibleHeight = 1;
        float treeWidth = 1;
        float treeAspectRatio = 1;
        AABB bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        float bendFactor = 0;

        // Fills the record from the prototype's prefab, logging why a prefab
        // cannot be drawn.
        void Set(const TreePrototype& source, TerrainData* owner, float bend);
        // False when the material's shader names no billboard shader.
        bool SetupMaterial(int index, Orvex::Material& source);
        void DestroyMaterials();
    };

    explicit TreeDatabase(TerrainData* owner);
    ~TreeDatabase();
    TreeDatabase(const TreeDatabase&) = delete;
    TreeDatabase& operator=(const TreeDatabase&) = delete;

    // Clamps the positions into the terrain and removes the instances of
    // prototypes that do not exist, logging each such index once, ascending.
    void ValidateTrees();
    // Rebuilds the runtime prototype records and tells the users.
    void RefreshPrototypes();
    // Seats every tree on the heightmap.
    void RecalculateTreePositions();
    // Appends a tree standing on the heightmap; false for an unknown prototype.
    bool AddTree(const TreeInstance& tree);
    // Removes the trees of a prototype (-1: any) within the radius of the
    // normalized point (x, z); the number removed.
    int RemoveTrees(const Vector2f& position, float radius, int prototypeIndex);

    TerrainData* GetOwner() const { return m_Owner; }
    const std::vector<Prototype>& GetRenderPrototypes() const { return m_RenderPrototypes; }

    std::vector<TreeInstance> m_Instances;
    std::vector<TreePrototype> m_Prototypes;

private:
    void RebuildRenderPrototypes();
    void DestroyRenderPrototypes();
    float HeightAt(const TreeInstance& tree) const;

    TerrainData* m_Owner;
    std::vector<Prototype> m_RenderPrototypes;
};

class DetailDatabase
{
public:
    DetailDatabase(TerrainData* owner, TreeDatabase* trees)
        : m_Owner(owner),
          m_TreeDatabase(trees)
    {
    }
    // Deletes the atlas.
    ~DetailDatabase();
    DetailDatabase(const DetailDatabase&) = delete;
    DetailDatabase& operator=(const DetailDatabase&) = delete;

    static const char* GetTypeString() { return "DetailDatabase"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Patches, "m_Patches");
        transfer.Transfer(m_DetailPrototypes, "m_DetailPrototypes");
        transfer.Transfer(m_PatchCount, "m_PatchCount");
        transfer.Transfer(m_PatchSamples, "m_PatchSamples");
        TerrainTransfer::VectorArray(transfer, m_RandomRotations, "m_RandomRotations");
        TerrainTransfer::Color(transfer, m_WavingGrassTint, "WavingGrassTint");
        transfer.Transfer(m_WavingGrassStrength, "m_WavingGrassStrength");
        transfer.Transfer(m_WavingGrassAmount, "m_WavingGrassAmount");
        transfer.Transfer(m_WavingGrassSpeed, "m_WavingGrassSpeed");
        transfer.Transfer(m_TreeDatabase->m_Instances, "m_TreeInstances");
        transfer.Transfer(m_TreeDatabase->m_Prototypes, "m_TreePrototypes");
        transfer.Transfer(m_PreloadTextureAtlasData, "m_PreloadTextureAtlasData");
    }

    // The first way the patches break their layout (count x count patches,
    // samples x samples counts per layer of a patch), empty when they fit.
    std::string DescribeInconsistency() const;
    void ClearPatches();
    // The detail renderer rebuilds dirty prototypes' meshes and its atlas.
    void SetDetailPrototypesDirty() { m_PrototypesDirty = true; }
    bool AreDetailPrototypesDirty() const { return m_PrototypesDirty; }

    TerrainData* GetOwner() const { return m_Owner; }

    // A prototype's geometry at run time, made from its mesh or as a quad.
    struct PrototypeGeometry
    {
        std::vector<Vector3f> vertices;
        std::vector<Vector3f> normals;
        // Remapped into the atlas.
        std::vector<Vector2f> uvs;
        std::vector<ColorRGBA32> colors;
        std::vector<uint16_t> triangles;
    };
    // Refills every prototype's geometry; textures[i] is what prototype i
    // puts into the atlas (null for none).
    void RefreshPrototypes(std::vector<Texture2D*>& textures);
    // When dirty: the prototypes and the atlas they are drawn from.
    void UpdatePrototypesIfDirty();
    // On the loading thread: packs the stored atlas textures into an atlas
    // that gets its instance id when the prototypes are next refreshed.
    void BuildPreloadedAtlas();
    const std::vector<PrototypeGeometry>& GetPrototypeGeometry() const { return m_Geometry; }
    Texture2D* GetAtlas() const { return m_Atlas; }
    // The mesh of one patch's objects of one render mode (0 billboard grass,
    // 1 vertex-lit mesh, 2 waving grass mesh), placed deterministically by
    // seeded random numbers, an ordered dither and noise; null when it
    // would hold nothing. The caller owns it.
    Mesh* CreateDetailMesh(int x, int y, int mode, const Vector3f& terrainSize, float density);
    bool IsPatchEmpty(int x, int y) const;
    bool IsPatchDirty(int x, int y) const;
    void SetPatchDirty(int x, int y, bool dirty);
    // The 8 x 8 ordered-dither threshold (1 to 64) of a sample.
    static int DitherThreshold(int row, int column);
    // Objects a sample of count byte e gets at density d with threshold t.
    static int ObjectCount(int e, float density, int threshold, int vertexBudget, int prototypeVertices);

    std::vector<DetailPatch> m_Patches;
    std::vector<DetailPrototype> m_DetailPrototypes;
    int m_PatchCount = 0;
    int m_PatchSamples = 8;
    // Kept with the data; nothing at run time reads it.
    std::vector<Vector3f> m_RandomRotations;
    ColorRGBAf m_WavingGrassTint = ColorRGBAf(0.7f, 0.6f, 0.5f, 0);
    float m_WavingGrassStrength = 0.5f;
    float m_WavingGrassAmount = 0.5f;
    float m_WavingGrassSpeed = 0.5f;
    std::vector<PPtr<Texture2D>> m_PreloadTextureAtlasData;

private:
    void ComputeVertexAndIndexCount(const DetailPatch& patch, int mode, float density, int& vertices,
                                    int& indices) const;
    void GenerateMesh(Mesh& mesh, const DetailPatch& patch, int x, int y, int mode, const Vector3f& size, float density,
                      int vertexCount, int indexCount);
    const DetailPatch* GetPatch(int x, int y) const;

    TerrainData* m_Owner;
    TreeDatabase* m_TreeDatabase;
    bool m_PrototypesDirty = true;
    std::vector<PrototypeGeometry> m_Geometry;
    std::vector<uint8_t> m_DirtyPatches;
    Texture2D* m_Atlas = nullptr;
    std::vector<Rectf> m_AtlasRects;
};
