/*
 * Turns engine render states into GL calls and remembers what GL was last told, so that repeated
 * settings cost nothing. The Create methods hand out state objects, with depth and stencil enums
 * already translated; the Set methods compare those objects by address or their values with the
 * cached ones, then issue only what differs. Blend enums are translated when set, because driver
 * workarounds may replace them first. Clear and Invalidate change GL behind the Set methods, so
 * they also update or forget the matching cache fields. This works only while other code does not
 * change the same GL state without a call to Invalidate.
 */
#include "Runtime/GfxDevice/GLES/GLESRenderStates.h"

namespace
{
// The engine value is the index in these four tables, so their order must follow the engine's
// enums.
const GLenum kCompareFunctions[kFuncCount] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                              GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
const GLenum kBlendFactors[kBlendCount] = {GL_ZERO,
                                           GL_ONE,
                                           GL_DST_COLOR,
                                           GL_SRC_COLOR,
                                           GL_ONE_MINUS_DST_COLOR,
                                           GL_SRC_ALPHA,
                                           GL_ONE_MINUS_SRC_COLOR,
                                           GL_DST_ALPHA,
                                           GL_ONE_MINUS_DST_ALPHA,
                                           GL_SRC_ALPHA_SATURATE,
                                           GL_ONE_MINUS_SRC_ALPHA};
const GLenum kBlendEquations[kBlendOpCount] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN_EXT,
                                               GL_MAX_EXT};
const GLenum kStencilOperations[kStencilOpCount] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                                    GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};

// N comes from the table itself, so the range check follows a table that grows. Negative and too
// large values take the fallback and never index the array.
template <size_t N>
GLenum Lookup(const GLenum (&table)[N], int value, GLenum fallback)
{
    return value >= 0 && value < int(N) ? table[value] : fallback;
}

// Min and max equations are an extension on ES 2.0 and core on ES 3.0, with the same enum values.
bool IsMinMax(GLenum equation)
{
    return equation == GL_MIN_EXT || equation == GL_MAX_EXT;
}
} // namespace

GLenum GLCompareFunction(int function)
{
    // 2 gives GL_LESS; an unknown value such as -1 lets everything pass.
    return Lookup(kCompareFunctions, function, GL_ALWAYS);
}

GLenum GLBlendFactor(int factor)
{
    // 5 gives GL_SRC_ALPHA; an unknown factor leaves its operand unscaled.
    return Lookup(kBlendFactors, factor, GL_ONE);
}

GLenum GLBlendEquation(int operation)
{
    return Lookup(kBlendEquations, operation, GL_FUNC_ADD);
}

GLenum GLStencilOperation(int operation)
{
    // 2 gives GL_REPLACE; an unknown operation leaves the stencil value as it is.
    return Lookup(kStencilOperations, operation, GL_KEEP);
}

GLESRenderStates::GLESRenderStates(const GLFunctions& gl, const GraphicsCaps& caps, Variant variant)
    : m_GL(gl),
      m_Caps(caps),
      m_Variant(variant)
{
}

const DeviceBlendState* GLESRenderStates::CreateBlendState(const GfxBlendState& state)
{
    // No GL enums are stored here; SetBlendState looks them up from sourceState on use.
    return m_BlendStates.GetOrCreate(state);
}

const DeviceDepthState* GLESRenderStates::CreateDepthState(const GfxDepthState& state)
{
    return m_DepthStates.GetOrCreate(state, [](const GfxDepthState& desc, DeviceDepthState& object)
                                     { object.glFunc = GLCompareFunction(desc.depthFunc); });
}

const DeviceStencilState* GLESRenderStates::CreateStencilState(const GfxStencilState& state)
{
    // Both faces are translated up front, though SetStencilState uses the back values only when
    // hasStencil is set.
    return m_StencilStates.GetOrCreate(state,
                                       [](const GfxStencilState& desc, DeviceStencilState& object)
                                       {
                                           object.glFuncFront = GLCompareFunction(desc.stencilFuncFront);
                                           object.glFailFront = GLStencilOperation(desc.stencilFailOpFront);
                                           object.glDepthFailFront = GLStencilOperation(desc.stencilZFailOpFront);
                                           object.glPassFront = GLStencilOperation(desc.stencilPassOpFront);
                                           object.glFuncBack = GLCompareFunction(desc.stencilFuncBack);
                                           object.glFailBack = GLStencilOperation(desc.stencilFailOpBack);
                                           object.glDepthFailBack = GLStencilOperation(desc.stencilZFailOpBack);
                                           object.glPassBack = GLStencilOperation(desc.stencilPassOpBack);
                                       });
}

