/*
 * Runs the ending as a chain of 46 numbered steps. UpdateState decides whether the current step is
 * over, by its time, the Void, the loading curtain or a skip; ChangeState then resets the clock
 * and the skip request and calls Entry, which starts the screens, texts and sounds of the new
 * step. Initialize looks the objects up, and small helpers tolerate a missing one so that the
 * chain goes on without it. Texts come from one pack through a running index, so the order of the
 * steps is the order of the story.
 */
#include "Game/Scenes/QZ_CutSceneEndGame.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneScreens.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace CutSceneEndGameCpp
{
QZ_HudLightSparkElementParameters FlashParameters(float baseScale)
{
    QZ_HudLightSparkElementParameters p;
    p.rotationSpeed = 10.0f;
    p.baseScale = baseScale;
    p.scalingTransitionSpeedShow = 2000.0f;
    p.scalingTransitionSpeedHide = 2000.0f;
    p.autoScalingSpeed = 25.0f;
    p.autoScalingAmount = 0.1f;
    return p;
}
Ref<ScriptRuntime::String> Animation(int i)
{
    return Game::Text(CutSceneTexts::kEndGameAnimations[i]);
}
} // namespace CutSceneEndGameCpp

QZ_CutSceneEndGame::~QZ_CutSceneEndGame() = default;

void QZ_CutSceneEndGame::ScriptConstructor()
{
    QZ_CutScene::ScriptConstructor();
    changeSongBeforeLoadingNextLevel = true;
    moveBornToCenterVoidSpeed = 1.0f;
    centerX = 10.0f;
// The step list expands here to one assignment per step, such as elapsedTimeStep04 = 2.0f. A step
// added to the list gets its field, default, lookup and registration together.
#define QZ_END_GAME_STEP_DEFAULT(n, seconds) elapsedTimeStep##n = seconds;
    QZ_END_GAME_STEP_TIMES(QZ_END_GAME_STEP_DEFAULT)
#undef QZ_END_GAME_STEP_DEFAULT
}

// Each block of enum values only has to be contiguous in itself, so the three blocks may lie apart
// in LogicState. Step13 is in the second block and gives 11 + 2 = 13.
int QZ_CutSceneEndGame::StepIndex(LogicState state)
{
    const int s = int(state);
    if (s >= int(State::Step00) && s <= int(State::Step10))
        return s - int(State::Step00);
    if (s >= int(State::Step11) && s <= int(State::Step15))
        return 11 + s - int(State::Step11);
    if (s >= int(State::Step16) && s <= int(State::Step45))
        return 16 + s - int(State::Step16);
    return -1;
}

// The inverse of StepIndex for 0 to 45; the range is not checked. UpdateState passes step + 1 with
// step at most 44, so it stays inside. Index 20 gives Step16 plus 4.
State QZ_CutSceneEndGame::StepState(int index)
{
    if (index <= 10)
        return State(int(State::Step00) + index);
    if (index <= 15)
        return State(int(State::Step11) + index - 11);
    return State(int(State::Step16) + index - 16);
}

