/*
 * Checks draw order on the ES 3.0 device by blending overlapping quads and comparing eight pixels
 * with colours worked out by hand. The fixture swaps only the API version and the device; host,
 * helpers and pixel reads come from the ES 2.0 fixture. The shaders write no depth, so the picture
 * depends on render queue and sorting layer alone. The sorting layers must be registered before a
 * quad is put on one.
 */
#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES3/GfxDeviceGLES30.h"

// The orthographic quad scene of the ES 2.0 camera tests, drawn by the ES 3.0
// device: its mesh buffers, vertex-array objects and pooled quads must give
// the same analytic picture.
namespace
{
using namespace CameraTests;

class GLES3CameraRender : public GLES2CameraTest
{
protected:
    int APIVersion() const override { return 3; }
    GfxDeviceGLES20* MakeDevice(const GLFunctions& gl) override { return new GfxDeviceGLES30(gl); }

    // A "Front" sorting layer after the default one.
    void AddFrontSortingLayer()
    {
        TagManager* tags = static_cast<TagManager*>(
            Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
        // Both entries go in before FinishReadingSortingLayers, with the default layer first so
        // that "Front" sorts after it.
        Track(*tags);
        tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Default", 0, 0, false});
        tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Front", 1, kFrontLayer, false});
        tags->FinishReadingSortingLayers();
    }
    static void PutOnFrontLayer(Renderer& renderer)
    {
        renderer.SetSortingLayerID(kFrontLayer);
        // The key is refreshed after the ID is set, so that sorting sees the new layer.
        renderer.UpdateLayeringKey();
    }
    static constexpr uint32_t kFrontLayer = 777;
};

TEST_F(GLES3CameraRender, OrthographicQuadsDrawInQueueThenSortingLayerOrder)
{
    // Without the ES 3.0 device the samples could still pass, but would prove nothing about it.
    ASSERT_EQ(kGfxRendererOpenGLES30, m_Device->GetRenderer());
    AddFrontSortingLayer();
    // One world unit per pixel; world x = pixel x - 64.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    Shader& opaque = NewShader(kOpaqueShader);
    Shader& transparent = NewShader(kTransparentShader);
    Orvex::Material& blue = NewMaterial(opaque, ColorRGBAf(0, 0, 1, 1));
    // Blue fills the whole view and is created last; the lower queue draws it before red and
    // yellow, which it would otherwise be able to cover.
    blue.SetCustomRenderQueue(1000);
    Orvex::Material& red = NewMaterial(opaque, ColorRGBAf(1, 0, 0, 1));
    Orvex::Material& yellow = NewMaterial(opaque, ColorRGBAf(1, 1, 0, 1));
    Orvex::Material& green = NewMaterial(transparent, ColorRGBAf(0, 1, 0, 0.5f));
    Orvex::Material& magenta = NewMaterial(transparent, ColorRGBAf(1, 0, 1, 0.5f));

    // Quads are created roughly in reverse of the wanted order, so creation order cannot give the
    // right picture. Magenta (z = 5) is also farther than green (z = 0): sorting by distance alone
    // would draw it first.
    PutOnFrontLayer(NewFlatQuad(Vector3f(-16, -16, 5), 32, magenta, "magenta"));
    PutOnFrontLayer(NewFlatQuad(Vector3f(32, 32, 0), 32, yellow, "yellow"));
    NewFlatQuad(Vector3f(0, 0, 0), 64, green, "green");
    NewFlatQuad(Vector3f(-32, 0, 0), 64, red, "red");
    NewFlatQuad(Vector3f(0, 0, 9), 128, blue, "blue");
    Renderer::UpdateQueuedRenderers();

    // Two frames: the second draws through the vertex-array objects and
    // pooled buffers the first one made.
    for (int frame = 0; frame < 2; ++frame)
    {
        m_Device->BeginFrame();
        GetRenderManager().RenderCameras();
        m_Device->EndFrame();
    }

    // At (40, 40) red (255, 0, 0) becomes (128, 128, 0) under half green, then (191, 64, 128)
    // under half magenta. At (88, 88) green still blends over yellow, so the queue outranks the
    // sorting layer.
    struct
    {
        int x, y;
        RGB expected;
        const char* what;
    } const samples[] = {
        {10, 10, {0, 0, 255}, "background quad (queue 1000) under everything"},
        {10, 64, {255, 0, 0}, "opaque red"},
        {104, 104, {255, 255, 0}, "opaque yellow on the front layer"},
        {48, 80, {128, 128, 0}, "half green over red"},
        {80, 64, {0, 128, 128}, "half green over blue"},
        {88, 88, {128, 255, 0}, "transparent green after the front layer's opaque yellow"},
        {40, 40, {191, 64, 128}, "front-layer magenta after default-layer green although it is farther"},
        {127, 127, {0, 0, 255}, "corner"},
    };
    // The clear colour is black and blue covers every pixel, so a black sample would mean that the
    // background quad is missing.
    for (const auto& s : samples)
        EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, s.y), s.what);
}
} // namespace
