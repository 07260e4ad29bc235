/*
 * Implements the graphics device for OpenGL ES 2.0 and the part that an ES 3.0 device shares, told
 * apart by the API version. Setters mostly store state or pass it to helpers for render states,
 * surfaces and immediate mode; BeforeDrawCall turns it into a bound target, a program and its
 * uniforms, using a generated fixed-function program when no shader is set. Cached values mirror
 * the GL context, so InvalidateState must follow GL changes made elsewhere. After a lost context,
 * HandleInvalidState runs ReloadResources, which drops GL names and rebuilds.
 */
#include "Runtime/GfxDevice/GLES2/GfxDeviceGLES20.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GLES/GLESCaps.h"
#include "Runtime/GfxDevice/GLES/GLESSurfaceHooks.h"
#include "Runtime/GfxDevice/GLES/GPUProgramBinaryCacheGLES.h"
#include "Runtime/GfxDevice/GLES2/TextureUploadGLES2.h"
#include "Runtime/GfxDevice/GLES2/VertexBufferGLES2.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image/Image.h"
#include "Runtime/Shaders/Runtime/ShaderPassPrograms.h"
#include "Runtime/Shaders/Runtime/TextureCombinerStage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The surface hooks are plain functions with no device argument, so they find the device here. The
// constructor stores the newest device, and a destructor clears the pointer only if it still
// refers to its own device.
GfxDeviceGLES20* gCurrentDeviceGLES20 = nullptr;

const ColorRGBAf kUnknownColor(-1.0f, -1.0f, -1.0f, -1.0f);

Vector4f ToVector(const ColorRGBAf& c)
{
    return Vector4f(c.r, c.g, c.b, c.a);
}

// The upper 3x3 of m scaled by s, then inverted (the rest as the affine inverse leaves it).
Matrix4x4f InverseScaled3x3(const Matrix4x4f& m, float s)
{
    // Scaling first divides the inverse's 3x3 part by s: an identity matrix with s = 2 gives 0.5
    // on the diagonal.
    Matrix4x4f scaled = m;
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            scaled.Get(r, c) *= s;
    Matrix4x4f out;
    Matrix4x4f::Invert3x3(scaled, out);
    return out;
}

// Holds the stage count and a borrowed pointer to the caller's stages, which must outlive it:
// deleting the combiners does not free them, and SetTextureCombiners reads them again on each use.
class TextureCombinersGLES2 : public TextureCombiners
{
public:
    int count = 0;
    const Tintforge::TextureCombinerStage* stages = nullptr;
};

// Host hooks: the host's surfaces reach the current ES 2.0 device.
RenderSurfaceBase* HookCreateColor(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer, int width,
                                   int height, bool is32Bit, int samples, bool backBuffer)
{
    if (gCurrentDeviceGLES20 == nullptr)
        return nullptr;
    return gCurrentDeviceGLES20->GetSurfaces().CreateExternalColor(existing, texture, renderbuffer, width, height,
                                                                   is32Bit, samples, backBuffer);
}

RenderSurfaceBase* HookCreateDepth(RenderSurfaceBase* existing, uint32_t texture, uint32_t renderbuffer, int width,
                                   int height, bool is24Bit, int samples, bool backBuffer)
{
    if (gCurrentDeviceGLES20 == nullptr)
        return nullptr;
    return gCurrentDeviceGLES20->GetSurfaces().CreateExternalDepth(existing, texture, renderbuffer, width, height,
                                                                   is24Bit, samples, backBuffer);
}

// Surfaces can outlive the device that made them. With no device left, the object is deleted as
// its concrete type without a call to the surface manager.
void HookDestroy(RenderSurfaceBase* surface)
{
    if (gCurrentDeviceGLES20 != nullptr)
        gCurrentDeviceGLES20->GetSurfaces().DestroyExternal(surface);
    else
        delete static_cast<RenderSurfaceGLES2*>(surface);
}

void HookRegisterFramebuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth, uint32_t framebuffer)
{
    if (gCurrentDeviceGLES20 != nullptr)
        gCurrentDeviceGLES20->GetSurfaces().RegisterFramebuffer(color, depth, framebuffer);
}

void HookSetBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (gCurrentDeviceGLES20 == nullptr)
        return;
    gCurrentDeviceGLES20->GetSurfaces().SetBackBufferSurfaces(color, depth);
    gCurrentDeviceGLES20->GetSurfaces().ActivateBackBuffer(false);
}

// The device keeps a reference to this table, so it needs static lifetime. Creating another device
// through CreateGfxDeviceGLES20 loads into the same table.
GLFunctions gLoadedFunctions;
} // namespace

void TextureUnitStateGLES20::Reset()
{
    *this = TextureUnitStateGLES20();
    envColor = Vector4f(-1.0f, -1.0f, -1.0f, -1.0f);
}

// Links two compiled shaders into a program and prepares its uniforms. If linking fails, the log
// is reported and m_Program stays 0; the object still exists, and Apply then binds program 0 and
// uploads nothing, so callers must check GetProgram before they use its parameters.
FixedFunctionProgramGLES::FixedFunctionProgramGLES(const GLFunctions& gl, GLESProgramState& state, GLuint vertexShader,
                                                   GLuint fragmentShader)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    m_Program = gl.glCreateProgram();
    static const char* const kNames[] = {"_glesVertex",         "_glesColor",          "_glesNormal",
                                         "_glesMultiTexCoord0", "_glesMultiTexCoord1", "_glesMultiTexCoord2",
                                         "_glesMultiTexCoord3", "_glesMultiTexCoord4", "_glesMultiTexCoord5",
                                         "_glesMultiTexCoord6", "_glesMultiTexCoord7"};
    // Locations take effect at link time, so they are set before glLinkProgram. Names past the
    // context's limit are left out: with 8 attributes, _glesMultiTexCoord4 at location 7 is the
    // last one bound.
    for (int location = 0; location < int(std::size(kNames)); ++location)
        if (location < caps.maxAttributes)
            gl.glBindAttribLocation(m_Program, GLuint(location), kNames[location]);
    gl.glAttachShader(m_Program, vertexShader);
    gl.glAttachShader(m_Program, fragmentShader);
    gl.glLinkProgram(m_Program);
    GLint linked = 0;
    gl.glGetProgramiv(m_Program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        ReportGlslLog(gl, m_Program, 2, nullptr);
        gl.glDeleteProgram(m_Program);
        m_Program = 0;
        return;
    }
    // glUniform1i acts on the program in use, so this program must be bound before the samplers
    // are set. Going through UseProgramGLES keeps the shared record of the current program right.
    UseProgramGLES(gl, state, m_Program);
    FillParamsFromGlslProgram(gl, m_Program, m_Params, false);
    for (int unit = 0; unit < 8; ++unit)
    {
        char name[24];
        std::snprintf(name, sizeof(name), "u_sampler%d", unit);
        // A location of -1 means the program has no such sampler in use. Sampler values stay with
        // the program object, so setting them once here is enough.
        GLint location = gl.glGetUniformLocation(m_Program, name);
        if (location >= 0)
            gl.glUniform1i(location, unit);
    }
    m_Params.MakeReady();
    m_Cache.Create(UniformCacheSizeFor(m_Params, -1, -1));
}

FixedFunctionProgramGLES::~FixedFunctionProgramGLES()
{
    // The table comes from the active one, which the device sets to null when it goes away; with
    // none active, the name is dropped without a GL call.
    if (m_Program != 0)
        if (const GLFunctions* gl = GetActiveGLFunctions())
            gl->glDeleteProgram(m_Program);
}

void FixedFunctionProgramGLES::Apply(const GLFunctions& gl, GLESProgramState& state,
                                     const BuiltinShaderParamValues& values)
{
    UseProgramGLES(gl, state, m_Program);
    if (m_Program != 0)
        ApplyGpuProgramParams(gl, m_Cache, m_Params, &values, nullptr);
}

GfxDeviceGLES20* GfxDeviceGLES20::GetCurrent()
{
    return gCurrentDeviceGLES20;
}

GfxDeviceGLES20::GfxDeviceGLES20(const GLFunctions& gl)
    : GfxDeviceGLES20(gl, 2)
{
}

