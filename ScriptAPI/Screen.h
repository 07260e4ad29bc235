#pragma once

// OrvexEngine.Screen and QualitySettings: the screen's size and
// settings as the platform's screen manager keeps them, and the quality levels.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/EngineValueTypes.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;

class Screen final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Screen, ScriptRuntime::Object)
public:
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    // None on this device: an empty array.
    static ScriptRuntime::ArrayRef<Resolution> get_resolutions();
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen)
    {
        SetResolution(width, height, fullscreen, 0);
    }
    static void set_showCursor(bool value);
    static void set_autorotateToPortrait(bool value);
    static void set_autorotateToPortraitUpsideDown(bool value);
    static void set_autorotateToLandscapeLeft(bool value);
    static void set_autorotateToLandscapeRight(bool value);
    // -1 keeps the device awake; any other value lets it dim.
    static void set_sleepTimeout(int32_t value);
};

class QualitySettings final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QualitySettings, ScriptRuntime::Object)
public:
    static int32_t GetQualityLevel();
    // Clamped to the levels there are; stored in the player preferences.
    static void SetQualityLevel(int32_t index, bool applyExpensiveChanges);
    static void IncreaseLevel(bool applyExpensiveChanges);
    static void DecreaseLevel(bool applyExpensiveChanges);
};
} // namespace OrvexEngine
