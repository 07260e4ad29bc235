#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudSlidingBar.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudSlidingBarTestsDetail
{
// Counts the writes of its value.
class SlidingBarProbe : public QZ_HudSlidingBar
{
    ORVEX_SCRIPT_OBJECT(SlidingBarProbe, QZ_HudSlidingBar)
public:
    std::vector<float> written;
    void OnUpdateSlidingBarValue(float slidingValue) override { written.push_back(slidingValue); }
};

constexpr float kTrackWidth = 100.0f;

// A bar of the class: a track quad, its knob child (the first child) with
// the two ball looks.
template <class T>
Ref<T> MakeBar(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, kTrackWidth, 10.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    HudTestContent::GiveMesh(world.Make(MT::kSlidingBarKnob, go), HudTestContent::Quad(name + "Knob", 8.0f, 8.0f),
                             HudTestContent::FlatMaterial(Color(1, 0, 0, 1)));
    Ref<T> b = world.Add<T>(go);
    b->alignment = HudAlignment::Center;
    return b;
}

float KnobX(QZ_HudSlidingBar& b)
{
    return b.slidingBarValue->get_transform()->get_localPosition().x;
}

void Hold(QZ_HudElement& b, float relativeX)
{
    b.my_enabled = true;
    b.isActivated = true;
    b.relativeClickPosition = OrvexEngine::Vector2(relativeX, 0.5f);
    b.ApplyHudElementEffects();
}

void Lift(QZ_HudElement& b)
{
    b.isActivated = false;
    b.ApplyHudElementEffects();
}

// The trace lines of the sound test's effect, from the start of the prefix on.
std::vector<std::string> TestFx(GameTesting::GameWorld& world, const char* prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : world.TakeTrace())
        if (line.rfind(prefix, 0) == 0 && line.find(MT::kSlidingBarTestFx) != std::string::npos)
            lines.push_back(line);
    return lines;
}

// A finger across the track: dead zones at both ends, the value in between
// and the knob moving left as the value grows; a margin of 0.5 makes a switch.
TEST(QZ_HudSlidingBar, TheFingerSetsTheValueThroughTheDeadZones)
{
    const struct
    {
        float margin, touch, value;
    } cases[] = {
        {0.2f, 0.1f, 0.0f},  {0.2f, 0.2f, 0.0f},  {0.2f, 0.35f, 0.25f}, {0.2f, 0.5f, 0.5f}, {0.2f, 0.8f, 1.0f},
        {0.2f, 0.9f, 1.0f},  {0.2f, -0.3f, 0.0f}, {0.2f, 1.4f, 1.0f},   {0.5f, 0.3f, 0.0f}, {0.5f, 0.5f, 0.0f},
        {0.5f, 0.51f, 1.0f}, {0.5f, 0.9f, 1.0f},  {0.0f, 0.25f, 0.25f},
    };
    GameTesting::GameWorld world;
    Ref<SlidingBarProbe> b = MakeBar<SlidingBarProbe>(world, "HudTestBar");
    world.hud->AddHudElement(b->get_gameObject()->get_name());
    const float w = b->quad.width;
    ASSERT_NEAR(kTrackWidth, w, 1e-3f);
    for (const auto& c : cases)
    {
        b->margin = c.margin;
        b->SetSlidingBarValue(c.value > 0.5f ? 0.0f : 1.0f); // start away from the answer
        b->written.clear();
        Hold(*b, c.touch);
        EXPECT_NEAR(c.value, b->GetSliderValue(), 1e-5f) << c.margin << " at " << c.touch;
        ASSERT_EQ(1u, b->written.size()) << c.margin << " at " << c.touch << ": one write per change";
        EXPECT_NEAR(c.value, b->written[0], 1e-5f);
        const float knob = c.margin == 0.5f ? -w * c.value : w * (0.5f - c.margin - c.value * (1 - 2 * c.margin));
        EXPECT_NEAR(knob, KnobX(*b), 1e-3f) << c.margin << " at " << c.touch;
        Hold(*b, c.touch);
        EXPECT_EQ(1u, b->written.size()) << "a finger that stays still wrote again";
        Lift(*b);
    }
}

