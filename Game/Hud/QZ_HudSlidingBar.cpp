/*
 * Keeps one clamped value per bar and converts it to and from a place on the track. A held finger
 * or a key step goes through SetSlidingBarValue, which moves the knob and calls
 * OnUpdateSlidingBarValue, where the subclasses write the value to their manager. When a bar comes
 * on the HUD the flow is reversed: the subclass loads the manager's value first, then the base
 * places the knob. The sound bars also share the helpers in HudSlidingBarDetail, which start and
 * stop the test sounds depending on which of the three bars is held.
 */
#include "Game/Hud/QZ_HudSlidingBar.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Presentation/Audio/QZ_AudioComponent.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace HudSlidingBarDetail
{
// Accepts null, since a bar looked up by FindObject may not be there.
bool Held(const QZ_HudElement* bar)
{
    return bar && Game::Alive(bar) && bar->isElementActivated();
}

Ref<QZ_Text> VoiceTestText()
{
    Ref<QZ_TextManager> text = Game::FindObject<QZ_TextManager>();
    if (!Game::Alive(text))
        return nullptr;
    return text->GetText(Game::Text(MenuTexts::kSlidingBarVoiceTest[0]),
                         Game::Text(MenuTexts::kSlidingBarVoiceTest[1]));
}

// Folds a missing text, a missing voice and a voice no longer alive into one null, so callers have
// a single test to make.
Ref<QZ_AudioComponent> TestVoice(const Ref<QZ_Text>& voiceTest)
{
    Ref<QZ_AudioComponent> voice = voiceTest ? voiceTest->GetVoice() : nullptr;
    return Game::Alive(voice) ? voice : nullptr;
}

// A null clip name and an empty one both count as no clip.
bool HasClip(const Ref<QZ_AudioComponent>& voice)
{
    return voice && voice->clipName && !Game::Utf8(voice->clipName).empty();
}

// The test effect sounds on the bar and on its first child.
template <class Each>
void ForEachSource(QZ_HudElement& bar, Each each)
{
    // The child is taken by index, whichever it is, while the knob is looked up by name in
    // Initialize. A bar without children sounds on itself alone.
    each(bar.get_gameObject());
    Ref<OrvexEngine::Transform> t = bar.get_transform();
    if (t->get_childCount() > 0)
        each(t->GetChild(0)->get_gameObject());
}

// `voiceNeedsClip`: the voice bar's own cycle speaks only a voice that names a clip.
void PlayTest(QZ_HudSlidingBar& bar, const Ref<QZ_Text>& voiceTest, bool voiceNeedsClip)
{
    // Nothing records that the test has started, so while the bar is held each
    // ApplyHudElementEffects call comes through here and requests the sounds again.
    Ref<QZ_AudioManager>& audio = bar.audioManager;
    if (!Game::Alive(audio))
        return;
    const Ref<String> fx = Game::Text(MenuTexts::kSlidingBarTestFx);
    ForEachSource(bar, [&](const Ref<OrvexEngine::GameObject>& go) { audio->PlayFx(fx, go); });
    // The song is asked to play only if paused, so one already running is left as it is.
    if (audio->IsSongPaused())
        audio->PlayCurrentSong();
    Ref<QZ_AudioComponent> voice = TestVoice(voiceTest);
    if (voice && (!voiceNeedsClip || HasClip(voice)))
        audio->PlayVoice(voice->clipName, voice->get_gameObject(), true);
}

// Reset passes false for pauseSongAgain and so never touches the song. Reset and removal also pass
// false for voiceNeedsClip, which stops the voice without looking at its clip name, even for the
// voice bar.
void StopTest(QZ_HudSlidingBar& bar, const Ref<QZ_Text>& voiceTest, bool pauseSongAgain, bool voiceNeedsClip)
{
    Ref<QZ_AudioManager>& audio = bar.audioManager;
    if (!Game::Alive(audio))
        return;
    const Ref<String> fx = Game::Text(MenuTexts::kSlidingBarTestFx);
    ForEachSource(bar, [&](const Ref<OrvexEngine::GameObject>& go) { audio->StopFx(fx, go); });
    if (pauseSongAgain && audio->IsSongPaused())
        audio->PauseSong();
    Ref<QZ_AudioComponent> voice = TestVoice(voiceTest);
    if (voice && (!voiceNeedsClip || HasClip(voice)))
        audio->StopVoice(voice->clipName, voice->get_gameObject());
}

// The test sounds while this bar is held, and stops once none of the three is.
void UpdateTest(QZ_HudSlidingBar& bar, const QZ_HudElement* other1, const QZ_HudElement* other2,
                const Ref<QZ_Text>& voiceTest, bool voiceNeedsClip)
{
    // When another bar is held neither branch runs. While the music bar is dragged, the effects
    // and voice bars are idle, and without the Held checks they would stop the test voice that the
    // music bar is playing.
    if (bar.isElementActivated())
        PlayTest(bar, voiceTest, voiceNeedsClip);
    else if (!Held(other1) && !Held(other2))
        StopTest(bar, voiceTest, true, voiceNeedsClip);
}
} // namespace HudSlidingBarDetail
namespace SB = HudSlidingBarDetail;

