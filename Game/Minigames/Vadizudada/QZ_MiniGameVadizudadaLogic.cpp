/*
 * Runs the rules of the shooting game on top of the base controller: lives, the score multiplier
 * with its icons and countdown, the flashes, the cursor and the pause. Initialize looks up the
 * scene's parts and has to run first, since Reset and the play hooks work on what it found. During
 * play the spawner is ticked from PlayGameState, and the thrown objects call back into
 * SetPlayerShoot*, SetMultiplicador and SetLife. The multiplier's state is mMultiplicadorPuntos,
 * mMultiplicadorTime and the Getting flags, written by SetMultiplicador and the coroutines and
 * read by PulseAndBlink. SetLife ends play by clearing mPlaying.
 */
#include "Game/Minigames/Vadizudada/QZ_MiniGameVadizudadaLogic.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Minigames/MinigameTexts.h"
#include "Game/Minigames/Vadizudada/QZ_VadizudadaActors.h"
#include "Game/Minigames/Vadizudada/VadizudadaTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"
#include "ScriptAPI/YieldInstructions.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
namespace VadizudadaNames = VadizudadaTexts;

namespace
{
// Where a multiplier icon comes to rest, and its speed on the way.
constexpr float kVadizudadaIconTargetX = -200.0f;
constexpr float kVadizudadaIconTargetY = 150.0f;
// From (0, 0) the way to the target is 250 units long, so a flight from there takes 250 / 400 =
// 0.625 seconds.
constexpr float kVadizudadaIconSpeed = 400.0f;

// A named scene object; a scene without it says so once and plays on without it.
Ref<OrvexEngine::GameObject> VadizudadaSceneObject(const char* name)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    if (!Game::Alive(go))
        OrvexEngine::Debug::LogWarning(
            Game::Text(std::string("Vadizudada: the scene has no \"") + name + "\"; the game goes on without it"));
    return go;
}

// Null comes back both when the object is missing, which is logged, and when it lacks the
// component, which is not. Callers keep the result and test it before use.
template <class T>
Ref<T> VadizudadaSceneComponent(const char* name)
{
    Ref<OrvexEngine::GameObject> go = VadizudadaSceneObject(name);
    return go ? go->GetComponent<T>() : nullptr;
}

// Switches the renderer only, so a hidden icon keeps its transform and can still be moved and
// scaled. A null object, or one without a renderer, is skipped, which lets HideIcons and
// PulseAndBlink pass their refs unchecked.
void VadizudadaRenderer(const Ref<OrvexEngine::GameObject>& go, bool on)
{
    if (!Game::Alive(go))
        return;
    if (Ref<OrvexEngine::Renderer> renderer = go->GetComponent<OrvexEngine::Renderer>())
        renderer->set_enabled(on);
}

// Scales all three axes alike; SetMultiplicadorSize relies on that when it compares x alone.
void VadizudadaScale(const Ref<OrvexEngine::GameObject>& go, float s)
{
    if (Game::Alive(go))
        go->get_transform()->set_localScale(Vector3(s, s, s));
}
} // namespace

// Defined here, where the classes that the header just forward-declares for its Ref members are
// complete.
QZ_HudMultiplicadorCounter::~QZ_HudMultiplicadorCounter() = default;
QZ_MiniGameVadizudadaLogic::~QZ_MiniGameVadizudadaLogic() = default;

// ---- Counter ----------------------------------------------------------------------------------

std::string QZ_HudMultiplicadorCounter::CounterText(float seconds)
{
    // Truncated towards zero: -0.5 reads 0, -1 reads nothing.
    const float whole = std::trunc(seconds);
    // Written as a negated range test so that NaN, for which both comparisons fail, gives the
    // empty text too. 9.99 reads 9, 10.4 reads 10 and 11 reads nothing.
    if (!(whole >= 0.0f && whole <= 10.0f))
        return "";
    return std::to_string(int(whole));
}

void QZ_HudMultiplicadorCounter::Initialize()
{
    QZ_HudText::Initialize();
    mGameLogic = Game::FindObject<QZ_MiniGameVadizudadaLogic>();
}

