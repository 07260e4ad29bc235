#pragma once

// The coloured glow around the player: its colour moves toward a target at a
// fixed speed per second and channel.

#include "Game/Base/GameMath.h"
#include "Game/Base/QZ_PlayerAura.h"
#include "ScriptAPI/ColorTypes.h"

class QZ_GraphicsSpriteWithMultipleAtlas;

class QZ_LogicBornAura : public QZ_PlayerAura
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicBornAura, QZ_PlayerAura)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    float changeColorSpeed; // level data: per second and channel
    OrvexEngine::Vector3 auraDisplacement;
    OrvexEngine::Color currentColor;
    OrvexEngine::Color targetColor;

    ~QZ_LogicBornAura() override;
    void ScriptConstructor();
    void Initialize() override;
    void Pause() override;
    void Unpause() override;
    void UpdateLogic() override;

    // The colour property on the first material of the aura's renderer, then of
    // each direct child's renderer; an empty material list raises.
    void SetAuraColor(OrvexEngine::Color color);
    OrvexEngine::Color GetAuraColor() const { return currentColor; }
    void SetAuraBurningColor(OrvexEngine::Color color);
    void ForceToTargetColor() override;
    void SetColor(TerrainColor color) override;

private:
    void SetRendererColors(const char* property, OrvexEngine::Color color);
};
