// The demo's door: it opens by its clip ("Open") when the level starts and
// says so; the clip's event at its end calls Opened, and once the clip has
// run out the door says that it is open.

#include <cstdio>
#include <string>

#include "ScriptAPI/Animation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"

namespace DemoContent
{
class DemoDoor : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoDoor, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor() { clipName = ScriptRuntime::String::FromUtf8("Open"); }

    ScriptRuntime::Ref<ScriptRuntime::String> clipName;

    void Start()
    {
        m_Door = GetComponent<OrvexEngine::Animation>();
        m_Door->Play(clipName);
        Say("The door opens by its clip " + clipName->ToUtf8());
    }

    // The clip's event at its last key.
    void Opened()
    {
        Say("The door's clip reaches its event Opened at " + std::to_string(OrvexEngine::Time::get_time()) + " s");
    }

    void Update()
    {
        if (m_Open || m_Door->get_isPlaying())
            return;
        m_Open = true;
        Say("The door is open at frame " + std::to_string(OrvexEngine::Time::get_frameCount()));
    }

private:
    static void Say(const std::string& text) { OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8(text)); }

    ScriptRuntime::Ref<OrvexEngine::Animation> m_Door;
    bool m_Open = false;
};
} // namespace DemoContent

ORVEX_SCRIPT_CLASS(DemoContent::DemoDoor, "Assembly-CSharp.dll", "", "DemoDoor")
{
    using DemoContent::DemoDoor;
    c.Constructor(&DemoDoor::ScriptConstructor);
    c.Field("clipName", &DemoDoor::clipName);
    c.Method<&DemoDoor::Start>("Start");
    c.Method<&DemoDoor::Update>("Update");
    c.Method<&DemoDoor::Opened>("Opened");
}
