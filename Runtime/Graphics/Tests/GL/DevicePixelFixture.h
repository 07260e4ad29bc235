#pragma once

// Textures, materials and built-in shaders drawn by a real device on Mesa's
// software driver. Every test runs once per device kind, each kind in a
// process of its own (its context version is fixed per process); the device
// is made the way the player makes it (creator by kind, main host, adopted
// main framebuffer).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/EAGL/GLESHost.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class Object;
class Shader;
class Texture2D;
namespace Orvex
{
class Material;
}

namespace DevicePixels
{
struct DeviceKind
{
    const char* name;
    GfxDeviceRenderer renderer;
    int apiVersion;
    void (*registerCreator)();
};

struct Pixel
{
    int r, g, b, a;
};
std::ostream& operator<<(std::ostream& os, const Pixel& p);
bool Near(const Pixel& p, const Pixel& q, int tolerance = 2);

class DevicePixelTest : public ::testing::TestWithParam<DeviceKind>
{
protected:
    static constexpr int kWidth = 32;
    static constexpr int kHeight = 32;

    void SetUp() override;
    void TearDown() override;

    // Made from code and destroyed at the end of the test.
    Texture2D& MakeTexture(int width, int height, int format);
    Shader& MakeShader(const std::string& text);
    // The shader text of a file of the built-in content.
    Shader& LoadBuiltinShader(const char* fileName);
    Orvex::Material& MakeMaterial(Shader& shader);

    // A quad with texture coordinates 0..1 over x0..x1, y0..y1 of clip space.
    void DrawQuad(float x0, float y0, float x1, float y1, const ColorRGBAf& color = ColorRGBAf(1, 1, 1, 1));
    // Draws the texture over the whole target with the built-in copy shader.
    void DrawTexture(Texture2D& texture);
    Pixel ReadPixel(int x, int y);

    std::unique_ptr<GLESHost> host;
    GLESMainSurfaces surfaces;

private:
    Object& Track(Object& object);
    std::vector<int> m_Objects;
    Shader* m_BlitShader = nullptr;
    Orvex::Material* m_BlitMaterial = nullptr;
};

#define EXPECT_PIXEL_NEAR(expected, actual) EXPECT_PRED2([](Pixel e, Pixel a) { return Near(e, a); }, expected, actual)

// The kinds this build has; tests are instantiated over them.
const std::vector<DeviceKind>& DeviceKinds();
std::string DeviceKindName(const ::testing::TestParamInfo<DeviceKind>& info);
} // namespace DevicePixels
