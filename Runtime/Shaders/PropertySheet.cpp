/*
 * Stores shader property values by name id and resolves them for drawing. Setters write to this
 * sheet's maps; a texture setter also updates two companion vectors, "_ST" and "_TexelSize",
 * through pointers cached in the texture's entry. GetOrCreateTexEnv refreshes those pointers
 * before a setter writes through them. The with-source look-ups go from the device's built-in
 * values, where the kind has them, to this sheet and the global sheet, and end at a shared
 * default, so they do not return null. The plain getters read this sheet alone.
 */
#include "Runtime/Shaders/PropertySheet.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderGlobals.h"

namespace Tintforge
{
namespace
{
// These need static storage, because the look-ups hand out their addresses.
const float kZeroFloat = 0.0f;
const Vector4f kZeroVector;
const uint64_t kZeroBuffer = 0;

bool IsBuiltinName(int name)
{
    return FastPropertyName::IsBuiltinID(name);
}

// Keeps only the index bits, so the result has a meaning only for a name that IsBuiltinName
// accepts.
int BuiltinRow(int name)
{
    return int(uint32_t(name) & kFastPropertyNameIndexMask);
}

uint32_t BuiltinKind(int name)
{
    return uint32_t(name) & kFastPropertyNameKindMask;
}

// A slot that exists but has texture id 0 does not fit, which is what sends a look-up on to its
// next source. kTexDimAny accepts whatever dimension is bound.
bool Fits(const TexEnv* slot, int dimension)
{
    return slot != nullptr && slot->GetAssignedTextureID() != 0 &&
           (dimension == kTexDimAny || slot->GetBoundDimension() == dimension);
}

// The device slot of a built-in texture name; null for other built-in kinds,
// which name no texture.
TexEnv* DeviceTexEnv(int name)
{
    if (BuiltinKind(name) != kFastPropertyNameBuiltinTexEnv)
        return nullptr;
    return &GetBuiltinShaderParamValues().GetWritableTexEnvParam(BuiltinShaderTexEnvParam(BuiltinRow(name)));
}

// A built-in name of any kind reads the vector row of its index (a float its
// x); every built-in index lies inside the vector table.
const Vector4f& BuiltinVector(int name)
{
    return GetBuiltinShaderParamValues().GetVectorParam(BuiltinShaderVectorParam(BuiltinRow(name)));
}

// The storage belongs to the device values of the moment, so code that keeps the pointer must also
// keep the row and fetch it again later.
float* BuiltinVectorPtr(int row)
{
    return GetBuiltinShaderParamValues().GetWritableVectorParam(BuiltinShaderVectorParam(row)).GetPtr();
}
} // namespace

const Matrix4x4f& GetIdentityMatrixDefault()
{
    // Built on the first call and shared from then on, so pointers into it stay good after the
    // call returns.
    static const Matrix4x4f identity;
    return identity;
}

PropertySheet::PropertySheet()
    : m_FloatBuffer(kMemDynamicArray)
{
}

// m_TexEnvs is missing from this list because its entries own their slots and hold raw pointers
// into the source sheet; the body rebuilds them one by one. The vectors have to be copied before
// that, since linking looks them up. The base classes start fresh and take no state from the
// source.
PropertySheet::PropertySheet(const PropertySheet& other)
    : ThreadSharedObject(),
      ShaderPropertySheet(),
      m_Floats(other.m_Floats),
      m_Vectors(other.m_Vectors),
      m_FloatBlocks(other.m_FloatBlocks),
      m_FloatBuffer(other.m_FloatBuffer),
      m_ColorNames(other.m_ColorNames),
      m_Buffers(other.m_Buffers)
{
    for (const auto& source : other.m_TexEnvs)
    {
        TexEnvEntry& entry = m_TexEnvs[source.first];
        entry.texEnv.reset(new TexEnv(*source.second.texEnv));
        entry.texEnv->SetOwnerSheet(this);
        // Linking finds the vectors already copied into m_Vectors. It must come before
        // SetLinkedST, which needs this sheet's pointer and not the source's.
        LinkTexEnvAuxVectors(source.first, entry);
        entry.texEnv->SetLinkedST(entry.scaleOffset);
        // A built-in row is the current device's for both sheets; the source's
        // pointer to it may be stale.
        if (source.second.scaleOffset != nullptr && entry.scaleOffset != nullptr && entry.scaleOffsetBuiltinRow == -1)
            std::memmove(entry.scaleOffset, source.second.scaleOffset, sizeof(float) * 4);
        if (source.second.texelSize != nullptr && entry.texelSize != nullptr && entry.texelSizeBuiltinRow == -1)
            std::memmove(entry.texelSize, source.second.texelSize, sizeof(float) * 4);
    }
}

PropertySheet::~PropertySheet()
{
    // Runs while m_Vectors still exists, so the slots let go of their textures before the vectors
    // they link to are destroyed. Each place that adds an entry gives it a slot at once, hence no
    // null test.
    for (auto& entry : m_TexEnvs)
        entry.second.texEnv->DetachFromTexture();
}

void PropertySheet::SetVector(int name, const float value[4])
{
    // Assigns in place, so a texture entry that points at this vector sees the new value. The
    // scale and offset held by the TexEnv itself do not change, and the next WriteScaleOffset
    // replaces what was set here.
    m_Vectors[name] = Vector4f(value[0], value[1], value[2], value[3]);
}

void PropertySheet::SetVectorXYZW(int name, float x, float y, float z, float w)
{
    m_Vectors[name] = Vector4f(x, y, z, w);
}

void PropertySheet::SetVectorComponent(int name, int component, float value)
{
    // Checked before the map is touched, so a bad component does not create a vector.
    if (component < 0 || component > 3)
        return;
    m_Vectors[name][component] = value;
}

void PropertySheet::SetFloatBlock(int name, uint32_t count, const float* values)
{
    // The recorded length doubles as the room available: a block of 16 floats set to 4 and then to
    // 16 again moves to a new span.
    auto it = m_FloatBlocks.find(name);
    if (it != m_FloatBlocks.end() && it->second.length >= count)
    {
        std::copy(values, values + count, m_FloatBuffer.data() + it->second.offset);
        it->second.length = count;
        return;
    }
    // New name, or a block that grew: a new span at the end; an old span stays
    // unused until the sheet goes.
    const uint32_t offset = uint32_t(m_FloatBuffer.size());
    // The offset is read before growing: with 20 floats stored, a new block of 16 gets offset 20
    // and the buffer ends at 36. Blocks record offsets, not pointers, because growing may move the
    // buffer.
    m_FloatBuffer.resize(m_FloatBuffer.size() + count);
    std::copy(values, values + count, m_FloatBuffer.data() + offset);
    m_FloatBlocks[name] = FloatBlock{offset, count};
}

float* PropertySheet::LinkAuxVector(int name, const char* suffix, const Vector4f& initial, int* builtinRow)
{
    const std::string text = std::string(GetFastPropertyNameText(name)) + suffix;
    int row = 0;
    // Name "_MainTex" with suffix "_ST" gives "_MainTex_ST". If that is a built-in vector, its row
    // is used and nothing is added to m_Vectors.
    if (IsBuiltinVectorParam(text.c_str(), &row))
    {
        *builtinRow = row;
        return BuiltinVectorPtr(row);
    }
    *builtinRow = -1;
    FastPropertyName auxName;
    auxName.Init(text.c_str());
    // emplace leaves an existing vector alone, so a value set before the texture slot was created
    // is kept; `initial` applies only to a new vector.
    auto inserted = m_Vectors.emplace(auxName.index, initial);
    return inserted.first->second.GetPtr();
}

// Each pointer has three cases: null is linked for the first time, a built-in one is fetched again
// by its row, and one into m_Vectors is left as it is. Repeated calls are therefore cheap and do
// not reset any values.
void PropertySheet::LinkTexEnvAuxVectors(int name, TexEnvEntry& entry)
{
    if (entry.scaleOffset == nullptr)
        entry.scaleOffset = LinkAuxVector(name, "_ST", Vector4f(1.0f, 1.0f, 0.0f, 0.0f), &entry.scaleOffsetBuiltinRow);
    else if (entry.scaleOffsetBuiltinRow != -1)
    {
        float* current = BuiltinVectorPtr(entry.scaleOffsetBuiltinRow);
        // The slot follows only if it was linked to this same storage, so the comparison must see
        // the old pointer before the entry is overwritten.
        if (entry.texEnv != nullptr && entry.texEnv->GetLinkedST() == entry.scaleOffset)
            entry.texEnv->SetLinkedST(current);
        entry.scaleOffset = current;
    }
    if (entry.texelSize == nullptr)
        entry.texelSize =
            LinkAuxVector(name, "_TexelSize", Vector4f(1.0f, 1.0f, 1.0f, 1.0f), &entry.texelSizeBuiltinRow);
    else if (entry.texelSizeBuiltinRow != -1)
        entry.texelSize = BuiltinVectorPtr(entry.texelSizeBuiltinRow);
}

TexEnvEntry& PropertySheet::GetOrCreateTexEnv(int name)
{
    auto it = m_TexEnvs.find(name);
    if (it != m_TexEnvs.end())
    {
        // An existing entry is refreshed too, as setters write through its pointers right after
        // this returns.
        LinkTexEnvAuxVectors(name, it->second);
        return it->second;
    }
    TexEnvEntry& entry = m_TexEnvs[name];
    entry.texEnv.reset(new TexEnv());
    entry.texEnv->SetOwnerSheet(this);
    LinkTexEnvAuxVectors(name, entry);
    return entry;
}

TexEnvEntry& PropertySheet::SetTexEnvFromDefault(int name, const TexturePropertyDefault& parsed)
{
    // An entry that already exists keeps its vector pointers; only its slot is replaced.
    TexEnvEntry& entry = m_TexEnvs[name];
    entry.texEnv.reset(new TexEnv(parsed));
    entry.texEnv->SetOwnerSheet(this);
    LinkTexEnvAuxVectors(name, entry);
    return entry;
}

// The UV scale multiplies the scale but not the offset: scale 2, UV scale 0.5 and offset 0.25 give
// 1 and 0.25. The entry must be linked, and the slot must already hold its final values.
void PropertySheet::WriteScaleOffset(const TexEnvEntry& entry)
{
    const TexEnv& slot = *entry.texEnv;
    float* st = entry.scaleOffset;
    st[0] = slot.GetScaleX() * slot.GetUVScaleX();
    st[1] = slot.GetScaleY() * slot.GetUVScaleY();
    st[2] = slot.GetOffsetX();
    st[3] = slot.GetOffsetY();
}

void PropertySheet::WriteTexelSize(const TexEnvEntry& entry, TexEnvTexture* texture)
{
    float* size = entry.texelSize;
    // Without a texture all four components are 1, the same as in a newly linked vector.
    if (texture == nullptr)
    {
        size[0] = size[1] = size[2] = size[3] = 1.0f;
        return;
    }
    size[0] = texture->GetTexelSizeX();
    size[1] = texture->GetTexelSizeY();
    size[2] = float(texture->GetGLWidth());
    size[3] = float(texture->GetGLHeight());
}

// Shared first half of the texture setters: binds the texture and fills "_TexelSize", then returns
// the entry so that the caller can finish "_ST" with WriteScaleOffset.
TexEnvEntry& PropertySheet::BindTexture(int name, TexEnvTexture* texture, bool checkDimension)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    LinkTexEnvAuxVectors(name, entry);
    TexEnv& slot = *entry.texEnv;
    if (texture != nullptr)
        slot.SetTexture(texture->GetUnscaledTextureID(), texture->GetDimension(), texture, entry.scaleOffset);
    else
        slot.SetTexture(0, kTexDimNone, nullptr, entry.scaleOffset);
    WriteTexelSize(entry, texture);
    if (checkDimension && texture != nullptr)
    {
        const int declared = slot.GetDeclaredDimension();
        const int dimension = texture->GetDimension();
        // A mismatch is reported but not undone: the texture stays bound.
        if (declared != kTexDimAny && declared != dimension)
            ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                     TextureDimensionName(dimension), TextureDimensionName(declared),
                                     GetFastPropertyNameText(name)));
    }
    return entry;
}

