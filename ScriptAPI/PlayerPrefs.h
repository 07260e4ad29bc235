#pragma once

// OrvexEngine.PlayerPrefs: scripts may only wipe the player's preferences.

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
class PlayerPrefs final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(PlayerPrefs, ScriptRuntime::Object)
public:
    // Removes every stored key; the store sees it at its next save.
    static void DeleteAll();
};
} // namespace OrvexEngine
