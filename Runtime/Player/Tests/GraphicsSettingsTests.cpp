#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Player/GraphicsSettings.h"
#include "Runtime/Serialize/CacheReader.h"
#include "Runtime/Serialize/CacheWriter.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

namespace
{
void EnsureGraphicsSettingsClass()
{
    static const bool done = []
    {
        RegisterGraphicsSettingsClass();
        Object::InitializeAllClasses();
        return true;
    }();
    (void)done;
}

// In-memory passes keep instance ids (no file reference conversion).
std::vector<uint8_t> WriteSettings(GraphicsSettings& settings)
{
    std::vector<uint8_t> bytes;
    WriteObjectToVector(settings, bytes);
    return bytes;
}

bool ReadSettings(GraphicsSettings& settings, const std::vector<uint8_t>& bytes)
{
    return ReadObjectFromVector(settings, bytes);
}

std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

std::vector<int> GraphicsSettingsIDsOf(const GraphicsSettings& settings)
{
    std::vector<int> ids;
    for (const PPtr<Shader>& shader : settings.GetAlwaysIncludedShaders())
        ids.push_back(shader.GetInstanceID());
    return ids;
}

class GraphicsSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGraphicsSettingsClass();
        m_Settings = static_cast<GraphicsSettings*>(
            Object::CreateObjectOfClass(ClassID(GraphicsSettings), 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Settings);
    }
    void TearDown() override { DeleteObjectNow(m_Settings); }

    GraphicsSettings* m_Settings = nullptr;
};

TEST_F(GraphicsSettingsTest, IsTheGlobalManagerInSlotSix)
{
    EXPECT_EQ(30, ClassID(GraphicsSettings));
    EXPECT_EQ(30, m_Settings->GetClassIDVirtual());
    EXPECT_STREQ("GraphicsSettings", m_Settings->GetClassName());
    EXPECT_TRUE(m_Settings->IsDerivedFrom(ClassID(GlobalGameManager)));
    EXPECT_TRUE(ClassCallbacksRegistered(ClassID(GraphicsSettings)));
    EXPECT_TRUE(m_Settings->GetAlwaysIncludedShaders().empty());
    InitializeManagerSlotClassIDs();
    EXPECT_EQ(30, GetManagerSlotClassID(kGraphicsSettings));
    SetGameManager(kGraphicsSettings, m_Settings);
    EXPECT_EQ(m_Settings, GetGraphicsSettingsPtr());
    SetGameManager(kGraphicsSettings, nullptr);
}

TEST_F(GraphicsSettingsTest, WritesACountThenOnePersistentPointerPerShader)
{
    m_Settings->GetAlwaysIncludedShaders() = {PPtr<Shader>::FromInstanceID(12), PPtr<Shader>::FromInstanceID(-8),
                                              PPtr<Shader>::FromInstanceID(0)};
    const std::vector<uint8_t> bytes = WriteSettings(*m_Settings);
    EXPECT_EQ(Ints({3, 12, 0, -8, 0, 0, 0}), bytes);

    GraphicsSettings* copy = static_cast<GraphicsSettings*>(
        Object::CreateObjectOfClass(ClassID(GraphicsSettings), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(ReadSettings(*copy, bytes));
    EXPECT_EQ((std::vector<int>{12, -8, 0}), GraphicsSettingsIDsOf(*copy));
    DeleteObjectNow(copy);
}

TEST_F(GraphicsSettingsTest, ReadingReplacesTheListWhateverItsPreviousLength)
{
    struct Case
    {
        std::vector<int32_t> before;
        std::vector<int32_t> stream;
        std::vector<int> after;
    };
    const Case cases[] = {
        {{}, {0}, {}},
        {{4, 6}, {0}, {}},
        {{4, 6, 8}, {1, 20, 0}, {20}},
        {{4}, {3, 20, 0, 22, 0, 24, 0}, {20, 22, 24}},
    };
    for (const Case& c : cases)
    {
        GraphicsSettings::ShaderArray& shaders = m_Settings->GetAlwaysIncludedShaders();
        shaders.clear();
        for (int id : c.before)
            shaders.push_back(PPtr<Shader>::FromInstanceID(id));
        std::vector<uint8_t> bytes(c.stream.size() * 4);
        std::memcpy(bytes.data(), c.stream.data(), bytes.size());
        EXPECT_TRUE(ReadSettings(*m_Settings, bytes));
        EXPECT_EQ(c.after, GraphicsSettingsIDsOf(*m_Settings)) << "previous length " << c.before.size();
    }
}

TEST_F(GraphicsSettingsTest, AShorterListKeepsTheStorageOfTheLongerOne)
{
    EXPECT_TRUE(ReadSettings(*m_Settings, Ints({4, 1, 0, 2, 0, 3, 0, 4, 0})));
    const PPtr<Shader>* storage = m_Settings->GetAlwaysIncludedShaders().data();
    EXPECT_TRUE(ReadSettings(*m_Settings, Ints({1, 9, 0})));
    EXPECT_EQ((std::vector<int>{9}), GraphicsSettingsIDsOf(*m_Settings));
    EXPECT_EQ(storage, m_Settings->GetAlwaysIncludedShaders().data());
    EXPECT_GE(m_Settings->GetAlwaysIncludedShaders().capacity(), 4u);
}

TEST_F(GraphicsSettingsTest, ACountLargerThanTheStreamLeavesNoShaders)
{
    m_Settings->GetAlwaysIncludedShaders() = {PPtr<Shader>::FromInstanceID(3)};
    EXPECT_FALSE(ReadSettings(*m_Settings, Ints({1000000, 5, 0})));
    EXPECT_TRUE(m_Settings->GetAlwaysIncludedShaders().empty());
}

TEST_F(GraphicsSettingsTest, TypeTreeNamesAVectorOfShaderPointersAtVersionTwo)
{
    TypeTree root;
    TypeTreeBuilder builder(root, 0);
    m_Settings->TransferTypeTree(builder);

    EXPECT_EQ(2, root.m_Version);
    EXPECT_TRUE(TestSupport::TypeTreeMatches(
        root,
        {"Base",
         "GraphicsSettings",
         {{"m_AlwaysIncludedShaders",
           "vector",
           {{"Array",
             "Array",
             {{"size", "int", {}}, {"data", "PPtr<Shader>", {{"m_FileID", "int", {}}, {"m_PathID", "int", {}}}}}}}}}}));
}

namespace
{
struct GraphicsSettingsRemapAll : GenerateIDFunctor
{
    std::vector<int> seen;
    int GenerateInstanceID(int instanceID, uint32_t) override
    {
        seen.push_back(instanceID);
        return instanceID + 100;
    }
};
} // namespace

TEST_F(GraphicsSettingsTest, ReferencePassRemapsEveryShader)
{
    m_Settings->GetAlwaysIncludedShaders() = {PPtr<Shader>::FromInstanceID(2), PPtr<Shader>::FromInstanceID(-4)};
    GraphicsSettingsRemapAll remap;
    ReferenceRemapper pass(0, true);
    pass.SetGenerateIDFunctor(&remap);
    m_Settings->TransferReferences(pass);
    EXPECT_EQ((std::vector<int>{2, -4}), remap.seen);
    EXPECT_EQ((std::vector<int>{102, 96}), GraphicsSettingsIDsOf(*m_Settings));
}

} // namespace
