#pragma once

// Plain types of the device interface: renderer kinds, render-state
// descriptors and the device-side state objects, fog parameters, value
// sources, light and texture records. Descriptors are compared byte by byte
// (they key the state-object caches), so every byte, padding included, is
// part of the value: construct them only through their constructors.

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

// What a device draws with; stored in every device, read by code that
// branches on the back end.
enum GfxDeviceRenderer : int32_t
{
    // No usable API: no device is created for it; it accepts every program text.
    kGfxRendererNull = 4,
    kGfxRendererOpenGLES20 = 8,
    // An ES variant taking "!!GLES" program texts like kind 8; no device of it is made here.
    kGfxRendererOpenGLES20Variant = 10,
    kGfxRendererOpenGLES30 = 11,
    kGfxRendererMetal = 16,
};

// Rendering API codes the shell chooses between.
enum GfxRenderingAPI : int32_t
{
    kRenderingAPIOpenGLES2 = 2,
    kRenderingAPIOpenGLES3 = 3,
    kRenderingAPIMetal = 4,
};

// Shader stages; the GL devices keep their linked programs in the vertex stage.
enum ShaderType : int32_t
{
    kShaderNone = 0,
    kShaderVertex = 1,
    kShaderFragment = 2,
    kShaderGeometry = 3,
    kShaderHull = 4,
    kShaderDomain = 5,
    kShaderTypeCount = 6,
};

enum CompareFunction : int32_t
{
    kFuncDisabled = 0,
    kFuncNever = 1,
    kFuncLess = 2,
    kFuncEqual = 3,
    kFuncLEqual = 4,
    kFuncGreater = 5,
    kFuncNotEqual = 6,
    kFuncGEqual = 7,
    kFuncAlways = 8,
    kFuncCount = 9,
};

enum BlendMode : int32_t
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcColor = 3,
    kBlendOneMinusDstColor = 4,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcColor = 6,
    kBlendDstAlpha = 7,
    kBlendOneMinusDstAlpha = 8,
    kBlendSrcAlphaSaturate = 9,
    kBlendOneMinusSrcAlpha = 10,
    kBlendCount = 11,
};

enum BlendOp : int32_t
{
    kBlendOpAdd = 0,
    kBlendOpSub = 1,
    kBlendOpRevSub = 2,
    kBlendOpMin = 3,
    kBlendOpMax = 4,
    kBlendOpCount = 5,
};

enum StencilOp : int32_t
{
    kStencilOpKeep = 0,
    kStencilOpZero = 1,
    kStencilOpReplace = 2,
    kStencilOpIncrSat = 3,
    kStencilOpDecrSat = 4,
    kStencilOpInvert = 5,
    kStencilOpIncrWrap = 6,
    kStencilOpDecrWrap = 7,
    kStencilOpCount = 8,
};

enum CullMode : int32_t
{
    kCullOff = 0,
    kCullFront = 1,
    kCullBack = 2,
};

// Write-mask bits of a blend state.
enum ColorWriteMask : int32_t
{
    kColorWriteA = 1,
    kColorWriteB = 2,
    kColorWriteG = 4,
    kColorWriteR = 8,
    kColorWriteAll = 15,
};

// Clear flags.
enum GfxClearFlags : uint32_t
{
    kGfxClearColor = 1,
    kGfxClearDepth = 2,
    kGfxClearStencil = 4,
    kGfxClearAll = 7,
};

enum FogMode : int32_t
{
    kFogUnknown = -1,
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};

// Texture dimensions as textures, slots and properties number them; a
// property of dimension "any" takes every texture.
enum TextureDimension : int32_t
{
    kTexDimNone = 0,
    kTexDim1D = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCUBE = 4,
    kTexDimAny = 5,
};

enum TextureFilterMode : int32_t
{
    kTexFilterNearest = 0,
    kTexFilterBilinear = 1,
    kTexFilterTrilinear = 2,
};

enum TextureWrapMode : int32_t
{
    kTexWrapRepeat = 0,
    kTexWrapClamp = 1,
};

