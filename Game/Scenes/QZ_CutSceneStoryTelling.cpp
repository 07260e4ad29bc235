/*
 * Shows a pack of story texts one after another on three text displays, then loads the next level.
 * The cut scene is a state machine: steps 1 to 3 loop over the displays until the running index
 * reaches the number of texts, and the later steps close the loading screen and ask for the level.
 * Each display is a small state machine of its own that fades its alpha in or out and starts the
 * voice on the way in. The cut scene hands it a text, speeds and the wish to show or hide, and the
 * display's own updates do the rest.
 */
#include "Game/Scenes/QZ_CutSceneStoryTelling.h"

#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSkipCutScene.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "Game/Physics/QZ_LogicBornAura.h"
#include "Game/Presentation/Audio/QZ_AudioComponent.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/CutSceneTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using State = QZ_Logic::LogicState;

// ---- QZ_StoryTellingTextDisplay --------------------------------------------------------------

QZ_StoryTellingTextDisplay::~QZ_StoryTellingTextDisplay() = default;

void QZ_StoryTellingTextDisplay::ScriptConstructor()
{
    QZ_Logic::ScriptConstructor();
    charsUntilReturn = 20;
    isHiding = true;
    showSpeed = 1.0f;
    hideSpeed = 1.0f;
    textZ = -8.5f;
    playSoundAlphaThresholdd = 0.25f;
}

// Null when the mesh or its renderer is gone, so callers test it. The renderer is asked each time
// because a font change swaps the material.
Ref<OrvexEngine::Material> QZ_StoryTellingTextDisplay::TextMaterial()
{
    if (!Game::Alive(textMesh))
        return nullptr;
    Ref<OrvexEngine::Renderer> r = textMesh->GetComponent<OrvexEngine::Renderer>();
    return Game::Alive(r) ? r->get_material() : nullptr;
}

void QZ_StoryTellingTextDisplay::Initialize()
{
    textManager = Game::FindObject<QZ_TextManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    textMesh = GetComponent<OrvexEngine::TextMesh>();
    if (Game::Alive(textMesh))
    {
        Ref<OrvexEngine::Transform> t = textMesh->get_transform();
        const Vector3 p = t->get_position();
        t->set_position(Vector3(p.x, p.y, textZ));
    }
    if (Ref<OrvexEngine::Material> m = TextMaterial())
        // Pure black until the first show; the language's font colours take over then.
        m->SetColor(Game::Text(GameTexts::kColorProperty),
                    color == FontColor::Black ? Color(0.0f, 0.0f, 0.0f, 1.0f) : QZ_TextDisplay::ColorOf(color));
    QZ_Logic::Initialize();
}

void QZ_StoryTellingTextDisplay::Reset()
{
    hasPlayedVoice = false;
    QZ_Logic::Reset();
    // Set after the base reset, so they hold whatever the base did. isHiding together with alpha 0
    // is a pair that lets Idle rest.
    isHiding = true;
    currentA = 0.0f;
}

// A null text, or one without a string, shows the fallback, and a null text has no voice either.
// The mesh is not touched here: it takes textToWrite when the display next enters Show.
void QZ_StoryTellingTextDisplay::SetText(Ref<QZ_Text> newText)
{
    text = newText;
    Ref<String> written = newText ? newText->GetText() : nullptr;
    textToWrite = written ? written : Game::Text(LevelFlowTexts::kTextFallback);
    PutReturn();
}

// Looks the text up by the loaded level's name and textID. Without a text manager it passes null
// and so ends in the fallback.
void QZ_StoryTellingTextDisplay::SetText()
{
    SetText(Game::Alive(textManager) ? textManager->GetText(OrvexEngine::Application::get_loadedLevelName(), textID)
                                     : Ref<QZ_Text>());
}

void QZ_StoryTellingTextDisplay::TakeNextText(const Ref<QZ_StoryTellingTextDisplay>& display,
                                              const Ref<QZ_TextManager>& texts, const Ref<String>& pack, int32_t& index)
{
    if (Game::Alive(display) && Game::Alive(texts))
        display->SetText(texts->GetText(pack, index));
    // Counts up even when nothing was set, so a missing display costs its own text and does not
    // shift the texts after it.
    index++;
}

void QZ_StoryTellingTextDisplay::ForceShow()
{
    // Flag and alpha change as a pair, here and in ForceHide: Idle then finds nothing to fade, and
    // a fade under way ends through its clamp.
    isHiding = false;
    currentA = 1.0f;
}

