/*
 * Shows a level text that fades in and out as triggers report the player, and speaks its voice
 * once on the way in. UpdateState is the centre: it reads the enable, show and disable triggers,
 * picks the next state and moves the alpha currentA, which UpdateEffects then writes into the
 * text's material. SetText fetches the string for the level and textID, breaks it into lines and
 * puts it in the mesh with the selected language's font. The variant with effects keeps this flow
 * and overrides the material, text and effect steps to add a scrolling texture, a blend and a
 * breathing scale. Initialize has to come first, since the other steps use the mesh, triggers and
 * managers it finds.
 */
#include "Game/LevelObjects/QZ_TextDisplay.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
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
using TextState = QZ_Logic::LogicState;

QZ_TextDisplay::~QZ_TextDisplay() = default;
QZ_TextDisplayWithEffects::~QZ_TextDisplayWithEffects() = default;

void QZ_TextDisplay::ScriptConstructor()
{
    // Speeds are alpha per second: a full fade-in takes 2 seconds, a normal fade-out 5 and a fast
    // one 1. With the threshold of 0.4 the voice starts about 0.8 seconds into a fade-in from
    // zero.
    hideSpeed = 0.2f;
    showSpeed = 0.5f;
    fastFadeOutSpeed = 1.0f;
    charsUntilReturn = 20;
    playSoundAlphaThreshold = 0.4f;
}

Color QZ_TextDisplay::ColorOf(FontColor fontColor)
{
    // The alpha given here lasts only until UpdateEffects replaces it with currentA, so Black's
    // zero alpha does not keep a black text invisible.
    switch (fontColor)
    {
    case FontColor::Black:
        return Color(0.2f, 0.2f, 0.2f, 0.0f);
    case FontColor::Green:
        return Color(0.0f, 1.0f, 0.0f, 1.0f);
    case FontColor::Red:
        return Color(1.0f, 0.0f, 0.0f, 1.0f);
    case FontColor::Blue:
        return Color(0.0f, 0.0f, 1.0f, 1.0f);
    default:
        return Color(1.0f, 1.0f, 1.0f, 1.0f);
    }
}

Color QZ_TextDisplay::GetTriggerTextColor(Color triggerTextColor, Color baseColor)
{
    // Mixes 70 percent of the base with 30 percent of the trigger colour, alpha included. A white
    // base and a pure red trigger give (1, 0.7, 0.7, 1).
    return Color(baseColor.r * 0.7f + triggerTextColor.r * 0.3f, baseColor.g * 0.7f + triggerTextColor.g * 0.3f,
                 baseColor.b * 0.7f + triggerTextColor.b * 0.3f, baseColor.a * 0.7f + triggerTextColor.a * 0.3f);
}

Ref<OrvexEngine::Material> QZ_TextDisplay::TextMaterial()
{
    // Fetched from the renderer at each call because UpdateFontMaterial exchanges the material; a
    // kept reference could point to the old one.
    return textMesh->GetComponent<OrvexEngine::Renderer>()->get_material();
}

void QZ_TextDisplay::Initialize()
{
    textManager = Game::FindObject<QZ_TextManager>();
    audioManager = Game::FindObject<QZ_AudioManager>();
    screenManager = Game::FindObject<QZ_ScreenMap>();
    gameCamera = Game::FindObject<QZ_CameraControl>();
    Ref<OrvexEngine::Transform> transform = get_transform();
    textMesh = transform->Find(Game::Text(LevelFlowTexts::kTextMeshChild))->GetComponent<OrvexEngine::TextMesh>();
    enableTrigger =
        transform->Find(Game::Text(LevelFlowTexts::kTextEnableTrigger))->GetComponent<QZ_LogicBornTrigger>();
    showTextTrigger =
        transform->Find(Game::Text(LevelFlowTexts::kTextShowTrigger))->GetComponent<QZ_LogicBornTrigger>();
    disableTrigger =
        transform->Find(Game::Text(LevelFlowTexts::kTextDisableTrigger))->GetComponent<QZ_LogicBornTrigger>();
    Ref<OrvexEngine::Transform> meshTransform = textMesh->get_transform();
    const Vector3 position = meshTransform->get_position();
    // Limits the depth to -9 at the lowest: a mesh placed at z -12 moves to -9, one at -5 stays.
    if (position.z < -9.0f)
        meshTransform->set_position(Vector3(position.x, position.y, -9.0f));
    // Needs textManager and textMesh, so it must stay below the lookups above.
    ChangeToCurrentLanguageFont();
    hasPlayedVoice = false;
    hasStartedPlayingVoice = false;
    QZ_Logic::Initialize();
}

