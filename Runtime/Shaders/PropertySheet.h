#pragma once

// Tintforge::PropertySheet: the values of shader properties, keyed by
// FastPropertyName id: floats, vectors, float blocks (matrices, arrays) in one
// shared float buffer, texture slots and buffer handles. A material owns one;
// the runtime owns the global sheet. When a pass is drawn each parameter is
// resolved by the with-source look-ups: this sheet, the global sheet, the
// device's built-in values, then a shared default. The device reads sheets
// through the ShaderPropertySheet interface.
//
// The maps are node-based, so the "_ST"/"_TexelSize" pointers kept in texture
// entries stay valid while other properties come and go.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TexEnv.h"

class Matrix4x4f;

namespace Tintforge
{
struct TexEnvEntry
{
    std::unique_ptr<TexEnv> texEnv;
    float* scaleOffset = nullptr; // the "_ST" vector (this sheet's, or a device built-in)
    float* texelSize = nullptr;   // the "_TexelSize" vector
    // The built-in vector row of each when it is a device built-in, else -1:
    // such a pointer is re-aimed at the current device before each write, as
    // the device that was current when it was linked may be gone.
    int scaleOffsetBuiltinRow = -1;
    int texelSizeBuiltinRow = -1;
};

class PropertySheet : public ThreadSharedObject, public ShaderPropertySheet
{
public:
    struct FloatBlock
    {
        uint32_t offset;
        uint32_t length;
    };

    typedef std::map<int, float> Floats;
    typedef std::map<int, Vector4f> Vectors;
    typedef std::map<int, FloatBlock> FloatBlocks;
    typedef std::map<int, TexEnvEntry> TexEnvs;
    typedef std::map<int, uint64_t> Buffers;

    PropertySheet();
    // A copy: every value, and each texture slot copied onto the same
    // texture and linked to the copied "_ST"/"_TexelSize" vectors. The owner
    // is not copied.
    PropertySheet(const PropertySheet& other);
    PropertySheet& operator=(const PropertySheet&) = delete;

    void SetFloat(int name, float value) { m_Floats[name] = value; }
    void SetVector(int name, const float value[4]);
    void SetVectorXYZW(int name, float x, float y, float z, float w);
    void SetVectorComponent(int name, int component, float value);
    void SetFloatBlock(int name, uint32_t count, const float* values);
    void SetBuffer(int name, uint64_t handle) { m_Buffers[name] = handle; }

    void SetTexture(int name, TexEnvTexture* texture);
    void SetTextureWithScaleOffset(int name, TexEnvTexture* texture, float scaleX, float scaleY, float offsetX,
                                   float offsetY);
    void SetTextureID(int name, TextureID id, int width, int height, float texelWidth, float texelHeight,
                      float uvScaleX, float uvScaleY);
    void SetTextureScale(int name, float x, float y);
    void SetTextureOffset(int name, float x, float y);
    void SetTextureScaleOffsetComponent(int name, int component, float value);

    void AddColorProperty(int name) { m_ColorNames.insert(name); }
    bool IsColorProperty(int name) const { return m_ColorNames.count(name) != 0; }

    float GetFloat(int name) const;
    const Vector4f& GetVector(int name) const;
    uint64_t GetBuffer(int name) const;
    // The block's floats and length, or null.
    const float* FindFloatBlock(int name, uint32_t* length) const;
    TexEnv* FindTexEnv(int name) const override;
    const TexEnvEntry* FindTexEnvEntry(int name) const;
    bool HasProperty(int name) const;

    // Creates a fresh slot (linked to its "_ST"/"_TexelSize") when absent.
    TexEnvEntry& GetOrCreateTexEnv(int name);
    // Stores a slot built from a property's parsed default (replacing any
    // slot of that name), linked like above.
    TexEnvEntry& SetTexEnvFromDefault(int name, const TexturePropertyDefault& parsed);

    // Lookups report where the value came from through `source` (may be null
    // when the caller does not care, as the devices' texture binding).
    const float* FindFloatWithSource(int name, PropertySource* source) const override;
    const Vector4f* FindVectorWithSource(int name, PropertySource* source) const override;
    const float* FindFloatBlockWithSource(int name, uint32_t wanted, uint32_t* length,
                                          PropertySource* source) const override;
    const uint64_t* FindBufferWithSource(int name, PropertySource* source) const override;
    TexEnv* FindTexEnvWithSource(int name, int dimension, PropertySource* source) const;
    TexEnv* FindTexEnvAnyDimension(int name, PropertySource* source) const
    {
        return FindTexEnvWithSource(name, kTexDimAny, source);
    }
    // The slot FindTexEnvAnyDimension finds, prepared for binding.
    void PrepareTexture(int name, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const override;
    // Bound dimension and texgen mode of the slot that drawing would use;
    // -1, -1 when there is none.
    void GetTexEnvDimensionAndTexGen(int name, int* dimension, int* texGen) const;

    int GetMemoryUsage() const;

    const Floats& GetFloats() const { return m_Floats; }
    const Vectors& GetVectors() const { return m_Vectors; }
    const FloatBlocks& GetFloatBlocks() const { return m_FloatBlocks; }
    const TexEnvs& GetTexEnvs() const { return m_TexEnvs; }
    const Buffers& GetBuffers() const { return m_Buffers; }
    const std::set<int>& GetColorNames() const { return m_ColorNames; }
    size_t GetFloatBufferSize() const { return m_FloatBuffer.size(); }

protected:
    ~PropertySheet() override;

private:
    void LinkTexEnvAuxVectors(int name, TexEnvEntry& entry);
    float* LinkAuxVector(int name, const char* suffix, const Vector4f& initial, int* builtinRow);
    TexEnvEntry& BindTexture(int name, TexEnvTexture* texture, bool checkDimension);
    static void WriteScaleOffset(const TexEnvEntry& entry);
    static void WriteTexelSize(const TexEnvEntry& entry, TexEnvTexture* texture);

    Floats m_Floats;
    Vectors m_Vectors;
    FloatBlocks m_FloatBlocks;
    DynamicArray<float> m_FloatBuffer;
    TexEnvs m_TexEnvs;
    std::set<int> m_ColorNames;
    Buffers m_Buffers;
};

// Shared values that failed look-ups return.
const Matrix4x4f& GetIdentityMatrixDefault();
} // namespace Tintforge