float QZ_CutSceneEndGame::StepTime(int index) const
{
    switch (index == 32 ? 33 : index)
    {
// Pasting a 1 before the number and taking off 100 turns 08 into 108 - 100 = 8. A bare 08 would be
// read as an octal literal and not compile, while the field name needs both digits.
#define QZ_END_GAME_STEP_CASE(n, seconds)                                                                              \
    case (1##n - 100):                                                                                                 \
        return elapsedTimeStep##n;
        QZ_END_GAME_STEP_TIMES(QZ_END_GAME_STEP_CASE)
#undef QZ_END_GAME_STEP_CASE
    default:
        // Steps 2, 3, 6, 7, 10, 11, 14, 15 and 36 have no duration and land here. UpdateState ends
        // them on the Void or the curtain instead.
        return 0.0f;
    }
}

void QZ_CutSceneEndGame::Initialize()
{
    QZ_CutScene::Initialize();
    textManager = Game::FindObject<QZ_TextManager>();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = loading ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    lightSpark = Game::FindObject<QZ_HudFocusPointLightSpark>();
    Ref<QZ_StoryTellingTextDisplay>* slots[6] = {&textDisplay1, &textDisplay2, &textDisplay3,
                                                 &textDisplay4, &textDisplay5, &textDisplay6};
    for (int i = 0; i < 6; i++)
    {
        // Entry i of the name list fills slot i, so textDisplay1 is entry 0. A missing child
        // leaves its slot null, which Display deals with later.
        Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(CutSceneTexts::kTextDisplayChildren[i]));
        *slots[i] = child ? child->GetComponent<QZ_StoryTellingTextDisplay>() : nullptr;
    }
    Ref<OrvexEngine::Transform> button = get_transform()->Find(Game::Text(CutSceneTexts::kSkipButtonChild));
    skipCutSceneButton = button ? button->GetComponent<QZ_HudSkipCutScene>() : nullptr;
    stoppedWind = false;
    if (There(skipCutSceneButton, CutSceneTexts::kSkipButtonChild))
    {
        // Taking off this object's own position puts the button at 0.1 in the parent's space: with
        // own.x = 5 the local x is -4.9, and 5 - 4.9 = 0.1. This holds while this object is
        // neither scaled nor rotated.
        const Vector3 own = get_transform()->get_localPosition();
        skipCutSceneButton->get_transform()->set_localPosition(Vector3(0.1f - own.x, 0.1f - own.y, 0.0f));
    }
    if (Game::Alive(audioManager))
        for (const char* song : CutSceneTexts::kFinaleSongs)
            audioManager->PreloadSong(Game::Text(song));
}

void QZ_CutSceneEndGame::SetSkipSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedSkip, showSpeedSkip);
}

void QZ_CutSceneEndGame::SetNormalSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedNormal, showSpeedNormal);
}

void QZ_CutSceneEndGame::SetNextText(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    QZ_StoryTellingTextDisplay::TakeNextText(d, textManager, storyTellingTextPackId, currentTextInTextPack);
}

// Gives null for a missing list, an index past its end or an empty slot, so callers test the
// result in an if. A negative k turns into a huge size_t and fails the length test too.
Ref<QZ_CutSceneScreenPack> QZ_CutSceneEndGame::Pack(int k)
{
    Ref<QZ_CutSceneScreenPack> pack;
    if (cutSceneScreenPacks && size_t(k) < cutSceneScreenPacks.Length())
        pack = cutSceneScreenPacks[size_t(k)];
    return There(pack, ("screen pack " + std::to_string(k)).c_str()) ? pack : nullptr;
}

// Callers count v from 1 to 4, while the name list counts from 0. The screens are children of pack
// 6, so without that pack none of them is found.
Ref<QZ_CutSceneScreenVoid> QZ_CutSceneEndGame::Void(int v)
{
    Ref<QZ_CutSceneScreenPack> pack = Pack(6);
    Ref<OrvexEngine::Transform> child =
        pack ? pack->get_transform()->Find(Game::Text(CutSceneTexts::kVoidChildren[v - 1])) : nullptr;
    Ref<QZ_CutSceneScreenVoid> screen = child ? child->GetComponent<QZ_CutSceneScreenVoid>() : nullptr;
    return There(screen, CutSceneTexts::kVoidChildren[v - 1]) ? screen : nullptr;
}

Ref<QZ_GraphicsSpriteWithMultipleAtlas> QZ_CutSceneEndGame::PackSprite(int k)
{
    Ref<QZ_CutSceneScreenPack> pack = Pack(k);
    Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite =
        pack ? pack->GetComponentInChildren<QZ_GraphicsSpriteWithMultipleAtlas>() : nullptr;
    return There(sprite, ("the sprite of screen pack " + std::to_string(k)).c_str()) ? sprite : nullptr;
}

// n must be 1 to 6 and is not checked. A null result means that the step goes on without its
// display.
Ref<QZ_StoryTellingTextDisplay> QZ_CutSceneEndGame::Display(int n)
{
    const Ref<QZ_StoryTellingTextDisplay>* slots[6] = {&textDisplay1, &textDisplay2, &textDisplay3,
                                                       &textDisplay4, &textDisplay5, &textDisplay6};
    return There(*slots[n - 1], CutSceneTexts::kTextDisplayChildren[n - 1]) ? *slots[n - 1] : nullptr;
}

