/*
 * Maps built-in shader parameter names to row numbers and back. The static name arrays feed both
 * directions: the Get functions read a row straight from an array, while the IsBuiltin functions
 * search sorted copies that also hold aliases. Tables builds those copies under a lock on first
 * use, and each lookup goes through it, so a lookup after the cleanup finds them rebuilt. Row
 * order is shared with the counts and enum values in the header, so arrays and header must change
 * together.
 */
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The position in an array is the index handed out. A list longer than its count does not compile,
// but a shorter one leaves null pointers at its end, and AddRows would build a std::string from
// null, which is undefined behaviour.
const char* const kInstanceMatrixNames[kShaderInstanceMatrixCount] = {
    "glstate_matrix_mvp", "glstate_matrix_modelview0", "_Object2World", "_World2Object",
    "glstate_matrix_transpose_modelview0", "glstate_matrix_invtrans_modelview0", "glstate_matrix_texture0",
    "glstate_matrix_texture1", "glstate_matrix_texture2", "glstate_matrix_texture3", "glstate_matrix_texture4",
    "glstate_matrix_texture5", "glstate_matrix_texture6", "glstate_matrix_texture7", "_glesNormalMatrix",
};

const char* const kInstanceVectorNames[kShaderInstanceVectorCount] = {"orvex_Scale"};

// Rows named in the header must stay put: _Time is 63, orvex_FogStart 73 and white_TexelSize 85.
// The texel sizes follow the order of kTexEnvNames only for the first twelve textures:
// orvex_LightmapThird, texture 11, is at 85 + 11 = 96, but _DitherMaskLOD, texture 12, is at 99.
const char* const kVectorNames[kShaderVecCount] = {
    "orvex_LightColor0", "orvex_LightColor1", "orvex_LightColor2", "orvex_LightColor3", "orvex_LightColor4",
    "orvex_LightColor5", "orvex_LightColor6", "orvex_LightColor7", "orvex_LightPosition0", "orvex_LightPosition1",
    "orvex_LightPosition2", "orvex_LightPosition3", "orvex_LightPosition4", "orvex_LightPosition5",
    "orvex_LightPosition6", "orvex_LightPosition7", "orvex_SpotDirection0", "orvex_SpotDirection1",
    "orvex_SpotDirection2", "orvex_SpotDirection3", "orvex_SpotDirection4", "orvex_SpotDirection5",
    "orvex_SpotDirection6", "orvex_SpotDirection7", "orvex_LightAtten0", "orvex_LightAtten1", "orvex_LightAtten2",
    "orvex_LightAtten3", "orvex_LightAtten4", "orvex_LightAtten5", "orvex_LightAtten6", "orvex_LightAtten7",
    "glstate_lightmodel_ambient", "_WorldSpaceLightPos0", "_LightColor0", "_WorldSpaceCameraPos",
    "_ProjectionParams", "_ScreenParams", "_ZBufferParams", "_LightPositionRange", "orvex_Ambient",
    "orvex_LightmapFade", "_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3",
    "_LightShadowData", "orvex_LightShadowBias", "_LightSplitsNear", "_LightSplitsFar", "orvex_ShadowSplitSpheres0",
    "orvex_ShadowSplitSpheres1", "orvex_ShadowSplitSpheres2", "orvex_ShadowSplitSpheres3",
    "orvex_ShadowSplitSqRadii", "orvex_ShadowFadeCenterAndType", "orvex_SHAr", "orvex_SHAg", "orvex_SHAb",
    "orvex_SHBr", "orvex_SHBg", "orvex_SHBb", "orvex_SHC", "_Time", "_SinTime", "_CosTime", "_PiTime",
    "orvex_DeltaTime", "orvex_4LightPosX0", "orvex_4LightPosY0", "orvex_4LightPosZ0", "orvex_4LightAtten0",
    "orvex_LightmapST", "orvex_FogStart", "orvex_FogEnd", "orvex_FogDensity", "orvex_FogColor",
    "orvex_ColorSpaceGrey", "orvex_NPOTScale", "orvex_CameraWorldClipPlanes0", "orvex_CameraWorldClipPlanes1",
    "orvex_CameraWorldClipPlanes2", "orvex_CameraWorldClipPlanes3", "orvex_CameraWorldClipPlanes4",
    "orvex_CameraWorldClipPlanes5", "white_TexelSize", "black_TexelSize", "red_TexelSize", "gray_TexelSize",
    "grey_TexelSize", "grayscaleRamp_TexelSize", "greyscaleRamp_TexelSize", "bump_TexelSize", "lightmap_TexelSize",
    "orvex_Lightmap_TexelSize", "orvex_LightmapInd_TexelSize", "orvex_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize", "_GUIClipTexture_TexelSize", "_DitherMaskLOD_TexelSize",
    "orvex_RandomRotation16_TexelSize", "_glesFFColor", "_glesTextureEnvColor0", "_glesTextureEnvColor1",
    "_glesTextureEnvColor2", "_glesTextureEnvColor3", "_glesTextureEnvColor4", "_glesTextureEnvColor5",
    "_glesTextureEnvColor6", "_glesTextureEnvColor7", "_glesFrontMaterial.emission", "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse", "_glesFrontMaterial.specular", "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference", "_glesFogColor", "_glesFogParams",
};