// Rebuilds the text from the controller's seconds left; PlayGameState calls it while play runs.
// Without a live controller it uses -1, which CounterText turns into an empty text. The order
// matters: the mesh is measured after the new text is set, and the quad is recalculated once
// meshDimensions is up to date.
void QZ_HudMultiplicadorCounter::UpdateText()
{
    if (!textMesh)
        return;
    const float seconds = Game::Alive(mGameLogic) ? mGameLogic->GetMultiplicadorTime() : -1.0f;
    SetText(Game::Text(CounterText(seconds)));
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

// ---- Life cycle -------------------------------------------------------------------------------

void QZ_MiniGameVadizudadaLogic::ScriptConstructor()
{
    // Defaults for the tuning numbers. The throwing values, MinimaVelocidad to
    // RangoProbabilidadBomb, get none here and have to come from the level data before Reset
    // passes them to the spawner.
    mMaxLifes = 5;
    boomSizeIncr = 0.1f;
    multiplicadorSizeIncr = 0.1f;
    multiplicadorSizeScaling = 0.1f;
    scalingSpeed = 3.0f;
    totalMultiplicatorTime = 10.0f;
    fadeOutTime = 3.0f;
    fadeoutSpeed = 1.0f;
}

// A scene without a spawner, shooter, flash or counter still plays: each of these refs may stay
// null and is tested where it is used. The spawner is initialized from here, which also fills its
// pools.
void QZ_MiniGameVadizudadaLogic::Initialize()
{
    QZ_MiniGameController::Initialize();
    mVadizudadaMinigame = Game::FindObject<QZ_MinigameVadizudadaObjectManager>();
    if (mVadizudadaMinigame)
        mVadizudadaMinigame->Initialize();
    else
        OrvexEngine::Debug::LogWarning(Game::Text("Vadizudada: the scene has no spawner; nothing is thrown"));
    mVadizudadaLogic = Game::FindObject<QZ_LogicPlayerVadizudada>();
    if (!mVadizudadaLogic)
        OrvexEngine::Debug::LogWarning(Game::Text("Vadizudada: the scene has no Vadizudada; no beam is drawn"));

    mHudManager->AddHudElement(Game::Text(VadizudadaNames::kLivesPanel));
    // The position in this list is the life's number: SetLife shows and hides icon mLife by index.
    // An icon whose scene object is missing is left out, so the list can be shorter than mMaxLifes
    // and its users check Count().
    mLifeObjects = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_HudElement>>>();
    for (const char* name : VadizudadaNames::kLifeIcons)
    {
        if (!Game::Alive(VadizudadaSceneObject(name)))
            continue;
        // The element is added before it is looked up, since the lookup asks the HUD manager for
        // it by the same name.
        mHudManager->AddHudElement(Game::Text(name));
        if (Ref<QZ_HudElement> icon = mHudManager->GetHudElement(Game::Text(name)))
            mLifeObjects->Add(icon);
    }

    mMultiplicadorObjectx2 = VadizudadaSceneObject(VadizudadaNames::kMultiplierX2);
    mMultiplicadorObjectx4 = VadizudadaSceneObject(VadizudadaNames::kMultiplierX4);
    mMultiplicadorObjectx8 = VadizudadaSceneObject(VadizudadaNames::kMultiplierX8);
    mMultiplicadorObjectx8Extra = VadizudadaSceneObject(VadizudadaNames::kMultiplierX8Extra);
    // Has to follow the four lookups; on null refs it would hide nothing.
    HideIcons();

    // The level's prefab is swapped for an instance of it, and later cursor changes use that
    // instance. Running this a second time would copy the instance instead of the prefab.
    if (Game::Alive(mMinigameCursor))
        mMinigameCursor = mGameWorldManager->CreateGameObject(mMinigameCursor, Vector3(0.0f, 0.0f, -10.0f),
                                                              OrvexEngine::Quaternion::Euler(0.0f, 180.0f, 0.0f));

    Ref<OrvexEngine::GameObject> flash = VadizudadaSceneObject(VadizudadaNames::kScreenFlash);
    mHudFlash = flash ? QZ_LoadingScreen::On(flash, QZ_LoadingScreen::kMinigameClassName) : nullptr;
    mBoomFlash = VadizudadaSceneComponent<QZ_HudElementTextured>(VadizudadaNames::kBoomFlash);
    mMultiplicadorCounter = VadizudadaSceneComponent<QZ_HudMultiplicadorCounter>(VadizudadaNames::kMultiplierCounter);
    // Kept so that Reset can give the counter back the size it has in the scene.
    if (mMultiplicadorCounter)
        mInitialScaleMultiplicadorCounter = mMultiplicadorCounter->get_transform()->get_localScale();
}

// Puts a new or repeated game into its starting state. The spawner gets its values afresh on each
// call because UpdateManager changes its own copies as play goes on, while the fields here keep
// the level's numbers. Without that a second game would begin at the pace the first one ended
// with.
void QZ_MiniGameVadizudadaLogic::Reset()
{
    QZ_MiniGameController::Reset();
    mLife = mMaxLifes;
    currentMultiplierScale = 1.0f;
    wasFadingOut = false;
    mMultiplicadorObjectx2Getting = mMultiplicadorObjectx4Getting = false;
    mMultiplicadorObjectx8Getting = mMultiplicadorObjectx8ExtraGetting = false;
    // The icons are all hidden first, then as many are shown as there are both lives and icons: 5
    // lives with 4 icons show 4. The null test sits in the loop condition, so a missing list means
    // no passes.
    for (int32_t i = 0; mLifeObjects && i < mLifeObjects->Count(); i++)
        (*mLifeObjects)[i]->Hide();
    for (int32_t i = 0; mLifeObjects && i < std::min(mLife, mLifeObjects->Count()); i++)
        (*mLifeObjects)[i]->Show();
    // IsIntroRunning compares this with 5 seconds, so zero gives the game its whole intro again.
    mTimerIntro = 0.0f;
    mMinigameName = Game::Text(VadizudadaNames::kMinigameName);
    mMultiplicadorTime = -1.0f;
    if (Game::Alive(mMinigameCursor))
        mBrushManager->ChangeMouseCursor(mMinigameCursor);
    if (mMultiplicadorCounter)
        mMultiplicadorCounter->get_transform()->set_localScale(mInitialScaleMultiplicadorCounter);
    // The counter belongs to play: a game started again shows none in its intro.
    mHudManager->RemoveHudElement(Game::Text(VadizudadaNames::kMultiplierCounter));
    // OnPlayStart starts this coroutine anew. A leftover one would run beside it, and the frame
    // time would come off the multiplier's seconds twice.
    StopCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorCounterAnimation));
    mPaused = false;
    if (mVadizudadaMinigame)
        mVadizudadaMinigame->InitializeValues(
            MinimaVelocidad, MaximaVariacionVelocidad, MinimoAngulo, MaximaVariacionAngulo, TimerCambioVelocidad,
            FactorCambioVelocidad, TiempoRespawnObjects, TiempoCambioRespawn, FactorCambioRespawn, MinimoTiempoRespawn,
            FactorTiempoVelocidadCaidaLibre, RangoProbabilidadTarget, RangoProbabilidadBonus, RangoProbabilidadBomb);
    mMousePosition = Vector3(0.0f, 0.0f, 0.0f);
    if (inputManager)
        inputManager->ResetMousePosition();
}

