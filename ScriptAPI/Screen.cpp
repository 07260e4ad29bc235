/*
 * Connects the static script methods of Screen and QualitySettings to the engine's native screen
 * manager and quality settings. A call passes from the public method through a typed
 * InternalCallSlot, looked up by a signature string, to a native function in the anonymous
 * namespace, which fetches the manager and forwards the request. Nothing is cached here, so each
 * call sees the manager's present state. When the manager is absent, getters return zero, false or
 * an empty array, and setters do nothing.
 */
#include "ScriptAPI/Screen.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Platform/ScreenManagerIPhone.h"
#include "Runtime/Player/QualitySettings.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::Screen, "OrvexEngine.dll", "OrvexEngine", "Screen")
{
    using OrvexEngine::Screen;
    // Matches the final on the C++ class.
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&Screen::get_width>("get_width");
    c.Method<&Screen::get_height>("get_height");
    c.Method<&Screen::get_dpi>("get_dpi");
    c.Method<&Screen::get_fullScreen>("get_fullScreen");
    c.Method<&Screen::get_resolutions>("get_resolutions");
    // SetResolution is overloaded, so the cast picks which function pointer is registered. Both go
    // under one script name and differ only in their parameters.
    c.Method<static_cast<void (*)(int32_t, int32_t, bool, int32_t)>(&Screen::SetResolution)>("SetResolution");
    c.Method<static_cast<void (*)(int32_t, int32_t, bool)>(&Screen::SetResolution)>("SetResolution");
    c.Method<&Screen::set_showCursor>("set_showCursor");
    c.Method<&Screen::set_autorotateToPortrait>("set_autorotateToPortrait");
    c.Method<&Screen::set_autorotateToPortraitUpsideDown>("set_autorotateToPortraitUpsideDown");
    c.Method<&Screen::set_autorotateToLandscapeLeft>("set_autorotateToLandscapeLeft");
    c.Method<&Screen::set_autorotateToLandscapeRight>("set_autorotateToLandscapeRight");
    c.Method<&Screen::set_sleepTimeout>("set_sleepTimeout");
}

// Inside this block the using declaration makes the plain name mean the script class, not the
// global engine class of the same name.
ORVEX_SCRIPT_CLASS(OrvexEngine::QualitySettings, "OrvexEngine.dll", "OrvexEngine", "QualitySettings")
{
    using OrvexEngine::QualitySettings;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&QualitySettings::GetQualityLevel>("GetQualityLevel");
    c.Method<&QualitySettings::SetQualityLevel>("SetQualityLevel");
    c.Method<&QualitySettings::IncreaseLevel>("IncreaseLevel");
    c.Method<&QualitySettings::DecreaseLevel>("DecreaseLevel");
}