// The keys step by half the margin, clamped, and write the value once more
// after the step, also when it did not change.
TEST(QZ_HudSlidingBar, KeysStepByHalfTheMarginAndWriteAgain)
{
    const struct
    {
        float from;
        bool right;
        float to;
        std::vector<float> written;
    } cases[] = {
        {0.95f, true, 1.0f, {1.0f, 1.0f}}, {1.0f, true, 1.0f, {1.0f}},         {0.5f, true, 0.6f, {0.6f, 0.6f}},
        {0.5f, false, 0.4f, {0.4f, 0.4f}}, {0.05f, false, 0.0f, {0.0f, 0.0f}}, {0.0f, false, 0.0f, {0.0f}},
    };
    GameTesting::GameWorld world;
    Ref<SlidingBarProbe> b = MakeBar<SlidingBarProbe>(world, "HudTestBar");
    world.hud->AddHudElement(b->get_gameObject()->get_name());
    for (const auto& c : cases)
    {
        b->SetSlidingBarValue(c.from);
        b->written.clear();
        if (c.right)
            b->DoRightIntroAction();
        else
            b->DoLeftIntroAction();
        EXPECT_NEAR(c.to, b->GetSliderValue(), 1e-5f) << c.from << (c.right ? " right" : " left");
        ASSERT_EQ(c.written.size(), b->written.size()) << c.from << (c.right ? " right" : " left");
        for (size_t i = 0; i < c.written.size(); i++)
            EXPECT_NEAR(c.written[i], b->written[i], 1e-5f);
    }
}

// Each bar reads its manager's value when it goes on the HUD and writes the
// finger's value into it; the mouse speed keeps its floor of 0.1.
TEST(QZ_HudSlidingBar, EachBarReadsAndWritesItsManager)
{
    GameTesting::GameWorld world;
    world.audio->SetSongVolume(0.3f);
    world.audio->SetFXVolume(0.6f);
    world.audio->SetVoiceVolume(0.9f);
    world.input->SetMouseSpeed(0.7f);
    Ref<QZ_HudSlidingBarMusic> music = MakeBar<QZ_HudSlidingBarMusic>(world, MT::kSettings2To6[0]);
    Ref<QZ_HudSlidingBarSFX> fx = MakeBar<QZ_HudSlidingBarSFX>(world, MT::kSettings2To6[1]);
    Ref<QZ_HudSlidingBarVoice> voice = MakeBar<QZ_HudSlidingBarVoice>(world, MT::kSettings2To6[2]);
    Ref<QZ_HudSlidingBarMouseSensibility> mouse = MakeBar<QZ_HudSlidingBarMouseSensibility>(world, "HudSettingsMouse");
    const struct
    {
        QZ_HudSlidingBar* bar;
        float shown;
        std::function<float()> read;
    } bars[] = {
        {music.Get(), 0.3f, [&] { return world.audio->GetSongVolume(); }},
        {fx.Get(), 0.6f, [&] { return world.audio->GetFXVolume(); }},
        {voice.Get(), 0.9f, [&] { return world.audio->GetVoiceVolume(); }},
        {mouse.Get(), 0.7f, [&] { return world.input->GetMouseSpeed(); }},
    };
    for (const auto& b : bars)
    {
        world.hud->AddHudElement(b.bar->get_gameObject()->get_name());
        const std::string name = Game::Utf8(b.bar->get_gameObject()->get_name());
        EXPECT_FLOAT_EQ(b.shown, b.bar->GetSliderValue()) << name;
        EXPECT_NEAR(b.bar->quad.width * (0.5f - 0.2f - b.shown * 0.6f), KnobX(*b.bar), 1e-3f);
        Hold(*b.bar, 0.5f);
        EXPECT_FLOAT_EQ(0.5f, b.read());
        Lift(*b.bar);
    }
    mouse->SetSlidingBarValue(0.05f);
    EXPECT_FLOAT_EQ(0.05f, mouse->GetSliderValue());
    EXPECT_FLOAT_EQ(0.1f, world.input->GetMouseSpeed());
    music->SetSlidingBarValue(0.0f);
    EXPECT_FLOAT_EQ(0.0f, world.audio->GetSongVolume());
}