void PropertySheet::SetTexture(int name, TexEnvTexture* texture)
{
    WriteScaleOffset(BindTexture(name, texture, true));
}

void PropertySheet::SetTextureWithScaleOffset(int name, TexEnvTexture* texture, float scaleX, float scaleY,
                                              float offsetX, float offsetY)
{
    TexEnvEntry& entry = BindTexture(name, texture, true);
    // The slot must receive the offset and scale first, as WriteScaleOffset reads them back from
    // it.
    entry.texEnv->SetOffset(offsetX, offsetY);
    entry.texEnv->SetScale(scaleX, scaleY);
    WriteScaleOffset(entry);
}

void PropertySheet::SetTextureID(int name, TextureID id, int width, int height, float texelWidth, float texelHeight,
                                 float uvScaleX, float uvScaleY)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    LinkTexEnvAuxVectors(name, entry);
    TexEnv& slot = *entry.texEnv;
    // With a bare id there is no TexEnvTexture to ask, so the sizes come from the caller and the
    // dimension is taken as 2D, without BindTexture's check against the declared one.
    if (id != 0)
    {
        slot.SetTexture(id, kTexDim2D, nullptr, entry.scaleOffset);
        slot.SetUVScale(uvScaleX, uvScaleY);
        float* size = entry.texelSize;
        size[0] = texelWidth;
        size[1] = texelHeight;
        size[2] = float(width);
        size[3] = float(height);
    }
    else
    {
        // Id 0 clears the slot, and the size and UV scale arguments are ignored.
        slot.SetTexture(0, kTexDimNone, nullptr, entry.scaleOffset);
        WriteTexelSize(entry, nullptr);
    }
    WriteScaleOffset(entry);
}