// White replaces the red that FlashHudLoading leaves on the screen flash. Update runs
// PulseAndBlink only with mInit set, so the icons do not pulse before this point.
void QZ_MiniGameVadizudadaLogic::LateReset()
{
    if (mHudFlash)
    {
        Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).SetColor(LoadingColor::White);
        Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).Hide();
    }
    if (mBoomFlash)
        mBoomFlash->Hide();
    mInit = true;
}

void QZ_MiniGameVadizudadaLogic::CursorBack()
{
    mBrushManager->ResetMouseCursor();
}

// Counterpart of the Escape branch in ProcessKeyboardInput: the game's cursor comes back, and the
// mouse returns to where it stood when the pause began.
void QZ_MiniGameVadizudadaLogic::Unpause()
{
    if (Game::Alive(mMinigameCursor))
        mBrushManager->ChangeMouseCursor(mMinigameCursor);
    mPaused = false;
    if (inputManager)
        inputManager->SetMousePosition(mMousePosition);
}

void QZ_MiniGameVadizudadaLogic::ProcessKeyboardInput()
{
    if (!OrvexEngine::Input::GetKeyDown(OrvexEngine::KeyCode::Escape))
        return;
    // The normal cursor is restored for the menu, and the mouse position is saved before
    // OnESCAction so that Unpause can put it back. With mPaused set, the pulse, the blinking, the
    // boom flash's growth and both multiplier clocks stand still.
    CursorBack();
    mPaused = true;
    if (inputManager)
        mMousePosition = inputManager->GetScreenMousePosition();
    menuManager->OnESCAction();
}

// Clears the play HUD: lives panel, life icons, counter, multiplier icons and flashes. The two
// clock coroutines are stopped as well, since both loop over frames and would go on changing the
// multiplier after the level.
void QZ_MiniGameVadizudadaLogic::EndLevel()
{
    QZ_MiniGameController::EndLevel();
    for (const char* name : VadizudadaNames::kLifeIcons)
        mHudManager->RemoveHudElement(Game::Text(name));
    mHudManager->RemoveHudElement(Game::Text(VadizudadaNames::kLivesPanel));
    StopCoroutineByName(Game::Text(VadizudadaNames::kDisableMultiplicador));
    HideIcons();
    if (mBoomFlash)
        mBoomFlash->Hide();
    if (mHudFlash)
        Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).Hide();
    mHudManager->RemoveHudElement(Game::Text(VadizudadaNames::kMultiplierCounter));
    CursorBack();
    StopCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorCounterAnimation));
}

// ---- Frame ------------------------------------------------------------------------------------

bool QZ_MiniGameVadizudadaLogic::CanRunFrame()
{
    // isInitialized is tested first, so the base check is not reached before setup is done.
    return isInitialized && QZ_MiniGameController::CanRunFrame();
}

