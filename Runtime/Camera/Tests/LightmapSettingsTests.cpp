/*
 * Tests the level manager that holds the lightmap list, its mode and the light probes reference.
 * The fixture creates a settings object and a texture for each test and hooks the log, so messages
 * can be compared as text. Tests set or append lists and then look at the texture ID cache, which
 * has to follow the list after setting, appending and loading. The serialization tests pin down
 * the byte layout, the type tree and the order in which references are visited, and these three
 * share one field order.
 */
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/Tests/CameraTestSupport.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/Serialize/TransferFunctions/ReferenceRemapper.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
using CameraTests::CameraTest;

// Global because the log hook is a plain function pointer and cannot carry a pointer to the
// fixture.
std::vector<std::string> gErrors;
void CaptureErrors(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
{
    gErrors.push_back(message);
}

// Builds a byte stream of 32-bit integers in the machine's own byte order, to compare with or to
// read as serialized data.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

class LightmapSettingsTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        // The list outlives each test, so messages from an earlier one have to go before the hook
        // starts adding new ones.
        gErrors.clear();
        SetPreLogHook(&CaptureErrors);
        m_Settings = Make<LightmapSettings>();
        m_Texture = Make<Texture2D>();
    }
    void TearDown() override
    {
        // The hook comes off before the base class tears down, so messages from the teardown no
        // longer land in gErrors.
        SetPreLogHook(nullptr);
        CameraTest::TearDown();
    }

    // Creates an object by the class ID of T, which is what makes the unchecked cast at the end
    // valid, and registers it with the base fixture.
    template <class T>
    T* Make()
    {
        Object* object = Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        Track(*object);
        return static_cast<T*>(object);
    }

    // count entries whose first lightmap is the test texture.
    LightmapSettings::LightmapArray List(int count) const
    {
        LightmapSettings::LightmapArray list(static_cast<size_t>(count));
        for (LightmapData& data : list)
            data.m_Lightmap = m_Texture;
        return list;
    }

    LightmapSettings* m_Settings = nullptr;
    Texture2D* m_Texture = nullptr;
};

TEST_F(LightmapSettingsTest, IsTheLevelManagerInSlotTwenty)
{
    EXPECT_EQ(157, m_Settings->GetClassIDVirtual());
    EXPECT_STREQ("LightmapSettings", m_Settings->GetClassName());
    EXPECT_TRUE(m_Settings->IsDerivedFrom(ClassID(LevelGameManager)));
    // Fills the table of class IDs per slot that the next line reads.
    InitializeManagerSlotClassIDs();
    EXPECT_EQ(157, GetManagerSlotClassID(kLightmapSettings));
    SetGameManager(kLightmapSettings, m_Settings);
    EXPECT_EQ(m_Settings, GetLightmapSettingsPtr());
    // The slot is global, so it is emptied again and does not keep pointing at this test's object.
    SetGameManager(kLightmapSettings, nullptr);
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardNeedDualModeAndTheSwitch)
{
    EXPECT_EQ(kDualLightmapsMode, m_Settings->GetLightmapsMode()) << "a fresh manager is not in dual mode";
    EXPECT_STREQ("Dual Lightmaps", GetLightmapsModeDisplayName(m_Settings->GetLightmapsMode()));
    struct Case
    {
        int mode;
        bool use;
        bool expected;
    };
    // The getter combines both settings: with the switch on it still answers false in single or
    // directional mode.
    const Case cases[] = {{kDualLightmapsMode, false, false},
                          {kDualLightmapsMode, true, true},
                          {kSingleLightmapsMode, true, false},
                          {kDirectionalLightmapsMode, true, false}};
    for (const Case& c : cases)
    {
        m_Settings->SetLightmapsMode(c.mode);
        m_Settings->SetUseDualLightmapsInForward(c.use);
        EXPECT_EQ(c.expected, m_Settings->GetUseDualLightmapsInForward()) << "mode " << c.mode << " use " << c.use;
    }
}

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimitAndSaysHowManyWereKept)
{
    struct Case
    {
        int existing;
        int incoming;
        int finalCount;
        const char* message; // null: none
    };
    // With 250 present there is room for 254 - 250 = 4, so ten incoming are cut to four and
    // reported. A full list still reports, with 0 kept. Exactly four fit without a message, so the
    // limit itself is allowed.
    const Case cases[] = {
        {250, 10, 254,
         "Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 4 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps."},
        {254, 3, 254,
         "Can't append 3 lightmaps, since that would exceed the 254 lightmaps limit. Appending only 0 lightmaps. "
         "Objects that use lightmaps past that limit won't get proper lightmaps."},
        {250, 4, 254, nullptr},
        {0, 0, 0, nullptr},
        {3, 2, 5, nullptr},
    };
    for (const Case& c : cases)
    {
        m_Settings->SetLightmaps(List(c.existing));
        // Clears whatever SetLightmaps may have logged, so that the count below covers the append
        // alone.
        gErrors.clear();
        m_Settings->AppendLightmaps(List(c.incoming));
        SCOPED_TRACE(testing::Message() << c.existing << " + " << c.incoming);
        EXPECT_EQ(size_t(c.finalCount), m_Settings->GetLightmaps().size());
        // The count comes from the cache and not from the list, so it shows that appending
        // refreshed the cache too.
        EXPECT_EQ(c.finalCount, m_Settings->GetCachedLightmapCount()) << "the cache was not rebuilt";
        if (c.message != nullptr)
        {
            ASSERT_EQ(1u, gErrors.size());
            EXPECT_EQ(c.message, gErrors[0]);
        }
        else
            EXPECT_TRUE(gErrors.empty());
    }
}

