/*
 * Runs the player's rendering module against a recording graphics device and checks what depends
 * on the module being alive: quality settings reaching textures and cameras, resources reloading
 * after a lost context, and the grab pass services. The fixture registers the engine classes once,
 * sets the device for each test and owns the objects made through Make. Texture settings, graphics
 * caps, the device and the quality manager are global, so TearDown puts them back in a fixed
 * order.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Runtime/Camera/RegisterCameraClasses.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Core/BaseClasses/ManagerContext.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/Graphics/RegisterTextureClasses.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Platform/Modules/RenderingModule.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Runtime/GrabPasses.h"
#include "Runtime/Shaders/Shader.h"

#include <vector>

namespace
{
class RenderingModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A static initialiser runs once per process, so the classes are not registered again for
        // the next test. The persistent manager may already have been created by another test of
        // the program.
        static const bool registered = []
        {
            if (GetPersistentManagerPtr() == nullptr)
                CreatePersistentManager();
            RegisterNativeClasses();
            RegisterShaderClasses();
            RegisterTextureClassCallbacks();
            RegisterCameraClassCallbacks();
            RegisterQualitySettingsClass();
            // Runs after all the registrations above, so that it covers the classes they add.
            Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        SetGfxDevice(&m_Device);
        Texture::ResetGlobalSettings();
    }
    void TearDown() override
    {
        // The quality settings are one of the objects deleted below, so the manager slot is
        // emptied first and never points at a dead object.
        SetGameManager(kQualitySettings, nullptr);
        // Objects go in the reverse order of their making, while the recording device is still set
        // for any device calls their cleanup makes.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        {
            (*it)->PrepareForDestroy();
            DeleteObjectNow(*it);
        }
        Texture::ResetGlobalSettings();
        ResetGraphicsCaps();
        SetGfxDevice(nullptr);
    }
    // Takes a new object through creation, Reset and AwakeAfterLoad. The fixture keeps ownership
    // and deletes it in TearDown, so a test must not delete the result itself.
    template <class T>
    T* Make()
    {
        Object* object = Object::CreateObjectOfClass(T::GetClassIDStatic(), 0, kMemBaseObject, kCreateObjectDefault);
        object->Reset();
        object->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        m_Objects.push_back(object);
        return static_cast<T*>(object);
    }

    RecordingGfxDevice m_Device;
    std::vector<Object*> m_Objects;
};

// The quality level reaches the textures (master texture limit, anisotropic
// mode) and the cameras (anti-aliasing, soft particles) only through the
// player's rendering module; without it nothing follows the level.
TEST_F(RenderingModuleTest, TheQualityLevelReachesTexturesAndCameras)
{
    QualitySettings* quality = Make<QualitySettings>();
    SetGameManager(kQualitySettings, quality);
    {
        // The module lives only in this block, so that the check after it runs without one.
        RenderingModule module;
        module.InitializeRenderManager();
        // The levels go up and then down again, so a setting that only ever grew would be caught.
        struct Case
        {
            int level;
        } cases[] = {{0}, {4}, {1}};
        for (const Case& c : cases)
        {
            quality->SetCurrentIndex(c.level, false);
            const QualitySetting& level = quality->GetCurrent();
            EXPECT_EQ(level.textureQuality, Texture::GetMasterTextureLimit()) << "level " << c.level;
            EXPECT_EQ(level.anisotropicTextures, Texture::GetAnisotropicFilteringMode()) << "level " << c.level;
            // The texture settings are checked right after the level change, the camera
            // environment only after this call.
            module.RenderOffscreenCameras();
            const CameraEnvironment& env = GetRenderManager().GetEnvironment();
            EXPECT_EQ(level.antiAliasing, env.antiAliasing) << "level " << c.level;
            EXPECT_EQ(level.softParticles, env.softParticles) << "level " << c.level;
        }
        module.CleanupRenderManager();
    }
    // The module is gone by now. Starting again from the default settings means that a limit other
    // than 0 could come only from the level change.
    Texture::ResetGlobalSettings();
    quality->SetCurrentIndex(0, false);
    EXPECT_EQ(0, Texture::GetMasterTextureLimit()) << "the level still reaches the textures without the module";
}

// After a lost context the device asks for every texture, shader and render
// texture again; the module answers.
TEST_F(RenderingModuleTest, ALostContextReloadsTexturesShadersAndRenderTextures)
{
    // Building the module is enough for it to answer a reload; this test never initialises the
    // render manager.
    RenderingModule module;
    Texture2D* texture = Make<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32));
    texture->UploadTexture(false);
    Shader* shader = Make<Shader>();
    ASSERT_TRUE(shader->SetScriptText("Shader \"Reload/Flat\" { SubShader { Pass { Color (1,0,0,1) } } }"));
    // Kept only to compare addresses. The reload replaces the runtime shader, so this pointer must
    // not be followed afterwards.
    const Tintforge::Shader* before = shader->GetRuntimeShader();
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are set by hand so that the render texture can be created on the recording device;
    // TearDown resets them.
    caps.hasRenderToTexture = true;
    caps.supportsRTFormat[kRTFormatARGB32] = true;
    RenderTexture* target = Make<RenderTexture>();
    target->SetWidth(16);
    target->SetHeight(16);
    ASSERT_TRUE(target->Create());

    // Drops the first upload from the record, so that the count below sees only uploads made by
    // the reload.
    m_Device.ClearCalls();
    ReloadGraphicsResources(kReloadTextures | kReloadShaders | kReleaseRenderTextures);
    // Other tests of this program leave textures of their own (the engine's built-in ones among them).
    const std::string ours = "UploadTexture2D(" + std::to_string(texture->GetTextureID()) + ",";
    const std::vector<std::string> uploads = m_Device.GetCallsNamed("UploadTexture2D");
    // rfind with position 0 tests for a prefix. The comma at the end of the prefix keeps texture 1
    // from matching a call for texture 12.
    EXPECT_EQ(1, std::count_if(uploads.begin(), uploads.end(),
                               [&](const std::string& call) { return call.rfind(ours, 0) == 0; }))
        << "the texture was not uploaded again";
    EXPECT_NE(before, shader->GetRuntimeShader()) << "the shader was not parsed again";
    EXPECT_TRUE(shader->IsSupported());
    // Releasing takes the surfaces away but leaves the object itself, which TearDown still
    // deletes.
    EXPECT_FALSE(target->IsCreated()) << "the render texture kept its surfaces";
}

TEST_F(RenderingModuleTest, GrabPassesHaveTheirServicesWhileTheModuleLives)
{
    {
        // The services appear with the constructor and go with the destructor; no other call is
        // needed.
        RenderingModule module;
        EXPECT_NE(nullptr, Tintforge::GetGrabPassServices());
    }
    EXPECT_EQ(nullptr, Tintforge::GetGrabPassServices());
}
} // namespace
