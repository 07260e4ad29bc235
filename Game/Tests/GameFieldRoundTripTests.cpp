/*
 * Checks how the game's script classes are stored: which fields are written, in what order, and
 * whether they survive being read back. RoundTrip wraps each class in a named factory, so that one
 * loop can handle unrelated types. StoreScriptObject turns an object into bytes and a tree of
 * field names, ReadStoredFields fills an object from them, and StoredNames cuts the tree down to a
 * list that can be compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/LevelObjects/QZ_LogicBornLight.h"
#include "Game/LevelObjects/QZ_LogicParticle.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/World/QZ_GameLoader.h"
#include "ScriptAPI/Tests/StoredFieldLayout.h"

using ScriptRuntime::Ref;
using namespace StoredFieldTesting;

namespace GameFieldRoundTripTestsDetail
{
struct RoundTripClass
{
    const char* name;
    // Hides the class behind a common return type, which lets different classes share one array.
    std::function<Ref<ScriptRuntime::Object>()> make; // zeroed, no constructor run
};

// T appears in no argument, so callers have to name it. The text is passed separately because it
// labels failure messages; keep the two the same when adding a row.
template <class T>
RoundTripClass RoundTrip(const char* name)
{
    return {name, [] { return Ref<ScriptRuntime::Object>(ScriptRuntime::New<T>()); }};
}

// The stored field names below the root, in order.
std::vector<std::string> StoredNames(const StoredLayout& stored)
{
    std::vector<std::string> names;
    // Takes the root's direct children alone; fields nested inside a stored struct are not listed.
    for (const auto& child : stored.tree->m_Children)
        names.push_back(child->m_Name);
    return names;
}

class GameFieldRoundTripTest : public ::testing::Test
{
protected:
    // Runs before each test, so the engine is up by the time the first script object is created.
    void SetUp() override { GameTesting::StartEngineForGame(1024, 768); }
};
} // namespace GameFieldRoundTripTestsDetail
using namespace GameFieldRoundTripTestsDetail;

// A behaviour's constructed fields, written, read into a zeroed object and
// written again, give the same bytes: every stored field is read back into its own place.
TEST_F(GameFieldRoundTripTest, StoredFieldsComeBackByteForByte)
{
    // A new stored class is covered by adding a row here; the loop needs nothing else.
    const RoundTripClass classes[] = {
        RoundTrip<QZ_Logic>("QZ_Logic"),
        RoundTrip<QZ_LogicTrigger>("QZ_LogicTrigger"),
        RoundTrip<QZ_LogicBornTrigger>("QZ_LogicBornTrigger"),
        RoundTrip<QZ_LogicActivableByTriggers>("QZ_LogicActivableByTriggers"),
        RoundTrip<QZ_GameWorldManager>("QZ_GameWorldManager"),
        RoundTrip<QZ_GameLoader>("QZ_GameLoader"),
        RoundTrip<QZ_LevelLoader>("QZ_LevelLoader"),
        RoundTrip<QZ_GameCamera>("QZ_GameCamera"),
        RoundTrip<QZ_Screen>("QZ_Screen"),
        RoundTrip<QZ_ScreenManager>("QZ_ScreenManager"),
        RoundTrip<QZ_Profiler>("QZ_Profiler"),
        RoundTrip<QZ_ApplyMaterialChanges>("QZ_ApplyMaterialChanges"),
        RoundTrip<QZ_GameObjectLevelFlags>("QZ_GameObjectLevelFlags"),
        RoundTrip<QZ_FontResources>("QZ_FontResources"),
        RoundTrip<QZ_LogicBornLight>("QZ_LogicBornLight"),
        RoundTrip<QZ_BornLightAdjustTrigger>("QZ_BornLightAdjustTrigger"),
        RoundTrip<QZ_LogicBornAura>("QZ_LogicBornAura"),
        RoundTrip<QZ_LogicParticle>("QZ_LogicParticle"),
        RoundTrip<QZ_LogicParticleFire>("QZ_LogicParticleFire"),
        RoundTrip<QZ_LogicParticleSticked>("QZ_LogicParticleSticked"),
        RoundTrip<QZ_LogicParticlePaint>("QZ_LogicParticlePaint"),
        RoundTrip<AnimatedUV>("AnimatedUV"),
        RoundTrip<QZ_GraphicsSprite>("QZ_GraphicsSprite"),
        RoundTrip<QZ_GraphicsSpriteWithMultipleAtlas>("QZ_GraphicsSpriteWithMultipleAtlas"),
        RoundTrip<PackedSprite>("PackedSprite"),
        RoundTrip<SuperSprite>("SuperSprite"),
    };
    for (const RoundTripClass& c : classes)
    {
        Ref<ScriptRuntime::Object> source = c.make();
        // Gives the source its constructed values, as a zeroed source could not be told from an
        // untouched copy. A true result counts as failure.
        ASSERT_FALSE(ScriptRuntime::InvokeDefaultConstructor(source.Get())) << c.name;
        const StoredLayout first = StoreScriptObject(*source);
        // Without this check a class that stores nothing would pass, since two empty byte lists
        // are equal.
        EXPECT_FALSE(first.bytes.empty()) << c.name << " stores nothing";
        // The constructor is deliberately not run on the copy. It would fill in the same defaults
        // as the source and hide a field that was never read back.
        Ref<ScriptRuntime::Object> copy = c.make();
        ASSERT_TRUE(ReadStoredFields(first, *copy)) << c.name;
        const StoredLayout second = StoreScriptObject(*copy);
        EXPECT_EQ(first.bytes, second.bytes) << c.name << ": a stored field did not come back";
        // Equal bytes say nothing about the names they are stored under, so the names are compared
        // too.
        EXPECT_EQ(StoredNames(first), StoredNames(second)) << c.name;
    }
}

// Level data only, in declaration order, base class first; run-time state is never stored.
TEST_F(GameFieldRoundTripTest, OnlyLevelDataIsStoredInDeclarationOrder)
{
    // The lists are compared whole, so a missing, extra or moved field fails. The second row shows
    // the base class rule: QZ_Logic's three names come first, then the class's own
    // activateOnlyWhenBorn.
    const struct
    {
        RoundTripClass klass;
        std::vector<std::string> names;
    } cases[] = {
        {RoundTrip<QZ_Logic>("QZ_Logic"), {"initialState", "updateOnlyIfInsidePhysicsRadium", "radiumOffset"}},
        {RoundTrip<QZ_LogicBornTrigger>("QZ_LogicBornTrigger"),
         {"initialState", "updateOnlyIfInsidePhysicsRadium", "radiumOffset", "activateOnlyWhenBorn"}},
        {RoundTrip<QZ_Screen>("QZ_Screen"),
         {"screenResCorrectionMode", "screenCenterDisplacement", "relativeWidth", "relativeHeight",
          "debugLinesColorIphone", "quad", "quadWithAddedSides", "id"}},
        {RoundTrip<QZ_ScreenManager>("QZ_ScreenManager"),
         {"gameResolution", "extraBorderSize", "screenWidthFactorInPixels", "extraBlackBordersSpacePerc",
          "connectionBorder", "screenCentersSortedByX", "usingBlackBorders", "usingDistorsionBorders",
          "usingBlackBordersDefault"}},
    };
    for (const auto& c : cases)
    {
        // A zeroed object is enough here, because the field names are checked and not the values.
        Ref<ScriptRuntime::Object> object = c.klass.make();
        EXPECT_EQ(c.names, StoredNames(StoreScriptObject(*object))) << c.klass.name;
    }
    // This class is checked by sample and not by a full list: some names must be absent and others
    // present, so adding a further stored field does not break the test.
    Ref<ScriptRuntime::Object> world = ScriptRuntime::New<QZ_GameWorldManager>();
    const std::vector<std::string> stored = StoredNames(StoreScriptObject(*world));
    // These names must not be found, so the search has to run to the end of the list. Storing one
    // of them would carry state from a running game into level data.
    for (const char* runtime : {"logicObjects", "isPaused", "currentLevelNumber", "born", "loadAnotherLevel"})
        EXPECT_EQ(stored.end(), std::find(stored.begin(), stored.end(), runtime)) << runtime << " is stored";
    // The opposite check, which also keeps the one above meaningful: an empty list would pass
    // there but fails here.
    for (const char* data : {"startingLevel", "maxFramerate", "debugging", "bornZ", "preCreatedPaintParticles"})
        EXPECT_NE(stored.end(), std::find(stored.begin(), stored.end(), data)) << data << " is not stored";
}
