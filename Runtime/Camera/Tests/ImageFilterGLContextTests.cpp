/*
 * Renders a white quad on yellow through a real GLES2 device and reads pixels back to check camera
 * targets and image filters. Both cases share one scene and one cyan tint shader: the first blits
 * a camera's target texture to the screen by hand, the second lets the camera run the same blit as
 * a filter callback. Since the tint removes red, the colour read back tells whether the picture
 * went through it.
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/TemporaryRenderTextures.h"

namespace ImageFilterGLContextTests
{
using namespace CameraTests;

// Multiplies the source picture by cyan.
const char* kCyanTint = "Shader \"Test/CyanTint\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} }"
                        " SubShader { Pass { ZTest Always Cull Off ZWrite Off"
                        " SetTexture [_MainTex] { constantColor (0,1,1,1) combine texture * constant } } } }";

// CyanFilter is called through a plain function pointer whose parameters carry no material, so it
// reads this one. It must be set before a camera with the filter renders.
Orvex::Material* gTintMaterial = nullptr;

void CyanFilter(Object*, RenderTexture* source, RenderTexture* destination)
{
    ImageFilters::Blit(source, destination, gTintMaterial, -1, true);
}

class GLES2CameraTargets : public GLES2CameraTest
{
protected:
    void SetUp() override
    {
        // The temporary texture pool is set up after the base fixture and cleaned up before it in
        // TearDown, so it lives entirely within the base fixture's lifetime.
        GLES2CameraTest::SetUp();
        InitTemporaryRenderTextures();
    }
    void TearDown() override
    {
        CleanupTemporaryRenderTextures();
        gTintMaterial = nullptr;
        GLES2CameraTest::TearDown();
    }

    RenderTexture& NewRenderTexture(int width, int height)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(
            Object::CreateObjectOfClass(ClassID(RenderTexture), 0, kMemBaseObject, kCreateObjectDefault));
        // Size and depth format are set before the awake call, so they are already in place when
        // it runs.
        texture->SetWidth(width);
        texture->SetHeight(height);
        texture->SetDepthFormat(2);
        texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        Track(*texture);
        return *texture;
    }

    // A white quad covering the middle half of a camera of size 64 (one
    // unit per pixel of a 128 target) over a yellow background.
    Camera& WhiteQuadScene()
    {
        // The quad spans world -32 to 32, which is pixels 32 to 96 in both directions. Pixel (64,
        // 64) therefore hits the quad, while (8, 8) and (8, 120) hit the background.
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(1, 1, 0, 1));
        Shader& opaque = NewShader(kOpaqueShader);
        NewFlatQuad(Vector3f(0, 0, 0), 64, NewMaterial(opaque, ColorRGBAf(1, 1, 1, 1)), "white");
        Renderer::UpdateQueuedRenderers();
        return camera;
    }
};

TEST_F(GLES2CameraTargets, ACameraRendersIntoItsTargetTextureWhichBlitsToTheScreen)
{
    Camera& camera = WhiteQuadScene();
    RenderTexture& target = NewRenderTexture(kSize, kSize);
    camera.SetTargetTexture(&target);
    // Setting the target moves the camera between the manager's lists at once, before anything
    // renders.
    EXPECT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u) << "a camera with a target renders off screen";
    EXPECT_TRUE(GetRenderManager().GetOnscreenCameras().empty());

    // The screen first shows red; only the blit brings the camera's picture.
    m_Device->Clear(kGfxClearAll, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    GetRenderManager().RenderOffscreenCameras();
    GetRenderManager().RenderCameras();
    // Makes the screen the active target again, so the pixel read next comes from it and not from
    // the texture.
    RenderTexture::SetActive(nullptr);
    EXPECT_RGB_NEAR((RGB{255, 0, 0}), ReadPixel(64, 64), "the screen before the blit");

    Shader& tint = NewShader(kCyanTint);
    Orvex::Material& material = *Orvex::Material::CreateMaterial(&tint, 0);
    Track(material);
    ASSERT_TRUE(ImageFilters::Blit(&target, nullptr, &material, -1, true));
    // White (1, 1, 1) times (0, 1, 1) gives cyan, and yellow (1, 1, 0) times the same gives green.
    EXPECT_RGB_NEAR((RGB{0, 255, 255}), ReadPixel(64, 64), "white quad through the tint");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(8, 8), "yellow background through the tint");
    EXPECT_FALSE(ImageFilters::Blit(&target, nullptr, &material, 3, true)) << "a one-pass material has no pass 3";
}

TEST_F(GLES2CameraTargets, AnImageFilterReceivesTheCameraPictureAndWritesTheScreen)
{
    Camera& camera = WhiteQuadScene();
    Shader& tint = NewShader(kCyanTint);
    gTintMaterial = Orvex::Material::CreateMaterial(&tint, 0);
    Track(*gTintMaterial);
    ImageFilter filter;
    filter.component = &camera;
    filter.callback = &CyanFilter;
    camera.AddImageFilter(filter);

    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{0, 255, 255}), ReadPixel(64, 64), "white quad after the filter");
    EXPECT_RGB_NEAR((RGB{0, 255, 0}), ReadPixel(8, 120), "background after the filter");
    // A filter chain that kept a texture would leave this count above zero after the camera has
    // rendered.
    EXPECT_EQ(GetTemporaryRenderTextures()->GetInUseCount(), 0u) << "the filter textures go back to the pool";

    // Removal is given the same component and callback as the add. White returning at the centre
    // shows that the tint no longer runs.
    camera.RemoveImageFilter(filter);
    GetRenderManager().RenderCameras();
    EXPECT_RGB_NEAR((RGB{255, 255, 255}), ReadPixel(64, 64), "without the filter");
}
} // namespace ImageFilterGLContextTests