// The text is set before Show because the display writes it to its mesh on entering its own Show
// state. A display that is still fully visible would not enter that state again, so the steps hide
// a display before they reuse it. In step order the calls take texts 0 to 13, the first five on
// display 1.
void QZ_CutSceneEndGame::ShowNextText(int display)
{
    Ref<QZ_StoryTellingTextDisplay> d = Display(display);
    if (!d)
    {
        currentTextInTextPack++; // the story keeps its order without the display
        return;
    }
    SetNextText(d);
    SetNormalSpeed(d);
    d->Show();
}

void QZ_CutSceneEndGame::HideDisplay(int display)
{
    if (Ref<QZ_StoryTellingTextDisplay> d = Display(display))
        d->Hide();
}

void QZ_CutSceneEndGame::CurtainIn()
{
    if (There(hudLoading, GameTexts::kLoadingScreen))
        hudLoading->Show(false, false);
}

void QZ_CutSceneEndGame::CurtainOut()
{
    if (There(hudLoading, GameTexts::kLoadingScreen))
        hudLoading->Hide();
}

// A missing loading screen counts as opaque, and in VoidFinished a missing camera counts as
// finished; otherwise the steps that wait for them could end only by a skip.
bool QZ_CutSceneEndGame::Opaque()
{
    return !There(hudLoading, GameTexts::kLoadingScreen) || hudLoading->IsOpaque();
}

bool QZ_CutSceneEndGame::VoidFinished()
{
    return !There(gameCamera, "the game camera") || gameCamera->VoidFinishedEatScreen();
}

void QZ_CutSceneEndGame::VoidsTo(int first, int last, float perc)
{
    for (int v = first; v <= last; v++)
        if (Ref<QZ_CutSceneScreenVoid> s = Void(v))
            s->SetTargetDistanceToScreenCenter(perc);
}

// played is overwritten on each call and is false without an audio manager, so after several calls
// it tells about the last sound only.
void QZ_CutSceneEndGame::PlayFx(const char* fx, bool ignorePosition, bool fadeIn, bool& played)
{
    played =
        Game::Alive(audioManager) && audioManager->PlayFx(Game::Text(fx), get_gameObject(), ignorePosition, fadeIn);
}

void QZ_CutSceneEndGame::StopFx(const char* fx)
{
    if (Game::Alive(audioManager))
        audioManager->StopFx(Game::Text(fx), get_gameObject(), true);
}

void QZ_CutSceneEndGame::HideAllScreenPacks()
{
    if (!cutSceneScreenPacks)
        return;
    for (size_t k = 0; k < cutSceneScreenPacks.Length(); k++)
        if (Game::Alive(cutSceneScreenPacks[k]))
            cutSceneScreenPacks[k]->ForceHide();
}

// Passing through CameraNormal makes the switch to CameraVoid a change of mode even if the Void
// mode was still on. The sprite then goes to the camera x of the screen that holds the born
// position; without such a screen it is left alone.
void QZ_CutSceneEndGame::ResetVoid()
{
    if (!Game::Alive(gameWorldManager))
        return;
    gameWorldManager->SetCameraMode(QZ_GameCamera::CameraMode::CameraNormal, true);
    gameWorldManager->SetCameraMode(QZ_GameCamera::CameraMode::CameraVoid, true);
    if (!There(gameCamera, "the game camera") || !There(screenManager, "the screen manager"))
        return;
    Ref<QZ_Screen> screen = screenManager->CalculateScreenByPosition(gameWorldManager->GetBornPosition(), true);
    if (Game::Alive(screen))
        gameCamera->ResetVoidSpriteToPositionX(screen->CalculateCamPos().x);
}

void QZ_CutSceneEndGame::LoadLevelAfterStoryTelling()
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->LoadLevel(nextLevel, changeSongBeforeLoadingNextLevel);
}

// Runs right after a step that waited for an opaque curtain, so the change of scene is covered
// unless that wait was skipped. The curtain opens only once the packs and the camera are set.
void QZ_CutSceneEndGame::SwapPacks(int out, int in)
{
    if (Ref<QZ_CutSceneScreenPack> p = Pack(out))
        p->ForceHide();
    if (Ref<QZ_CutSceneScreenPack> p = Pack(in))
        p->ForceShow();
    if (Game::Alive(gameWorldManager))
        gameWorldManager->SetCameraMode(QZ_GameCamera::CameraMode::CameraNormal, true);
    CurtainOut();
    HideDisplay(1);
}

