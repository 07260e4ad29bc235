#include "Runtime/Camera/Tests/GLES2CameraFixture.h"

#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Runtime/PassState.h"

namespace
{
using namespace CameraTests;

class GLES2CameraRender : public GLES2CameraTest
{
protected:
    // A "Front" sorting layer after the default one.
    void AddFrontSortingLayer()
    {
        TagManager* tags = static_cast<TagManager*>(
            Object::CreateObjectOfClass(ClassID(TagManager), 0, kMemBaseObject, kCreateObjectDefault));
        Track(*tags);
        tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Default", 0, 0, false});
        tags->GetSortingLayersInternal().push_back(SortingLayerEntry{"Front", 1, kFrontLayer, false});
        tags->FinishReadingSortingLayers();
    }
    static void PutOnFrontLayer(Renderer& renderer)
    {
        renderer.SetSortingLayerID(kFrontLayer);
        renderer.UpdateLayeringKey();
    }
    static constexpr uint32_t kFrontLayer = 777;
};

TEST_F(GLES2CameraRender, OrthographicQuadsDrawInQueueThenSortingLayerOrder)
{
    AddFrontSortingLayer();
    // One world unit per pixel; world x = pixel x - 64.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    Shader& opaque = NewShader(kOpaqueShader);
    Shader& transparent = NewShader(kTransparentShader);
    Orvex::Material& blue = NewMaterial(opaque, ColorRGBAf(0, 0, 1, 1));
    blue.SetCustomRenderQueue(1000);
    Orvex::Material& red = NewMaterial(opaque, ColorRGBAf(1, 0, 0, 1));
    Orvex::Material& yellow = NewMaterial(opaque, ColorRGBAf(1, 1, 0, 1));
    Orvex::Material& green = NewMaterial(transparent, ColorRGBAf(0, 1, 0, 0.5f));
    Orvex::Material& magenta = NewMaterial(transparent, ColorRGBAf(1, 0, 1, 0.5f));

    // Created in an order the sort must undo; z never decides here except
    // where noted.
    PutOnFrontLayer(NewFlatQuad(Vector3f(-16, -16, 5), 32, magenta, "magenta"));
    PutOnFrontLayer(NewFlatQuad(Vector3f(32, 32, 0), 32, yellow, "yellow"));
    NewFlatQuad(Vector3f(0, 0, 0), 64, green, "green");
    NewFlatQuad(Vector3f(-32, 0, 0), 64, red, "red");
    NewFlatQuad(Vector3f(0, 0, 9), 128, blue, "blue");
    Renderer::UpdateQueuedRenderers();

    GetRenderManager().RenderCameras();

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
    for (const auto& s : samples)
        EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, s.y), s.what);
}

// A program drawn once with linear fog gets a fog variant of its own; drawn
// again without fog, the plain program must still find its matrix and colour.
TEST_F(GLES2CameraRender, PlainProgramDrawsRightAfterItsFogVariant)
{
    const char* kTintShader = R"(Shader "Test/Tint" {
Properties { _Color ("Color", Color) = (1,1,1,1) }
SubShader {
    Pass {
        ZWrite Off Cull Off
        Program "vp" {
            SubProgram "gles " {
                Bind "vertex" Vertex
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
void main() { gl_FragData[0] = _Color; }
#endif
"
            }
        }
    }
}
})";
    // One world unit per pixel; on the left the quad covers pixels x 0-64,
    // y 32-96, on the right x 64-128. It moves every frame, so each frame
    // needs the matrix uploaded to the program that draws it.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    MeshRenderer& quad =
        NewFlatQuad(Vector3f(-32, 0, 0), 64, NewMaterial(NewShader(kTintShader), ColorRGBAf(1, 0, 0, 1)), "tinted");

    struct Case
    {
        const char* what;
        int fogMode;
        float x;
        RGB colour;
    };
    // The pass's own fog runs from 0 to 1 in black: the quad, 10 away, is all fog.
    const Case frames[] = {{"before any fog, left", 0, -32, {255, 0, 0}},
                           {"linear fog, right", 1, 32, {0, 0, 0}},
                           {"fog off again, left", 0, -32, {255, 0, 0}},
                           {"fog off again, right", 0, 32, {255, 0, 0}}};
    const RGB background{0, 0, 255};
    for (const Case& frame : frames)
    {
        quad.GetGameObject().GetTransform().SetPosition(Vector3f(frame.x, 0, 0));
        Renderer::UpdateQueuedRenderers();
        Tintforge::SetGlobalFogMode(frame.fogMode);
        GetRenderManager().RenderCameras();
        const bool left = frame.x < 0;
        EXPECT_RGB_NEAR(left ? frame.colour : background, ReadPixel(32, 64), std::string(frame.what) + ", left");
        EXPECT_RGB_NEAR(left ? background : frame.colour, ReadPixel(96, 64), std::string(frame.what) + ", right");
        EXPECT_RGB_NEAR(background, ReadPixel(32, 112), std::string(frame.what) + ", above");
    }
    Tintforge::SetGlobalFogMode(0);
}

// Quads stretched by a non-uniform scale (the usual way to size a sprite
// quad) cover exactly their scaled rectangles, whether drawn alone or
// dynamically batched with another quad of their material.
TEST_F(GLES2CameraRender, NonUniformlyScaledQuadsCoverTheirScaledRectangles)
{
    // One world unit per pixel; pixel = world + 64.
    Camera& camera = NewCamera(Vector3f(0, 0, -10), 64.0f);
    camera.SetClearFlags(kCameraClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
    Shader& opaque = NewShader(kOpaqueShader);
    Orvex::Material& red = NewMaterial(opaque, ColorRGBAf(1, 0, 0, 1));
    Orvex::Material& green = NewMaterial(opaque, ColorRGBAf(0, 1, 0, 1));

    // Pixels x 12..52, y 92..100 and x 92..100, y 76..116 (batched), x 44..84, y 20..28 (alone).
    NewFlatQuad(Vector3f(-32, 32, 0), 1, red, "wide").GetTransform().SetLocalScale(Vector3f(40, 8, 1));
    NewFlatQuad(Vector3f(32, 32, 0), 1, red, "tall").GetTransform().SetLocalScale(Vector3f(8, 40, 1));
    NewFlatQuad(Vector3f(0, -40, 0), 1, green, "alone").GetTransform().SetLocalScale(Vector3f(40, 8, 2));
    Renderer::UpdateQueuedRenderers();

    GetRenderManager().RenderCameras();

    const RGB black{0, 0, 0}, r{255, 0, 0}, g{0, 255, 0};
    struct
    {
        int x, y;
        RGB expected;
        const char* what;
    } const samples[] = {
        {32, 96, r, "inside the wide quad"},    {14, 98, r, "near its lower left"},
        {50, 93, r, "near its lower right"},    {8, 96, black, "left of it"},
        {56, 96, black, "right of it"},         {32, 103, black, "above it"},
        {96, 112, r, "inside the tall quad"},   {96, 78, r, "near its bottom"},
        {96, 120, black, "above the tall one"}, {104, 96, black, "right of the tall one"},
        {88, 96, black, "between the two"},     {64, 24, g, "inside the quad drawn alone"},
        {40, 24, black, "left of it"},          {64, 31, black, "above it"},
    };
    for (const auto& s : samples)
        EXPECT_RGB_NEAR(s.expected, ReadPixel(s.x, s.y), s.what);
}
} // namespace