// Shared by both API versions. The steps depend on one another: the function table is made active
// and the caps are filled before the surfaces are created, and the surfaces must exist before
// InvalidateState at the end, which uses them.
GfxDeviceGLES20::GfxDeviceGLES20(const GLFunctions& gl, int apiVersion)
    : m_GL(gl),
      m_APIVersion(apiVersion),
      m_States(gl, GetGraphicsCaps(), apiVersion >= 3 ? GLESRenderStates::kGLES30 : GLESRenderStates::kGLES20),
      m_Immediate(gl, GetGraphicsCaps(), *this)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    SetActiveGLFunctions(&gl);
    if (apiVersion >= 3)
        InitGLES30Caps(gl, caps);
    else
        InitGLES20Caps(gl, caps);
    // The cache is set up only when the context reports program binaries, and a failed setup turns
    // the capability off, so later code has one flag to test.
    caps.gles.hasProgramBinary = caps.gles.hasProgramBinary && InitProgramBinaryCache(gl, caps);
    ConsolePrintf(apiVersion >= 3 ? "Creating OpenGL ES 3.0 graphics device\n"
                                  : "Creating OpenGLES2.0 graphics device\n");
    gCurrentDeviceGLES20 = this;
    m_Surfaces = std::make_unique<RenderSurfacesGLES2>(gl, caps, *this);
    ResetDeviceState();
    m_Renderer = apiVersion >= 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20;
    m_IsThreadable = true;
    m_UsesOpenGLTextureCoords = true;
    m_UsesHalfTexelOffset = false;
    m_BackBufferColor = m_Surfaces->GetBackBufferColor();
    m_BackBufferDepth = m_Surfaces->GetBackBufferDepth();

    GLESSurfaceHooks hooks;
    hooks.createColorSurface = &HookCreateColor;
    hooks.createDepthSurface = &HookCreateDepth;
    hooks.destroyColorSurface = &HookDestroy;
    hooks.destroyDepthSurface = &HookDestroy;
    hooks.setSurfaceFramebuffer = &HookRegisterFramebuffer;
    hooks.setBackBufferSurfaces = &HookSetBackBuffer;
    SetGLESSurfaceHooks(apiVersion, hooks);
    SetGlslGpuProgramFactory(&CreateGlslGpuProgramGLES);
    InvalidateState();
}

// Helpers that own GL objects are released while the function table is still active, because the
// destructors of the fixed-function programs fetch it from there. The surfaces go after the other
// helpers released here, and the active table is cleared at the end.
GfxDeviceGLES20::~GfxDeviceGLES20()
{
    m_DynamicVBO.reset();
    DeleteFixedFunctionPrograms();
    m_Immediate.Invalidate();
    for (GLuint& framebuffer : m_CopyFramebuffers)
        if (framebuffer != 0)
            m_GL.glDeleteFramebuffers(1, &framebuffer);
    m_Surfaces.reset();
    // A newer device may have taken over the pointer; clearing it then would cut the host's hooks
    // off from that device.
    if (gCurrentDeviceGLES20 == this)
        gCurrentDeviceGLES20 = nullptr;
    // The table is borrowed and may go with the device; code that falls back
    // to the active table must not reach it afterwards. A later device's table
    // stays active.
    if (GetActiveGLFunctions() == &m_GL)
        SetActiveGLFunctions(nullptr);
}

// Forgets what the device believes about the GL context, so the next setters and draws issue their
// calls again. It runs at the end of construction, after a render surface is destroyed and after
// the context was found invalid. Stored matrices are kept, while light count, fog, material and
// combiners go back to unknown or default values.
void GfxDeviceGLES20::InvalidateState()
{
    m_FogParams.mode = kFogUnknown;
    m_FogParams.color = kUnknownColor;
    m_FogParams.start = m_FogParams.end = m_FogParams.density = -1.0f;
    // SetWorldMatrix sets 1, SetViewMatrix 3 and SetProjectionMatrix 4; 7 sets the lot. The cached
    // world-view product is stale while either of the bits in 3 is set.
    m_MatrixDirty = 7;
    for (TextureUnitStateGLES20& unit : m_Units)
        unit.Reset();
    m_ActiveStageCount = 0;
    m_CurrentProgram = nullptr;
    m_CurrentParams = nullptr;
    m_CurrentValues.clear();
    GetGLESProgramState().current = GLuint(-1);
    std::fill(std::begin(m_LightTypes), std::end(m_LightTypes), 1);
    m_LightCount = 0;
    m_ColorMaterial = 255;
    m_Lighting = false;
    m_SeparateSpecular = false;
    m_VertexColorSupplied = true;
    m_Normalization = -1;
    m_Backface = false;
    m_UserBackface = false;
    // Neither 0 nor 1, so whichever of SetScissorRect and DisableScissor comes next makes its GL
    // call.
    m_ScissorEnabled = -1;
    m_MatDiffuse = m_MatAmbient = m_MatSpecular = m_MatEmission = kUnknownColor;
    m_Shininess = -1.0f;
    m_Color = kUnknownColor;
    // No unit equals -1, so the next bind selects its texture unit explicitly.
    m_ActiveTextureUnit = -1;
    m_TexGenPositionMask = m_TexGenNormalMask = 0;
    ApplyFrontFace();
    m_States.Invalidate();
    DisableAllVertexAttributesGLES2();
    m_Immediate.Invalidate();
    m_Surfaces->MarkUnapplied();

    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    values.SetVectorParam(kShaderVecFFColor, Vector4f(1, 1, 1, 1));
    for (int i = 0; i < 8; ++i)
        values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecFFTextureEnvColor0 + i), Vector4f(0, 0, 0, 0));
    for (int p = kShaderVecFFMatEmission; p <= kShaderVecFFMatShininess; ++p)
        values.SetVectorParam(BuiltinShaderVectorParam(p), Vector4f(1, 1, 1, 1));
    values.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(0, 0, 0, 0));
    values.SetVectorParam(kShaderVecFFFogColor, Vector4f(0, 0, 0, 0));
    values.SetVectorParam(kShaderVecFFFogParams, Vector4f(0, 0, 0, 0));
}

void GfxDeviceGLES20::BeforePluginRender()
{
    m_Surfaces->Apply();
}

// Two reversals cancel out: the front face is clockwise when m_Backface and m_UserBackface agree,
// and counterclockwise when just one of them is set.
void GfxDeviceGLES20::ApplyFrontFace()
{
    m_GL.glFrontFace(m_Backface == m_UserBackface ? GL_CW : GL_CCW);
}

void GfxDeviceGLES20::Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil)
{
    m_Surfaces->Apply();
    m_States.Clear(clearFlags, color, depth, stencil, m_Surfaces->ActiveTargetTakesColor(), !DropsDrawing());
}

const DeviceBlendState* GfxDeviceGLES20::CreateBlendState(const GfxBlendState& state)
{
    return m_States.CreateBlendState(state);
}

const DeviceDepthState* GfxDeviceGLES20::CreateDepthState(const GfxDepthState& state)
{
    return m_States.CreateDepthState(state);
}

const DeviceStencilState* GfxDeviceGLES20::CreateStencilState(const GfxStencilState& state)
{
    return m_States.CreateStencilState(state);
}

const DeviceRasterState* GfxDeviceGLES20::CreateRasterState(const GfxRasterState& state)
{
    return m_States.CreateRasterState(state);
}

// The target's abilities go along with the state, so the GL result for one blend state can differ
// between targets. That is why SetRenderTargets makes the render states forget the blend state.
void GfxDeviceGLES20::SetBlendState(const DeviceBlendState* state, float alphaRef)
{
    GLESTargetInfo target;
    target.canTakeColor = m_Surfaces->ActiveTargetTakesColor();
    target.multisampled = m_Surfaces->IsActiveTargetMultisampled();
    m_States.SetBlendState(state, alphaRef, target);
}

void GfxDeviceGLES20::SetRasterState(const DeviceRasterState* state)
{
    m_States.SetRasterState(state);
}

void GfxDeviceGLES20::SetDepthState(const DeviceDepthState* state)
{
    m_States.SetDepthState(state);
}

void GfxDeviceGLES20::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    m_States.SetStencilState(state, stencilRef);
}

void GfxDeviceGLES20::SetUserBackfaceMode(bool enable)
{
    if (m_UserBackface == enable)
        return;
    m_UserBackface = enable;
    ApplyFrontFace();
}

void GfxDeviceGLES20::SetWorldMatrix(const Matrix4x4f& matrix)
{
    m_World = matrix;
    m_MatrixDirty |= 1;
}

