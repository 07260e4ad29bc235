/*
 * Runs the credits and the announcement of the internet language, and fills a world picture with
 * Void particles. The credits take their decisions from game events kept by the world manager:
 * whether they can be skipped, which unlock labels appear and which level follows. They record
 * these events as they go, so a later run takes another path. A challenge world keeps one particle
 * for each cell of a grid in an array that Initialize creates, so that must run before particles
 * are spawned, animated or put out.
 */
#include "Game/Scenes/CreditsCutScenes.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

// ---- QZ_CutSceneCredits ----------------------------------------------------------------------

QZ_CutSceneCredits::~QZ_CutSceneCredits() = default;

// Sets the default after the base class has set its own. The field is level data, so a level can
// hold another speed.
void QZ_CutSceneCredits::ScriptConstructor()
{
    QZ_CutSceneStoryTelling::ScriptConstructor();
    moveBackgroundSpeed = 1.0f;
}

// Without a living world manager no event counts as happened, and Record does nothing.
bool QZ_CutSceneCredits::Happened(GameEvent e)
{
    return Game::Alive(gameWorldManager) && gameWorldManager->EventHappened(e);
}

void QZ_CutSceneCredits::Record(GameEvent e)
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->SetGameEventHappened(e);
}

// The first run of the credits cannot be skipped: the button is on the HUD only once
// HasSeenCredits is recorded, which happens at the end of a run.
void QZ_CutSceneCredits::PlaceSkipButtonOnHud()
{
    if (!There(hudManager, "the HUD manager"))
        return;
    const Ref<ScriptRuntime::String> name = Game::Text(CutSceneTexts::kSkipButtonChild);
    if (Happened(GameEvent::HasSeenCredits))
        hudManager->AddHudElement(name);
    else
        hudManager->RemoveHudElement(name);
}

// Prepares the scene but does not start it, unlike the Reset of the unlock scenes.
void QZ_CutSceneCredits::Reset()
{
    QZ_CutScene::Reset();
    SetBackgroundsRotating(false);
    PlaceSkipButtonOnHud();
}

void QZ_CutSceneCredits::SetBackgroundsRotating(bool rotating)
{
    if (!backgroundRenderers)
        return;
    // Renderers that are gone or have no AnimatedUV are passed over.
    for (size_t i = 0; i < backgroundRenderers.Length(); i++)
        if (Game::Alive(backgroundRenderers[i]))
            if (Ref<AnimatedUV> uv = backgroundRenderers[i]->GetComponent<AnimatedUV>())
                uv->ROTATINGX = rotating;
}

void QZ_CutSceneCredits::MoveBackgroundMaterial()
{
    if (!backgroundRenderers)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    for (size_t i = 0; i < backgroundRenderers.Length(); i++)
    {
        if (!Game::Alive(backgroundRenderers[i]))
            continue;
        Ref<OrvexEngine::Material> m = backgroundRenderers[i]->get_material();
        if (!m)
            continue;
        Vector2 offset = m->get_mainTextureOffset();
        // Scaled by the frame time, so the scroll does not depend on the frame rate. At speed 1 a
        // frame of 0.02 moves the texture by 0.02 of its height.
        offset.y -= dt * moveBackgroundSpeed;
        if (offset.y >= 1.0f)
            offset.y -= 1.0f;
        m->set_mainTextureOffset(offset);
    }
}

void QZ_CutSceneCredits::Update()
{
    // Nothing runs before Initialize. After it the background scrolls in every state of the scene.
    if (!isInitialized)
        return;
    QZ_CutSceneStoryTelling::Update();
    MoveBackgroundMaterial();
}

// Shows a label in a single run of the credits: the thing must be unlocked and its label not yet
// shown.
void QZ_CutSceneCredits::ShowLabelOnce(GameEvent unlocked, GameEvent shown, const char* label)
{
    if (!Happened(unlocked) || Happened(shown))
        return;
    // From here on the check above returns early, so the label does not come back in later
    // credits.
    Record(shown);
    if (There(hudManager, "the HUD manager"))
        hudManager->AddHudElement(Game::Text(label));
}