// The sound test sounds on the bar and its first child while one sound bar
// is held, stops once none is, and a bar leaves the test alone while another
// is held; the knob shows the selected ball while its bar is touched.
TEST(QZ_HudSlidingBar, TheSoundTestPlaysWhileASoundBarIsHeld)
{
    GameTesting::GameWorld world;
    Ref<QZ_HudSlidingBarMusic> music = MakeBar<QZ_HudSlidingBarMusic>(world, MT::kSettings2To6[0]);
    Ref<QZ_HudSlidingBarSFX> fx = MakeBar<QZ_HudSlidingBarSFX>(world, MT::kSettings2To6[1]);
    Ref<QZ_HudSlidingBarVoice> voice = MakeBar<QZ_HudSlidingBarVoice>(world, MT::kSettings2To6[2]);
    fx->NotSelectedBall = HudTestContent::Quad("BallIdle", 8.0f, 8.0f);
    fx->SelectedBall = HudTestContent::Quad("BallSelected", 8.0f, 8.0f);
    for (const char* name : {MT::kSettings2To6[0], MT::kSettings2To6[1], MT::kSettings2To6[2]})
        world.hud->AddHudElement(Game::Text(name));
    EXPECT_EQ(fx, music->fxBar);
    EXPECT_EQ(voice, music->voiceBar);
    EXPECT_EQ(music, voice->musicBar);
    world.TakeTrace();

    Hold(*fx, 0.5f);
    const std::vector<std::string> played = TestFx(world, "audio.PlayFx");
    ASSERT_EQ(2u, played.size()) << "the test sounds on the bar and on its first child";
    EXPECT_NE(played[0], played[1]);
    auto knobMesh = [&] { return fx->slidingBarValue->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh(); };
    Hold(*fx, 0.6f);
    EXPECT_EQ(fx->SelectedBall, knobMesh());
    world.TakeTrace();

    // While the effects bar is held, the others neither play nor stop it.
    music->ApplyHudElementEffects();
    voice->ApplyHudElementEffects();
    EXPECT_TRUE(TestFx(world, "audio.StopFx").empty()) << "another bar stopped the test while one is held";

    fx->isActivated = false;
    fx->ApplyHudElementEffects();
    EXPECT_EQ(2u, TestFx(world, "audio.StopFx").size()) << "letting go stops the test";
    fx->ApplyHudElementEffects();
    EXPECT_EQ(fx->NotSelectedBall, knobMesh());
    EXPECT_FLOAT_EQ(fx->PositionToValue(0.6f), world.audio->GetFXVolume()) << "the last value stays";

    world.TakeTrace();
    world.hud->RemoveHudElement(Game::Text(MT::kSettings2To6[1]));
    EXPECT_EQ(2u, TestFx(world, "audio.StopFx").size());
    EXPECT_FALSE(fx->slidingBarValue->GetComponent<OrvexEngine::Renderer>()->get_enabled());
}

// The mouse bar links its neighbour on its first frame after a reset: the
// minigame pause settings' back button there, the main one in other menu
// states, none outside menu mode.
TEST(QZ_HudSlidingBarMouseSensibility, LinksItsNeighbourByState)
{
    const struct
    {
        GameState state;
        const char* linked; // null: nothing
    } cases[] = {
        {GameState::SettingsMenu, MT::kMouseBarNeighbour[1]},
        {GameState::PauseMinigameSettingsMenu, MT::kMouseBarNeighbour[0]},
        {GameState::PauseSettingsMenu, nullptr},
    };
    for (const auto& c : cases)
    {
        GameTesting::GameWorld world;
        for (const char* name : MT::kMouseBarNeighbour)
        {
            Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
            HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 10.0f, 10.0f),
                                     HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
            world.Add<QZ_HudButton>(go);
            world.hud->AddHudElement(Game::Text(name));
        }
        world.menu->currentGameState = c.state;
        Ref<QZ_HudSlidingBarMouseSensibility> mouse =
            MakeBar<QZ_HudSlidingBarMouseSensibility>(world, "HudSettingsMouse");
        world.hud->AddHudElement(Game::Text("HudSettingsMouse"));
        mouse->ApplyHudElementEffects();
        EXPECT_TRUE(mouse->mInit);
        const Ref<QZ_HudElement> expected = c.linked ? world.hud->GetHudElement(Game::Text(c.linked)) : nullptr;
        EXPECT_EQ(expected, mouse->mRightAuxHudElement) << int(c.state);
    }
}
} // namespace HudSlidingBarTestsDetail

ORVEX_SCRIPT_CLASS(HudSlidingBarTestsDetail::SlidingBarProbe, "Assembly-CSharp.dll", "", "SlidingBarProbe") {}
