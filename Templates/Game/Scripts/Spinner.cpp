// The template game's behaviour: turns its game object about the vertical
// axis and, half a second after the start, announces itself once from a
// coroutine. At frame reportAtFrame it prints the line the game's check reads.
// Fields are public members registered below, in this order: the builder
// takes their values from the description, the player reads them back.

#include <cstdio>
#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace TemplateGame
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void Log(const std::string& text)
{
    OrvexEngine::Debug::Log(String::FromUtf8(text));
}

class Spinner : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Spinner, OrvexEngine::MonoBehaviour)
public:
    // The fields' values before the description's are applied.
    void ScriptConstructor()
    {
        degreesPerSecond = 45.0f;
        clockwise = true;
        reportAtFrame = 60;
        greeting = String::FromUtf8("Hello");
    }

    float degreesPerSecond;
    bool clockwise;
    int32_t reportAtFrame;
    Ref<String> greeting;

    // Start may be a coroutine: it runs to its first yield at the start,
    // then on from there once each wait is over.
    ScriptRuntime::Enumerator Start()
    {
        Log(greeting->ToUtf8() + " from " + get_gameObject()->get_name()->ToUtf8());
        co_yield OrvexEngine::WaitForSeconds::New(0.5f);
        m_Announced++;
        Log("Half a second has passed at frame " + std::to_string(OrvexEngine::Time::get_frameCount()));
    }

    void Update()
    {
        const float step = (clockwise ? 1.0f : -1.0f) * degreesPerSecond * OrvexEngine::Time::get_deltaTime();
        get_transform()->Rotate(OrvexEngine::Vector3(0.0f, step, 0.0f));
        m_Angle += step;
        m_Frames++;
        if (OrvexEngine::Time::get_frameCount() == reportAtFrame)
        {
            char angle[32];
            std::snprintf(angle, sizeof angle, "%.3f", double(m_Angle));
            Log(std::string("Sample end state: angle=") + angle + " announced=" + std::to_string(m_Announced) +
                " frames=" + std::to_string(m_Frames));
        }
    }

private:
    // Not registered as fields: not stored in the data, set up here.
    float m_Angle = 0.0f;
    int m_Frames = 0;
    int m_Announced = 0;
};
} // namespace TemplateGame

// Assembly, namespace and class name: the description names the class by the
// last two and lists the assembly in MonoManager's m_AssemblyNames.
ORVEX_SCRIPT_CLASS(TemplateGame::Spinner, "TemplateGame.dll", "TemplateGame", "Spinner")
{
    using TemplateGame::Spinner;
    c.Constructor(&Spinner::ScriptConstructor);
    c.Field("degreesPerSecond", &Spinner::degreesPerSecond);
    c.Field("clockwise", &Spinner::clockwise);
    c.Field("reportAtFrame", &Spinner::reportAtFrame);
    c.Field("greeting", &Spinner::greeting);
    c.Method<&Spinner::Start>("Start");
    c.Method<&Spinner::Update>("Update");
}