void QZ_CutSceneCredits::StartStep02()
{
    QZ_CutSceneStoryTelling::StartStep02();
    ShowLabelOnce(GameEvent::UnlockedChallengeMode, GameEvent::HasShownUnlockedChallengeModeLabel,
                  CutSceneTexts::kUnlockedChallengeLabel);
    ShowLabelOnce(GameEvent::UnlockedInternetLanguage, GameEvent::HasShownUnlockedInternetLanguageLabel,
                  CutSceneTexts::kUnlockedInternetLabel);
    // Placed again after the base class has done its step, so the HUD ends up as the event record
    // says.
    PlaceSkipButtonOnHud();
}

void QZ_CutSceneCredits::StartStep03()
{
    QZ_CutSceneStoryTelling::StartStep03();
    // Both labels are removed whether or not this run added them.
    if (There(hudManager, "the HUD manager"))
        for (const char* label : {CutSceneTexts::kUnlockedChallengeLabel, CutSceneTexts::kUnlockedInternetLabel})
            hudManager->RemoveHudElement(Game::Text(label));
}

// Chooses where the credits lead. Each mode has one announcement scene that is shown once, and
// after that the credits go to the normal next level.
void QZ_CutSceneCredits::LoadLevelAfterStoryTelling()
{
    if (There(hudManager, "the HUD manager"))
        hudManager->RemoveHudElement(Game::Text(CutSceneTexts::kSkipButtonChild));
    // Recorded only here, at the end, which is what brings the skip button into the next run.
    Record(GameEvent::HasSeenCredits);
    if (!Game::Alive(gameWorldManager))
        return;
    const bool changeSong = changeSongBeforeLoadingNextLevel;
    const bool challenge = gameWorldManager->IsChallengeModeActivated();
    // In challenge mode the first credits lead to the internet language scene. In normal mode they
    // lead to the challenge mode scene.
    if (challenge && !Happened(GameEvent::HasDoneUnlockedInternetLanguageCutScene))
    {
        // The event is recorded before the level is requested, so the next credits no longer
        // choose this branch.
        Record(GameEvent::HasDoneUnlockedInternetLanguageCutScene);
        gameWorldManager->LoadLevel(internetLanguageUnlockedLevel, changeSong);
    }
    else if (!challenge && !Happened(GameEvent::HasDoneUnlockedChallengeModeCutScene))
    {
        Record(GameEvent::HasDoneUnlockedChallengeModeCutScene);
        gameWorldManager->LoadLevel(challengeModeUnlockedLevel, changeSong);
    }
    else
        gameWorldManager->LoadLevel(nextLevel, changeSong);
}

// ---- QZ_CutSceneUnlockInternetLanguage -------------------------------------------------------

QZ_CutSceneUnlockInternetLanguage::~QZ_CutSceneUnlockInternetLanguage() = default;

// Starts the scene as part of the reset, going straight to QZ_CutScene as the challenge scenes do.
void QZ_CutSceneUnlockInternetLanguage::Reset()
{
    QZ_CutScene::Reset();
    if (Game::Alive(gameWorldManager))
        gameWorldManager->SetBornEnabled(false);
    StartCutScene();
}

void QZ_CutSceneUnlockInternetLanguage::ShowHudLoading()
{
    if (!There(hudLoading, "the loading screen"))
        return;
    hudLoading->SetColor(LoadingColor::Black);
    hudLoading->Show(true, true);
}

// ---- QZ_ChallengeWorldWithVoid ---------------------------------------------------------------

QZ_ChallengeWorldWithVoid::~QZ_ChallengeWorldWithVoid() = default;

// The defaults give 25 cells of 10 by 10 units. The shift of at most 2.5 either way keeps a
// particle's centre inside its own cell.
void QZ_ChallengeWorldWithVoid::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    rotationSpeedForParticles = 1.0f;
    rotationVariation = 0.2f;
    particlesScale = 20.0f;
    particlesScaleVariation = 5.0f;
    numXPartitions = numYPartitions = 5;
    positionVariation = 5.0f;
    quadWidth = quadHeight = 50.0f;
}

