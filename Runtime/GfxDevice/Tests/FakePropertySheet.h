/*
 * Answers property lookups from four maps that a test fills directly, one map per kind of value.
 * Each lookup returns a pointer into its map and reports the stored source. On a miss it reports
 * the default source and points at zeros owned by the sheet. Sources are written without a null
 * check, so callers must pass a valid pointer.
 */
#pragma once

// A property sheet for tests: values by property id with the source each
// comes from; anything not set is a default (zero) value.

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

#include <map>
#include <vector>

class FakePropertySheet final : public ShaderPropertySheet
{
public:
    struct Float
    {
        float value;
        PropertySource source;
    };
    struct Vector
    {
        Vector4f value;
        PropertySource source;
    };
    struct Floats
    {
        std::vector<float> values;
        PropertySource source;
    };
    struct Texture
    {
        TextureID texture;
        int dimension;
        PropertySource source;
    };

    // Lookups hand out addresses inside these entries. Adding other ids leaves those addresses
    // valid, but erasing an entry or resizing its value list does not.
    std::map<ShaderPropertyID, Float> floats;
    std::map<ShaderPropertyID, Vector> vectors;
    std::map<ShaderPropertyID, Floats> matrices;
    std::map<ShaderPropertyID, Texture> textures;

    const float* FindFloatWithSource(int id, PropertySource* source) const override
    {
        auto it = floats.find(id);
        if (it == floats.end())
            return Default(source);
        *source = it->second.source;
        return &it->second.value;
    }
    const Vector4f* FindVectorWithSource(int id, PropertySource* source) const override
    {
        auto it = vectors.find(id);
        if (it == vectors.end())
            return reinterpret_cast<const Vector4f*>(Default(source));
        *source = it->second.source;
        return &it->second.value;
    }
    // Whatever is stored, whatever the wanted length.
    const float* FindFloatBlockWithSource(int id, uint32_t, uint32_t* length, PropertySource* source) const override
    {
        auto it = matrices.find(id);
        // A missing block claims 16 floats, exactly the size of m_Zeros, so a caller may read the
        // full length.
        if (it == matrices.end())
        {
            *length = 16;
            return Default(source);
        }
        *length = uint32_t(it->second.values.size());
        *source = it->second.source;
        return it->second.values.data();
    }
    const uint64_t* FindBufferWithSource(int, PropertySource* source) const override
    {
        // Called only to set the source; no buffers are stored, so each id gets the zero handle.
        Default(source);
        return &m_ZeroHandle;
    }
    void PrepareTexture(int id, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const override
    {
        // Resetting first means a missing texture keeps the record's initial textureID, not one
        // left from an earlier call.
        out = TextureBindingRecord();
        out.nameID = id;
        out.samplerUnit = samplerUnit;
        auto it = textures.find(id);
        if (it == textures.end())
        {
            *source = kPropertySourceDefault;
            out.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
            return;
        }
        *source = it->second.source;
        out.textureID = it->second.texture;
        out.flags = TextureBindingRecord::PackFlags(it->second.dimension, 0, true);
    }
    Tintforge::TexEnv* FindTexEnv(int) const override { return nullptr; }

private:
    const float* Default(PropertySource* source) const
    {
        *source = kPropertySourceDefault;
        return m_Zeros;
    }
    // Must hold at least the 16 floats reported for a missing block; missing vectors read its
    // start.
    float m_Zeros[16] = {};
    uint64_t m_ZeroHandle = 0;
};