TEST_F(LightmapSettingsTest, AppendedEntriesKeepTheirTexturesAfterTheExistingOnes)
{
    Texture2D* other = Make<Texture2D>();
    m_Settings->SetLightmaps(List(1));
    LightmapSettings::LightmapArray incoming(2);
    incoming[0].m_Lightmap = other;
    incoming[1].m_IndirectLightmap = other;
    m_Settings->AppendLightmaps(incoming);
    // Entry n starts at cache[3 * n], with the first lightmap followed by the indirect one. The
    // two appended entries therefore start at 3 and 6; the last has just an indirect texture, so 6
    // is zero and 7 holds its ID.
    const TextureID* cache = m_Settings->GetTextureIDCache();
    ASSERT_EQ(3, m_Settings->GetCachedLightmapCount());
    EXPECT_EQ(m_Texture->GetTextureID(), cache[0]);
    EXPECT_EQ(other->GetTextureID(), cache[3]);
    EXPECT_EQ(TextureID(0), cache[6]);
    EXPECT_EQ(other->GetTextureID(), cache[7]);
}

TEST_F(LightmapSettingsTest, CacheHoldsThreeIdsPerLightmapAndZeroForWhatDoesNotResolve)
{
    Texture2D* indirect = Make<Texture2D>();
    Texture2D* doomed = Make<Texture2D>();
    LightmapSettings::LightmapArray list(4);
    list[0].m_Lightmap = m_Texture;
    list[0].m_IndirectLightmap = indirect;
    list[1].m_IndirectLightmap = indirect; // no first lightmap
    list[2].m_Lightmap = doomed;
    // This ID resolves to a live object of the wrong class, unlike the deleted texture, whose ID
    // resolves to nothing; both must end up as zero.
    list[3].m_Lightmap.SetInstanceID(m_Settings->GetInstanceID()); // not a texture
    // The ID is read before the deletion, since the pointer must not be used afterwards.
    const int doomedID = doomed->GetInstanceID();
    DeleteObjectNow(doomed);
    ASSERT_EQ(nullptr, FindObjectByInstanceID(doomedID));
    m_Settings->SetLightmaps(list);

    const TextureID* cache = m_Settings->GetTextureIDCache();
    // Four entries of three IDs each make twelve.
    const std::vector<TextureID> ids(cache, cache + 12);
    const TextureID t = m_Texture->GetTextureID(), i = indirect->GetTextureID();
    EXPECT_EQ((std::vector<TextureID>{t, i, 0, 0, i, 0, 0, 0, 0, 0, 0, 0}), ids);
    // An index is usable if its first lightmap resolves to a texture. Entry 1 has an indirect
    // texture and still fails, and index 4 lies just past the end of the list.
    const bool usable[] = {true, false, false, false, false};
    for (int index = 0; index < 5; index++)
        EXPECT_EQ(usable[index], m_Settings->IsUsableLightmapIndex(index)) << "index " << index;
    EXPECT_FALSE(m_Settings->IsUsableLightmapIndex(-1));
}