// ---- The bar ---------------------------------------------------------------------------------

QZ_HudSlidingBar::~QZ_HudSlidingBar() = default;

void QZ_HudSlidingBar::ScriptConstructor()
{
    // Leaves the middle 0.6 of the track for the values between 0 and 1.
    margin = 0.2f;
}

void QZ_HudSlidingBar::Initialize()
{
    Ref<OrvexEngine::Transform> knob = get_transform()->Find(Game::Text(MenuTexts::kSlidingBarKnob));
    if (!knob)
    {
        // Returns before the base Initialize and leaves slidingBarValue unset, which is why the
        // knob methods check that it is alive first.
        ReportMissingPart(std::string("knob child \"") + MenuTexts::kSlidingBarKnob + "\"");
        return;
    }
    QZ_HudButton::Initialize();
    slidingBarValue = knob->get_gameObject();
}

void QZ_HudSlidingBar::Reset()
{
    QZ_HudButton::Reset();
    mForceSelectedMesh = false;
}

// isTouched is raised first so that SetTouched(false) runs as a change from touched to untouched,
// whatever the state was. With aForce set, the next ApplyHudElementEffects puts the touched mesh
// on.
void QZ_HudSlidingBar::ForceSelectedClickMesh(bool aForce)
{
    mForceSelectedMesh = aForce;
    isTouched = true;
    SetTouched(false);
}

void QZ_HudSlidingBar::SetKnobShown(bool on)
{
    if (!Game::Alive(slidingBarValue))
        return;
    // Only the renderer is switched; the knob object stays active and can still be moved.
    if (Ref<OrvexEngine::Renderer> r = slidingBarValue->GetComponent<OrvexEngine::Renderer>())
        r->set_enabled(on);
}

void QZ_HudSlidingBar::ShowKnobLook(const Ref<OrvexEngine::Mesh>& notSelected, const Ref<OrvexEngine::Mesh>& selected)
{
    if (!Game::Alive(slidingBarValue))
        return;
    if (Ref<OrvexEngine::MeshFilter> f = slidingBarValue->GetComponent<OrvexEngine::MeshFilter>())
        f->set_sharedMesh(mForceSelectedMesh || isTouched ? selected : notSelected);
}

// Calls the QZ_HudElementTextured step directly, past QZ_HudButton. The knob is placed last, from
// the quad width and value as they are by then.
void QZ_HudSlidingBar::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    SetKnobShown(true);
    UpdateSlidingBarValuePosition();
}

void QZ_HudSlidingBar::OnRemovedFromHudManager()
{
    QZ_HudElementTextured::OnRemovedFromHudManager();
    SetKnobShown(false);
}

// The plain bar has nothing to write its value to; subclasses override this.
void QZ_HudSlidingBar::OnUpdateSlidingBarValue(float) {}

float QZ_HudSlidingBar::PositionToValue(float newPos) const
{
    const float k = 1.0f - 2.0f * margin;
    const float q = newPos - margin;
    if (q < 0.0f)
        return 0.0f;
    if (q > k)
        return 1.0f;
    // With margin 0.5 no track is left between the dead zones, and this avoids dividing zero by
    // zero.
    return k == 0.0f ? q : q / k;
}

// The inverse of PositionToValue between the dead zones: with margin 0.2, value 0.25 goes to 0.2 +
// 0.25 * 0.6 = 0.35.
float QZ_HudSlidingBar::ValueToPosition(float slidingValue) const
{
    const float k = 1.0f - 2.0f * margin;
    return k == 0.0f ? margin + slidingValue : margin + slidingValue * k;
}

