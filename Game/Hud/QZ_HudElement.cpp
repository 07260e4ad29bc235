/*
 * Keeps the state of the HUD elements and registers their classes, fields and methods for scripts.
 * The base element holds the hidden flag and the starting transform, while the background texture
 * adds an alpha from which opacity is judged. The loading screen drives that alpha: Show unhides
 * it, Update raises it a step per call, and Hide and Reset clear it. The text, palette,
 * achievement and darkness elements store the values handed to them. The registration blocks at
 * the end give scripts the names by which they reach this state.
 */
#include "Game/Hud/QZ_HudElement.h"

#include <algorithm>

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

// These three classes hold Ref members, which their defaulted destructors let go of here.
QZ_HudElement::~QZ_HudElement() = default;
QZ_HudText::~QZ_HudText() = default;
QZ_HudAchievementUnlocked::~QZ_HudAchievementUnlocked() = default;

void QZ_HudElement::Show()
{
    isHidden = false;
}

void QZ_HudElement::Hide()
{
    isHidden = true;
}

// Goes through the virtual Hide, so on the loading screen it clears alpha as well.
void QZ_HudElement::ForceHide()
{
    Hide();
}

void QZ_HudElement::Update() {}

// Takes the transform as it stands at this call. An element moved or scaled later keeps the old
// initial values until RecalculateInitialTransform runs again. An override that needs them calls
// this base version, as QZ_HudLoading does.
void QZ_HudElement::Initialize()
{
    isInitialized = true;
    RecalculateInitialTransform();
}

void QZ_HudElement::Reset() {}

void QZ_HudElement::ApplyHudElementEffects() {}

void QZ_HudElement::RecalculateInitialTransform()
{
    Ref<OrvexEngine::Transform> transform = get_transform();
    initialScale = transform->get_localScale();
    initialPosition = transform->get_localPosition();
}

// A hidden texture is not opaque whatever its alpha, and a partly faded one does not count either.
bool QZ_HudBackgroundTexture::IsOpaque()
{
    return !isHidden && alpha >= 1.0f;
}

void QZ_HudLoading::ScriptConstructor()
{
    // At 4 per second, a fade from 0 to 1 takes a quarter of a second.
    fadeSpeed = 4.0f;
    isHidden = true;
}

void QZ_HudLoading::Initialize()
{
    QZ_HudElement::Initialize();
    GameTrace::Record("hudLoading.Initialize");
}

// Leaves the same hidden, clear state as Hide but records no trace. The sprite flag and the colour
// keep their last values.
void QZ_HudLoading::Reset()
{
    alpha = 0.0f;
    isHidden = true;
}

// Alpha is not touched, so the fade goes on from where it stands: from 0 after Hide or Reset,
// while a screen that is already opaque stays so.
void QZ_HudLoading::Show(bool stopAllSoundFx, bool showSprite)
{
    isHidden = false;
    showLoadingSprite = showSprite;
    GameTrace::Record("hudLoading.Show ", stopAllSoundFx, " ", showSprite);
}

void QZ_HudLoading::ForceShow()
{
    isHidden = false;
    // Full alpha makes IsOpaque true straight away, without waiting for an Update.
    alpha = 1.0f;
    GameTrace::Record("hudLoading.ForceShow");
}

void QZ_HudLoading::Hide()
{
    isHidden = true;
    // Cleared so that the next Show fades in from nothing.
    alpha = 0.0f;
    GameTrace::Record("hudLoading.Hide");
}

bool QZ_HudLoading::IsOpaque()
{
    return QZ_HudBackgroundTexture::IsOpaque();
}

void QZ_HudLoading::SetColor(LoadingColor color)
{
    loadingColor = color;
}

void QZ_HudLoading::Update()
{
    // Capped at exactly 1, the value IsOpaque tests for. With fadeSpeed 4 and steps of 0.1 s,
    // alpha goes 0, 0.4, 0.8, then 1 rather than 1.2. Nothing moves while hidden or once opaque.
    if (!isHidden && alpha < 1.0f)
        alpha = std::min(1.0f, alpha + fadeSpeed * OrvexEngine::Time::get_deltaTime());
}

void QZ_HudText::SetText(Ref<ScriptRuntime::String> value)
{
    text = value;
}

void QZ_HudPalette::ScriptConstructor()
{
    // Both start equal, so GetLastColor has a real colour to return before the first
    // ActivateFastAccess.
    currentColor = TerrainColor::Blue;
    lastColor = TerrainColor::Blue;
}

