#pragma once

// One box of the Vizozuz game's row. Started by the spawner it sinks 50
// units in six to ten steps and then falls (an intro box falls at once); on
// its first contact it either kills the Vizozuz or splashes its colour on
// the floor (a black box erases the paint there instead), then crashes.

#include "Game/Base/TerrainColor.h"
#include "Game/LevelObjects/QZ_GodLight.h"

class QZ_PhysicsMovable;
class QZ_Physics;
class QZ_GraphicsSprite;
class QZ_AudioManager;
class QZ_PhysicsManager;
class QZ_LogicPlayerVizozuz;
namespace OrvexEngine
{
class Renderer;
class Coroutine;
} // namespace OrvexEngine

class QZ_LogicVizozuzBox : public QZ_LogicWithGraphicsDisplacementController
{
    ORVEX_SCRIPT_OBJECT(QZ_LogicVizozuzBox, QZ_LogicWithGraphicsDisplacementController)
public:
    ScriptRuntime::Ref<QZ_PhysicsMovable> physics;
    ScriptRuntime::Ref<QZ_Physics> playerPhysics;
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;
    ScriptRuntime::Ref<QZ_AudioManager> audioManager;
    ScriptRuntime::Ref<OrvexEngine::Renderer> mBoxRenderer;
    TerrainColor mColor;
    ScriptRuntime::Ref<QZ_PhysicsManager> physicsManager;
    ScriptRuntime::Ref<QZ_LogicPlayerVizozuz> mPlayer;
    bool forceFall;
    float downSpeed;            // units per second of a step's descent
    float waitTimeBetweenDowns; // seconds of one step, its pause included

    ~QZ_LogicVizozuzBox() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;
    LogicState UpdateState() override;
    void ChangeState(LogicState state) override;
    void Empieza(TerrainColor aColor, bool aForceFall);
    void Finish() { ChangeState(LogicState::Disactivated); }
    bool HasAnyCollision() const;
    bool CheckCrashWithVizozuz() const;
    void PaintTerrain();
    void FinishAllCoroutines();
    ScriptRuntime::Ref<OrvexEngine::Renderer> GetRenderer() const { return mBoxRenderer; }
    ScriptRuntime::Enumerator StartPhysics(float aTime);
    ScriptRuntime::Enumerator PaintCoroutine(OrvexEngine::Vector3 aPosition, TerrainColor aColor);

    // The sprite's tint for a colour.
    static OrvexEngine::Color TintOf(TerrainColor color);
    bool RendererOn() const;

private:
    void PlaceBody(OrvexEngine::Vector3 at);
    // The running paint coroutine, so that it can be stopped.
    ScriptRuntime::Ref<OrvexEngine::Coroutine> mPaintRoutine;
};