void QZ_StoryTellingTextDisplay::ForceHide()
{
    isHiding = true;
    currentA = 0.0f;
}

void QZ_StoryTellingTextDisplay::PlayTextVoice()
{
    Ref<QZ_AudioComponent> voice = text ? text->GetVoice() : nullptr;
    if (!Game::Alive(voice))
    {
        if (text && !m_ReportedSilent)
        {
            m_ReportedSilent = true;
            OrvexEngine::Debug::LogWarning(Game::Text("Text display '" + Game::Utf8(get_gameObject()->get_name()) +
                                                      "': text '" + Game::Utf8(text->id) +
                                                      "' has no voice; it is shown silently."));
        }
        return;
    }
    if (Game::Alive(audioManager))
        audioManager->PlayVoice(voice->clipName, voice->get_gameObject());
}

// The voice is looked up through the text held now, so a stop has to come before SetText replaces
// that text.
void QZ_StoryTellingTextDisplay::StopVoice(bool fadeOut)
{
    Ref<QZ_AudioComponent> voice = text ? text->GetVoice() : nullptr;
    if (Game::Alive(voice) && Game::Alive(audioManager))
        audioManager->StopVoice(voice->clipName, voice->get_gameObject(), fadeOut);
}

void QZ_StoryTellingTextDisplay::StopVoice()
{
    StopVoice(false);
}

void QZ_StoryTellingTextDisplay::FadeOutVoice()
{
    StopVoice(true);
}

void QZ_StoryTellingTextDisplay::ChangeToCurrentLanguageFont()
{
    if (!Game::Alive(textMesh) || !Game::Alive(textManager))
        return;
    textMesh->set_font(textManager->GetSelectedLanguageFont());
    Ref<OrvexEngine::Renderer> r = textMesh->GetComponent<OrvexEngine::Renderer>();
    // The renderer must draw with the new font's own material, or the glyphs would be looked up in
    // the old font's texture. The display's colour is then set again, because it was written to
    // the material that has just been replaced.
    if (Game::Alive(r) && Game::Alive(textMesh->get_font()))
        r->set_material(textMesh->get_font()->get_material());
    textMesh->set_characterSize(textManager->GetSelectedLanguageSizeFactor());
    if (Ref<OrvexEngine::Material> m = TextMaterial())
        m->SetColor(Game::Text(GameTexts::kColorProperty), QZ_TextDisplay::ColorOf(color));
}

void QZ_StoryTellingTextDisplay::UpdateAlpha()
{
    Ref<OrvexEngine::Material> m = TextMaterial();
    if (!m)
        return;
    Color c = m->GetColor(Game::Text(GameTexts::kColorProperty));
    c.a = currentA;
    m->SetColor(Game::Text(GameTexts::kColorProperty), c);
}

// Breaks a line at the first space after charsUntilReturn characters, so words stay whole and a
// line can run past the limit. With 20, "The void is coming closer to us" reaches the count inside
// "closer" and breaks after that word, giving a first line of 25 characters and the space. A
// remainder without a space is left unbroken.
void QZ_StoryTellingTextDisplay::PutReturn()
{
    if (!textToWrite)
        return;
    std::u16string s(textToWrite->View());
    const std::u16string lineBreak = ScriptRuntime::Utf8ToUtf16(LevelFlowTexts::kTextLineBreak);
    int32_t c = 0;
    size_t i = 0;
    while (i < s.size())
    {
        const char16_t ch = s[i];
        if (c < charsUntilReturn)
        {
            c = ch == u'\n' ? 0 : c + 1;
            i++;
        }
        else if (ch == u' ')
        {
            i++;
            s.insert(i, lineBreak);
            c = 0;
        }
        else
        {
            c++;
            i++;
        }
    }
    textToWrite = String::New(s);
}

