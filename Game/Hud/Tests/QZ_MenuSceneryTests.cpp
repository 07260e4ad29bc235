/*
 * Checks the moving decor behind the menus: the magenta layer's scrolling and sparks, a layer's
 * looping sound, the void's size and the calls that run down a tree of layers. Tests build their
 * objects in a fresh GameWorld through MakeLayer or MakeWith, call Initialize and usually Reset,
 * overwrite the fields that would be random, and then step a TestClock and call the layer's update
 * by hand. What a layer drew is read back from its material, its transform or the world's trace,
 * besides its own fields. The clock has to advance before the update, since the expected values
 * count the frame just begun. Random draws come from DecorRandom, whose state is global, so tests
 * that depend on it set it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/Hud/QZ_MenuScenery.h"
#include "Game/Presentation/SceneryTexts.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace MenuSceneryTestsDetail
{
// A frame length exact in binary, so times reach their limits exactly.
constexpr double kFrame = 0.125;

// Builds the object, gives it a quad and a white opaque material of its name, and adds the
// component last, so the renderer is already there when the component arrives. Pass false for
// withRenderer to get a layer that merely groups its children; Lighting, Offset and TintAlpha must
// not be called on such a layer, because they use the renderer without checking it.
template <class T>
Ref<T> MakeLayer(GameTesting::GameWorld& world, const std::string& name, const Ref<OrvexEngine::GameObject>& parent,
                 bool withRenderer = true)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    if (withRenderer)
        HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                                 HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    return world.Add<T>(go);
}

// Reads the light from the renderer's material, so a test sees what was really handed over for
// drawing and not a field of the layer.
Color Lighting(QZ_MenuBackground& layer)
{
    return layer.GetComponent<OrvexEngine::Renderer>()->get_material()->GetColor(
        Game::Text(SceneryTexts::kMagentaLightingColor));
}

// The property name chooses which of the layer's two scrolling textures is read.
Vector2 Offset(QZ_MenuBackground& layer, const char* property)
{
    return layer.GetComponent<OrvexEngine::Renderer>()->get_material()->GetTextureOffset(Game::Text(property));
}

// Goes through the shared material, where the fade tests find the tint. Layers in a tree can be
// told apart because MakeLayer asks for a material for each one.
float TintAlpha(QZ_MenuBackground& layer)
{
    return layer.GetComponent<OrvexEngine::Renderer>()
        ->get_sharedMaterial()
        ->GetColor(Game::Text(GameTexts::kHudTintProperty))
        .a;
}

// Infinity fails here as well as NaN, so a division by zero is caught whichever of the two it
// gives.
bool Finite(const Color& c)
{
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// A magenta layer whose random parts are switched off, so its light follows
// the shaped part alone.
Ref<QZ_MenuBackgroundMagenta> QuietMagenta(GameTesting::GameWorld& world)
{
    Ref<QZ_MenuBackgroundMagenta> m = MakeLayer<QZ_MenuBackgroundMagenta>(world, "HudTestMagenta", nullptr);
    // Reset has to come before the settings below: it draws the speeds and the current spark
    // length while the variances still have their defaults. A test that needs exact speeds or an
    // exact first spark must therefore set those fields itself.
    m->Initialize();
    m->Reset();
    m->randomSparkAmount = 0.0f;
    m->resparkChance = 0.0f;
    m->sparkTimeVariance = 0.0f;
    m->nonSparkTimeVariance = 0.0f;
    // At 1 the shaped part reaches the light unscaled, so expected colours can be written straight
    // from the shape.
    m->cyclicSparkAmount = 1.0f;
    // The base alpha of 0.5 is unlike the 1 the spark test expects of the light, so a light that
    // copied the base's alpha would be noticed.
    m->colorBase = Color(0.25f, 0.25f, 0.25f, 0.5f);
    // Three different channels: an intensity p moves red by p, leaves green alone and moves blue
    // by p / 2.
    m->maxColor = Color(1.0f, 0.0f, 0.5f, 1.0f);
    return m;
}

TEST(QZ_MenuBackgroundMagenta, StartsWithItsDefaultsAtItsDepth)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> m = MakeLayer<QZ_MenuBackgroundMagenta>(world, "HudTestMagenta", nullptr);
    // The starting z of 9 differs from the layer's own depth, so the check below shows that
    // Initialize replaces z with -7 and keeps x and y.
    m->get_transform()->set_position(Vector3(3, 4, 9));
    m->Initialize();
    EXPECT_EQ(Vector3(3, 4, -7), m->get_transform()->get_position());
    EXPECT_TRUE(m->couldUpdateLastFrame);
    EXPECT_EQ(world.brush.Get(), m->brushManager.Get());
    // Name, value and expectation sit in one table so that a failure prints which default changed.
    const struct
    {
        const char* name;
        float value, expected;
    } defaults[] = {
        {"moveSpeedVariancePerc", m->moveSpeedVariancePerc, 0.01f},
        {"sparkTime", m->sparkTime, 0.2f},
        {"nonSparkTime", m->nonSparkTime, 1.0f},
        {"sparkTimeVariance", m->sparkTimeVariance, 0.1f},
        {"nonSparkTimeVariance", m->nonSparkTimeVariance, 0.5f},
        {"randomSparkAmount", m->randomSparkAmount, 0.05f},
        {"cyclicSparkAmount", m->cyclicSparkAmount, 0.05f},
        {"cyclicFadeInTimePerc", m->cyclicFadeInTimePerc, 0.2f},
        {"resparkChance", m->resparkChance, 0.01f},
        {"initSpeed", m->initSpeed, 0.1f},
        {"maxSpeed", m->maxSpeed, 100.0f},
        {"minSpeed", m->minSpeed, 0.05f},
        {"magentaSpeedFactor", m->magentaSpeedFactor, 3.0f},
        {"magentaTransitionSpeed", m->magentaTransitionSpeed, 2.0f},
        {"tiling1", m->tiling1, 6.0f},
        {"tiling2", m->tiling2, 8.0f},
        {"maxAlpha", m->maxAlpha, 0.5f},
    };
    for (const auto& d : defaults)
        EXPECT_EQ(d.expected, d.value) << d.name;
    EXPECT_EQ(QZ_MenuBackgroundMagenta::ColorMode::Add, m->maxColorMode);
    EXPECT_EQ(Color(0.3176f, 0.0f, 0.6666f, 1.0f), m->maxColor);
    EXPECT_EQ(Color(0, 0, 0, 1), m->colorBase);
}

// Reset draws the spark length and the start speeds in their ranges: along
// x only, one way, when the movement is restricted.
TEST(QZ_MenuBackgroundMagenta, ResetDrawsSpeedsInTheirRanges)
{
    GameTesting::GameWorld world;
    // A fixed seed makes the 40 layers below draw the same numbers on every run, so a value out of
    // range can be reproduced.
    DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(11));
    for (bool restricted : {false, true})
        for (int round = 0; round < 20; round++)
        {
            Ref<QZ_MenuBackgroundMagenta> m = MakeLayer<QZ_MenuBackgroundMagenta>(world, "HudTestMagenta", nullptr);
            m->restrictMovementToNegX = restricted;
            m->Initialize();
            m->Reset();
            // X and y alternate in this array, so the odd indices 1 and 3 are the y speeds.
            const float speeds[4] = {m->currentMoveSpeed1X, m->currentMoveSpeed1Y, m->currentMoveSpeed2X,
                                     m->currentMoveSpeed2Y};
            for (int i = 0; i < 4; i++)
            {
                const bool alongY = i % 2 == 1;
                if (restricted && alongY)
                    EXPECT_EQ(0.0f, speeds[i]) << i;
                else
                {
                    // The bound is the default initSpeed of 0.1: from -0.1 to 0.1 when free, from
                    // 0 to 0.1 when restricted.
                    EXPECT_LE(restricted ? 0.0f : -0.1f, speeds[i]) << i;
                    EXPECT_GE(0.1f, speeds[i]) << i;
                }
            }
            // The variance only adds to the length: 0.2 s plus at most 0.1 s gives 0.2 to 0.3 s.
            EXPECT_LE(0.2f, m->currentSparkTime);
            EXPECT_GE(0.3f, m->currentSparkTime);
            EXPECT_FALSE(m->sparking);
            EXPECT_EQ(0.0f, m->currentTime);
        }
}

// The layer draws its speeds and sparks from the decor's own generator: a
// menu shown for many frames leaves the shared generator (the levels')
// where it was, and the same decor state gives the same layer whatever the
// shared state.
TEST(QZ_MenuBackgroundMagenta, DrawsFromTheDecorGeneratorAndLeavesTheSharedOneAlone)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    const OrvexEngine::RandomState decor = OrvexEngine::MakeRandomStateFromSeed(31);
    struct Drawn
    {
        float speeds[4];
        float sparkTime;
        Color light;
    };
    // Both generators are set before the layer exists, because Reset already draws from the
    // decor's. The clock lies outside the lambda and runs on, so the second run starts 5 s later
    // than the first and the results must still agree.
    const auto run = [&](uint32_t sharedSeed)
    {
        const OrvexEngine::RandomState shared = OrvexEngine::MakeRandomStateFromSeed(sharedSeed);
        OrvexEngine::SetRandomState(shared);
        DecorRandom::SetState(decor);
        Ref<QZ_MenuBackgroundMagenta> m = MakeLayer<QZ_MenuBackgroundMagenta>(world, "HudTestMagenta", nullptr);
        // Shorter than the default pause of 1 s, so that the 40 frames, 5 s in all, hold more
        // sparks.
        m->nonSparkTime = 0.25f;
        m->Initialize();
        m->Reset();
        // Copied before any frame runs, since the speeds drift once UpdateState is called.
        Drawn d{{m->currentMoveSpeed1X, m->currentMoveSpeed1Y, m->currentMoveSpeed2X, m->currentMoveSpeed2Y},
                m->currentSparkTime,
                {}};
        for (int frame = 0; frame < 40; frame++)
        {
            clock.Frame(kFrame);
            m->UpdateState();
        }
        d.light = Lighting(*m);
        // All four words are compared, so even a single draw from the shared generator during the
        // 40 frames shows.
        const OrvexEngine::RandomState after = OrvexEngine::GetRandomState();
        EXPECT_TRUE(after.x == shared.x && after.y == shared.y && after.z == shared.z && after.w == shared.w)
            << "the menu's layer stepped the shared generator";
        const OrvexEngine::RandomState stepped = DecorRandom::GetState();
        // A change in either of the two words is enough to prove that the decor's generator was
        // stepped.
        EXPECT_FALSE(stepped.w == decor.w && stepped.x == decor.x) << "the layer drew nothing from the decor's";
        return d;
    };
    const Drawn first = run(5);
    const Drawn second = run(77);
    // Compared exactly and not within a tolerance: the same draws in the same order must give the
    // same bits.
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(first.speeds[i], second.speeds[i]) << i;
    EXPECT_EQ(first.sparkTime, second.sparkTime);
    EXPECT_EQ(first.light, second.light);
}

// CorrectSpeed limits the size of a speed and keeps its sign: 0.001 rises to the minimum 0.05,
// -0.001 goes to -0.05 and 250 falls to 100. Zero is the exception and stays zero, so a stopped
// axis is not set moving by the minimum. Speeds already at a limit pass unchanged.
TEST(QZ_MenuBackgroundMagenta, CorrectSpeedClampsAndKeepsAMinimumBothWays)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> m = MakeLayer<QZ_MenuBackgroundMagenta>(world, "HudTestMagenta", nullptr);
    const struct
    {
        float in, out;
    } cases[] = {{0.001f, 0.05f},    {-0.001f, -0.05f}, {0.0f, 0.0f},       {250.0f, 100.0f},
                 {-250.0f, -100.0f}, {0.07f, 0.07f},    {-100.0f, -100.0f}, {0.05f, 0.05f}};
    for (const auto& c : cases)
        EXPECT_EQ(c.out, m->CorrectSpeed(c.in)) << c.in;
}

// Each texture shows last frame's offset, which wraps back by one past
// either end; painting magenta brings the speed factor to 3 at 2 per second
// and freezes the speeds' drift.
TEST(QZ_MenuBackgroundMagenta, TexturesScrollAndSpeedUpOnceMagentaIsPainted)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> m = QuietMagenta(world);
    // Without variance the speeds stay as set, so each frame's step is an exact product.
    m->moveSpeedVariancePerc = 0.0f;
    m->currentOffset1 = m->currentOffset2 = Vector2(0, 0);
    m->currentMoveSpeed1X = 4.0f; // 0.5 a frame
    m->currentMoveSpeed1Y = -4.0f;
    // 2 a second over 0.125 s is 0.25 a frame, which is why the second texture shows 0, 0.25 and
    // 0.5.
    m->currentMoveSpeed2X = 2.0f;
    m->currentMoveSpeed2Y = 0.0f;
    // The shown columns are what the material holds after the frame, and next1 is the offset the
    // layer keeps for the following one. An offset of exactly 1 is kept; wrapping needs a value
    // beyond it, as when 1 + 0.5 = 1.5 becomes 0.5.
    const struct
    {
        Vector2 shown1, next1, shown2;
    } frames[] = {
        {{0, 0}, {0.5f, -0.5f}, {0, 0}},
        {{0.5f, -0.5f}, {1.0f, -1.0f}, {0.25f, 0}},
        {{1.0f, -1.0f}, {0.5f, -0.5f}, {0.5f, 0}}, // 1.5 and -1.5 came back by one
    };
    for (const auto& f : frames)
    {
        clock.Frame(kFrame);
        m->UpdateState();
        EXPECT_EQ(f.shown1, Offset(*m, SceneryTexts::kMagentaFirstTexture));
        EXPECT_EQ(f.next1, m->currentOffset1);
        EXPECT_EQ(f.shown2, Offset(*m, SceneryTexts::kMagentaSecondTexture));
    }
    EXPECT_EQ(1.0f, m->currentMagentaFactor);

    // Drift is switched back on here, so that the speed still being 4 further down is due to the
    // paint and not to a variance of zero.
    m->moveSpeedVariancePerc = 0.5f;
    world.brush->SetHasPaintedOnMagenta(true);
    // At 2 per second a frame adds 0.25, so the factor climbs from 1 to 3 in eight frames; the
    // ninth entry shows that it stops there.
    const float factors[] = {1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f, 3.0f};
    for (float expected : factors)
    {
        clock.Frame(kFrame);
        m->UpdateState();
        EXPECT_EQ(3.0f, m->targetMagentaFactor);
        EXPECT_EQ(expected, m->currentMagentaFactor);
    }
    EXPECT_EQ(4.0f, m->currentMoveSpeed1X) << "a speed drifted after magenta was painted";
    const Vector2 before = m->currentOffset2;
    clock.Frame(kFrame);
    m->UpdateState();
    // The step is 2 * 0.125 * 3 = 0.75. Starting from at most 1, the sum is at most 1.75, so
    // taking off one once is enough.
    float expected = before.x + 2.0f * 0.125f * 3.0f;
    if (expected > 1.0f)
        expected -= 1.0f;
    EXPECT_FLOAT_EQ(expected, m->currentOffset2.x) << "the factor speeds the scroll up";

    // The first frame after the change already moves the factor, by the same 0.25 as on the way
    // up: 3 becomes 2.75.
    world.brush->SetHasPaintedOnMagenta(false);
    clock.Frame(kFrame);
    m->UpdateState();
    EXPECT_EQ(2.75f, m->currentMagentaFactor) << "and eases back down";
    EXPECT_NE(4.0f, m->currentMoveSpeed1X) << "the speeds drift again";
}

TEST(QZ_MenuBackgroundMagenta, RestrictedMovementKeepsTheYSpeedsAtZero)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> m = QuietMagenta(world);
    m->restrictMovementToNegX = true;
    // Set by hand after Reset, to show that the update itself brings restricted y speeds to zero
    // and does not rely on Reset having done so.
    m->currentMoveSpeed1Y = m->currentMoveSpeed2Y = 3.0f;
    m->currentOffset1 = m->currentOffset2 = Vector2(0, 0);
    for (int i = 0; i < 4; i++)
    {
        clock.Frame(kFrame);
        m->UpdateState();
    }
    EXPECT_EQ(0.0f, m->currentMoveSpeed1Y);
    EXPECT_EQ(0.0f, m->currentMoveSpeed2Y);
    // A y speed of 3 let through for just one frame would have moved the offset by 0.375, so the
    // speeds must be cleared before the scroll uses them.
    EXPECT_EQ(0.0f, m->currentOffset1.y);
    // The x speed comes from Reset's draw, so the test asks for movement and not for an exact
    // distance.
    EXPECT_NE(0.0f, m->currentOffset1.x);
}

// A spark of 0.5 s with a first phase of a half: the light over its frames,
// then the base colour and a pause of 0.25 s before the next spark.
TEST(QZ_MenuBackgroundMagenta, ASparkLightsByItsShapeThenPauses)
{
    for (auto mode : {QZ_MenuBackgroundMagenta::ColorMode::Add, QZ_MenuBackgroundMagenta::ColorMode::Subtract})
    {
        GameTesting::TestClock clock;
        GameTesting::GameWorld world;
        Ref<QZ_MenuBackgroundMagenta> m = QuietMagenta(world);
        m->maxColorMode = mode;
        // Set along with currentSparkTime below: that one is the length of the spark already
        // running, while this one gives the length of the next, which the last row sees.
        m->sparkTime = 0.5f;
        m->cyclicFadeInTimePerc = 0.5f;
        m->nonSparkTime = 0.25f;
        // Starts in the middle of the cycle with a known length, in place of the pause and the
        // random length that Reset leaves.
        m->sparking = true;
        m->currentTime = 0.0f;
        m->currentSparkTime = 0.5f;
        const float sign = mode == QZ_MenuBackgroundMagenta::ColorMode::Add ? 1.0f : -1.0f;
        // With S = 0.5 and k = 0.5, the first frame has t = 0.125: 0.5 * |0.25 - 0.125| / 0.5 =
        // 0.125, times 0.375 / 0.5 = 0.75. After that f is t / S, so 0.5 and then 0.75. At t = 0.5
        // the spark ends and the time starts again from zero, which puts the next spark two frames
        // later, still with the base colour.
        const struct
        {
            float intensity; // 0 with the base colour
            bool sparking;
        } frames[] = {
            {0.125f * 0.75f, true},                // first phase: S |S k - t| / k, times |S - t| / S
            {0.5f * 0.5f, true},                   // then (1 - f) f
            {0.75f * 0.25f, true},  {0.0f, false}, // over at its length: the base colour
            {0.0f, false},                         // a pause of 0.25 s
            {0.0f, true},                          // the next spark begins
            {0.125f * 0.75f, true},
        };
        int n = 0;
        for (const auto& f : frames)
        {
            clock.Frame(kFrame);
            m->UpdateSparking();
            const Color c = Lighting(*m);
            // On the first frame red is 0.25 + 0.09375 = 0.34375 when adding and 0.15625 when
            // subtracting; blue moves half as far.
            const float p = sign * f.intensity;
            EXPECT_NEAR(0.25f + p, c.r, 1e-6f) << n;
            EXPECT_NEAR(0.25f, c.g, 1e-6f) << n;
            EXPECT_NEAR(0.25f + 0.5f * p, c.b, 1e-6f) << n;
            EXPECT_EQ(1.0f, c.a) << n;
            EXPECT_EQ(f.sparking, bool(m->sparking)) << n;
            n++;
        }
    }
}

// Once magenta is painted the light follows the game time's sine instead of sparks.
TEST(QZ_MenuBackgroundMagenta, PaintedMagentaGlowsWithTheGameTime)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackgroundMagenta> m = QuietMagenta(world);
    world.brush->SetHasPaintedOnMagenta(true);
    // Uneven frames, since the glow must depend on the total game time and not on a count of
    // frames.
    for (double dt : {0.25, 0.3, 0.125})
    {
        clock.Frame(dt);
        m->UpdateSparking();
        const float t = OrvexEngine::Time::get_time();
        // The sine takes the place of the spark's intensity, so red gets all of it and blue half.
        EXPECT_NEAR(0.25f + std::sin(t), Lighting(*m).r, 1e-5f) << t;
        EXPECT_NEAR(0.25f + 0.5f * std::sin(t), Lighting(*m).b, 1e-5f) << t;
    }
    EXPECT_FALSE(m->sparking);
}

// Sparks of no length, and no first phase, light and end at once and never
// give a colour that is not a number, even when every frame re-sparks.
TEST(QZ_MenuBackgroundMagenta, ZeroLengthSparksEndAtOnceWithoutNaN)
{
    // The shape divides by the spark's length and by the share of its first phase, so each is set
    // to zero alone and then both together, with and without a certain re-spark.
    const struct
    {
        const char* what;
        float sparkTime, fadeInShare, respark;
    } cases[] = {
        {"no length", 0.0f, 0.2f, 0.0f},
        {"no length, re-sparking every frame", 0.0f, 0.2f, 1.0f},
        {"no first phase", 0.25f, 0.0f, 0.0f},
        {"neither", 0.0f, 0.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        GameTesting::TestClock clock;
        GameTesting::GameWorld world;
        Ref<QZ_MenuBackgroundMagenta> m = QuietMagenta(world);
        m->sparkTime = c.sparkTime;
        m->cyclicFadeInTimePerc = c.fadeInShare;
        m->resparkChance = c.respark;
        m->nonSparkTime = 0.125f;
        // A second Reset is needed so that the current spark length is drawn from the length just
        // set.
        m->Reset();
        m->randomSparkAmount = 0.0f;
        int sparkingFrames = 0;
        for (int i = 0; i < 24; i++)
        {
            clock.Frame(kFrame);
            m->UpdateState();
            // An assertion that ends the test, so one bad colour is not reported again for each
            // later frame.
            ASSERT_TRUE(Finite(Lighting(*m))) << c.what << ", frame " << i;
            ASSERT_TRUE(std::isfinite(m->currentTime)) << c.what;
            sparkingFrames += m->sparking ? 1 : 0;
        }
        if (c.respark == 0.0f && c.sparkTime == 0.0f)
        {
            // The pause of 0.125 s is one frame long and a spark of no length ends on the frame
            // after it began, so the layer sparks on every second frame: 12 of 24.
            EXPECT_EQ(12, sparkingFrames) << c.what << ": begun one frame, over the next";
        }
        if (c.respark == 1.0f)
        {
            // A spark begun afresh each frame stays at the full intensity of 1, and red is 0.25 +
            // 1 = 1.25, not cut off at 1.
            EXPECT_NEAR(1.25f, Lighting(*m).r, 1e-6f) << c.what << ": lit at its whole shape";
        }
    }
}

// The four visibility operations run the base's, then start or stop the
// loop: with a fade on fading, at once on showing and hiding. A sound
// layer under a plain one follows its parent's calls.
TEST(QZ_MenuBackgroundWithFadeSound, ItsLoopSoundsWhileItIsShown)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackground> parent = MakeLayer<QZ_MenuBackground>(world, "HudTestMenuTrees", nullptr);
    Ref<QZ_MenuBackgroundWithFadeSound> sound =
        MakeLayer<QZ_MenuBackgroundWithFadeSound>(world, "HudTestMenuRiver", parent->get_gameObject());
    sound->Initialize();
    parent->Initialize();
    ASSERT_EQ(world.audio.Get(), sound->audioManager.Get());
    const std::string loop = MenuTexts::kMenuBackgroundLoopSound;
    // The last word of each trace line tells whether the sound fades. The rows run in order on the
    // same pair of layers, and no frame passes between them: after FadeOut the layer still counts
    // as shown, and after FadeIn it is still hidden as SetInvisible left it.
    const struct
    {
        void (QZ_MenuBackground::*call)();
        std::string line;
        bool shown;
    } cases[] = {
        {&QZ_MenuBackground::SetVisible, "audio.PlayFx " + loop + " HudTestMenuRiver true false", true},
        {&QZ_MenuBackground::FadeOut, "audio.StopFx " + loop + " HudTestMenuRiver true", true},
        {&QZ_MenuBackground::SetInvisible, "audio.StopFx " + loop + " HudTestMenuRiver false", false},
        {&QZ_MenuBackground::FadeIn, "audio.PlayFx " + loop + " HudTestMenuRiver true true", false},
        {&QZ_MenuBackground::PreReset, "audio.StopFx " + loop + " HudTestMenuRiver false", false},
    };
    for (const auto& c : cases)
    {
        // Empties the trace, so that a row sees just the lines its own call produced.
        world.TakeTrace();
        (parent.operator->()->*c.call)();
        std::vector<std::string> sounds = world.TraceStartingWith("audio.PlayFx");
        for (const std::string& line : world.TraceStartingWith("audio.StopFx"))
            sounds.push_back(line);
        // Comparing the whole list also catches a second play or stop, not only a missing one.
        EXPECT_EQ(std::vector<std::string>{c.line}, sounds) << c.line;
        EXPECT_EQ(c.shown, sound->IsVisible()) << c.line;
    }
}

// The void breathes by its share around its scale; going inside grows it to
// its largest at 1 a second, going outside brings it back, a change of mind
// turns at once and Force ends a change at its limit.
TEST(QZ_MenuVoid, BreathesGrowsAndShrinks)
{
    GameTesting::TestClock clock;
    GameTesting::GameWorld world;
    Ref<QZ_MainMenuVoid> v = world.MakeWith<QZ_MainMenuVoid>("HudTestVoid");
    v->get_transform()->set_localScale(Vector3(2, 4, 1));
    v->LateUpdate();
    EXPECT_EQ(Vector3(2, 4, 1), v->get_transform()->get_localScale()) << "moved before it was initialised";
    v->Initialize();
    v->Reset();
    // With no breathing the drawn scale is the starting scale times currentScale, which can be
    // compared exactly.
    v->scaleVariationPerc = 0.0f;
    using Call = void (QZ_MainMenuVoid::*)();
    // A frame of 0.25 s changes the scale by 0.25. The frame that lands exactly on 2 still counts
    // as animating; the next would reach 2.25, is held at 2 and ends the change. The last Force
    // jumps from 1.5 to 1 because the void was on its way outside.
    const struct
    {
        Call call; // before the frame, or null
        float scale;
        bool animating;
    } frames[] = {
        {&QZ_MainMenuVoid::GoInsideVoid, 1.25f, true},
        {nullptr, 1.5f, true},
        {nullptr, 1.75f, true},
        {nullptr, 2.0f, true},
        {nullptr, 2.0f, false}, // past the largest: held there
        {&QZ_MainMenuVoid::Force, 2.0f, false},
        {&QZ_MainMenuVoid::GoOutsideVoid, 1.75f, true},
        {nullptr, 1.5f, true},
        {&QZ_MainMenuVoid::GoInsideVoid, 1.75f, true}, // turns at once
        {&QZ_MainMenuVoid::GoOutsideVoid, 1.5f, true},
        {&QZ_MainMenuVoid::Force, 1.0f, false},
    };
    int n = 0;
    for (const auto& f : frames)
    {
        if (f.call)
            (v.operator->()->*f.call)();
        clock.Frame(0.25);
        v->LateUpdate();
        EXPECT_EQ(f.scale, v->currentScale) << n;
        EXPECT_EQ(f.animating, v->IsDoingAnimation()) << n;
        EXPECT_EQ(Vector3(2, 4, 1) * f.scale, v->get_transform()->get_localScale()) << n;
        n++;
    }

    // Breathing: 20 percent at pi/2 radians of game time.
    v->Reset();
    v->scaleVariationPerc = 0.2f;
    v->scalingSpeed = float(std::numbers::pi); // half a turn a second
    const float start = OrvexEngine::Time::get_time();
    // Half a second past a whole one is a peak, and rounding up first keeps it ahead of the clock.
    // From a start of 2.75 the peaks are 3.5, where the sine is -1, and 4.5, where it is 1, so
    // both directions get tested.
    const float peaks[2] = {std::ceil(start) + 0.5f, std::ceil(start) + 1.5f}; // sin(pi t) = +-1
    for (float peak : peaks)
    {
        const double step = (peak - OrvexEngine::Time::get_time()) / 8.0;
        for (int i = 0; i < 8; i++)
            clock.Frame(step);
        // One update after eight frames is enough, because the breathing is worked out from the
        // game time and not added up frame by frame.
        v->LateUpdate();
        const float sign = std::sin(float(std::numbers::pi) * peak) > 0.0f ? 1.0f : -1.0f;
        // The x scale of 2 goes to 1.6 or 2.4 and the y scale of 4 to 3.2 or 4.8; y has twice the
        // tolerance because it is twice as large.
        EXPECT_NEAR(2.0f * (1.0f + sign * 0.2f), v->get_transform()->get_localScale().x, 1e-3f) << peak;
        EXPECT_NEAR(4.0f * (1.0f + sign * 0.2f), v->get_transform()->get_localScale().y, 2e-3f) << peak;
    }
    // Breathing is applied on top when the transform is written and does not enter currentScale.
    EXPECT_EQ(1.0f, v->currentScale);
}

// The tree operations: the clamped alpha reaches every layer with a renderer
// (a layer without one keeps its value, its children are still set); the
// rear group's alpha, depth and visibility leave the front alone.
TEST(QZ_MenuBackground, TreeOperationsReachTheirGroups)
{
    GameTesting::GameWorld world;
    // The root has no renderer, the front hangs below it and the rear below the front, so every
    // operation must pass through a layer that it does not change itself.
    Ref<QZ_MenuBackground> root = MakeLayer<QZ_MenuBackground>(world, "HudTestRoot", nullptr, false);
    Ref<QZ_MenuBackground> front = MakeLayer<QZ_MenuBackground>(world, "HudTestFront", root->get_gameObject());
    Ref<QZ_MenuBackground> rear = MakeLayer<QZ_MenuBackground>(world, "HudTestRear", front->get_gameObject());
    rear->isLastBackground = true;
    rear->relativePosWhenSetZ = 2.0f;
    front->get_transform()->set_position(Vector3(1, 1, 1));
    rear->get_transform()->set_position(Vector3(5, 6, 0));
    for (const Ref<QZ_MenuBackground>& l : {rear, front, root})
        l->Initialize();
    // Only direct children are listed: the rear belongs to the front's list, not to the root's.
    ASSERT_EQ(1u, root->menuBackgrounds.Length());
    EXPECT_EQ(1.0f, front->currentAlphaPerc) << "read from the material";
    // A value no operation here would set, so any write to the root's own alpha shows.
    root->currentAlphaPerc = 0.3f;

    root->SetAllAlphaPerc(1.5f);
    EXPECT_EQ(0.3f, root->currentAlphaPerc);
    EXPECT_EQ(1.0f, front->currentAlphaPerc);
    EXPECT_EQ(1.0f, TintAlpha(*rear));
    // -2 is clamped to 0, the other end from the 1.5 above.
    root->SetLastBackgroundsAlphaPerc(-2.0f);
    EXPECT_EQ(0.0f, TintAlpha(*rear));
    EXPECT_EQ(1.0f, TintAlpha(*front));
    root->SetNonLastBackgroundsAlphaPerc(0.25f);
    EXPECT_EQ(0.25f, TintAlpha(*front));
    // The rear keeps its 0 although the call passes through its parent, the front.
    EXPECT_EQ(0.0f, TintAlpha(*rear));

    root->SetLastBackgroundsZ(10.0f);
    // The depth given plus the layer's own relativePosWhenSetZ: 10 + 2 = 12, with x and y kept.
    EXPECT_EQ(Vector3(5, 6, 12), rear->get_transform()->get_position());
    EXPECT_EQ(1.0f, front->get_transform()->get_position().z);

    root->SetInvisible();
    EXPECT_FALSE(front->IsVisible());
    EXPECT_FALSE(root->IsVisible()) << "no renderer, never visible";
    root->MakeLastBackgroundsVisible();
    // The rear shows while its parent stays hidden, so visibility belongs to a layer and is not
    // inherited.
    EXPECT_TRUE(rear->IsVisible());
    EXPECT_FALSE(front->IsVisible());
}

// A layer finds the scene's challenge switch itself.
TEST(QZ_MenuBackground, InitializeFindsTheChallengeSwitch)
{
    GameTesting::GameWorld world;
    Ref<QZ_MenuBackground> layer = MakeLayer<QZ_MenuBackground>(world, "HudTestLayer", nullptr);
    layer->Initialize();
    // With no switch in the scene Initialize still completes and leaves the reference empty.
    EXPECT_FALSE(Game::Alive(layer->challengeModeButton));
    Ref<QZ_HudButtonChallengeMode> button = world.MakeWith<QZ_HudButtonChallengeMode>("HudTestChallenge");
    // Initialize searches again on a second call, so a switch added later is picked up.
    layer->Initialize();
    EXPECT_EQ(button.Get(), layer->challengeModeButton.Get());
}
} // namespace MenuSceneryTestsDetail
