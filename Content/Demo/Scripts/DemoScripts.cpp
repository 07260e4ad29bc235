// Behaviours of the demo content. The player walks to the right; once it has
// gone far enough it asks for the second level and is kept across the load.
// The second level's ground reports the kept player and its position.

#include <cstdio>
#include <string>

#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace DemoContent
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void Log(const std::string& text)
{
    OrvexEngine::Debug::Log(String::FromUtf8(text));
}

std::string Format(const char* format, double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}
} // namespace

class DemoWalker : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoWalker, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        speed = 2.0f;
        goal = 3.0f;
        nextLevel = String::FromUtf8("Second");
    }

    float speed;
    float goal;
    Ref<String> nextLevel;

    void Start()
    {
        OrvexEngine::Object::DontDestroyOnLoad(Ref<OrvexEngine::Object>(get_gameObject()));
        Log(get_gameObject()->get_name()->ToUtf8() +
            " starts at x = " + Format("%.2f", get_transform()->get_position().x));
    }

    void Update()
    {
        if (m_Arrived)
            return;
        Ref<OrvexEngine::Transform> transform = get_transform();
        OrvexEngine::Vector3 position = transform->get_position();
        position.x += speed * OrvexEngine::Time::get_deltaTime();
        transform->set_position(position);
        if (position.x >= goal && !m_LoadRequested)
        {
            m_LoadRequested = true;
            Log("Reached x = " + Format("%.2f", position.x) + " at " + Format("%.2f", OrvexEngine::Time::get_time()) +
                " s, loading " + nextLevel->ToUtf8());
            OrvexEngine::Application::LoadLevel(nextLevel);
        }
    }

    void OnLevelWasLoaded(int32_t level)
    {
        m_Arrived = true;
        Log("Level " + std::to_string(level) + " (" + OrvexEngine::Application::get_loadedLevelName()->ToUtf8() +
            ") loaded; the walker stops");
    }

private:
    bool m_LoadRequested = false;
    bool m_Arrived = false;
};

class DemoGround : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoGround, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Enumerator Start()
    {
        Ref<OrvexEngine::GameObject> walker = OrvexEngine::GameObject::Find(String::FromUtf8("Player"));
        Log(std::string("The ground is ready; the player was ") + (walker ? "kept" : "lost") + " across the load");
        co_yield OrvexEngine::WaitForSeconds::New(1.0f);
        Log("One second on the ground at frame " + std::to_string(OrvexEngine::Time::get_frameCount()));
    }
};
} // namespace DemoContent

ORVEX_SCRIPT_CLASS(DemoContent::DemoWalker, "Assembly-CSharp.dll", "", "DemoWalker")
{
    using DemoContent::DemoWalker;
    c.Constructor(&DemoWalker::ScriptConstructor);
    c.Field("speed", &DemoWalker::speed);
    c.Field("goal", &DemoWalker::goal);
    c.Field("nextLevel", &DemoWalker::nextLevel);
    c.Method("Start", &DemoWalker::Start);
    c.Method("Update", &DemoWalker::Update);
    c.Method("OnLevelWasLoaded", &DemoWalker::OnLevelWasLoaded);
}

ORVEX_SCRIPT_CLASS(DemoContent::DemoGround, "Assembly-CSharp.dll", "", "DemoGround")
{
    c.Method("Start", &DemoContent::DemoGround::Start);
}