enum TexGenMode : int32_t
{
    kTexGenDisabled = 0,
    kTexGenSphereMap = 1,
    kTexGenObject = 2,
    kTexGenEyeLinear = 3,
    kTexGenCubeReflect = 4,
    kTexGenCubeNormal = 5,
};

// Depth of a back buffer or depth surface.
enum DepthBufferFormat : int32_t
{
    kDepthFormatNone = 0,
    kDepthFormat16 = 1,
    kDepthFormat24 = 2,
};

// Render-texture format ids; the GL format tables index by them.
typedef int32_t RenderTextureFormat;
enum
{
    kRTFormatARGB32 = 0,
    kRTFormatDepth = 1,
    kRTFormatARGBHalf = 2,
    kRTFormatShadowMap = 3,
};

// Engine-wide texture ids (64-bit handles); 0 is no texture.
typedef uint64_t TextureID;
typedef int32_t ShaderPropertyID;

class RenderSurfaceBase;
typedef RenderSurfaceBase* RenderSurfaceHandle;

struct GfxBlendState
{
    int32_t srcBlend = kBlendOne;
    int32_t dstBlend = kBlendZero;
    int32_t srcBlendAlpha = kBlendOne;
    int32_t dstBlendAlpha = kBlendZero;
    int32_t blendOp = kBlendOpAdd;
    int32_t blendOpAlpha = kBlendOpAdd;
    int32_t renderTargetWriteMask = kColorWriteAll;
    int32_t alphaTest = kFuncDisabled;
    // Not read by the GL devices; still part of the key.
    uint8_t extraFlag = 0;
    uint8_t padding[3] = {0, 0, 0};
};

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t padding[3] = {0, 0, 0};
    int32_t depthFunc = kFuncLess;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0;
    uint8_t readMask = 255;
    uint8_t writeMask = 255;
    uint8_t padding = 0;
    int32_t stencilFuncFront = kFuncAlways;
    int32_t stencilPassOpFront = kStencilOpKeep;
    int32_t stencilFailOpFront = kStencilOpKeep;
    int32_t stencilZFailOpFront = kStencilOpKeep;
    int32_t stencilFuncBack = kFuncAlways;
    int32_t stencilPassOpBack = kStencilOpKeep;
    int32_t stencilFailOpBack = kStencilOpKeep;
    int32_t stencilZFailOpBack = kStencilOpKeep;
};

struct GfxRasterState
{
    int32_t cullMode = kCullBack;
    float depthBias = 0.0f;
    float slopeScaledDepthBias = 0.0f;
};

static_assert(sizeof(GfxBlendState) == 36, "blend descriptors key the cache by 36 bytes");
static_assert(sizeof(GfxDepthState) == 8, "depth descriptors key the cache by 8 bytes");
static_assert(sizeof(GfxStencilState) == 36, "stencil descriptors key the cache by 36 bytes");
static_assert(sizeof(GfxRasterState) == 12, "raster descriptors key the cache by 12 bytes");

// Device-side state objects: the descriptor, then what a device needs to apply
// it cheaply. The GL devices fill the GL enums; others leave them 0.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};

struct DeviceDepthState
{
    GfxDepthState sourceState;
    uint32_t glFunc = 0;
};

struct DeviceStencilState
{
    GfxStencilState sourceState;
    // Front: comparison, fail, depth-fail, pass; then the same four for the back.
    uint32_t glFuncFront = 0;
    uint32_t glFailFront = 0;
    uint32_t glDepthFailFront = 0;
    uint32_t glPassFront = 0;
    uint32_t glFuncBack = 0;
    uint32_t glFailBack = 0;
    uint32_t glDepthFailBack = 0;
    uint32_t glPassBack = 0;
};

struct DeviceRasterState
{
    GfxRasterState sourceState;
};

struct GfxFogParams
{
    int32_t mode = kFogDisabled;
    ColorRGBAf color;
    float start = 0.0f;
    float end = 0.0f;
    float density = 0.0f;
};
static_assert(sizeof(GfxFogParams) == 32, "fog parameters are 32 bytes");

