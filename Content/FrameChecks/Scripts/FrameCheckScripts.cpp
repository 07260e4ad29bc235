// The behaviour of the frame checks' level (Content/FrameChecks): at chosen
// frames it recolours an object, finds the GUI element under the screen by
// the GUI layer's hit test and reports the rectangle it covers, and switches
// the quality level; after each of its camera's renders it draws a picture
// into screen space as the immediate GUI does. Everything it does is printed,
// so that the checks can compare the pictures with what the scripts saw.

#include <algorithm>
#include <string>

#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GUILayer.h"
#include "ScriptAPI/Graphics.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Time.h"

namespace FrameChecks
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
void Report(const std::string& text)
{
    OrvexEngine::Debug::Log(String::FromUtf8(text));
}
} // namespace

class FrameCheckProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(FrameCheckProbe, OrvexEngine::MonoBehaviour)
public:
    void ScriptConstructor()
    {
        recolorFrame = 0;
        recolorObject = String::FromUtf8("");
        hitTestFrame = 0;
        qualityFrame = 0;
        qualityLevel = 0;
        pictureX = pictureY = 0.0f;
        pictureSize = 0.0f;
    }

    // Frames count this behaviour's updates from 1; the first runs in the
    // shell's hidden first frame, before the display link's frame 1.
    int32_t recolorFrame;
    Ref<String> recolorObject;
    OrvexEngine::Color recolorColor;
    int32_t hitTestFrame;
    // A point of the screen inside the GUI element to look for.
    float hitX;
    float hitY;
    int32_t qualityFrame;
    int32_t qualityLevel;
    Ref<OrvexEngine::Texture> picture;
    float pictureX;
    float pictureY;
    float pictureSize;

    void Update()
    {
        ++m_Frame;
        if (m_Frame == recolorFrame)
            Recolor();
        if (m_Frame == hitTestFrame)
            ReportHitRectangle();
        if (m_Frame == qualityFrame)
        {
            OrvexEngine::QualitySettings::SetQualityLevel(qualityLevel, false);
            Report("frame " + std::to_string(m_Frame) + ": quality level " +
                   std::to_string(OrvexEngine::QualitySettings::GetQualityLevel()));
        }
    }

    void OnPostRender()
    {
        if (!OrvexEngine::Object::op_Implicit(picture))
            return;
        // The camera draws one world unit per pixel: the rectangle is in pixels.
        OrvexEngine::InternalDrawTextureArguments arguments{};
        arguments.screenRect = OrvexEngine::Rect(pictureX, pictureY, pictureSize, pictureSize);
        arguments.texture = picture;
        arguments.sourceRect = OrvexEngine::Rect(0, 0, 1, 1);
        arguments.color = OrvexEngine::Color32(128, 128, 128, 255);
        OrvexEngine::Graphics::DrawTexture(arguments);
    }

private:
    void Recolor()
    {
        Ref<OrvexEngine::GameObject> target = OrvexEngine::GameObject::Find(recolorObject);
        if (!OrvexEngine::Object::op_Implicit(target))
            return Report("frame " + std::to_string(m_Frame) + ": nothing named " + recolorObject->ToUtf8());
        target->GetComponent<OrvexEngine::Renderer>()->get_material()->set_color(recolorColor);
        Report("frame " + std::to_string(m_Frame) + ": recoloured " + recolorObject->ToUtf8());
    }

    Ref<OrvexEngine::GUIElement> HitAt(float x, float y) { return m_Layer->HitTest(OrvexEngine::Vector3(x, y, 0)); }

    // Walks the row and the column through the point: the element's screen
    // rectangle is where the hit test answers with it.
    void ReportHitRectangle()
    {
        m_Layer = GetComponent<OrvexEngine::GUILayer>();
        const std::string frame = "frame " + std::to_string(m_Frame) + ": ";
        if (!OrvexEngine::Object::op_Implicit(m_Layer))
            return Report(frame + "no GUI layer");
        Ref<OrvexEngine::GUIElement> element = HitAt(hitX, hitY);
        if (!OrvexEngine::Object::op_Implicit(element))
            return Report(frame + "the hit test finds nothing at " + std::to_string(int(hitX)) + "," +
                          std::to_string(int(hitY)));
        const int width = OrvexEngine::Screen::get_width();
        const int height = OrvexEngine::Screen::get_height();
        int x0 = width, x1 = -1, y0 = height, y1 = -1;
        for (int x = 0; x < width; ++x)
            if (HitAt(float(x) + 0.5f, hitY).Get() == element.Get())
                x0 = std::min(x0, x), x1 = std::max(x1, x);
        for (int y = 0; y < height; ++y)
            if (HitAt(hitX, float(y) + 0.5f).Get() == element.Get())
                y0 = std::min(y0, y), y1 = std::max(y1, y);
        const bool cornerEmpty = !OrvexEngine::Object::op_Implicit(HitAt(0.5f, 0.5f));
        Report(frame + "the hit test finds " + element->get_gameObject()->get_name()->ToUtf8() + " in pixels x " +
               std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." +
               std::to_string(y1) + (cornerEmpty ? "; nothing at the corner" : "; also at the corner"));
    }

    int m_Frame = 0;
    Ref<OrvexEngine::GUILayer> m_Layer;
};
} // namespace FrameChecks

ORVEX_SCRIPT_CLASS(FrameChecks::FrameCheckProbe, "FrameChecks.dll", "", "FrameCheckProbe")
{
    using FrameChecks::FrameCheckProbe;
    c.Constructor(&FrameCheckProbe::ScriptConstructor);
    c.Field("recolorFrame", &FrameCheckProbe::recolorFrame);
    c.Field("recolorObject", &FrameCheckProbe::recolorObject);
    c.Field("recolorColor", &FrameCheckProbe::recolorColor);
    c.Field("hitTestFrame", &FrameCheckProbe::hitTestFrame);
    c.Field("hitX", &FrameCheckProbe::hitX);
    c.Field("hitY", &FrameCheckProbe::hitY);
    c.Field("qualityFrame", &FrameCheckProbe::qualityFrame);
    c.Field("qualityLevel", &FrameCheckProbe::qualityLevel);
    c.Field("picture", &FrameCheckProbe::picture);
    c.Field("pictureX", &FrameCheckProbe::pictureX);
    c.Field("pictureY", &FrameCheckProbe::pictureY);
    c.Field("pictureSize", &FrameCheckProbe::pictureSize);
    c.Method<&FrameCheckProbe::Update>("Update");
    c.Method<&FrameCheckProbe::OnPostRender>("OnPostRender");
}
