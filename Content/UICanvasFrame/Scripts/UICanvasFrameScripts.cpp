// The behaviours of the canvas frame's levels (Content/UICanvasFrame). Each
// element hands its canvas renderer one quad covering its rect transform's
// rectangle, in its colour, with the default UI material, as a script-side
// image does. It reports the quad it sent, so the check can tell a missing
// quad from a wrongly drawn one.

#include <string>

#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace UICanvasFrame
{
using ScriptRuntime::Ref;

class UICanvasQuad : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UICanvasQuad, OrvexEngine::MonoBehaviour)
public:
    OrvexEngine::Color color;

    void Start()
    {
        Ref<OrvexEngine::RectTransform> rect =
            ScriptRuntime::As<OrvexEngine::RectTransform>(Ref<ScriptRuntime::Object>(get_transform()));
        Ref<OrvexEngine::CanvasRenderer> renderer = GetComponent<OrvexEngine::CanvasRenderer>();
        if (!rect || !renderer)
        {
            OrvexEngine::Debug::LogError(
                ScriptRuntime::String::FromUtf8("A canvas quad needs a rect transform and a canvas renderer"));
            return;
        }
        auto corners = ScriptRuntime::ArrayRef<OrvexEngine::Vector3>::New(4);
        rect->GetLocalCorners(corners);
        auto vertices = ScriptRuntime::New<ScriptRuntime::List<OrvexEngine::UIVertex>>();
        for (size_t i = 0; i < 4; ++i)
        {
            OrvexEngine::UIVertex v = OrvexEngine::UIVertex::simpleVert;
            v.position = corners[i];
            v.color = OrvexEngine::Color32(color);
            vertices->Add(v);
        }
        renderer->SetMaterial(OrvexEngine::Canvas::GetDefaultCanvasMaterial(), nullptr);
        renderer->SetVertices(vertices);
        const std::string name = ScriptRuntime::ToUtf8(get_gameObject()->get_name());
        OrvexEngine::Debug::Log(ScriptRuntime::String::FromUtf8("Canvas quad " + name + " has " +
                                                                std::to_string(vertices->Count()) + " vertices"));
    }
};
} // namespace UICanvasFrame

ORVEX_SCRIPT_CLASS(UICanvasFrame::UICanvasQuad, "UICanvasFrame.dll", "", "UICanvasQuad")
{
    c.Field("color", &UICanvasFrame::UICanvasQuad::color);
    c.Method<&UICanvasFrame::UICanvasQuad::Start>("Start");
}

namespace UICanvasFrame
{
// Reports its game object's components by class, in order, once it starts:
// what a level's load made of the components the data gave.
class UIComponentList : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(UIComponentList, OrvexEngine::MonoBehaviour)
public:
    void Start()
    {
        Ref<OrvexEngine::GameObject> go = get_gameObject();
        std::string names;
        ScriptRuntime::ArrayRef<Ref<OrvexEngine::Component>> components = go->GetComponents<OrvexEngine::Component>();
        for (size_t i = 0; i < components.Length(); ++i)
            names += (names.empty() ? "" : ", ") + components[i]->GetClass().GetName();
        OrvexEngine::Debug::Log(
            ScriptRuntime::String::FromUtf8("Components of " + ScriptRuntime::ToUtf8(go->get_name()) + ": " + names));
    }
};
} // namespace UICanvasFrame

ORVEX_SCRIPT_CLASS(UICanvasFrame::UIComponentList, "UICanvasFrame.dll", "", "UIComponentList")
{
    c.Method<&UICanvasFrame::UIComponentList::Start>("Start");
}
