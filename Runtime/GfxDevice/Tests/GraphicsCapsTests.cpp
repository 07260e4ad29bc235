#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

TEST(GraphicsCaps, DefaultsAreWhatRenderingAssumesBeforeAnyDevice)
{
    const GraphicsCaps caps;
    EXPECT_EQ(20, caps.shaderCapsLevel);
    EXPECT_EQ(16.0f, caps.videoMemoryMB);
    EXPECT_EQ(8, caps.maxLights);
    EXPECT_EQ(1, caps.maxAnisoLevel);
    EXPECT_EQ(8, caps.maxTexImageUnits);
    EXPECT_EQ(1, caps.maxTexCoords);
    EXPECT_EQ(1, caps.maxTexUnits);
    EXPECT_EQ(256, caps.maxTextureSize);
    EXPECT_EQ(64, caps.maxCubeMapSize);
    EXPECT_EQ(128, caps.maxRenderTextureSize);
    EXPECT_EQ(1, caps.maxMRTs);
    EXPECT_EQ(0, caps.npotSupport);
    EXPECT_EQ(0, caps.npotRTSupport);
    EXPECT_TRUE(caps.hasFixedFunction && caps.clearViewportThroughDevice && caps.supportsScreenSpaceShadows &&
                caps.supportsRGBMLightmaps && caps.supportsGrabPass);
    EXPECT_FALSE(caps.hasRenderToTexture || caps.hasStencil || caps.hasPrePassRenderLoop || caps.isPowerVR);
    EXPECT_TRUE(caps.rendererString.empty() && caps.vendorString.empty() && caps.versionString.empty() &&
                caps.driverVersionString.empty());
    for (int id = 0; id < kTexFormatCount; ++id)
        EXPECT_EQ(id <= 14, caps.supportsTextureFormat[id]) << "texture format " << id;
    for (int id = 0; id < GraphicsCaps::kRenderTextureFormatCount; ++id)
        EXPECT_EQ(id == 7 || id == 9, caps.supportsRTFormat[id]) << "render-texture format " << id;
}

TEST(GraphicsCaps, ResetPutsTheDefaultsBack)
{
    GetGraphicsCaps().maxTextureSize = 4096;
    GetGraphicsCaps().rendererString = "llvmpipe";
    GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf] = true;
    ResetGraphicsCaps();
    EXPECT_EQ(256, GetGraphicsCaps().maxTextureSize);
    EXPECT_TRUE(GetGraphicsCaps().rendererString.empty());
    EXPECT_FALSE(GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAHalf]);
}

TEST(GraphicsCaps, FindExtensionInListMatchesWholeNamesOnly)
{
    const char* list = "GL_OES_depth24 GL_OES_depth_texture GL_EXT_texture_rg GL_OES_depth_texture_cube_map";
    struct Case
    {
        const char* list;
        const char* name;
        bool found;
    } cases[] = {
        {list, "GL_OES_depth24", true},
        {list, "GL_EXT_texture_rg", true},
        {list, "GL_OES_depth_texture_cube_map", true},
        {list, "GL_OES_depth_texture", true},
        // Only the start of longer names, or the end of one.
        {"GL_OES_depth_texture_cube_map", "GL_OES_depth_texture", false},
        {"GL_OES_depth24", "GL_OES_depth", false},
        {"XGL_EXT_texture_rg", "GL_EXT_texture_rg", false},
        // A hit that does not count, then one that does.
        {"GL_EXT_texture_rgb GL_EXT_texture_rg", "GL_EXT_texture_rg", true},
        {list, "GL_OES_depth24 GL_OES_depth_texture", false},
        {list, "", false},
        {list, nullptr, false},
        {nullptr, "GL_OES_depth24", false},
        {"", "GL_OES_depth24", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, FindExtensionInList(c.list, c.name))
            << (c.name ? c.name : "(null)") << " in " << (c.list ? c.list : "(null)");
}

TEST(GraphicsCaps, PrePassNeedsEveryFeatureAndEnoughMemoryOrAnUnknownAmount)
{
    auto everything = []
    {
        GraphicsCaps caps;
        caps.shaderCapsLevel = 30;
        caps.hasRenderToTexture = true;
        caps.supportsRTFormat[kRTFormatDepth] = true;
        caps.hasRenderTargetStencil = true;
        caps.hasStencil = true;
        return caps;
    };
    struct Case
    {
        const char* what;
        int memoryMB;
        void (*change)(GraphicsCaps&);
        bool expected;
    } cases[] = {
        {"everything, 1024 MB", 1024, [](GraphicsCaps&) {}, true},
        {"everything, 450 MB", 450, [](GraphicsCaps&) {}, true},
        {"everything, 400 MB", 400, [](GraphicsCaps&) {}, false},
        {"everything, memory unknown", 0, [](GraphicsCaps&) {}, true},
        {"shader level 20", 1024, [](GraphicsCaps& c) { c.shaderCapsLevel = 20; }, false},
        {"no render to texture", 1024, [](GraphicsCaps& c) { c.hasRenderToTexture = false; }, false},
        {"no depth render texture", 1024, [](GraphicsCaps& c) { c.supportsRTFormat[kRTFormatDepth] = false; }, false},
        {"no render-target stencil", 1024, [](GraphicsCaps& c) { c.hasRenderTargetStencil = false; }, false},
        {"no stencil", 1024, [](GraphicsCaps& c) { c.hasStencil = false; }, false},
    };
    for (const Case& c : cases)
    {
        GraphicsCaps caps = everything();
        c.change(caps);
        SetPhysicalMemoryMBOverride(c.memoryMB);
        UpdatePrePassSupport(caps);
        EXPECT_EQ(c.expected, caps.hasPrePassRenderLoop) << c.what;
    }
    SetPhysicalMemoryMBOverride(-1);
}

TEST(GraphicsCaps, EveryGPUIsAccepted)
{
    EXPECT_EQ("", GetGPUUnsupportedReason());
}

TEST(GraphicsCaps, PhysicalMemoryIsTheMachinesUnlessPinned)
{
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    SetPhysicalMemoryMBOverride(1024);
    EXPECT_EQ(1024, GetPhysicalMemoryMB());
    SetPhysicalMemoryMBOverride(-1);
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
}