// The knob is placed on every call, but the hook runs only on a real change: setting 1.2 on a bar
// already at 1 clamps to 1 and calls nothing. The value is stored first because the placing reads
// it.
void QZ_HudSlidingBar::SetSlidingBarValue(float value)
{
    const float old = currentSlidingBarValue;
    currentSlidingBarValue = std::clamp(value, 0.0f, 1.0f);
    UpdateSlidingBarValuePosition();
    if (currentSlidingBarValue != old)
        OnUpdateSlidingBarValue(currentSlidingBarValue);
}

void QZ_HudSlidingBar::UpdateSlidingBarValuePosition()
{
    if (!Game::Alive(slidingBarValue))
        return;
    const float w = quad.width;
    Ref<OrvexEngine::Transform> knob = slidingBarValue->get_transform();
    const Vector3 local = knob->get_localPosition();
    // Local x runs against the value, from the middle of the track. With width 2 and margin 0.2,
    // value 0 puts the knob at 1 - 2 * 0.2 = 0.6 and value 1 at 1 - 2 * 0.8 = -0.6. Height and
    // depth stay as they were.
    knob->set_localPosition(Vector3(w * 0.5f - w * ValueToPosition(currentSlidingBarValue), local.y, local.z));
}

void QZ_HudSlidingBar::DoLeftIntroAction()
{
    // A step is half the margin, 0.1 by default. From 0.05 the result is -0.05, which
    // SetSlidingBarValue clamps to 0.
    SetSlidingBarValue(std::min(1.0f, currentSlidingBarValue - margin * 0.5f));
    // Runs the hook even when the bar is already at its end. A step that changes the value calls
    // it twice with the same number, so overrides must accept repeats.
    OnUpdateSlidingBarValue(currentSlidingBarValue);
}

void QZ_HudSlidingBar::DoRightIntroAction()
{
    SetSlidingBarValue(std::max(0.0f, currentSlidingBarValue + margin * 0.5f));
    OnUpdateSlidingBarValue(currentSlidingBarValue);
}

void QZ_HudSlidingBar::ApplyHudElementEffects()
{
    // The forced look is put on in each call and SetTouched is skipped meanwhile, so letting go of
    // the bar can't bring the normal mesh back.
    if (mForceSelectedMesh)
    {
        if (meshFilter)
            meshFilter->set_sharedMesh(touchedMesh);
    }
    else
        SetTouched(my_enabled && isActivated);
    // Outside the branch above, so a bar with a forced look still follows the finger.
    if (isElementActivated())
        SetSlidingBarValue(PositionToValue(relativeClickPosition.x));
}

// ---- The sound bars --------------------------------------------------------------------------

void QZ_HudSoundBar::Initialize()
{
    QZ_HudSlidingBar::Initialize();
    // Looked up once and kept; null without a text manager, which the test helpers accept.
    voiceTest = SB::VoiceTestText();
}

void QZ_HudSoundBar::OnAddedToHudManager()
{
    // Loads the volume before the base places and shows the knob. If it differs from the bar's old
    // value, the hook writes the same volume back to the manager.
    if (Game::Alive(audioManager))
        SetSlidingBarValue((audioManager.Get()->*SoundVolume().get)());
    QZ_HudSlidingBar::OnAddedToHudManager();
}

void QZ_HudSoundBar::OnRemovedFromHudManager()
{
    // Stops the test here instead of waiting for a later UpdateTest, so a bar removed while held
    // leaves no test sounding.
    SB::StopTest(*this, voiceTest, true, false);
    QZ_HudSlidingBar::OnRemovedFromHudManager();
}

void QZ_HudSoundBar::Reset()
{
    QZ_HudSlidingBar::Reset();
    SB::StopTest(*this, voiceTest, false, false);
}

void QZ_HudSoundBar::ApplyHudElementEffects()
{
    // Comes before the base call that updates the touch state, so the knob's look follows the
    // isTouched left by the previous pass.
    ShowKnobLook(NotSelectedBall, SelectedBall);
    // Also before the base call, so a volume changed by the finger in this pass is set after the
    // test sounds were requested.
    SB::UpdateTest(*this, OtherBar(0), OtherBar(1), voiceTest, TestsVoice());
    QZ_HudSlidingBar::ApplyHudElementEffects();
}