void QZ_TextDisplay::Reset()
{
    // A voice already played before the checkpoint stays silent after the reset; otherwise it may
    // play again.
    hasPlayedVoice = hasVoiceBeenPlayedBeforeCheckpoint;
    hasStartedPlayingVoice = false;
    QZ_Logic::Reset();
    activateByCodeEnabler = false;
    SetText();
    FadeOutTextVoice();
}

void QZ_TextDisplay::Unpause()
{
    QZ_Logic::Unpause();
    // Fetches string and font again, so a language selected during the pause shows as soon as the
    // game goes on.
    SetText();
}

// Tells whether the camera is inside the screen area that holds the player's position, so it is
// the camera that is tested against the quad. In CameraVoid mode the answer is true without
// looking up a screen.
bool QZ_TextDisplay::BornInsideScreen()
{
    if (gameCamera->GetCameraMode() == CameraMode::CameraVoid)
        return true;
    Ref<QZ_ScreenArea> screen = screenManager->ScreenAt(gameWorldManager->GetBornPosition(), true);
    return screen->GetQuad().IsPointInsideQuad(gameCamera->get_transform()->get_position());
}

bool QZ_TextDisplay::RetireCondition()
{
    return disableTrigger->IsActivated() || disactivateByCodeEnabler;
}

void QZ_TextDisplay::FadeOut(float speed)
{
    currentA = std::max(0.0f, currentA - speed * OrvexEngine::Time::get_deltaTime());
    UpdateEffects();
}

void QZ_TextDisplay::OnUpdateActivated()
{
    currentA += showSpeed * OrvexEngine::Time::get_deltaTime();
    // Tested before the alpha is limited to 1. hasPlayedVoice is set even for a text without a
    // voice, so this block runs once and not again until a Reset clears the flag.
    if (!hasPlayedVoice && currentA > playSoundAlphaThreshold)
    {
        // Announced before the voice starts, so the audio manager can deal with whatever is still
        // sounding.
        audioManager->AboutToPlayAVoice();
        PlayTextVoice();
        hasPlayedVoice = true;
        hasStartedPlayingVoice = true;
    }
    currentA = std::min(currentA, 1.0f);
    UpdateEffects();
}

// Returns the state to be in next; returning currentState means staying. A fade step runs only in
// frames that stay, so a change of state leaves the alpha untouched in that frame.
QZ_Logic::LogicState QZ_TextDisplay::UpdateState()
{
    switch (currentState)
    {
    case TextState::Idle:
        if (RetireCondition())
            return TextState::CannotBeActivated;
        // A text activated by code ignores the enable trigger and waits for activateByCodeEnabler
        // alone.
        if (activateByCode)
            return activateByCodeEnabler ? TextState::Activated : currentState;
        // An enable trigger whose object is inactive counts as already passed, so such a text is
        // ready at once. Ready means Disactivated: invisible still, but now listening to the show
        // trigger.
        if (!enableTrigger->get_gameObject()->get_activeInHierarchy() || enableTrigger->IsActivated())
            return TextState::Disactivated;
        return currentState;
    case TextState::Activated:
        if (RetireCondition())
            return TextState::CannotBeActivated;
        if (showTextTrigger->IsActivated())
        {
            OnUpdateActivated();
            return currentState;
        }
        // With the player out of the show trigger, the text fades slowly while the camera is in
        // the player's screen and fast otherwise.
        return BornInsideScreen() ? TextState::Disactivated : TextState::FastFadeOut;
    case TextState::Disactivated:
        // Comes before the retire test, so a text left behind on another screen goes to
        // FastFadeOut first and is retired from there.
        if (!BornInsideScreen())
            return TextState::FastFadeOut;
        if (RetireCondition())
            return TextState::CannotBeActivated;
        if (showTextTrigger->IsActivated())
            return TextState::Activated;
        FadeOut(hideSpeed);
        return currentState;
    // No case below leads out of this state. It only brings the remaining alpha down to zero,
    // choosing the speed anew each frame, and then stops updating the effects.
    case TextState::CannotBeActivated:
        if (currentA > 0.0f)
            FadeOut(BornInsideScreen() ? hideSpeed : fastFadeOutSpeed);
        return currentState;
    case TextState::FastFadeOut:
        if (RetireCondition())
            return TextState::CannotBeActivated;
        if (showTextTrigger->IsActivated())
            return TextState::Activated;
        // There is no way back to Disactivated from here: if the camera returns to the player's
        // screen, the fade goes on at the fast speed until the text is shown or retired.
        FadeOut(fastFadeOutSpeed);
        return currentState;
    default:
        OrvexEngine::Debug::Log(Game::Text("QZ_TextDisplay " + Game::Utf8(get_name()) + " is in the unexpected state " +
                                           LogicStateName(currentState)));
        return currentState;
    }
}