void QZ_MiniGameVadizudadaLogic::Update()
{
    if (!isInitialized)
        return;
    // Called paused or not; mPaused here holds back just the icon and flash effects below.
    UpdateFrame();
    if (mInit && !mPaused)
        PulseAndBlink();
    if (!mPaused)
        GrowBoomFlash();
}

void QZ_MiniGameVadizudadaLogic::IntroGameState()
{
    mTimerIntro += OrvexEngine::Time::get_deltaTime();
    AppearLogo();
}

void QZ_MiniGameVadizudadaLogic::OnPlayStart()
{
    // Up with the score, as the other games put up their play counters; the
    // further element the level's end takes off.
    if (mMultiplicadorCounter)
        mHudManager->AddHudElement(mMultiplicadorCounter->get_gameObject()->get_name());
    if (mVadizudadaLogic)
        mVadizudadaLogic->ShootPosition();
    // One countdown serves the whole of play: SetMultiplicador refills mMultiplicadorTime and this
    // coroutine drains it.
    StartCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorCounterAnimation));
}

// The spawner's timers advance inside UpdateManager, so nothing is thrown in frames that do not
// reach this hook.
void QZ_MiniGameVadizudadaLogic::PlayGameState()
{
    if (mVadizudadaMinigame)
        mVadizudadaMinigame->UpdateManager();
    if (mMultiplicadorCounter)
        mMultiplicadorCounter->UpdateText();
}

void QZ_MiniGameVadizudadaLogic::OnPlayEnd()
{
    // Left running, this coroutine would go on to its end and set mMultiplicadorPuntos back to 1
    // after play is over.
    StopCoroutineByName(Game::Text(VadizudadaNames::kDisableMultiplicador));
    HideIcons();
    CursorBack();
    mBrushManager->ChangeMouseVisible(false);
    if (mVadizudadaLogic)
        mVadizudadaLogic->RedoAttack();
}

// Growth compounds, because each step is a fraction of the current scale. With boomSizeIncr 0.1 a
// 0.02 second frame multiplies the scale by 1.002, which makes about 5 percent over the half
// second the flash is up.
void QZ_MiniGameVadizudadaLogic::GrowBoomFlash()
{
    if (!mBoomFlash || mBoomFlash->IsHidden() || !mHudManager->HasHudElement(mBoomFlash->get_gameObject()->get_name()))
        return;
    Ref<OrvexEngine::Transform> t = mBoomFlash->get_transform();
    const Vector3 scale = t->get_localScale();
    t->set_localScale(scale + scale * (boomSizeIncr * OrvexEngine::Time::get_deltaTime()));
}

void QZ_MiniGameVadizudadaLogic::PulseAndBlink()
{
    const float time = OrvexEngine::Time::get_time();
    // With multiplicadorSizeScaling 0.1 the scale swings between 0.9 and 1.1. The points set the
    // pace: x8 pulses four times as fast as x2.
    currentMultiplierScale = std::sin(time * float(mMultiplicadorPuntos)) * multiplicadorSizeScaling + 1.0f;
    SetMultiplicadorSize(mMultiplicadorObjectx2, mMultiplicadorObjectx2Getting);
    SetMultiplicadorSize(mMultiplicadorObjectx4, mMultiplicadorObjectx4Getting);
    SetMultiplicadorSize(mMultiplicadorObjectx8, mMultiplicadorObjectx8Getting);
    SetMultiplicadorSize(mMultiplicadorObjectx8Extra, mMultiplicadorObjectx8ExtraGetting);

    // These flags matter when a bonus is shot while the old icon blinks: the time is back at its
    // full value, yet the old icon has to keep blinking until the new one lands. x2 is left out
    // because it has no older icon to replace.
    const bool stillArriving =
        mMultiplicadorObjectx4Getting || mMultiplicadorObjectx8Getting || mMultiplicadorObjectx8ExtraGetting;
    if (!(mMultiplicadorTime < fadeOutTime) && !(wasFadingOut && stillArriving))
    {
        wasFadingOut = false;
        return;
    }
    Ref<OrvexEngine::GameObject> shown;
    // While a new icon is in flight, the one it replaces is still at rest and is the one to blink:
    // at 4 with x4 on its way that is x2. With the points at 1 the default leaves shown null and
    // nothing is switched.
    switch (mMultiplicadorPuntos)
    {
    case 2:
        shown = mMultiplicadorObjectx2;
        break;
    case 4:
        shown = mMultiplicadorObjectx4Getting ? mMultiplicadorObjectx2 : mMultiplicadorObjectx4;
        break;
    case 8:
        shown = mMultiplicadorObjectx8Getting ? mMultiplicadorObjectx4 : mMultiplicadorObjectx8;
        break;
    default:
        break;
    }
    // On for one half of the sine's cycle and off for the other. A cycle lasts 2 pi / fadeoutSpeed
    // seconds, about 6.28 at speed 1.
    VadizudadaRenderer(shown, std::sin(time * fadeoutSpeed) >= 0.0f);
    wasFadingOut = true;
}