const DeviceRasterState* GLESRenderStates::CreateRasterState(const GfxRasterState& state)
{
    return m_RasterStates.GetOrCreate(state);
}

void GLESRenderStates::ApplyColorMask(int mask)
{
    // The unknown value -1 differs from any combination of channel bits, so the first mask after
    // Invalidate reaches GL.
    if (mask == m_ColorWriteMask)
        return;
    m_GL.glColorMask((mask & kColorWriteR) != 0, (mask & kColorWriteG) != 0, (mask & kColorWriteB) != 0,
                     (mask & kColorWriteA) != 0);
    m_ColorWriteMask = mask;
}

void GLESRenderStates::SetBlendState(const DeviceBlendState* state, float alphaRef, const GLESTargetInfo& target)
{
    // The target is not part of this comparison. When only the target changes, ForgetBlendState
    // has to come first for its colour and multisample rules to be applied again.
    if (state == m_CurrentBlend && alphaRef == m_AlphaValue)
        return;
    // Stored even when null, so that the next real state does not match and goes through.
    m_CurrentBlend = state;
    if (state == nullptr)
        return;
    const GfxBlendState& desc = state->sourceState;

    GLenum src = GLBlendFactor(desc.srcBlend);
    GLenum dst = GLBlendFactor(desc.dstBlend);
    GLenum srcAlpha = GLBlendFactor(desc.srcBlendAlpha);
    GLenum dstAlpha = GLBlendFactor(desc.dstBlendAlpha);
    GLenum op = GLBlendEquation(desc.blendOp);
    GLenum opAlpha = GLBlendEquation(desc.blendOpAlpha);
    // Source times one plus destination times zero is a plain overwrite, so GL_BLEND can stay off.
    bool blending = !(src == GL_ONE && dst == GL_ZERO && srcAlpha == GL_ONE && dstAlpha == GL_ZERO);

    int mask = desc.renderTargetWriteMask;
    if (!target.canTakeColor)
    {
        mask = 0;
    }
    else if (m_Variant == kGLES20)
    {
        if (m_Caps.blendInsteadOfZeroColorMask && mask == 0)
        {
            // Some drivers mishandle an all-closed mask: blend the colour away instead.
            src = srcAlpha = GL_ZERO;
            // Each channel becomes source * 0 + destination * 1: a stored 0.5 stays 0.5 although
            // the mask is open. Blending must be forced on for this, since the state itself may
            // have it off.
            dst = dstAlpha = GL_ONE;
            op = opAlpha = GL_FUNC_ADD;
            mask = kColorWriteAll;
            blending = true;
        }
        else if (m_Caps.multisampleColorMaskWorkaround && mask != 0 && mask != kColorWriteAll && blending &&
                 target.multisampled)
        {
            // This trades the exact result for a combination the driver handles: all channels are
            // written, without blending. Full and zero masks do not come here.
            mask = kColorWriteAll;
            blending = false;
        }
    }
    ApplyColorMask(mask);

    if (!blending)
    {
        // Factors and equations stay cached while blending is off, because GL keeps them across
        // glDisable.
        if (m_BlendEnabled != 0)
        {
            m_GL.glDisable(GL_BLEND);
            m_BlendEnabled = 0;
        }
    }
    else
    {
        if (src != m_SrcBlend || dst != m_DstBlend || srcAlpha != m_SrcBlendAlpha || dstAlpha != m_DstBlendAlpha)
        {
            m_GL.glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
            m_SrcBlend = src;
            m_DstBlend = dst;
            m_SrcBlendAlpha = srcAlpha;
            m_DstBlendAlpha = dstAlpha;
        }
        if (op != m_BlendOp || opAlpha != m_BlendOpAlpha)
        {
            // If min or max is not available, the equation and its cache both stay as they were,
            // so they still agree with GL and a later supported equation is compared correctly.
            const bool supported =
                m_Variant == kGLES30 || (!IsMinMax(op) && !IsMinMax(opAlpha)) || m_Caps.hasBlendMinMax;
            if (supported)
            {
                m_GL.glBlendEquationSeparate(op, opAlpha);
                m_BlendOp = op;
                m_BlendOpAlpha = opAlpha;
            }
        }
        if (m_BlendEnabled != 1)
        {
            m_GL.glEnable(GL_BLEND);
            m_BlendEnabled = 1;
        }
    }

    // On ES 2.0 with the drop flag, "greater than" with a reference up to 0.01 counts as no alpha
    // test: 0.005 is dropped, 0.5 is kept.
    int alphaFunc = desc.alphaTest;
    if (m_Variant == kGLES20 && m_Caps.dropAlphaTestAtZero && alphaFunc == kFuncGreater && alphaRef <= 0.01f)
        alphaFunc = kFuncDisabled;
    // The function pointer is checked along with the capability flag, as the entry point belongs
    // to an extension.
    if (m_Caps.hasAlphaTestQCOM && m_GL.glAlphaFuncQCOM != nullptr &&
        (alphaFunc != m_AlphaFunc || alphaRef != m_AlphaValue))
    {
        if (alphaFunc == kFuncDisabled)
        {
            m_GL.glDisable(GL_ALPHA_TEST_QCOM);
        }
        else
        {
            m_GL.glEnable(GL_ALPHA_TEST_QCOM);
            m_GL.glAlphaFuncQCOM(GLCompareFunction(alphaFunc), alphaRef);
        }
    }
    // Recorded even without the extension: the early return above relies on the reference, and the
    // getters report both values.
    m_AlphaFunc = alphaFunc;
    m_AlphaValue = alphaRef;
}

