#pragma once

// The fixture of the UI graphics suites: rect trees under canvases, sprites
// over textures of a given size, a material whose shader declares the
// stencil and colour-mask properties, and readers of vertex lists.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "ScriptAPI/Sprite.h"
#include "ScriptAPI/UI/Graphic.h"

namespace UIGraphicsTesting
{
using ScriptRuntime::Ref;
using ScriptRect = OrvexEngine::RectTransform;
namespace UIS = OrvexEngine::UI;

// One vertex as the tests compare it: position x, y and uv0.
struct Corner
{
    float x, y, u, v;
};

class UIGraphicsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A root rect of the given size with a canvas (world space unless told),
    // placed at (x, y).
    Ref<ScriptRect> NewCanvas(const char* name, float w, float h, int renderMode = 2, float x = 0.0f, float y = 0.0f);
    // A rect with a canvas renderer, centred in its parent (or at the origin).
    Ref<ScriptRect> NewElement(const char* name, float w, float h, const Ref<ScriptRect>& parent = nullptr);
    template <class T>
    static Ref<T> Add(const Ref<ScriptRect>& rect)
    {
        return rect->get_gameObject()->AddComponent<T>();
    }
    // A sprite cut from a new texture of texW x texH pixels.
    Ref<OrvexEngine::Sprite> NewSprite(int texW, int texH, Rectf rect, Vector4f border, Rectf textureRect,
                                       Vector2f textureRectOffset = Vector2f(0, 0));
    // A whole texture as a sprite, with a border.
    Ref<OrvexEngine::Sprite> NewSprite(int w, int h, Vector4f border = Vector4f(0, 0, 0, 0))
    {
        return NewSprite(w, h, Rectf(0, 0, float(w), float(h)), border, Rectf(0, 0, float(w), float(h)));
    }
    // A material whose shader has "_StencilComp", "_Stencil", "_StencilOp" and "_ColorMask"
    // when `stencil` is set, else none of them.
    Ref<OrvexEngine::Material> NewMaterial(bool stencil = true);
    static ::UI::CanvasRenderer& NativeRenderer(const Ref<ScriptRect>& rect);
    static void Frame();
    // Runs what waits for the end of the frame (destruction of material copies).
    static void EndFrame();
    // The graphic's vertices from a fresh fill (the modifiers not applied).
    static std::vector<Corner> Fill(UIS::Graphic& graphic);
    static std::vector<Corner> Corners(UIS::VertexList& list);
    // The native renderer's vertices.
    static std::vector<Corner> Drawn(const Ref<ScriptRect>& rect);
    void Track(int instanceID) { m_Objects.push_back(instanceID); }

    std::vector<int> m_Objects;
};

// Equal within 1e-4 per value; the message lists both lists.
::testing::AssertionResult SameCorners(const std::vector<Corner>& expected, const std::vector<Corner>& actual);
// The four corners of an axis-aligned quad in drawing order.
std::vector<Corner> Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1);
std::vector<Corner> Join(std::initializer_list<std::vector<Corner>> quads);
} // namespace UIGraphicsTesting