void PropertySheet::SetTextureScale(int name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetScale(x, y);
    // Only the scale half is written, so the offset survives. With a UV scale of 0.5, x = 4 is
    // kept as 4 in the slot and stored as 2 in the vector.
    entry.scaleOffset[0] = entry.texEnv->GetUVScaleX() * x;
    entry.scaleOffset[1] = entry.texEnv->GetUVScaleY() * y;
}

void PropertySheet::SetTextureOffset(int name, float x, float y)
{
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetOffset(x, y);
    // The offset takes no UV scale, matching WriteScaleOffset.
    entry.scaleOffset[2] = x;
    entry.scaleOffset[3] = y;
}

void PropertySheet::SetTextureScaleOffsetComponent(int name, int component, float value)
{
    // Components 0 and 1 are the scale and take the UV scale; 2 and 3 are the offset and are
    // stored unchanged. Other values return before a slot could be created.
    if (component < 0 || component > 3)
        return;
    TexEnvEntry& entry = GetOrCreateTexEnv(name);
    entry.texEnv->SetScaleOffsetComponent(component, value);
    if (component == 0)
        entry.scaleOffset[0] = value * entry.texEnv->GetUVScaleX();
    else if (component == 1)
        entry.scaleOffset[1] = value * entry.texEnv->GetUVScaleY();
    else
        entry.scaleOffset[component] = value;
}

