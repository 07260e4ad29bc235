#pragma once

// The paint cursor's sprite and its states (paint, erase, no paint left,
// hidden), and a small sprite animator keyed by the logic state that menus
// and minigames set from outside.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/KeptFirstComponent.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/Renderer.h"

namespace OrvexEngine
{
class Material;
}
class QZ_GraphicsSprite;
class QZ_MenuFlow;
class QZ_BrushManager;
class QZ_HudItem;
class QZ_MouseInput;
class QZ_HudItem;

class QZ_LogicCursor : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicCursor, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_HudItem> hudPalette; // the palette (QZ_PaletteControl)
    ScriptRuntime::Ref<QZ_MouseInput> inputManager;
    ScriptRuntime::Ref<QZ_HudItem> hudNoPaintingsLeft;
    float timeBetweenPaintParticles;
    float currentTimeBetweenPaintParticles;
    ScriptRuntime::Ref<OrvexEngine::Material> cursorParticlesMaterial;
    float particlePositionVariation;
    bool showParticleEffect; // the mouse moved in the last idle update

    ~QZ_LogicCursor() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void SetState(LogicState state) { ChangeState(state); }
    LogicState CheckMouseVisibility();
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void ShowParticleEffect();
    void ShowPaintingParticleEffect();
    void SetColor(OrvexEngine::Color lColor);

private:
    void Play(const char* animation, bool reverse = false);
    // Shows or hides the sprites of the mouse animators on its children.
    void ShowCarried(bool shown);

    // Whether the no-paint-left element shows is asked every update.
    KeptFirstComponent<OrvexEngine::Renderer> m_NoPaintRenderer;
};

class QZ_LogicMouseAnimations : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicMouseAnimations, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;

    ~QZ_LogicMouseAnimations() override;
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    // The state is set from outside.
    LogicState UpdateState() override { return currentState; }
    void ChangeState(LogicState state) override;
};