// Steps 1 to 16 repeat a group of four: reset the Void, show a text while it eats the screen,
// close the curtain, swap the scene. Steps 17 and 18 begin a fifth round, which step 19 ends in
// its own way. Steps 0 and 29 have no case and only let their time pass. Work that must go on
// during a step belongs in UpdateState.
void QZ_CutSceneEndGame::Entry(int step)
{
    using namespace CutSceneEndGameCpp;
    auto pack = [&](int k) { return Pack(k); };
    auto sprite = [&](int k) { return PackSprite(k); };
    bool played = false;
    switch (step)
    {
    case 1:
    case 5:
    case 9:
    case 13:
    case 17:
        ResetVoid();
        break;
    case 2:
    case 6:
    case 10:
    case 14:
    case 18:
        ShowNextText(1);
        break;
    case 3:
    case 7:
    case 11:
    case 15:
        CurtainIn();
        break;
    case 4:
    case 8:
    case 12:
    case 16:
        // Step 8 gives SwapPacks(1, 2): 8 / 4 - 1 is the scene on show and 8 / 4 the next one.
        SwapPacks(step / 4 - 1, step / 4);
        break;
    case 19:
        if (Game::Alive(gameWorldManager) && !gameWorldManager->IsChallengeModeActivated())
            gameWorldManager->SetAchievement(Achievements::CHAPTER_5_NORMAL);
        if (Game::Alive(audioManager))
            audioManager->FadeOutSong();
        CurtainIn();
        // Pack 5 has been on since Idle, beside scenes 0 to 4 in turn; SwapPacks never touches it.
        if (Ref<QZ_CutSceneScreenPack> p = pack(5))
            p->Hide();
        HideDisplay(1);
        break;
    case 20:
        HideDisplay(1);
        HideAllScreenPacks();
        if (Game::Alive(gameWorldManager))
            gameWorldManager->SetCameraMode(QZ_GameCamera::CameraMode::CameraNormal, true);
        for (int k : {7, 8})
            if (Ref<QZ_CutSceneScreenPack> p = pack(k))
                p->ForceShow();
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(8))
            s->SetAnimation(Game::Text(CutSceneTexts::kScreenAnimation), true);
        if (Ref<QZ_CutSceneScreenPack> p = pack(6))
            p->ForceShow();
        PlayFx(CutSceneTexts::kWindFx, true, true, played);
        CurtainOut();
        // The first two screens jump to 0.8 and then get 0.65 as their target, so they begin by
        // closing in. Without the jump they would set out from wherever they last stood.
        VoidsTo(1, 2, 0.8f);
        for (int v : {1, 2})
            if (Ref<QZ_CutSceneScreenVoid> s = Void(v))
                s->ForceToTargetDistance();
        VoidsTo(1, 2, 0.65f);
        VoidsTo(3, 4, 1.0f);
        break;
    case 21:
        ShowNextText(2);
        break;
    case 22:
        VoidsTo(3, 4, 0.6f);
        break;
    case 23:
        if (Game::Alive(audioManager))
        {
            // The position is set before the song is unpaused, so that it goes on from 58.85.
            audioManager->PlaySong(Game::Text(CutSceneTexts::kFinaleSongs[0]), false);
            audioManager->SetSongPosition(58.85f);
            audioManager->UnpauseSong(true);
        }
        VoidsTo(1, 4, 0.235f);
        HideDisplay(2);
        break;
    case 24:
        PlayFx(CutSceneTexts::kEndGameFx[0], false, false, played);
        if (Ref<QZ_CutSceneScreenPack> p = pack(7))
            p->ForceHide();
        if (Ref<QZ_CutSceneScreenPack> p = pack(15))
            p->ForceShow();
        break;
    case 25:
        PlayFx(CutSceneTexts::kEndGameFx[1], true, false, played);
        if (played && Game::Alive(gameWorldManager))
            gameWorldManager->ActivateRamble(RambleType::Fire, true, true, 0.0f);
        if (Ref<QZ_CutSceneScreenPack> p = pack(8))
            p->get_transform()->set_position(Vector3(0.0f, 0.0f, p->get_transform()->get_position().z));
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(8))
        {
            s->SetAnimation(Animation(1), true);
            // The new animation is held still until step 26 unpauses it, one second later by
            // default.
            s->Pause();
        }
        VoidsTo(1, 4, 0.35f);
        break;
    case 26:
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(8))
            s->Unpause();
        ShowNextText(2);
        break;
    case 27:
        PlayFx(CutSceneTexts::kEndGameFx[1], true, false, played);
        if (played && Game::Alive(gameWorldManager))
            gameWorldManager->ActivateRamble(RambleType::Crash, true, true, 0.0f);
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(8))
            s->SetAnimation(Animation(2), true);
        // At a factor of 0.15 the screens creep from 0.35 towards 0.39. Step 28 sets the factor
        // back to 1 before it sends them out to 1.0.
        for (int v = 1; v <= 4; v++)
            if (Ref<QZ_CutSceneScreenVoid> s = Void(v))
                s->SetSpeedRelativeFactor(0.15f);
        VoidsTo(1, 4, 0.39f);
        break;
    case 28:
        HideDisplay(2);
        if (There(lightSpark, "the light spark"))
        {
            // The order of the two settings matters: base scale 3000 has to come last, or the
            // spark would be left with the small scale of 10.
            lightSpark->SetFocusPoint(Vector2(0.0f, 0.0f), 0.0f, HudAlignment::Center, FlashParameters(10.0f));
            lightSpark->Show();
            lightSpark->SetFocusPoint(Vector2(0.0f, 0.0f), 0.0f, HudAlignment::Center, FlashParameters(3000.0f));
            lightSpark->Show();
        }
        PlayFx(CutSceneTexts::kEndGameFx[2], true, false, played);
        PlayFx(CutSceneTexts::kEndGameFx[3], true, false, played);
        // played now speaks for the second effect alone, so the long rumble depends on
        // kEndGameFx[3], the sound that step 31 stops.
        if (played && Game::Alive(gameWorldManager))
            gameWorldManager->ActivateRamble(RambleType::Long, true, true, 0.0f);
        for (int v = 1; v <= 4; v++)
            if (Ref<QZ_CutSceneScreenVoid> s = Void(v))
                s->SetSpeedRelativeFactor(1.0f);
        VoidsTo(1, 4, 1.0f);
        break;
    case 30:
        // The colour is set before the curtain comes in, so that the flash runs into white. Step
        // 36 sets it back to black.
        if (There(hudLoading, GameTexts::kLoadingScreen))
            hudLoading->SetColor(LoadingColor::White);
        CurtainIn();
        if (Game::Alive(audioManager))
        {
            audioManager->SetSongPosition(30.05f);
            audioManager->FadeInSong();
            audioManager->UnpauseSong(true);
        }
        break;
    case 31:
        // Step 30 waited for the white curtain, so packs and spark can vanish at once without
        // being seen, unless that wait was skipped.
        HideAllScreenPacks();
        StopFx(CutSceneTexts::kEndGameFx[3]);
        CurtainOut();
        if (There(lightSpark, "the light spark"))
            lightSpark->ForceHide();
        for (int k : {10, 11})
            if (Ref<QZ_CutSceneScreenPack> p = pack(k))
                p->ForceShow();
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(11))
            s->SetAnimation(Animation(2), true);
        ShowNextText(3);
        break;
    case 32:
        HideDisplay(3);
        ShowNextText(4);
        break;
    case 33:
        PlayFx(CutSceneTexts::kEndGameFx[4], true, false, played);
        if (Ref<QZ_CutSceneScreenPack> p = pack(12))
            p->Show();
        break;
    case 34:
        HideDisplay(4);
        break;
    case 35:
        ShowNextText(4);
        break;
    case 36:
        HideDisplay(4);
        if (There(hudLoading, GameTexts::kLoadingScreen))
        {
            hudLoading->SetColor(LoadingColor::Black);
            // No later step opens this curtain again, so it is still up when step 45 asks for the
            // next level.
            hudLoading->Show();
        }
        if (Game::Alive(audioManager))
            audioManager->FadeOutSong();
        break;
    case 37:
        HideAllScreenPacks();
        if (Ref<QZ_CutSceneScreenPack> p = pack(9))
            p->Show();
        ShowNextText(5);
        break;
    case 38:
    case 42:
        HideDisplay(5);
        break;
    case 39:
    case 41:
        ShowNextText(5);
        break;
    case 40:
        HideDisplay(5);
        if (Ref<QZ_CutSceneScreenPack> p = pack(9))
            p->Hide();
        break;
    case 43:
        ShowNextText(6);
        PlayFx(CutSceneTexts::kWindFx, true, true, played);
        if (Ref<QZ_CutSceneScreenPack> p = pack(13))
            p->Show();
        if (Ref<QZ_GraphicsSpriteWithMultipleAtlas> s = sprite(13))
            s->SetAnimation(Animation(3), true);
        if (Ref<QZ_CutSceneScreenPack> p = pack(14))
            p->Show();
        break;
    case 44:
        HideDisplay(6);
        if (Ref<QZ_CutSceneScreenPack> p = pack(13))
            p->Hide();
        if (Game::Alive(audioManager))
        {
            // The place depends on the songs in use: 7.3 with the old ones, the very start with
            // the others.
            audioManager->SetSongPosition(audioManager->OldSongs() ? 7.3f : 0.0f);
            audioManager->PauseSong();
            audioManager->FadeInSong();
        }
        StopFx(CutSceneTexts::kWindFx);
        break;
    case 45:
        ShowSkipButton(skipCutSceneButton, false);
        EndCutScene();
        LoadLevelAfterStoryTelling();
        break;
    default:
        break;
    }
}

