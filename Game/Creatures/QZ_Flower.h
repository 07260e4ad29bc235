#pragma once

// The flower that gives the player a paint colour: touched, it takes the
// player's control, tints the aura, fades the music, and after a pause
// fades the screen to white and loads the colour's tutorial level. A flower
// whose colour the profile already has stands picked and untouchable. Where
// the HUD holds the flower comic, the white screen is the comic, shown for
// its time before the loading screen takes over for the level change.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/KeptFirstComponent.h"
#include "ScriptAPI/Renderer.h"

class QZ_LogicBornTrigger;
class QZ_HudItem;
class QZ_InputManager;
class QZ_HudItem;
class QZ_AudioManager;
class QZ_Physics;
namespace OrvexEngine
{
class Mesh;
}

class QZ_Flower : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Flower, QZ_Logic)
public:
    ScriptRuntime::Ref<QZ_LogicBornTrigger> soundTrigger;
    TerrainColor flowerColor;                                // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> flowerMesh;        // level data
    ScriptRuntime::Ref<OrvexEngine::Mesh> takenFlowerMesh;   // level data
    ScriptRuntime::Ref<ScriptRuntime::String> tutorialLevel; // level data
    ScriptRuntime::Ref<QZ_HudItem> hudPalette;               // the palette (QZ_PaletteControl)
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_HudItem> hudLoading;  // the HUD's loading screen (QZ_LoadingScreen)
    ScriptRuntime::Ref<QZ_HudItem> flowerComic; // the HUD's comic (QZ_ComicScreen); none where it has no comic
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<OrvexEngine::GameObject> flowerLight;
    ScriptRuntime::Ref<OrvexEngine::GameObject> flowerGlow;
    ScriptRuntime::Ref<OrvexEngine::GameObject> flowerLightPoints;
    float elapsedTimeStep00; // level data
    float elapsedTimeStep02; // level data
    bool hasBeenActivated;
    float currentElapsedTime;
    float lightPointsMoveSpeed; // level data

    ~QZ_Flower() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    bool IsBorn(ScriptRuntime::Ref<QZ_Physics> p);
    void PhysicsTriggerEnter(ScriptRuntime::Ref<QZ_Physics> col);
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void UpdateAmbientSound();
    void UpdateLogic() override;
    void UpdateLightPoints();

private:
    void SetMesh(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
    void SetLightsEnabled(bool light, bool glow, bool points);
    bool AdvanceStepTime(float limit);
    bool WhiteScreenDone() const;

    ScriptRuntime::Ref<ScriptRuntime::String> m_AmbientSound;        // its name, made on the first update
    KeptFirstComponent<OrvexEngine::Renderer> m_LightPointsRenderer; // its texture scrolls every update
};
