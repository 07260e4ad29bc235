/*
 * Exercises the lightmap module through its ILightmaps interface, as other modules would reach it.
 * The fixture registers the module for the length of a test, creates objects through Make and
 * destroys them afterwards, and collects logged messages through a hook. One test merges two sets
 * of lightmap settings; the other checks how renderer indices are stored and reported. Both also
 * pass an object of the wrong class and expect a harmless answer.
 */
#include <gtest/gtest.h>

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Platform/Modules/LightmapsModule.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Shader.h"

#include <string>
#include <vector>

namespace
{
// Global because the log hook is a plain function and cannot reach the fixture; SetUp empties it
// so that messages do not leak between tests.
std::vector<std::string> gErrors;
void CaptureErrors(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned, int)
{
    gErrors.push_back(message);
}

class LightmapsModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static const bool registered = []
        {
            CreatePersistentManager();
            RegisterNativeClasses();
            RegisterShaderClasses();
            RegisterTextureClassCallbacks();
            RegisterCameraClassCallbacks();
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        gErrors.clear();
        SetPreLogHook(&CaptureErrors);
    }
    void TearDown() override
    {
        // Unhooked before the objects go, so messages logged during their destruction are not
        // captured.
        SetPreLogHook(nullptr);
        for (Object* object : m_Objects)
        {
            object->PrepareForDestroy();
            DeleteObjectNow(object);
        }
    }
    template <class T>
    T* Make()
    {
        Object* object = Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        // Recorded here so that TearDown destroys it; tests must not delete what Make returns.
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    LightmapsModule m_Module;
    // Must stay below m_Module: members are built in declaration order and destroyed in reverse,
    // so the registration never outlives the module it refers to.
    ScopedModuleRegistration<ILightmaps> m_Registration{m_Module};
    std::vector<Object*> m_Objects;
};

TEST_F(LightmapsModuleTest, MergesALoadedLevelsLightmapsIntoTheCurrentOnes)
{
    LightmapSettings* current = Make<LightmapSettings>();
    LightmapSettings* loaded = Make<LightmapSettings>();
    current->SetLightmaps(LightmapSettings::LightmapArray(2));
    LightmapSettings::LightmapArray incoming(3);
    // Marks the last of the three incoming entries, so that its place after the merge reveals the
    // order.
    incoming[2].m_IndirectLightmap.SetInstanceID(41);
    loaded->SetLightmaps(incoming);
    loaded->SetLightmapsMode(kDirectionalLightmapsMode);

    ILightmaps& lightmaps = GetModule<ILightmaps>();
    EXPECT_EQ(2, lightmaps.GetLightmapCount(*current));
    // The mode was never set on this object, so dual is the default; the other object differs on
    // purpose, to show below that appending does not carry the mode over.
    EXPECT_EQ(kDualLightmapsMode, lightmaps.GetLightmapsMode(*current));
    EXPECT_EQ(kDirectionalLightmapsMode, lightmaps.GetLightmapsMode(*loaded));
    lightmaps.AppendLightmaps(*current, *loaded);
    ASSERT_EQ(5, lightmaps.GetLightmapCount(*current));
    // Two existing entries come first, so incoming entry 2 lands at 2 + 2 = 4.
    EXPECT_EQ(41, current->GetLightmaps()[4].m_IndirectLightmap.GetInstanceID());
    EXPECT_EQ(kDualLightmapsMode, current->GetLightmapsMode()) << "the current mode stays in force";

    // A renderer is no settings object: it counts as zero lightmaps, and appending it leaves the
    // five in place.
    MeshRenderer* notSettings = Make<MeshRenderer>();
    EXPECT_EQ(0, lightmaps.GetLightmapCount(*notSettings));
    lightmaps.AppendLightmaps(*current, *notSettings);
    EXPECT_EQ(5, lightmaps.GetLightmapCount(*current));
}

TEST_F(LightmapsModuleTest, RendererIndicesOutsideTheByteMeanNoLightmap)
{
    MeshRenderer* renderer = Make<MeshRenderer>();
    ILightmaps& lightmaps = GetModule<ILightmaps>();
    struct Case
    {
        int set;
        int stored;
        bool reported;
    };
    // 255 is the stored form of "no lightmap". -1 turns into it silently, while 256, the first
    // value past the byte, also ends as 255 but logs an error.
    const Case cases[] = {{3, 3, false},    {253, 253, false}, {255, 255, false},
                          {-1, 255, false}, {256, 255, true},  {0, 0, false}};
    for (const Case& c : cases)
    {
        // Cleared per case, so that the error from 256 is not charged to the case after it.
        gErrors.clear();
        lightmaps.SetRendererLightmapIndex(*renderer, c.set);
        EXPECT_EQ(c.stored, lightmaps.GetRendererLightmapIndex(*renderer)) << "set " << c.set;
        EXPECT_EQ(c.reported ? std::vector<std::string>{"Lightmap index must be less than 256"}
                             : std::vector<std::string>{},
                  gErrors)
            << "set " << c.set;
    }
    LightmapSettings* notRenderer = Make<LightmapSettings>();
    // An object that is not a renderer reads as having no lightmap.
    EXPECT_EQ(255, lightmaps.GetRendererLightmapIndex(*notRenderer));
}
} // namespace