void QZ_CutSceneEndGame::ChangeState(LogicState state)
{
    const int step = StepIndex(state);
    if (state == State::Idle)
    {
        HideAllScreenPacks();
        currentTextInTextPack = 0;
        if (There(textManager, "the text manager"))
            textManager->LoadTextPack(storyTellingTextPackId);
        if (Game::Alive(gameWorldManager) && Game::Alive(gameWorldManager->GetBorn()))
        {
            gameWorldManager->SetBornEnabled(false);
            if (Game::Alive(gameWorldManager->GetBorn()->GetAura()))
                gameWorldManager->GetBorn()->GetAura()->SetColor(TerrainColor::Black);
        }
        if (There(inputManager, "the input manager"))
            inputManager->DisableControl();
        // The first scene and pack 5 are put up before the cut scene starts, which is why step 0
        // needs no entry work.
        for (int k : {0, 5})
            if (Ref<QZ_CutSceneScreenPack> p = Pack(k))
                p->ForceShow();
        if (There(lightSpark, "the light spark"))
            lightSpark->ForceHide();
        // The skip button is found and placed, but only the HUD lets it be
        // seen and pressed; the control taken away above must not reach it.
        ShowSkipButton(skipCutSceneButton, true);
    }
    else if (step >= 0)
    {
        // Clearing skip on each entry makes one request end one step and not the rest of the
        // chain. Both resets come before Entry, so the step starts with a clean clock.
        currentElapsedTime = 0.0f;
        skip = false;
        Entry(step);
    }
    QZ_CutScene::ChangeState(state);
}

