/*
 * Collects the parameters a program declares and, for a draw, writes their current values into one
 * flat buffer. The Add calls fill the lists and add up the byte size, MakeReady sorts the value
 * lists, and PrepareValues walks them in a fixed order: own values, constant buffer values,
 * textures, buffers. GetValueParamSize and PrepareValueParams must agree on the size of each
 * value, because the caller can size the buffer only from the sum. The Resolve functions do the
 * same lookup and recording for single floats and vectors outside a table.
 */
#include "Runtime/GfxDevice/GpuProgramParams.h"

#include "Runtime/Core/Logging/Assert.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
enum
{
    kVectorBytes = 16,
    kMinArrayFloats = 16,
    kTextureBytes = int(sizeof(TextureBindingRecord)),
    kBufferBytes = 8,
};

bool IsGlobalSource(PropertySource source)
{
    // Default counts as global, so a property that has no value yet is recorded too, with a null
    // source pointer.
    return source == kPropertySourceGlobal || source == kPropertySourceBuiltin || source == kPropertySourceDefault;
}

int ArrayFloatCount(const GpuProgramParamTable::ValueParameter& param)
{
    // An array size of 0 counts as one element. A 3x3 matrix has 9 floats and is raised to 16; ten
    // 4-component vectors stay at 40.
    const int count = std::max(param.arraySize, 1) * param.rows * param.cols;
    return std::max(count, int(kMinArrayFloats));
}

bool IsVectorParam(const GpuProgramParamTable::ValueParameter& param)
{
    // The test looks at the shape, not at which Add call was used, so a matrix with one row is
    // also stored as a 16-byte vector.
    return param.rows == 1 && param.arraySize <= 1;
}
} // namespace

bool ShaderPropertyNameSet::Insert(ShaderPropertyID name)
{
    // The binary search needs the list sorted, so names must only be added through this method.
    auto it = std::lower_bound(names.begin(), names.end(), name);
    if (it != names.end() && *it == name)
        return false;
    names.insert(it, name);
    return true;
}

int GetValueParamSize(const GpuProgramParamTable::ValueParameter& param)
{
    if (IsVectorParam(param))
        return kVectorBytes;
    // The count comes first: a 4x4 matrix takes 4 + 16 * 4 = 68 bytes.
    return int(sizeof(int32_t)) + ArrayFloatCount(param) * int(sizeof(float));
}

void GpuProgramParamTable::AddValueParam(const ValueParameter& param, int constantBuffer, int bytes,
                                         ShaderPropertyNameSet* usedNames)
{
    if (m_LocationsFromProgram)
    {
        // Insert comes last in the condition because it changes the set. The bytes are added only
        // when the name is new, so a name read by several programs is counted once.
        if (usedNames != nullptr && !FastPropertyName::IsBuiltinID(param.name) && usedNames->Insert(param.name))
            usedNames->valueSize += bytes;
        return;
    }
    if (constantBuffer >= 0)
    {
        // The index must come from an earlier AddConstantBuffer call on this same table.
        ORVEX_ASSERT(constantBuffer < int(m_ConstantBuffers.size()),
                     "a parameter in a constant buffer that was never added");
        m_ConstantBuffers[size_t(constantBuffer)].values.push_back(param);
    }
    else
    {
        m_Values.push_back(param);
    }
    // This total counts each stored parameter, even when names repeat, because each gets its own
    // place in the flat buffer.
    m_ValuesSize += bytes;
    // Marks the sort order and name index as stale; PrepareValues rebuilds them before its next
    // write.
    m_Status = kChanged;
    if (usedNames != nullptr && !FastPropertyName::IsBuiltinID(param.name) && usedNames->Insert(param.name))
        usedNames->valueSize += bytes;
}

void GpuProgramParamTable::AddVectorParam(int location, int type, int componentCount, const char* name,
                                          int constantBuffer, ShaderPropertyNameSet* usedNames)
{
    // A built-in that the check takes is kept in m_BuiltinParams and uses no bytes in the flat
    // buffer. The check is skipped when locations come from the program, so that the declared
    // register does not replace the location already found.
    if (!m_LocationsFromProgram && m_BuiltinParams.CheckVectorParam(name, location, componentCount, constantBuffer))
        return;
    const ValueParameter param = {FastPropertyName(name).index, location, 1, type, 1, uint8_t(componentCount)};
    AddValueParam(param, constantBuffer, GetValueParamSize(param), usedNames);
}

void GpuProgramParamTable::AddMatrixParam(int location, int type, const char* name, int rows, int cols,
                                          int constantBuffer, ShaderPropertyNameSet* usedNames)
{
    if (!m_LocationsFromProgram && m_BuiltinParams.CheckMatrixParam(name, location, rows, cols, constantBuffer))
        return;
    const ValueParameter param = {FastPropertyName(name).index, location, 1, type, uint8_t(rows), uint8_t(cols)};
    AddValueParam(param, constantBuffer, GetValueParamSize(param), usedNames);
}