void GLESRenderStates::SetRasterState(const DeviceRasterState* state)
{
    m_CurrentRaster = state;
    if (state == nullptr)
        return;
    const GfxRasterState& desc = state->sourceState;
    // Values are compared, not state addresses, so two different raster states with the same cull
    // mode cause no cull calls.
    if (desc.cullMode != m_CullMode)
    {
        switch (desc.cullMode)
        {
        // The face is set each time culling is switched on, so it need not be tracked separately
        // while culling is off.
        case kCullBack:
            m_GL.glCullFace(GL_BACK);
            m_GL.glEnable(GL_CULL_FACE);
            break;
        case kCullFront:
            m_GL.glCullFace(GL_FRONT);
            m_GL.glEnable(GL_CULL_FACE);
            break;
        default:
            m_GL.glDisable(GL_CULL_FACE);
            break;
        }
        m_CullMode = desc.cullMode;
    }
    const float factor = desc.slopeScaledDepthBias;
    const float units = desc.depthBias;
    // Factor and units go to GL as a pair, so a change in either sends both. The offset stays
    // enabled as long as one of them is not zero.
    if (factor != m_PolygonOffsetFactor || units != m_PolygonOffsetUnits)
    {
        m_GL.glPolygonOffset(factor, units);
        if (factor != 0.0f || units != 0.0f)
            m_GL.glEnable(GL_POLYGON_OFFSET_FILL);
        else
            m_GL.glDisable(GL_POLYGON_OFFSET_FILL);
        m_PolygonOffsetFactor = factor;
        m_PolygonOffsetUnits = units;
    }
}

void GLESRenderStates::SetDepthState(const DeviceDepthState* state)
{
    // Null is ignored here and the current state stays, unlike in the other Set methods.
    if (state == m_CurrentDepth || state == nullptr)
        return;
    const DeviceDepthState* previous = m_CurrentDepth;
    m_CurrentDepth = state;
    const GfxDepthState& desc = state->sourceState;
    // With no previous state, -1 stands for unknown and makes both the function and the write mask
    // reach GL.
    const int previousFunc = previous != nullptr ? previous->sourceState.depthFunc : -1;
    const int previousWrite = previous != nullptr ? previous->sourceState.depthWrite : -1;
    if (desc.depthFunc != previousFunc)
    {
        if (desc.depthFunc != kFuncDisabled)
        {
            // The test is enabled only when it was off or unknown; going from less to equal needs
            // just the glDepthFunc call.
            if (previousFunc == kFuncDisabled || previousFunc == -1)
                m_GL.glEnable(GL_DEPTH_TEST);
            m_GL.glDepthFunc(state->glFunc);
        }
        else
        {
            m_GL.glDisable(GL_DEPTH_TEST);
        }
    }
    if (int(desc.depthWrite) != previousWrite)
        m_GL.glDepthMask(desc.depthWrite != 0 ? GL_TRUE : GL_FALSE);
}

