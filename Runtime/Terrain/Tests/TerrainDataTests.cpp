// The terrain asset: its stored layout byte for byte and as a type tree, the
// checks that refuse a damaged asset, the tree check, the users and their
// messages, and the terrain manager it installs.

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Host/PhysicsKit/PhysicsKit.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Terrain/TerrainManager.h"
#include "Runtime/Terrain/Tests/TerrainTestSupport.h"

using namespace TerrainTests;

namespace TerrainDataTestsCpp
{
// The layout written out field by field from the asset's tables, independent
// of the transfer code.
struct Stream
{
    // Grows only at the end, so the order of the calls is the order of the fields in the stored
    // asset.
    std::vector<uint8_t> bytes;
    // Writes the least significant byte first by shifting, so the result doesn't depend on the
    // host's byte order: 0x00000201 becomes 01 02 00 00.
    void Word(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Int(int32_t v) { Word(uint32_t(v)); }
    // Copies the bit pattern instead of converting the value, so a comparison of streams is exact
    // to the last bit: 1.0f is stored as 00 00 80 3f.
    void Float(float f)
    {
        uint32_t v;
        std::memcpy(&v, &f, 4);
        Word(v);
    }
    // Aligns to the length of the whole stream, not of the last field, so it gives the right
    // padding only if everything before it has been written. A stream that is already a multiple
    // of four gets nothing.
    void Pad()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // A reference takes two words, matching the m_FileID and m_PathID nodes of the type tree. The
    // instance ID goes in the first and the second stays zero; a null reference is therefore eight
    // zero bytes.
    void Ref(const PPtr<Object>& p)
    {
        Int(p.GetInstanceID());
        Int(0);
    }
    void Vec2(Vector2f v)
    {
        Float(v.x);
        Float(v.y);
    }
    void Vec3(Vector3f v)
    {
        Float(v.x);
        Float(v.y);
        Float(v.z);
    }
    void Color(ColorRGBAf c)
    {
        Float(c.r);
        Float(c.g);
        Float(c.b);
        Float(c.a);
    }
    // Red ends up in the lowest byte, so the stored order is r, g, b, a. The colour (205, 180,
    // 160, 255) gives the word 0xffa0b4cd, written as cd b4 a0 ff.
    void Packed(ColorRGBA32 c) { Word(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24); }
    // The count is the number of real bytes, without the padding. Three layer indices take 4 + 3 +
    // 1 = 8 bytes, and the count still says 3.
    void Bytes(const std::vector<uint8_t>& b)
    {
        Int(int32_t(b.size()));
        bytes.insert(bytes.end(), b.begin(), b.end());
        Pad();
    }
};

// Builds the stream that a correct write of this asset must produce, reading the live fields
// directly. The order of the statements is the stored order and has to follow the type tree below;
// a field added to the asset needs its line here at the same place.
std::vector<uint8_t> ExpectedStream(TerrainData& t)
{
    Stream s;
    const std::string name = t.GetName();
    // Strings are stored as a count, the characters without a terminator, then padding. "Ground"
    // takes 4 + 6 + 2 = 12 bytes.
    s.Int(int32_t(name.size()));
    s.bytes.insert(s.bytes.end(), name.begin(), name.end());
    s.Pad();
    SplatDatabase& splats = t.GetSplatDatabase();
    s.Int(int32_t(splats.m_Splats.size()));
    for (SplatPrototype& p : splats.m_Splats)
    {
        s.Ref(p.texture);
        s.Ref(p.normalMap);
        s.Vec2(p.tileSize);
        s.Vec2(p.tileOffset);
    }
    s.Int(int32_t(splats.m_AlphaTextures.size()));
    for (auto& p : splats.m_AlphaTextures)
        s.Ref(p);
    s.Int(splats.m_AlphamapResolution);
    s.Int(splats.m_BaseMapResolution);
    DetailDatabase& details = t.GetDetailDatabase();
    s.Int(int32_t(details.m_Patches.size()));
    for (DetailPatch& patch : details.m_Patches)
    {
        s.Vec3(patch.bounds.m_Center);
        s.Vec3(patch.bounds.m_Extent);
        s.Bytes(patch.layerIndices);
        s.Bytes(patch.numberOfObjects);
    }
    s.Int(int32_t(details.m_DetailPrototypes.size()));
    for (DetailPrototype& p : details.m_DetailPrototypes)
    {
        s.Ref(p.prototype);
        s.Ref(p.prototypeTexture);
        for (float f : {p.minWidth, p.maxWidth, p.minHeight, p.maxHeight, p.noiseSpread, p.bendFactor})
            s.Float(f);
        s.Color(p.healthyColor);
        s.Color(p.dryColor);
        s.Float(p.lightmapFactor);
        s.Int(p.renderMode);
        s.Int(p.usePrototypeMesh);
    }
    s.Int(details.m_PatchCount);
    s.Int(details.m_PatchSamples);
    s.Int(int32_t(details.m_RandomRotations.size()));
    for (Vector3f v : details.m_RandomRotations)
        s.Vec3(v);
    s.Color(details.m_WavingGrassTint);
    s.Float(details.m_WavingGrassStrength);
    s.Float(details.m_WavingGrassAmount);
    s.Float(details.m_WavingGrassSpeed);
    // The trees are held by the tree database in memory but are stored inside the detail
    // database's node, between the grass settings and the atlas textures. That is why this block
    // interrupts the detail fields, which resume below with m_PreloadTextureAtlasData.
    TreeDatabase& trees = t.GetTreeDatabase();
    s.Int(int32_t(trees.m_Instances.size()));
    for (TreeInstance& tree : trees.m_Instances)
    {
        s.Vec3(tree.position);
        s.Float(tree.widthScale);
        s.Float(tree.heightScale);
        s.Packed(tree.color);
        s.Packed(tree.lightmapColor);
        s.Int(tree.index);
    }
    s.Int(int32_t(trees.m_Prototypes.size()));
    for (TreePrototype& p : trees.m_Prototypes)
    {
        s.Ref(p.prefab);
        s.Float(p.bendFactor);
    }
    s.Int(int32_t(details.m_PreloadTextureAtlasData.size()));
    for (auto& p : details.m_PreloadTextureAtlasData)
        s.Ref(p);
    Heightmap& map = t.GetHeightmap();
    s.Int(int32_t(map.m_Heights.size()));
    for (int16_t h : map.m_Heights)
    {
        // The cast to unsigned comes before the shift so that a negative height keeps its plain
        // two's complement bytes: -2 is 0xfffe and is written as fe ff.
        s.bytes.push_back(uint8_t(uint16_t(h)));
        s.bytes.push_back(uint8_t(uint16_t(h) >> 8));
    }
    // The sample count is odd for the square grids used here, so this padding really matters: 1089
    // samples take 2178 bytes and need two more before the next count.
    s.Pad();
    s.Int(int32_t(map.m_PrecomputedError.size()));
    for (float f : map.m_PrecomputedError)
        s.Float(f);
    s.Int(int32_t(map.m_MinMaxPatchHeights.size()));
    for (float f : map.m_MinMaxPatchHeights)
        s.Float(f);
    s.Ref(map.m_DefaultPhysicMaterial);
    s.Int(map.m_Width);
    s.Int(map.m_Height);
    s.Int(map.m_Levels);
    s.Vec3(map.m_Scale);
    return s.bytes;
}

// One line per node: name, type, byte size, version, meta flags.
void DumpNode(std::string& out, const TypeTree& node, int depth)
{
    // Writes a node before its children and indents by two spaces a level, so nesting and sibling
    // order both show up in a text comparison. The golden text must use the same indentation.
    out.append(size_t(depth) * 2, ' ');
    // One formatted line, newline included, has to fit in 255 characters; snprintf cuts whatever
    // goes beyond that.
    char line[256];
    std::snprintf(line, sizeof(line), "%s %s %d v%d 0x%x\n", node.m_Name.c_str(), node.m_Type.c_str(), node.m_ByteSize,
                  node.m_Version, node.m_MetaFlag);
    out += line;
    for (const auto& child : node.m_Children)
        DumpNode(out, *child, depth + 1);
}

// The stored layout: every node below the three databases carries meta
// flag 1, every vector node 0x200000, the detail prototype version 2.
const char* const kGoldenTypeTree = R"(Base TerrainData -1 v1 0x8000
  m_Name string -1 v1 0x8001
    Array Array -1 v1 0x4001
      size int 4 v1 0x1
      data char 1 v1 0x1
  m_SplatDatabase SplatDatabase -1 v1 0x1
    m_Splats vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data SplatPrototype 32 v1 0x1
          texture PPtr<Texture2D> 8 v1 0x1
            m_FileID int 4 v1 0x1
            m_PathID int 4 v1 0x1
          normalMap PPtr<Texture2D> 8 v1 0x1
            m_FileID int 4 v1 0x1
            m_PathID int 4 v1 0x1
          tileSize Vector2f 8 v1 0x200001
            x float 4 v1 0x200001
            y float 4 v1 0x200001
          tileOffset Vector2f 8 v1 0x200001
            x float 4 v1 0x200001
            y float 4 v1 0x200001
    m_AlphaTextures vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data PPtr<Texture2D> 8 v1 0x1
          m_FileID int 4 v1 0x1
          m_PathID int 4 v1 0x1
    m_AlphamapResolution int 4 v1 0x1
    m_BaseMapResolution int 4 v1 0x1
  m_DetailDatabase DetailDatabase -1 v1 0x8001
    m_Patches vector -1 v1 0x8001
      Array Array -1 v1 0x8001
        size int 4 v1 0x1
        data DetailPatch -1 v1 0x8001
          bounds AABB 24 v1 0x1
            m_Center Vector3f 12 v1 0x200001
              x float 4 v1 0x200001
              y float 4 v1 0x200001
              z float 4 v1 0x200001
            m_Extent Vector3f 12 v1 0x200001
              x float 4 v1 0x200001
              y float 4 v1 0x200001
              z float 4 v1 0x200001
          layerIndices vector -1 v1 0x4001
            Array Array -1 v1 0x1
              size int 4 v1 0x1
              data UInt8 1 v1 0x1
          numberOfObjects vector -1 v1 0x4001
            Array Array -1 v1 0x1
              size int 4 v1 0x1
              data UInt8 1 v1 0x1
    m_DetailPrototypes vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data DetailPrototype 84 v2 0x1
          prototype PPtr<GameObject> 8 v1 0x1
            m_FileID int 4 v1 0x1
            m_PathID int 4 v1 0x1
          prototypeTexture PPtr<Texture2D> 8 v1 0x1
            m_FileID int 4 v1 0x1
            m_PathID int 4 v1 0x1
          minWidth float 4 v1 0x1
          maxWidth float 4 v1 0x1
          minHeight float 4 v1 0x1
          maxHeight float 4 v1 0x1
          noiseSpread float 4 v1 0x1
          bendFactor float 4 v1 0x1
          healthyColor ColorRGBA 16 v1 0x1
            r float 4 v1 0x1
            g float 4 v1 0x1
            b float 4 v1 0x1
            a float 4 v1 0x1
          dryColor ColorRGBA 16 v1 0x1
            r float 4 v1 0x1
            g float 4 v1 0x1
            b float 4 v1 0x1
            a float 4 v1 0x1
          lightmapFactor float 4 v1 0x1
          renderMode int 4 v1 0x1
          usePrototypeMesh int 4 v1 0x1
    m_PatchCount int 4 v1 0x1
    m_PatchSamples int 4 v1 0x1
    m_RandomRotations vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data Vector3f 12 v1 0x200001
          x float 4 v1 0x200001
          y float 4 v1 0x200001
          z float 4 v1 0x200001
    WavingGrassTint ColorRGBA 16 v1 0x1
      r float 4 v1 0x1
      g float 4 v1 0x1
      b float 4 v1 0x1
      a float 4 v1 0x1
    m_WavingGrassStrength float 4 v1 0x1
    m_WavingGrassAmount float 4 v1 0x1
    m_WavingGrassSpeed float 4 v1 0x1
    m_TreeInstances vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data TreeInstance 32 v1 0x1
          position Vector3f 12 v1 0x200001
            x float 4 v1 0x200001
            y float 4 v1 0x200001
            z float 4 v1 0x200001
          widthScale float 4 v1 0x1
          heightScale float 4 v1 0x1
          color ColorRGBA 4 v1 0x1
            rgba unsigned int 4 v1 0x1
          lightmapColor ColorRGBA 4 v1 0x1
            rgba unsigned int 4 v1 0x1
          index int 4 v1 0x1
    m_TreePrototypes vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data TreePrototype 12 v1 0x1
          prefab PPtr<GameObject> 8 v1 0x1
            m_FileID int 4 v1 0x1
            m_PathID int 4 v1 0x1
          bendFactor float 4 v1 0x1
    m_PreloadTextureAtlasData vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data PPtr<Texture2D> 8 v1 0x1
          m_FileID int 4 v1 0x1
          m_PathID int 4 v1 0x1
  m_Heightmap Heightmap -1 v1 0x8001
    m_Heights vector -1 v1 0x4001
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data SInt16 2 v1 0x1
    m_PrecomputedError vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data float 4 v1 0x1
    m_MinMaxPatchHeights vector -1 v1 0x1
      Array Array -1 v1 0x1
        size int 4 v1 0x1
        data float 4 v1 0x1
    m_DefaultPhysicMaterial PPtr<PhysicMaterial> 8 v1 0x1
      m_FileID int 4 v1 0x1
      m_PathID int 4 v1 0x1
    m_Width int 4 v1 0x1
    m_Height int 4 v1 0x1
    m_Levels int 4 v1 0x1
    m_Scale Vector3f 12 v1 0x200001
      x float 4 v1 0x200001
      y float 4 v1 0x200001
      z float 4 v1 0x200001
)";

// Stands in as the console hook while the mutated streams are read, so that hundreds of expected
// complaints are not printed. It drops its arguments.
int SilentConsole(int, const char*, va_list)
{
    return 0;
}

// Advances the caller's state in place and returns it, so a fixed start value replays the same
// sequence and a failing round can be repeated. The state must not be zero, since zero would
// produce zero for ever.
uint32_t Xorshift(uint32_t& state)
{
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Uses every part the checks guard, as the renderers and the collider will.
float TouchEverything(TerrainData& terrain)
{
    // The sum has no expected value and the callers drop it. What counts is that the reads take
    // place, so that an index outside the data can show up as a failure.
    Heightmap& map = terrain.GetHeightmap();
    // These two calls come before the consistency test, so they are also made on the empty
    // heightmap that a refused asset is left with.
    float sum = map.GetInterpolatedHeight(0.5f, 0.25f) + map.GetInterpolatedNormal(1, 1).y;
    if (map.IsConsistent())
    {
        // Level 0 is the finest, and each level above it halves the patches per side. With
        // m_Levels at 1 this visits 2 x 2 + 1 x 1 = 5 patches, and with 3 it visits 64 + 16 + 4 +
        // 1 = 85. The shifts need m_Levels to be in range, which is why the loop sits behind
        // IsConsistent.
        for (int level = 0; level <= map.m_Levels; ++level)
            for (int y = 0; y < (1 << (map.m_Levels - level)); ++y)
                for (int x = 0; x < (1 << (map.m_Levels - level)); ++x)
                    sum += map.GetPatchBounds(x, y, level).m_Extent.y + map.GetMaximumHeightError(x, y, level);
        std::vector<int> recomputed;
        map.RecomputeInvalidPatches(recomputed);
    }
    const DetailDatabase& details = terrain.GetDetailDatabase();
    // The number of object counts that one layer holds in one patch. Widening before the
    // multiplication keeps the product from overflowing int.
    const size_t samples = size_t(details.m_PatchSamples) * size_t(details.m_PatchSamples);
    for (int y = 0; y < details.m_PatchCount; ++y)
        for (int x = 0; x < details.m_PatchCount; ++x)
        {
            // Patches lie row by row, so m_Patches must hold m_PatchCount squared entries for this
            // index to stay inside.
            const DetailPatch& patch = details.m_Patches[size_t(y * details.m_PatchCount + x)];
            // The counts of a patch's layers follow one another, and this reads the last count of
            // layer k. With 4 samples a side and 3 layers, the last index is 2 * 16 + 15 = 47 of
            // 48. With zero samples the index for k = 0 would wrap around, so an asset with layers
            // but no samples has to be refused.
            for (size_t k = 0; k < patch.layerIndices.size(); ++k)
                sum += float(patch.numberOfObjects[k * samples + samples - 1]);
        }
    return sum;
}
} // namespace TerrainDataTestsCpp

using namespace TerrainDataTestsCpp;

class TerrainDataTest : public TerrainTest
{
protected:
    // Makes a new terrain on each call, so a test may change the result without affecting another.
    // The levels set the grid at 16 * 2^levels + 1 samples a side, 33 for one level and 129 for
    // three; the seed also shows in some stored values, such as the physic material's ID of 900 +
    // seed.
    TerrainData& Filled(int levels, uint32_t seed = 3)
    {
        TerrainData& terrain = NewTerrain();
        FillTerrain(terrain, levels, seed);
        return terrain;
    }
};

TEST_F(TerrainDataTest, GeneratedAssetsRoundTripByteForByteInTheStoredLayout)
{
    for (int levels : {1, 3})
    {
        SCOPED_TRACE(levels == 1 ? "33 x 33" : "129 x 129");
        TerrainData& source = Filled(levels);
        std::vector<uint8_t> written;
        WriteObjectToVector(source, written);
        // Compares with the hand-written layout before reading back. A round trip alone would also
        // pass if writing and reading shared the same mistake.
        EXPECT_EQ(ExpectedStream(source), written);

        PreLogCapture log;
        // Created with an empty name, so the "Ground" expected below can only have come from the
        // stream.
        TerrainData& read = NewTerrain("");
        EXPECT_TRUE(ReadObjectFromVector(read, written));
        // The message is looked up only when there is one, since the entry list is empty in the
        // passing case.
        EXPECT_EQ(0u, log.Count()) << (log.Count() ? log.Entries()[0].message : "");
        EXPECT_STREQ("Ground", read.GetName());
        EXPECT_EQ(source.GetHeightmap().m_Heights, read.GetHeightmap().m_Heights);
        // The instance ID survives the trip without any such object existing: the fill used the
        // default seed 3, hence 903.
        EXPECT_EQ(900 + 3, read.GetHeightmap().m_DefaultPhysicMaterial.GetInstanceID());
        EXPECT_EQ(3u, read.GetDetailDatabase().m_Patches[1].layerIndices.size());
        EXPECT_EQ(6u, read.GetTreeDatabase().m_Instances.size());
        EXPECT_EQ(ColorRGBA32(205, 180, 160, 255), read.GetTreeDatabase().m_Instances[5].color);
        std::vector<uint8_t> again;
        WriteObjectToVector(read, again);
        // Writing the copy again covers the fields that are not compared one by one above.
        EXPECT_EQ(written, again);
    }
}

TEST_F(TerrainDataTest, NewAssetHoldsTheDocumentedDefaults)
{
    TerrainData& terrain = NewTerrain();
    EXPECT_EQ(512, terrain.GetSplatDatabase().m_AlphamapResolution);
    EXPECT_EQ(512, terrain.GetSplatDatabase().m_BaseMapResolution);
    const DetailDatabase& details = terrain.GetDetailDatabase();
    EXPECT_EQ(0, details.m_PatchCount);
    EXPECT_EQ(8, details.m_PatchSamples);
    EXPECT_EQ(ColorRGBAf(0.7f, 0.6f, 0.5f, 0), details.m_WavingGrassTint);
    // The defaults of a single detail prototype or layer come from its constructor, so they are
    // checked on fresh objects; the new asset has no entries to look at.
    const DetailPrototype prototype;
    EXPECT_EQ(ColorRGBAf(67 / 255.0f, 249 / 255.0f, 42 / 255.0f, 1), prototype.healthyColor);
    EXPECT_EQ(2, prototype.renderMode);
    EXPECT_EQ(Vector2f(15, 15), SplatPrototype().tileSize);
    EXPECT_EQ(Vector3f(1, 1, 1), terrain.GetHeightmap().m_Scale);
    // An empty asset is a valid one: it reads back without complaint.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(terrain, bytes);
    PreLogCapture log;
    EXPECT_TRUE(ReadObjectFromVector(NewTerrain(), bytes));
    EXPECT_EQ(0u, log.Count());
}

TEST_F(TerrainDataTest, TypeTreeMatchesTheGoldenDump)
{
    TypeTree tree;
    // A byte size of -1 marks a node whose size depends on its data; a fixed node carries the sum
    // of its children, such as 84 = 8 + 8 + 6 * 4 + 16 + 16 + 3 * 4 for a detail prototype. Flag
    // 0x4000 stands on exactly the nodes after which ExpectedStream pads, and 0x8000 on the nodes
    // that contain them.
    GenerateTypeTree(Filled(1), tree);
    std::string dump;
    DumpNode(dump, tree, 0);
    EXPECT_EQ(kGoldenTypeTree, dump);
}

TEST_F(TerrainDataTest, DamagedAssetsAreRefusedWithAReasonAndLoadEmpty)
{
    // Each case breaks one field of a sound one-level asset and names the reason the reader must
    // give. The expected numbers follow from that asset: 33 * 33 = 1089 samples, 5 patches over
    // both levels with one error and two heights apiece, and 16 object counts for each layer of a
    // detail patch. Raising the levels to 2 asks for 16 * 4 + 1 = 65 samples a side.
    struct Case
    {
        const char* what;
        void (*damage)(TerrainData&);
        const char* reason;
    } cases[] = {
        {"width off the patch grid", [](TerrainData& t) { t.GetHeightmap().m_Width = 32; },
         "heightmap of 32 x 33 samples with 1 levels, expected 33 x 33"},
        {"levels beyond the grid", [](TerrainData& t) { t.GetHeightmap().m_Levels = 2; },
         "heightmap of 33 x 33 samples with 2 levels, expected 65 x 65"},
        {"levels out of range", [](TerrainData& t) { t.GetHeightmap().m_Levels = 40; },
         "heightmap levels 40 outside 0..10"},
        {"negative levels", [](TerrainData& t) { t.GetHeightmap().m_Levels = -1; },
         "heightmap levels -1 outside 0..10"},
        {"a sample short", [](TerrainData& t) { t.GetHeightmap().m_Heights.pop_back(); },
         "heightmap holds 1088 samples, expected 1089"},
        {"an error short", [](TerrainData& t) { t.GetHeightmap().m_PrecomputedError.pop_back(); },
         "heightmap holds 4 patch errors, expected 5"},
        {"a height range short", [](TerrainData& t) { t.GetHeightmap().m_MinMaxPatchHeights.pop_back(); },
         "heightmap holds 9 patch heights, expected 10"},
        {"patches not count squared", [](TerrainData& t) { t.GetDetailDatabase().m_PatchCount = 3; },
         "4 detail patches, expected 9"},
        {"negative patch count", [](TerrainData& t) { t.GetDetailDatabase().m_PatchCount = -2; },
         "detail patch count -2"},
        {"object counts short", [](TerrainData& t) { t.GetDetailDatabase().m_Patches[1].numberOfObjects.pop_back(); },
         "detail patch 1 holds 47 object counts, expected 48"},
        {"samples grown", [](TerrainData& t) { t.GetDetailDatabase().m_PatchSamples = 5; },
         "detail patch 0 holds 16 object counts, expected 25"},
        {"layers without samples", [](TerrainData& t) { t.GetDetailDatabase().m_PatchSamples = 0; },
         "detail patch samples 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new source for each case, so that the damage of one doesn't carry over to the next.
        TerrainData& source = Filled(1);
        c.damage(source);
        std::vector<uint8_t> bytes;
        // Writing stores the damaged values as they are; the refusal happens on the reading side.
        WriteObjectToVector(source, bytes);
        PreLogCapture log;
        TerrainData& read = NewTerrain("");
        ReadObjectFromVector(read, bytes);
        // Exactly one message: the first check that fails decides the reason. This has to be an
        // ASSERT because the lines below index the first entry.
        ASSERT_EQ(1u, log.Count());
        // The read asset started without a name, so seeing "Ground" here also shows that the name
        // is kept when the terrain is emptied.
        EXPECT_EQ(std::string("Terrain data \"Ground\" is damaged (") + c.reason +
                      "); it is loaded as an empty terrain",
                  log.Entries()[0].message);
        // The message points at the asset being loaded, not at the source it was written from.
        EXPECT_EQ(read.GetInstanceID(), log.Entries()[0].instanceID);
        EXPECT_TRUE(read.GetHeightmap().IsEmpty());
        EXPECT_TRUE(read.GetDetailDatabase().m_Patches.empty());
        EXPECT_TRUE(read.GetTreeDatabase().m_Instances.empty());
        // An empty description means consistent. The emptied asset has to pass the same check that
        // refused the damaged one.
        EXPECT_EQ("", read.DescribeInconsistency());
        TouchEverything(read);
        EXPECT_EQ(0.0f, read.GetHeightmap().GetInterpolatedHeight(0.5f, 0.5f));
        float height = -1;
        // Sampling an emptied terrain must report failure through its return value; the content of
        // height is not checked afterwards.
        EXPECT_FALSE(GetITerrainManager()->SampleTerrainHeight(&read, Vector3f(0, 0, 0), Vector3f(1, 0, 1), height));
        // The prototypes and layers are kept: only what lies on the grid goes.
        EXPECT_EQ(3u, read.GetTreeDatabase().m_Prototypes.size());
    }
}

TEST_F(TerrainDataTest, MutatedStreamsNeverReadOutsideTheData)
{
    // One level fixes the sizes that heightmapStart relies on. The heightmap is the last part of
    // the stream, so its start is counted back from the end: 2184 bytes of heights with count and
    // padding, 24 of errors, 44 of height ranges, 8 for the material, 12 for the dimensions and 12
    // for the scale, 2284 in all. Another level count needs other numbers there.
    TerrainData& source = Filled(1, 11);
    std::vector<uint8_t> good;
    WriteObjectToVector(source, good);
    // Offsets of the counts and sizes, where damage matters most.
    const size_t heightmapStart = good.size() - (4 + 1089 * 2 + 2) - (4 + 5 * 4) - (4 + 10 * 4) - 8 - 12 - 12;
    // The hook is global, so it must be taken off again after the loop or later tests would lose
    // their console output.
    SetConsoleHook(&SilentConsole);
    // A fixed nonzero start makes the 300 rounds the same on every run; the round number in the
    // failure message is enough to find a bad stream again.
    uint32_t state = 0x9e3779b9u;
    for (int round = 0; round < 300; ++round)
    {
        std::vector<uint8_t> bytes = good;
        const int edits = 1 + int(Xorshift(state) % 4);
        for (int e = 0; e < edits; ++e)
        {
            // One number makes several choices: bit 0 picks the region, the bits from 8 up pick
            // the place, and the remainder by 3 picks the kind of edit. In the heightmap the place
            // is rounded down to a word; as the heightmap starts on a multiple of four, rounding
            // can't leave it.
            const uint32_t pick = Xorshift(state);
            // Half the edits go to the heightmap's counts and sizes.
            const size_t offset = (pick & 1) != 0
                                      ? (heightmapStart + (pick >> 8) % (good.size() - heightmapStart)) & ~3u
                                      : (pick >> 8) % bytes.size();
            const uint32_t value = Xorshift(state);
            switch (pick % 3)
            {
            case 0:
                bytes[offset] ^= uint8_t(1u << (value % 8));
                break;
            case 1:
                if (offset + 4 <= bytes.size())
                {
                    // Gives values from -3 to 66. These lie close to real counts, levels and
                    // sizes, for instance -1, 0, 33 or 65, so they get further into the checks
                    // than a random word would, which is mostly far out of range.
                    const int32_t small = int32_t(value % 70) - 3;
                    std::memcpy(&bytes[offset], &small, 4);
                }
                break;
            default:
                // Sets the stream's length to the chosen offset, so the data can end in the middle
                // of a field or between a count and its elements.
                bytes.resize(offset);
                break;
            }
        }
        PreLogCapture log;
        TerrainData& read = NewTerrain("");
        // The result is not checked, because some edits leave a valid asset, for example a changed
        // colour, while others don't. The requirement is only that whatever comes out is
        // consistent and can be used.
        ReadObjectFromVector(read, bytes);
        EXPECT_EQ("", read.DescribeInconsistency()) << "round " << round;
        TouchEverything(read);
        // Destroys the asset within the round, so that 300 terrains don't pile up and destruction
        // is exercised on the odd ones too.
        DestroyObjectWithChecks(&read, true);
    }
    SetConsoleHook(nullptr);
}

TEST_F(TerrainDataTest, ConsistencyCheckClampsTreesAndRemovesThoseWithoutAPrototype)
{
    TerrainData& terrain = NewTerrain();
    TreeDatabase& trees = terrain.GetTreeDatabase();
    // With three prototypes the valid indices are 0 to 2, so the inputs with -1 and 5 have to go.
    trees.m_Prototypes.resize(3);
    const struct
    {
        Vector3f position;
        int index;
    } input[] = {
        {{0.5f, 0.5f, 0.5f}, 5}, {{1.2f, -0.1f, 0.5f}, 0}, {{0, 0, 0}, -1}, {{0.25f, 2, 1}, 2}, {{0, 0, 0}, 5}};
    for (const auto& tree : input)
    {
        TreeInstance instance;
        instance.position = tree.position;
        instance.index = tree.index;
        trees.m_Instances.push_back(instance);
    }
    PreLogCapture log;
    terrain.CheckConsistency();
    // Three trees are removed but two messages are expected: index 5 occurs twice and is reported
    // once. The message for -1 comes first even though a tree with index 5 leads the list.
    ASSERT_EQ(2u, log.Count());
    EXPECT_EQ("Tree removed: invalid prototype index -1", log.Entries()[0].message);
    EXPECT_EQ("Tree removed: invalid prototype index 5", log.Entries()[1].message);
    ASSERT_EQ(2u, trees.m_Instances.size());
    // Positions are clamped to 0..1 on each axis, so (1.2, -0.1, 0.5) becomes (1, 0, 0.5) and
    // (0.25, 2, 1) below becomes (0.25, 1, 1). The survivors keep their relative order.
    EXPECT_EQ(Vector3f(1, 0, 0.5f), trees.m_Instances[0].position);
    EXPECT_EQ(0, trees.m_Instances[0].index);
    EXPECT_EQ(Vector3f(0.25f, 1, 1), trees.m_Instances[1].position);
    EXPECT_EQ(2, trees.m_Instances[1].index);
}

TEST_F(TerrainDataTest, ReferencesAreVisitedInTheirOrderUnderMetaFlagOne)
{
    TerrainData& terrain = Filled(1, 0);
    // Notes each ID it is asked about and answers with one 1000 higher, so the test can check both
    // the order of the visit and that the answer is written back. The zeros in the expected list
    // show that null references are visited as well.
    struct Recorder : GenerateIDFunctor
    {
        std::vector<int> seen;
        std::vector<uint32_t> flags;
        int GenerateInstanceID(int id, uint32_t metaFlags) override
        {
            seen.push_back(id);
            flags.push_back(metaFlags & 1u);
            return id + 1000;
        }
    } recorder;
    ReferenceRemapper remapper(0, true);
    remapper.SetGenerateIDFunctor(&recorder);
    terrain.TransferReferences(remapper);
    // Layer textures and normal maps, alpha maps; detail prototypes' meshes
    // and textures, tree prefabs, atlas textures; the physic material.
    EXPECT_EQ((std::vector<int>{10, 0, 12, 14, 16, 0, 20, 22, 0, 30, 31, 32, 24, 900}), recorder.seen);
    EXPECT_EQ(std::vector<uint32_t>(recorder.seen.size(), 1u), recorder.flags);
    // The second layer's texture was 12, so 1012 proves that the remapper stored the functor's
    // answer in the asset; the material at the far end of the walk goes from 900 to 1900.
    EXPECT_EQ(1012, terrain.GetSplatDatabase().m_Splats[1].texture.GetInstanceID());
    EXPECT_EQ(1900, terrain.GetHeightmap().m_DefaultPhysicMaterial.GetInstanceID());
}

TEST_F(TerrainDataTest, UsersHearChangesInIdOrderAndMissingOnesAreSkipped)
{
    TerrainData& terrain = NewTerrain();
    terrain.UpdateUsers(kTerrainHeightmap);
    EXPECT_TRUE(ListenerLog().empty()) << "no users, no messages";

    GameObject& a = static_cast<GameObject&>(Track(CreateGameObject("A", "Transform", "TerrainListener", nullptr)));
    GameObject& b = static_cast<GameObject&>(Track(CreateGameObject("B", "Transform", "TerrainListener", nullptr)));
    GameObject& c = static_cast<GameObject&>(Track(CreateGameObject("C", "Transform", "TerrainListener", nullptr)));
    // The IDs are kept as plain numbers. The test doesn't assume which object got the lower one,
    // which is why the expected list uses min and max.
    const int idA = a.GetInstanceID(), idC = c.GetInstanceID();
    // Added out of order; delivered in ascending id order.
    terrain.AddUser(&c);
    terrain.AddUser(&b);
    terrain.AddUser(&a);
    terrain.AddUser(nullptr);
    EXPECT_TRUE(terrain.HasUser(&a));
    EXPECT_FALSE(terrain.HasUser(nullptr)) << "a null user is never reported";
    // B is destroyed without being removed as a user first, so the terrain still has it on its
    // list when the next message goes out.
    DestroyObjectWithChecks(&b, true);
    terrain.UpdateUsers(kTerrainTreeInstances);
    // Each pair is the listener's instance ID and the change it was told of; 2 is what arrives for
    // kTerrainTreeInstances. B must not appear.
    const std::vector<std::pair<int, int>> expected = {{std::min(idA, idC), 2}, {std::max(idA, idC), 2}};
    EXPECT_EQ(expected, ListenerLog());

    terrain.RemoveUser(&c);
    EXPECT_FALSE(terrain.HasUser(&c));
    // The log adds up over the whole test, so it is cleared before each step whose messages are
    // compared in full.
    ListenerLog().clear();
    // Waking a loaded asset flushes its users: once from the tree prototypes, once itself.
    terrain.AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{idA, 8}, {idA, 8}}), ListenerLog());
    ListenerLog().clear();
    // Destroying the asset tells the remaining user too, with 256. C was removed above and hears
    // nothing.
    DestroyObjectWithChecks(&terrain, true);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{idA, 256}}), ListenerLog());
}

