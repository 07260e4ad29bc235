#pragma once

// The Vadizudada game's scene, built in code over the minigame scene: the
// lives panel and five life icons, the four multiplier icons, the counter,
// the screen and boom flashes, the Vadizudada with its beam, and the spawner
// with box, bonus and bomb templates (each with its touch element and shot
// flash). Frames run at 1/30 s: the clock, the keys, the HUD's touches, the
// logic step of every pooled object and the Vadizudada, the game's Update,
// then the coroutines (and, when asked, the HUD's per-frame messages).

#include <initializer_list>
#include <memory>
#include <vector>

#include "Game/Minigames/Tests/MinigameScene.h"
#include "Game/Minigames/Vadizudada/QZ_MiniGameVadizudadaLogic.h"
#include "Game/Minigames/Vadizudada/QZ_VadizudadaActors.h"
#include "ScriptAPI/Input.h"

namespace VadizudadaTesting
{
using ScriptRuntime::Ref;

// Which parts the scene leaves out (a damaged scene) and its launch interval.
struct VadizudadaSetup
{
    bool noCounter = false;
    bool noBonusPrefab = false;
    // Seconds between launches, and the cap after each interval change; below 0 nothing is launched.
    float launchInterval = 0.5f;
    float minimumInterval = 0.4f;
    int lives = 5;
    // The game's loading screen with its stars and ball, as every scene has them.
    bool loadingStars = false;
    // Each frame ends with the HUD's per-frame messages: the loading screens'
    // Update and every element's placement (LateUpdate).
    bool hudMessages = false;
};

class VadizudadaScene
{
public:
    explicit VadizudadaScene(const VadizudadaSetup& setup = {});
    ~VadizudadaScene();

    // One frame; `taps` are touched on it, `keys` held.
    void Frame(std::initializer_list<Ref<QZ_LogicElementsVadizudada>> taps = {},
               std::initializer_list<OrvexEngine::KeyCode> keys = {});
    void Frames(int count);
    // Frames until play starts (the 5 s intro).
    void SkipIntro();
    // The objects in flight, not yet shot or lost.
    std::vector<Ref<QZ_LogicElementsVadizudada>> InFlight() const;
    bool IconOn(int multiplier, bool extra = false) const;

    MinigameTesting::MinigameScene minigame;
    Ref<QZ_MiniGameVadizudadaLogic> logic;
    Ref<QZ_MinigameVadizudadaObjectManager> spawner;
    Ref<QZ_LogicPlayerVadizudada> shooter;
    int frame = 0;

private:
    Ref<OrvexEngine::GameObject> Template(const char* name, bool box, bool bomb);
    void HudMessages();
    bool m_HudMessages = false;
};
} // namespace VadizudadaTesting
