#pragma once

// The built-in shader parameters: names known at start-up, each with a small
// index, and the device's value slot per index. Engine code writes the values
// (cameras, lights, fog, the fixed-function emulation); programs record which
// instance values they use (BuiltinShaderParamIndices) and read the rest from
// the device at draw time. Property-name interning (FastPropertyName) asks
// here whether a text is built in and tags the id with its kind.
//
// The name tables are built on first use and freed by
// CleanupBuiltinShaderParamNames (a later lookup builds them again); lookups
// may come from any thread.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TexEnv.h"

#include <cstdint>

enum BuiltinShaderInstanceMatrixParam
{
    kShaderInstanceMatMVP = 0,
    kShaderInstanceMatMV = 1,
    kShaderInstanceMatM = 2,
    kShaderInstanceMatInvM = 3,
    kShaderInstanceMatTransMV = 4,
    kShaderInstanceMatInvTransMV = 5,
    kShaderInstanceMatTexture0 = 6,
    kShaderInstanceMatNormalMatrix = 14,
    kShaderInstanceMatCount = 15,
};

enum BuiltinShaderInstanceVectorParam
{
    kShaderInstanceVecScale = 0,
    kShaderInstanceVecCount = 1,
};

// Vector indices; the ones in groups of eight are the first of their group.
enum BuiltinShaderVectorParam
{
    kShaderVecLightColor0 = 0,
    kShaderVecLightPosition0 = 8,
    kShaderVecSpotDirection0 = 16,
    kShaderVecLightAtten0 = 24,
    kShaderVecLightModelAmbient = 32,
    kShaderVecWorldSpaceLightPos0 = 33,
    kShaderVecLightColor0Forward = 34,
    kShaderVecWorldSpaceCameraPos = 35,
    kShaderVecProjectionParams = 36,
    kShaderVecScreenParams = 37,
    kShaderVecZBufferParams = 38,
    kShaderVecLightPositionRange = 39,
    kShaderVecAmbient = 40,
    kShaderVecLightmapFade = 41,
    kShaderVecShadowOffsets0 = 42,
    kShaderVecLightShadowData = 46,
    kShaderVecLightShadowBias = 47,
    kShaderVecLightSplitsNear = 48,
    kShaderVecLightSplitsFar = 49,
    kShaderVecShadowSplitSpheres0 = 50,
    kShaderVecShadowSplitSqRadii = 54,
    kShaderVecShadowFadeCenterAndType = 55,
    kShaderVecSHAr = 56,
    kShaderVecTime = 63,
    kShaderVecSinTime = 64,
    kShaderVecCosTime = 65,
    kShaderVecPiTime = 66,
    kShaderVecDeltaTime = 67,
    kShaderVec4LightPosX0 = 68,
    kShaderVecLightmapST = 72,
    kShaderVecFogStart = 73,
    kShaderVecFogEnd = 74,
    kShaderVecFogDensity = 75,
    kShaderVecFogColor = 76,
    kShaderVecColorSpaceGrey = 77,
    kShaderVecNPOTScale = 78,
    kShaderVecCameraWorldClipPlanes0 = 79,
    kShaderVecWhiteTexelSize = 85,
    kShaderVecFFColor = 101,
    kShaderVecFFTextureEnvColor0 = 102,
    kShaderVecFFMatEmission = 110,
    kShaderVecFFMatAmbient = 111,
    kShaderVecFFMatDiffuse = 112,
    kShaderVecFFMatSpecular = 113,
    kShaderVecFFMatShininess = 114,
    kShaderVecFFAlphaTestRef = 115,
    kShaderVecFFFogColor = 116,
    kShaderVecFFFogParams = 117,
    kShaderVecCount = 118,
};

enum BuiltinShaderMatrixParam
{
    kShaderMatView = 0,
    kShaderMatProj = 1,
    kShaderMatViewProj = 2,
    kShaderMatWorldToCamera = 3,
    kShaderMatCameraToWorld = 4,
    kShaderMatWorldToShadow = 5,
    kShaderMatLightmapMatrix = 9,
    kShaderMatProjector = 10,
    kShaderMatProjectorDistance = 11,
    kShaderMatProjectorClip = 12,
    kShaderMatGUIClipTextureMatrix = 13,
    kShaderMatLightMatrix0 = 14,
    kShaderMatCount = 15,
};

