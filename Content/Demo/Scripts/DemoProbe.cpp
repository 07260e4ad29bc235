// A behaviour that reports what the engine hands to scripts, for runs that
// check it against the running system: the pointer events of the GUI queue,
// the device and system facts, and a rendering size below the screen's.
// Each report is switched on by a field, so it costs nothing where it is
// not wanted.

#include <cstdio>
#include <string>

#include "ScriptAPI/Application.h"
#include "Content/Demo/Scripts/DemoLog.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/SystemInfo.h"
#include "ScriptAPI/Time.h"

namespace DemoContent
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
const char* PointerEventName(OrvexEngine::EventType type)
{
    switch (type)
    {
    case OrvexEngine::EventType::MouseDown:
        return "MouseDown";
    case OrvexEngine::EventType::MouseUp:
        return "MouseUp";
    case OrvexEngine::EventType::MouseMove:
        return "MouseMove";
    case OrvexEngine::EventType::MouseDrag:
        return "MouseDrag";
    default:
        return nullptr;
    }
}
} // namespace

class DemoProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(DemoProbe, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        logPointer = false;
        reportSystem = false;
        renderScale = 1.0f;
    }

    // Logs every mouse event of the GUI queue: type and position (pixels from the top left).
    bool logPointer;
    // Logs the device and system facts once.
    bool reportSystem;
    // Below 1: asks for that fraction of the screen's size as the rendering size.
    float renderScale;

    void Start()
    {
        if (reportSystem)
            ReportSystem();
        if (renderScale > 0.0f && renderScale < 1.0f)
        {
            const int width = int(float(OrvexEngine::Screen::get_width()) * renderScale);
            const int height = int(float(OrvexEngine::Screen::get_height()) * renderScale);
            OrvexEngine::Screen::SetResolution(width, height, true);
            Log("Probe asks for a rendering size of " + std::to_string(width) + "x" + std::to_string(height));
        }
    }

    void Update()
    {
        if (!logPointer)
            return;
        if (!m_Event)
            m_Event = OrvexEngine::Event::New();
        while (OrvexEngine::Event::PopEvent(m_Event))
        {
            const char* name = PointerEventName(m_Event->get_rawType());
            if (name == nullptr)
                continue;
            const OrvexEngine::Vector2 at = m_Event->get_mousePosition();
            char line[128];
            std::snprintf(line, sizeof line, "Pointer %s at (%.0f, %.0f) in frame %d", name, at.x, at.y,
                          OrvexEngine::Time::get_frameCount());
            Log(line);
        }
    }

private:
    void ReportSystem()
    {
        auto fact = [](const char* name, const std::string& value)
        { Log(std::string("System ") + name + ": " + value); };
        fact("deviceUniqueIdentifier", OrvexEngine::SystemInfo::get_deviceUniqueIdentifier()->ToUtf8());
        fact("generation", std::to_string(int(OrvexEngine::iPhone::get_generation())));
        fact("systemLanguage", std::to_string(int(OrvexEngine::Application::get_systemLanguage())));
        fact("internetReachability", std::to_string(int(OrvexEngine::Application::get_internetReachability())));
        fact("persistentDataPath", OrvexEngine::Application::get_persistentDataPath()->ToUtf8());
        fact("screen", std::to_string(OrvexEngine::Screen::get_width()) + "x" +
                           std::to_string(OrvexEngine::Screen::get_height()));
        fact("touchSupported", OrvexEngine::Input::get_touchSupported() ? "true" : "false");
        fact("platform", std::to_string(int(OrvexEngine::Application::get_platform())));
    }

    Ref<OrvexEngine::Event> m_Event;
};
} // namespace DemoContent

ORVEX_SCRIPT_CLASS(DemoContent::DemoProbe, "Assembly-CSharp.dll", "", "DemoProbe")
{
    using DemoContent::DemoProbe;
    c.Constructor(&DemoProbe::ScriptConstructor);
    c.Field("logPointer", &DemoProbe::logPointer);
    c.Field("reportSystem", &DemoProbe::reportSystem);
    c.Field("renderScale", &DemoProbe::renderScale);
    c.Method<&DemoProbe::Start>("Start");
    c.Method<&DemoProbe::Update>("Update");
}
