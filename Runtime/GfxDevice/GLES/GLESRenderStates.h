#pragma once

// The render-state objects of the OpenGL ES devices and their application:
// a shadow copy of the blend, depth, stencil and cull state lets the device
// skip every GL call that would not change anything, so the engine can set
// full state before each draw without paying for it. Both ES devices use it;
// they differ only where the variant says.

#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderStateCache.h"

// What state application needs to know of the active colour target.
struct GLESTargetInfo
{
    // False for a depth-only target: nothing may write colour.
    bool canTakeColor = true;
    bool multisampled = false;
};

// GL enums of the engine's state values.
GLenum GLCompareFunction(int function);
GLenum GLBlendFactor(int factor);
GLenum GLBlendEquation(int operation);
GLenum GLStencilOperation(int operation);

class GLESRenderStates
{
public:
    enum Variant
    {
        kGLES20,
        // No zero-mask substitution, no multisample mask workaround, no
        // min/max fallback, no alpha-test drop.
        kGLES30,
    };

    // Borrows the table and the capability record for its lifetime.
    GLESRenderStates(const GLFunctions& gl, const GraphicsCaps& caps, Variant variant);

    const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state);

    // A null blend state changes nothing.
    void SetBlendState(const DeviceBlendState* state, float alphaRef, const GLESTargetInfo& target);
    // A null raster state only forgets the current one.
    void SetRasterState(const DeviceRasterState* state);
    void SetDepthState(const DeviceDepthState* state);
    void SetStencilState(const DeviceStencilState* state, int stencilRef);

    // Forgets the cached GL state; the depth test is switched off (writes
    // off, function never) so the cache and GL agree again.
    void Invalidate();
    // The next SetBlendState of any state reaches GL.
    void ForgetBlendState() { m_CurrentBlend = nullptr; }

    // Clears what the flags say with one glClear; colour only when the target
    // can take it. Colour forces all channels writable, depth forces writes
    // on, stencil writes all bits. Without issue the state is set all the
    // same and only the glClear is left out.
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil, bool canTakeColor,
               bool issue = true);

    const DeviceBlendState* GetCurrentBlendState() const { return m_CurrentBlend; }
    const DeviceDepthState* GetCurrentDepthState() const { return m_CurrentDepth; }
    const DeviceStencilState* GetCurrentStencilState() const { return m_CurrentStencil; }
    const DeviceRasterState* GetCurrentRasterState() const { return m_CurrentRaster; }
    // The alpha-test function in effect after the drop rule (255 unknown) and its reference.
    int GetAlphaFunc() const { return m_AlphaFunc; }
    float GetAlphaRef() const { return m_AlphaValue; }

private:
    void ApplyColorMask(int mask);
    void SetDepthStateWithCalls(const GfxDepthState& state, bool write);

    const GLFunctions& m_GL;
    const GraphicsCaps& m_Caps;
    const Variant m_Variant;

    RenderStateCache<GfxBlendState, DeviceBlendState> m_BlendStates;
    RenderStateCache<GfxDepthState, DeviceDepthState> m_DepthStates;
    RenderStateCache<GfxStencilState, DeviceStencilState> m_StencilStates;
    RenderStateCache<GfxRasterState, DeviceRasterState> m_RasterStates;

    const DeviceBlendState* m_CurrentBlend = nullptr;
    const DeviceDepthState* m_CurrentDepth = nullptr;
    const DeviceStencilState* m_CurrentStencil = nullptr;
    const DeviceRasterState* m_CurrentRaster = nullptr;
    int m_StencilRef = -1;

    // -1 (or the like) means unknown: the next set reaches GL.
    int m_BlendEnabled = -1;
    GLenum m_SrcBlend = GLenum(-1);
    GLenum m_DstBlend = GLenum(-1);
    GLenum m_SrcBlendAlpha = GLenum(-1);
    GLenum m_DstBlendAlpha = GLenum(-1);
    GLenum m_BlendOp = GLenum(-1);
    GLenum m_BlendOpAlpha = GLenum(-1);
    int m_ColorWriteMask = -1;
    int m_AlphaFunc = 255;
    float m_AlphaValue = -1.0f;
    int m_CullMode = -1;
    float m_PolygonOffsetFactor = -1000.0f;
    float m_PolygonOffsetUnits = -1000.0f;
};
