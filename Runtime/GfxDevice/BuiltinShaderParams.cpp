/*
 * Translates between built-in shader parameter names and slot numbers, and fills the light values
 * kept in those slots. The name arrays give the name of a slot directly; the opposite direction
 * goes through sorted tables, which the first lookup or BuildBuiltinParamNameTables creates and
 * which one mutex guards. CheckMatrixParam and CheckVectorParam use these lookups to record where
 * a shader keeps its per-instance parameters. SetVertexLight writes a light's colour, position,
 * spot direction and attenuation into consecutive vector slots chosen by the light number.
 */
#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// A name's position is its slot number, so the order must follow the enum. A missing name would
// leave a null pointer at the end, from which NameTable cannot build a string.
const char* const kInstanceMatrixNames[kShaderInstanceMatCount] = {
    "glstate_matrix_mvp",
    "glstate_matrix_modelview0",
    "_Object2World",
    "_World2Object",
    "glstate_matrix_transpose_modelview0",
    "glstate_matrix_invtrans_modelview0",
    "glstate_matrix_texture0",
    "glstate_matrix_texture1",
    "glstate_matrix_texture2",
    "glstate_matrix_texture3",
    "glstate_matrix_texture4",
    "glstate_matrix_texture5",
    "glstate_matrix_texture6",
    "glstate_matrix_texture7",
    "_glesNormalMatrix",
};

// NameTable receives the address of this one pointer as its array, which works only while
// kShaderInstanceVecCount is 1.
const char* const kInstanceVectorName = "orvex_Scale";

// The light names form four blocks of eight, and code reaches a light by adding its number to the
// first slot of a block. Entry 10, for example, is orvex_LightPosition2: eight colours come first,
// then positions 0 and 1.
const char* const kVectorNames[kShaderVecCount] = {
    "orvex_LightColor0",
    "orvex_LightColor1",
    "orvex_LightColor2",
    "orvex_LightColor3",
    "orvex_LightColor4",
    "orvex_LightColor5",
    "orvex_LightColor6",
    "orvex_LightColor7",
    "orvex_LightPosition0",
    "orvex_LightPosition1",
    "orvex_LightPosition2",
    "orvex_LightPosition3",
    "orvex_LightPosition4",
    "orvex_LightPosition5",
    "orvex_LightPosition6",
    "orvex_LightPosition7",
    "orvex_SpotDirection0",
    "orvex_SpotDirection1",
    "orvex_SpotDirection2",
    "orvex_SpotDirection3",
    "orvex_SpotDirection4",
    "orvex_SpotDirection5",
    "orvex_SpotDirection6",
    "orvex_SpotDirection7",
    "orvex_LightAtten0",
    "orvex_LightAtten1",
    "orvex_LightAtten2",
    "orvex_LightAtten3",
    "orvex_LightAtten4",
    "orvex_LightAtten5",
    "orvex_LightAtten6",
    "orvex_LightAtten7",
    "glstate_lightmodel_ambient",
    "_WorldSpaceLightPos0",
    "_LightColor0",
    "_WorldSpaceCameraPos",
    "_ProjectionParams",
    "_ScreenParams",
    "_ZBufferParams",
    "_LightPositionRange",
    "orvex_Ambient",
    "orvex_LightmapFade",
    "_ShadowOffsets0",
    "_ShadowOffsets1",
    "_ShadowOffsets2",
    "_ShadowOffsets3",
    "_LightShadowData",
    "orvex_LightShadowBias",
    "_LightSplitsNear",
    "_LightSplitsFar",
    "orvex_ShadowSplitSpheres0",
    "orvex_ShadowSplitSpheres1",
    "orvex_ShadowSplitSpheres2",
    "orvex_ShadowSplitSpheres3",
    "orvex_ShadowSplitSqRadii",
    "orvex_ShadowFadeCenterAndType",
    "orvex_SHAr",
    "orvex_SHAg",
    "orvex_SHAb",
    "orvex_SHBr",
    "orvex_SHBg",
    "orvex_SHBb",
    "orvex_SHC",
    "_Time",
    "_SinTime",
    "_CosTime",
    "_PiTime",
    "orvex_DeltaTime",
    "orvex_4LightPosX0",
    "orvex_4LightPosY0",
    "orvex_4LightPosZ0",
    "orvex_4LightAtten0",
    "orvex_LightmapST",
    "orvex_FogStart",
    "orvex_FogEnd",
    "orvex_FogDensity",
    "orvex_FogColor",
    "orvex_ColorSpaceGrey",
    "orvex_NPOTScale",
    "orvex_CameraWorldClipPlanes0",
    "orvex_CameraWorldClipPlanes1",
    "orvex_CameraWorldClipPlanes2",
    "orvex_CameraWorldClipPlanes3",
    "orvex_CameraWorldClipPlanes4",
    "orvex_CameraWorldClipPlanes5",
    "white_TexelSize",
    "black_TexelSize",
    "red_TexelSize",
    "gray_TexelSize",
    "grey_TexelSize",
    "grayscaleRamp_TexelSize",
    "greyscaleRamp_TexelSize",
    "bump_TexelSize",
    "lightmap_TexelSize",
    "orvex_Lightmap_TexelSize",
    "orvex_LightmapInd_TexelSize",
    "orvex_LightmapThird_TexelSize",
    "_LightTextureB0_TexelSize",
    "_GUIClipTexture_TexelSize",
    "_DitherMaskLOD_TexelSize",
    "orvex_RandomRotation16_TexelSize",
    "_glesFFColor",
    "_glesTextureEnvColor0",
    "_glesTextureEnvColor1",
    "_glesTextureEnvColor2",
    "_glesTextureEnvColor3",
    "_glesTextureEnvColor4",
    "_glesTextureEnvColor5",
    "_glesTextureEnvColor6",
    "_glesTextureEnvColor7",
    "_glesFrontMaterial.emission",
    "_glesFrontMaterial.ambient",
    "_glesFrontMaterial.diffuse",
    "_glesFrontMaterial.specular",
    "_glesFrontMaterial.shininess",
    "_glesAlphaTestReference",
    "_glesFogColor",
    "_glesFogParams",
};