void GLESRenderStates::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    // The reference value is not part of the state object, so the same state with a new reference
    // must still go through.
    if (state == m_CurrentStencil && stencilRef == m_StencilRef)
        return;
    m_CurrentStencil = state;
    m_StencilRef = stencilRef;
    if (state == nullptr)
        return;
    const GfxStencilState& desc = state->sourceState;
    if (desc.stencilEnable != 0)
        m_GL.glEnable(GL_STENCIL_TEST);
    else
        m_GL.glDisable(GL_STENCIL_TEST);
    // With the flag, front and back faces get their own settings. Otherwise the front values serve
    // both faces, as the calls without a face argument set the two together.
    if (m_Caps.hasStencil)
    {
        m_GL.glStencilFuncSeparate(GL_FRONT, state->glFuncFront, stencilRef, desc.readMask);
        m_GL.glStencilOpSeparate(GL_FRONT, state->glFailFront, state->glDepthFailFront, state->glPassFront);
        m_GL.glStencilFuncSeparate(GL_BACK, state->glFuncBack, stencilRef, desc.readMask);
        m_GL.glStencilOpSeparate(GL_BACK, state->glFailBack, state->glDepthFailBack, state->glPassBack);
    }
    else
    {
        m_GL.glStencilFunc(state->glFuncFront, stencilRef, desc.readMask);
        m_GL.glStencilOp(state->glFailFront, state->glDepthFailFront, state->glPassFront);
    }
    // Sets the write mask of both faces, and also undoes the 255 that Clear leaves behind.
    m_GL.glStencilMask(desc.writeMask);
}

void GLESRenderStates::SetDepthStateWithCalls(const GfxDepthState& state, bool write)
{
    // The recorded state must describe exactly what the calls below set, since SetDepthState works
    // out its next calls from it. Both callers therefore pass a disabled function and a depthWrite
    // equal to write.
    m_CurrentDepth = CreateDepthState(state);
    m_GL.glDepthFunc(GL_NEVER);
    m_GL.glDisable(GL_DEPTH_TEST);
    m_GL.glDepthMask(write ? GL_TRUE : GL_FALSE);
}

void GLESRenderStates::Invalidate()
{
    // These resets are values no real state is expected to have, so each later comparison fails
    // and the setting is sent again.
    m_CurrentBlend = nullptr;
    m_CurrentStencil = nullptr;
    m_CurrentRaster = nullptr;
    m_StencilRef = -1;
    m_BlendEnabled = -1;
    m_SrcBlend = m_DstBlend = m_SrcBlendAlpha = m_DstBlendAlpha = GLenum(-1);
    m_BlendOp = m_BlendOpAlpha = GLenum(-1);
    m_ColorWriteMask = -1;
    m_AlphaFunc = 255;
    m_AlphaValue = -1.0f;
    m_CullMode = -1;
    m_PolygonOffsetFactor = m_PolygonOffsetUnits = -1000.0f;
    // Depth is put into a known state instead of an unknown one, so the next SetDepthState can
    // compare against real values.
    GfxDepthState off;
    off.depthWrite = 0;
    off.depthFunc = kFuncDisabled;
    SetDepthStateWithCalls(off, false);
}

void GLESRenderStates::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil, bool canTakeColor,
                             bool issue)
{
    // Gathers the buffers first, so that one glClear at the end covers them all.
    GLbitfield bits = 0;
    if ((clearFlags & kGfxClearColor) != 0 && canTakeColor)
    {
        // glClear obeys the colour mask, so a closed channel would keep its old contents.
        ApplyColorMask(kColorWriteAll);
        // The next blend state puts its own mask back.
        m_CurrentBlend = nullptr;
        m_GL.glClearColor(color.r, color.g, color.b, color.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearDepth) != 0)
    {
        // Depth clears obey the depth mask, so writes must be on. The state is recorded through
        // the cache, and the next SetDepthState turns the test or the mask back as needed.
        GfxDepthState writing;
        writing.depthWrite = 1;
        writing.depthFunc = kFuncDisabled;
        SetDepthStateWithCalls(writing, true);
        m_GL.glClearDepthf(depth);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if ((clearFlags & kGfxClearStencil) != 0)
    {
        // Forgetting the state and its reference makes the next SetStencilState restore the test
        // and the write mask changed here.
        m_CurrentStencil = nullptr;
        m_StencilRef = -1;
        m_GL.glDisable(GL_STENCIL_TEST);
        // The stencil clear is masked as well; 255 opens all eight bits of the usual stencil
        // buffer.
        m_GL.glStencilMask(255);
        m_GL.glClearStencil(stencil);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // No bits remain when no flag is set, or when only colour was asked for on a target that
    // cannot take it.
    if (bits != 0 && issue)
        m_GL.glClear(bits);
}
