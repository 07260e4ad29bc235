#pragma once

// The uniforms a GPU program reads, by interned property name: values,
// textures, buffers and constant buffers. Filled while the program is made;
// before every draw PrepareValues turns the current properties into one flat
// value buffer that the device uploads. Built-in instance values (the
// per-draw matrices, orvex_Scale) only record where the program reads them.
//
// Flat buffer layout, in table order: a vector takes 16 bytes; a matrix or
// array an int32 count then that many floats (at least 16); a texture its
// 88-byte binding record; a buffer its 8-byte handle.

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <vector>

class ShaderPropertySheet;

// The names a pass's programs read (sorted, no duplicates), with the bytes
// their values take.
struct ShaderPropertyNameSet
{
    std::vector<ShaderPropertyID> names;
    int valueSize = 0;

    // False when already present.
    bool Insert(ShaderPropertyID name);
};

// Where global values were written, so that a recorder can refresh them later.
struct GpuProgramPatchRecorder
{
    struct Patch
    {
        ShaderPropertyID name;
        // Null for a default value.
        const void* source;
        int offset;
    };
    struct TexturePatch
    {
        ShaderPropertyID name;
        TextureID texture;
        int location;
        int offset;
        // Dimension and texture-generation bits of the binding.
        uint32_t kind;
    };
    std::vector<Patch> floats;
    std::vector<Patch> vectors;
    std::vector<Patch> matrices;
    std::vector<TexturePatch> textures;
};

class GpuProgramParamTable
{
public:
    struct ValueParameter
    {
        ShaderPropertyID name;
        int32_t location;
        int32_t arraySize;
        int32_t type;
        uint8_t rows;
        uint8_t cols;
    };
    struct NameIndexEntry
    {
        ShaderPropertyID name;
        // -1: the table's own list.
        int16_t constantBuffer;
        int16_t parameter;
    };
    struct TextureParameter
    {
        ShaderPropertyID name;
        int32_t location;
        int32_t samplerUnit;
        int32_t dimension;
    };
    struct BufferParameter
    {
        ShaderPropertyID name;
        int32_t location;
    };
    struct ConstantBuffer
    {
        ShaderPropertyID name;
        int32_t size;
        std::vector<ValueParameter> values;
    };
    enum Status
    {
        kEmpty = 0,
        kChanged = 1,
        kReady = 2,
    };

    // constantBuffer >= 0 adds to that constant buffer's own list. usedNames
    // (may be null) collects the names that are not built in.
    void AddVectorParam(int location, int type, int componentCount, const char* name, int constantBuffer,
                        ShaderPropertyNameSet* usedNames);
    void AddMatrixParam(int location, int type, const char* name, int rows, int cols, int constantBuffer,
                        ShaderPropertyNameSet* usedNames);
    void AddTextureParam(int location, int samplerUnit, const char* name, TextureDimension dim,
                         ShaderPropertyNameSet* usedNames);
    void AddBufferParam(int location, const char* name, ShaderPropertyNameSet* usedNames);
    // The new constant buffer's index.
    int AddConstantBuffer(const char* name, int size);

    // A linked GLSL program reports where its uniforms live; the registers its
    // text declares do not match those places. While set, the Add calls only
    // collect used names and the locations already found hold.
    void SetLocationsFromProgram(bool fromProgram) { m_LocationsFromProgram = fromProgram; }
    bool HasLocationsFromProgram() const { return m_LocationsFromProgram; }

    // Sorts the parameters and builds the name index (status becomes ready).
    void MakeReady();
    // Writes every value from the sheet at out; returns the end of what was
    // written. With a recorder, global, built-in and default values are
    // recorded at their offset from bufferStart, and a default texture sets
    // *missingTextures.
    uint8_t* PrepareValues(const ShaderPropertySheet& sheet, uint8_t* out, const uint8_t* bufferStart,
                           GpuProgramPatchRecorder* recorder, bool* missingTextures);

    const std::vector<ValueParameter>& GetValueParams() const { return m_Values; }
    const std::vector<NameIndexEntry>& GetNameIndex() const { return m_NameIndex; }
    const std::vector<TextureParameter>& GetTextureParams() const { return m_Textures; }
    const std::vector<BufferParameter>& GetBufferParams() const { return m_Buffers; }
    const std::vector<ConstantBuffer>& GetConstantBuffers() const { return m_ConstantBuffers; }
    const BuiltinShaderParamIndices& GetBuiltinParams() const { return m_BuiltinParams; }
    BuiltinShaderParamIndices& GetBuiltinParams() { return m_BuiltinParams; }
    int GetValuesSize() const { return m_ValuesSize; }
    Status GetStatus() const { return m_Status; }

private:
    void AddValueParam(const ValueParameter& param, int constantBuffer, int bytes, ShaderPropertyNameSet* usedNames);
    uint8_t* PrepareValueParams(const std::vector<ValueParameter>& params, const ShaderPropertySheet& sheet,
                                uint8_t* out, const uint8_t* bufferStart, GpuProgramPatchRecorder* recorder);

    std::vector<ValueParameter> m_Values;
    std::vector<NameIndexEntry> m_NameIndex;
    std::vector<TextureParameter> m_Textures;
    std::vector<BufferParameter> m_Buffers;
    std::vector<ConstantBuffer> m_ConstantBuffers;
    BuiltinShaderParamIndices m_BuiltinParams;
    int m_ValuesSize = 0;
    Status m_Status = kEmpty;
    bool m_LocationsFromProgram = false;
};

// Bytes a value parameter takes in the flat buffer.
int GetValueParamSize(const GpuProgramParamTable::ValueParameter& param);

// A float or vector source resolved against the sheet; with a recorder, a
// value from a global source is recorded at offset.
float ResolvePropertyValue(const GfxFloatSource& source, const ShaderPropertySheet* sheet,
                           GpuProgramPatchRecorder* recorder, int offset);
Vector4f ResolvePropertyVector(const GfxVectorSource& source, const ShaderPropertySheet* sheet,
                               GpuProgramPatchRecorder* recorder, int offset);