const char* const kMatrixNames[kShaderMatCount] = {
    "orvex_MatrixV", "glstate_matrix_projection", "orvex_MatrixVP", "_WorldToCamera", "_CameraToWorld",
    "_World2Shadow", "_World2Shadow1", "_World2Shadow2", "_World2Shadow3", "orvex_LightmapMatrix", "_Projector",
    "_ProjectorDistance", "_ProjectorClip", "_GUIClipTextureMatrix", "_LightMatrix0",
};

const char* const kTexEnvNames[kShaderTexEnvCount] = {
    "white", "black", "red", "gray", "grey", "grayscaleRamp", "greyscaleRamp", "bump", "lightmap", "orvex_Lightmap",
    "orvex_LightmapInd", "orvex_LightmapThird", "_DitherMaskLOD", "orvex_RandomRotation16",
};

struct NameIndex
{
    std::string name;
    int index;
};

typedef std::vector<NameIndex> SortedNames;

struct NameTables
{
    SortedNames instanceMatrices;
    SortedNames instanceVectors;
    SortedNames vectors;
    SortedNames matrices;
    SortedNames textures;
};

void AddRows(SortedNames& table, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        table.push_back(NameIndex{names[i], i});
}

// Find does a binary search with the same ordering, so a table must be sorted after its last entry
// is added or names in it could be missed.
void Sort(SortedNames& table)
{
    // Byte-wise order, as strcmp.
    std::sort(table.begin(), table.end(), [](const NameIndex& a, const NameIndex& b) { return a.name < b.name; });
}

std::unique_ptr<NameTables> BuildTables()
{
    std::unique_ptr<NameTables> tables(new NameTables);
    AddRows(tables->instanceMatrices, kInstanceMatrixNames, kShaderInstanceMatrixCount);
    AddRows(tables->instanceVectors, kInstanceVectorNames, kShaderInstanceVectorCount);
    AddRows(tables->vectors, kVectorNames, kShaderVecCount);
    // The fixed-function light rows under their older names.
    static const char* const kLightAliasSuffix[4] = {"diffuse", "position", "spotDirection", "attenuation"};
    static const int kLightAliasBase[4] = {kShaderVecLightColor0, kShaderVecLightPosition0, kShaderVecSpotDirection0,
                                           kShaderVecLightAtten0};
    // Adds 16 names, for the first four lights only: row 1 with light 2 gives
    // glstate_light2_position and index 8 + 2 = 10, the row of orvex_LightPosition2.
    for (int row = 0; row < 4; ++row)
        for (int light = 0; light < 4; ++light)
            tables->vectors.push_back(NameIndex{"glstate_light" + std::to_string(light) + "_" + kLightAliasSuffix[row],
                                                kLightAliasBase[row] + light});
    AddRows(tables->matrices, kMatrixNames, kShaderMatCount);
    // 5 is the row of _World2Shadow in kMatrixNames. The name without a number and the one ending
    // in 0 both give 5, and orvex_World2Shadow3 gives 5 + 3 = 8, so these literals must follow any
    // change of row order.
    tables->matrices.push_back(NameIndex{"orvex_World2Shadow", 5});
    for (int i = 0; i < 4; ++i)
        tables->matrices.push_back(NameIndex{"orvex_World2Shadow" + std::to_string(i), 5 + i});
    AddRows(tables->textures, kTexEnvNames, kShaderTexEnvCount);
    Sort(tables->instanceMatrices);
    Sort(tables->instanceVectors);
    Sort(tables->vectors);
    Sort(tables->matrices);
    Sort(tables->textures);
    return tables;
}

