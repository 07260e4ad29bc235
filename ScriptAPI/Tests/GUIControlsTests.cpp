// The GUI's controls and styles, driven by behaviours whose OnGUI is a lambda
// and read back from the draws the recording device got.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIWindows/GUIWindow.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/GUIState.h"
#include "ScriptAPI/Event.h"
#include "ScriptAPI/GUI.h"
#include "ScriptAPI/GUISkin.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/SliderHandler.h"
#include "ScriptAPI/TextEditor.h"
#include "ScriptAPI/Tests/GUITestSupport.h"

namespace GUIControlsTestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Event;
using OrvexEngine::EventType;
using OrvexEngine::GUI;
using OrvexEngine::GUIContent;
using OrvexEngine::GUISkin;
using ScriptStyle = OrvexEngine::GUIStyle;
using OrvexEngine::GUIUtility;
using OrvexEngine::Rect;
using OrvexEngine::Vector2;
using SR::Ref;

namespace GUIControlsTesting
{
Ref<SR::String> Text(const char* text)
{
    return SR::String::FromUtf8(text);
}

// OnGUI also runs for input events. Tests that call a style's Draw themselves use this to do so in
// the repaint pass alone.
bool IsRepaint()
{
    return Event::get_current()->get_rawType() == EventType::Repaint;
}

class GUIControlsTest : public GUITesting::GUITest
{
protected:
    // The style's eight states with textures of their own, as the case gives them.
    Ref<ScriptStyle> StyleWith(const std::vector<int>& texturedStates)
    {
        Ref<ScriptStyle> style = ScriptStyle::New();
        // The order must match the enum below, since the cases use its values as indices here:
        // kNormal is 0 and kOnFocused is 7.
        Ref<OrvexEngine::GUIStyleState> states[8] = {style->get_normal(),   style->get_hover(),    style->get_active(),
                                                     style->get_focused(),  style->get_onNormal(), style->get_onHover(),
                                                     style->get_onActive(), style->get_onFocused()};
        for (int state : texturedStates)
        {
            // The map keeps the texture referenced and lets StateOf find it again. A later call
            // for the same state replaces the entry, so StateOf knows the most recent style's
            // textures.
            stateTextures[state] = MakeTexture();
            states[state]->set_background(stateTextures[state]);
        }
        return style;
    }
    // Which state's texture the draw showed (-1: none of them).
    int StateOf(const GUITesting::GUIDraw& draw) const
    {
        // Works because each textured state got a texture of its own, so a texture ID names one
        // state.
        for (const auto& [state, texture] : stateTextures)
            if (TextureIDOf(texture) == draw.texture)
                return state;
        return -1;
    }
    // Keyed by the enum's state index. A test that builds one style per case has to clear it in
    // between.
    std::map<int, Ref<OrvexEngine::Texture2D>> stateTextures;
};

// Values index the states array in StyleWith, key stateTextures and name the expected state in the
// cases.
enum
{
    kNormal,
    kHover,
    kActive,
    kFocused,
    kOnNormal,
    kOnHover,
    kOnActive,
    kOnFocused
};

TEST_F(GUIControlsTest, TheDrawnStateFollowsTheFlagsAndWhichStatesHaveBackgrounds)
{
    struct Case
    {
        const char* what;
        std::vector<int> textured;
        // The first four flags go to Draw as arguments, while the two after them are GUI state
        // that the lambda sets around the call. drawn is the state whose texture must appear.
        bool hover, active, on, focus;
        bool enabled, hoverEnabled;
        int drawn;
        uint8_t alpha;
    };
    // A state without a background gives way to a plainer one. Pressed and hovered with textures
    // for normal and hover shows hover, and on and hovered with only normal and on-normal shows
    // on-normal. Disabling the GUI drops hover but keeps on, and takes alpha from 255 to 128.
    const Case cases[] = {
        {"only normal", {kNormal}, true, true, false, true, true, true, kNormal, 255},
        {"pressed without an active look", {kNormal, kHover}, true, true, false, false, true, true, kHover, 255},
        {"pressed", {kNormal, kHover, kActive}, true, true, false, false, true, true, kActive, 255},
        {"focus falls back to hover", {kNormal, kHover}, false, false, false, true, true, true, kHover, 255},
        {"focus", {kNormal, kHover, kFocused}, true, false, false, true, true, true, kFocused, 255},
        {"on without on looks", {kNormal}, true, false, true, false, true, true, kNormal, 255},
        {"on", {kNormal, kOnNormal}, true, false, true, false, true, true, kOnNormal, 255},
        {"on and hovered", {kNormal, kOnNormal, kOnHover}, true, false, true, false, true, true, kOnHover, 255},
        {"disabled ignores hover", {kNormal, kHover}, true, false, false, false, false, true, kNormal, 128},
        {"disabled on", {kNormal, kOnNormal, kOnHover}, true, false, true, false, false, true, kOnNormal, 128},
        {"a window covers the control", {kNormal, kHover}, true, false, false, false, true, false, kNormal, 255},
    };
    for (const Case& c : cases)
    {
        // Otherwise a texture from an earlier case would still be matched to a state that this
        // case left bare.
        stateTextures.clear();
        Ref<ScriptStyle> style = StyleWith(c.textured);
        device.draws.clear();
        MonoBehaviour& behaviour = Spawn(
            [&]
            {
                if (!IsRepaint())
                    return;
                GetGUIState().enabled = c.enabled;
                GetGUIGlobalState().hoverEnabled = c.hoverEnabled;
                style->Draw(Rect(0, 0, 50, 20), c.hover, c.active, c.on, c.focus);
                // This flag is global and would carry over into the following cases, so it is put
                // back within the same pass.
                GetGUIGlobalState().hoverEnabled = true;
            },
            false);
        Repaint();
        ASSERT_EQ(1u, device.draws.size()) << c.what;
        EXPECT_EQ(c.drawn, StateOf(device.draws[0])) << c.what;
        EXPECT_EQ(c.alpha, device.draws[0].Color().a) << c.what << ": the disabled GUI halves alpha";
        // The lambda refers to this iteration's locals, and a behaviour left alive would also draw
        // in the next case, where exactly one draw is expected.
        DestroyObjectWithChecks(behaviour.GetGameObjectPtr());
    }
}

TEST_F(GUIControlsTest, EachEdgeIsSnappedToAPixelOnItsOwnAndTheOverflowGrowsTheBackground)
{
    Ref<ScriptStyle> style = StyleWith({kNormal});
    Ref<ScriptStyle> overflowing = StyleWith({kNormal});
    overflowing->get_overflow()->set_left(2);
    overflowing->get_overflow()->set_bottom(3);
    Spawn(
        [&]
        {
            if (!IsRepaint())
                return;
            // The edges are rounded, not the size. Left 10.4 goes to 10 and right 30.6 to 31; top
            // 10.6 goes to 11 and bottom 20.6 to 21, so the width becomes 21 while the height
            // stays 10.
            style->Draw(Rect(10.4f, 10.6f, 20.2f, 10.0f), false, false, false, false);
            // Overflow widens the drawn background and not the given rect: left 2 moves x to -2
            // and makes the width 22, and bottom 3 makes the height 13.
            overflowing->Draw(Rect(0, 0, 20, 10), false, false, false, false);
            // Wholly below the visible area: not drawn at all.
            style->Draw(Rect(0, 50000, 20, 10), false, false, false, false);
        },
        false);
    Repaint();
    // Three calls but two draws: the one below the visible area never reaches the device.
    ASSERT_EQ(2u, device.draws.size());
    EXPECT_EQ(Rectf(10, 11, 21, 10), device.draws[0].Bounds()) << "10.4 + 20.2 ends at 31, so the width is 21";
    EXPECT_EQ(Rectf(-2, 0, 22, 13), device.draws[1].Bounds());
}

TEST_F(GUIControlsTest, DrawTextureFitsCropsOrStretchesAndOnlyOnRepaint)
{
    Ref<OrvexEngine::Texture2D> wide = MakeTexture(200, 100);
    struct Case
    {
        OrvexEngine::ScaleMode mode;
        float aspect;
        Rectf screen;
        Rectf uv; // the drawn texture coordinates' range
    };
    // An aspect of 0 takes the ratio from the texture, here 200 / 100 = 2. Fitting it into 100 x
    // 100 gives a height of 50, centred at y = 25. Cropping fills the square and shows the middle
    // half of the texture, u from 0.25 to 0.75. An aspect of 0.5 gives a width of 50, centred at x
    // = 25.
    const Case cases[] = {
        {OrvexEngine::ScaleMode::StretchToFill, 0, Rectf(0, 0, 100, 100), Rectf(0, 0, 1, 1)},
        {OrvexEngine::ScaleMode::ScaleToFit, 0, Rectf(0, 25, 100, 50), Rectf(0, 0, 1, 1)},
        {OrvexEngine::ScaleMode::ScaleAndCrop, 0, Rectf(0, 0, 100, 100), Rectf(0.25f, 0, 0.5f, 1)},
        // An explicit aspect wins over the texture's size.
        {OrvexEngine::ScaleMode::ScaleToFit, 0.5f, Rectf(25, 0, 50, 100), Rectf(0, 0, 1, 1)},
    };
    for (const Case& c : cases)
    {
        device.draws.clear();
        MonoBehaviour& behaviour =
            Spawn([&] { GUI::DrawTexture(Rect(0, 0, 100, 100), wide, c.mode, true, c.aspect); }, false);
        // A press runs OnGUI as well, and DrawTexture must ignore it. The list is checked before
        // the repaint adds the one expected draw.
        Press(1, 1);
        EXPECT_TRUE(device.draws.empty()) << "drawn outside Repaint";
        Repaint();
        ASSERT_EQ(1u, device.draws.size());
        const GUITesting::GUIDraw& draw = device.draws[0];
        EXPECT_EQ(c.screen, draw.Bounds()) << int(c.mode);
        EXPECT_EQ(TextureIDOf(wide), draw.texture);
        // The range starts inside out, so the first vertex sets both ends. Cropping in these cases
        // cuts the sides, and u is the coordinate that shows it.
        float u0 = 1, u1 = 0;
        for (const GUITextureVertex& v : draw.vertices)
        {
            u0 = std::min(u0, v.uv.x);
            u1 = std::max(u1, v.uv.x);
        }
        EXPECT_FLOAT_EQ(c.uv.x, u0) << int(c.mode);
        EXPECT_FLOAT_EQ(c.uv.x + c.uv.width, u1) << int(c.mode);
        DestroyObjectWithChecks(behaviour.GetGameObjectPtr());
    }

    device.draws.clear();
    Spawn([] { GUI::DrawTexture(Rect(0, 0, 10, 10), nullptr); }, false);
    // Opened right before the repaint, so the count covers this pass alone.
    PreLogCapture log;
    Repaint();
    EXPECT_TRUE(device.draws.empty());
    EXPECT_EQ(1u, log.Count()) << "one warning per call without a texture";
}

TEST_F(GUIControlsTest, AButtonIsClickedByAReleaseInsideOfAPressItOwns)
{
    struct Case
    {
        Vector2 press, release;
        bool clicked;
    };
    // The button spans 0 to 50 on both axes, so x = 200 is outside. The second case lets go
    // outside. The third presses outside, so the button owns no press that the release inside
    // could finish.
    const Case cases[] = {{Vector2(10, 10), Vector2(20, 20), true},
                          {Vector2(10, 10), Vector2(200, 20), false},
                          {Vector2(200, 10), Vector2(10, 10), false}};
    for (const Case& c : cases)
    {
        // Counts over press, drag and release together: Button may return true for one of these
        // events and no more.
        int clicks = 0;
        bool changed = false;
        MonoBehaviour& behaviour = Spawn(
            [&]
            {
                if (GUI::Button(Rect(0, 0, 50, 50), Text("OK")))
                {
                    ++clicks;
                    // Read right after Button returns true, in the same pass, so it shows what a
                    // script sees when it handles the click.
                    changed = GUI::get_changed();
                }
            },
            false);
        Press(c.press.x, c.press.y);
        Drag(c.release.x, c.release.y);
        Release(c.release.x, c.release.y);
        EXPECT_EQ(c.clicked ? 1 : 0, clicks) << "press at " << c.press.x << ", release at " << c.release.x;
        EXPECT_EQ(c.clicked, changed) << "GUI.changed after a click";
        EXPECT_EQ(0, GUIUtility::get_hotControl()) << "the button stayed hot after the release";
        DestroyObjectWithChecks(behaviour.GetGameObjectPtr());
    }
}

TEST_F(GUIControlsTest, APictureButtonDrawsItsPictureOnlyOnRepaint)
{
    Ref<OrvexEngine::Texture2D> picture = MakeTexture(16, 8);
    std::vector<bool> results;
    Spawn([&] { results.push_back(GUI::Button(Rect(100, 100, 64, 32), picture)); }, false);
    // The drag runs OnGUI once without a click and without drawing, and the repaint runs it once
    // more. Hence two results, both false, and draws from the repaint only.
    Send(Mouse(InputEvent::kMouseDrag, 110, 110));
    Repaint();
    EXPECT_EQ((std::vector<bool>{false, false}), results);
    ASSERT_EQ(2u, device.draws.size()) << "the button's background and its picture";
    // The order matters: the background has to come first, or it would cover the picture.
    EXPECT_EQ(TextureIDOf(normalBackgrounds["button"]), device.draws[0].texture);
    EXPECT_EQ(TextureIDOf(picture), device.draws[1].texture);
    EXPECT_EQ(Rectf(100, 100, 16, 8), device.draws[1].Bounds()) << "the picture at the upper left, unscaled";
}

TEST_F(GUIControlsTest, AHeldScrollbarArrowStepsAtThePressAfter250MsThenEvery30Ms)
{
    float value = 50.0f;
    Ref<ScriptStyle> bar = skin->get_horizontalScrollbar();
    // Fixed widths give the arrows known places on the 200 pixel bar: the left one covers 0 to 10
    // and the right one 190 to 200, so a pointer at x = 195 is on the right arrow.
    skin->get_horizontalScrollbarLeftButton()->set_fixedWidth(10);
    skin->get_horizontalScrollbarRightButton()->set_fixedWidth(10);
    Spawn([&] { value = GUI::HorizontalScrollbar(Rect(0, 0, 200, 10), value, 10, 0, 100, bar); }, false);
    // (clock in ms, event, value after it)
    struct Step
    {
        double at;
        int type;
        float x;
        float value;
    };
    // The press arms the arrow, and the next repaint moves the value from 50 to 60. The first
    // repeat comes at 250 ms (70), then one every 30 ms, at 280 (80) and 310 (90). Repaints in
    // between, at 100, 270 and 290, change nothing. At 400 ms the value is already at its limit of
    // 100 - 10 = 90 and stays there.
    const Step steps[] = {
        {0, InputEvent::kMouseDown, 195, 50}, {0, InputEvent::kRepaint, 195, 60},
        {100, InputEvent::kRepaint, 195, 60}, {250, InputEvent::kRepaint, 195, 70},
        {270, InputEvent::kRepaint, 195, 70}, {280, InputEvent::kRepaint, 195, 80},
        {290, InputEvent::kRepaint, 195, 80}, {310, InputEvent::kRepaint, 195, 90},
        {400, InputEvent::kRepaint, 195, 90}, {400, InputEvent::kRepaint, 195, 90},
        {400, InputEvent::kMouseUp, 195, 90},
    };
    for (const Step& step : steps)
    {
        // The test sets the clock itself, so the repeat times are exact and do not depend on how
        // fast it runs.
        SetClock(step.at);
        if (step.type == InputEvent::kRepaint)
        {
            // A repaint step first moves the pointer onto the arrow, since the arrow repeats only
            // from repaints here. The queue is emptied afterwards, so the move is not left in it
            // for the repaint.
            GetGUIEventQueue().Push(Mouse(InputEvent::kMouseMove, step.x, 5));
            GetGUIManager().DoGUI();
            GetGUIEventQueue().Clear();
            Repaint();
        }
        else
            Send(Mouse(step.type, step.x, 5));
        EXPECT_FLOAT_EQ(step.value, value) << "at " << step.at << " ms, event " << step.type;
    }
    // The clamp: a scrollbar never passes rightValue - size.
    EXPECT_EQ(0, GUI::scrollControlID) << "the release of the arrow was consumed";
}

TEST_F(GUIControlsTest, AReversedScrollbarStepsBackwardsAndClampsToItsRange)
{
    float value = 5.0f;
    skin->get_horizontalScrollbarLeftButton()->set_fixedWidth(10);
    skin->get_horizontalScrollbarRightButton()->set_fixedWidth(10);
    Spawn(
        [&]
        { value = GUI::HorizontalScrollbar(Rect(0, 0, 200, 10), value, 10, 100, 0, skin->get_horizontalScrollbar()); },
        false);
    // The range runs from 100 on the left to 0 on the right, and one step is the size, 10. The
    // step would take 5 to -5 and is held at 0.
    Send(Mouse(InputEvent::kMouseDown, 195, 5));
    Repaint();
    EXPECT_FLOAT_EQ(0.0f, value) << "the right arrow of a reversed bar lowers the value, down to its end";
    Send(Mouse(InputEvent::kMouseUp, 195, 5));
    // x = 5 is on the left arrow, which raises the value in a reversed bar: 0 + 10 = 10. The
    // release before it ends the first hold, so this counts as a new press.
    Send(Mouse(InputEvent::kMouseDown, 5, 5));
    Repaint();
    EXPECT_FLOAT_EQ(10.0f, value);
}

TEST_F(GUIControlsTest, ASliderPagesTowardsAHeldPressAndDragsItsThumb)
{
    Ref<ScriptStyle> trough = ScriptStyle::New();
    Ref<ScriptStyle> thumb = ScriptStyle::New();
    thumb->set_fixedWidth(10);
    float value = 0.0f;
    float size = 10.0f;
    int id = 0;
    Spawn(
        [&]
        {
            // The id is requested in each pass and copied out, so the test can compare it with the
            // hot control.
            id = GUIUtility::GetControlID(77, OrvexEngine::FocusType::Passive);
            value = GUI::Slider(Rect(0, 0, 110, 10), value, size, 0, 100, trough, thumb, true, id);
        },
        false);
    // 110 pixels less the thumb's 10 for 100 units: one pixel per unit. The
    // thumb spans [value, value + 10 + 10).
    SetClock(0);
    // x = 100 lies in the trough beyond the thumb, which spans 0 to 20 at value 0.
    Send(Mouse(InputEvent::kMouseDown, 100, 5));
    EXPECT_FLOAT_EQ(9.0f, value) << "one page (0.9 of the size) at the press";
    EXPECT_EQ(id, GUIUtility::get_hotControl());
    SetClock(100);
    Repaint();
    EXPECT_FLOAT_EQ(9.0f, value) << "paged again before 250 ms";
    // Past the 250 ms delay. The thumb at 9 ends at 29, still short of the held pointer at 100, so
    // another page of 9 is due.
    SetClock(260);
    Repaint();
    EXPECT_FLOAT_EQ(18.0f, value);
    Send(Mouse(InputEvent::kMouseUp, 100, 5));
    EXPECT_EQ(0, GUIUtility::get_hotControl());

    // A press on the thumb starts a drag; moving 20 pixels moves it 20 units.
    Send(Mouse(InputEvent::kMouseDown, 25, 5));
    // At value 18 the thumb spans 18 to 38, so a press at 25 is on it and takes hold of it without
    // paging.
    EXPECT_FLOAT_EQ(18.0f, value) << "a press on the thumb changed the value";
    // The drag counts from where the press was: 45 - 25 = 20 pixels, so 18 becomes 38.
    Drag(45, 5);
    EXPECT_FLOAT_EQ(38.0f, value);
    Drag(500, 5);
    EXPECT_FLOAT_EQ(90.0f, value) << "dragged past the end: clamped to end - size";
    Release(500, 5);

    // Without a size a trough press jumps the thumb under the finger.
    size = 0.0f;
    value = 0.0f;
    // The thumb is centred on the press: 60 less half of its 10 pixels is 55, at one pixel per
    // unit.
    Send(Mouse(InputEvent::kMouseDown, 60, 5));
    EXPECT_FLOAT_EQ(55.0f, value);
    Release(60, 5);
}

TEST_F(GUIControlsTest, AnEmptySliderIgnoresPressesAndDrawsItsThumbAtTheStart)
{
    Ref<ScriptStyle> trough = StyleWith({kNormal});
    Ref<ScriptStyle> thumb = StyleWith({kNormal});
    thumb->set_fixedWidth(10);
    trough->get_padding()->set_left(3);
    float value = 5.0f;
    // Start and end are both 5, so the range is zero and a plain pixels-per-unit division would
    // yield infinity or NaN.
    Spawn([&] { value = GUI::Slider(Rect(20, 0, 110, 10), value, 0, 5, 5, trough, thumb, true, 9); }, false);
    Send(Mouse(InputEvent::kMouseDown, 60, 5));
    EXPECT_EQ(0, GUIUtility::get_hotControl()) << "an empty slider took the press";
    Repaint();
    EXPECT_FLOAT_EQ(5.0f, value);
    ASSERT_EQ(2u, device.draws.size());
    // The trough is drawn first and the thumb second, so index 1 is the thumb.
    const Rectf thumbRect = device.draws[1].Bounds();
    for (float v : {thumbRect.x, thumbRect.y, thumbRect.width, thumbRect.height})
        EXPECT_TRUE(std::isfinite(v)) << "the thumb of an empty slider was drawn at NaN";
    // The trough starts at x = 20 and its left padding is 3, which puts the thumb at 23.
    EXPECT_EQ(Rectf(23, 0, 10, 10), thumbRect) << "the thumb sits at the start, inside the padding";
}

TEST_F(GUIControlsTest, AClickedWindowComesToTheFrontKeepsTheMouseWhileDraggedAndIsDroppedWhenNotDeclared)
{
    bool declare = true;
    std::vector<std::string> log;
    const auto window = [&](int id, Rect rect)
    {
        return GUI::Window(
            id, rect,
            OrvexEngine::WindowFunction::Create(
                [&log, id](int32_t)
                {
                    Ref<Event> e = Event::get_current();
                    if (e->get_rawType() == EventType::MouseDown || e->get_rawType() == EventType::MouseDrag)
                    {
                        log.push_back(std::to_string(id) + ":" + Event::GetTypeName(e->get_rawType()));
                        // Taking the hot control at the press is what later keeps drags coming to
                        // this window when the pointer has left its rect.
                        if (e->get_rawType() == EventType::MouseDown)
                            GUIUtility::set_hotControl(GUIUtility::GetControlID(3, OrvexEngine::FocusType::Passive));
                        // Marks the event as used, so it is not handled again by the window
                        // behind.
                        e->Use();
                    }
                }),
            Text("W"));
    };
    Spawn(
        [&]
        {
            if (!declare)
                return;
            window(1, Rect(0, 0, 100, 100));
            window(2, Rect(50, 50, 100, 100));
        });
    // The windows exist only once a pass has declared them, so one pass has to run before the list
    // can be inspected.
    Repaint();
    GUIWindowList* windows = GetGUIManager().GetWindowList();
    ASSERT_NE(nullptr, windows);
    ASSERT_EQ(2u, windows->windows.size());

    Press(75, 75); // in the overlap: the front window takes it
    // Which window starts in front is read from index 0 and not assumed, so the test holds for
    // either order.
    const int front = windows->windows[0]->id;
    EXPECT_EQ(front, windows->focusedWindowID);
    Release(75, 75);
    // The window function takes the hot control at a press and never gives it back. It is cleared
    // here, so the next press is not bound to the window that was pressed before.
    GUIUtility::set_hotControl(0);
    const int back = front == 1 ? 2 : 1;
    // The rects overlap from 50 to 100. (10, 10) lies in window 1 alone and (140, 140) in window 2
    // alone, so the press can reach only the back window.
    const Vector2 inBackOnly = back == 1 ? Vector2(10, 10) : Vector2(140, 140);
    Press(inBackOnly.x, inBackOnly.y);
    EXPECT_EQ(back, windows->windows[0]->id) << "the clicked window did not come to the front";
    EXPECT_EQ(back, windows->focusedWindowID);
    // While its control is hot, the focused window gets the drags even outside its rect.
    Drag(400, 400);
    EXPECT_EQ(std::to_string(back) + ":MouseDrag", log.back());
    GUIUtility::set_hotControl(0);

    declare = false;
    Repaint();
    EXPECT_TRUE(windows->windows.empty()) << "windows not declared in a layout pass stay";
    // With its window gone, the focus must not keep an old id; -1 stands for no focused window.
    EXPECT_EQ(-1, windows->focusedWindowID);
}

TEST_F(GUIControlsTest, StylesAreFoundByNameInAnyCaseAndAMissingOneIsTheErrorStyle)
{
    Ref<ScriptStyle> custom = ScriptStyle::New();
    custom->set_name(Text("Fancy"));
    Ref<ScriptStyle> shadow = ScriptStyle::New();
    // Differs from the standard name only in case, so the lookup below tests both the case-blind
    // match and the precedence of custom styles.
    shadow->set_name(Text("BUTTON"));
    auto customs = SR::ArrayRef<Ref<ScriptStyle>>::New(2);
    customs[0] = custom;
    customs[1] = shadow;
    skin->set_customStyles(customs);
    EXPECT_EQ(custom, skin->FindStyle(Text("fancy")));
    EXPECT_EQ(shadow, skin->FindStyle(Text("Button"))) << "a custom style replaces a standard one of its name";
    EXPECT_NE(shadow, skin->get_button()) << "the standard field keeps its own style";

    Ref<ScriptStyle> renamed = ScriptStyle::New();
    renamed->set_name(Text("other"));
    skin->set_box(renamed);
    EXPECT_EQ("box", SR::ToUtf8(renamed->get_name())) << "a standard style carries its standard name";

    PreLogCapture log;
    // GetStyle never hands back null for an unknown name: it logs one message and returns the
    // shared error style, which has red text.
    Ref<ScriptStyle> missing = skin->GetStyle(Text("nothing"));
    EXPECT_EQ(GUISkin::get_error(), missing);
    EXPECT_EQ(1u, log.Count());
    EXPECT_TRUE(missing->get_stretchHeight());
    EXPECT_EQ(1.0f, missing->get_normal()->get_textColor().r);
    EXPECT_EQ(0.0f, missing->get_normal()->get_textColor().g);

    // Temp reuses one shared content object, so both calls return the same one and it holds the
    // text of the latest call. A caller must use it before the next Temp call.
    EXPECT_EQ(GUIContent::Temp(Text("a")), GUIContent::Temp(Text("b")));
    EXPECT_EQ("b", SR::ToUtf8(GUIContent::Temp(Text("b"))->get_text()));
    GUIContent::ClearStaticCache();
    EXPECT_FALSE(GUIContent::s_Text()->get_text()) << "the shared content kept its text after the pass";
}

TEST_F(GUIControlsTest, TheTextEditorSelectsCopiesAndPastesThroughTheCopyBuffer)
{
    struct Case
    {
        const char* what;
        const char* text;
        int pos, selectPos;
        const char* buffer; // before; null: copy instead of paste
        bool password;
        const char* textAfter;
        int posAfter;
        const char* bufferAfter;
    };
    // In the first row, 1 and 2 select the b; xy replaces it, and the cursor ends at 1 + 2 = 3. In
    // the backward copy, 4 and 1 select the characters at 1 to 3, ell, although the cursor is
    // behind the other end, and the cursor stays at 4.
    const Case cases[] = {
        {"paste over a selection", "abc", 1, 2, "xy", false, "axyc", 3, "xy"},
        {"paste with an empty buffer", "abc", 1, 2, "", false, "abc", 1, ""},
        {"paste at the cursor", "abc", 3, 3, "z", false, "abcz", 4, "z"},
        {"copy the selection backwards", "hello", 4, 1, nullptr, false, "hello", 4, "ell"},
        {"no copy out of a password field", "secret", 0, 6, nullptr, true, "secret", 0, "before"},
        {"nothing selected copies nothing", "abc", 2, 2, nullptr, false, "abc", 2, "before"},
    };
    for (const Case& c : cases)
    {
        // Copy cases start with a known text in the buffer, so a copy that should not happen would
        // be seen to replace it.
        GUIUtility::set_systemCopyBuffer(Text(c.buffer != nullptr ? c.buffer : "before"));
        Ref<OrvexEngine::TextEditor> editor = OrvexEngine::TextEditor::New();
        editor->content->set_text(Text(c.text));
        editor->pos = c.pos;
        editor->selectPos = c.selectPos;
        editor->isPasswordField = c.password;
        const bool pasting = c.buffer != nullptr;
        // Paste runs only in the paste cases because of the short circuit, and it returns false
        // when the buffer is empty.
        const bool pasted = pasting && editor->Paste();
        if (!pasting)
            editor->Copy();
        EXPECT_EQ(pasting && c.buffer[0] != 0, pasted) << c.what;
        EXPECT_EQ(c.textAfter, SR::ToUtf8(editor->content->get_text())) << c.what;
        EXPECT_EQ(c.posAfter, editor->pos) << c.what;
        // Pasting an empty buffer leaves text and cursor as they were, so the collapse is expected
        // only after a paste that took place.
        if (pasted)
        {
            EXPECT_EQ(editor->pos, editor->selectPos) << c.what << ": the selection did not collapse after the paste";
        }
        EXPECT_EQ(c.bufferAfter, SR::ToUtf8(GUIUtility::get_systemCopyBuffer())) << c.what;
    }

    // Focus selects all of a single line; indices past the text are clamped.
    Ref<OrvexEngine::TextEditor> editor = OrvexEngine::TextEditor::New();
    editor->content->set_text(Text("abc"));
    editor->OnFocus();
    EXPECT_EQ(0, editor->pos);
    EXPECT_EQ(3, editor->selectPos);
    // 10 is past the end and counts as 3, so the selection runs from 1 to 3. Deleting it removes
    // bc and leaves a.
    editor->pos = 10;
    editor->selectPos = 1;
    EXPECT_TRUE(editor->DeleteSelection());
    EXPECT_EQ("a", SR::ToUtf8(editor->content->get_text()));
    // The first deletion left nothing selected, so the second has no work and returns false.
    EXPECT_FALSE(editor->DeleteSelection());
    EXPECT_EQ(Vector2(0, 0), editor->scrollOffset);
}
} // namespace GUIControlsTesting
} // namespace GUIControlsTestsCpp
