#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/GfxDevice/TextureIdMap.h"

using ::testing::ElementsAre;

namespace
{
int gCreated = 0;
int gDestroyed = 0;

class CountedDevice final : public RecordingGfxDevice
{
public:
    explicit CountedDevice(GfxDeviceRenderer kind)
        : RecordingGfxDevice(kind)
    {
        ++gCreated;
    }
    ~CountedDevice() override { ++gDestroyed; }
};

class GfxDeviceSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsProcessState();
        gCreated = gDestroyed = 0;
        SetGfxDeviceCreator(kGfxRendererOpenGLES20,
                            [] { return static_cast<GfxDevice*>(new CountedDevice(kGfxRendererOpenGLES20)); });
        SetGfxDeviceCreator(kGfxRendererOpenGLES30,
                            [] { return static_cast<GfxDevice*>(new CountedDevice(kGfxRendererOpenGLES30)); });
    }
    void TearDown() override
    {
        ResetGraphicsProcessState();
        SetGfxDeviceCreator(kGfxRendererOpenGLES20, nullptr);
        SetGfxDeviceCreator(kGfxRendererOpenGLES30, nullptr);
    }
};

} // namespace

TEST_F(GfxDeviceSetup, TheSelectedAPIPicksTheRendererKind)
{
    struct Case
    {
        int api;
        GfxDeviceRenderer kind;
        bool created;
    } cases[] = {
        {2, kGfxRendererOpenGLES20, true}, {3, kGfxRendererOpenGLES30, true}, {4, kGfxRendererMetal, false},
        {1, kGfxRendererNull, false},      {0, kGfxRendererNull, false},      {7, kGfxRendererNull, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.kind, GetRendererForRenderingAPI(c.api)) << "api " << c.api;
        SetSelectedRenderingAPI(c.api);
        EXPECT_EQ(c.created, InitializeGfxDevice()) << "api " << c.api;
        EXPECT_EQ(c.created, IsGfxDevice());
        if (c.created)
        {
            EXPECT_EQ(c.kind, GetGfxDevice().GetRenderer());
        }
        DestroyGfxDevice();
    }
    EXPECT_EQ(2, gCreated);
    EXPECT_EQ(2, gDestroyed) << "devices made by initialisation are destroyed with it";
}

TEST_F(GfxDeviceSetup, KindFourAndUnknownKindsMakeNoDevice)
{
    for (int kind : {4, 0, 10, 12, 99})
        EXPECT_EQ(nullptr, CreateRealGfxDevice(GfxDeviceRenderer(kind))) << "kind " << kind;
    EXPECT_EQ(0, gCreated);
}

TEST_F(GfxDeviceSetup, InitialisationDecidesThePrePassPath)
{
    SetGfxDeviceCreator(kGfxRendererOpenGLES30,
                        []
                        {
                            GraphicsCaps& caps = GetGraphicsCaps();
                            caps.shaderCapsLevel = 30;
                            caps.hasRenderToTexture = caps.hasRenderTargetStencil = caps.hasStencil = true;
                            caps.supportsRTFormat[kRTFormatDepth] = true;
                            return static_cast<GfxDevice*>(new CountedDevice(kGfxRendererOpenGLES30));
                        });
    SetPhysicalMemoryMBOverride(1024);
    SetSelectedRenderingAPI(kRenderingAPIOpenGLES3);
    ASSERT_TRUE(InitializeGfxDevice());
    EXPECT_TRUE(GetGraphicsCaps().hasPrePassRenderLoop);
    SetPhysicalMemoryMBOverride(-1);
}

TEST_F(GfxDeviceSetup, TheResetPathLetsAProcessMakeDevicesAgainAndAgain)
{
    for (int round = 0; round < 3; ++round)
    {
        SetSelectedRenderingAPI(kRenderingAPIOpenGLES2);
        ASSERT_TRUE(InitializeGfxDevice()) << "round " << round;
        GfxDevice& device = GetGfxDevice();
        EXPECT_EQ(1u, device.CreateTextureID()) << "ids start over in round " << round;
        device.RegisterNativeTexture(1, 5);
        GetGraphicsCaps().maxTextureSize = 8192;
        ResetGraphicsProcessState();
        EXPECT_FALSE(IsGfxDevice());
        EXPECT_EQ(0u, TextureIdMap::GetMap().size());
        EXPECT_EQ(256, GetGraphicsCaps().maxTextureSize);
        EXPECT_EQ(0, GetSelectedRenderingAPI());
    }
    EXPECT_EQ(3, gCreated);
    EXPECT_EQ(3, gDestroyed);
}

TEST_F(GfxDeviceSetup, ABorrowedMainDeviceIsNeverDestroyed)
{
    RecordingGfxDevice borrowed;
    SetGfxDevice(&borrowed);
    DestroyGfxDevice();
    EXPECT_EQ(&borrowed, GetUncheckedGfxDevice());
    SetGfxDevice(nullptr);
}

TEST_F(GfxDeviceSetup, TheNullDeviceServesRunsWithoutGL)
{
    ASSERT_TRUE(InitializeNullGfxDevice());
    NullGfxDevice& device = static_cast<NullGfxDevice&>(GetGfxDevice());
    EXPECT_TRUE(device.IsValidState());
    device.SetLost(true, false);
    EXPECT_FALSE(device.HandleInvalidState()) << "an unrecoverable loss stays";
    device.SetLost(true, true);
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_TRUE(device.IsValidState());
    device.PresentFrame();
    EXPECT_EQ(1, device.GetPresentCount());
}

TEST_F(GfxDeviceSetup, PluginEventsRunBetweenPluginRenderCallsOnTheRealDevice)
{
    RegisterRenderingPluginEventCallback(
        [](int id) { static_cast<NullGfxDevice&>(GetGfxDevice()).Trace("event " + std::to_string(id)); });
    RecordingGfxDevice unused;
    unused.IssuePluginEvent(3);
    EXPECT_TRUE(unused.GetCalls().empty()) << "without a main device nothing runs";

    RecordingGfxDevice main;
    SetGfxDevice(&main);
    main.IssuePluginEvent(5);
    EXPECT_THAT(main.GetCalls(), ElementsAre("InvalidateState()", "event 5", "InvalidateState()"));
    SetGfxDevice(nullptr);
}

TEST_F(GfxDeviceSetup, ABindingRecordReachesTheRealDeviceWithItsTransformForTheFirstEightUnits)
{
    RecordingGfxDevice main;
    SetGfxDevice(&main);
    TextureBindingRecord binding;
    binding.textureID = 12;
    binding.mipBias = 0.5f;
    binding.flags = TextureBindingRecord::PackFlags(kTexDimCUBE, kTexGenCubeReflect, true);
    SetTextureOnRealDevice(3, 1, binding);
    SetTextureOnRealDevice(9, 2, binding);
    EXPECT_THAT(main.GetCalls(), ElementsAre("SetTexture(2, 3, 1, 12, 4, 0.5)",
                                             "SetTextureTransform(3, 4, 4, true, [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1])",
                                             "SetTexture(2, 9, 2, 12, 4, 0.5)"));
    SetGfxDevice(nullptr);
}
