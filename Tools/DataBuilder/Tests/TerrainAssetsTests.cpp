// Terrain data described for a data folder: the patch arrays computed from
// the heights as the player's terrain computes them, and data the player
// would refuse as damaged refused here, naming the object and the field.

#include <gtest/gtest.h>

#include <fstream>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/TestSupport/TempFolder.h"
#include "Tools/DataBuilder/DataBuilder.h"

using namespace DataBuilder;

namespace
{
// 33 x 33 samples (one level above the finest) rising along x, with a bump.
nlohmann::json Heights(size_t count = 33 * 33)
{
    nlohmann::json heights = nlohmann::json::array();
    for (size_t i = 0; i < count; ++i)
    {
        // Samples are stored x by x: index i is sample (i / 33, i % 33). The bump sits at index 5
        // * 33 + 7 = 172 with height 1500 + 9000 = 10500, which is more than the ramp's own top of
        // 32 * 300 = 9600.
        const size_t x = i / 33, y = i % 33;
        heights.push_back(int(x * 300 + (x == 5 && y == 7 ? 9000 : 0)));
    }
    return heights;
}

nlohmann::json Ground(const nlohmann::json& heightmap, const nlohmann::json& more = nlohmann::json::object())
{
    nlohmann::json fields = {{"m_Name", "Ground"}, {"m_Heightmap", heightmap}};
    // A key in `more` replaces the whole top-level field of that name or adds a new one; nested
    // objects are not merged.
    fields.update(more);
    // The scene stays empty, so the terrain data is the one object described. Its localID 5 is the
    // number Build reads it back by.
    return {
        {"levels",
         {{{"scene", nlohmann::json::array()},
           {"sharedAssets", {{{"class", "TerrainData"}, {"name", "Ground"}, {"localID", 5}, {"fields", fields}}}}}}}};
}

nlohmann::json Heightmap33(const nlohmann::json& changes = nlohmann::json::object())
{
    // The default count of 1089 samples agrees with the 33 x 33 size below, so a test that changes
    // one key gets data with one fault.
    nlohmann::json heightmap = {{"m_Heights", Heights()},
                                {"m_Width", 33},
                                {"m_Height", 33},
                                {"m_Levels", 1},
                                {"m_Scale", {{"x", 2}, {"y", 100}, {"z", 2}}}};
    heightmap.update(changes);
    return heightmap;
}

class TerrainAssets : public ::testing::Test
{
protected:
    void SetUp() override { InitializeDataBuilderClasses(); }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so the terrain goes while the file
        // it was read from is still open. After a refused build the pointer is null and there is
        // nothing to destroy.
        if (m_Terrain != nullptr)
            DestroyObjectWithChecks(m_Terrain);
    }

    // Builds the description; the terrain data read back by the player's
    // reader, or null (the builder's errors in m_Errors).
    TerrainData* Build(const nlohmann::json& description)
    {
        const std::string path = m_Temp.Join("terrain.json");
        // The stream is a temporary, closed at the end of this statement, so the description is
        // completely written before the builder opens it.
        std::ofstream(path) << description.dump();
        DataFolderBuilder builder;
        if (!builder.BuildFolder(path, m_Temp.Join("Data")))
        {
            // Assigned, not appended: a test that builds several descriptions sees the errors of
            // the latest refused one.
            m_Errors = builder.GetErrors();
            return nullptr;
        }
        m_File = std::make_unique<SerializedFile>();
        // A file that does not open also gives null, but leaves m_Errors as it was. The tests
        // therefore check that the list has an entry before they print its first one.
        if (!m_File->OpenFile(m_Temp.Join("Data/sharedassets0.assets"), ResourceImageGroup(), 7168, 2, 0))
            return nullptr;
        Object* object = nullptr;
        // 5 is the localID that Ground gives the terrain data.
        m_File->ReadObject(5, 90005, kCreateObjectDefault, false, object);
        m_Terrain = dynamic_pptr_cast<TerrainData>(object);
        return m_Terrain;
    }

    TestSupport::TempFolder m_Temp{"terrain_assets"};
    std::unique_ptr<SerializedFile> m_File;
    TerrainData* m_Terrain = nullptr;
    std::vector<std::string> m_Errors;
};

