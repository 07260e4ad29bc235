#pragma once

// OrvexEngine.Display: the physical displays as scripts see them (sizes,
// render buffers, the rendering resolution) and the list the shell rebuilds
// whenever a screen connects or disconnects.

#include <cstdint>
#include <functional>
#include <vector>

#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace OrvexEngine
{
using ScriptRuntime::Ref;

struct RenderBuffer
{
    ORVEX_SCRIPT_VALUE(RenderBuffer)
public:
    int32_t m_RenderTextureInstanceID;
    intptr_t m_BufferPtr;
};

// Display.DisplaysUpdatedDelegate: parameterless; combined targets run in order.
class DisplaysUpdatedDelegate final : public ScriptRuntime::MulticastDelegate
{
    ORVEX_SCRIPT_OBJECT(DisplaysUpdatedDelegate, ScriptRuntime::MulticastDelegate)
public:
    using Target = std::function<void()>;
    static Ref<DisplaysUpdatedDelegate> Create(Target target);
    // a's targets then b's; either may be null.
    static Ref<DisplaysUpdatedDelegate> Combine(Ref<DisplaysUpdatedDelegate> a, Ref<DisplaysUpdatedDelegate> b);
    // a without the last run of b's targets; null when nothing is left.
    static Ref<DisplaysUpdatedDelegate> Remove(Ref<DisplaysUpdatedDelegate> a, Ref<DisplaysUpdatedDelegate> b);
    void Invoke();

    // Each created delegate's target carries an id of its own, so removal
    // finds exactly the targets that were combined in.
    struct Entry
    {
        uint64_t id;
        Target target;
    };
    std::vector<Entry> m_Targets;
};

// The shell's display functions the internal calls reach. The player installs
// the display manager's; an empty entry leaves sizes and buffers at zero.
// Handle 0 is the placeholder display and stands for the main screen.
struct DisplayPlatformServices
{
    void (*getSurfaceSize)(uintptr_t screen, unsigned* width, unsigned* height) = nullptr;
    void (*getRenderBuffers)(uintptr_t screen, void** color, void** depth) = nullptr;
    void (*setRenderingResolution)(uintptr_t screen, int width, int height) = nullptr;
};
void SetDisplayPlatformServices(const DisplayPlatformServices& services);

// The engine's side of a changed screen list: hands the screens, main first,
// to Display.RecreateDisplayList through the common script-class table.
void UpdateDisplayListInEngine(const std::vector<uintptr_t>& screens);

class Display final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(Display, ScriptRuntime::Object)
public:
    static Ref<Display> New(intptr_t nativeDisplay);

    // The list as it stands; the placeholder (handle 0) until the shell reports.
    static ScriptRuntime::ArrayRef<Ref<Display>> get_displays();
    static Ref<Display> get_main();
    static void add_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> value);
    static void remove_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> value);

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    void Activate();
    void SetRenderingResolution(int32_t w, int32_t h);

    // Called by the engine. An empty list raises IndexOutOfRangeException.
    static void RecreateDisplayList(ScriptRuntime::ArrayRef<intptr_t> nativeDisplay);
    static void FireDisplaysUpdated();

    intptr_t nativeDisplay = 0;

    // Set up on first use, as a static constructor would.
    static inline ScriptRuntime::ArrayRef<Ref<Display>> displays;
    static inline Ref<Display> _mainDisplay;
    static inline Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;
};
} // namespace OrvexEngine
