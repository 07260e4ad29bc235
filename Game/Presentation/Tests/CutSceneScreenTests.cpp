// The cut scenes' screens: their fades at their speeds, the packs that hold
// them, and the Void's and the flower's movements.

#include "Game/Presentation/Tests/CutSceneTestScene.h"

using namespace CutSceneTestsDetail;

namespace CutSceneTestsDetail
{
class CutSceneScreenTest : public ::testing::Test
{
protected:
    GameTesting::GameWorld world;
    GameTesting::TestClock clock;

    template <class T>
    Ref<T> MakeScreen(const std::string& name, Vector3 position = Vector3(0.0f, 0.0f, 0.0f),
                      const Ref<OrvexEngine::GameObject>& parent = nullptr)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
        LevelFlowTesting::GiveRenderer(go);
        go->get_transform()->set_position(position);
        Ref<T> screen = world.Add<T>(go);
        screen->Initialize();
        screen->Reset();
        return screen;
    }
    static bool Drawn(const Ref<QZ_CutSceneScreen>& s)
    {
        return s->GetComponent<OrvexEngine::Renderer>()->get_enabled();
    }
    static float DrawnAlpha(const Ref<QZ_CutSceneScreen>& s)
    {
        return s->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial()->GetColor(Game::Text("_Color")).a;
    }
    // Frames until the screen's flag says its fade is done (at most 100).
    int FramesUntilDone(const Ref<QZ_CutSceneScreen>& s)
    {
        int n = 0;
        while (!s->IsAnimationDone() && n < 100)
        {
            clock.Frame(kDt);
            s->UpdateLogic();
            n++;
        }
        return n;
    }
};
} // namespace CutSceneTestsDetail

// Fades between the hidden and the shown alpha at their speeds, the renderer
// off only when nothing would be drawn; a fade-out that is asked for while
// the screen still fades in waits for the fade-in and leaves it shown.
TEST_F(CutSceneScreenTest, ScreensFadeAtTheirSpeedsAndDrawOnlyWhatIsSeen)
{
    Ref<QZ_CutSceneScreen> s = MakeScreen<QZ_CutSceneScreen>("Screen");
    s->ForceShow();
    s->Hide();
    EXPECT_TRUE(Drawn(s));
    EXPECT_EQ(6, FramesUntilDone(s)) << "1 / 1.5 s at 8 frames a second";
    EXPECT_TRUE(s->hidden);
    EXPECT_FALSE(Drawn(s));
    EXPECT_EQ(0.0f, DrawnAlpha(s));

    s->Show();
    EXPECT_TRUE(Drawn(s)) << "on at once";
    EXPECT_EQ(4, FramesUntilDone(s)) << "1 / 2.5 s";
    EXPECT_EQ(1.0f, DrawnAlpha(s));

    s->alphaWhenHidden = 0.3f;
    s->ForceHide();
    EXPECT_TRUE(Drawn(s)) << "a screen hidden at 0.3 is still seen";
    EXPECT_EQ(0.3f, DrawnAlpha(s));

    s->alphaWhenHidden = 0.0f;
    s->ForceHide();
    s->Show();
    clock.Frame(kDt);
    s->UpdateLogic();
    s->HideCompletely();
    FramesUntilDone(s);
    EXPECT_FALSE(s->hidden) << "the fade-in ends first and clears the request";
    EXPECT_FALSE(s->IsHidingCompletely());
    EXPECT_EQ(1.0f, s->currentAlpha);
    s->HideCompletely();
    EXPECT_EQ(6, FramesUntilDone(s));
    EXPECT_TRUE(s->hidden);
    EXPECT_FALSE(Drawn(s));
}