// A missing float and a stored 0 look the same here; HasProperty tells them apart.
float PropertySheet::GetFloat(int name) const
{
    auto it = m_Floats.find(name);
    return it != m_Floats.end() ? it->second : kZeroFloat;
}

const Vector4f& PropertySheet::GetVector(int name) const
{
    auto it = m_Vectors.find(name);
    // Both arms are const lvalues, so the reference binds to the stored vector or the shared
    // constant and not to a temporary.
    return it != m_Vectors.end() ? it->second : kZeroVector;
}

uint64_t PropertySheet::GetBuffer(int name) const
{
    auto it = m_Buffers.find(name);
    return it != m_Buffers.end() ? it->second : kZeroBuffer;
}

// The result points into the shared buffer, so a later SetFloatBlock that grows the buffer may
// invalidate it. `length` is left untouched when the block is missing.
const float* PropertySheet::FindFloatBlock(int name, uint32_t* length) const
{
    auto it = m_FloatBlocks.find(name);
    if (it == m_FloatBlocks.end())
        return nullptr;
    if (length != nullptr)
        *length = it->second.length;
    return m_FloatBuffer.data() + it->second.offset;
}

// Returns the slot even when it has no texture, unlike FindTexEnvWithSource.
TexEnv* PropertySheet::FindTexEnv(int name) const
{
    auto it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? it->second.texEnv.get() : nullptr;
}

const TexEnvEntry* PropertySheet::FindTexEnvEntry(int name) const
{
    auto it = m_TexEnvs.find(name);
    return it != m_TexEnvs.end() ? &it->second : nullptr;
}

// Tests presence, not content: a slot without a texture counts, and so does an "_ST" vector that
// was added by linking a texture.
bool PropertySheet::HasProperty(int name) const
{
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_FloatBlocks.count(name) != 0 ||
           m_TexEnvs.count(name) != 0 || m_Buffers.count(name) != 0;
}

