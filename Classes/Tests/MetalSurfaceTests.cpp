/*
 * Checks which Metal calls the display surface code makes, and in what order, for a multisampled
 * surface, a half-size one and a frame that gets no drawable. RecordingMetal stands in for the
 * backend: the objects it hands out are numbers that lead back to names, and most calls add a line
 * of text to a log. A test recreates the surface, takes the log of that setup, then runs a frame
 * and compares that frame's whole log. A logged call that is added, lost or moved therefore fails
 * the comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Orvex/DisplayManager.h"
#include "Classes/Orvex/MetalHelper.h"

namespace
{
// Metal and the engine's Metal device as a log: objects are numbered names.
class RecordingMetal : public MetalBackend
{
public:
    // The handle is the name's position counted from 1, so the first object is 1 and null stays
    // free for "no object". It is not an address and must not be dereferenced.
    MetalObject Name(const std::string& name)
    {
        names.push_back(name);
        return reinterpret_cast<MetalObject>(names.size());
    }
    // Handle 1 reads names[0]; a number beyond the list gives "?" instead of reading outside it.
    std::string NameOf(const void* object) const
    {
        const size_t i = reinterpret_cast<size_t>(object);
        return i == 0 ? "null" : i <= names.size() ? names[i - 1] : "?";
    }

    MetalObject NewCommandQueue(MetalObject) override { return Name("queue"); }
    void ConfigureLayer(MetalObject, MetalObject) override { log.push_back("configure layer"); }
    // The log line carries the full description, but the object is named by its label alone, or by
    // its format number without one. Later lines therefore say "targetAAColorRT", not
    // "targetAAColorRT type 4 750x1334 x4".
    MetalObject NewTexture(MetalObject, int type, int w, int h, unsigned format, int samples,
                           const char* label) override
    {
        const std::string name = (label ? std::string(label) : "texture " + std::to_string(format)) + " type " +
                                 std::to_string(type) + " " + std::to_string(w) + "x" + std::to_string(h) + " x" +
                                 std::to_string(samples);
        log.push_back("new " + name);
        return Name(label ? label : std::to_string(format));
    }
    void Release(MetalObject object) override { log.push_back("release " + NameOf(object)); }
    // Not logged, so a frame's log mentions the drawable first when it is presented.
    MetalObject NextDrawable(MetalObject) override { return drawableAvailable ? Name("drawable") : nullptr; }
    MetalObject DrawableTexture(MetalObject) override { return Name("drawable texture"); }
    void PresentDrawable(MetalObject d) override { log.push_back("present " + NameOf(d)); }
    // An existing surface is handed back under its old handle, so its name stays the one it was
    // created with even when another texture is put behind it. The texture shows up in the log
    // line instead.
    RenderSurfaceBase* CreateColorSurfaceFromTexture(RenderSurfaceBase* existing, MetalObject texture,
                                                     MetalObject resolve, const MetalSurfaceDescriptor& d) override
    {
        log.push_back("colour over " + NameOf(texture) + (resolve ? " resolving into " + NameOf(resolve) : "") + " " +
                      std::to_string(d.width) + "x" + std::to_string(d.height) + " x" + std::to_string(d.samples));
        return existing ? existing : reinterpret_cast<RenderSurfaceBase*>(Name("colour handle"));
    }
    // Leaves no log line; the expected logs show depth through its textures and the empty depth
    // surfaces.
    RenderSurfaceBase* CreateDepthSurfaceFromTexture(RenderSurfaceBase* existing, MetalObject, MetalObject,
                                                     const MetalSurfaceDescriptor&) override
    {
        return existing ? existing : reinterpret_cast<RenderSurfaceBase*>(Name("depth handle"));
    }
    // Follows the same reuse rule: a surface first made here goes on logging as "empty colour
    // handle" after it is given a texture.
    RenderSurfaceBase* CreateDummySurface(RenderSurfaceBase* existing, bool color,
                                          const MetalSurfaceDescriptor& d) override
    {
        log.push_back(std::string("empty ") + (color ? "colour " : "depth ") + std::to_string(d.width) + "x" +
                      std::to_string(d.height));
        return existing
                   ? existing
                   : reinterpret_cast<RenderSurfaceBase*>(Name(color ? "empty colour handle" : "empty depth handle"));
    }
    void DestroySurface(RenderSurfaceBase*) override {}
    // Logs the colour surface only, so a wrong depth surface would not fail these tests.
    void StartFrame(RenderSurfaceBase* c, RenderSurfaceBase*, uint32_t frame) override
    {
        log.push_back("start frame " + std::to_string(frame) + " with " + NameOf(c));
    }
    void SetBackBufferColorDepthSurfaces(RenderSurfaceBase* c, RenderSurfaceBase*) override
    {
        log.push_back("back buffer " + NameOf(c));
    }
    void SetRenderTarget(RenderSurfaceBase* c, RenderSurfaceBase*) override { log.push_back("target " + NameOf(c)); }
    bool CommitCurrentCommandBuffer(uint32_t frame) override
    {
        log.push_back("commit " + std::to_string(frame));
        return true;
    }
    void BlitTargetToScreen(MetalObject texture, int tw, int th, int sw, int sh) override
    {
        log.push_back("copy " + NameOf(texture) + " " + std::to_string(tw) + "x" + std::to_string(th) + " to " +
                      std::to_string(sw) + "x" + std::to_string(sh));
    }

    // The swap empties the log, so each call returns what happened since the last one. The names
    // stay, because handles given out earlier still have to resolve.
    std::vector<std::string> Take()
    {
        std::vector<std::string> t;
        t.swap(log);
        return t;
    }

    bool drawableAvailable = true;
    std::vector<std::string> names;
    std::vector<std::string> log;
};

typedef std::vector<std::string> Log;

// One frame as the display manager runs it: prepare, start, present, teardown.
Log RunFrame(RecordingMetal& metal, MetalDisplaySurfaceAPI& api, DisplayConnection& display)
{
    // Throws away lines left from the setup, so the returned log covers this frame alone.
    metal.Take();
    api.PrepareFrameRendering(*display.GetSurface());
    api.StartFrameRendering(*display.GetSurface());
    display.Present();
    api.EndFrameRendering(*display.GetSurface());
    api.TeardownRendering();
    return metal.Take();
}

RenderingSurfaceParams MetalSurfaceParams(int samples, int w, int h)
{
    RenderingSurfaceParams p;
    p.msaaSampleCount = samples;
    p.renderW = w;
    p.renderH = h;
    return p;
}
} // namespace

// Four samples at the screen's size: no target, a multisampled colour texture
// resolved into each frame's drawable texture, and no copy pass.
TEST(MetalSurface, MultisampledAtScreenSizeResolvesIntoTheDrawable)
{
    RecordingMetal metal;
    // The two Name calls may run in either order, so the handle numbers can differ; the logs
    // compare names and do not depend on it.
    MetalDisplaySurfaceAPI api(metal, metal.Name("device"), metal.Name("layer"));
    DisplayConnection display(ShellScreen{1, 375, 667, 2}, &api);
    // A render size of 0x0 takes the screen's size in pixels: 375x667 points at scale 2 give
    // 750x1334.
    display.RecreateSurface(MetalSurfaceParams(4, 0, 0));
    // The surface is first made without a resolve texture, since no drawable exists before a frame
    // runs.
    EXPECT_EQ(Log({"configure layer", "new targetAAColorRT type 4 750x1334 x4", "new texture 252 type 4 750x1334 x4",
                   "new texture 253 type 4 750x1334 x4", "colour over targetAAColorRT 750x1334 x4"}),
              metal.Take());
    // A reference to the live surface, so the drawable check at the end sees its state after the
    // frame.
    const auto& s = static_cast<OrvexDisplaySurfaceMTL&>(*display.GetSurface());
    EXPECT_EQ(nullptr, s.targetColorRT);
    EXPECT_EQ(kMTLPixelFormatBGRA8Unorm, s.colorFormat);
    EXPECT_EQ(nullptr, s.systemColorBuffer);

    // The colour surface is set up again in the frame, now with this frame's drawable texture to
    // resolve into. The drawable is presented before it is released, and the commit comes last.
    EXPECT_EQ(Log({"start frame 1 with colour handle",
                   "colour over targetAAColorRT resolving into drawable texture "
                   "750x1334 x4",
                   "back buffer colour handle", "present drawable", "release drawable texture", "release drawable",
                   "commit 1"}),
              RunFrame(metal, api, display));
    // The frame released the drawable, so a pointer kept here would lead to an object the surface
    // no longer holds.
    EXPECT_EQ(nullptr, s.drawable) << "the drawable is kept past its frame";
}

// Half the screen's size: a target texture drawn into and copied to the drawable.
TEST(MetalSurface, HalfSizeTargetIsCopiedToTheScreen)
{
    RecordingMetal metal;
    MetalDisplaySurfaceAPI api(metal, metal.Name("device"), metal.Name("layer"));
    DisplayConnection display(ShellScreen{1, 1024, 768, 1}, &api);
    // A sample count of 0 gives textures with one sample, logged as x1, while the surface
    // description keeps the 0, logged as x0.
    display.RecreateSurface(MetalSurfaceParams(0, 512, 384));
    EXPECT_EQ(Log({"configure layer", "new targetColorRT type 2 512x384 x1", "new texture 252 type 2 512x384 x1",
                   "new texture 253 type 2 512x384 x1", "colour over targetColorRT 512x384 x0", "empty colour 1024x768",
                   "empty depth 1024x768"}),
              metal.Take());
    // The back buffer is set twice: first to the surface for drawing, then to the screen's own,
    // which must be the target before the copy. That one was created empty and keeps its name
    // although the drawable texture is now behind it.
    EXPECT_EQ(Log({"start frame 1 with colour handle", "colour over drawable texture 1024x768 x1",
                   "back buffer colour handle", "back buffer empty colour handle", "target empty colour handle",
                   "copy targetColorRT 512x384 to 1024x768", "present drawable", "release drawable texture",
                   "release drawable", "commit 1"}),
              RunFrame(metal, api, display));
}

// Without a drawable the display shows nothing that frame, and the frame's
// command buffer is still committed; the counter goes on.
TEST(MetalSurface, FrameWithoutADrawableIsSkippedButCommitted)
{
    RecordingMetal metal;
    MetalDisplaySurfaceAPI api(metal, metal.Name("device"), metal.Name("layer"));
    DisplayConnection display(ShellScreen{1, 320, 480, 1}, &api);
    display.RecreateSurface(MetalSurfaceParams(0, 0, 0));
    // Uses up frame 1 with a drawable, so the skipped frame below is number 2.
    RunFrame(metal, api, display);
    metal.drawableAvailable = false;
    // Nothing is presented or released, yet start and commit still carry the same frame number.
    EXPECT_EQ(Log({"start frame 2 with empty colour handle", "commit 2"}), RunFrame(metal, api, display));
    EXPECT_EQ(2u, api.GetFrameCounter());
}