enum BuiltinShaderTexEnvParam
{
    kShaderTexEnvWhite = 0,
    kShaderTexEnvBlack = 1,
    kShaderTexEnvRed = 2,
    kShaderTexEnvGray = 3,
    kShaderTexEnvGrey = 4,
    kShaderTexEnvGrayscaleRamp = 5,
    kShaderTexEnvGreyscaleRamp = 6,
    kShaderTexEnvBump = 7,
    kShaderTexEnvLightmap = 8,
    kShaderTexEnvOrvexLightmap = 9,
    kShaderTexEnvOrvexLightmapInd = 10,
    kShaderTexEnvOrvexLightmapThird = 11,
    kShaderTexEnvDitherMaskLOD = 12,
    kShaderTexEnvRandomRotation16 = 13,
    kShaderTexEnvCount = 14,
};

// Declared names by index (callers pass valid indices).
const char* GetBuiltinInstanceMatrixParamName(int index);
const char* GetBuiltinVectorParamName(int index);
const char* GetBuiltinMatrixParamName(int index);
const char* GetBuiltinTexEnvParamName(int index);

// Lookups by whole name; vectors and matrices also know their aliases.
// index may be null.
bool IsBuiltinInstanceMatrixParam(const char* name, int* index);
bool IsBuiltinInstanceVectorParam(const char* name, int* index = nullptr);
bool IsBuiltinVectorParam(const char* name, int* index);
bool IsBuiltinMatrixParam(const char* name, int* index);
bool IsBuiltinTexEnvParam(const char* name, int* index);

// The first property-name interning builds the tables; the shader runtime's
// cleanup frees them.
void BuildBuiltinParamNameTables();
void CleanupBuiltinShaderParamNames();

// The device's value slot per built-in parameter.
class BuiltinShaderParamValues
{
public:
    // Everything zero but the x of the eight light positions (1); texture
    // slots empty (no texture, identity matrix).
    BuiltinShaderParamValues();
    BuiltinShaderParamValues(const BuiltinShaderParamValues&) = delete;
    BuiltinShaderParamValues& operator=(const BuiltinShaderParamValues&) = delete;

    const Vector4f& GetVectorParam(BuiltinShaderVectorParam param) const { return m_Vectors[param]; }
    Vector4f& GetWritableVectorParam(BuiltinShaderVectorParam param) { return m_Vectors[param]; }
    void SetVectorParam(BuiltinShaderVectorParam param, const Vector4f& value) { m_Vectors[param] = value; }

    const Matrix4x4f& GetMatrixParam(BuiltinShaderMatrixParam param) const { return m_Matrices[param]; }
    Matrix4x4f& GetWritableMatrixParam(BuiltinShaderMatrixParam param) { return m_Matrices[param]; }
    void SetMatrixParam(BuiltinShaderMatrixParam param, const Matrix4x4f& value) { m_Matrices[param] = value; }

    const Tintforge::TexEnv& GetTexEnvParam(BuiltinShaderTexEnvParam param) const { return m_TexEnvs[param]; }
    Tintforge::TexEnv& GetWritableTexEnvParam(BuiltinShaderTexEnvParam param) { return m_TexEnvs[param]; }

    // Fixed-function light `light`'s values from `data` as the eye (`view`)
    // sees it: colour, position (w 0: a direction towards the light), spot
    // direction, and attenuation (the cosine of the half angle and the scale
    // of the fall-off from a quarter angle, or -1 and 1 for no spot; the
    // quadratic term; the squared range).
    void SetVertexLight(int light, const GfxVertexLight& data, const Matrix4x4f& view);

    const Vector4f& GetInstanceVectorParam(BuiltinShaderInstanceVectorParam) const { return m_InstanceScale; }
    void SetInstanceVectorParam(BuiltinShaderInstanceVectorParam, const Vector4f& value) { m_InstanceScale = value; }

private:
    Vector4f m_Vectors[kShaderVecCount];
    Matrix4x4f m_Matrices[kShaderMatCount];
    Tintforge::TexEnv m_TexEnvs[kShaderTexEnvCount];
    Vector4f m_InstanceScale;
};

// The main device's values; while there is no device, a process-wide
// stand-in, so property look-ups always have values to read.
BuiltinShaderParamValues& GetBuiltinShaderParamValues();

// Where a program reads the per-draw instance values; every location -1
// means "not used".
struct BuiltinShaderParamIndices
{
    struct MatrixParamData
    {
        int32_t gpuIndex = -1;
        int16_t rows = 0;
        int16_t cols = 0;
        int32_t cbID = -1;
    };
    struct VectorParamData
    {
        int32_t gpuIndex = -1;
        int16_t dim = 0;
        int32_t cbID = -1;
    };

    MatrixParamData mat[kShaderInstanceMatCount];
    VectorParamData vec[kShaderInstanceVecCount];

    // When name is a built-in instance matrix (or "orvex_Scale"), records
    // where the program reads it and returns true; other names: false.
    bool CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbID);
    bool CheckVectorParam(const char* name, int gpuIndex, int dim, int cbID);
};
