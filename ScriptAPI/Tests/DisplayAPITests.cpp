/*
 * Drives the script-side display API against a shell of two screens made of plain functions. The
 * fixture installs those functions as the engine's platform services and resets the static display
 * list, main display and listeners around each test. Tests call the Display methods directly or go
 * through the engine's own route into them, then check both what came back and what the shell was
 * asked. The platform functions take no context argument, so they reach the running fixture's
 * record through one global pointer.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "ScriptAPI/Display.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace DisplayAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Display;
using OrvexEngine::DisplaysUpdatedDelegate;
using OrvexEngine::Ref;

namespace
{
// A shell of two screens: 11 (the main one, 1024 x 768) and 22 (1920 x 1080).
struct RecordedShell
{
    // Kept in call order as {screen, {width, height}} and compared as a whole, so a surplus or
    // reordered request fails the test too.
    std::vector<std::pair<uintptr_t, std::pair<int, int>>> resolutionRequests;
    std::vector<uintptr_t> sizeQueries;
};
// Points at the running fixture's shell member and is null between tests. SurfaceSize and
// RenderingResolution use it unchecked, so it must be set while they are installed.
RecordedShell* gShell = nullptr;

void SurfaceSize(uintptr_t screen, unsigned* width, unsigned* height)
{
    gShell->sizeQueries.push_back(screen);
    // Any id but 22 gets the main screen's size. That is how the placeholder's handle 0 answers
    // 1024 x 768.
    const bool external = screen == 22;
    *width = external ? 1920 : 1024;
    *height = external ? 1080 : 768;
}
// Made-up pointers that encode screen and buffer: screen 22 gives 0x1601 for color and 0x1602 for
// depth. The tests compare them and never dereference them.
void RenderBuffers(uintptr_t screen, void** color, void** depth)
{
    *color = reinterpret_cast<void*>(screen * 0x100 + 1);
    *depth = reinterpret_cast<void*>(screen * 0x100 + 2);
}
void RenderingResolution(uintptr_t screen, int width, int height)
{
    gShell->resolutionRequests.push_back({screen, {width, height}});
}

class DisplayAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        gShell = &shell;
        OrvexEngine::DisplayPlatformServices services;
        services.getSurfaceSize = SurfaceSize;
        services.getRenderBuffers = RenderBuffers;
        services.setRenderingResolution = RenderingResolution;
        OrvexEngine::SetDisplayPlatformServices(services);
        // These are statics and outlive the fixture, so a list or listener left by one test would
        // show up in the next.
        Display::displays = nullptr;
        Display::_mainDisplay = nullptr;
        Display::onDisplaysUpdated = nullptr;
    }
    void TearDown() override
    {
        // The services go before gShell is cleared, so no installed function is left to read a
        // null pointer.
        OrvexEngine::SetDisplayPlatformServices({});
        Display::displays = nullptr;
        Display::_mainDisplay = nullptr;
        Display::onDisplaysUpdated = nullptr;
        gShell = nullptr;
    }
    // Reads through the public getter and keeps the list's order, so one comparison checks length,
    // order and handles.
    static std::vector<intptr_t> Handles()
    {
        std::vector<intptr_t> handles;
        auto list = Display::get_displays();
        for (size_t i = 0; i < list.Length(); ++i)
            handles.push_back(list[i]->nativeDisplay);
        return handles;
    }
    RecordedShell shell;
};
} // namespace

// Before the shell reports, the list is one placeholder, which the shell
// answers for with the main screen.
TEST_F(DisplayAPITest, PlaceholderMainDisplayIsTheMainSurface)
{
    Ref<Display> main = Display::get_main();
    ASSERT_TRUE(main);
    EXPECT_EQ(0, main->nativeDisplay);
    EXPECT_EQ(std::vector<intptr_t>({0}), Handles());
    EXPECT_EQ(main.Get(), Display::get_displays()[0].Get()) << "main is not the list's first entry";
    EXPECT_EQ(1024, main->get_renderingWidth());
    EXPECT_EQ(768, main->get_renderingHeight());
    EXPECT_EQ(main->get_renderingWidth(), main->get_systemWidth());
    EXPECT_EQ(main->get_renderingHeight(), main->get_systemHeight());
    ASSERT_FALSE(shell.sizeQueries.empty());
    // Builds as many zeros as there were queries, so a single comparison shows that each query
    // named screen 0. The check before it keeps an empty record from passing.
    EXPECT_EQ(std::vector<uintptr_t>(shell.sizeQueries.size(), 0), shell.sizeQueries)
        << "the placeholder reached the shell as another screen";
}

// The engine rebuilds the list by the method it finds in its script-class
// table; sizes, buffers and resolution requests go to each display's screen.
TEST_F(DisplayAPITest, EngineRebuildsTheListMainFirst)
{
    // Held across the rebuild: its handle must still be 0 afterwards, which shows that the update
    // makes new Display objects instead of rewriting those a script may hold.
    Ref<Display> placeholder = Display::get_main();
    OrvexEngine::UpdateDisplayListInEngine({11, 22});
    EXPECT_EQ(std::vector<intptr_t>({11, 22}), Handles());
    Ref<Display> main = Display::get_main();
    EXPECT_EQ(main.Get(), Display::get_displays()[0].Get());
    EXPECT_EQ(0, placeholder->nativeDisplay) << "an older list's display changed";

    Ref<Display> external = Display::get_displays()[1];
    EXPECT_EQ(1920, external->get_systemWidth());
    EXPECT_EQ(1080, external->get_renderingHeight());
    EXPECT_EQ(1024, main->get_renderingWidth());

    const OrvexEngine::RenderBuffer color = external->get_colorBuffer();
    const OrvexEngine::RenderBuffer depth = external->get_depthBuffer();
    EXPECT_EQ(22 * 0x100 + 1, color.m_BufferPtr);
    EXPECT_EQ(22 * 0x100 + 2, depth.m_BufferPtr);
    EXPECT_EQ(0, color.m_RenderTextureInstanceID);

    main->SetRenderingResolution(640, 480);
    external->SetRenderingResolution(1280, 720);
    // Must send no resolution request: the record compared below holds just the two requests made
    // before this call.
    external->Activate();
    using Request = std::pair<uintptr_t, std::pair<int, int>>;
    EXPECT_EQ(std::vector<Request>({{11, {640, 480}}, {22, {1280, 720}}}), shell.resolutionRequests);

    // The external screen goes: the list shrinks to the main one.
    OrvexEngine::UpdateDisplayListInEngine({11});
    EXPECT_EQ(std::vector<intptr_t>({11}), Handles());
    EXPECT_EQ(11, Display::get_main()->nativeDisplay);
}

TEST_F(DisplayAPITest, EmptyListRaisesIndexOutOfRange)
{
    try
    {
        // With no handles there is no first entry to become the main display, and the caller gets
        // a script exception.
        Display::RecreateDisplayList(SR::ArrayRef<intptr_t>::New(0));
        ADD_FAILURE() << "an empty list was accepted";
    }
    catch (const SR::ScriptException& e)
    {
        EXPECT_TRUE(e.GetException()->IsInstanceOf(SR::IndexOutOfRangeException::StaticClass()));
    }
}

// Listeners run in the order they were added, once per fire; a removed
// listener no longer runs, and removing one that was never added changes nothing.
TEST_F(DisplayAPITest, ListenersAddRemoveAndFire)
{
    std::vector<char> calls;
    Ref<DisplaysUpdatedDelegate> a = DisplaysUpdatedDelegate::Create([&] { calls.push_back('a'); });
    Ref<DisplaysUpdatedDelegate> b = DisplaysUpdatedDelegate::Create([&] { calls.push_back('b'); });
    Ref<DisplaysUpdatedDelegate> stranger = DisplaysUpdatedDelegate::Create([&] { calls.push_back('x'); });

    Display::FireDisplaysUpdated(); // none: nothing happens
    Display::add_onDisplaysUpdated(a);
    Display::add_onDisplaysUpdated(b);
    // The same delegate may be added twice and then runs twice, at both of its places: a, b, a.
    Display::add_onDisplaysUpdated(a);
    Display::remove_onDisplaysUpdated(stranger);
    // Fires through the method in the engine's script-class table, while the other fires in this
    // test call the C++ method directly.
    ScriptingInvocation fire(GetCommonScriptClasses().Display_FireDisplaysUpdated);
    fire.Invoke();
    EXPECT_EQ(std::vector<char>({'a', 'b', 'a'}), calls);

    calls.clear();
    // From a, b, a this must leave a, b. Taking out the first a would leave b, a, so the order of
    // the calls tells the two apart.
    Display::remove_onDisplaysUpdated(a); // the last a goes
    Display::FireDisplaysUpdated();
    EXPECT_EQ(std::vector<char>({'a', 'b'}), calls);

    calls.clear();
    Display::remove_onDisplaysUpdated(a);
    Display::remove_onDisplaysUpdated(b);
    // Removing the last listener leaves a null delegate, not an empty one, so the fire that
    // follows has to cope with null.
    EXPECT_FALSE(Display::onDisplaysUpdated);
    Display::FireDisplaysUpdated();
    EXPECT_TRUE(calls.empty());
}
} // namespace DisplayAPITestsCpp
