#pragma once

// The OpenGL ES render surface of a display in the display's context: the
// screen framebuffer, an offscreen rendering target when the rendering size
// differs from the screen's, a multisampled buffer, one depth buffer, and the
// engine's handles over them; the resolve, the copy to the screen and the
// discard at present. Every GL call is followed by an error check that prints
// "OpenGLES error 0x%04X in %s:%i" and carries on.
//
// This platform has no layer to take the screen's storage from: the screen
// colour buffer is a renderbuffer of the screen's size, and "presenting" it
// hands it to the host. The main display's screen buffer is the one the host
// shows (its window, or headless its read-back). The copy of a target to the
// screen is a linear framebuffer blit where the context has one (OpenGL ES 3,
// or OpenGL ES 2 with GL_NV_framebuffer_blit), else the engine draws the
// target onto the screen as a textured quad. A window host that cannot show
// a framebuffer of ours has its own framebuffer as the main screen buffer,
// and every frame goes through a target and the engine's copy.

#include "Classes/Orvex/DisplayManager.h"

class GLESHost;

class GLESDisplaySurfaceAPI : public DisplaySurfaceAPI
{
public:
    // The host whose context the display's objects live in (borrowed).
    explicit GLESDisplaySurfaceAPI(GLESHost& host);
    ~GLESDisplaySurfaceAPI() override;

    // Capability flags from the context's version and extensions.
    void InitRenderingGLES();
    bool SupportsDiscard() const { return m_SupportsDiscard; }
    bool SupportsPackedDepthStencil() const { return m_SupportsPackedDepthStencil; }

    int GetAPI() const override { return m_API; }
    bool SupportsMSAA() const override { return m_SupportsMSAA; }
    OrvexDisplaySurfaceBase* AllocateSurface() override;
    void FreeSurface(OrvexDisplaySurfaceBase* surface) override;
    void InitRendering(OrvexDisplaySurfaceBase& surface) override;
    bool HasSystemBuffer(const OrvexDisplaySurfaceBase& surface) const override;
    void CreateSystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroySystemRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void CreateRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void DestroyRenderingSurface(OrvexDisplaySurfaceBase& surface) override;
    void CreateSharedDepthbuffer(OrvexDisplaySurfaceBase& surface) override;
    void DestroySharedDepthbuffer(OrvexDisplaySurfaceBase& surface) override;
    void CreateEngineSurfaces(OrvexDisplaySurfaceBase& surface) override;
    void DestroyEngineSurfaces(OrvexDisplaySurfaceBase& surface) override;
    void PreparePresent(OrvexDisplaySurfaceBase& surface) override;
    void Present(OrvexDisplaySurfaceBase& surface) override;
    void PrepareFrameRendering(OrvexDisplaySurfaceBase& mainSurface) override;
    void MakeMainContextCurrent() override;
    void LimitParams(RenderingSurfaceParams& params) const override;

    int GetPresentCount() const { return m_PresentCount; }

private:
    struct Functions;
    GLESHost& m_Host;
    Functions* m_GL;
    int m_API = 0;
    bool m_SupportsDiscard = false;
    bool m_SupportsMSAA = false;
    bool m_SupportsPackedDepthStencil = false;
    int m_MaxSamples = 0;
    int m_PresentCount = 0;
};