TEST_F(TerrainDataTest, ClassInitialisationInstallsTheTerrainManager)
{
    ITerrainManager* manager = GetITerrainManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_NE(nullptr, dynamic_cast<TerrainManager*>(manager));
    // Takes the manager out of its slot. GetITerrainManager then gives null, while GetModuleSlot
    // still gives an object that can be called and answers false.
    TerrainData::CleanupClass();
    EXPECT_EQ(nullptr, GetITerrainManager());
    float height = 0;
    EXPECT_FALSE(GetModuleSlot<ITerrainManager>()->SampleTerrainHeight(&NewTerrain(), Vector3f(0, 0, 0),
                                                                       Vector3f(0, 0, 0), height));
    // Puts the manager back, since other tests in the fixture call through GetITerrainManager and
    // would otherwise meet a null pointer.
    TerrainData::InitializeClass();
    EXPECT_NE(nullptr, GetITerrainManager());
}

namespace TerrainDataTestsCpp
{
// Records the height fields the terrain asks the physics module for.
class RecordingPhysics : public NullPhysics
{
public:
    PhysicsKit::HeightField* CreateNxHeightField(const PhysicsKit::HeightFieldDesc& desc) override
    {
        created.push_back(desc);
        // The samples are copied during the call, because the descriptor only points at the
        // caller's buffer. Afterwards the test reads just the plain numbers of the stored
        // descriptors, not their sample pointer.
        const uint32_t* words = static_cast<const uint32_t*>(desc.samples);
        samples.assign(words, words + desc.nbRows * desc.nbColumns);
        // Returns the address of an int as a handle that is only compared, never followed. The
        // index is taken after the push, so the first field is fields[1] and the second fields[2];
        // handles repeat after four, which is enough to tell old from new here.
        return reinterpret_cast<PhysicsKit::HeightField*>(&fields[created.size() % 4]);
    }
    void ReleaseNxHeightField(PhysicsKit::HeightField* field) override { released.push_back(field); }

