#pragma once

// What the configuration manager asks of the HUD as the screen changes size:
// declared here, below the HUD, and answered by the HUD manager, so that the
// configuration sizes the HUD without including it.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/MathTypes.h"

class QZ_HudLayout
{
public:
    // The game class that answers, found by this name.
    static constexpr const char* kClassName = "QZ_HudManager";

    // Places every element again for the screen's new size.
    virtual void UpdateResolution() = 0;
    // Puts the named element on the HUD at the position and scale (a black border).
    virtual void ShowElementAt(const ScriptRuntime::Ref<ScriptRuntime::String>& name, OrvexEngine::Vector3 position,
                               OrvexEngine::Vector3 scale) = 0;
    virtual void RemoveHudElement(ScriptRuntime::Ref<ScriptRuntime::String> name) = 0;

protected:
    ~QZ_HudLayout() = default;
};