// Nothing in this file advances currentElapsedTime; it is handed to StepOn with the decision and
// the next step. Step 45 returns itself, so the level is not asked for again.
State QZ_CutSceneEndGame::UpdateState()
{
    if (currentState == State::Idle)
        return startCutScene ? State::Step00 : State::Idle;
    const int step = StepIndex(currentState);
    if (step < 0 || step >= 45)
        return currentState;
    const bool timeDue = currentElapsedTime >= StepTime(step);
    bool ends = false;
    switch (step)
    {
    case 2:
    case 6:
    case 10:
    case 14:
        ends = VoidFinished();
        break;
    case 3:
    case 7:
    case 11:
    case 15:
    case 36:
        ends = Opaque();
        break;
    // Needs both, so without a skip the fifth text stays for at least 5 seconds by default, even
    // if the Void is quicker.
    case 18:
        ends = VoidFinished() && timeDue;
        break;
    case 19:
    case 30:
        ends = Opaque() && timeDue;
        break;
    case 21:
    {
        Ref<QZ_CutSceneScreenPack> p = Pack(8);
        Ref<OrvexEngine::Transform> t = p ? p->get_transform() : nullptr;
        // Without the pack the position starts at centerX, so the slide counts as done and only
        // the time decides.
        Vector3 position = t ? t->get_position() : Vector3(centerX, 0.0f, 0.0f);
        if (t && position.x > centerX)
        {
            // Pack 8 slides left at 1 unit per second by default. From x = 16 to centerX 10 it
            // needs 6 seconds and outlasts the 4 second step; from x = 12 it arrives after 2 and
            // waits for the clock.
            position.x -= OrvexEngine::Time::get_deltaTime() * moveBornToCenterVoidSpeed;
            if (position.x < centerX)
                position.x = centerX;
            t->set_position(position);
        }
        // skip is tested here as well as in the return, because the pack must snap to centerX when
        // the slide is cut short.
        ends = (timeDue && position.x <= centerX) || skip;
        if (ends && t)
            t->set_position(Vector3(centerX, position.y, position.z));
        break;
    }
    case 24:
        // Song and wind stop a fifth of the way into the step, at 0.2 * 9 = 1.8 seconds by
        // default. The flag makes this happen once, since the time condition stays true until the
        // step ends.
        if (!stoppedWind && currentElapsedTime >= 0.2f * elapsedTimeStep24)
        {
            stoppedWind = true;
            if (Game::Alive(audioManager))
                audioManager->PauseSong();
            StopFx(CutSceneTexts::kWindFx);
        }
        ends = timeDue;
        break;
    default:
        ends = timeDue;
        break;
    }
    return StepOn(ends || skip, StepState(step + 1), currentElapsedTime);
}