void QZ_TextDisplay::ChangeState(LogicState state)
{
    switch (state)
    {
    case TextState::Idle:
        currentA = 0.0f;
        UpdateEffects();
        break;
    case TextState::Disactivated:
    case TextState::FastFadeOut:
        hasStartedPlayingVoice = false;
        // The voice is not cut when the text begins to fade; it is handed to the audio manager to
        // fade once another voice starts. Both the text and its voice may be absent.
        if (text && text->GetVoice())
            audioManager->FadeOutWhenAnotherVoiceIsPlayed(text->GetVoice()->clipName,
                                                          text->GetVoice()->get_gameObject());
        break;
    case TextState::Activated:
    case TextState::CannotBeActivated:
        break;
    default:
        OrvexEngine::Debug::Log(Game::Text("QZ_TextDisplay " + Game::Utf8(get_name()) +
                                           " enters the unexpected state " + LogicStateName(state)));
        break;
    }
    QZ_Logic::ChangeState(state);
}

void QZ_TextDisplay::PlayTextVoice()
{
    if (text && text->GetVoice())
        audioManager->PlayVoice(text->GetVoice()->clipName, text->GetVoice()->get_gameObject());
}

void QZ_TextDisplay::StopTextVoice()
{
    if (text && text->GetVoice())
        audioManager->StopVoice(text->GetVoice()->clipName, text->GetVoice()->get_gameObject(), false);
}

void QZ_TextDisplay::FadeOutTextVoice()
{
    // Differs from StopTextVoice only in the last argument, which asks for a fade instead of a
    // hard stop.
    if (text && text->GetVoice())
        audioManager->StopVoice(text->GetVoice()->clipName, text->GetVoice()->get_gameObject(), true);
}

// Drops the alpha at once but leaves the state alone, so a text still in Activated fades in again
// from zero at its next update.
void QZ_TextDisplay::Hide()
{
    currentA = 0.0f;
    UpdateEffects();
}

// Breaks textToWrite after the first space found once charsUntilReturn characters have been
// counted, so words stay whole and lines may run longer than the limit. With a limit of 4, "aaaa
// bbbb" breaks after its space; with 5 it does not, as only 4 characters come before that space. A
// text without spaces is never broken, and a null one becomes empty.
void QZ_TextDisplay::PutReturn()
{
    const std::u16string_view source = textToWrite ? textToWrite->View() : std::u16string_view();
    const std::u16string lineBreak = ScriptRuntime::Utf8ToUtf16(LevelFlowTexts::kTextLineBreak);
    std::u16string broken;
    broken.reserve(source.size() + source.size() / 8);
    int32_t counted = 0;
    for (char16_t c : source)
    {
        broken.push_back(c);
        // The space itself is kept in front of the break, and the count starts again at zero for
        // the next line.
        if (c == u' ' && counted >= charsUntilReturn)
        {
            broken += lineBreak;
            counted = 0;
        }
        else
            counted++;
    }
    textToWrite = String::New(broken);
}

Ref<String> QZ_TextDisplay::SetText()
{
    text = textManager->GetText(OrvexEngine::Application::get_loadedLevelName(), textID);
    Ref<String> written = text ? text->GetText() : nullptr;
    // A text that is not found and one without a string both end in the fallback, so the mesh
    // always gets something to show.
    textToWrite = written ? written : Game::Text(LevelFlowTexts::kTextFallback);
    PutReturn();
    ChangeToCurrentLanguageFont();
    std::string prefixed = LevelFlowTexts::kTextPrefix;
    prefixed += Game::Utf8(textToWrite);
    textMesh->set_text(Game::Text(prefixed));
    // Overwrites the prefixed text set just before, so the wrapped string without the prefix is
    // what stays in the mesh.
    textMesh->set_text(textToWrite);
    UpdateEffects();
    return textToWrite;
}