// Resets the world matrix to identity, so the view has to be set before the world matrix of an
// object. The view-projection product uses the projection stored at this moment.
void GfxDeviceGLES20::SetViewMatrix(const Matrix4x4f& matrix)
{
    m_MatrixDirty |= 3;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatView, matrix);
    m_BuiltinParamValues.SetMatrixParam(kShaderMatViewProj, m_Projection * matrix);
    m_World.SetIdentity();
}

void GfxDeviceGLES20::SetProjectionMatrix(const Matrix4x4f& matrix)
{
    m_Projection = matrix;
    m_BuiltinParamValues.SetMatrixParam(kShaderMatProj, matrix);
    m_MatrixDirty |= 4;
}

// Computes the product when it is asked for and stale, then clears bits 1 and 2 but leaves 4, so
// several world changes between draws cost one multiplication.
void GfxDeviceGLES20::GetWorldViewMatrix(Matrix4x4f& out) const
{
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    out = m_WorldView;
}

const Matrix4x4f& GfxDeviceGLES20::GetViewMatrix() const
{
    return m_BuiltinParamValues.GetMatrixParam(kShaderMatView);
}

void GfxDeviceGLES20::SetNormalizationBackface(int normalization, bool backface)
{
    m_Normalization = normalization;
    if (m_Backface != backface)
    {
        m_Backface = backface;
        ApplyFrontFace();
    }
}

void GfxDeviceGLES20::SetFixedFunctionLighting(bool on, bool separateSpecular, int colorMaterial)
{
    m_Lighting = on;
    m_SeparateSpecular = separateSpecular;
    m_ColorMaterial = colorMaterial;
}

void GfxDeviceGLES20::SetMaterial(const ColorRGBAf& ambient, const ColorRGBAf& diffuse, const ColorRGBAf& specular,
                                  const ColorRGBAf& emissive, float shininess)
{
    m_MatAmbient = ambient;
    m_MatDiffuse = diffuse;
    m_MatSpecular = specular;
    m_MatEmission = emissive;
    // The input range 0 to 1 is stretched to an exponent of 0 to 128: 0.5 gives 64, and 3 is
    // clamped and gives 128.
    m_Shininess = std::clamp(shininess, 0.0f, 1.0f) * 128.0f;
}

void GfxDeviceGLES20::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_Immediate.Color(color.r, color.g, color.b, color.a);
}

void GfxDeviceGLES20::SetViewport(const RectInt& rect)
{
    m_Viewport = rect;
    m_Surfaces->SetViewport(rect);
}

void GfxDeviceGLES20::SetScissorRect(const RectInt& rect)
{
    if (m_ScissorEnabled != 1)
    {
        m_GL.glEnable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 1;
    }
    m_Scissor = rect;
    m_Surfaces->SetScissor(rect);
}

void GfxDeviceGLES20::DisableScissor()
{
    if (m_ScissorEnabled != 0)
    {
        m_GL.glDisable(GL_SCISSOR_TEST);
        m_ScissorEnabled = 0;
    }
}

TextureCombiners* GfxDeviceGLES20::CreateTextureCombiners(int count, const Tintforge::TextureCombinerStage* stages,
                                                          const ShaderPropertySheet*)
{
    // Position, colour and normal take three attributes. With 8 attributes, 4 stages pass (4 + 3 <
    // 8) and 5 are refused; the null result tells the caller that this combiner set cannot be
    // used.
    if (count + 3 >= GetGraphicsCaps().maxAttributes)
        return nullptr;
    auto* combiners = new TextureCombinersGLES2();
    combiners->count = count;
    combiners->stages = stages;
    return combiners;
}

void GfxDeviceGLES20::DeleteTextureCombiners(TextureCombiners*& combiners)
{
    delete combiners;
    combiners = nullptr;
}

// Looks up textures and colours in the property sheet and hands plain arrays to
// SetTextureCombinersThreadable, which needs no sheet. Both use the same limit on the stage count,
// so the second does not read an entry that the first left out.
void GfxDeviceGLES20::SetTextureCombiners(TextureCombiners* combiners, const ShaderPropertySheet* sheet)
{
    auto* gles = static_cast<TextureCombinersGLES2*>(combiners);
    if (gles == nullptr)
        return;
    const int n = std::min(gles->count, GetGraphicsCaps().maxTexUnits);
    TextureBindingRecord bindings[kFFMaxStages];
    Vector4f colors[kFFMaxStages];
    for (int i = 0; i < n && i < kFFMaxStages; ++i)
    {
        const Tintforge::TextureCombinerStage& stage = gles->stages[i];
        PropertySource source;
        if (sheet != nullptr)
            sheet->PrepareTexture(stage.textureName, i, bindings[i], &source);
        colors[i] = ResolvePropertyVector(stage.constantColor, sheet, nullptr, 0);
    }
    SetTextureCombinersThreadable(combiners, bindings, colors);
}

void GfxDeviceGLES20::SetTextureCombinersThreadable(TextureCombiners* combiners, const TextureBindingRecord* bindings,
                                                    const Vector4f* colors)
{
    auto* gles = static_cast<TextureCombinersGLES2*>(combiners);
    if (gles == nullptr)
        return;
    const int maxUnits = GetGraphicsCaps().maxTexUnits;
    const int n = std::min({gles->count, maxUnits, int(kFFMaxStages)});
    // Set before the binds below: BindTextureUnit rebinds units at or above this count even when
    // the cache matches, so the units of this set can skip repeated binds.
    m_ActiveStageCount = n;
    for (int i = 0; i < n; ++i)
    {
        const TextureBindingRecord& binding = bindings[i];
        SetTexture(kShaderFragment, i, i, binding.textureID, TextureDimension(binding.GetDimension()), binding.mipBias);
        m_Units[i].propertyName = binding.nameID;
        SetTextureTransform(i, TextureDimension(binding.GetDimension()), TexGenMode(binding.GetTexGen()),
                            binding.IsIdentityMatrix(), binding.matrix.GetPtr());
        m_Units[i].envColor = colors[i];
        m_Units[i].colorCombine = gles->stages[i].colorCombiner;
        m_Units[i].alphaCombine = gles->stages[i].alphaCombiner;
    }
    // Units past this set must lose their bits, or the IsAny queries would keep asking for
    // positions or normals on behalf of an earlier pass. The bound of 32 keeps the shift within
    // the mask.
    for (int i = n; i < maxUnits && i < 32; ++i)
    {
        m_TexGenPositionMask &= ~(1u << i);
        m_TexGenNormalMask &= ~(1u << i);
    }
    // Combiners and a shader program exclude each other; a null program sends BeforeDrawCall down
    // the fixed-function path.
    m_CurrentProgram = nullptr;
    if (m_ActiveTextureUnit != 0)
    {
        m_GL.glActiveTexture(GL_TEXTURE0);
        m_ActiveTextureUnit = 0;
    }
}

// The texture map stores the GL name in a pointer-sized slot. 0 means that no name was made yet,
// which EnsureTextureName and DeleteTexture rely on.
GLuint GfxDeviceGLES20::TextureName(TextureID texture) const
{
    return GLuint(reinterpret_cast<uintptr_t>(TextureIdMap::QueryNativeTexture(texture)));
}

void GfxDeviceGLES20::EnsureTextureName(TextureID texture)
{
    if (TextureName(texture) != 0)
        return;
    GLuint name = 0;
    m_GL.glGenTextures(1, &name);
    TextureIdMap::UpdateTexture(texture, reinterpret_cast<void*>(uintptr_t(name)));
}

// Keeps one bit for each unit in step with the flags of that unit, so unit 2 has the bit value 4.
// The unit must lie in 0 to 31, which the callers check first.
void GfxDeviceGLES20::UpdateTexGenMasks(int unit)
{
    const uint32_t bit = 1u << unit;
    m_TexGenPositionMask = m_Units[unit].needsPosition ? (m_TexGenPositionMask | bit) : (m_TexGenPositionMask & ~bit);
    m_TexGenNormalMask = m_Units[unit].needsNormal ? (m_TexGenNormalMask | bit) : (m_TexGenNormalMask & ~bit);
}