// A float that is either given or read from a property ({value, -1} = the value).
struct GfxFloatSource
{
    float value = 0.0f;
    ShaderPropertyID propertyID = -1;
};

// A vector from four float sources, or whole from a property when wholeID >= 0.
struct GfxVectorSource
{
    GfxFloatSource components[4];
    ShaderPropertyID wholeID = -1;
};

// One vertex of immediate-mode drawing, laid out as the GL devices upload it.
struct ImmediateModeVertex
{
    enum
    {
        kTexCoordUnits = 8
    };
    float position[3];
    float normal[3];
    // R in the lowest byte.
    uint32_t color;
    float texCoords[kTexCoordUnits][3];
};
static_assert(sizeof(ImmediateModeVertex) == 124, "immediate vertices are 124 bytes");

// Immediate-mode primitives.
enum GfxImmediatePrimitive : int32_t
{
    kImmediateTriangles = 0,
    kImmediateTriangleStrip = 1,
    kImmediateQuads = 2,
    kImmediateLines = 3,
};

// Shapes of ImmediateShape.
enum GfxImmediateShape : int32_t
{
    kImmediateShapeBox = 0,
    kImmediateShapeSphere = 1,
};

// A fixed-function light as the device takes it.
struct GfxVertexLight
{
    enum
    {
        kDirectional = 1
    };
    // Position, or the direction for directional lights.
    float position[3] = {0, 0, 0};
    float spotDirection[3] = {0, 0, 1};
    ColorRGBAf color;
    float range = 0.0f;
    float quadAtten = 0.0f;
    // Degrees; 0 or less: not a spot light.
    float spotAngle = 0.0f;
    int32_t type = kDirectional;
};

// A texture as prepared for binding (88 bytes): the texture (or the default
// of its dimension), the name and sampler it binds to, mip bias, the packed
// word (dimension in bits 0-3, texture generation in bits 4-7, identity-matrix
// flag in bit 8) and the texture matrix. Texture slots fill it
// (Tintforge::TexEnv::PrepareData).
struct TextureBindingRecord
{
    TextureID textureID = 0;
    ShaderPropertyID nameID = -1;
    int32_t samplerUnit = 0;
    float mipBias = 0.0f;
    uint32_t flags = 0;
    Matrix4x4f matrix;

    int GetDimension() const { return int(flags & 0xF); }
    int GetTexGen() const { return int((flags >> 4) & 0xF); }
    bool IsIdentityMatrix() const { return (flags & 0x100) != 0; }
    static uint32_t PackFlags(int dimension, int texGen, bool identity)
    {
        return uint32_t(dimension & 0xF) | (uint32_t(texGen & 0xF) << 4) | (identity ? 0x100u : 0u);
    }
};
static_assert(sizeof(TextureBindingRecord) == 88, "texture bindings are 88 bytes");

// One entry of a per-renderer property block: the property, its kind
// (1 float data, 2 texture, 4 matrix), its shape, and where its floats start.
// A texture's one float holds the raw bits of its 32-bit device id.
enum GfxPropertyKind : uint8_t
{
    kGfxPropertyFloats = 1,
    kGfxPropertyTexture = 2,
    kGfxPropertyMatrix = 4,
};
struct GfxPropertyRecord
{
    ShaderPropertyID nameID = -1;
    uint8_t kind = 0;
    uint8_t columnCount = 0;
    uint8_t rowCount = 0;
    uint8_t textureDimension = 0; // a texture's TextureDimension
    int32_t offset = 0;
    int32_t arraySize = 0;
};
static_assert(sizeof(GfxPropertyRecord) == 16, "property records are 16 bytes");

// A property block as the device takes it (borrowed for the call).
struct GfxPropertyBlockView
{
    const GfxPropertyRecord* records = nullptr;
    int recordCount = 0;
    const float* values = nullptr;
    int valueCount = 0;
};
