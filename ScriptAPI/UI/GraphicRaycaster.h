#pragma once

// The raycaster of one canvas: which of its registered graphics lie under a
// pointer, front-most first, optionally blocked by 2D or 3D colliders in
// front of the canvas.

#include <cstdint>
#include <vector>

#include "ScriptAPI/EngineValueTypes.h"
#include "ScriptAPI/EventSystems/EventSystem.h"
#include "ScriptAPI/UI/Graphic.h"

namespace OrvexEngine
{
namespace UI
{
class GraphicRaycaster : public EventSystems::BaseRaycaster
{
    ORVEX_SCRIPT_OBJECT(GraphicRaycaster, EventSystems::BaseRaycaster)
public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };

    void ScriptConstructor();

    Ref<Canvas> get_canvas();
    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(BlockingObjects value) { m_BlockingObjects = value; }

    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    Ref<Camera> get_eventCamera() override;
    void Raycast(const Ref<EventSystems::PointerEventData>& eventData,
                 EventSystems::RaycastResultList& resultAppendList) override;
    static void Raycast(const Ref<Canvas>& canvas, const Ref<Camera>& eventCamera, Vector2 pointerPosition,
                        std::vector<Graphic*>& results);
    // The distance at which blockers stop the ray: the nearer of a 3D and a 2D hit, the largest float for none.
    static float BlockingDistance(bool hit3D, float distance3D, bool hit2D, float distance2D);

    bool m_IgnoreReversedGraphics = true;
    BlockingObjects m_BlockingObjects = BlockingObjects::None;
    LayerMask m_BlockingMask{-1};
    Ref<Canvas> m_Canvas;

private:
    std::vector<Graphic*> m_RaycastResults;
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::GraphicRaycaster::BlockingObjects, "OrvexEngine.dll", "OrvexEngine.UI",
                  "GraphicRaycaster/BlockingObjects")