// isHiding is the wish and currentA the progress. If the wish changes in the middle of a fade, the
// fade turns round from the present alpha without a jump.
State QZ_StoryTellingTextDisplay::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    switch (currentState)
    {
    case State::Idle:
        // Comparing floats for equality works because a finished fade is clamped to exactly 0 or
        // 1.
        if (isHiding && currentA != 0.0f)
            return State::Hide;
        if (!isHiding && currentA != 1.0f)
            return State::Show;
        return State::Idle;
    case State::Show:
        if (isHiding)
            return State::Hide;
        currentA += dt * showSpeed;
        // With the defaults the voice starts about a quarter of a second into a fade from 0. The
        // flag keeps later updates of the same fade from starting it again.
        if (currentA > playSoundAlphaThresholdd && !hasPlayedVoice)
        {
            PlayTextVoice();
            hasPlayedVoice = true;
        }
        if (currentA > 1.0f)
        {
            currentA = 1.0f;
            UpdateAlpha();
            return State::Idle;
        }
        UpdateAlpha();
        return State::Show;
    case State::Hide:
        if (!isHiding)
            return State::Show;
        // Speeds are alpha per second, so 2.0 fades out in half a second. At 0 the display would
        // never get back to Idle by itself; the same goes for Show.
        currentA -= dt * hideSpeed;
        if (currentA < 0.0f)
        {
            currentA = 0.0f;
            UpdateAlpha();
            return State::Idle;
        }
        UpdateAlpha();
        return State::Hide;
    default:
        return currentState;
    }
}

void QZ_StoryTellingTextDisplay::ChangeState(LogicState state)
{
    // Cleared so that the next show speaks again. After a fade in the display rests in Idle at
    // alpha 1 and does not return to Show, so the voice is not repeated.
    if (state == State::Idle || state == State::Hide)
        hasPlayedVoice = false;
    else if (state == State::Show)
    {
        // Done on each show, so a language changed since the last one takes effect before the text
        // is written.
        ChangeToCurrentLanguageFont();
        if (Game::Alive(textMesh))
        {
            const std::string written = textToWrite ? Game::Utf8(textToWrite) : std::string();
            textMesh->set_text(Game::Text(LevelFlowTexts::kTextPrefix + written));
            // The text without the prefix must be set last, as it is the one that stays on the
            // mesh.
            textMesh->set_text(Game::Text(written));
        }
    }
    QZ_Logic::ChangeState(state);
}

// ---- QZ_CutSceneStoryTelling -----------------------------------------------------------------

QZ_CutSceneStoryTelling::~QZ_CutSceneStoryTelling() = default;

void QZ_CutSceneStoryTelling::ScriptConstructor()
{
    QZ_CutScene::ScriptConstructor();
    changeSongBeforeLoadingNextLevel = true;
    elapsedTimeStep00 = 1.0f;
    elapsedTimeStep01 = elapsedTimeStep02 = elapsedTimeStep03 = 5.0f;
    elapsedTimeStep04 = 5.0f;
    elapsedTimeStep05 = 0.0f;
    elapsedTimeStep06 = elapsedTimeStep07 = elapsedTimeStep08 = elapsedTimeStep09 = 1.0f;
}

Ref<QZ_StoryTellingTextDisplay> QZ_CutSceneStoryTelling::FindDisplay(int index)
{
    Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(CutSceneTexts::kTextDisplayChildren[index]));
    return child ? child->GetComponent<QZ_StoryTellingTextDisplay>() : nullptr;
}

void QZ_CutSceneStoryTelling::PlaceSkipButton()
{
    Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(CutSceneTexts::kSkipButtonChild));
    skipCutSceneButton = child ? child->GetComponent<QZ_HudSkipCutScene>() : nullptr;
    if (!There(skipCutSceneButton, CutSceneTexts::kSkipButtonChild))
        return;
    // Cancels this object's own offset: with own.y = 3 the local y is -2.9, which leaves the
    // button at 0.1 in the parent's space. z is not cancelled.
    const Vector3 own = get_transform()->get_localPosition();
    skipCutSceneButton->get_transform()->set_localPosition(Vector3(0.1f - own.x, 0.1f - own.y, 0.0f));
}

// displays may be 0 to 3, the size of slots; a larger count would run past the array. Slots beyond
// the count are left as they are.
void QZ_CutSceneStoryTelling::FindStoryObjects(int displays)
{
    Ref<OrvexEngine::GameObject> loading = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kLoadingScreen));
    hudLoading = loading ? loading->GetComponent<QZ_HudLoading>() : nullptr;
    Ref<QZ_StoryTellingTextDisplay>* slots[3] = {&textDisplay1, &textDisplay2, &textDisplay3};
    for (int i = 0; i < displays; i++)
        *slots[i] = FindDisplay(i);
    PlaceSkipButton();
}

void QZ_CutSceneStoryTelling::Initialize()
{
    QZ_CutScene::Initialize();
    hudManager = Game::FindObject<QZ_HudManager>();
    textManager = Game::FindObject<QZ_TextManager>();
    FindStoryObjects(3);
}