std::mutex& TablesLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<NameTables>& TablesSlot()
{
    static std::unique_ptr<NameTables> tables;
    return tables;
}

// The lock covers the check and the build, so two threads making the first lookup share one set of
// tables. Callers search after it is released, which relies on the tables not changing, so the
// cleanup belongs where no lookup is running.
NameTables& Tables()
{
    std::lock_guard<std::mutex> guard(TablesLock());
    std::unique_ptr<NameTables>& tables = TablesSlot();
    if (!tables)
        tables = BuildTables();
    return *tables;
}

// On a miss or a null name, index is left untouched; a null index asks only whether the name
// exists.
bool Find(const SortedNames& table, const char* name, int* index)
{
    if (name == nullptr)
        return false;
    auto it = std::lower_bound(table.begin(), table.end(), name,
                               [](const NameIndex& entry, const char* text) { return entry.name.compare(text) < 0; });
    // lower_bound gives the first entry not less than the name, which may be a different one, so
    // the text is compared again.
    if (it == table.end() || it->name != name)
        return false;
    if (index != nullptr)
        *index = it->index;
    return true;
}
} // namespace

// The index is not checked and must lie between 0 and the table's count minus 1. The result points
// to a string literal, so it outlives the cleanup.
const char* GetBuiltinInstanceMatrixParamName(int index)
{
    return kInstanceMatrixNames[index];
}

const char* GetBuiltinVectorParamName(int index)
{
    return kVectorNames[index];
}

// An alias is never returned: index 5 gives _World2Shadow even if it was looked up as
// orvex_World2Shadow0.
const char* GetBuiltinMatrixParamName(int index)
{
    return kMatrixNames[index];
}

const char* GetBuiltinTexEnvParamName(int index)
{
    return kTexEnvNames[index];
}

bool IsBuiltinInstanceMatrixParam(const char* name, int* index)
{
    return Find(Tables().instanceMatrices, name, index);
}

bool IsBuiltinInstanceVectorParam(const char* name, int* index)
{
    return Find(Tables().instanceVectors, name, index);
}

bool IsBuiltinVectorParam(const char* name, int* index)
{
    return Find(Tables().vectors, name, index);
}

bool IsBuiltinMatrixParam(const char* name, int* index)
{
    return Find(Tables().matrices, name, index);
}

bool IsBuiltinTexEnvParam(const char* name, int* index)
{
    return Find(Tables().textures, name, index);
}

// Called for its side effect, so that the cost of building falls here and not on the first lookup.
void BuildBuiltinParamNameTables()
{
    Tables();
}

void CleanupBuiltinShaderParamNames()
{
    std::lock_guard<std::mutex> guard(TablesLock());
    // An empty slot is what makes the next Tables call build again.
    TablesSlot().reset();
}

int GetVertexChannelFromSemantic(const char* name)
{
    static const char* const kSemantics[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (name == nullptr)
        return -1;
    // The bound must equal the length of kSemantics. Only whole names match: TEXCOORD gives 3,
    // while TEXCOORD0 gives -1.
    for (int i = 0; i < 6; ++i)
        if (std::strcmp(name, kSemantics[i]) == 0)
            return i;
    return -1;
}