TEST_F(TerrainAssets, ThePatchArraysAreComputedFromTheHeights)
{
    // Given arrays of the wrong size are derived data too: replaced.
    TerrainData* terrain = Build(Ground(Heightmap33({{"m_PrecomputedError", {1, 2}}})));
    ASSERT_NE(nullptr, terrain) << (m_Errors.empty() ? "" : m_Errors[0]);
    const Heightmap& read = terrain->GetHeightmap();
    EXPECT_EQ("", terrain->DescribeInconsistency()) << "the player reads it whole";
    ASSERT_EQ(33u * 33u, read.m_Heights.size());
    // The reference is computed here from the heights that were read back, with the same size,
    // levels and scale, so any difference in the arrays comes from how the builder filled them.
    Heightmap expected;
    expected.m_Width = expected.m_Height = 33;
    expected.m_Levels = 1;
    expected.m_Scale = Vector3f(2, 100, 2);
    expected.m_Heights = read.m_Heights;
    expected.RecomputeAllPatches();
    EXPECT_EQ(expected.m_PrecomputedError, read.m_PrecomputedError);
    EXPECT_EQ(expected.m_MinMaxPatchHeights, read.m_MinMaxPatchHeights);
    // One level above the finest makes 2 x 2 fine patches and one coarse patch over them: 4 + 1 =
    // 5, with the coarse patch last, at index 4.
    ASSERT_EQ(5u, read.m_PrecomputedError.size());
    EXPECT_EQ(0.0f, read.m_PrecomputedError[0]) << "the finest level has no error";
    EXPECT_GT(read.m_PrecomputedError[4], 0.0f) << "the bump at (5, 7) is no vertex of the coarse patch";
    // The array holds a minimum and a maximum for each patch, so patch 4 has its maximum at 2 * 4
    // + 1 = 9. The expected top is the ramp's 9600 / 32766, not the bump's 10500, because the
    // coarse patch skips samples with odd coordinates.
    EXPECT_FLOAT_EQ(32 * 300 / 32766.0f, read.m_MinMaxPatchHeights[2 * 4 + 1]) << "the coarse patch's top";
}

TEST_F(TerrainAssets, DataThePlayerWouldRefuseIsRefusedNamingTheField)
{
    const struct
    {
        const char* what;
        nlohmann::json description;
        const char* field;
        const char* reason;
    } cases[] = {
        {"sizes that disagree with the samples", Ground(Heightmap33({{"m_Width", 30}})), "m_Heightmap",
         "heightmap of 30 x 33 samples with 1 levels, expected 33 x 33"},
        {"a negative width", Ground(Heightmap33({{"m_Width", -33}})), "m_Heightmap",
         "heightmap of -33 x 33 samples with 1 levels, expected 33 x 33"},
        {"levels out of range", Ground(Heightmap33({{"m_Levels", 11}})), "m_Heightmap",
         "heightmap levels 11 outside 0..10"},
        {"too few samples", Ground(Heightmap33({{"m_Heights", Heights(33 * 32)}})), "m_Heightmap",
         "heightmap holds 1056 samples, expected 1089"},
        {"detail patches short of their count", Ground(Heightmap33(), {{"m_DetailDatabase", {{"m_PatchCount", 2}}}}),
         "m_DetailDatabase", "0 detail patches, expected 4"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nullptr, Build(c.description));
        ASSERT_EQ(1u, m_Errors.size());
        // The whole message is compared, so the file, the object, its class, the field and the
        // reason must all be right.
        EXPECT_EQ(std::string("sharedassets0.assets: object 'Ground' (TerrainData), field ") + c.field + ": " +
                      c.reason,
                  m_Errors[0]);
    }
}

TEST_F(TerrainAssets, AnEmptyTerrainIsBuilt)
{
    // The empty object stands in for the whole heightmap: with no samples and no sizes given there
    // is nothing to disagree, and the build must succeed.
    TerrainData* terrain = Build(Ground(nlohmann::json::object()));
    ASSERT_NE(nullptr, terrain) << (m_Errors.empty() ? "" : m_Errors[0]);
    EXPECT_TRUE(terrain->GetHeightmap().IsEmpty());
}
TEST_F(TerrainAssets, TheTerrainComponentIsDescribedWithItsSettings)
{
    nlohmann::json description = Ground(Heightmap33());
    // Replaces the empty scene that Ground wrote. Both components point to the terrain data by its
    // name in the shared assets, not by its localID.
    description["levels"][0]["scene"] = {
        {{"gameObject", "Hill"},
         {"components",
          {{{"script", "Terrain"},
            {"namespace", "OrvexEngine"},
            {"assembly", "OrvexEngine.dll"},
            {"fields", {{"m_TerrainData", "Ground"}, {"m_HeightmapPixelError", 2}, {"m_CastShadows", 0}}}},
           {{"class", "TerrainCollider"}, {"fields", {{"m_TerrainData", "Ground"}}}}}}}};
    // The message is evaluated only after Build has returned null, so it prints the errors of this
    // very build.
    EXPECT_NE(nullptr, Build(description)) << (m_Errors.empty() ? "" : m_Errors[0]);
}
} // namespace