// Counted along the rows, _World2Shadow is entry 5 and _World2Shadow3 is entry 8. The aliases in
// BuiltinNameTables use these numbers literally, so a name inserted earlier means changing them
// too.
const char* const kMatrixNames[kShaderMatCount] = {
    "orvex_MatrixV",  "glstate_matrix_projection",
    "orvex_MatrixVP", "_WorldToCamera",
    "_CameraToWorld", "_World2Shadow",
    "_World2Shadow1", "_World2Shadow2",
    "_World2Shadow3", "orvex_LightmapMatrix",
    "_Projector",     "_ProjectorDistance",
    "_ProjectorClip", "_GUIClipTextureMatrix",
    "_LightMatrix0",
};

// Both spellings are separate slots, not aliases: "gray" is 3 and "grey" is 4.
const char* const kTexEnvNames[kShaderTexEnvCount] = {
    "white",
    "black",
    "red",
    "gray",
    "grey",
    "grayscaleRamp",
    "greyscaleRamp",
    "bump",
    "lightmap",
    "orvex_Lightmap",
    "orvex_LightmapInd",
    "orvex_LightmapThird",
    "_DitherMaskLOD",
    "orvex_RandomRotation16",
};

// The index travels with the name because sorting moves entries away from their declared
// positions, and because several names may share one slot.
struct NameEntry
{
    std::string name;
    int index;
};

// One name table: the declared names (and aliases) sorted byte-wise. Lookups
// scan it whole; they are not on a hot path.
class NameTable
{
public:
    // Names must be unique across the array and the aliases: std::sort does not keep the order of
    // equal elements, so the index found for a duplicate would be unspecified.
    NameTable(const char* const* names, int count, std::vector<NameEntry> aliases = {})
        : m_Entries(std::move(aliases))
    {
        for (int i = 0; i < count; ++i)
            m_Entries.push_back({names[i], i});
        std::sort(m_Entries.begin(), m_Entries.end(),
                  [](const NameEntry& a, const NameEntry& b) { return a.name < b.name; });
    }

    // A binary search over the sorted entries. On a miss, or for a null name, *index is left
    // untouched; a null index asks only whether the name exists.
    bool Find(const char* name, int* index) const
    {
        if (name == nullptr)
            return false;
        // Sorted by name: the first of equal names, as a scan from the front finds it.
        auto entry = std::lower_bound(m_Entries.begin(), m_Entries.end(), name,
                                      [](const NameEntry& e, const char* key) { return e.name.compare(key) < 0; });
        // lower_bound gives the first name not less than the key, which may be a different one:
        // "_World2Shadow4" lands on "_WorldToCamera" in the matrix table, so equality has to be
        // tested.
        if (entry == m_Entries.end() || entry->name != name)
            return false;
        if (index != nullptr)
            *index = entry->index;
        return true;
    }

private:
    std::vector<NameEntry> m_Entries;
};