void GfxDeviceGLES20::SetTexture(ShaderType, int unit, int, TextureID texture, TextureDimension dim, float bias)
{
    if (unit < 0 || unit >= 32)
        return;
    // A bind after a property block's draw ends that block's hold on the unit,
    // even when it binds the very texture the block held: the unit keeps what
    // was bound now, not what it held before the block.
    std::erase_if(m_PropertyTextureOverrides,
                  [unit](const PropertyTextureOverride& taken) { return taken.unit == unit; });
    BindTextureUnit(unit, texture, dim, bias);
}

// Binds a texture for SetTexture and for property blocks; the difference is that a property block
// keeps its record of what to restore, which SetTexture erases. The bind is left out when the unit
// counts as active and already holds this name and dimension.
void GfxDeviceGLES20::BindTextureUnit(int unit, TextureID texture, TextureDimension dim, float bias)
{
    const GLuint name = TextureName(texture);
    if (unit != m_ActiveTextureUnit)
    {
        m_GL.glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        m_ActiveTextureUnit = unit;
    }
    TextureUnitStateGLES20& state = m_Units[unit];
    if (unit >= m_ActiveStageCount || state.glName != int(name) || state.dimension != dim)
    {
        if (dim == kTexDimCUBE)
            m_GL.glBindTexture(GL_TEXTURE_CUBE_MAP, name);
        else if (dim == kTexDim2D)
            m_GL.glBindTexture(GL_TEXTURE_2D, name);
        else if (dim == kTexDim3D && m_APIVersion >= 3)
            m_GL.glBindTexture(GL_TEXTURE_3D, name);
        m_ActiveStageCount = std::max(m_ActiveStageCount, unit + 1);
        state.glName = int(name);
        state.dimension = dim;
        if (state.texGen == -1)
            state.texGen = 0;
        UpdateTexGenMasks(unit);
    }
    // ES 3.0 keeps each unit's bias; +infinity means none was given.
    if (m_APIVersion >= 3 && bias != INFINITY)
        state.mipBias = bias;
}

// Works through texture unit 0: the texture is bound there, its parameters are set, and the unit
// is left with texture 0. Both binds go through SetTexture, so the cache of the unit stays right,
// and INFINITY leaves its bias alone.
void GfxDeviceGLES20::SetTextureParams(TextureID texture, TextureDimension dim, TextureFilterMode filter,
                                       TextureWrapMode wrap, int anisoLevel, bool hasMipMap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EnsureTextureName(texture);
    SetTexture(kShaderFragment, 0, 0, texture, dim, INFINITY);
    const GLenum target = dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
    if (caps.hasAnisoFilter)
        m_GL.glTexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, float(std::min(caps.maxAnisoLevel, anisoLevel)));
    const GLint wrapMode = wrap == kTexWrapClamp ? GL_CLAMP_TO_EDGE : GL_REPEAT;
    m_GL.glTexParameteri(target, GL_TEXTURE_WRAP_S, wrapMode);
    m_GL.glTexParameteri(target, GL_TEXTURE_WRAP_T, wrapMode);
    if (filter == kTexFilterTrilinear && !hasMipMap)
        filter = kTexFilterBilinear;
    const GLint mag = filter == kTexFilterNearest ? GL_NEAREST : GL_LINEAR;
    // A minifying filter that reads mip levels makes a texture without them incomplete, so the mip
    // variants are chosen only when there are mips. Bilinear picks the nearest level, trilinear
    // blends two.
    GLint min = mag;
    if (hasMipMap)
        min = filter == kTexFilterNearest    ? GL_NEAREST_MIPMAP_NEAREST
              : filter == kTexFilterBilinear ? GL_LINEAR_MIPMAP_NEAREST
                                             : GL_LINEAR_MIPMAP_LINEAR;
    m_GL.glTexParameteri(target, GL_TEXTURE_MAG_FILTER, mag);
    m_GL.glTexParameteri(target, GL_TEXTURE_MIN_FILTER, min);
    SetTexture(kShaderFragment, 0, 0, 0, dim, INFINITY);
}

void GfxDeviceGLES20::SetTextureTransform(int unit, TextureDimension dim, TexGenMode texGen, bool identity,
                                          const float* matrix)
{
    if (unit < 0 || unit >= 32)
        return;
    TextureUnitStateGLES20& state = m_Units[unit];
    state.texGen = texGen;
    state.needsPosition = texGen == kTexGenObject || texGen == kTexGenEyeLinear;
    state.needsNormal = texGen == kTexGenSphereMap || texGen == kTexGenCubeReflect || texGen == kTexGenCubeNormal;
    state.identityMatrix = identity || matrix == nullptr;
    if (state.identityMatrix)
        state.matrix.SetIdentity();
    else
        state.matrix = Matrix4x4f(matrix);
    // A 2D texture matrix whose last row differs from 0, 0, 0, 1 can yield a fourth coordinate
    // other than 1, which calls for a projective lookup. The flag ends up in the fixed-function
    // key.
    state.projectiveMatrix = dim == kTexDim2D && !state.identityMatrix &&
                             (state.matrix.Get(3, 0) != 0.0f || state.matrix.Get(3, 1) != 0.0f ||
                              state.matrix.Get(3, 2) != 0.0f || state.matrix.Get(3, 3) != 1.0f);
    UpdateTexGenMasks(unit);
}

GpuProgram* GfxDeviceGLES20::CreateGpuProgram(const std::string& source, CreateGpuProgramOutput& output)
{
    // The ES 3.0 device shares this: its own kind takes the "!!GLES3" texts.
    return CreateGpuProgramForRenderer(GetRenderer(), source, output);
}

// A GLSL program covers both shader stages, so the vertex slot alone decides. The parameter values
// are copied, because the draw that uses them comes later; a missing or non-GLSL program switches
// the device to fixed function. The caller's buffer must hold GetValuesSize bytes.
void GfxDeviceGLES20::SetShadersThreadable(GpuProgram* const programs[kShaderTypeCount],
                                           const GpuProgramParamTable* const params[kShaderTypeCount],
                                           const uint8_t* const paramsBuffer[kShaderTypeCount])
{
    GpuProgram* program = programs[kShaderVertex];
    if (program != nullptr && program->GetImplType() == kGpuProgramImplGLSL)
    {
        m_CurrentProgram = static_cast<GlslGpuProgramGLES*>(program);
        m_CurrentParams = params[kShaderVertex];
        const int size = m_CurrentParams != nullptr ? m_CurrentParams->GetValuesSize() : 0;
        m_CurrentValues.resize(size_t(size));
        if (size > 0 && paramsBuffer[kShaderVertex] != nullptr)
            std::memcpy(m_CurrentValues.data(), paramsBuffer[kShaderVertex], size_t(size));
    }
    else
    {
        m_CurrentProgram = nullptr;
        m_CurrentParams = nullptr;
    }
}

// Adds a fog variant to the program when the pass has no parameters for that mode yet and the
// program can be patched. The same program is returned in each case; the variant is chosen later
// by Apply, from the fog state at the draw. A negative fog mode counts as 0.
GpuProgram* GfxDeviceGLES20::PatchFogIntoProgram(ShaderPassPrograms& programs, FogMode fogMode)
{
    GpuProgram* program = programs.GetGpuProgram();
    if (program == nullptr || program->GetImplType() != kGpuProgramImplGLSL)
        return program;
    const int mode = fogMode < 0 ? 0 : int(fogMode);
    auto* glsl = static_cast<GlslGpuProgramGLES*>(program);
    if (programs.HasOwnParams(mode) || !glsl->CanPatchFog(mode))
        return program;
    // The variant's uniforms get a table of their own: filled into the plain
    // program's, they would replace the locations that program uses.
    auto table = std::make_unique<GpuProgramParamTable>();
    // The new table is handed over only when PatchFog reports the requested mode; on another
    // result it is freed here and the pass keeps its plain parameters.
    if (glsl->PatchFog(mode, *table, &programs.GetChannels()) == mode)
        programs.SetFogParams(mode, std::move(table));
    return program;
}

bool GfxDeviceGLES20::IsShaderActive(ShaderType) const
{
    return m_CurrentProgram != nullptr;
}

void GfxDeviceGLES20::DestroySubProgram(ShaderPassPrograms* programs)
{
    delete programs;
}

