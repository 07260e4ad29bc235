#pragma once

// A development panel: a text on the panel's own object with the frame rate
// (sampled every `numSamples` frames, with the lowest sample), the physics
// manager's terrain information and the current touches. Hidden until shown:
// while the world manager is debugging, the panel's key shows and hides it,
// with its HUD element (the level-skip button) and the level's animation
// and state debuggers.

#include "Game/Base/QZ_Manager.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MathTypes.h"

class QZ_HudControl;
class QZ_PhysicsManager;

class QZ_IphoneDebugPanel : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_IphoneDebugPanel, QZ_Manager)
public:
    int32_t numSamples; // level data: frames per frame-rate sample
    double timeStart;
    double fps;
    double fpsMin;
    int32_t numTouch;
    OrvexEngine::Vector2 inputPosition;
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    bool isVisible;

    // The key that shows and hides the panel while debugging.
    static constexpr OrvexEngine::KeyCode kToggleKey = OrvexEngine::KeyCode::F1;

    ~QZ_IphoneDebugPanel() override;
    void ScriptConstructor();
    void Initialize() override;
    void SetVisible(bool visible);
    // The key's press while the world manager is debugging: shown or hidden.
    void ToggleOnKey();
    // The level's animation and state debuggers (put on its creatures, off) on or off.
    static void ShowAnimationDebuggers(bool shown);
    bool IsVisible() const { return isVisible; }
    void Reset();
    void Clear();
    void PrintSeparator();
    // The engine's per-frame message.
    void Update();
    void UpdateFPSLabel();
    void UpdateTerrainsInfo();
    void UpdateInputInfo();
    ScriptRuntime::Ref<ScriptRuntime::String> GetText() const;

private:
    void Append(const std::string& text);
};