void QZ_TextDisplay::WriteAgainInSelectedLanguage()
{
    // May be called for texts that have not been initialised yet or whose mesh is gone; the first
    // kind gets its text at the next Reset.
    if (IsInitialized() && Game::Alive(textMesh))
        SetText();
}

void QZ_TextDisplay::UpdateFontMaterial()
{
    textMesh->GetComponent<OrvexEngine::Renderer>()->set_material(textMesh->get_font()->get_material());
}

void QZ_TextDisplay::ChangeToCurrentLanguageFont()
{
    // The order matters: the base UpdateFontMaterial takes the material from the font just set,
    // and the colour belongs to the material, so it has to be written after the exchange.
    textMesh->set_font(textManager->GetSelectedLanguageFont());
    UpdateFontMaterial();
    textMesh->set_characterSize(textManager->GetSelectedLanguageSizeFactor());
    Ref<OrvexEngine::Material> material = TextMaterial();
    material->SetColor(Game::Text(GameTexts::kColorProperty), ColorOf(color));
    // Keeps the colour as the base for UpdateEffects. Until that runs, the material shows the
    // alpha from ColorOf rather than currentA, which is why SetText calls it afterwards.
    col = material->GetColor(Game::Text(GameTexts::kColorProperty));
}

void QZ_TextDisplay::UpdateEffects()
{
    col.a = currentA;
    TextMaterial()->SetColor(Game::Text(GameTexts::kColorProperty), col);
}

// ---- QZ_TextDisplayWithEffects ------------------------------------------------------------------

void QZ_TextDisplayWithEffects::ScriptConstructor()
{
    offsetDisplacementSpeedIdle = 0.5f;
    offsetDisplacementSpeedAppearing = 0.5f;
    scaling = true;
    scalingSpeed = 1.0f;
    relativeScaling = 0.05f;
    minRelativeScalingAmountPerFrame = 0.05f;
    maxBlendingFactor = 0.8f;
    // Lies above the -9 limit in the base Initialize, so this default depth is kept.
    textDisplayZ = -5.6f;
}

// Prepares the mesh before the base Initialize, which may still raise z to -9. Scale and position
// are stored here as the rest pose, from which each breathing step is computed, so the steps do
// not add up.
void QZ_TextDisplayWithEffects::Initialize()
{
    textManager = Game::FindObject<QZ_TextManager>();
    textMesh = get_transform()->Find(Game::Text(LevelFlowTexts::kTextMeshChild))->GetComponent<OrvexEngine::TextMesh>();
    UpdateFontMaterial();
    Ref<OrvexEngine::Transform> meshTransform = textMesh->get_transform();
    const Vector3 position = meshTransform->get_position();
    meshTransform->set_position(Vector3(position.x, position.y, textDisplayZ));
    initialScale = meshTransform->get_localScale();
    initialPosition = meshTransform->get_localPosition();
    QZ_TextDisplay::Initialize();
}

void QZ_TextDisplayWithEffects::Reset()
{
    QZ_TextDisplay::Reset();
    currentOffset = 0.0f;
    currentScaling = 0.0f;
    scalingUp = true;
    // The base Reset has already run the effects through SetText with the old animation values;
    // this call puts the restarted ones on the mesh.
    UpdateEffects();
}

Ref<String> QZ_TextDisplayWithEffects::SetText()
{
    Ref<String> written = QZ_TextDisplay::SetText();
    UpdateFontMaterial();
    // Measured after the new text is in the mesh, because the size depends on the string and the
    // font. UpdatePositionDueToAnchorScaling needs it.
    const OrvexEngine::Bounds bounds = textMesh->GetComponent<OrvexEngine::Renderer>()->get_bounds();
    const Vector3 size = bounds.get_size();
    meshDimensions = OrvexEngine::Vector2(std::fabs(size.x), std::fabs(size.y));
    UpdateEffects();
    return written;
}

void QZ_TextDisplayWithEffects::UpdateFontMaterial()
{
    // Uses the effect material from level data instead of the font's own, so the glyph texture of
    // the selected language has to be put into it by hand.
    textMesh->GetComponent<OrvexEngine::Renderer>()->set_material(textMaterial);
    TextMaterial()->SetTexture(Game::Text(LevelFlowTexts::kFontTexture), textManager->GetSelectedLanguageFontTexture());
}