// An icon at rest takes the pulse scale directly. One in flight grows by multiplicadorSizeIncr per
// second from the 0.2 that SetMultiplicador gives it, capped at the pulse scale, and gets the full
// pulse scale once its Getting flag drops. At 0.1 per second a 0.625 second flight ends near 0.26.
void QZ_MiniGameVadizudadaLogic::SetMultiplicadorSize(const Ref<OrvexEngine::GameObject>& icon, bool getting)
{
    if (!Game::Alive(icon))
        return;
    if (!getting)
    {
        VadizudadaScale(icon, currentMultiplierScale);
        return;
    }
    Ref<OrvexEngine::Transform> t = icon->get_transform();
    const float grow = multiplicadorSizeIncr * OrvexEngine::Time::get_deltaTime();
    Vector3 scale = t->get_localScale() + Vector3(grow, grow, grow);
    if (scale.x >= currentMultiplierScale)
        scale = Vector3(currentMultiplierScale, currentMultiplierScale, currentMultiplierScale);
    t->set_localScale(scale);
}

// ---- Shots, lives and the multiplier ----------------------------------------------------------

void QZ_MiniGameVadizudadaLogic::Sound(const char* name)
{
    mGameWorldManager->PlayFx(Game::Text(name), get_gameObject());
}

// No sound is asked for here, as Shoot plays the shot's sound itself; the bonus and bomb versions
// add theirs to it.
void QZ_MiniGameVadizudadaLogic::SetPlayerShootBox(Vector3 aPosition)
{
    if (mVadizudadaLogic)
        mVadizudadaLogic->Shoot(aPosition);
}

void QZ_MiniGameVadizudadaLogic::SetPlayerShootBonus(Vector3 aPosition)
{
    Sound(VadizudadaNames::kBonusSound);
    if (mVadizudadaLogic)
        mVadizudadaLogic->Shoot(aPosition);
}

void QZ_MiniGameVadizudadaLogic::SetPlayerShootBomb(Vector3 aPosition)
{
    Sound(VadizudadaNames::kExplosionSound);
    if (mVadizudadaLogic)
        mVadizudadaLogic->Shoot(aPosition);
    FlashHudLoading(aPosition);
}

// With extra set the multiplier is ignored. A multiplier that has no icon, such as 1, gives null,
// and MultiplicadorAnimation tests for that.
Ref<OrvexEngine::GameObject> QZ_MiniGameVadizudadaLogic::IconOf(int32_t multiplier, bool extra) const
{
    if (extra)
        return mMultiplicadorObjectx8Extra;
    switch (multiplier)
    {
    case 2:
        return mMultiplicadorObjectx2;
    case 4:
        return mMultiplicadorObjectx4;
    case 8:
        return mMultiplicadorObjectx8;
    default:
        return nullptr;
    }
}

void QZ_MiniGameVadizudadaLogic::HideIcons()
{
    for (const Ref<OrvexEngine::GameObject>& icon :
         {mMultiplicadorObjectx2, mMultiplicadorObjectx4, mMultiplicadorObjectx8, mMultiplicadorObjectx8Extra})
        VadizudadaRenderer(icon, false);
}

// A bonus raises the multiplier one step, from 1 to 2, 4 and 8, and starts its time over; at 8
// just the time is refilled. The old DisableMultiplicador is stopped first, or it would end the
// new multiplier when the old time ran out. The chosen icon is placed small where the bonus was
// shot, and MultiplicadorAnimation flies it to its resting place.
void QZ_MiniGameVadizudadaLogic::SetMultiplicador(Vector3 at)
{
    StopCoroutineByName(Game::Text(VadizudadaNames::kDisableMultiplicador));
    Ref<OrvexEngine::GameObject> icon;
    bool* flag = nullptr;
    if (mMultiplicadorPuntos >= 8)
    {
        mMultiplicadorTime = totalMultiplicatorTime;
        if (mMultiplicadorObjectx8Getting)
        {
            icon = mMultiplicadorObjectx8;
            flag = &mMultiplicadorObjectx8Getting;
        }
        else
        {
            // An earlier extra icon may still be flying. Its coroutine is stopped because it would
            // go on moving the icon along the old direction.
            StopCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorAnimation));
            VadizudadaRenderer(mMultiplicadorObjectx8, false);
            VadizudadaRenderer(mMultiplicadorObjectx8Extra, true);
            icon = mMultiplicadorObjectx8Extra;
            flag = &mMultiplicadorObjectx8ExtraGetting;
        }
    }
    else
    {
        mMultiplicadorPuntos *= 2;
        mMultiplicadorTime = totalMultiplicatorTime;
        icon = IconOf(mMultiplicadorPuntos);
        flag = mMultiplicadorPuntos == 2   ? &mMultiplicadorObjectx2Getting
               : mMultiplicadorPuntos == 4 ? &mMultiplicadorObjectx4Getting
                                           : &mMultiplicadorObjectx8Getting;
    }
    if (Game::Alive(icon))
    {
        Ref<OrvexEngine::Transform> t = icon->get_transform();
        t->set_position(at);
        VadizudadaRenderer(icon, true);
        VadizudadaScale(icon, 0.2f);
    }
    *flag = true;
    // The flag has to be set before this call: the coroutine reads
    // mMultiplicadorObjectx8ExtraGetting at its start to tell the extra icon from x8, as both come
    // in with 8.
    StartCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorAnimation),
                         ScriptRuntime::Box(mMultiplicadorPuntos));
    StartCoroutineByName(Game::Text(VadizudadaNames::kDisableMultiplicador));
}