// Sets the light count and fills the unused slots up to 4 with black lights, so a shader that
// reads all four adds nothing for them. With startLight 2, lights 2 and 3 go black.
void GfxDeviceGLES20::DisableLights(int startLight)
{
    const int maxLights = GetGraphicsCaps().maxLights;
    m_LightCount = std::min(startLight, maxLights);
    for (int i = m_LightCount; i < 4; ++i)
    {
        m_BuiltinParamValues.SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightColor0 + i), Vector4f(0, 0, 0, 0));
        m_BuiltinParamValues.SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + i),
                                            Vector4f(0, 0, 1, 0));
    }
}

// The light is handed over together with the view matrix in force now, so the view must be set
// before the lights. The count can only grow here; DisableLights brings it down. A light that is
// not directional is a spot when its angle is above 0.
void GfxDeviceGLES20::SetLight(int light, const GfxVertexLight& data)
{
    if (light < 0 || light > 3)
        return;
    m_BuiltinParamValues.SetVertexLight(light, data, GetViewMatrix());
    if (data.type == GfxVertexLight::kDirectional)
        m_LightTypes[light] = kFFLightDirectional;
    else
        m_LightTypes[light] = data.spotAngle > 0.0f ? kFFLightSpot : kFFLightPoint;
    m_LightCount = std::max(m_LightCount, light + 1);
}

void GfxDeviceGLES20::SetAmbient(const ColorRGBAf& color)
{
    m_BuiltinParamValues.SetVectorParam(kShaderVecLightModelAmbient, ToVector(color));
}

void GfxDeviceGLES20::EnableFog(const GfxFogParams& fog)
{
    m_FogParams = fog;
}

void GfxDeviceGLES20::DisableFog()
{
    if (m_FogParams.mode != kFogDisabled)
    {
        m_FogParams.mode = kFogDisabled;
        m_FogParams.density = 0.0f;
    }
}

VBO* GfxDeviceGLES20::CreateVBO()
{
    auto* vbo = new GLES2VBO(*this);
    RegisterVBO(*vbo);
    // ReloadResources walks this list to rebuild the buffers after a lost context, so DeleteVBO
    // must take a buffer out before it is freed.
    m_VBOs.push_back(vbo);
    return vbo;
}

void GfxDeviceGLES20::DeleteVBO(VBO* vbo)
{
    if (vbo == nullptr)
        return;
    UnregisterVBO(*vbo);
    m_VBOs.erase(std::remove(m_VBOs.begin(), m_VBOs.end(), vbo), m_VBOs.end());
    delete vbo;
}

DynamicVBO& GfxDeviceGLES20::GetDynamicVBO()
{
    if (m_DynamicVBO == nullptr)
        m_DynamicVBO = std::make_unique<DynamicGLES2VBO>(*this);
    return *m_DynamicVBO;
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderColorSurface(TextureID texture, int width, int height, int samples,
                                                              int, TextureDimension dim, RenderTextureFormat format,
                                                              uint32_t createFlags)
{
    return m_Surfaces->CreateColorSurface(texture, 0, width, height, dim, createFlags, format, samples);
}

RenderSurfaceHandle GfxDeviceGLES20::CreateRenderDepthSurface(TextureID texture, int width, int height, int samples,
                                                              TextureDimension, DepthBufferFormat format,
                                                              uint32_t createFlags)
{
    // A render texture's id has no GL name yet when its surfaces are made;
    // without one the depth would go to a renderbuffer and the texture
    // would never hold it.
    if (texture != 0 && samples <= 1 && GetGraphicsCaps().hasNativeDepthTexture)
        EnsureTextureName(texture);
    return m_Surfaces->CreateDepthSurface(texture, 0, width, height, createFlags, format, samples);
}

void GfxDeviceGLES20::DestroyRenderSurface(RenderSurfaceHandle& surface)
{
    if (surface == nullptr)
        return;
    m_Surfaces->DestroySurface(surface);
    surface = nullptr;
    InvalidateState();
}

void GfxDeviceGLES20::SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int mipLevel,
                                       int cubeFace)
{
    if (m_CopyFramebuffers[0] == 0 && GetGraphicsCaps().hasRenderToTexture)
        m_GL.glGenFramebuffers(1, &m_CopyFramebuffers[0]);
    if (m_Surfaces->SetRenderTargets(count, colors, depth, mipLevel, cubeFace))
        m_States.ForgetBlendState();
}

void GfxDeviceGLES20::ResolveColorSurface(RenderSurfaceHandle source, RenderSurfaceHandle destination)
{
    if (source == nullptr || destination == nullptr)
    {
        WarningString("RenderTexture: Resolving NULL buffers.");
        return;
    }
    if (!source->colorSurface || !destination->colorSurface)
    {
        WarningString("RenderTexture: Resolving non-color surfaces.");
        return;
    }
    // Multisampled targets exist only where the context resolves them by a call.
    const RenderSurfaceGLES2* from = static_cast<const RenderSurfaceGLES2*>(source);
    if (from->renderbuffer != 0 && destination->textureID != 0 && m_Surfaces->CanResolveByCall())
        m_Surfaces->ResolveInto(source, destination);
}

void GfxDeviceGLES20::DiscardContents(RenderSurfaceHandle& surface)
{
    m_Surfaces->DiscardContents(surface);
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderColorSurface(int index) const
{
    return index == 0 ? m_Surfaces->GetActiveColor() : nullptr;
}

RenderSurfaceHandle GfxDeviceGLES20::GetActiveRenderDepthSurface() const
{
    return m_Surfaces->GetActiveDepth();
}

// Waits for the GPU at most once per frame, and only before changing a texture that already has a
// GL name, since a new one cannot be in use by earlier draws. EndFrame allows the next wait.
void GfxDeviceGLES20::FinishBeforeTextureUpdate(TextureID texture)
{
    if (GetGraphicsCaps().finishBeforeTextureUpdate && !m_FinishedThisFrame && TextureName(texture) != 0)
    {
        m_GL.glFinish();
        m_FinishedThisFrame = true;
    }
}

void GfxDeviceGLES20::UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int dataSize,
                                      int width, int height, TextureFormat format, int mipCount, uint32_t, int skip,
                                      int, int colorSpace)
{
    FinishBeforeTextureUpdate(texture);
    UploadTexture2DGLES2(*this, texture, dim, data, dataSize, width, height, format, mipCount, skip, colorSpace);
}

void GfxDeviceGLES20::UploadTextureSubData2D(TextureID texture, const uint8_t* data, int dataSize, int mipLevel, int x,
                                             int y, int width, int height, TextureFormat format, int colorSpace)
{
    FinishBeforeTextureUpdate(texture);
    UploadTextureSubData2DGLES2(*this, texture, data, dataSize, mipLevel, x, y, width, height, format, colorSpace);
}

void GfxDeviceGLES20::UploadTextureCube(TextureID texture, const uint8_t* data, int dataSize, int faceDataSize,
                                        int size, TextureFormat format, int mipCount, uint32_t, int colorSpace)
{
    FinishBeforeTextureUpdate(texture);
    UploadTextureCubeGLES2(*this, texture, data, dataSize, faceDataSize, size, format, mipCount, colorSpace);
}

void GfxDeviceGLES20::UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, TextureFormat, int, uint32_t)
{
    ErrorString("3D textures are not supported by OpenGLES!");
}

void GfxDeviceGLES20::DeleteTexture(TextureID texture)
{
    UnregisterExternalAllocation(reinterpret_cast<const void*>(uintptr_t(texture)));
    const GLuint name = TextureName(texture);
    if (name == 0)
        return;
    m_GL.glDeleteTextures(1, &name);
    const int units = std::min(GetGraphicsCaps().maxTexUnits, 32);
    // GL may hand the deleted name out again. A unit that still listed it would look as if the new
    // texture were bound, and the bind would be skipped.
    for (int i = 0; i < units; ++i)
        if (m_Units[i].glName == int(name))
            m_Units[i].Reset();
    TextureIdMap::RemoveTexture(texture);
}

void GfxDeviceGLES20::BeginFrame()
{
    m_InsideFrame = true;
    m_Surfaces->ActivateBackBuffer(false);
}

void GfxDeviceGLES20::EndFrame()
{
    if (m_Surfaces->GetActiveColor() == m_Surfaces->GetBackBufferColor())
        m_Surfaces->DiscardBackBufferDepth();
    m_FinishedThisFrame = false;
    m_InsideFrame = false;
}