// Each call also moves the animation on by one frame time. The scroll and the breathing therefore
// stand still in states that do not call it, such as Idle or a fully faded CannotBeActivated.
void QZ_TextDisplayWithEffects::UpdateEffects()
{
    QZ_TextDisplay::UpdateEffects();
    const float dt = OrvexEngine::Time::get_deltaTime();
    Ref<OrvexEngine::Material> material = TextMaterial();
    // The square makes the blend lag behind the alpha: 0.5 gives 0.25, while 0.9 gives 0.81 and is
    // cut to the default limit of 0.8.
    material->SetFloat(Game::Text(LevelFlowTexts::kBlendProperty), std::min(maxBlendingFactor, currentA * currentA));
    // Slides the scroll speed from the appearing value at alpha 0 to the idle value at alpha 1.
    // With 2 and 0.5, an alpha of 0.5 gives 1.25.
    if (currentA <= 1.0f)
        currentOffsetDisplacementSpeed = offsetDisplacementSpeedAppearing +
                                         (offsetDisplacementSpeedIdle - offsetDisplacementSpeedAppearing) * currentA;
    material->SetTextureOffset(Game::Text(LevelFlowTexts::kScrollTexture), OrvexEngine::Vector2(currentOffset, 0.0f));
    currentOffset += currentOffsetDisplacementSpeed * dt;
    // Keeps the offset from growing without end; subtracting 1 instead of setting 0 keeps the
    // remainder, so the scroll does not jump on a repeating texture.
    if (currentOffset >= 1.0f)
        currentOffset -= 1.0f;
    if (!scaling)
        return;
    // With relativeScaling at 0.05, a phase of 0 gives the rest size and a phase of 1 gives 1.05
    // times that size.
    const float s = 1.0f + currentScaling * relativeScaling;
    textMesh->get_transform()->set_localScale(Vector3(initialScale.x * s, initialScale.y * s, initialScale.z * s));
    BouncePhase(currentScaling, scalingUp,
                BreathingStep(dt * scalingSpeed, currentScaling, minRelativeScalingAmountPerFrame));
    UpdatePositionDueToAnchorScaling(currentScaling);
}

// Scaling grows the mesh away from its anchor, so the mesh is shifted by half the growth to keep
// its middle in place. For a width of 4, relativeScaling 0.05 and p = 1, hx is 0.1: a
// left-anchored text grows from 0..4 to 0..4.2 and is moved to -0.1..4.1, with its middle still at
// 2.
void QZ_TextDisplayWithEffects::UpdatePositionDueToAnchorScaling(float p)
{
    const float hx = relativeScaling * p * meshDimensions.x / 2.0f;
    const float hy = relativeScaling * p * meshDimensions.y / 2.0f;
    float dx = 0.0f, dy = 0.0f;
    switch (textMesh->get_anchor())
    {
    case OrvexEngine::TextAnchor::UpperLeft:
        dx = -hx, dy = hy;
        break;
    case OrvexEngine::TextAnchor::UpperCenter:
        dy = hy;
        break;
    case OrvexEngine::TextAnchor::UpperRight:
        dx = hx, dy = hy;
        break;
    case OrvexEngine::TextAnchor::MiddleLeft:
        dx = -hx;
        break;
    // A centred text grows evenly to all sides and needs no shift.
    case OrvexEngine::TextAnchor::MiddleCenter:
        break;
    case OrvexEngine::TextAnchor::MiddleRight:
        dx = hx;
        break;
    case OrvexEngine::TextAnchor::LowerLeft:
        dx = -hx, dy = -hy;
        break;
    case OrvexEngine::TextAnchor::LowerCenter:
        dy = -hy;
        break;
    case OrvexEngine::TextAnchor::LowerRight:
        dx = hx, dy = -hy;
        break;
    }
    Ref<OrvexEngine::Transform> transform = textMesh->get_transform();
    // Starts from the stored rest position, so shifts do not pile up. The depth comes from the
    // transform instead, because the base Initialize may have changed it after initialPosition was
    // stored.
    transform->set_localPosition(
        Vector3(initialPosition.x + dx, initialPosition.y + dy, transform->get_localPosition().z));
}