    std::vector<PhysicsKit::HeightFieldDesc> created;
    // Holds the words of the latest height field only; a later creation replaces them.
    std::vector<uint32_t> samples;
    std::vector<PhysicsKit::HeightField*> released;
    int fields[4] = {};
};
} // namespace TerrainDataTestsCpp

TEST_F(TerrainDataTest, HeightFieldIsMadeThroughThePhysicsModuleAndReleasedWithTheAsset)
{
    TerrainData& terrain = Filled(1);
    Heightmap& map = terrain.GetHeightmap();
    EXPECT_EQ(nullptr, map.GetPhysicsHeightField()) << "no physics module, no height field";

    RecordingPhysics physics;
    // The module is a local object, so it must outlive the terrain's height field and be taken out
    // of the slot before the test returns. That is why the terrain is destroyed and the slot
    // cleared at the end.
    SetIPhysics(&physics);
    terrain.AwakeAfterLoad(kDidLoadFromDisk);
    ASSERT_EQ(1u, physics.created.size()) << "waking a loaded asset makes its height field";
    // Asking again returns the field made on waking; the count below stays at one.
    PhysicsKit::HeightField* field = map.GetPhysicsHeightField();
    EXPECT_NE(nullptr, field);
    EXPECT_EQ(1u, physics.created.size()) << "made once";
    EXPECT_EQ(field, GetITerrainManager()->GetPhysicsHeightField(map));
    const PhysicsKit::HeightFieldDesc& desc = physics.created[0];
    EXPECT_EQ(33u, desc.nbRows);
    EXPECT_EQ(33u, desc.nbColumns);
    EXPECT_EQ(4u, desc.sampleStride);
    EXPECT_EQ(4.0f, desc.convexEdgeThreshold);
    EXPECT_EQ(0.0f, desc.verticalExtent);
    EXPECT_EQ(0.0f, desc.thickness);
    EXPECT_EQ(0u, desc.flags);
    // The material does not resolve: index 0 in every word; row x, column y at x * 33 + y.
    EXPECT_EQ(0, map.GetPhysicsMaterialIndex());
    EXPECT_EQ(map.BuildHeightFieldSamples(0), physics.samples);
    // Works out one word by hand, independently of BuildHeightFieldSamples, which the comparison
    // above relies on. Row 5, column 7 is word 5 * 33 + 7 = 172: the height fills the low 16 bits
    // and bit 23 is set. The cast through uint16_t keeps a negative height from spilling into the
    // upper bits.
    EXPECT_EQ(uint32_t(uint16_t(map.m_Heights[5 * 33 + 7])) | (1u << 23), physics.samples[5 * 33 + 7]);

    // New heights: a new field, the old one released.
    map.m_Heights[0] = 1234;
    map.UpdatePhysics();
    ASSERT_EQ(2u, physics.created.size());
    EXPECT_EQ((std::vector<PhysicsKit::HeightField*>{field}), physics.released);
    EXPECT_EQ(uint32_t(1234) | (1u << 23), physics.samples[0]);
    PhysicsKit::HeightField* second = map.GetPhysicsHeightField();
    DestroyObjectWithChecks(&terrain, true);
    // The replaced field is not released a second time: the list holds the old field from the
    // update and then the current one from the destruction.
    EXPECT_EQ((std::vector<PhysicsKit::HeightField*>{field, second}), physics.released);
    SetIPhysics(nullptr);
}