void GfxDeviceGLES20::PresentBackBuffer()
{
    if (GLESHost* host = GetMainGLESHost())
        host->Present();
}

bool GfxDeviceGLES20::IsValidState()
{
    return IsGfxDeviceStateValid();
}

// Returns false while the state cannot be recovered. Resources are reloaded only when the handler
// asks for it, but the cached state is dropped in both cases before drawing goes on.
bool GfxDeviceGLES20::HandleInvalidState()
{
    bool resetNeeded = false;
    if (!HandleInvalidGfxDeviceState(resetNeeded))
        return false;
    if (resetNeeded)
        ReloadResources();
    InvalidateState();
    return true;
}

void GfxDeviceGLES20::FinishRendering()
{
    m_GL.glFinish();
}

void GfxDeviceGLES20::AcquireContextOnThisThread()
{
    MakeMainGLESContextCurrent();
}

void GfxDeviceGLES20::ReleaseContextFromThisThread()
{
    ReleaseMainGLESContext();
}

void GfxDeviceGLES20::ImmediateBegin(GfxImmediatePrimitive primitive)
{
    m_Immediate.Begin(primitive);
}

// Vertex colour and topology are part of the fixed-function key, so both are set before End issues
// the draw.
void GfxDeviceGLES20::ImmediateEnd()
{
    m_VertexColorSupplied = true;
    m_Topology = m_Immediate.GetBuffer().GetPrimitive() == kImmediateQuads ? kPrimitiveQuads : kPrimitiveTriangles;
    m_Immediate.End(!DropsDrawing());
}

bool GfxDeviceGLES20::CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32)
{
    return m_Surfaces->ReadPixelsRGBA(x, y, width, height, rgba32);
}

// Reads the area as RGBA32 and lets the blit convert it to the image's format. Formats outside the
// list return false without a message; a rectangle that does not fit also logs an error.
bool GfxDeviceGLES20::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY)
{
    const int format = image.GetFormat();
    int bytesPerPixel = 0;
    switch (format)
    {
    case kTexFormatAlpha8:
        bytesPerPixel = 1;
        break;
    case kTexFormatRGB24:
        bytesPerPixel = 3;
        break;
    case kTexFormatRGBA32:
    case kTexFormatARGB32:
        bytesPerPixel = 4;
        break;
    case kTexFormatRGB565:
        bytesPerPixel = 2;
        break;
    default:
        return false;
    }
    // The destination rectangle must lie inside the image.
    if (!image.IsValidImage() || width <= 0 || height <= 0 || destX < 0 || destY < 0 ||
        destX + width > image.GetWidth() || destY + height > image.GetHeight())
    {
        ErrorString("ReadbackImage: the rectangle does not fit in the destination image");
        return false;
    }
    (void)bytesPerPixel;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
    if (!CaptureScreenshot(x, y, width, height, pixels.data()))
        return false;
    ImageReference source(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    ImageReference destination = image.ClipImage(destX, destY, width, height);
    destination.BlitImage(source);
    return true;
}

void GfxDeviceGLES20::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    if (m_CopyFramebuffers[0] == 0 && GetGraphicsCaps().hasRenderToTexture)
        m_GL.glGenFramebuffers(2, m_CopyFramebuffers);
    m_Surfaces->GrabIntoRenderTexture(color, x, y, width, height);
}

// This query and the three after it answer for generated programs; with a shader program set they
// return false. The per-unit forms look at the unit's flag, the IsAny forms at the masks, so no
// loop is needed.
bool GfxDeviceGLES20::IsPositionRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_ActiveStageCount && m_CurrentProgram == nullptr && m_Units[unit].needsPosition;
}

bool GfxDeviceGLES20::IsNormalRequiredForTexGen(int unit) const
{
    return unit >= 0 && unit < m_ActiveStageCount && m_CurrentProgram == nullptr && m_Units[unit].needsNormal;
}

bool GfxDeviceGLES20::IsAnyPositionRequiredForTexGen() const
{
    return m_TexGenPositionMask != 0 && m_CurrentProgram == nullptr;
}

bool GfxDeviceGLES20::IsAnyNormalRequiredForTexGen() const
{
    return m_TexGenNormalMask != 0 && m_CurrentProgram == nullptr;
}

// Turns the current state into a key and returns its program, building it on first use. The result
// is not null, but its GL name is 0 when a shader failed to compile or link; that result is cached
// too, so the failure is not retried for each draw. The pointer stays good until the programs are
// deleted or forgotten.
FixedFunctionProgramGLES* GfxDeviceGLES20::LookupFixedFunctionProgram()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    FixedFunctionInput input;
    input.lighting = m_Lighting;
    input.separateSpecular = m_SeparateSpecular;
    // Without lighting the colour material has no effect, so it is put at 0 and unlit states do
    // not get separate programs for it.
    input.colorMaterial = m_Lighting ? m_ColorMaterial : 0;
    input.lightCount = m_LightCount;
    std::copy(std::begin(m_LightTypes), std::end(m_LightTypes), input.lightTypes);
    input.hasVertexColor = m_VertexColorSupplied;
    // Binding a texture for an upload or a render surface raises the stage
    // count without giving the unit combiners; such a unit is no stage.
    input.stageCount = 0;
    // With combiners on units 0 and 1 and unit 2 bound for an upload, the count stops at 2. A gap
    // ends it as well.
    while (input.stageCount < std::min(m_ActiveStageCount, int(kFFMaxStages)) &&
           m_Units[input.stageCount].colorCombine != 0xFFFFFFFFu)
        ++input.stageCount;
    for (int i = 0; i < input.stageCount; ++i)
    {
        const TextureUnitStateGLES20& unit = m_Units[i];
        FixedFunctionInput::Stage& stage = input.stages[i];
        stage.dimension = unit.dimension;
        stage.colorCombiner = unit.colorCombine;
        stage.alphaCombiner = unit.alphaCombine;
        stage.texGen = unit.texGen < 0 ? 0 : unit.texGen;
        stage.identityMatrix = unit.identityMatrix;
        stage.projective = unit.projectiveMatrix;
    }
    input.fogMode = m_FogParams.mode;
    const int alphaFunc = m_States.GetAlphaFunc();
    input.alphaFunc = alphaFunc == 255 ? -1 : alphaFunc;
    input.alphaTestByExtension = caps.hasAlphaTestQCOM;
    input.primitive = m_Topology;
    FixedFunctionStateGLES key;
    BuildFixedFunctionStateGLES(input, key);
    m_LastKey = key;

    auto found = m_FFPrograms.find(key);
    if (found != m_FFPrograms.end())
        return found->second.get();

    // Shaders have their own maps, so a new program can reuse a shader compiled for a key that
    // compares equal there.
    auto vertex = m_FFVertexShaders.find(key);
    if (vertex == m_FFVertexShaders.end())
    {
        GLuint shader = m_GL.glCreateShader(GL_VERTEX_SHADER);
        CompileGlslShader(m_GL, shader, 0, GenerateFixedFunctionVertexShader(key, GlslVersion()));
        vertex = m_FFVertexShaders.emplace(key, shader).first;
    }
    auto fragment = m_FFFragmentShaders.find(key);
    if (fragment == m_FFFragmentShaders.end())
    {
        GLuint shader = m_GL.glCreateShader(GL_FRAGMENT_SHADER);
        CompileGlslShader(m_GL, shader, 1, GenerateFixedFunctionFragmentShader(key, GlslVersion()));
        fragment = m_FFFragmentShaders.emplace(key, shader).first;
    }
    auto program =
        std::make_unique<FixedFunctionProgramGLES>(m_GL, GetGLESProgramState(), vertex->second, fragment->second);
    return m_FFPrograms.emplace(key, std::move(program)).first->second.get();
}