void QZ_HudAchievementUnlocked::SetAchievement(Achievements achievement)
{
    // The list is made on the first achievement, so queued is null until then and its readers must
    // allow for that. Later ones are appended in order, and a repeated achievement is added again.
    if (!queued)
        queued = ScriptRuntime::New<ScriptRuntime::List<Achievements>>();
    queued->Add(achievement);
    GameTrace::Record("hudAchievement.SetAchievement ", int32_t(achievement));
}

// Replaces the whole setup in one call, with no range checks on the values. UpdateFocusPosition
// afterwards moves the focus alone and leaves the rest.
void QZ_HudFocusPointDarkness::SetFocusPoint(DarknessType type, OrvexEngine::Vector2 relativePosition,
                                             float zDisplacementValue, HudAlignment align, float speedValue,
                                             bool initialTransitionValue, OrvexEngine::Vector3 minimumScale,
                                             OrvexEngine::Vector3 maximumScale, float alphaValue, bool doTorchEffect)
{
    darknessType = type;
    focusPosition = relativePosition;
    zDisplacement = zDisplacementValue;
    alignment = align;
    speed = speedValue;
    initialTransition = initialTransitionValue;
    minScale = minimumScale;
    maxScale = maximumScale;
    focusAlpha = alphaValue;
    torchEffect = doTorchEffect;
}

// The strings are the names scripts use and may differ from the C++ ones, as "Release" does for
// ReleaseFinger. kLevelData marks values that come with the level, kRuntime those that the running
// game sets. Methods declared virtual in the header carry kVirtual here.
ORVEX_SCRIPT_CLASS(QZ_HudElement, GameRegistration::kModule, "", "QZ_HudElement")
{
    using namespace GameRegistration;
    c.Field("isCopy", &QZ_HudElement::isCopy, kLevelData);
    c.Field("isInitialized", &QZ_HudElement::isInitialized, kRuntime);
    c.Field("isAddedToHudManager", &QZ_HudElement::isAddedToHudManager, kRuntime);
    c.Field("isHidden", &QZ_HudElement::isHidden, kRuntime);
    c.Field("syncedFrom", &QZ_HudElement::syncedFrom, kLevelData);
    c.Field("initialScale", &QZ_HudElement::initialScale, kRuntime);
    c.Field("initialPosition", &QZ_HudElement::initialPosition, kRuntime);
    c.Constructor(&QZ_HudElement::ScriptConstructor);
    c.Field("locksFingerWhenTouched", &QZ_HudElement::locksFingerWhenTouched, kLevelData);
    c.Field("lockedFingerId", &QZ_HudElement::lockedFingerId, kRuntime);
    c.Field("canControl", &QZ_HudElement::canControl, kRuntime);
    c.Field("isPressDown", &QZ_HudElement::isPressDown, kRuntime);
    c.Field("clicksThisFrame", &QZ_HudElement::clicksThisFrame, kRuntime);
    c.Field("lastClickPosition", &QZ_HudElement::lastClickPosition, kRuntime);
    c.Field("mUpHudElement", &QZ_HudElement::mUpHudElement, kLevelData);
    c.Field("mDownHudElement", &QZ_HudElement::mDownHudElement, kLevelData);
    c.Field("mLeftHudElement", &QZ_HudElement::mLeftHudElement, kLevelData);
    c.Field("mRightHudElement", &QZ_HudElement::mRightHudElement, kLevelData);
    c.Method<&QZ_HudElement::SetCanControl>("SetCanControl", kVirtual);
    c.Method<&QZ_HudElement::Lock>("Lock");
    c.Method<&QZ_HudElement::ReleaseFinger>("Release");
    c.Method<&QZ_HudElement::Show>("Show", kVirtual);
    c.Method<&QZ_HudElement::Hide>("Hide", kVirtual);
    c.Method<&QZ_HudElement::ForceHide>("ForceHide", kVirtual);
    c.Method<&QZ_HudElement::Update>("Update", kVirtual);
    c.Method<&QZ_HudElement::IsHidden>("IsHidden");
    c.Method<&QZ_HudElement::GetHudElementSyncedFrom>("GetHudElementSyncedFrom");
    c.Method<&QZ_HudElement::RecalculateInitialTransform>("RecalculateInitialTransform");
}

ORVEX_SCRIPT_CLASS(QZ_HudBackgroundTexture, GameRegistration::kModule, "", "QZ_HudBackgroundTexture")
{
    using namespace GameRegistration;
    c.Field("alpha", &QZ_HudBackgroundTexture::alpha, kRuntime);
    c.Method<&QZ_HudBackgroundTexture::IsOpaque>("IsOpaque", kVirtual);
}