const float* PropertySheet::FindFloatWithSource(int name, PropertySource* wantedSource) const
{
    PropertySource ignored;
    PropertySource* source = wantedSource != nullptr ? wantedSource : &ignored;
    // -1 has to be caught before the built-in test, because its bits would decode to a meaningless
    // row.
    if (name == -1)
    {
        *source = kPropertySourceUninitialized;
        return &kZeroFloat;
    }
    // Built-in names are settled here, so a float stored in a sheet under such a name is not seen
    // by this look-up.
    if (IsBuiltinName(name))
    {
        *source = kPropertySourceBuiltin;
        return &BuiltinVector(name).x;
    }
    auto it = m_Floats.find(name);
    if (it != m_Floats.end())
    {
        *source = kPropertySourceSheet;
        return &it->second;
    }
    // If this sheet is the global one it has just been searched, so there is no second look.
    if (GlobalPropertySheet != nullptr && GlobalPropertySheet != this)
    {
        auto global = GlobalPropertySheet->m_Floats.find(name);
        if (global != GlobalPropertySheet->m_Floats.end())
        {
            *source = kPropertySourceGlobal;
            return &global->second;
        }
    }
    *source = kPropertySourceDefault;
    return &kZeroFloat;
}

// Same order of sources as FindFloatWithSource. The pointer leads to live storage, so later writes
// to the property show through it.
const Vector4f* PropertySheet::FindVectorWithSource(int name, PropertySource* wantedSource) const
{
    PropertySource ignored;
    PropertySource* source = wantedSource != nullptr ? wantedSource : &ignored;
    if (name == -1)
    {
        *source = kPropertySourceUninitialized;
        return &kZeroVector;
    }
    if (IsBuiltinName(name))
    {
        *source = kPropertySourceBuiltin;
        return &BuiltinVector(name);
    }
    auto it = m_Vectors.find(name);
    if (it != m_Vectors.end())
    {
        *source = kPropertySourceSheet;
        return &it->second;
    }
    if (GlobalPropertySheet != nullptr && GlobalPropertySheet != this)
    {
        auto global = GlobalPropertySheet->m_Vectors.find(name);
        if (global != GlobalPropertySheet->m_Vectors.end())
        {
            *source = kPropertySourceGlobal;
            return &global->second;
        }
    }
    *source = kPropertySourceDefault;
    return &kZeroVector;
}

const float* PropertySheet::FindFloatBlockWithSource(int name, uint32_t wanted, uint32_t* length,
                                                     PropertySource* wantedSource) const
{
    PropertySource ignored;
    PropertySource* source = wantedSource != nullptr ? wantedSource : &ignored;
    // The identity default holds 16 floats, so the reported length stops there: a request for 64
    // that finds nothing gets 16.
    const uint32_t fallbackLength = std::min<uint32_t>(wanted, 16);
    if (name == -1)
    {
        *source = kPropertySourceUninitialized;
        *length = fallbackLength;
        return GetIdentityMatrixDefault().GetPtr();
    }
    if (IsBuiltinName(name))
    {
        *length = fallbackLength;
        // A built-in name of another kind has no matrix to give; it gets the identity, reported as
        // a default, and the sheets are not searched.
        if (BuiltinKind(name) != kFastPropertyNameBuiltinMatrix)
        {
            *source = kPropertySourceDefault;
            return GetIdentityMatrixDefault().GetPtr();
        }
        *source = kPropertySourceBuiltin;
        return GetBuiltinShaderParamValues().GetMatrixParam(BuiltinShaderMatrixParam(BuiltinRow(name))).GetPtr();
    }
    const PropertySheet* sheets[2] = {this, GlobalPropertySheet != this ? GlobalPropertySheet : nullptr};
    const PropertySource sources[2] = {kPropertySourceSheet, kPropertySourceGlobal};
    for (int i = 0; i < 2; ++i)
    {
        if (sheets[i] == nullptr)
            continue;
        uint32_t stored = 0;
        const float* values = sheets[i]->FindFloatBlock(name, &stored);
        // For up to 16 floats a block must cover the whole request; above that a shorter one is
        // accepted and its length reported. Wanting 16, a block of 12 is passed over; wanting 64,
        // a block of 40 is returned with length 40.
        if (values != nullptr && (wanted > 16 || stored >= wanted))
        {
            *source = sources[i];
            *length = std::min(stored, wanted);
            return values;
        }
    }
    *source = kPropertySourceDefault;
    *length = fallbackLength;
    return GetIdentityMatrixDefault().GetPtr();
}