// A pack holds the screens among its direct children, in child order.
TEST_F(CutSceneScreenTest, APackHoldsTheScreensOfItsChildrenInOrder)
{
    Ref<QZ_CutSceneScreenPack> pack = world.MakeWith<QZ_CutSceneScreenPack>("Pack");
    std::vector<Ref<QZ_CutSceneScreen>> screens;
    for (int i = 0; i < 5; i++)
    {
        if (i == 1 || i == 3)
            world.Make("Plain", pack->get_gameObject());
        else
            screens.push_back(MakeScreen<QZ_CutSceneScreen>("Screen", Vector3(), pack->get_gameObject()));
    }
    pack->Initialize();
    ASSERT_EQ(3u, pack->cutSceneScreens.Length());
    for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(screens[i].Get(), pack->cutSceneScreens[i].Get());
    pack->ForceHide();
    for (const Ref<QZ_CutSceneScreen>& s : screens)
        EXPECT_TRUE(s->hidden && !Drawn(s));
    pack->ForceShow();
    for (const Ref<QZ_CutSceneScreen>& s : screens)
        EXPECT_TRUE(!s->hidden && Drawn(s) && s->currentAlpha == 1.0f);
}

// A Void screen moves along the line from the centre through its place: in
// at its show speed, out at its hide speed; one at the centre stays there.
TEST_F(CutSceneScreenTest, AVoidScreenClosesInAndGoesOutAlongItsLine)
{
    struct Case
    {
        Vector3 start;
        float target;
        int frames;
        Vector3 end;
    };
    const Case cases[] = {
        {Vector3(0.0f, 0.0f, 2.0f), 0.5f, 16, Vector3(0.0f, 20.0f, 2.0f)},    // 20 units at 10 a second
        {Vector3(0.0f, 0.0f, 2.0f), 1.5f, 6, Vector3(0.0f, -20.0f, 2.0f)},    // 20 units at 30 a second
        {Vector3(30.0f, 40.0f, 0.0f), 0.5f, 12, Vector3(15.0f, 40.0f, 0.0f)}, // 15 units
        {Vector3(0.0f, 40.0f, 0.0f), 0.5f, 0, Vector3(0.0f, 40.0f, 0.0f)},    // at the centre
    };
    for (const Case& c : cases)
    {
        Ref<QZ_CutSceneScreenVoid> v = MakeScreen<QZ_CutSceneScreenVoid>("Void", c.start);
        v->ForceShow();
        v->SetTargetDistanceToScreenCenter(c.target);
        int n = 0;
        while (v->distanceToScreenCenter != v->targetDistanceToScreenCenter && n < 100)
        {
            clock.Frame(kDt);
            v->Update();
            n++;
        }
        EXPECT_EQ(c.frames, n) << c.start.x << "," << c.start.y << " to " << c.target;
        const Vector3 p = v->get_transform()->get_position();
        EXPECT_NEAR(c.end.x, p.x, 1e-4f);
        EXPECT_NEAR(c.end.y, p.y, 1e-4f);
        EXPECT_EQ(c.end.z, p.z);
        v->ForceHide();
        v->SetTargetDistanceToScreenCenter(1.0f);
        clock.Frame(kDt);
        v->Update();
        EXPECT_EQ(p, v->get_transform()->get_position()) << "a hidden Void screen stays put";
    }
}

// The flower screen's angle wraps at a full turn without a jump in its step.
TEST_F(CutSceneScreenTest, AFlowerScreenCurlsAboutItsPlaceAndItsAngleWraps)
{
    Ref<QZ_CutSceneScreenFlower> f = MakeScreen<QZ_CutSceneScreenFlower>("Flower", Vector3(10.0f, 0.0f, 3.0f));
    EXPECT_NEAR(10.06f, f->get_transform()->get_position().x, 1e-5f) << "reset places it at angle 0";
    f->rotationSpeed = 8.0f; // one radian a frame
    float last = f->currentAngle;
    for (int i = 0; i < 10; i++)
    {
        clock.Frame(kDt);
        f->Update();
        float step = f->currentAngle - last;
        if (step < 0.0f)
            step += 6.2831855f;
        EXPECT_NEAR(1.0f, step, 1e-5f);
        EXPECT_LT(f->currentAngle, 6.2831855f);
        last = f->currentAngle;
    }
    EXPECT_EQ(3.0f, f->get_transform()->get_position().z);
}