// Show, Hide and Update are registered on QZ_HudElement and are virtual, so calling them on a
// loading screen runs its own versions. A plain Show there means Show(false, true).
ORVEX_SCRIPT_CLASS(QZ_HudLoading, GameRegistration::kModule, "", "QZ_HudLoading")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudLoading::ScriptConstructor);
    c.Field("fadeSpeed", &QZ_HudLoading::fadeSpeed, kLevelData);
    c.Field("showLoadingSprite", &QZ_HudLoading::showLoadingSprite, kRuntime);
    c.Field("loadingColor", &QZ_HudLoading::loadingColor, kRuntime);
    c.Method<&QZ_HudLoading::ForceShow>("ForceShow");
    c.Method<&QZ_HudLoading::SetColor>("SetColor", kVirtual);
}

ORVEX_SCRIPT_CLASS(QZ_HudText, GameRegistration::kModule, "", "QZ_HudText")
{
    using namespace GameRegistration;
    c.Field("text", &QZ_HudText::text, kLevelData);
    c.Method<&QZ_HudText::SetText>("SetText");
}

ORVEX_SCRIPT_CLASS(QZ_HudBetaDebug, GameRegistration::kModule, "", "QZ_HudBetaDebug")
{
    // The log line ends up in the inherited text field, registered with QZ_HudText.
    c.Method<&QZ_HudBetaDebug::SetLastLog>("SetLastLog");
}

ORVEX_SCRIPT_CLASS(QZ_HudPalette, GameRegistration::kModule, "", "QZ_HudPalette")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudPalette::ScriptConstructor);
    c.Field("currentColor", &QZ_HudPalette::currentColor, kRuntime);
    c.Field("lastColor", &QZ_HudPalette::lastColor, kRuntime);
    c.Field("paletteState", &QZ_HudPalette::paletteState, kRuntime);
    c.Field("enableAutoFoldPalette", &QZ_HudPalette::enableAutoFoldPalette, kRuntime);
    c.Method<&QZ_HudPalette::GetPaletteState>("GetPaletteState");
    c.Method<&QZ_HudPalette::ActivateFastAccess>("ActivateFastAccess");
    c.Method<&QZ_HudPalette::SetEnableAutoFoldPalette>("SetEnableAutoFoldPalette");
    c.Method<&QZ_HudPalette::GetCurrentColor>("GetCurrentColor");
    c.Method<&QZ_HudPalette::GetLastColor>("GetLastColor");
    // The gauge runs from 0 to 1; SetRemainingPainting stores its argument without clamping, so
    // callers keep to that range.
    c.Field("remainingPainting", &QZ_HudPalette::remainingPainting, kRuntime);
    c.Method<&QZ_HudPalette::SetRemainingPainting>("SetRemainingPainting");
    c.Method<&QZ_HudPalette::ResetAddedPaletteColors>("ResetAddedPaletteColors");
}

ORVEX_SCRIPT_CLASS(QZ_HudTerrainPainter, GameRegistration::kModule, "", "QZ_HudTerrainPainter")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudTerrainPainter::ScriptConstructor);
    c.Field("my_enabled", &QZ_HudTerrainPainter::my_enabled, kRuntime);
    // The painter's own version, which needs my_enabled as well as a press. The base one is not
    // virtual, so a C++ call through a QZ_HudElement reference looks at isPressDown alone.
    c.Method<&QZ_HudTerrainPainter::isElementPressDown>("isElementPressDown");
}

ORVEX_SCRIPT_CLASS(QZ_HudAchievementUnlocked, GameRegistration::kModule, "", "QZ_HudAchievementUnlocked")
{
    using namespace GameRegistration;
    c.Field("queued", &QZ_HudAchievementUnlocked::queued, kRuntime);
    c.Method<&QZ_HudAchievementUnlocked::SetAchievement>("SetAchievement");
}

// Only the type, position and scales are registered as fields; the other values reach the object
// through SetFocusPoint.
ORVEX_SCRIPT_CLASS(QZ_HudFocusPointDarkness, GameRegistration::kModule, "", "QZ_HudFocusPointDarkness")
{
    using namespace GameRegistration;
    c.Field("darknessType", &QZ_HudFocusPointDarkness::darknessType, kRuntime);
    c.Field("focusPosition", &QZ_HudFocusPointDarkness::focusPosition, kRuntime);
    c.Field("minScale", &QZ_HudFocusPointDarkness::minScale, kRuntime);
    c.Field("maxScale", &QZ_HudFocusPointDarkness::maxScale, kRuntime);
    c.Method<&QZ_HudFocusPointDarkness::SetFocusPoint>("SetFocusPoint");
    c.Method<&QZ_HudFocusPointDarkness::UpdateFocusPosition>("UpdateFocusPosition");
}
