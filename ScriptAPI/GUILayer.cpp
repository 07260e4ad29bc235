/*
 * Registers the two legacy classes and answers hit tests by a round trip into the native layer.
 * HitTest passes itself and the point to INTERNAL_CALL_HitTest, which calls through the gHitTest
 * slot. The native function registered for that call asks the layer which element is hit and
 * returns its script wrapper.
 */
#include "ScriptAPI/GUILayer.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Text/GUI/GUIElement.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIElement, "OrvexEngine.dll", "OrvexEngine", "GUIElement")
{
    c.Attributes(SR::ClassAttr::Abstract);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUILayer, "OrvexEngine.dll", "OrvexEngine", "GUILayer")
{
    using OrvexEngine::GUILayer;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&GUILayer::HitTest>("HitTest");
    c.Method<&GUILayer::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
// Throws when self has no native layer behind it. Only x and y of the point are used; z is
// ignored.
Ref<GUIElement> GUILayer_INTERNAL_CALL_HitTest(GUILayer* self, const Vector3* screenPosition)
{
    ::GUILayer& layer = *static_cast<::GUILayer*>(GetNativeObjectOfClassOrThrow(self, ClassID(GUILayer)));
    // The layer draws for its game object's camera; without one nothing is under any point.
    GUICameraView view;
    if (!layer.GetCameraView(view))
        return nullptr;
    ::GUIElement* element = layer.HitTest(view, Vector2f(screenPosition->x, screenPosition->y));
    return SR::As<GUIElement>(Ref<SR::Object>(GetOrCreateScriptingWrapper(element)));
}
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.GUILayer::INTERNAL_CALL_HitTest", GUILayer_INTERNAL_CALL_HitTest);
// The slot takes its type from the function above, so a change to that parameter list must be
// matched in this signature string.
InternalCallSlot<decltype(&GUILayer_INTERNAL_CALL_HitTest)> gHitTest(
    "OrvexEngine.GUILayer::INTERNAL_CALL_HitTest(OrvexEngine.GUILayer,OrvexEngine.Vector3&)");
} // namespace

Ref<GUIElement> GUILayer::HitTest(Vector3 screenPosition)
{
    return INTERNAL_CALL_HitTest(Ref<GUILayer>(this), screenPosition);
}

Ref<GUIElement> GUILayer::INTERNAL_CALL_HitTest(Ref<GUILayer> self, Vector3& screenPosition)
{
    return gHitTest.Get()(self.Get(), &screenPosition);
}
} // namespace OrvexEngine