void GpuProgramParamTable::AddTextureParam(int location, int samplerUnit, const char* name, TextureDimension dim,
                                           ShaderPropertyNameSet* usedNames)
{
    const ShaderPropertyID id = FastPropertyName(name).index;
    // With locations from the program the texture list stays as it is, but the name is still
    // collected below.
    if (!m_LocationsFromProgram)
    {
        m_Textures.push_back({id, location, samplerUnit, int32_t(dim)});
        m_ValuesSize += kTextureBytes;
        m_Status = kChanged;
    }
    if (usedNames != nullptr && !FastPropertyName::IsBuiltinID(id) && usedNames->Insert(id))
        usedNames->valueSize += kTextureBytes;
}

void GpuProgramParamTable::AddBufferParam(int location, const char* name, ShaderPropertyNameSet* usedNames)
{
    const ShaderPropertyID id = FastPropertyName(name).index;
    if (!m_LocationsFromProgram)
    {
        m_Buffers.push_back({id, location});
        m_ValuesSize += kBufferBytes;
        m_Status = kChanged;
    }
    if (usedNames != nullptr && !FastPropertyName::IsBuiltinID(id) && usedNames->Insert(id))
        usedNames->valueSize += kBufferBytes;
}

int GpuProgramParamTable::AddConstantBuffer(const char* name, int size)
{
    if (m_LocationsFromProgram)
    {
        // The program's own block of that name, or none.
        const ShaderPropertyID id = FastPropertyName(name).index;
        for (size_t i = 0; i < m_ConstantBuffers.size(); ++i)
            if (m_ConstantBuffers[i].name == id)
                return int(i);
        // The -1 can be passed on to the Add calls, which in this mode return before they look at
        // the buffer index.
        return -1;
    }
    m_ConstantBuffers.push_back({FastPropertyName(name).index, size, {}});
    m_Status = kChanged;
    return int(m_ConstantBuffers.size()) - 1;
}

void GpuProgramParamTable::MakeReady()
{
    auto byName = [](const ValueParameter& a, const ValueParameter& b) { return a.name < b.name; };
    // Sorting moves parameters, so indices taken before this call no longer hold and the index is
    // rebuilt from nothing. Textures and buffers keep the order they were added in.
    m_NameIndex.clear();
    std::stable_sort(m_Values.begin(), m_Values.end(), byName);
    for (size_t i = 0; i < m_Values.size(); ++i)
        m_NameIndex.push_back({m_Values[i].name, -1, int16_t(i)});
    for (size_t cb = 0; cb < m_ConstantBuffers.size(); ++cb)
    {
        std::vector<ValueParameter>& values = m_ConstantBuffers[cb].values;
        std::stable_sort(values.begin(), values.end(), byName);
        for (size_t i = 0; i < values.size(); ++i)
            m_NameIndex.push_back({values[i].name, int16_t(cb), int16_t(i)});
    }
    // The stable sort keeps equal names in the order they were pushed: the table's own entry
    // first, then those of the constant buffers by index.
    std::stable_sort(m_NameIndex.begin(), m_NameIndex.end(),
                     [](const NameIndexEntry& a, const NameIndexEntry& b) { return a.name < b.name; });
    m_Status = kReady;
}

uint8_t* GpuProgramParamTable::PrepareValueParams(const std::vector<ValueParameter>& params,
                                                  const ShaderPropertySheet& sheet, uint8_t* out,
                                                  const uint8_t* bufferStart, GpuProgramPatchRecorder* recorder)
{
    for (const ValueParameter& param : params)
    {
        // Taken before anything is written, so for a matrix or array the recorded offset is that
        // of the count, and the floats begin 4 bytes later.
        const int offset = int(out - bufferStart);
        PropertySource source = kPropertySourceDefault;
        if (IsVectorParam(param))
        {
            Vector4f value;
            std::vector<GpuProgramPatchRecorder::Patch>* patches = nullptr;
            const void* where = nullptr;
            if (param.cols == 1)
            {
                const float* f = sheet.FindFloatWithSource(param.name, &source);
                // The result is read without a test, so the lookup must give a valid pointer even
                // for a default value. A single float fills x and leaves the other three
                // components zero.
                value = Vector4f(*f, 0.0f, 0.0f, 0.0f);
                where = f;
                patches = recorder != nullptr ? &recorder->floats : nullptr;
            }
            else
            {
                const Vector4f* v = sheet.FindVectorWithSource(param.name, &source);
                value = *v;
                where = v;
                patches = recorder != nullptr ? &recorder->vectors : nullptr;
            }
            std::memcpy(out, &value, kVectorBytes);
            // Only values from global sources are recorded; others are written to the buffer and
            // leave no patch.
            if (patches != nullptr && IsGlobalSource(source))
                patches->push_back({param.name, source == kPropertySourceDefault ? nullptr : where, offset});
            out += kVectorBytes;
        }
        else
        {
            const int32_t count = ArrayFloatCount(param);
            uint32_t available = 0;
            const float* values = sheet.FindFloatBlockWithSource(param.name, uint32_t(count), &available, &source);
            std::memcpy(out, &count, sizeof(count));
            float* floats = reinterpret_cast<float*>(out + sizeof(count));
            // The sheet may hold fewer or more floats than the parameter needs. With 12 available
            // for a count of 16, 12 are copied and 4 zeroed below; with 64 available, only 16 are
            // copied.
            const int copied = values != nullptr ? std::clamp(int(available), 0, int(count)) : 0;
            if (copied > 0)
                std::memcpy(floats, values, size_t(copied) * sizeof(float));
            std::memset(floats + copied, 0, size_t(count - copied) * sizeof(float));
            if (recorder != nullptr && IsGlobalSource(source))
                recorder->matrices.push_back({param.name, source == kPropertySourceDefault ? nullptr : values, offset});
            out += sizeof(count) + size_t(count) * sizeof(float);
        }
    }
    return out;
}

