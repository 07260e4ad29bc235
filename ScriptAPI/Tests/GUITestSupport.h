#pragma once

// What the GUI suites share: a script behaviour whose OnGUI is a lambda, a
// recording device that keeps every GUI draw (its vertices, its texture, the
// clip rectangle and the projection it was drawn with), the GUI manager with
// the behaviour hooks, a skin made in code whose styles have known
// backgrounds, the GUI shaders parsed from Content/Builtin, and a clock the
// repeat timing reads.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/Player/ModuleInterfaces/IScreenManager.h"
#include "Runtime/Text/GUI/DrawGUITexture.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Texture.h"

class GameObject;
class MonoBehaviour;
class Shader;

namespace GUITesting
{
class LambdaGUI : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(LambdaGUI, OrvexEngine::MonoBehaviour)
public:
    void OnGUI();
    std::function<void()> onGUI;
};

// One GUI draw as the device got it.
struct GUIDraw
{
    std::vector<GUITextureVertex> vertices;
    TextureID texture = 0; // on stage 0 when drawn
    Rectf clip;            // the GUI clip rectangle at the draw
    Matrix4x4f projection;

    // The positions' bounds (y down as drawn in GUI coordinates).
    Rectf Bounds() const;
    ColorRGBA32 Color() const { return vertices.empty() ? ColorRGBA32() : vertices[0].color; }
};

class GUIDrawRecorder;

class GUIRecordingDevice : public RecordingGfxDevice
{
public:
    GUIRecordingDevice();
    ~GUIRecordingDevice() override;
    DynamicVBO& GetDynamicVBO() override;
    void SetTexture(ShaderType stage, int unit, int samplerUnit, TextureID texture, TextureDimension dim,
                    float bias) override;

    void SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet) override;

    std::vector<GUIDraw> draws;
    TextureID stage0Texture = 0;

private:
    std::unique_ptr<GUIDrawRecorder> m_VBO;
};

class GUITest : public ::testing::Test
{
protected:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;
    // The built-in font here: every glyph from space to Z is a box this wide,
    // and a line this high.
    static constexpr int kGlyphWidth = 10;
    static constexpr int kLineHeight = 10;

    void SetUp() override;
    void TearDown() override;
    // The device the GUI draws with: the recording one, or a real context's.
    virtual GfxDevice& FrameDevice() { return device; }

    // A behaviour taking part in the GUI: its OnGUI runs onGUI.
    MonoBehaviour& Spawn(std::function<void()> onGUI, bool useGUILayout = true);
    LambdaGUI& ScriptOf(MonoBehaviour& behaviour);

    // Queues the event and runs the frame's GUI dispatch on it.
    void Send(const InputEvent& event);
    void Repaint();
    void Press(float x, float y) { Send(Mouse(InputEvent::kMouseDown, x, y)); }
    void Release(float x, float y) { Send(Mouse(InputEvent::kMouseUp, x, y)); }
    void Drag(float x, float y) { Send(Mouse(InputEvent::kMouseDrag, x, y)); }
    static InputEvent Mouse(int type, float x, float y);
    static InputEvent Key(uint16_t character, int modifiers = 0);

    // The clock the repeat buttons and sliders read, in milliseconds from a
    // fixed start.
    static void SetClock(double milliseconds);

    // A 4 x 4 texture (instance-id identified in draws).
    ScriptRuntime::Ref<OrvexEngine::Texture2D> MakeTexture(int width = 4, int height = 4);
    // The texture a state's background was given, by its draw texture id.
    TextureID TextureIDOf(const ScriptRuntime::Ref<OrvexEngine::Texture2D>& texture) const;

    // The default skin: every standard style has a distinct normal background.
    ScriptRuntime::Ref<OrvexEngine::GUISkin> skin;
    std::map<std::string, ScriptRuntime::Ref<OrvexEngine::Texture2D>> normalBackgrounds;

    GUIRecordingDevice device;
    std::unique_ptr<GUIModule> module;
    std::unique_ptr<IScreenManager> screen;
    std::unique_ptr<ScopedModuleRegistration<IScreenManager>> screenRegistration;
    std::vector<int> spawned;
    std::vector<int> objects;

private:
    void MakeBoxFont();
    void LoadGUIShaders();
    void MakeSkin();
    GfxDevice* m_PreviousDevice = nullptr;
};
} // namespace GUITesting