void QZ_HudSoundBar::OnUpdateSlidingBarValue(float slidingValue)
{
    // The accessor pair from SoundVolume is all that ties this shared code to one volume. The
    // brackets are needed because a call binds tighter than ->*.
    if (Game::Alive(audioManager))
        (audioManager.Get()->*SoundVolume().set)(slidingValue);
}

QZ_HudSlidingBarMusic::~QZ_HudSlidingBarMusic() = default;

void QZ_HudSlidingBarMusic::Initialize()
{
    QZ_HudSoundBar::Initialize();
    fxBar = Game::FindObject<QZ_HudSlidingBarSFX>();
    voiceBar = Game::FindObject<QZ_HudSlidingBarVoice>();
}

// The pair is a function static, so the returned reference stays valid after the call.
const QZ_HudSoundBar::Volume& QZ_HudSlidingBarMusic::SoundVolume() const
{
    static const Volume song = {&QZ_AudioManager::GetSongVolume, &QZ_AudioManager::SetSongVolume};
    return song;
}

const QZ_HudElement* QZ_HudSlidingBarMusic::OtherBar(int which) const
{
    // The cast gives both arms of the conditional a common type, as the two bar classes are
    // siblings. Any index but 0 gives the voice bar, and the result may be null.
    return which == 0 ? static_cast<const QZ_HudElement*>(fxBar.Get()) : voiceBar.Get();
}

QZ_HudSlidingBarSFX::~QZ_HudSlidingBarSFX() = default;

void QZ_HudSlidingBarSFX::Initialize()
{
    QZ_HudSoundBar::Initialize();
    musicBar = Game::FindObject<QZ_HudSlidingBarMusic>();
    voiceBar = Game::FindObject<QZ_HudSlidingBarVoice>();
}

const QZ_HudSoundBar::Volume& QZ_HudSlidingBarSFX::SoundVolume() const
{
    static const Volume effects = {&QZ_AudioManager::GetFXVolume, &QZ_AudioManager::SetFXVolume};
    return effects;
}

// Music bar for 0, voice bar otherwise; a bar never lists itself, since UpdateTest checks its own
// hold separately.
const QZ_HudElement* QZ_HudSlidingBarSFX::OtherBar(int which) const
{
    return which == 0 ? static_cast<const QZ_HudElement*>(musicBar.Get()) : voiceBar.Get();
}

QZ_HudSlidingBarVoice::~QZ_HudSlidingBarVoice() = default;

void QZ_HudSlidingBarVoice::Initialize()
{
    QZ_HudSoundBar::Initialize();
    musicBar = Game::FindObject<QZ_HudSlidingBarMusic>();
    fxBar = Game::FindObject<QZ_HudSlidingBarSFX>();
    menuManager = Game::FindObject<QZ_MenuManager>();
}

const QZ_HudSoundBar::Volume& QZ_HudSlidingBarVoice::SoundVolume() const
{
    static const Volume voices = {&QZ_AudioManager::GetVoiceVolume, &QZ_AudioManager::SetVoiceVolume};
    return voices;
}

const QZ_HudElement* QZ_HudSlidingBarVoice::OtherBar(int which) const
{
    return which == 0 ? static_cast<const QZ_HudElement*>(musicBar.Get()) : fxBar.Get();
}

// ---- Mouse speed -----------------------------------------------------------------------------

QZ_HudSlidingBarMouseSensibility::~QZ_HudSlidingBarMouseSensibility() = default;

void QZ_HudSlidingBarMouseSensibility::Initialize()
{
    QZ_HudSlidingBar::Initialize();
    menuManager = Game::FindObject<QZ_MenuManager>();
    mInputManager = Game::FindObject<QZ_InputManager>();
}

void QZ_HudSlidingBarMouseSensibility::OnAddedToHudManager()
{
    // Read through the inherited inputManager, while OnUpdateSlidingBarValue writes through the
    // mInputManager found in Initialize.
    if (Game::Alive(inputManager))
        SetSlidingBarValue(inputManager->GetMouseSpeed());
    QZ_HudSlidingBar::OnAddedToHudManager();
}

void QZ_HudSlidingBarMouseSensibility::Reset()
{
    QZ_HudSlidingBar::Reset();
    // Makes the next ApplyHudElementEffects look up the neighbour again, as the menu may be a
    // different one by then.
    mInit = false;
}