uint8_t* GpuProgramParamTable::PrepareValues(const ShaderPropertySheet& sheet, uint8_t* out, const uint8_t* bufferStart,
                                             GpuProgramPatchRecorder* recorder, bool* missingTextures)
{
    // Must come before the first write, since sorting changes the order of the values and with it
    // their offsets.
    if (m_Status == kChanged)
        MakeReady();
    out = PrepareValueParams(m_Values, sheet, out, bufferStart, recorder);
    for (const ConstantBuffer& cb : m_ConstantBuffers)
        out = PrepareValueParams(cb.values, sheet, out, bufferStart, recorder);
    for (const TextureParameter& texture : m_Textures)
    {
        TextureBindingRecord binding;
        PropertySource source = kPropertySourceDefault;
        sheet.PrepareTexture(texture.name, texture.samplerUnit, binding, &source);
        if (recorder != nullptr && IsGlobalSource(source))
        {
            // The offset is taken before out moves on, so it points at the start of this binding
            // record.
            recorder->textures.push_back(
                {texture.name, binding.textureID, texture.location, int(out - bufferStart), binding.flags & 0xFFu});
            // Sits inside the recorder branch, so missing textures are reported only when
            // recording.
            if (source == kPropertySourceDefault && missingTextures != nullptr)
                *missingTextures = true;
        }
        std::memcpy(out, &binding, kTextureBytes);
        out += kTextureBytes;
    }
    for (const BufferParameter& buffer : m_Buffers)
    {
        PropertySource source = kPropertySourceDefault;
        const uint64_t* handle = sheet.FindBufferWithSource(buffer.name, &source);
        // memcpy is used because the entries before may leave out at an address that is not a
        // multiple of 8, for example after a 68-byte matrix. A missing buffer writes zeros, so no
        // old bytes remain in the slot.
        if (handle != nullptr)
            std::memcpy(out, handle, kBufferBytes);
        else
            std::memset(out, 0, kBufferBytes);
        out += kBufferBytes;
    }
    return out;
}

float ResolvePropertyValue(const GfxFloatSource& source, const ShaderPropertySheet* sheet,
                           GpuProgramPatchRecorder* recorder, int offset)
{
    // An ID of -1 marks a plain constant. Without a sheet the stored value is used even when an ID
    // is set.
    if (source.propertyID == -1 || sheet == nullptr)
        return source.value;
    PropertySource where = kPropertySourceDefault;
    const float* value = sheet->FindFloatWithSource(source.propertyID, &where);
    if (recorder != nullptr && IsGlobalSource(where))
        recorder->floats.push_back({source.propertyID, where == kPropertySourceDefault ? nullptr : value, offset});
    return *value;
}

Vector4f ResolvePropertyVector(const GfxVectorSource& source, const ShaderPropertySheet* sheet,
                               GpuProgramPatchRecorder* recorder, int offset)
{
    // A whole-vector property wins over the components. Without a sheet, the components' stored
    // values are used instead.
    if (source.wholeID != -1 && sheet != nullptr)
    {
        PropertySource where = kPropertySourceDefault;
        const Vector4f* value = sheet->FindVectorWithSource(source.wholeID, &where);
        if (recorder != nullptr && IsGlobalSource(where))
            recorder->vectors.push_back({source.wholeID, where == kPropertySourceDefault ? nullptr : value, offset});
        return *value;
    }
    Vector4f v;
    // Each component may have its own property and gets its own float patch: with offset 32,
    // component 2 is recorded at 40.
    for (int i = 0; i < 4; ++i)
        v[i] = ResolvePropertyValue(source.components[i], sheet, recorder, offset + i * int(sizeof(float)));
    return v;
}