void QZ_ChallengeWorldWithVoid::Initialize()
{
    // Both counts must be positive. Testing only the product would let two negative counts
    // through.
    const int32_t cells = numXPartitions > 0 && numYPartitions > 0 ? numXPartitions * numYPartitions : 0;
    voidParticles = ScriptRuntime::ArrayRef<Ref<QZ_LogicParticle>>::New(size_t(cells));
    QZ_Logic::Initialize();
}

// A reset world shows no particles until ActivateAllParticles is called again.
void QZ_ChallengeWorldWithVoid::Reset()
{
    QZ_Logic::Reset();
    DisactivateAllParticles();
}

void QZ_ChallengeWorldWithVoid::DisactivateAllParticles()
{
    for (int32_t i = 0; i < GetNumParticles(); i++)
        if (Ref<QZ_LogicParticle> p = voidParticles[size_t(i)]; Game::Alive(p))
        {
            // The flag is set before the state changes. The particle keeps its slot in the array,
            // and the slot is not cleared.
            p->finishParticle = true;
            p->ChangeState(LogicState::Disactivated);
        }
}

// Centre of cell i, counted column by column around the object's position. With the defaults i = 7
// is column 1, row 2: x = 10 + 5 - 25 = -10 and y = 20 + 5 - 25 = 0. Both partition counts must be
// above zero.
Vector3 QZ_ChallengeWorldWithVoid::GetQuadDistributedPosition(int32_t i)
{
    const float w = quadWidth / float(numXPartitions), h = quadHeight / float(numYPartitions);
    const int32_t column = i / numYPartitions, row = i % numYPartitions;
    return get_transform()->get_position() + Vector3(w * float(column) + w / 2.0f - quadWidth / 2.0f,
                                                     h * float(row) + h / 2.0f - quadHeight / 2.0f, 0.0f);
}

// Creates the particle of one cell with a random angle, shift, size and spin, so that the grid
// does not show. An index outside the grid or a missing world manager leaves everything as it was.
void QZ_ChallengeWorldWithVoid::SpawnOneParticle(int32_t i, Ref<ScriptRuntime::String> animation)
{
    if (i < 0 || i >= GetNumParticles() || !Game::Alive(gameWorldManager))
        return;
    using OrvexEngine::Random;
    const OrvexEngine::Quaternion rotation = OrvexEngine::Quaternion::Euler(0.0f, 0.0f, Random::get_value() * 360.0f);
    const Vector3 cell = GetQuadDistributedPosition(i);
    // A random value from 0 to 1 gives half the variation either way: 5 becomes -2.5 to 2.5.
    const float dx = positionVariation * (0.5f - Random::get_value());
    const float dy = positionVariation * (0.5f - Random::get_value());
    // The small step in z keeps the particle off the depth of the world picture.
    const Vector3 position(cell.x + dx, cell.y + dy, get_transform()->get_position().z - 0.01f);
    // The variation only makes particles smaller: the defaults give sizes from 15 to 20.
    const float scale = particlesScale - Random::get_value() * particlesScaleVariation;
    Ref<QZ_LogicParticle> particle = ScriptRuntime::As<QZ_LogicParticle>(
        gameWorldManager->InitParticle(QZ_LogicParticle::ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter,
                                       position, rotation, scale, animation));
    // Stored even if the cast gave null. The methods that go over the array test each slot before
    // using it.
    voidParticles[size_t(i)] = particle;
    if (Game::Alive(particle))
    {
        const std::string name = animation ? Game::Utf8(animation) : std::string();
        // The looping animations start at a random frame, so that neighbours do not move in step.
        for (const char* loop : CutSceneTexts::kVoidParticleLoops)
            if (name == loop)
                particle->SetRandomFrame();
        const float spin = rotationSpeedForParticles - rotationVariation * Random::get_value();
        // Even cells turn one way and odd cells the other, at 0.8 to 1 with the defaults.
        particle->rotationSpeed = i % 2 == 0 ? -spin : spin;
    }
    // Taken from the object's position at each spawn, so it follows a world that has moved.
    quad = QZ_Quad(get_transform()->get_position() + Vector3(quadWidth / 2.0f, quadHeight / 2.0f, 0.0f), quadWidth,
                   quadHeight);
}

