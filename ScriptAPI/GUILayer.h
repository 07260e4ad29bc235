#pragma once

// OrvexEngine.GUIElement and OrvexEngine.GUILayer: the legacy screen-space
// GUI elements and the camera's layer that finds the element under a point.

#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/MonoBehaviour.h"

namespace OrvexEngine
{
class GUIElement : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(GUIElement, Behaviour)
};

class GUILayer final : public Behaviour
{
    ORVEX_SCRIPT_OBJECT(GUILayer, Behaviour)
public:
    // The frontmost element under a screen position, or null.
    Ref<GUIElement> HitTest(Vector3 screenPosition);
    static Ref<GUIElement> INTERNAL_CALL_HitTest(Ref<GUILayer> self, Vector3& screenPosition);
};
} // namespace OrvexEngine
