#pragma once

// A minigame level for the controller tests, built in code over a test world:
// the score display, the intro logo and the finish record element on the HUD,
// the trophy bar and trophy (mesh filters and renderers, one tagged mesh per
// range and medal), and the two flash sprites whose flash animation has 1 x 1
// frames. Frames run at 1/30 s: the clock, the logic's Update, then the
// coroutines and delayed calls as the player loop runs them.

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "Game/Minigames/QZ_LogicTrophyAnimation.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Input.h"

namespace MinigameTesting
{
using ScriptRuntime::Ref;

// Which scene objects the level leaves out (a damaged level).
struct SceneGaps
{
    bool noScoreDisplay = false;
    bool noMedalFlash = false;
};

class MinigameScene
{
public:
    explicit MinigameScene(const SceneGaps& gaps = {});
    // The same parts in a world (and on a clock) that another scene owns.
    MinigameScene(GameTesting::GameWorld& world, GameTesting::TestClock& clock, const SceneGaps& gaps = {});
    ~MinigameScene();
    MinigameScene(const MinigameScene&) = delete;
    MinigameScene& operator=(const MinigameScene&) = delete;

    // The minigame logic on the scene's logic object, with the scene's thresholds and bar speed.
    template <class T>
    Ref<T> AddLogic(float bronze, float silver, float gold, float barSpeed = 300.0f)
    {
        Ref<T> logic = logicObject->AddComponent<T>();
        Fill(*logic, bronze, silver, gold, barSpeed);
        return logic;
    }
    void Fill(QZ_MiniGameController& logic, float bronze, float silver, float gold, float barSpeed);
    // Initialize, then the level's reset, as the level set-up runs them (the flashes only, without a logic).
    void Start(const Ref<QZ_MiniGameController>& logic);
    // One frame: the clock, the logic's Update (`update`), then the coroutines.
    void Frame(double dt = kFrameTime);
    void Frames(int count, double dt = kFrameTime);

    // The tag of a mesh ("bar bronze", "trophy gold", ...; "" for none).
    std::string MeshTag(const Ref<OrvexEngine::GameObject>& go) const;
    bool RendererOn(const Ref<OrvexEngine::GameObject>& go) const;
    float BarFraction() const;

    static constexpr double kFrameTime = 1.0 / 30.0;

private:
    std::unique_ptr<GameTesting::TestClock> m_OwnClock;
    std::unique_ptr<GameTesting::GameWorld> m_OwnWorld;
    void Build(const SceneGaps& gaps);

public:
    GameTesting::TestClock& clock;
    GameTesting::GameWorld& world;
    SpriteKitTesting::SpriteKitScene kit;
    Ref<OrvexEngine::GameObject> logicObject;
    std::function<void()> update;
    Ref<OrvexEngine::GameObject> bar;
    Ref<OrvexEngine::GameObject> trophy;
    Ref<QZ_LogicTrophyAnimation> barFlash;
    Ref<QZ_LogicTrophyAnimation> medalFlash;
    std::vector<Ref<OrvexEngine::Mesh>> meshes; // bar bronze, silver, gold, trophy bronze, silver, gold
};

// The keys held this frame, as the shell feeds them to the input manager; and all let go.
void HoldKeys(std::initializer_list<OrvexEngine::KeyCode> down);
void ReleaseKeys();
} // namespace MinigameTesting