void QZ_ChallengeWorldWithVoid::ActivateAllParticles(Ref<ScriptRuntime::String> animation)
{
    for (int32_t i = 0; i < GetNumParticles(); i++)
        SpawnOneParticle(i, animation);
}

// An index outside the grid or a cell without a living particle is ignored.
void QZ_ChallengeWorldWithVoid::SetAnimation(int32_t i, Ref<ScriptRuntime::String> animation)
{
    if (i >= 0 && i < GetNumParticles() && Game::Alive(voidParticles[size_t(i)]))
        voidParticles[size_t(i)]->SetAnimation(animation);
}

void QZ_ChallengeWorldWithVoid::SetAnimationToAllParticles(Ref<ScriptRuntime::String> animation)
{
    for (int32_t i = 0; i < GetNumParticles(); i++)
        SetAnimation(i, animation);
}

// Puts out the first n particles that are still active, in cell order. Those already out do not
// count, so with 25 active two calls with 5 put out cells 0 to 4 and then 5 to 9.
void QZ_ChallengeWorldWithVoid::DisactivateParticles(int32_t n)
{
    int32_t done = 0;
    for (int32_t i = 0; i < GetNumParticles() && done < n; i++)
    {
        Ref<QZ_LogicParticle> p = voidParticles[size_t(i)];
        if (!Game::Alive(p) || p->GetCurrentState() == LogicState::Disactivated)
            continue;
        p->finishParticle = true;
        p->ChangeState(LogicState::Disactivated);
        done++;
    }
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneCredits, GameRegistration::kModule, "", "QZ_CutSceneCredits")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneCredits;
    c.Constructor(&S::ScriptConstructor);
    c.Field("backgroundRenderers", &S::backgroundRenderers, kLevelData);
    c.Field("moveBackgroundSpeed", &S::moveBackgroundSpeed, kLevelData);
    c.Field("challengeModeUnlockedLevel", &S::challengeModeUnlockedLevel, kLevelData);
    c.Field("internetLanguageUnlockedLevel", &S::internetLanguageUnlockedLevel, kLevelData);
}

// The class adds no fields or methods to register.
ORVEX_SCRIPT_CLASS(QZ_CutSceneUnlockInternetLanguage, GameRegistration::kModule, "",
                   "QZ_CutSceneUnlockInternetLanguage")
{
}

ORVEX_SCRIPT_CLASS(QZ_ChallengeWorldWithVoid, GameRegistration::kModule, "", "QZ_ChallengeWorldWithVoid")
{
    using namespace GameRegistration;
    using S = QZ_ChallengeWorldWithVoid;
    c.Constructor(&S::ScriptConstructor);
    c.Field("rotationSpeedForParticles", &S::rotationSpeedForParticles, kLevelData);
    c.Field("rotationVariation", &S::rotationVariation, kLevelData);
    c.Field("particlesScale", &S::particlesScale, kLevelData);
    c.Field("particlesScaleVariation", &S::particlesScaleVariation, kLevelData);
    // The particles and the quad are made while the game runs, so they are runtime fields. The
    // values that shape the grid come from the level.
    c.Field("voidParticles", &S::voidParticles, kRuntime);
    c.Field("numXPartitions", &S::numXPartitions, kLevelData);
    c.Field("numYPartitions", &S::numYPartitions, kLevelData);
    c.Field("positionVariation", &S::positionVariation, kLevelData);
    c.Field("quadWidth", &S::quadWidth, kLevelData);
    c.Field("quadHeight", &S::quadHeight, kLevelData);
    c.Field("quad", &S::quad, kRuntime);
    c.Method<&S::DisactivateAllParticles>("DisactivateAllParticles");
    c.Method<&S::ActivateAllParticles>("ActivateAllParticles");
    c.Method<&S::DisactivateParticles>("DisactivateParticles");
}