// Flies one icon to its resting place at constant speed, then clears its Getting flag and hides
// the icon it replaces: x2 for x4, x4 for x8, none for x2. The extra icon is the exception: on
// landing it hides itself, because x8 already rests at that place.
ScriptRuntime::Enumerator QZ_MiniGameVadizudadaLogic::MultiplicadorAnimation(int32_t aIndex)
{
    const bool extra = aIndex == 8 && mMultiplicadorObjectx8ExtraGetting;
    Ref<OrvexEngine::GameObject> icon = IconOf(aIndex, extra);
    Ref<OrvexEngine::GameObject> replaced = extra         ? mMultiplicadorObjectx8
                                            : aIndex == 8 ? mMultiplicadorObjectx4
                                            : aIndex == 4 ? mMultiplicadorObjectx2
                                                          : nullptr;
    bool* flag = extra         ? &mMultiplicadorObjectx8ExtraGetting
                 : aIndex == 8 ? &mMultiplicadorObjectx8Getting
                 : aIndex == 4 ? &mMultiplicadorObjectx4Getting
                               : &mMultiplicadorObjectx2Getting;
    // For the extra icon this turns x8 back on, which SetMultiplicador had just hidden, so the
    // resting icon stays in view during the flight.
    if (Game::Alive(replaced))
        VadizudadaRenderer(extra ? mMultiplicadorObjectx8 : icon, true);
    // Without an icon there is no flight, yet the flag still has to drop, or PulseAndBlink would
    // go on treating the icon as arriving.
    if (!Game::Alive(icon))
    {
        *flag = false;
        co_return;
    }
    Ref<OrvexEngine::Transform> t = icon->get_transform();
    const Vector3 target(kVadizudadaIconTargetX, kVadizudadaIconTargetY, -7.0f);
    Vector3 p = t->get_position();
    OrvexEngine::Vector2 d(target.x - p.x, target.y - p.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A start right on the target leaves the direction at (0, 0), which avoids a division by zero
    // and which the tests below turn into immediate arrival. From (0, 0) the direction is (-0.8,
    // 0.6), so a 0.05 second frame moves the icon by (-16, 12).
    if (length > 0.0f)
        d = OrvexEngine::Vector2(d.x / length, d.y / length);
    for (;;)
    {
        p = t->get_position();
        const float step = kVadizudadaIconSpeed * OrvexEngine::Time::get_deltaTime();
        // Clamped per axis so the icon stops on the target.
        float x = p.x + d.x * step;
        float y = p.y + d.y * step;
        if ((d.x > 0.0f && x > target.x) || (d.x < 0.0f && x < target.x) || d.x == 0.0f)
            x = target.x;
        if ((d.y > 0.0f && y > target.y) || (d.y < 0.0f && y < target.y) || d.y == 0.0f)
            y = target.y;
        t->set_position(Vector3(x, y, -7.0f));
        // Exact comparison works here because the clamping assigns the target's own values.
        if (x == target.x && y == target.y)
            break;
        co_yield nullptr;
    }
    *flag = false;
    if (Game::Alive(replaced))
        VadizudadaRenderer(extra ? icon : replaced, false);
}

// Drains the time that is shown and that starts the blinking. It does not end the multiplier;
// DisableMultiplicador does that on a count of its own.
ScriptRuntime::Enumerator QZ_MiniGameVadizudadaLogic::MultiplicadorCounterAnimation()
{
    for (;;)
    {
        // The shown seconds stop with the pause, as the multiplier's own time does.
        if (!mPaused)
            mMultiplicadorTime = std::max(0.0f, mMultiplicadorTime - OrvexEngine::Time::get_deltaTime());
        co_yield nullptr;
    }
}

// Ends the multiplier after totalMultiplicatorTime of unpaused time. The count is local, so
// stopping and starting the coroutine gives the full time again.
ScriptRuntime::Enumerator QZ_MiniGameVadizudadaLogic::DisableMultiplicador()
{
    mMultiplicadorTime = totalMultiplicatorTime;
    float elapsed = 0.0f;
    while (elapsed < totalMultiplicatorTime)
    {
        if (!mPaused)
            elapsed += OrvexEngine::Time::get_deltaTime();
        co_yield nullptr;
    }
    mMultiplicadorPuntos = 1;
    HideIcons();
    mMultiplicadorTime = -1.0f;
}

// Used when a box is lost: the next bonus starts over at x2, and an icon still in flight is hidden
// and stopped.
void QZ_MiniGameVadizudadaLogic::ResetMultiplicador()
{
    mMultiplicadorPuntos = 1;
    HideIcons();
    StopCoroutineByName(Game::Text(VadizudadaNames::kMultiplicadorAnimation));
}

// Once the last life is gone mPlaying is false, so further lost boxes change nothing and the game
// over sound is not repeated.
void QZ_MiniGameVadizudadaLogic::SetLife(bool aSuma)
{
    if (!mPlaying)
        return;
    const int32_t icons = mLifeObjects ? mLifeObjects->Count() : 0;
    if (aSuma)
    {
        if (mLife >= mMaxLifes)
            return;
        // The index is taken before the count goes up: with 3 lives icons 0 to 2 show, so icon 3
        // is shown and the count becomes 4. A loss mirrors this by counting down first and then
        // hiding icon mLife.
        if (mLife < icons)
            (*mLifeObjects)[mLife]->Show();
        mLife++;
        return;
    }
    mLife--;
    if (mLife >= 0 && mLife < icons)
        (*mLifeObjects)[mLife]->Hide();
    if (mLife > 0)
    {
        Sound(VadizudadaNames::kLifeLostSound);
        return;
    }
    Sound(VadizudadaNames::kGameOverSound);
    mPlaying = false;
}

// Shows a red flash over the screen and the boom flash at the bomb's place, each for half a
// second. The boom flash has to be on the HUD, as GrowBoomFlash skips an element that is not.
void QZ_MiniGameVadizudadaLogic::FlashHudLoading(Vector3 at)
{
    if (mBoomFlash)
        mHudManager->AddHudElement(mBoomFlash->get_gameObject()->get_name());
    if (mHudFlash)
    {
        mHudManager->AddHudElement(mHudFlash->get_gameObject()->get_name());
        Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).SetColor(LoadingColor::Red);
        Game::InterfaceOf<QZ_LoadingScreen>(mHudFlash).Show(false, false);
        StartCoroutineByName(Game::Text(MinigameTexts::kHideHudFlash), ScriptRuntime::Box(0.5f));
    }
    if (mBoomFlash)
    {
        Ref<OrvexEngine::Transform> t = mBoomFlash->get_transform();
        // Undoes the growth from the last explosion. Below, x and y come from the bomb while the
        // depth stays the element's own.
        t->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
        const Vector3 p = t->get_position();
        t->set_position(Vector3(at.x, at.y, p.z));
        mBoomFlash->Show();
        StartCoroutineByName(Game::Text(VadizudadaNames::kHideBoomFlash), ScriptRuntime::Box(0.5f));
    }
}

