#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/Tests/RectTransformTestSupport.h"

using RectTransformTesting::RectTransformTest;
using RectTransformTesting::UIMessages;

namespace
{
class CanvasGroupTest : public RectTransformTest
{
protected:
    UI::CanvasGroup* AddGroup(Transform& t, float alpha, bool ignoreParents = false)
    {
        std::string error;
        auto* group = static_cast<UI::CanvasGroup*>(AddComponent(*t.GetGameObjectPtr(), ClassID(CanvasGroup), &error));
        EXPECT_NE(nullptr, group) << error;
        group->SetAlpha(alpha);
        group->SetIgnoreParentGroups(ignoreParents);
        return group;
    }
};

TEST_F(CanvasGroupTest, GroupAlphaMultipliesEnabledGroupsUpToTheStop)
{
    // canvas > outer > middle > inner > leaf; groups are placed per case.
    struct Case
    {
        const char* name;
        float canvasAlpha, outerAlpha, middleAlpha; // < 0: no group
        bool middleEnabled, middleIgnoresParents;
        float inherited;
        float leafExpected, canvasExpected; // walks from leaf and from canvas, both up to the top
    };
    const Case cases[] = {
        {"two halves", -1, 0.5f, 0.5f, true, false, 1, 0.25f, 1},
        {"disabled group skipped", -1, 0.5f, 0.5f, false, false, 1, 0.5f, 1},
        {"ignoring parents stops the walk and drops the inherited value", 0.1f, 0.5f, 0.5f, true, true, 0.3f, 0.5f,
         0.03f},
        {"the stop is not examined", 0.1f, -1, 0.8f, true, false, 0.5f, 0.8f, 0.05f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::RectTransform* canvas = MakeRect("canvas");
        UI::RectTransform* outer = MakeRect("outer", canvas);
        UI::RectTransform* middle = MakeRect("middle", outer);
        UI::RectTransform* inner = MakeRect("inner", middle);
        UI::RectTransform* leaf = MakeRect("leaf", inner);
        if (c.canvasAlpha >= 0)
            AddGroup(*canvas, c.canvasAlpha);
        if (c.outerAlpha >= 0)
            AddGroup(*outer, c.outerAlpha);
        UI::CanvasGroup* group = AddGroup(*middle, c.middleAlpha, c.middleIgnoresParents);
        group->SetEnabled(c.middleEnabled);
        // A renderer's walk stops at its canvas; a canvas's own walk starts on it.
        EXPECT_FLOAT_EQ(c.leafExpected, UI::CalculateGroupAlpha(leaf, canvas, 1.0f));
        EXPECT_FLOAT_EQ(c.canvasExpected, UI::CalculateGroupAlpha(canvas, nullptr, c.inherited));
    }
}

TEST_F(CanvasGroupTest, ConsistencyCheckClampsTheLoadedAlpha)
{
    struct Case
    {
        float loaded, kept;
    };
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.4f, 0.4f}, {INFINITY, 1.0f}, {NAN, 0.0f}};
    UI::CanvasGroup* group = AddGroup(*MakeRect("group"), 1.0f);
    for (const Case& c : cases)
    {
        group->SetAlpha(c.loaded);
        group->CheckConsistency();
        EXPECT_EQ(c.kept, group->GetAlpha()) << c.loaded;
    }
}

TEST_F(CanvasGroupTest, EnablingAwakeningAndReparentingTellTheSubTree)
{
    UI::RectTransform* root = MakeRect("root");
    UI::RectTransform* child = MakeRect("child", root);
    MakeRect("grandchild", child);
    UI::RectTransform* other = MakeRect("other");
    UI::CanvasGroup* group = AddGroup(*child, 0.5f);
    const std::vector<std::string> subtree{"child", "grandchild"};

    UIMessages().clear();
    group->SetEnabled(false);
    EXPECT_EQ(subtree, Receivers("OnCanvasGroupChanged"));

    UIMessages().clear();
    group->SetEnabled(true);
    EXPECT_EQ(subtree, Receivers("OnCanvasGroupChanged"));

    UIMessages().clear();
    root->SetParent(other, kWorldPositionStays);
    EXPECT_EQ(subtree, Receivers("OnCanvasGroupChanged"));

    UIMessages().clear();
    group->AwakeAfterLoad(AwakeFromLoadMode(kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad));
    EXPECT_TRUE(Receivers("OnCanvasGroupChanged").empty());
    group->AwakeAfterLoad(kDidLoadFromDisk);
    EXPECT_EQ(subtree, Receivers("OnCanvasGroupChanged"));

    // An inactive game object sends nothing.
    child->GetGameObjectPtr()->Deactivate(kNormalDeactivate);
    UIMessages().clear();
    group->NotifyHierarchy();
    EXPECT_TRUE(UIMessages().empty());
}

TEST_F(CanvasGroupTest, SerializedFormIsAFloatThreeFlagsAndPadding)
{
    UI::CanvasGroup* group = AddGroup(*MakeRect("group"), 0.375f, true);
    group->SetInteractable(false);

    std::vector<uint8_t> bytes;
    WriteObjectToVector(*group, bytes, kIgnoreObjectLinks);
    ASSERT_GE(bytes.size(), 8u);
    const uint8_t* tail = bytes.data() + bytes.size() - 8;
    float alpha;
    std::memcpy(&alpha, tail, 4);
    EXPECT_EQ(0.375f, alpha);
    EXPECT_EQ((std::vector<uint8_t>{0, 1, 1, 0}), std::vector<uint8_t>(tail + 4, tail + 8));

    UI::CanvasGroup* copy = AddGroup(*MakeRect("copy"), 1.0f);
    ASSERT_TRUE(ReadObjectFromVector(*copy, bytes, kIgnoreObjectLinks));
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, again, kIgnoreObjectLinks);
    EXPECT_EQ(bytes, again);
    EXPECT_FALSE(copy->GetInteractable());
    EXPECT_TRUE(copy->GetBlocksRaycasts());
    EXPECT_TRUE(copy->GetIgnoreParentGroups());
}
} // namespace
