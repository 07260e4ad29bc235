// Prints a sample's end state once its frame has come: for each entry of
// "report" ("label=Object.measure", separated by spaces) the measure of the
// named game object. Measures: x, y, z (its position), angle (its turn about
// z, in degrees), bottom, top, left, right, centerX, centerY (its renderer's
// bounds).
//
//   { "script": "SampleEndState", "namespace": "Samples",
//     "fields": { "reportAtFrame": 200, "report": "box=Box.y cloth=Cloth.bottom" } }

#include <sstream>
#include <string>

#include "Samples/Common/Scripts/SampleLog.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

namespace Samples
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Waits in Update until the frame count reaches reportAtFrame, then parses report, measures each
// named object and prints one line through PrintEndState.
class SampleEndState : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SampleEndState, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        reportAtFrame = 1;
        report = String::FromUtf8("");
    }

    int32_t reportAtFrame;
    Ref<String> report;

    void Update()
    {
        // Tests for at least reportAtFrame, so a skipped frame number still reports; m_Reported
        // then stops the later frames from printing again.
        if (m_Reported || OrvexEngine::Time::get_frameCount() < reportAtFrame)
            return;
        m_Reported = true;
        // A null report reads as an empty string: the loop finds no entries and the printed line
        // has no pairs.
        std::istringstream entries(report ? report->ToUtf8() : std::string());
        std::string entry, line;
        while (entries >> entry)
        {
            const size_t equals = entry.find('=');
            // Searches from the end, so an object name may itself contain dots: "a=Box.1.y" gives
            // the object "Box.1" and the measure "y".
            const size_t dot = entry.rfind('.');
            // A dot before the equals sign, as in "a.b=c", leaves no object to cut out. The bad
            // entry is logged and the rest are still read.
            if (equals == std::string::npos || dot == std::string::npos || dot < equals)
            {
                Log("SampleEndState: cannot read the entry '" + entry + "' (label=Object.measure)");
                continue;
            }
            const std::string label = entry.substr(0, equals);
            // For "box=Box.y", equals is 3 and dot is 7, so this takes 3 characters from index 4:
            // "Box".
            const std::string object = entry.substr(equals + 1, dot - equals - 1);
            line += (line.empty() ? "" : " ") + label + "=" + Measure(object, entry.substr(dot + 1));
        }
        PrintEndState(line);
    }

private:
    // Problems come back as words in place of a number, so one bad entry still yields its "label="
    // pair and the line keeps its form.
    static std::string Measure(const std::string& objectName, const std::string& measure)
    {
        Ref<OrvexEngine::GameObject> object = OrvexEngine::GameObject::Find(String::FromUtf8(objectName));
        if (!object)
            return "missing";
        Ref<OrvexEngine::Transform> transform = object->get_transform();
        const OrvexEngine::Vector3 position = transform->get_position();
        if (measure == "x")
            return Number(position.x);
        if (measure == "y")
            return Number(position.y);
        if (measure == "z")
            return Number(position.z);
        if (measure == "angle")
            return Number(transform->get_rotation().get_eulerAngles().z);
        // Looked up after the position measures, so those work on an object without a renderer. An
        // unknown measure on such an object therefore gives "no-renderer", not "unknown-measure".
        Ref<OrvexEngine::Renderer> renderer =
            ScriptRuntime::As<OrvexEngine::Renderer>(object->GetComponent(String::FromUtf8("Renderer")));
        if (!renderer)
            return "no-renderer";
        const OrvexEngine::Bounds bounds = renderer->get_bounds();
        const OrvexEngine::Vector3 centre = bounds.get_center(), extents = bounds.get_extents();
        // Extents are half sizes: a centre y of 2 with an extent of 0.5 gives bottom 1.5 and top
        // 2.5.
        if (measure == "bottom")
            return Number(centre.y - extents.y);
        if (measure == "top")
            return Number(centre.y + extents.y);
        if (measure == "left")
            return Number(centre.x - extents.x);
        if (measure == "right")
            return Number(centre.x + extents.x);
        if (measure == "centerX")
            return Number(centre.x);
        if (measure == "centerY")
            return Number(centre.y);
        return "unknown-measure";
    }

    bool m_Reported = false;
};
} // namespace Samples

ORVEX_SCRIPT_CLASS(Samples::SampleEndState, "Assembly-CSharp.dll", "Samples", "SampleEndState")
{
    using Samples::SampleEndState;
    c.Constructor(&SampleEndState::ScriptConstructor);
    c.Field("reportAtFrame", &SampleEndState::reportAtFrame);
    c.Field("report", &SampleEndState::report);
    c.Method<&SampleEndState::Update>("Update");
}
