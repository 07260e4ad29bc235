/*
 * Lets scripts wipe the stored preferences: the class method goes through an internal call slot to
 * a static function, which calls the engine's own store.
 */
#include "ScriptAPI/PlayerPrefs.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Player/PlayerPrefs.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::PlayerPrefs, "OrvexEngine.dll", "OrvexEngine", "PlayerPrefs")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method<&OrvexEngine::PlayerPrefs::DeleteAll>("DeleteAll");
}

namespace OrvexEngine
{
// The leading :: picks the engine class; without it the name would mean the script class and lead
// back into the slot.
static void PlayerPrefs_DeleteAll()
{
    ::PlayerPrefs::DeleteAll();
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.PlayerPrefs::DeleteAll", PlayerPrefs_DeleteAll);
static InternalCallSlot<decltype(&PlayerPrefs_DeleteAll)> gDeleteAll("OrvexEngine.PlayerPrefs::DeleteAll()");

void PlayerPrefs::DeleteAll()
{
    gDeleteAll.Get()();
}
} // namespace OrvexEngine
