/*
 * Builds engine objects in code for level tests and steps the game by hand. The material builders
 * share one test shader; a new material goes into a renderer, a font or straight to the caller,
 * and scripts receive a wrapper around the native object. Time moves when Frame advances the
 * clock, lets the listed objects update and then runs due coroutines, all on the time manager's
 * delayed-call clock. Trigger contacts are imitated by sending the physics messages directly, and
 * a checkpoint is put together from a root, named children and components that the caller
 * initialises afterwards.
 */
#include "Game/Tests/LevelFlowTestSupport.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Filters/MeshRenderer.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace LevelFlowTesting
{
namespace
{
// One pass with every property the level objects animate; made once.
::Shader& LevelFlowTestShader()
{
    // The lambda runs on the first call alone, so later calls reuse the same shader and materials
    // made in different tests refer to one id.
    static ::Shader* shader = []
    {
        ::Shader* made = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
        // An id of 0 means that none has been assigned yet; a shader that already has one keeps
        // it.
        if (made->GetInstanceID() == 0)
            ::Object::AssignNewInstanceID(made); // a material refers to its shader by id
        made->SetScriptText(R"(Shader "Test/LevelFlow" {
Properties {
 _Color ("Color", Color) = (1, 1, 1, 1)
 _FlashColor ("Flash", Color) = (0, 0, 0, 0)
 _MainTex ("Texture", 2D) = "white" {}
 _LavaTex ("Lava", 2D) = "white" {}
 _RockTex ("Rock", 2D) = "white" {}
 _RockDetailTex ("Rock detail", 2D) = "white" {}
 _ScrollTex ("Scroll", 2D) = "white" {}
 _FontTex ("Font", 2D) = "white" {}
 _ThresholdLow ("Low", Float) = 0
 _ThresholdHigh ("High", Float) = 0
 _ThresholdDistance ("Distance", Float) = 0
 _HeatStrength ("Heat", Float) = 0
 _Blend ("Blend", Float) = 0
}
SubShader { Pass { Color [_Color] } }
})");
        made->SetHideFlags(kDontSave);
        return made;
    }();
    return *shader;
}
} // namespace

// The caller gets what the script renderer's get_material returns after slot 0 is filled, not a
// wrapper taken directly from `shared`. Use the returned reference to read or change what the
// object under test sees.
Ref<OrvexEngine::Material> GiveRenderer(const Ref<OrvexEngine::GameObject>& go)
{
    ::GameObject& native = *static_cast<::GameObject*>(go->GetNativeObject());
    AddComponentByName(native, "MeshRenderer", nullptr);
    Orvex::Material* shared = Orvex::Material::CreateMaterial(&LevelFlowTestShader(), 0);
    MeshRenderer& renderer = *native.QueryComponent<MeshRenderer>();
    // The slot has to exist before material index 0 can be set.
    renderer.SetMaterialCount(1);
    renderer.SetMaterialInstanceID(shared->GetInstanceID(), 0);
    return go->GetComponent<OrvexEngine::Renderer>()->get_material();
}

Ref<OrvexEngine::Material> MakeMaterial()
{
    // Two calls give two materials, so a property changed on one does not show on the other,
    // although both use the same shader.
    Orvex::Material* material = Orvex::Material::CreateMaterial(&LevelFlowTestShader(), 0);
    return ScriptRuntime::As<OrvexEngine::Material>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(material)));
}

Ref<OrvexEngine::Font> MakeFont()
{
    ::Font& font =
        *static_cast<::Font*>(::Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
    font.Reset();
    // The material is in place before the awake call below, so the font never wakes without one.
    // Reset runs earlier so that it cannot undo this assignment.
    font.m_DefaultMaterial = static_cast<Orvex::Material*>(MakeMaterial()->GetNativeObject());
    font.AwakeAfterLoad(kDidLoadFromDisk);
    return ScriptRuntime::As<OrvexEngine::Font>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(&font)));
}

// Clips are native objects that have a name and no curves set here, which is enough for tests that
// ask which one plays. An empty list still adds the component and hands it an empty set.
Ref<OrvexEngine::Animation> GiveAnimation(const Ref<OrvexEngine::GameObject>& go, const std::vector<std::string>& clips)
{
    ::GameObject& native = *static_cast<::GameObject*>(go->GetNativeObject());
    AddComponentByName(native, "Animation", nullptr);
    std::vector<PPtr<::AnimationClip>> references;
    for (const std::string& name : clips)
    {
        auto& clip = *static_cast<::AnimationClip*>(
            ::Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault));
        clip.SetName(name.c_str());
        clip.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        references.push_back(PPtr<::AnimationClip>(&clip));
    }
    // The whole set is handed over once, after each clip has its name and has been awakened.
    native.QueryComponent<::Animation>()->SetClips(references);
    return go->GetComponent<OrvexEngine::Animation>();
}

// Looks at enabled states, not at time or weight. With "open" and "close" both enabled, the first
// pass stores "open" and the second replaces it with "several"; a third enabled state leaves it at
// "several".
std::string PlayingClip(const Ref<OrvexEngine::Animation>& animation)
{
    std::string playing;
    for (::AnimationState* state : static_cast<::Animation*>(animation->GetNativeObject())->GetStates())
        if (state->GetEnabled())
            playing = playing.empty() ? state->GetName() : std::string("several");
    return playing;
}