const uint64_t* PropertySheet::FindBufferWithSource(int name, PropertySource* wantedSource) const
{
    PropertySource ignored;
    PropertySource* source = wantedSource != nullptr ? wantedSource : &ignored;
    if (name == -1)
    {
        *source = kPropertySourceUninitialized;
        return &kZeroBuffer;
    }
    auto it = m_Buffers.find(name);
    // A stored handle of 0 counts as unset, so it does not hide a handle in the global sheet.
    if (it != m_Buffers.end() && it->second != 0)
    {
        *source = kPropertySourceSheet;
        return &it->second;
    }
    if (GlobalPropertySheet != nullptr && GlobalPropertySheet != this)
    {
        auto global = GlobalPropertySheet->m_Buffers.find(name);
        if (global != GlobalPropertySheet->m_Buffers.end() && global->second != 0)
        {
            *source = kPropertySourceGlobal;
            return &global->second;
        }
    }
    *source = kPropertySourceDefault;
    return &kZeroBuffer;
}

TexEnv* PropertySheet::FindTexEnvWithSource(int name, int dimension, PropertySource* wantedSource) const
{
    PropertySource ignored;
    PropertySource* source = wantedSource != nullptr ? wantedSource : &ignored;
    const PropertySheet* global = GlobalPropertySheet != this ? GlobalPropertySheet : nullptr;
    // Unlike in the float and vector look-ups, a built-in name is not final: if the device slot is
    // empty or of another dimension, the search goes on.
    if (name != -1 && IsBuiltinName(name))
    {
        TexEnv* builtin = DeviceTexEnv(name);
        if (Fits(builtin, dimension))
        {
            *source = kPropertySourceBuiltin;
            return builtin;
        }
    }
    if (TexEnv* slot = FindTexEnv(name))
    {
        if (Fits(slot, dimension))
        {
            *source = kPropertySourceSheet;
            return slot;
        }
        // Nothing assigned: the slot's default texture stands in.
        const int defaultName = slot->GetDefaultTextureName();
        TexEnv* standIn = nullptr;
        PropertySource standInSource = kPropertySourceGlobal;
        if (IsBuiltinName(defaultName))
        {
            standIn = DeviceTexEnv(defaultName);
            standInSource = kPropertySourceBuiltin;
        }
        else if (GlobalPropertySheet != nullptr)
            standIn = GlobalPropertySheet->FindTexEnv(defaultName);
        if (Fits(standIn, dimension))
        {
            *source = standInSource;
            return standIn;
        }
    }
    if (global != nullptr)
    {
        TexEnv* fallback = global->FindTexEnv(name);
        if (Fits(fallback, dimension))
        {
            *source = kPropertySourceGlobal;
            return fallback;
        }
    }
    *source = kPropertySourceDefault;
    // Chosen by the wanted dimension and returned by address, so callers need no null test.
    return &GetDefaultTexEnv(dimension);
}

void PropertySheet::PrepareTexture(int name, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const
{
    TexEnv* slot = FindTexEnvAnyDimension(name, source);
    slot->PrepareData(name, -1, this, &out);
    // Written after PrepareData has worked on the record, so the caller's unit is the one that
    // stays.
    out.samplerUnit = samplerUnit;
}

void PropertySheet::GetTexEnvDimensionAndTexGen(int name, int* dimension, int* texGen) const
{
    // Takes the first slot that exists, with or without a texture, and does not go on to default
    // textures. A built-in name is looked up on the device only.
    const TexEnv* slot = nullptr;
    if (IsBuiltinName(name))
        slot = DeviceTexEnv(name);
    else
    {
        slot = FindTexEnv(name);
        if (slot == nullptr && GlobalPropertySheet != nullptr)
            slot = GlobalPropertySheet->FindTexEnv(name);
    }
    *dimension = slot != nullptr ? slot->GetBoundDimension() : -1;
    *texGen = slot != nullptr ? slot->GetTexGen() : -1;
}

// An estimate from fixed costs per entry; an empty sheet reports 344. The textures themselves are
// not counted.
int PropertySheet::GetMemoryUsage() const
{
    return int(344 + 8 * (m_Floats.size() + m_ColorNames.size()) + 20 * m_Vectors.size() +
               12 * (m_FloatBlocks.size() + m_Buffers.size()) + m_FloatBuffer.size() + 28 * m_TexEnvs.size());
}
} // namespace Tintforge