TEST_F(LightmapSettingsTest, StoresProbesLightmapsModeColourSpaceAndTheAlignedSwitch)
{
    m_Settings->SetLightProbesInstanceID(77);
    LightmapSettings::LightmapArray list(2);
    list[0].m_Lightmap.SetInstanceID(5);
    list[0].m_IndirectLightmap.SetInstanceID(6);
    list[1].m_Lightmap.SetInstanceID(-7);
    m_Settings->SetLightmaps(list);
    m_Settings->SetLightmapsMode(kDirectionalLightmapsMode);
    m_Settings->SetUseDualLightmapsInForward(true);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*m_Settings, bytes);
    // Each reference takes two integers. In order: the probes (77, 0), the count 2, entry 0 (5, 0,
    // 6, 0), entry 1 (-7, 0, 0, 0), the mode 2, the colour space 0 and the switch. The switch is
    // one byte padded to four, so it reads as the integer 1 in little-endian order.
    std::vector<uint8_t> expected = Ints({77, 0, 2, 5, 0, 6, 0, -7, 0, 0, 0, 2, 0, 1});
    EXPECT_EQ(expected, bytes);

    // Reading a shorter list shrinks it; the awake step rebuilds the cache.
    LightmapSettings* copy = Make<LightmapSettings>();
    // Five entries beforehand, so that both the list and its cache have to shrink to two.
    copy->SetLightmaps(List(5));
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes));
    copy->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(2u, copy->GetLightmaps().size());
    EXPECT_EQ(6, copy->GetLightmaps()[0].m_IndirectLightmap.GetInstanceID());
    EXPECT_EQ(-7, copy->GetLightmaps()[1].m_Lightmap.GetInstanceID());
    EXPECT_EQ(kDirectionalLightmapsMode, copy->GetLightmapsMode());
    EXPECT_EQ(2, copy->GetCachedLightmapCount());
}

TEST_F(LightmapSettingsTest, ACountLargerThanTheStreamIsRefused)
{
    // After the probes reference the stream claims a million entries, but just two integers
    // follow, half of one entry. The read has to fail, and the list must not have been grown to
    // the claimed size.
    EXPECT_FALSE(ReadObjectFromVector(*m_Settings, Ints({0, 0, 1000000, 1, 0})));
    EXPECT_LE(m_Settings->GetLightmaps().size(), 1u);
}

TEST_F(LightmapSettingsTest, TypeTreeNamesTheLightmapDataFields)
{
    TypeTree root;
    GenerateTypeTree(*m_Settings, root, 0);
    // Each node is given as name, type and children, in the order the fields are stored, so
    // reordering fields breaks this test as well as the byte comparison above.
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        root,
        {"Base",
         "LightmapSettings",
         {{"m_LightProbes", "PPtr<LightProbes>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}},
          {"m_Lightmaps",
           "vector",
           {{"Array",
             "Array",
             {{"size", "int", {}},
              {"data",
               "LightmapData",
               {{"m_Lightmap", "PPtr<Texture2D>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}},
                {"m_IndirectLightmap", "PPtr<Texture2D>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}}}}}}}},
          {"m_LightmapsMode", "int", {}},
          {"m_BakedColorSpace", "int", {}},
          {"m_UseDualLightmapsInForward", "bool", {}}}}));
}

TEST_F(LightmapSettingsTest, ReferencePassVisitsTheProbesAndBothLightmapsOfEachEntry)
{
    m_Settings->SetLightProbesInstanceID(9);
    LightmapSettings::LightmapArray list(2);
    list[0].m_Lightmap.SetInstanceID(1);
    list[0].m_IndirectLightmap.SetInstanceID(2);
    list[1].m_Lightmap.SetInstanceID(3);
    list[1].m_IndirectLightmap.SetInstanceID(4);
    m_Settings->SetLightmaps(list);
    // Records the IDs in the order they are visited. It is declared before the pass, which is
    // given its address, and so outlives it.
    CameraTests::RecordVisits visits;
    ReferenceRemapper pass(0, false);
    pass.SetGenerateIDFunctor(&visits);
    m_Settings->TransferReferences(pass);
    // The probes come first, then each entry in turn with its first lightmap before the indirect
    // one; grouping by kind would give 9, 1, 3, 2, 4.
    EXPECT_EQ((std::vector<int>{9, 1, 2, 3, 4}), visits.seen);
}
} // namespace