// The manager receives a pointer to a clock owned by the time manager, not a reading of it, so
// later frames are seen without calling this again. Repeating the call just sets the same pointer.
void UseFrameClockForDelayedCalls()
{
    ScriptAPITesting::ManagerInSlot<DelayedCallManager>(kDelayedCallManager)
        .SetClock(&GetTimeManager().GetDelayedCallClock());
}

// The clock is set again before the update, so a test may call this without having called Enter or
// Frame first.
void RunCoroutines()
{
    UseFrameClockForDelayedCalls();
    GetDelayedCallManager().Update(RunAfterUpdate);
}

// The order matters: objects update with the new time, and a wait that this step makes due, or
// that an object starts with no delay, is handled after them. With the default empty list a call
// just moves time and runs coroutines. References in the list must not be null.
void Frame(GameTesting::TestClock& clock, double dt, const std::vector<Ref<QZ_Logic>>& logic)
{
    clock.Frame(dt);
    for (const Ref<QZ_Logic>& object : logic)
        object->UpdateLogic();
    RunCoroutines();
}

// Stay follows Enter in the same call with no time between them, so a handler that acts on stay
// has already reacted when this returns.
void Enter(const Ref<OrvexEngine::GameObject>& trigger, const Ref<ScriptRuntime::Object>& body)
{
    UseFrameClockForDelayedCalls(); // what the enter starts waits on the frame clock
    SendGameMessage(trigger, GameMessage::PhysicsTriggerEnter, body);
    SendGameMessage(trigger, GameMessage::PhysicsTriggerStay, body);
}

// Does not set the clock itself; a handler that starts a wait here uses the clock set by an
// earlier Enter, Frame or RunCoroutines.
void Exit(const Ref<OrvexEngine::GameObject>& trigger, const Ref<ScriptRuntime::Object>& body)
{
    SendGameMessage(trigger, GameMessage::PhysicsTriggerExit, body);
}
Ref<QZ_LogicCheckPoint> MakeCheckPoint(GameTesting::GameWorld& world, SpriteKitTesting::SpriteKitScene& kit,
                                       const std::string& name, OrvexEngine::Vector3 position, bool starting,
                                       OrvexEngine::Vector3 respawnOffset, bool initialiseStars)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name);
    go->get_transform()->set_position(position);
    world.Add<QZ_PhysicsTrigger>(go);
    world.Add<QZ_TerrainPainter>(go);
    // The children come first because the Find calls below look them up by these same names and
    // use the result without a null check.
    for (const char* child : {LevelFlowTexts::kCheckPointInsider, LevelFlowTexts::kCheckPointStars,
                              LevelFlowTexts::kCheckPointFugunas, LevelFlowTexts::kCheckPointRespawnNode,
                              LevelFlowTexts::kCheckPointDecorations[0], LevelFlowTexts::kCheckPointDecorations[1]})
        world.Make(child, go)->get_transform()->set_localPosition(OrvexEngine::Vector3(0.0f, 0.0f, 0.0f));
    Ref<OrvexEngine::Transform> t = go->get_transform();
    Ref<OrvexEngine::GameObject> insider = t->Find(Game::Text(LevelFlowTexts::kCheckPointInsider))->get_gameObject();
    GiveRenderer(insider);
    world.Add<AnimatedUV>(insider);
    insider->get_transform()->set_localScale(OrvexEngine::Vector3(2.0f, 2.0f, 1.0f));
    Ref<OrvexEngine::GameObject> stars = t->Find(Game::Text(LevelFlowTexts::kCheckPointStars))->get_gameObject();
    // The stars rest on a loop; their removing animation lasts 0.2 s.
    const SpriteKitTesting::TestAtlas atlas =
        kit.MakeAtlas({OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f), OrvexEngine::Color(1.0f, 1.0f, 0.0f, 1.0f)});
    kit.AddPackedSprite(stars, atlas,
                        {SpriteKitTesting::SpriteKitScene::MakeAnimation(LevelFlowTexts::kCheckPointRestAnimation,
                                                                         atlas.cells, 10.0f, -1),
                         SpriteKitTesting::SpriteKitScene::MakeAnimation(LevelFlowTexts::kCheckPointRemovingAnimation,
                                                                         atlas.cells, 10.0f)});
    Ref<QZ_GraphicsSprite> starsSprite = world.Add<QZ_GraphicsSprite>(stars);
    if (initialiseStars)
        starsSprite->Initialize();
    // Replaces the zero offset given in the loop above. With the default offset, a checkpoint at
    // (5, 1, 0) has its respawn node at (5, 3, 0), as the root is neither turned nor scaled here.
    t->Find(Game::Text(LevelFlowTexts::kCheckPointRespawnNode))->set_localPosition(respawnOffset);
    Ref<QZ_LogicCheckPoint> checkpoint = world.Add<QZ_LogicCheckPoint>(go);
    checkpoint->startingCheckPoint = starting;
    // A starting checkpoint keeps the initial state it was constructed with.
    if (!starting)
        checkpoint->initialState = QZ_Logic::LogicState::NeverActivated;
    return checkpoint;
}
} // namespace LevelFlowTesting
