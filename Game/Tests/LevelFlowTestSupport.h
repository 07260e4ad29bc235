#pragma once

// What the level-flow tests share: a renderer with a material of its own on
// a game object, the coroutine and delayed-call step of a frame, a frame of
// the logic pass over a list of objects, and a fake player body put into and
// taken out of a trigger the way the physics reports it.

#include <string>
#include <vector>

#include "Game/Base/QZ_Logic.h"
#include "Game/LevelObjects/QZ_LogicCheckPoint.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"

namespace LevelFlowTesting
{
using ScriptRuntime::Ref;

// A mesh renderer with a fresh material (a shader without passes) on the object.
Ref<OrvexEngine::Material> GiveRenderer(const Ref<OrvexEngine::GameObject>& go);
// Coroutine waits and delayed calls read the engine's frame clock (a
// wait started before this reads time 0).
void UseFrameClockForDelayedCalls();
// A material of its own (the shader of GiveRenderer), not on any renderer.
Ref<OrvexEngine::Material> MakeMaterial();
// A font whose material is a fresh one.
Ref<OrvexEngine::Font> MakeFont();
// An Animation component on the object with one clip of each name.
Ref<OrvexEngine::Animation> GiveAnimation(const Ref<OrvexEngine::GameObject>& go,
                                          const std::vector<std::string>& clips);
// The name of the one state the component plays, or "" (several: "several").
std::string PlayingClip(const Ref<OrvexEngine::Animation>& animation);
// The due coroutine steps and delayed calls after Update, as the player loop runs them.
void RunCoroutines();
// One game frame of dt seconds: the clock, then UpdateLogic of each object in order, then the coroutines.
void Frame(GameTesting::TestClock& clock, double dt, const std::vector<Ref<QZ_Logic>>& logic = {});
// The messages by which the physics tells a trigger's object of a body.
void Enter(const Ref<OrvexEngine::GameObject>& trigger, const Ref<ScriptRuntime::Object>& body);
void Exit(const Ref<OrvexEngine::GameObject>& trigger, const Ref<ScriptRuntime::Object>& body);
// A checkpoint with the children, renderers, sprite (a kit sprite made by `kit`),
// trigger body and painter it finds at Initialize (not yet initialised), its
// respawn node `respawnOffset` above it. Without `initialiseStars` its stars'
// sprite is left uninitialised, as a level scene leaves it.
Ref<QZ_LogicCheckPoint> MakeCheckPoint(GameTesting::GameWorld& world, SpriteKitTesting::SpriteKitScene& kit,
                                       const std::string& name, OrvexEngine::Vector3 position, bool starting,
                                       OrvexEngine::Vector3 respawnOffset = {0.0f, 2.0f, 0.0f},
                                       bool initialiseStars = true);
} // namespace LevelFlowTesting
