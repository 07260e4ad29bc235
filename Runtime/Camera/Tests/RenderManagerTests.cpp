/*
 * Checks the render manager from outside: the depth-sorted list of onscreen cameras, list changes
 * made while a pass is running, the choice of current camera, and the callbacks run for render
 * objects. The tests create cameras through the shared fixture, change their depth or enabled
 * state, and compare names in the order the manager gives them. Changes in mid-pass come from a
 * renderable that runs a stored action when it is drawn.
 */
#include "Runtime/Camera/Tests/CameraTestSupport.h"

#include "Runtime/Camera/CullResults.h"

#include <functional>

namespace
{
using CameraTests::CameraTest;

class RenderManagerTest : public CameraTest
{
protected:
    // The manager lists instance IDs, so each is resolved to its camera before the name is read.
    // List order is kept, since that order is what the tests compare.
    std::vector<std::string> OnscreenNames()
    {
        std::vector<std::string> names;
        for (int id : GetRenderManager().GetOnscreenCameras())
            names.push_back(static_cast<Camera*>(FindObjectByInstanceID(id))->GetGameObject().GetName());
        return names;
    }
};

// Runs an action from inside the render pass (drawn with the opaque objects).
class ActionRenderable : public Renderable
{
public:
    // May stay empty; a draw is then counted and nothing else happens.
    std::function<void()> action;
    int calls = 0;
    void RenderRenderable(const CullResults&) override
    {
        ++calls;
        if (action)
            action();
    }
};

TEST_F(RenderManagerTest, CamerasRenderInDepthOrderAndEqualDepthsInAddOrder)
{
    // Added out of depth order, with c before d at the same depth 1, so both the sort and the tie
    // rule show.
    struct
    {
        const char* name;
        float depth;
    } const cameras[] = {{"c", 1}, {"a", -1}, {"d", 1}, {"b", 0}, {"e", 5}};
    for (const auto& c : cameras)
    {
        Camera& camera = NewCamera(Vector3f(0, 0, -10), 5.0f, c.name);
        camera.SetDepth(c.depth);
    }
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    // Re-adding after a depth change moves it behind the others of that depth.
    static_cast<Camera*>(FindObjectByInstanceID(GetRenderManager().GetOnscreenCameras()[2]))->SetDepth(1);
    // Index 2 was c, whose depth was already 1: setting an equal depth still re-adds the camera,
    // so d now comes before c.
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"a", "b", "d", "c", "e"}));
    EXPECT_EQ(GetRenderManager().GetAllCamerasCount(), 5);
}

TEST_F(RenderManagerTest, ChangesDuringARenderPassApplyAfterIt)
{
    Camera& first = NewCamera(Vector3f(0, 0, -10), 5.0f, "first");
    Camera& second = NewCamera(Vector3f(0, 0, -10), 5.0f, "second");
    second.SetDepth(1);
    Camera& late = NewCamera(Vector3f(0, 0, -10), 5.0f, "late");
    late.SetEnabled(false);

    ActionRenderable hook;
    int renders = 0;
    hook.action = [&]
    {
        ++renders;
        // Changes are made in the first draw only; later draws are just counted.
        if (renders == 1)
        {
            late.SetEnabled(true);
            second.SetEnabled(false);
            EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"first", "second"})) << "lists change only later";
        }
    };
    GetRenderManager().AddRenderable(&hook, 2000);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(renders, 1) << "the disabled camera stays listed for the pass but is skipped";
    EXPECT_EQ(OnscreenNames(), (std::vector<std::string>{"first", "late"}));
    GetRenderManager().RenderCameras();
    // The second pass draws the hook for first and for late, taking the count from 1 to 3.
    EXPECT_EQ(renders, 3);
    // The manager was given the address of a local, so it is taken out before the hook leaves
    // scope.
    GetRenderManager().RemoveRenderable(&hook);
    EXPECT_TRUE(GetRenderManager().GetRenderables().empty());
    (void)first;
}

TEST_F(RenderManagerTest, RemovingTheCurrentCameraMakesTheFirstCurrent)
{
    Camera& a = NewCamera(Vector3f(0, 0, -10), 5.0f, "a");
    Camera& b = NewCamera(Vector3f(0, 0, -10), 5.0f, "b");
    // Depth 3 puts b after a in the pass, which leaves b as the current camera.
    b.SetDepth(3);
    GetRenderManager().RenderCameras();
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &b) << "the last rendered camera stays current";
    b.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), &a);
    a.SetEnabled(false);
    EXPECT_EQ(GetRenderManager().GetCurrentCamera(), nullptr);
}

TEST_F(RenderManagerTest, RenderObjectCallbacksRunOnceEachWhileTheListChanges)
{
    std::vector<std::string> calls;
    RenderObjectCallbackNode late([&] { calls.push_back("late"); });
    // Declared before first so that its lambda can capture it, and filled afterwards.
    std::unique_ptr<RenderObjectCallbackNode> removed;
    RenderObjectCallbackNode first(
        [&]
        {
            calls.push_back("first");
            GetRenderManager().AddOnRenderObject(late);
            // Destroying a registered node takes it off the list, even while the list is being run
            // and this node is next.
            removed.reset();
        });
    removed = std::make_unique<RenderObjectCallbackNode>([&] { calls.push_back("removed"); });
    RenderObjectCallbackNode last([&] { calls.push_back("last"); });
    GetRenderManager().AddOnRenderObject(last);
    GetRenderManager().AddOnRenderObject(*removed);
    // The node added last runs first, so the order here is first, removed, last. The late node,
    // added during the run, waits for the next one and then leads it; adding it a second time does
    // not make it run twice.
    GetRenderManager().AddOnRenderObject(first);
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
    calls.clear();
    GetRenderManager().InvokeOnRenderObjectCallbacks();
    EXPECT_EQ(calls, (std::vector<std::string>{"late", "first", "last"}));
}
} // namespace