// Without a text manager the count is 0, which sends the story from step 0 straight to step 4.
int32_t QZ_CutSceneStoryTelling::TextCount()
{
    return There(textManager, "the text manager") ? textManager->GetNumberOfTextInPack(storyTellingTextPackId) : 0;
}

void QZ_CutSceneStoryTelling::SetSkipSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedSkip, showSpeedSkip);
}

void QZ_CutSceneStoryTelling::SetNormalSpeed(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    d->SetSpeeds(hideSpeedNormal, showSpeedNormal);
}

void QZ_CutSceneStoryTelling::SetNextText(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    QZ_StoryTellingTextDisplay::TakeNextText(d, textManager, storyTellingTextPackId, currentTextInTextPack);
}

void QZ_CutSceneStoryTelling::StartTextStep(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    currentElapsedTime = 0.0f;
    skip = false;
    if (!There(d, "a text display"))
    {
        // If no display existed and the index stood still here, steps 1 to 3 would follow each
        // other without end.
        currentTextInTextPack++;
        return;
    }
    SetNextText(d);
    SetNormalSpeed(d);
    d->Show();
}

// Has to run while skip is still set, that is from UpdateState, before the next step clears it;
// this is how a skipped text fades out at the skip speed. StartTextStep gives the display its
// normal speeds back when it is used again.
void QZ_CutSceneStoryTelling::HideTextDisplay(const Ref<QZ_StoryTellingTextDisplay>& d)
{
    if (!Game::Alive(d))
        return;
    d->Hide();
    if (skip)
        SetSkipSpeed(d);
}

// ChangeState leaves the clock and skip for steps 1 to 3 to these methods, so an override of one
// of them has to reset both and move the text index on.
void QZ_CutSceneStoryTelling::StartStep01()
{
    StartTextStep(textDisplay1);
}

void QZ_CutSceneStoryTelling::StartStep02()
{
    StartTextStep(textDisplay2);
}

void QZ_CutSceneStoryTelling::StartStep03()
{
    StartTextStep(textDisplay3);
}

void QZ_CutSceneStoryTelling::ShowHudLoading()
{
    if (There(hudLoading, GameTexts::kLoadingScreen))
        hudLoading->Show();
}

void QZ_CutSceneStoryTelling::LoadLevelAfterStoryTelling()
{
    if (Game::Alive(gameWorldManager))
        gameWorldManager->LoadLevel(nextLevel, changeSongBeforeLoadingNextLevel);
}

bool QZ_CutSceneStoryTelling::LoadingOpaque()
{
    // Without a loading screen there is nothing to wait for.
    return !There(hudLoading, GameTexts::kLoadingScreen) || hudLoading->IsOpaque();
}

namespace CutSceneStoryTellingCpp
{
// Gives null for a missing world and for a disabled or missing Born, so callers need one test and
// leave a disabled Born alone.
Ref<QZ_LogicBorn> EnabledBorn(const Ref<QZ_GameWorld>& world)
{
    if (!Game::Alive(world) || !world->IsBornEnabled())
        return nullptr;
    Ref<QZ_LogicBorn> born = world->GetBorn();
    return Game::Alive(born) ? born : nullptr;
}
} // namespace CutSceneStoryTellingCpp

