#include "ScriptAPI/PlayerPrefs.h"

#include "Runtime/Player/PlayerPrefs.h"

ORVEX_SCRIPT_CLASS(OrvexEngine::PlayerPrefs, "OrvexEngine.dll", "OrvexEngine", "PlayerPrefs")
{
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Sealed);
    c.Method("DeleteAll", &OrvexEngine::PlayerPrefs::DeleteAll);
}

namespace OrvexEngine
{
void PlayerPrefs::DeleteAll()
{
    ::PlayerPrefs::DeleteAll();
}
} // namespace OrvexEngine