// The fixed-function names of the first four lights.
std::vector<NameEntry> LightAliases()
{
    const struct
    {
        const char* suffix;
        int firstIndex;
    } groups[] = {{"diffuse", kShaderVecLightColor0},
                  {"position", kShaderVecLightPosition0},
                  {"spotDirection", kShaderVecSpotDirection0},
                  {"attenuation", kShaderVecLightAtten0}};
    std::vector<NameEntry> aliases;
    // Light 2 with "position" gives "glstate_light2_position" for kShaderVecLightPosition0 + 2,
    // the slot of orvex_LightPosition2. Lights 4 to 7 have no such alias.
    for (const auto& group : groups)
        for (int light = 0; light < 4; ++light)
            aliases.push_back({"glstate_light" + std::to_string(light) + "_" + group.suffix, group.firstIndex + light});
    return aliases;
}

// Built on first use, freed by CleanupBuiltinShaderParamNames.
struct BuiltinNameTables
{
    NameTable instanceMatrices{kInstanceMatrixNames, kShaderInstanceMatCount};
    NameTable instanceVectors{&kInstanceVectorName, kShaderInstanceVecCount};
    NameTable vectors{kVectorNames, kShaderVecCount, LightAliases()};
    // Slot 5 has two aliases, with and without the trailing 0, besides its declared name
    // _World2Shadow.
    NameTable matrices{kMatrixNames,
                       kShaderMatCount,
                       {{"orvex_World2Shadow", 5},
                        {"orvex_World2Shadow0", 5},
                        {"orvex_World2Shadow1", 6},
                        {"orvex_World2Shadow2", 7},
                        {"orvex_World2Shadow3", 8}}};
    NameTable texEnvs{kTexEnvNames, kShaderTexEnvCount};
};

// The lock guards both the pointer and the tables behind it; the slot itself outlives any cleanup,
// so the mutex stays usable.
struct TablesSlot
{
    std::mutex lock;
    std::unique_ptr<BuiltinNameTables> tables;
};

TablesSlot& GetTablesSlot()
{
    static TablesSlot s_Slot;
    return s_Slot;
}

// Call with the lock held.
BuiltinNameTables& BuildTablesLocked(TablesSlot& slot)
{
    // An empty pointer means never built or cleaned up since; either way all five tables are made
    // together.
    if (!slot.tables)
        slot.tables.reset(new BuiltinNameTables);
    return *slot.tables;
}

// The lookup runs under the lock, so a cleanup on another thread never frees
// a table being scanned.
bool FindIn(NameTable BuiltinNameTables::*table, const char* name, int* index)
{
    TablesSlot& slot = GetTablesSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    // The member pointer picks the table. The result is a copied number, so nothing refers to the
    // table once the guard is released.
    return (BuildTablesLocked(slot).*table).Find(name, index);
}
} // namespace

// This and the next three getters read the arrays without a range check: index must be from 0 to
// the count minus one. The strings are literals, so they need no tables and stay valid after a
// cleanup.
const char* GetBuiltinInstanceMatrixParamName(int index)
{
    return kInstanceMatrixNames[index];
}

const char* GetBuiltinVectorParamName(int index)
{
    return kVectorNames[index];
}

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
    return FindIn(&BuiltinNameTables::instanceMatrices, name, index);
}

bool IsBuiltinInstanceVectorParam(const char* name, int* index)
{
    return FindIn(&BuiltinNameTables::instanceVectors, name, index);
}

// An alias does not survive the round trip: "glstate_light0_diffuse" is found here, but
// GetBuiltinVectorParamName returns "orvex_LightColor0" for its index.
bool IsBuiltinVectorParam(const char* name, int* index)
{
    return FindIn(&BuiltinNameTables::vectors, name, index);
}

bool IsBuiltinMatrixParam(const char* name, int* index)
{
    return FindIn(&BuiltinNameTables::matrices, name, index);
}

bool IsBuiltinTexEnvParam(const char* name, int* index)
{
    return FindIn(&BuiltinNameTables::texEnvs, name, index);
}

// Moves the cost of building away from the first lookup. Calling it again while the tables exist
// changes nothing.
void BuildBuiltinParamNameTables()
{
    TablesSlot& slot = GetTablesSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    BuildTablesLocked(slot);
}

// Not final: a later lookup builds the tables again, so memory stays released only if this comes
// after the last one.
void CleanupBuiltinShaderParamNames()
{
    TablesSlot& slot = GetTablesSlot();
    std::lock_guard<std::mutex> guard(slot.lock);
    slot.tables.reset();
}

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    for (Matrix4x4f& m : m_Matrices)
        m.SetZero();
    // Gives each of the eight light positions a non-zero length even before SetVertexLight has
    // filled it.
    for (int i = 0; i < 8; ++i)
        m_Vectors[kShaderVecLightPosition0 + i].x = 1.0f;
}

