// The immediate-mode GUI sample's behaviour. OnGUI runs once per GUI event
// (a touch becomes mouse events) and once more each frame to paint: the same
// calls lay the controls out, answer the events and draw. GUI.Button answers
// true in the event that completes a click on it.

#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"

namespace Samples
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class IMGUISample : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(IMGUISample, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        reportAtFrame = 1;
        title = String::FromUtf8("");
    }

    int32_t reportAtFrame; // when to print the end state
    Ref<String> title;     // the first label's text

    void OnGUI()
    {
        // Rectangles are in screen pixels from the top left: x, y, width, height.
        OrvexEngine::GUI::Label(OrvexEngine::Rect(40, 30, 600, 40), title);
        OrvexEngine::GUI::Label(OrvexEngine::Rect(40, 90, 600, 40), String::FromUtf8(PressesText()));
        if (OrvexEngine::GUI::Button(OrvexEngine::Rect(40, 150, 240, 80), String::FromUtf8("Press me")))
            ++m_Presses;
    }

    void Update()
    {
        if (m_Reported || OrvexEngine::Time::get_frameCount() < reportAtFrame)
            return;
        m_Reported = true;
        std::string label = PressesText();
        for (char& c : label)
            if (c == ' ')
                c = '_';
        OrvexEngine::Debug::Log(
            String::FromUtf8("Sample end state: presses=" + std::to_string(m_Presses) + " label=" + label));
    }

private:
    std::string PressesText() const { return "Presses: " + std::to_string(m_Presses); }

    int32_t m_Presses = 0;
    bool m_Reported = false;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::IMGUISample, "Assembly-CSharp.dll", "Samples", "IMGUISample")
{
    using Samples::IMGUISample;
    c.Constructor(&IMGUISample::ScriptConstructor);
    c.Field("reportAtFrame", &IMGUISample::reportAtFrame);
    c.Field("title", &IMGUISample::title);
    c.Method<&IMGUISample::OnGUI>("OnGUI");
    c.Method<&IMGUISample::Update>("Update");
}
