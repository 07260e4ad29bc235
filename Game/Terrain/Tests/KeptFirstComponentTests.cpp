#include <gtest/gtest.h>

#include "Game/Terrain/KeptFirstComponent.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Renderer.h"

using ScriptRuntime::Ref;

// The kept renderer answers as a fresh look-up does after every change an
// object's renderers can go through: gone, replaced, added late, another host.
TEST(TerrainKeptFirstComponent, AnswersAsAFreshLookUpThroughEveryChange)
{
    GameTesting::GameWorld world;
    const Ref<OrvexEngine::GameObject> hosts[] = {world.Make("A"), world.Make("B")};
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
    for (size_t i = 0; i < std::size(steps); i++)
    {
        const Ref<OrvexEngine::GameObject>& host = hosts[steps[i].host];
        if (steps[i].change == Change::AddRenderer)
            host->AddComponent(Game::Text("MeshRenderer"));
        else if (steps[i].change == Change::DestroyRenderer)
            OrvexEngine::Object::DestroyImmediate(
                Ref<OrvexEngine::Object>(host->GetComponent<OrvexEngine::Renderer>().Get()));
        EXPECT_EQ(host->GetComponent<OrvexEngine::Renderer>().Get(), kept.Of(host)) << "step " << i;
    }
}