// The light number must be 0 to 7; 8 would run into the next block of slots. Positions and
// directions are transformed by view before they are stored.
void BuiltinShaderParamValues::SetVertexLight(int light, const GfxVertexLight& data, const Matrix4x4f& view)
{
    const ColorRGBAf& c = data.color;
    SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightColor0 + light), Vector4f(c.r, c.g, c.b, c.a));
    const Vector3f p(data.position[0], data.position[1], data.position[2]);
    // For a directional light the position field holds a direction, stored negated with w = 0;
    // other lights store a point with w = 1. With an identity view, (0, -1, 0) becomes (0, 1, 0,
    // 0) for the former and (0, -1, 0, 1) for the latter.
    if (data.type == GfxVertexLight::kDirectional)
    {
        const Vector3f d = view.MultiplyVector3(p);
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + light), Vector4f(-d.x, -d.y, -d.z, 0));
    }
    else
    {
        const Vector3f q = view.MultiplyPoint3(p);
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightPosition0 + light), Vector4f(q.x, q.y, q.z, 1));
    }
    const float range2 = data.range * data.range;
    // The cone depends on the angle alone, not on the light's type.
    if (data.spotAngle > 0.0f)
    {
        const Vector3f d =
            view.MultiplyVector3(Vector3f(data.spotDirection[0], data.spotDirection[1], data.spotDirection[2]));
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecSpotDirection0 + light), Vector4f(-d.x, -d.y, -d.z, 0));
        // Converts the full cone angle from degrees to radians. At 120 degrees, cosHalf is cos 60
        // = 0.5, cosQuarter is cos 30 = 0.866 and y is about 2.73, so (cosine - x) * y rises from
        // 0 at the cone's edge to 1 halfway to its axis.
        const float a = data.spotAngle / 360.0f * 2.0f * 3.14159265358979f;
        const float cosHalf = std::cos(a / 2.0f);
        const float cosQuarter = std::cos(a / 4.0f);
        // For a tiny angle such as 0.01 degrees both cosines round to 1 in float; the fallback
        // avoids dividing by zero.
        const float y = cosQuarter != cosHalf ? 1.0f / (cosQuarter - cosHalf) : 1.0f;
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightAtten0 + light),
                       Vector4f(cosHalf, y, data.quadAtten, range2));
    }
    else
    {
        // Both slots are written without a cone too, so a spot light that used this number before
        // leaves nothing behind. A cosine limit of -1 means 180 degrees, which takes in every
        // direction.
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecSpotDirection0 + light), Vector4f(0, 0, 1, 0));
        SetVectorParam(BuiltinShaderVectorParam(kShaderVecLightAtten0 + light),
                       Vector4f(-1, 1, data.quadAtten, range2));
    }
}

// The result follows the current device, so fetch it again when the device changes. Without a
// device, callers share one static object, and this function does not carry its values over to a
// device created later.
BuiltinShaderParamValues& GetBuiltinShaderParamValues()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        return device->GetBuiltinParamValues();
    static BuiltinShaderParamValues s_StandIn;
    return s_StandIn;
}

// Returns false and records nothing when the name is not a per-instance matrix, so the caller can
// tell which parameters were taken. A repeated name overwrites the earlier record.
bool BuiltinShaderParamIndices::CheckMatrixParam(const char* name, int gpuIndex, int rows, int cols, int cbID)
{
    int index = -1;
    if (!IsBuiltinInstanceMatrixParam(name, &index))
        return false;
    mat[index].gpuIndex = gpuIndex;
    // Rows and columns are narrowed to 16 bits and must fit.
    mat[index].rows = int16_t(rows);
    mat[index].cols = int16_t(cols);
    mat[index].cbID = cbID;
    return true;
}

// No index is requested because the table has a single name, whose slot is written directly; a
// second instance vector would need the index, as in CheckMatrixParam.
bool BuiltinShaderParamIndices::CheckVectorParam(const char* name, int gpuIndex, int dim, int cbID)
{
    if (!IsBuiltinInstanceVectorParam(name))
        return false;
    vec[kShaderInstanceVecScale].gpuIndex = gpuIndex;
    vec[kShaderInstanceVecScale].dim = int16_t(dim);
    vec[kShaderInstanceVecScale].cbID = cbID;
    return true;
}