// What Initialize finds or the steps change is registered as kRuntime, the tunable values as
// kLevelData. The text pack id, next level, screen packs and text speeds get no value in this file
// and have to come from the data.
ORVEX_SCRIPT_CLASS(QZ_CutSceneEndGame, GameRegistration::kModule, "", "QZ_CutSceneEndGame")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneEndGame;
    c.Constructor(&S::ScriptConstructor);
    c.Field("textManager", &S::textManager, kRuntime);
    c.Field("hudLoading", &S::hudLoading, kRuntime);
    c.Field("gameCamera", &S::gameCamera, kRuntime);
    c.Field("screenManager", &S::screenManager, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
    c.Field("lightSpark", &S::lightSpark, kRuntime);
    c.Field("textDisplay1", &S::textDisplay1, kRuntime);
    c.Field("textDisplay2", &S::textDisplay2, kRuntime);
    c.Field("textDisplay3", &S::textDisplay3, kRuntime);
    c.Field("textDisplay4", &S::textDisplay4, kRuntime);
    c.Field("textDisplay5", &S::textDisplay5, kRuntime);
    c.Field("textDisplay6", &S::textDisplay6, kRuntime);
    c.Field("storyTellingTextPackId", &S::storyTellingTextPackId, kLevelData);
    c.Field("nextLevel", &S::nextLevel, kLevelData);
    c.Field("changeSongBeforeLoadingNextLevel", &S::changeSongBeforeLoadingNextLevel, kLevelData);
    c.Field("moveBornToCenterVoidSpeed", &S::moveBornToCenterVoidSpeed, kLevelData);
    c.Field("centerX", &S::centerX, kLevelData);
// #n keeps the leading zero, so the registered name, such as elapsedTimeStep04, equals the field
// name.
#define QZ_END_GAME_STEP_REGISTER(n, seconds) c.Field("elapsedTimeStep" #n, &S::elapsedTimeStep##n, kLevelData);
    QZ_END_GAME_STEP_TIMES(QZ_END_GAME_STEP_REGISTER)
#undef QZ_END_GAME_STEP_REGISTER
    c.Field("currentElapsedTime", &S::currentElapsedTime, kRuntime);
    c.Field("currentTextInTextPack", &S::currentTextInTextPack, kRuntime);
    c.Field("hideSpeedSkip", &S::hideSpeedSkip, kLevelData);
    c.Field("showSpeedSkip", &S::showSpeedSkip, kLevelData);
    c.Field("hideSpeedNormal", &S::hideSpeedNormal, kLevelData);
    c.Field("showSpeedNormal", &S::showSpeedNormal, kLevelData);
    c.Field("skipCutSceneButton", &S::skipCutSceneButton, kRuntime);
    c.Field("cutSceneScreenPacks", &S::cutSceneScreenPacks, kLevelData);
    c.Field("stoppedWind", &S::stoppedWind, kRuntime);
    c.Method<&S::LoadLevelAfterStoryTelling>("LoadLevelAfterStoryTelling", kVirtual);
}