void QZ_HudSlidingBarMouseSensibility::ApplyHudElementEffects()
{
    ShowKnobLook(NotSelectedBall, SelectedBall);
    // The neighbour depends on the game state at the time of use, so it is looked up here and not
    // in Initialize.
    if (!mInit)
    {
        if (Game::Alive(menuManager) && QZ_MenuManager::IsMenuMode(menuManager->GetGameState()) &&
            Game::Alive(hudManager))
        {
            // The minigame pause settings take the first neighbour name, every other menu state
            // the second.
            const bool minigame = menuManager->GetGameState() == GameState::PauseMinigameSettingsMenu;
            mRightAuxHudElement =
                hudManager->GetHudElement(Game::Text(MenuTexts::kMouseBarNeighbour[minigame ? 0 : 1]));
        }
        // Set even when the lookup was passed over, so there is one try per Reset; outside a menu
        // mode mRightAuxHudElement keeps what it had.
        mInit = true;
    }
    QZ_HudSlidingBar::ApplyHudElementEffects();
}

void QZ_HudSlidingBarMouseSensibility::OnUpdateSlidingBarValue(float slidingValue)
{
    if (Game::Alive(mInputManager))
        mInputManager->SetMouseSpeed(slidingValue);
}

// ---- Registration ----------------------------------------------------------------------------

ORVEX_SCRIPT_CLASS(QZ_HudSlidingBar, GameRegistration::kModule, "", "QZ_HudSlidingBar")
{
    using namespace GameRegistration;
    using T = QZ_HudSlidingBar;
    // margin is the only kLevelData field here, and no method but the constructor writes it; the
    // kRuntime ones change as the bar runs.
    c.Constructor(&T::ScriptConstructor);
    c.Field("slidingBarValue", &T::slidingBarValue, kRuntime);
    c.Field("currentSlidingBarValue", &T::currentSlidingBarValue, kRuntime);
    c.Field("margin", &T::margin, kLevelData);
    c.Field("mForceSelectedMesh", &T::mForceSelectedMesh, kRuntime);
    c.Method<&T::OnUpdateSlidingBarValue>("OnUpdateSlidingBarValue", kVirtual);
}

// voiceTest and the two ball meshes are declared in QZ_HudSoundBar, which isn't a script class, so
// each sound bar registers them under its own name.
ORVEX_SCRIPT_CLASS(QZ_HudSlidingBarMusic, GameRegistration::kModule, "", "QZ_HudSlidingBarMusic")
{
    using namespace GameRegistration;
    using T = QZ_HudSlidingBarMusic;
    c.Field("fxBar", &T::fxBar, kRuntime);
    c.Field("voiceBar", &T::voiceBar, kRuntime);
    c.Field("NotSelectedBall", &T::NotSelectedBall, kLevelData);
    c.Field("SelectedBall", &T::SelectedBall, kLevelData);
    c.Field("voiceTest", &T::voiceTest, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudSlidingBarSFX, GameRegistration::kModule, "", "QZ_HudSlidingBarSFX")
{
    using namespace GameRegistration;
    using T = QZ_HudSlidingBarSFX;
    c.Field("musicBar", &T::musicBar, kRuntime);
    c.Field("voiceBar", &T::voiceBar, kRuntime);
    c.Field("voiceTest", &T::voiceTest, kRuntime);
    c.Field("NotSelectedBall", &T::NotSelectedBall, kLevelData);
    c.Field("SelectedBall", &T::SelectedBall, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudSlidingBarVoice, GameRegistration::kModule, "", "QZ_HudSlidingBarVoice")
{
    using namespace GameRegistration;
    using T = QZ_HudSlidingBarVoice;
    c.Field("musicBar", &T::musicBar, kRuntime);
    c.Field("fxBar", &T::fxBar, kRuntime);
    c.Field("voiceTest", &T::voiceTest, kRuntime);
    c.Field("NotSelectedBall", &T::NotSelectedBall, kLevelData);
    c.Field("SelectedBall", &T::SelectedBall, kLevelData);
    c.Field("menuManager", &T::menuManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudSlidingBarMouseSensibility, GameRegistration::kModule, "", "QZ_HudSlidingBarMouseSensibility")
{
    using namespace GameRegistration;
    using T = QZ_HudSlidingBarMouseSensibility;
    c.Field("mInputManager", &T::mInputManager, kRuntime);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("NotSelectedBall", &T::NotSelectedBall, kLevelData);
    c.Field("SelectedBall", &T::SelectedBall, kLevelData);
    c.Field("mInit", &T::mInit, kRuntime);
}