// For use while the context lives: programs go first, through their destructors, then the shaders.
// ForgetFixedFunctionPrograms is the counterpart for a lost context and deletes no GL objects.
void GfxDeviceGLES20::DeleteFixedFunctionPrograms()
{
    m_FFPrograms.clear();
    for (auto& entry : m_FFVertexShaders)
        m_GL.glDeleteShader(entry.second);
    for (auto& entry : m_FFFragmentShaders)
        m_GL.glDeleteShader(entry.second);
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

void GfxDeviceGLES20::ForgetFixedFunctionPrograms()
{
    // Names are forgotten before the map is cleared; otherwise the destructors would delete names
    // that may belong to new objects in the new context.
    for (auto& entry : m_FFPrograms)
        entry.second->ForgetGLObjects();
    m_FFPrograms.clear();
    m_FFVertexShaders.clear();
    m_FFFragmentShaders.clear();
}

// Tells the caller whether the matrix belongs to a constant buffer. False means a plain uniform,
// to be set by glUniform. True is returned even when the buffer cannot be found, because the
// offset is a position in the buffer and must not be passed on as a uniform location.
bool GfxDeviceGLES20::WriteBuiltinMatrixToBlock(int constantBuffer, int offset, const float* m, bool threeByThree)
{
    if (constantBuffer < 0)
        return false;
    ConstantBuffersGLES* store = ActiveConstantBuffersGLES();
    if (store == nullptr || m_CurrentParams == nullptr ||
        size_t(constantBuffer) >= m_CurrentParams->GetConstantBuffers().size())
        return true;
    const GpuProgramParamTable::ConstantBuffer& cb = m_CurrentParams->GetConstantBuffers()[size_t(constantBuffer)];
    WriteMatrixToConstantBuffer(*store, store->Get(cb.name, cb.size), offset, m, threeByThree);
    return true;
}

void GfxDeviceGLES20::UploadInstanceMatrices(const BuiltinShaderParamIndices& indices)
{
    const Matrix4x4f& projection = m_BuiltinParamValues.GetMatrixParam(kShaderMatProj);
    Matrix4x4f worldView;
    GetWorldViewMatrix(worldView);
    // The scale counts only when m_Normalization is 1; with other values the factor 1 leaves the
    // matrices unscaled.
    const float s =
        m_Normalization == 1 ? m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale).w : 1.0f;
    for (int i = 0; i < kShaderInstanceMatCount; ++i)
    {
        // A uniform location, or an offset when cbID names a buffer; negative means the program
        // does not use this matrix.
        const int location = indices.mat[i].gpuIndex;
        if (location < 0)
            continue;
        Matrix4x4f m;
        switch (i)
        {
        case kShaderInstanceMatMVP:
            MultiplyMatrices4x4(projection, worldView, m);
            break;
        case kShaderInstanceMatMV:
            m = worldView;
            break;
        case kShaderInstanceMatTransMV:
            m = worldView;
            m.Transpose();
            break;
        case kShaderInstanceMatInvTransMV:
            m = InverseScaled3x3(worldView, s);
            m.Transpose();
            break;
        case kShaderInstanceMatM:
            m = m_World;
            break;
        case kShaderInstanceMatInvM:
            m = InverseScaled3x3(m_World, s);
            break;
        case kShaderInstanceMatNormalMatrix:
        {
            // Elements 0-2, 4-6 and 8-10 are the upper 3x3 of a column-major 4x4 matrix. The
            // second array pads each column to four floats, the layout a mat3 has in a std140
            // uniform block, while glUniformMatrix3fv takes the tight 9 floats.
            const float m3[9] = {worldView[0] * s, worldView[1] * s, worldView[2] * s,
                                 worldView[4] * s, worldView[5] * s, worldView[6] * s,
                                 worldView[8] * s, worldView[9] * s, worldView[10] * s};
            const float m4[16] = {m3[0], m3[1], m3[2], 0, m3[3], m3[4], m3[5], 0, m3[6], m3[7], m3[8], 0, 0, 0, 0, 1};
            if (!WriteBuiltinMatrixToBlock(indices.mat[i].cbID, location, m4, true))
                m_GL.glUniformMatrix3fv(location, 1, GL_FALSE, m3);
            continue;
        }
        default:
        {
            // Values not handled above are taken as texture matrices in unit order, so the
            // difference to the first gives the unit.
            const int unit = i - kShaderInstanceMatTexture0;
            if (unit >= m_ActiveStageCount)
                break;
            const TextureUnitStateGLES20& state = m_Units[unit];
            switch (state.texGen)
            {
            case kTexGenEyeLinear:
                MultiplyMatrices4x4(state.matrix, worldView, m);
                break;
            case kTexGenCubeReflect:
            case kTexGenCubeNormal:
            {
                const Matrix4x4f& view = GetViewMatrix();
                // The length of the view matrix's first column is taken as its scale. Dividing by
                // it takes that scale out of the world-view matrix, and clearing the translation
                // leaves a matrix for directions. A zero length skips the division.
                const float length = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
                m = worldView;
                if (length > 0.0f)
                    for (int e = 0; e < 12; ++e)
                        m[e] /= length;
                m[12] = m[13] = m[14] = 0.0f;
                break;
            }
            case -1:
            case kTexGenDisabled:
            case kTexGenSphereMap:
            case kTexGenObject:
                if (!state.identityMatrix)
                    m = state.matrix;
                break;
            default:
            {
                char buffer[64];
                std::snprintf(buffer, sizeof(buffer), "Unknown TexGen mode %d", state.texGen);
                ErrorString(buffer);
                break;
            }
            }
            break;
        }
        }
        if (!WriteBuiltinMatrixToBlock(indices.mat[i].cbID, location, m.GetPtr(), false))
            m_GL.glUniformMatrix4fv(location, 1, GL_FALSE, m.GetPtr());
    }
    const BuiltinShaderParamIndices::VectorParamData& scale = indices.vec[kShaderInstanceVecScale];
    if (scale.gpuIndex >= 0)
    {
        const Vector4f& value = m_BuiltinParamValues.GetInstanceVectorParam(kShaderInstanceVecScale);
        const float v[4] = {value.x, value.y, value.z, value.w};
        // The glUniform call must match the declared size of the uniform, so a vec3 in the shader
        // takes the first three components.
        switch (scale.dim)
        {
        case 1:
            m_GL.glUniform1fv(scale.gpuIndex, 1, v);
            break;
        case 2:
            m_GL.glUniform2fv(scale.gpuIndex, 1, v);
            break;
        case 3:
            m_GL.glUniform3fv(scale.gpuIndex, 1, v);
            break;
        default:
            m_GL.glUniform4fv(scale.gpuIndex, 1, v);
            break;
        }
    }
}

// Brings GL in line with the stored state before a draw. Vectors are written into the built-in
// values first, then the program is chosen and uploads them, then the matrices go to the program
// now in use, and last the property block overrides uniforms and textures for this draw.
void GfxDeviceGLES20::BeforeDrawCall(bool)
{
    m_Surfaces->Apply();
    if (m_MatrixDirty & 3)
    {
        MultiplyMatrices4x4(GetViewMatrix(), m_World, m_WorldView);
        m_MatrixDirty &= ~3;
    }
    BuiltinShaderParamValues& values = m_BuiltinParamValues;
    if (m_Lighting)
    {
        values.SetVectorParam(kShaderVecFFMatEmission, ToVector(m_MatEmission));
        values.SetVectorParam(kShaderVecFFMatAmbient, ToVector(m_MatAmbient));
        values.SetVectorParam(kShaderVecFFMatDiffuse, ToVector(m_MatDiffuse));
        values.SetVectorParam(kShaderVecFFMatSpecular, ToVector(m_MatSpecular));
        values.SetVectorParam(kShaderVecFFMatShininess, Vector4f(m_Shininess, m_Shininess, m_Shininess, m_Shininess));
    }
    if (m_FogParams.mode > kFogDisabled)
    {
        values.SetVectorParam(kShaderVecFFFogColor, ToVector(m_FogParams.color));
        values.SetVectorParam(kShaderVecFFFogParams, ComputeFogParamsGLES(m_FogParams));
    }
    const float alphaRef = m_States.GetAlphaRef();
    values.SetVectorParam(kShaderVecFFAlphaTestRef, Vector4f(alphaRef, alphaRef, alphaRef, alphaRef));

    GLESProgramState& programState = GetGLESProgramState();
    UniformCacheGLES* propertyCache = nullptr;
    const GpuProgramParamTable* propertyTable = nullptr;
    if (m_CurrentProgram != nullptr && m_CurrentParams != nullptr)
    {
        // Apply selects the variant for the current fog and returns its index. The property block
        // has to go to that variant's uniform cache, because a variant is a GL program of its own.
        const int variant =
            m_CurrentProgram->Apply(programState, *m_CurrentParams,
                                    m_CurrentValues.empty() ? nullptr : m_CurrentValues.data(), m_FogParams, *this);
        SetBuiltinParamIndices(kShaderVertex, &m_CurrentParams->GetBuiltinParams());
        if (m_CurrentProgram->GetGLProgram(variant) != 0)
        {
            propertyCache = &m_CurrentProgram->GetUniformCache(variant);
            propertyTable = m_CurrentParams;
        }
    }
    else
    {
        values.SetVectorParam(kShaderVecFFColor, ToVector(m_Color));
        for (int i = 0; i < m_ActiveStageCount && i < kFFMaxStages; ++i)
            values.SetVectorParam(BuiltinShaderVectorParam(kShaderVecFFTextureEnvColor0 + i), m_Units[i].envColor);
        FixedFunctionProgramGLES* program = LookupFixedFunctionProgram();
        program->Apply(m_GL, programState, values);
        SetBuiltinParamIndices(kShaderVertex, &program->GetParams().GetBuiltinParams());
        // A program that failed to link leaves both pointers null, and the property block is then
        // dropped.
        if (program->GetProgram() != 0)
        {
            propertyCache = &program->GetUniformCache();
            propertyTable = &program->GetParams();
        }
    }
    UploadInstanceMatrices(GetBuiltinParamIndices(kShaderVertex));
    // Textures from an earlier draw's property block are put back before the new block is applied,
    // so a block lasts for one draw. ApplyPropertyTextures notes what to put back.
    RestorePropertyTextures();
    if (!m_CustomPropertyRecords.empty())
    {
        if (propertyTable != nullptr)
        {
            ApplyShaderPropertiesGLES(m_GL, *propertyCache, *propertyTable, m_CustomPropertyRecords.data(),
                                      int(m_CustomPropertyRecords.size()), m_CustomPropertyValues.data(),
                                      int(m_CustomPropertyValues.size()));
            ApplyPropertyTextures(*propertyTable);
        }
        // Cleared whether or not a program could take them, so the block does not carry over to
        // the next draw.
        m_CustomPropertyRecords.clear();
        m_CustomPropertyValues.clear();
    }
}

