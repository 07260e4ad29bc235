#pragma once

// The process-wide record of what the graphics device can do. It exists
// before any device with the defaults below; the OpenGL ES devices fill it
// when they are created, and rendering reads it everywhere. ResetGraphicsCaps
// puts the defaults back (part of the graphics reset path).

#include "Runtime/GfxDevice/TextureFormat.h"

#include <cstdint>
#include <string>

struct GraphicsCaps
{
    enum
    {
        kRenderTextureFormatCount = 20
    };

    GraphicsCaps();

    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string fixedVersionString;
    std::string driverVersionString;

    // 30 is what the light pre-pass path needs.
    int shaderCapsLevel = 20;
    float videoMemoryMB = 16.0f;
    int maxLights = 8;
    int maxAnisoLevel = 1;
    int maxTexImageUnits = 8;
    int maxTexCoords = 1;
    // Limits the fixed-function texture stages.
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    int maxMRTs = 1;

    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    bool hasMipMaxLevel = false;
    bool hasMultiSample = false;
    bool hasBlendMinMax = false;
    bool hasBGRA = false;
    bool hasS3TC_DXT1 = false;
    bool hasS3TC_DXT3 = false;
    bool hasS3TC_DXT5 = false;
    bool hasPVRTC[4] = {false, false, false, false};
    bool hasETC1 = false;
    bool hasATC[2] = {false, false};
    bool hasETC2 = false;
    bool hasEAC = false;
    bool hasASTC = false;

    // Per texture format id: uploaded as it is (else converted or decoded).
    bool supportsTextureFormat[kTexFormatCount];
    // Per render-texture format id.
    bool supportsRTFormat[kRenderTextureFormatCount];
    // 0 none, 1 restricted, 2 full.
    int npotSupport = 0;
    int npotRTSupport = 0;

    bool hasSRGB = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasStencilInDepthTexture = false;
    bool hasRenderTargetStencil = false;
    bool hasNativeDepthTexture = false;
    bool hasDepthStencilTexture = false;
    bool hasNativeShadowMap = false;
    // A colour target whose old contents would be kept is cleared instead.
    bool clearOnRenderTargetDiscard = false;
    // Also selects separate front and back stencil calls.
    bool hasStencil = false;
    bool hasVertexHalfFloat = false;
    bool hasFixedFunction = true;
    bool clearViewportThroughDevice = true;
    bool supportsScreenSpaceShadows = true;
    bool supportsRGBMLightmaps = true;
    bool wantsDeviceColorOrder = false;
    bool supportsGrabPass = true;
    bool disableSoftShadows = false;
    bool noDynamicBatchingWithTangents = false;
    // Computed by UpdatePrePassSupport once the device exists.
    bool hasPrePassRenderLoop = false;

    int maxAttributes = 0;
    int maxVaryings = 0;
    int maxSamples = 0;
    int maxVertexTextureUnits = 0;

    bool isPowerVR = false;
    bool isMali = false;
    bool isAdreno = false;
    bool isTegra = false;
    bool isIntel = false;

    bool hasDebugMarker = false;
    bool hasAlphaTestQCOM = false;
    bool hasDebugKHR = false;
    // An alpha test "greater" with a reference of at most 0.01 is dropped.
    bool dropAlphaTestAtZero = false;
    bool useClientMemoryForDynamicVertices = false;
    bool useClientMemoryForDynamicIndices = false;
    bool hasDepth24 = false;
    bool hasMapBuffer = false;
    bool hasMapBufferRange = false;
    bool hasDiscardFramebuffer = false;
    bool hasHalfFloatLinearFilter = false;
    bool multisampleColorMaskWorkaround = false;
    bool finishBeforeTextureUpdate = false;
    bool forceBufferObjects = false;
    // A blend state writing no colour is applied as blending (zero, one) writing all.
    bool blendInsteadOfZeroColorMask = false;
    bool hasDepthNonLinear = false;
    bool hasDrawBuffersNV = false;

    // What only the GL code reads.
    struct GLES
    {
        // Multisampled renderbuffers resolved by a call (APPLE style).
        bool hasMultisampleResolve = false;
        // Multisampled rendering straight into a texture (IMG or EXT style).
        bool hasMultisampledRenderToTexture = false;
        // Enum of the sample-count query the multisample extension uses.
        uint32_t maxSamplesQuery = 0;
        uint32_t halfFloatVertexType = 0;
        bool hasProgramBinary = false;
        // Uniform blocks are declared and bound (ES 3).
        bool useConstantBuffers = false;
        // "#version 300 es" shaders and uniform-block queries.
        bool useES3Shaders = false;
        bool highPrecisionFragmentShaders = false;
        bool hasTransformFeedbackSkinning = false;
        bool uniformBufferSkinningAllowed = false;
        bool mapBuffersForStreams = false;
        bool deleteTextureWorkaround = false;
        bool hasMipMappedRenderTextures = false;
        // Screen-space shadow collection is ruled out (ES 2).
        bool noScreenSpaceShadowCollection = false;
        int maxUniformBlockSize = 0;
        int maxVertexUniformComponents = 0;
    } gles;
};

GraphicsCaps& GetGraphicsCaps();
// Back to the defaults above.
void ResetGraphicsCaps();

// Whether name is one of the space-separated names of list. False for a
// missing list, a missing or empty name, or a name holding a space.
bool FindExtensionInList(const char* list, const char* name);

// Why this GPU cannot run the engine; always empty here (every GPU is taken).
std::string GetGPUUnsupportedReason();

// Sets hasPrePassRenderLoop from the features the light pre-pass path needs
// and the machine's memory (at least 450 MB, or unknown).
void UpdatePrePassSupport(GraphicsCaps& caps);

// Physical memory of the machine in MB (0 when unknown), read once.
int GetPhysicalMemoryMB();
// A pinned value for tests and replays; a negative value restores the machine's.
void SetPhysicalMemoryMBOverride(int megabytes);