void QZ_CutSceneStoryTelling::ChangeState(LogicState state)
{
    using CutSceneStoryTellingCpp::EnabledBorn;
    switch (state)
    {
    case State::Idle:
        currentTextInTextPack = 0;
        if (There(textManager, "the text manager"))
            textManager->LoadTextPack(storyTellingTextPackId);
        if (Ref<QZ_LogicBorn> born = EnabledBorn(gameWorldManager))
            if (Game::Alive(born->GetAura()))
                born->GetAura()->SetColor(TerrainColor::Black);
        skip = false;
        ShowSkipButton(skipCutSceneButton, true);
        break;
    case State::Step00:
        currentElapsedTime = 0.0f;
        skip = false;
        if (Ref<QZ_LogicBorn> born = EnabledBorn(gameWorldManager))
            born->SetStoryTellingState(true, true);
        if (There(inputManager, "the input manager"))
            inputManager->DisableControl();
        // Comes after DisableControl, because the skip button has to stay usable while the
        // player's control is off.
        KeepSkipButtonPressable(skipCutSceneButton);
        break;
    case State::Step01:
        StartStep01();
        break;
    case State::Step02:
        StartStep02();
        break;
    case State::Step03:
        StartStep03();
        break;
    case State::Step05:
        ShowHudLoading();
        // The song fades out only when it is to change with the level; otherwise it is left
        // playing.
        if (changeSongBeforeLoadingNextLevel && Game::Alive(gameWorldManager))
            gameWorldManager->FadeOutSong();
        currentElapsedTime = 0.0f;
        skip = false;
        break;
    // Gives back what Idle and step 0 took: control, the Born's normal state, the text pack and
    // the skip button. The level is asked for after all of that.
    case State::Step06:
        if (There(inputManager, "the input manager"))
            inputManager->EnableControl();
        if (Ref<QZ_LogicBorn> born = EnabledBorn(gameWorldManager))
            born->SetStoryTellingState(false, true);
        if (Game::Alive(textManager))
            textManager->UnLoadTextPack(storyTellingTextPackId);
        ShowSkipButton(skipCutSceneButton, false);
        LoadLevelAfterStoryTelling();
        currentElapsedTime = 0.0f;
        skip = false;
        break;
    case State::Step04:
    case State::Step07:
    case State::Step08:
    case State::Step09:
    // Step 10 is the end of the chain: UpdateState has no case for it and returns it unchanged.
    case State::Step10:
        currentElapsedTime = 0.0f;
        skip = false;
        break;
    default:
        break;
    }
    QZ_CutScene::ChangeState(state);
}

State QZ_CutSceneStoryTelling::UpdateState()
{
    // The index moved on when the current text was taken, so this asks whether another one
    // follows. With 4 texts the steps run 1, 2, 3, 1: the fourth text brings the index to 4, and
    // since 4 < 4 is false, step 4 is next.
    const bool more = currentTextInTextPack < TextCount();
    auto textEnds = [&](float step, const Ref<QZ_StoryTellingTextDisplay>& d, State next, bool& ends)
    {
        // The display is told to hide in the same update that ends its step, so it fades out while
        // the next display fades in.
        ends = currentElapsedTime >= step || skip;
        if (ends)
            HideTextDisplay(d);
        return more ? next : State::Step04;
    };
    bool ends = false;
    // From the fourth step on, each step leads to the one after it.
    State next = State(int(currentState) + 1);
    switch (currentState)
    {
    case State::Idle:
        return startCutScene ? State::Step00 : State::Idle;
    case State::Step00:
        // The UpdateText hooks run one step ahead of their number: the first during step 0, the
        // second during step 1, the third during step 2. Step 3 has none.
        UpdateText01();
        ends = currentElapsedTime >= elapsedTimeStep00 || skip;
        next = more ? State::Step01 : State::Step04;
        break;
    case State::Step01:
        UpdateText02();
        next = textEnds(elapsedTimeStep01, textDisplay1, State::Step02, ends);
        break;
    case State::Step02:
        UpdateText03();
        next = textEnds(elapsedTimeStep02, textDisplay2, State::Step03, ends);
        break;
    case State::Step03:
        next = textEnds(elapsedTimeStep03, textDisplay3, State::Step01, ends);
        break;
    case State::Step04:
        ends = currentElapsedTime >= elapsedTimeStep04 || skip;
        break;
    // From here on skip is not looked at, so a request cannot bring the level load forward while
    // the loading screen is still closing.
    case State::Step05:
        ends = LoadingOpaque();
        break;
    case State::Step06:
        ends = currentElapsedTime >= elapsedTimeStep06;
        break;
    case State::Step07:
        ends = currentElapsedTime >= elapsedTimeStep07;
        break;
    case State::Step08:
        ends = currentElapsedTime >= elapsedTimeStep08;
        break;
    case State::Step09:
        ends = currentElapsedTime >= elapsedTimeStep09;
        break;
    default:
        return currentState;
    }
    return StepOn(ends, next, currentElapsedTime);
}