namespace OrvexEngine
{
namespace
{
// The allowed-orientation bits of the screen manager.
constexpr int kAutorotatePortrait = 1;
// Each orientation has its own bit, so one can be switched without touching the others.
constexpr int kAutorotatePortraitUpsideDown = 2;
constexpr int kAutorotateLandscapeLeft = 4;
constexpr int kAutorotateLandscapeRight = 8;

// Without a screen manager the width is 0, so a caller that divides by it has to check first.
int32_t Screen_get_width()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetWidth() : 0;
}
int32_t Screen_get_height()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetHeight() : 0;
}
// 0 also stands for no screen manager, so a script should treat it as unknown density, not as a
// real value.
float Screen_get_dpi()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr ? screen->GetDPI() : 0.0f;
}
bool Screen_get_fullScreen()
{
    ScreenManager* screen = GetScreenManagerOrNull();
    return screen != nullptr && screen->IsFullscreen();
}
// Copies the native list into a new script array, element by element, because the script
// Resolution and the global ::Resolution are separate types. With no manager, or an empty native
// list, the loop does not run and the result is an array of length 0, not null.
SR::ArrayRef<Resolution> Screen_get_resolutions()
{
    // The leading :: below is needed: inside this namespace plain Resolution names the script
    // type.
    ScreenManager* screen = GetScreenManagerOrNull();
    const std::vector<::Resolution> resolutions =
        screen != nullptr ? screen->GetResolutions() : std::vector<::Resolution>();
    auto result = SR::ArrayRef<Resolution>::New(resolutions.size());
    for (size_t i = 0; i < resolutions.size(); ++i)
        result[i] = Resolution{resolutions[i].width, resolutions[i].height, resolutions[i].refreshRate};
    return result;
}
// Only hands the request on, with a preferredRefreshRate of 0 when the script used the
// three-argument overload. A size read straight afterwards comes from the manager, not from the
// values passed here.
void Screen_SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->RequestResolution(width, height, fullscreen, preferredRefreshRate);
}
void Screen_set_showCursor(bool value)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetShowCursor(value);
}
// Common path of the four autorotate setters. The bit must be one of the kAutorotate constants;
// for example, set_autorotateToLandscapeLeft(false) arrives here as bit 4 with value false.
void Autorotate(int bit, bool value)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetAllowedOrientation(bit, value);
}
void Screen_set_autorotateToPortrait(bool value)
{
    Autorotate(kAutorotatePortrait, value);
}
void Screen_set_autorotateToPortraitUpsideDown(bool value)
{
    Autorotate(kAutorotatePortraitUpsideDown, value);
}
void Screen_set_autorotateToLandscapeLeft(bool value)
{
    Autorotate(kAutorotateLandscapeLeft, value);
}
void Screen_set_autorotateToLandscapeRight(bool value)
{
    Autorotate(kAutorotateLandscapeRight, value);
}
void Screen_set_sleepTimeout(int32_t value)
{
    if (ScreenManager* screen = GetScreenManagerOrNull())
        screen->SetSleepTimeout(value);
}
// Returns 0 without settings, which a caller cannot tell from the level with index 0.
int32_t QualitySettings_GetQualityLevel()
{
    ::QualitySettings* settings = GetQualitySettingsRaw();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}
void QualitySettings_SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    if (::QualitySettings* settings = GetQualitySettingsRaw())
        settings->SetCurrentIndex(index, applyExpensiveChanges);
}
// Steps relative to the level in force at the time of the call: at level 2 it requests 3. There is
// no range check here, so the top level relies on SetCurrentIndex to limit the index.
void QualitySettings_IncreaseLevel(bool applyExpensiveChanges)
{
    if (::QualitySettings* settings = GetQualitySettingsRaw())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + 1, applyExpensiveChanges);
}
// The mirror of IncreaseLevel: at level 0 it passes -1 and leaves the limiting to SetCurrentIndex.
void QualitySettings_DecreaseLevel(bool applyExpensiveChanges)
{
    if (::QualitySettings* settings = GetQualitySettingsRaw())
        settings->SetCurrentIndex(settings->GetCurrentIndex() - 1, applyExpensiveChanges);
}

// Builds both the registered name and the function name from the same two words: (Screen,
// get_width) gives "OrvexEngine.Screen::get_width" and Screen_get_width. A native function must
// therefore keep the klass_name pattern.
#define SCREEN_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
SCREEN_CALL(Screen, get_width);
SCREEN_CALL(Screen, get_height);
SCREEN_CALL(Screen, get_dpi);
SCREEN_CALL(Screen, get_fullScreen);
SCREEN_CALL(Screen, get_resolutions);
SCREEN_CALL(Screen, SetResolution);
SCREEN_CALL(Screen, set_showCursor);
SCREEN_CALL(Screen, set_autorotateToPortrait);
SCREEN_CALL(Screen, set_autorotateToPortraitUpsideDown);
SCREEN_CALL(Screen, set_autorotateToLandscapeLeft);
SCREEN_CALL(Screen, set_autorotateToLandscapeRight);
SCREEN_CALL(Screen, set_sleepTimeout);
// The pasted name QualitySettings_GetQualityLevel refers to the native function above, so the two
// classes cannot collide even where their method names match.
SCREEN_CALL(QualitySettings, GetQualityLevel);
SCREEN_CALL(QualitySettings, SetQualityLevel);
SCREEN_CALL(QualitySettings, IncreaseLevel);
SCREEN_CALL(QualitySettings, DecreaseLevel);
#undef SCREEN_CALL