ORVEX_SCRIPT_CLASS(QZ_TextDisplay, GameRegistration::kModule, "", "QZ_TextDisplay")
{
    using namespace GameRegistration;
    using T = QZ_TextDisplay;
    c.Constructor(&T::ScriptConstructor);
    c.Field("color", &T::color, kLevelData);
    c.Field("textID", &T::textID, kLevelData);
    c.Field("text", &T::text, kRuntime);
    c.Field("textToWrite", &T::textToWrite, kRuntime);
    c.Field("hideSpeed", &T::hideSpeed, kLevelData);
    c.Field("showSpeed", &T::showSpeed, kLevelData);
    c.Field("fastFadeOutSpeed", &T::fastFadeOutSpeed, kLevelData);
    c.Field("charsUntilReturn", &T::charsUntilReturn, kLevelData);
    c.Field("currentA", &T::currentA, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("audioManager", &T::audioManager, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("textMesh", &T::textMesh, kRuntime);
    c.Field("enableTrigger", &T::enableTrigger, kRuntime);
    c.Field("disableTrigger", &T::disableTrigger, kRuntime);
    c.Field("showTextTrigger", &T::showTextTrigger, kRuntime);
    c.Field("col", &T::col, kRuntime);
    c.Field("activateByCodeEnabler", &T::activateByCodeEnabler, kRuntime);
    c.Field("disactivateByCodeEnabler", &T::disactivateByCodeEnabler, kRuntime);
    // The level decides whether the text waits for code; the two enabler flags registered above
    // are runtime state.
    c.Field("activateByCode", &T::activateByCode, kLevelData);
    c.Field("hasPlayedVoice", &T::hasPlayedVoice, kRuntime);
    c.Field("hasStartedPlayingVoice", &T::hasStartedPlayingVoice, kRuntime);
    c.Field("hasVoiceBeenPlayedBeforeCheckpoint", &T::hasVoiceBeenPlayedBeforeCheckpoint, kRuntime);
    c.Field("playSoundAlphaThreshold", &T::playSoundAlphaThreshold, kLevelData);
    c.Method<&T::SetText>("SetText", kVirtual);
    c.Method<&T::UpdateFontMaterial>("UpdateFontMaterial", kVirtual);
    c.Method<&T::ChangeToCurrentLanguageFont>("ChangeToCurrentLanguageFont", kVirtual);
    c.Method<&T::UpdateEffects>("UpdateEffects", kVirtual);
    c.Method<&T::ActivateTextEnabler>("ActivateTextEnabler");
    c.Method<&T::DisactivateTextEnabler>("DisactivateTextEnabler");
    c.Method<&T::Hide>("Hide");
    c.Method<&T::StopTextVoice>("StopTextVoice");
    c.Method<&T::FadeOutTextVoice>("FadeOutTextVoice");
    c.Method<&T::PlayTextVoice>("PlayTextVoice");
    c.Method<&T::PutReturn>("PutReturn");
    c.Method<&T::BornInsideScreen>("BornInsideScreen");
    c.Method<&T::GetTriggerTextColor>("GetTriggerTextColor");
}

ORVEX_SCRIPT_CLASS(QZ_TextDisplayWithEffects, GameRegistration::kModule, "", "QZ_TextDisplayWithEffects")
{
    using namespace GameRegistration;
    using T = QZ_TextDisplayWithEffects;
    c.Constructor(&T::ScriptConstructor);
    c.Field("textMaterial", &T::textMaterial, kLevelData);
    c.Field("currentOffset", &T::currentOffset, kRuntime);
    c.Field("offsetDisplacementSpeedIdle", &T::offsetDisplacementSpeedIdle, kLevelData);
    c.Field("offsetDisplacementSpeedAppearing", &T::offsetDisplacementSpeedAppearing, kLevelData);
    c.Field("currentOffsetDisplacementSpeed", &T::currentOffsetDisplacementSpeed, kRuntime);
    c.Field("scaling", &T::scaling, kLevelData);
    c.Field("scalingSpeed", &T::scalingSpeed, kLevelData);
    c.Field("relativeScaling", &T::relativeScaling, kLevelData);
    c.Field("minRelativeScalingAmountPerFrame", &T::minRelativeScalingAmountPerFrame, kLevelData);
    c.Field("maxBlendingFactor", &T::maxBlendingFactor, kLevelData);
    c.Field("currentScaling", &T::currentScaling, kRuntime);
    c.Field("scalingUp", &T::scalingUp, kRuntime);
    c.Field("initialScale", &T::initialScale, kRuntime);
    c.Field("initialPosition", &T::initialPosition, kRuntime);
    c.Field("meshDimensions", &T::meshDimensions, kRuntime);
    c.Field("textDisplayZ", &T::textDisplayZ, kLevelData);
    // The overrides of SetText, UpdateFontMaterial and UpdateEffects are not listed here; the base
    // class registers those names with kVirtual.
    c.Method<&T::UpdatePositionDueToAnchorScaling>("UpdatePositionDueToAnchorScaling");
}