ScriptRuntime::Enumerator QZ_MiniGameVadizudadaLogic::HideBoomFlash(float aTime)
{
    co_yield OrvexEngine::WaitForSeconds::New(aTime);
    if (mBoomFlash)
        mBoomFlash->Hide();
}

ORVEX_SCRIPT_CLASS(QZ_HudMultiplicadorCounter, GameRegistration::kModule, "", "QZ_HudMultiplicadorCounter")
{
    c.Field("mGameLogic", &QZ_HudMultiplicadorCounter::mGameLogic, GameRegistration::kRuntime);
}

// kLevelData marks what the level supplies and kRuntime what the code fills in while running.
// mMinigameCursor is level data although Initialize replaces it.
ORVEX_SCRIPT_CLASS(QZ_MiniGameVadizudadaLogic, GameRegistration::kModule, "", "QZ_MiniGameVadizudadaLogic")
{
    using namespace GameRegistration;
    using T = QZ_MiniGameVadizudadaLogic;
    c.Constructor(&T::ScriptConstructor);
    c.Field("mVadizudadaMinigame", &T::mVadizudadaMinigame, kRuntime);
    c.Field("mVadizudadaLogic", &T::mVadizudadaLogic, kRuntime);
    c.Field("mMaxLifes", &T::mMaxLifes, kLevelData);
    c.Field("boomSizeIncr", &T::boomSizeIncr, kLevelData);
    c.Field("mLife", &T::mLife, kRuntime);
    c.Field("mLifeObjects", &T::mLifeObjects, kRuntime);
    c.Field("mTimerIntro", &T::mTimerIntro, kRuntime);
    c.Field("mMinigameCursor", &T::mMinigameCursor, kLevelData);
    c.Field("mBoomFlash", &T::mBoomFlash, kRuntime);
    c.Field("MinimaVelocidad", &T::MinimaVelocidad, kLevelData);
    c.Field("MaximaVariacionVelocidad", &T::MaximaVariacionVelocidad, kLevelData);
    c.Field("MinimoAngulo", &T::MinimoAngulo, kLevelData);
    c.Field("MaximaVariacionAngulo", &T::MaximaVariacionAngulo, kLevelData);
    c.Field("TimerCambioVelocidad", &T::TimerCambioVelocidad, kLevelData);
    c.Field("FactorCambioVelocidad", &T::FactorCambioVelocidad, kLevelData);
    c.Field("TiempoRespawnObjects", &T::TiempoRespawnObjects, kLevelData);
    c.Field("TiempoCambioRespawn", &T::TiempoCambioRespawn, kLevelData);
    c.Field("FactorCambioRespawn", &T::FactorCambioRespawn, kLevelData);
    c.Field("MinimoTiempoRespawn", &T::MinimoTiempoRespawn, kLevelData);
    c.Field("FactorTiempoVelocidadCaidaLibre", &T::FactorTiempoVelocidadCaidaLibre, kLevelData);
    c.Field("RangoProbabilidadTarget", &T::RangoProbabilidadTarget, kLevelData);
    c.Field("RangoProbabilidadBonus", &T::RangoProbabilidadBonus, kLevelData);
    c.Field("RangoProbabilidadBomb", &T::RangoProbabilidadBomb, kLevelData);
    c.Field("mMultiplicadorObjectx2", &T::mMultiplicadorObjectx2, kRuntime);
    c.Field("mMultiplicadorObjectx2Getting", &T::mMultiplicadorObjectx2Getting, kRuntime);
    c.Field("mMultiplicadorObjectx4", &T::mMultiplicadorObjectx4, kRuntime);
    c.Field("mMultiplicadorObjectx4Getting", &T::mMultiplicadorObjectx4Getting, kRuntime);
    c.Field("mMultiplicadorObjectx8", &T::mMultiplicadorObjectx8, kRuntime);
    c.Field("mMultiplicadorObjectx8Getting", &T::mMultiplicadorObjectx8Getting, kRuntime);
    c.Field("mMultiplicadorObjectx8Extra", &T::mMultiplicadorObjectx8Extra, kRuntime);
    c.Field("mMultiplicadorObjectx8ExtraGetting", &T::mMultiplicadorObjectx8ExtraGetting, kRuntime);
    c.Field("currentMultiplierScale", &T::currentMultiplierScale, kRuntime);
    c.Field("mMultiplicadorTime", &T::mMultiplicadorTime, kRuntime);
    c.Field("mMultiplicadorCounter", &T::mMultiplicadorCounter, kRuntime);
    c.Field("mInitialScaleMultiplicadorCounter", &T::mInitialScaleMultiplicadorCounter, kRuntime);
    c.Field("mPaused", &T::mPaused, kRuntime);
    c.Field("multiplicadorSizeIncr", &T::multiplicadorSizeIncr, kLevelData);
    c.Field("multiplicadorSizeScaling", &T::multiplicadorSizeScaling, kLevelData);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("totalMultiplicatorTime", &T::totalMultiplicatorTime, kLevelData);
    c.Field("fadeOutTime", &T::fadeOutTime, kLevelData);
    c.Field("fadeoutSpeed", &T::fadeoutSpeed, kLevelData);
    c.Field("wasFadingOut", &T::wasFadingOut, kRuntime);
    c.Field("mMousePosition", &T::mMousePosition, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::LateReset>("LateReset");
    c.Method<&T::Unpause>("Unpause");
    c.Method<&T::SetPlayerShootBox>("SetPlayerShootBox");
    c.Method<&T::SetPlayerShootBonus>("SetPlayerShootBonus");
    c.Method<&T::SetPlayerShootBomb>("SetPlayerShootBomb");
    c.Method<&T::SetMultiplicador>("SetMultiplicador");
    c.Method<&T::SetLife>("SetLife");
    c.Method<&T::ResetMultiplicador>("ResetMultiplicador");
    c.Method<&T::FlashHudLoading>("FlashHudLoading");
    c.Method<&T::GetMultiplicadorTime>("GetMultiplicadorTime");
    // The coroutines are registered like the other methods, and they are started and stopped by
    // name; a rename has to reach the name constants as well.
    c.Method<&T::HideBoomFlash>("HideBoomFlash");
    c.Method<&T::MultiplicadorAnimation>("MultiplicadorAnimation");
    c.Method<&T::MultiplicadorCounterAnimation>("MultiplicadorCounterAnimation");
    c.Method<&T::DisableMultiplicador>("DisableMultiplicador");
}