// Takes the slot's function type from the native function, so a changed parameter list shows up as
// a compile error in the public method that calls through it. The signature text is not covered by
// that check and has to be edited by hand. The adjacent literals join into one string, such as
// "OrvexEngine.Screen::get_width()".
#define SCREEN_SLOT(slot, klass, name, parameters)                                                                     \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
SCREEN_SLOT(gWidth, Screen, get_width, "()");
SCREEN_SLOT(gHeight, Screen, get_height, "()");
SCREEN_SLOT(gDPI, Screen, get_dpi, "()");
SCREEN_SLOT(gFullScreen, Screen, get_fullScreen, "()");
SCREEN_SLOT(gResolutions, Screen, get_resolutions, "()");
// Only the four-argument form needs a slot, because the shorter overload calls it. The types stand
// in the order width, height, fullscreen, preferredRefreshRate.
SCREEN_SLOT(gSetResolution, Screen, SetResolution, "(System.Int32,System.Int32,System.Boolean,System.Int32)");
SCREEN_SLOT(gShowCursor, Screen, set_showCursor, "(System.Boolean)");
SCREEN_SLOT(gPortrait, Screen, set_autorotateToPortrait, "(System.Boolean)");
SCREEN_SLOT(gPortraitUpsideDown, Screen, set_autorotateToPortraitUpsideDown, "(System.Boolean)");
SCREEN_SLOT(gLandscapeLeft, Screen, set_autorotateToLandscapeLeft, "(System.Boolean)");
SCREEN_SLOT(gLandscapeRight, Screen, set_autorotateToLandscapeRight, "(System.Boolean)");
SCREEN_SLOT(gSleepTimeout, Screen, set_sleepTimeout, "(System.Int32)");
SCREEN_SLOT(gGetQualityLevel, QualitySettings, GetQualityLevel, "()");
SCREEN_SLOT(gSetQualityLevel, QualitySettings, SetQualityLevel, "(System.Int32,System.Boolean)");
SCREEN_SLOT(gIncreaseLevel, QualitySettings, IncreaseLevel, "(System.Boolean)");
SCREEN_SLOT(gDecreaseLevel, QualitySettings, DecreaseLevel, "(System.Boolean)");
#undef SCREEN_SLOT
} // namespace

int32_t Screen::get_width()
{
    // The first pair of parentheses fetches the function from the slot, the second calls it. The
    // other public methods below work the same way.
    return gWidth.Get()();
}
int32_t Screen::get_height()
{
    return gHeight.Get()();
}
float Screen::get_dpi()
{
    return gDPI.Get()();
}
bool Screen::get_fullScreen()
{
    return gFullScreen.Get()();
}
SR::ArrayRef<Resolution> Screen::get_resolutions()
{
    return gResolutions.Get()();
}
// Argument order must agree with Screen_SetResolution: width and height are both int32_t, so
// swapping them would still compile.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    gSetResolution.Get()(width, height, fullscreen, preferredRefreshRate);
}
void Screen::set_showCursor(bool value)
{
    gShowCursor.Get()(value);
}
void Screen::set_autorotateToPortrait(bool value)
{
    gPortrait.Get()(value);
}
void Screen::set_autorotateToPortraitUpsideDown(bool value)
{
    gPortraitUpsideDown.Get()(value);
}
void Screen::set_autorotateToLandscapeLeft(bool value)
{
    gLandscapeLeft.Get()(value);
}
void Screen::set_autorotateToLandscapeRight(bool value)
{
    gLandscapeRight.Get()(value);
}
void Screen::set_sleepTimeout(int32_t value)
{
    gSleepTimeout.Get()(value);
}
int32_t QualitySettings::GetQualityLevel()
{
    return gGetQualityLevel.Get()();
}
// Passes the index on unchanged; it is limited further down, not here.
void QualitySettings::SetQualityLevel(int32_t index, bool applyExpensiveChanges)
{
    gSetQualityLevel.Get()(index, applyExpensiveChanges);
}
void QualitySettings::IncreaseLevel(bool applyExpensiveChanges)
{
    gIncreaseLevel.Get()(applyExpensiveChanges);
}
void QualitySettings::DecreaseLevel(bool applyExpensiveChanges)
{
    gDecreaseLevel.Get()(applyExpensiveChanges);
}
} // namespace OrvexEngine
