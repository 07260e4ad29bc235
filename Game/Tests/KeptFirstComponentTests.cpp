#include <gtest/gtest.h>

#include "Game/Base/KeptFirstComponent.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

// The kept renderer answers as a fresh look-up does after every change an
// object's renderers can go through: gone, replaced, added late, another
// host. Asked of the object, and asked by one of its components of its own
// object.
TEST(KeptFirstComponent, AnswersAsAFreshLookUpThroughEveryChange)
{
    GameTesting::GameWorld world;
    const Ref<OrvexEngine::GameObject> hosts[] = {world.Make("A"), world.Make("B")};
    const Ref<OrvexEngine::Component> parts[] = {hosts[0]->AddComponent(Game::Text("MeshFilter")),
                                                 hosts[1]->AddComponent(Game::Text("MeshFilter"))};
    enum class Change
    {
        None,
        DestroyRenderer,
        AddRenderer
    };
    struct Step
    {
        int host;
        Change change;
    };
    const Step steps[] = {
        {0, Change::None},            // no renderer yet: nothing to keep
        {0, Change::AddRenderer},     // added late: found
        {0, Change::None},            // kept
        {1, Change::AddRenderer},     // another host
        {0, Change::None},            // back to the first
        {0, Change::DestroyRenderer}, // gone
        {0, Change::AddRenderer},     // replaced
        {1, Change::DestroyRenderer},
        {1, Change::None},
        {0, Change::None},
    };
    KeptFirstComponent<OrvexEngine::Renderer> kept;
    KeptFirstComponent<OrvexEngine::Renderer> own;
    const auto ask = [](const OrvexEngine::Component& c)
    { return ScriptRuntime::As<OrvexEngine::Renderer>(c.get_renderer()); };
    for (size_t i = 0; i < std::size(steps); i++)
    {
        const Ref<OrvexEngine::GameObject>& host = hosts[steps[i].host];
        if (steps[i].change == Change::AddRenderer)
            host->AddComponent(Game::Text("MeshRenderer"));
        else if (steps[i].change == Change::DestroyRenderer)
            OrvexEngine::Object::DestroyImmediate(
                Ref<OrvexEngine::Object>(host->GetComponent<OrvexEngine::Renderer>().Get()));
        const OrvexEngine::Renderer* fresh = host->GetComponent<OrvexEngine::Renderer>().Get();
        EXPECT_EQ(fresh, kept.Of(host)) << "step " << i;
        EXPECT_EQ(fresh, own.OfOwn(*parts[steps[i].host], ask).Get()) << "step " << i << ", of its own";
    }
}