// The colour, text id, line length, depth, speeds and voice threshold are registered as
// kLevelData; the kRuntime fields are found in Initialize or change during play.
ORVEX_SCRIPT_CLASS(QZ_StoryTellingTextDisplay, GameRegistration::kModule, "", "QZ_StoryTellingTextDisplay")
{
    using namespace GameRegistration;
    using S = QZ_StoryTellingTextDisplay;
    c.Constructor(&S::ScriptConstructor);
    c.Field("color", &S::color, kLevelData);
    c.Field("textID", &S::textID, kLevelData);
    c.Field("text", &S::text, kRuntime);
    c.Field("textToWrite", &S::textToWrite, kRuntime);
    c.Field("textMesh", &S::textMesh, kRuntime);
    c.Field("charsUntilReturn", &S::charsUntilReturn, kLevelData);
    c.Field("textManager", &S::textManager, kRuntime);
    c.Field("audioManager", &S::audioManager, kRuntime);
    c.Field("isHiding", &S::isHiding, kRuntime);
    c.Field("currentA", &S::currentA, kRuntime);
    c.Field("showSpeed", &S::showSpeed, kLevelData);
    c.Field("hideSpeed", &S::hideSpeed, kLevelData);
    c.Field("textZ", &S::textZ, kLevelData);
    c.Field("hasPlayedVoice", &S::hasPlayedVoice, kRuntime);
    c.Field("playSoundAlphaThresholdd", &S::playSoundAlphaThresholdd, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_CutSceneStoryTelling, GameRegistration::kModule, "", "QZ_CutSceneStoryTelling")
{
    using namespace GameRegistration;
    using S = QZ_CutSceneStoryTelling;
    c.Constructor(&S::ScriptConstructor);
    c.Field("textManager", &S::textManager, kRuntime);
    c.Field("hudLoading", &S::hudLoading, kRuntime);
    c.Field("hudManager", &S::hudManager, kRuntime);
    c.Field("textDisplay1", &S::textDisplay1, kRuntime);
    c.Field("textDisplay2", &S::textDisplay2, kRuntime);
    c.Field("textDisplay3", &S::textDisplay3, kRuntime);
    c.Field("storyTellingTextPackId", &S::storyTellingTextPackId, kLevelData);
    c.Field("nextLevel", &S::nextLevel, kLevelData);
    c.Field("changeSongBeforeLoadingNextLevel", &S::changeSongBeforeLoadingNextLevel, kLevelData);
    c.Field("elapsedTimeStep00", &S::elapsedTimeStep00, kLevelData);
    c.Field("elapsedTimeStep01", &S::elapsedTimeStep01, kLevelData);
    c.Field("elapsedTimeStep02", &S::elapsedTimeStep02, kLevelData);
    c.Field("elapsedTimeStep03", &S::elapsedTimeStep03, kLevelData);
    c.Field("elapsedTimeStep04", &S::elapsedTimeStep04, kLevelData);
    c.Field("elapsedTimeStep05", &S::elapsedTimeStep05, kLevelData);
    c.Field("elapsedTimeStep06", &S::elapsedTimeStep06, kLevelData);
    c.Field("elapsedTimeStep07", &S::elapsedTimeStep07, kLevelData);
    c.Field("elapsedTimeStep08", &S::elapsedTimeStep08, kLevelData);
    c.Field("elapsedTimeStep09", &S::elapsedTimeStep09, kLevelData);
    c.Field("currentElapsedTime", &S::currentElapsedTime, kRuntime);
    c.Field("currentTextInTextPack", &S::currentTextInTextPack, kRuntime);
    c.Field("hideSpeedSkip", &S::hideSpeedSkip, kLevelData);
    c.Field("showSpeedSkip", &S::showSpeedSkip, kLevelData);
    c.Field("hideSpeedNormal", &S::hideSpeedNormal, kLevelData);
    c.Field("showSpeedNormal", &S::showSpeedNormal, kLevelData);
    c.Field("skipCutSceneButton", &S::skipCutSceneButton, kRuntime);
    // The methods registered as virtual are the points where a derived cut scene can change the
    // story: the hooks before each text, the start of each text step, the loading screen and the
    // level load.
    c.Method<&S::UpdateText01>("UpdateText01", kVirtual);
    c.Method<&S::UpdateText02>("UpdateText02", kVirtual);
    c.Method<&S::UpdateText03>("UpdateText03", kVirtual);
    c.Method<&S::StartStep01>("StartStep01", kVirtual);
    c.Method<&S::StartStep02>("StartStep02", kVirtual);
    c.Method<&S::StartStep03>("StartStep03", kVirtual);
    c.Method<&S::ShowHudLoading>("ShowHudLoading", kVirtual);
    c.Method<&S::LoadLevelAfterStoryTelling>("LoadLevelAfterStoryTelling", kVirtual);
}