void GfxDeviceGLES20::ApplyPropertyTextures(const GpuProgramParamTable& table)
{
    for (const GfxPropertyRecord& record : m_CustomPropertyRecords)
    {
        // The block comes from script data: its offsets are not trusted.
        if (record.kind != kGfxPropertyTexture || record.offset < 0 ||
            size_t(record.offset) >= m_CustomPropertyValues.size())
            continue;
        uint32_t bits = 0;
        // The texture id is stored bit for bit in a value slot; copying the bytes avoids a numeric
        // conversion.
        std::memcpy(&bits, &m_CustomPropertyValues[size_t(record.offset)], sizeof(bits));
        // A program's sampler of that name; without program, the fixed-function
        // stage the pass bound that name to.
        int unit = -1;
        for (const GpuProgramParamTable::TextureParameter& param : table.GetTextureParams())
            if (param.name == record.nameID && param.samplerUnit >= 0 && param.samplerUnit < 32)
            {
                unit = param.samplerUnit;
                break;
            }
        if (unit < 0 && m_CurrentProgram == nullptr)
            for (int i = 0; i < m_ActiveStageCount && i < 32; ++i)
                if (m_Units[i].propertyName == record.nameID)
                {
                    unit = i;
                    break;
                }
        if (unit < 0)
            continue;
        const TextureUnitStateGLES20& state = m_Units[unit];
        // Noted before the bind, since state refers to the live unit. The block's own name is
        // added afterwards, so RestorePropertyTextures can tell whether the unit still holds it.
        PropertyTextureOverride taken{unit, state.glName, state.dimension, 0};
        BindTextureUnit(unit, TextureID(bits), TextureDimension(record.textureDimension), INFINITY);
        taken.name = m_Units[unit].glName;
        m_PropertyTextureOverrides.push_back(taken);
    }
}

void GfxDeviceGLES20::RestorePropertyTextures()
{
    // Latest first, so a unit taken twice ends with what it held at the start.
    for (auto it = m_PropertyTextureOverrides.rbegin(); it != m_PropertyTextureOverrides.rend(); ++it)
    {
        // Example: unit 0 held 3, and a block bound 7 and then 9 there. Going backwards, 9 gives
        // way to 7 and 7 to 3; going forwards, the first record would not match 9 and the unit
        // would end with 7.
        TextureUnitStateGLES20& state = m_Units[it->unit];
        // The unit has changed since, for example because DeleteTexture reset it, so there is
        // nothing to put back.
        if (state.glName != it->name)
            continue;
        if (it->unit != m_ActiveTextureUnit)
        {
            m_GL.glActiveTexture(GLenum(GL_TEXTURE0 + it->unit));
            m_ActiveTextureUnit = it->unit;
        }
        // A negative cached name means no texture was recorded for the unit; GL gets 0, while the
        // cache gets the negative value back.
        const GLuint previous = it->previousName < 0 ? 0 : GLuint(it->previousName);
        if (it->previousDimension == kTexDimCUBE)
            m_GL.glBindTexture(GL_TEXTURE_CUBE_MAP, previous);
        else if (it->previousDimension == kTexDim3D && m_APIVersion >= 3)
            m_GL.glBindTexture(GL_TEXTURE_3D, previous);
        else
            m_GL.glBindTexture(GL_TEXTURE_2D, previous);
        state.glName = it->previousName;
        state.dimension = it->previousDimension;
    }
    m_PropertyTextureOverrides.clear();
}

// Rebuilds after a lost context. Programs and immediate mode buffers are forgotten first, then
// textures and shaders are reloaded, then the vertex buffers are recreated, and InvalidateState
// comes last because the reloading changes GL state.
void GfxDeviceGLES20::ReloadResources()
{
    // The context that held every GL name is gone: names are forgotten, never deleted.
    UnloadAllVBOData();
    if (m_DynamicVBO != nullptr)
        m_DynamicVBO->Recreate();
    // Has to come before InvalidateState, whose call to m_Immediate.Invalidate would otherwise
    // delete buffer names from the lost context.
    m_Immediate.ForgetGLObjects();
    ForgetFixedFunctionPrograms();
    ForgetAllGlslProgramObjectsGLES();
    GetGLESProgramState().current = GLuint(-1);
    ReloadGraphicsResources(kReloadTextures | kReloadShaders | kReleaseRenderTextures);
    for (GLES2VBO* vbo : m_VBOs)
        vbo->Recreate();
    m_Surfaces->ForgetFramebuffers();
    m_CopyFramebuffers[0] = m_CopyFramebuffers[1] = 0;
    InvalidateState();
}

// Uses the active target's format when it is a valid index into the support table and the context
// supports it, else ARGB32. The range check comes first because the format is used as an index.
RenderTextureFormat GfxDeviceGLES20::GetDefaultRTFormat() const
{
    const int format = m_Surfaces->GetActiveColorFormat();
    if (format >= 0 && format < int(std::size(GetGraphicsCaps().supportsRTFormat)) &&
        GetGraphicsCaps().supportsRTFormat[format])
        return RenderTextureFormat(format);
    return kRTFormatARGB32;
}

RenderTextureFormat GfxDeviceGLES20::GetDefaultHDRRTFormat() const
{
    return GetGraphicsCaps().supportsRTFormat[kRTFormatARGBHalf] ? kRTFormatARGBHalf : GetDefaultRTFormat();
}

intptr_t GfxDeviceGLES20::GetNativeTexturePointer(TextureID texture)
{
    return intptr_t(TextureName(texture));
}

// Returns null when there is no host, no current context or a function table that will not load.
// The context must be current before loading, because the loader asks glGetString for the version.
// The caller receives a device made with new.
GfxDevice* CreateGfxDeviceGLES20()
{
    GLESHost* host = GetMainGLESHost();
    if (host == nullptr || !MakeMainGLESContextCurrent())
        return nullptr;
    GLLoadResult loaded =
        LoadGLFunctions(gLoadedFunctions, [host](const char* name) { return host->GetProcAddress(name); });
    if (!loaded.ok)
    {
        ErrorString(("OpenGL ES 2.0 device: " + loaded.error).c_str());
        return nullptr;
    }
    return new GfxDeviceGLES20(gLoadedFunctions);
}

void RegisterGfxDeviceGLES20()
{
    SetGfxDeviceCreator(kGfxRendererOpenGLES20, &CreateGfxDeviceGLES20);
}
