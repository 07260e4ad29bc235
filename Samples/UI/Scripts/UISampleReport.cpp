// The UI sample's one behaviour of its own. The buttons' click events call
// CountOverlayPress and CountCameraPress (persistent calls stored in the
// scene, no code binds them); while a finger is down it asks the event system
// whether the pointer is over a UI element; at reportAtFrame it prints the
// sample's end state: the presses, the labels' texts and those answers.

#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/UI/Text.h"

namespace Samples
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

class UISampleReport : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UISampleReport, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor() { reportAtFrame = 1; }

    // Set in the scene: when to report, and the two labels to read.
    int32_t reportAtFrame;
    Ref<OrvexEngine::UI::Text> overlayLabel;
    Ref<OrvexEngine::UI::Text> cameraLabel;

    // Called by the buttons' stored click events.
    void CountOverlayPress() { ++m_OverlayPresses; }
    void CountCameraPress() { ++m_CameraPresses; }

    void Update()
    {
        // A touch screen's pointer is the finger: the question without a
        // pointer id answers for it.
        Ref<OrvexEngine::EventSystems::EventSystem> events = OrvexEngine::EventSystems::EventSystem::get_current();
        if (OrvexEngine::Input::get_touchCount() > 0 && events && events->IsPointerOverGameObject())
            ++m_PointerOverFrames;
        if (m_Reported || OrvexEngine::Time::get_frameCount() < reportAtFrame)
            return;
        m_Reported = true;
        const std::string line = "overlayPresses=" + std::to_string(m_OverlayPresses) +
                                 " cameraPresses=" + std::to_string(m_CameraPresses) +
                                 " overlayLabel=" + LabelText(overlayLabel) + " cameraLabel=" + LabelText(cameraLabel) +
                                 " pointerOverFrames=" + std::to_string(m_PointerOverFrames);
        OrvexEngine::Debug::Log(String::FromUtf8("Sample end state: " + line));
    }

private:
    // The end state is "key=value" pairs: spaces in a label become '_'.
    static std::string LabelText(const Ref<OrvexEngine::UI::Text>& label)
    {
        if (!label)
            return "missing";
        std::string text = ScriptRuntime::ToUtf8(label->get_text());
        for (char& c : text)
            if (c == ' ')
                c = '_';
        return text;
    }

    int32_t m_OverlayPresses = 0;
    int32_t m_CameraPresses = 0;
    int32_t m_PointerOverFrames = 0;
    bool m_Reported = false;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::UISampleReport, "Assembly-CSharp.dll", "Samples", "UISampleReport")
{
    using Samples::UISampleReport;
    c.Constructor(&UISampleReport::ScriptConstructor);
    c.Field("reportAtFrame", &UISampleReport::reportAtFrame);
    c.Field("overlayLabel", &UISampleReport::overlayLabel);
    c.Field("cameraLabel", &UISampleReport::cameraLabel);
    c.Method<&UISampleReport::CountOverlayPress>("CountOverlayPress");
    c.Method<&UISampleReport::CountCameraPress>("CountCameraPress");
    c.Method<&UISampleReport::Update>("Update");
}
