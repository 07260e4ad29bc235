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
        int source;
    };
    struct Vector
    {
        Vector4f value;
        int source;
    };
    struct Floats
    {
        std::vector<float> values;
        int source;
    };
    struct Texture
    {
        TextureID texture;
        int dimension;
        int source;
    };

    std::map<ShaderPropertyID, Float> floats;
    std::map<ShaderPropertyID, Vector> vectors;
    std::map<ShaderPropertyID, Floats> matrices;
    std::map<ShaderPropertyID, Texture> textures;

    const float* FindFloatWithSource(ShaderPropertyID id, int& source) const override
    {
        auto it = floats.find(id);
        if (it == floats.end())
            return Default(source);
        source = it->second.source;
        return &it->second.value;
    }
    const Vector4f* FindVectorWithSource(ShaderPropertyID id, int& source) const override
    {
        auto it = vectors.find(id);
        if (it == vectors.end())
            return reinterpret_cast<const Vector4f*>(Default(source));
        source = it->second.source;
        return &it->second.value;
    }
    const float* FindMatrixArrayWithSource(ShaderPropertyID id, int, int& outCount, int& source) const override
    {
        auto it = matrices.find(id);
        if (it == matrices.end())
        {
            outCount = 16;
            return Default(source);
        }
        outCount = int(it->second.values.size());
        source = it->second.source;
        return it->second.values.data();
    }
    const void* FindBufferWithSource(ShaderPropertyID, int& source) const override { return Default(source); }
    void PrepareTexture(ShaderPropertyID id, int samplerUnit, TextureBindingRecord& out, int& source) const override
    {
        out = TextureBindingRecord();
        out.nameID = id;
        out.samplerUnit = samplerUnit;
        auto it = textures.find(id);
        if (it == textures.end())
        {
            source = kPropertySourceDefault;
            out.flags = TextureBindingRecord::PackFlags(kTexDim2D, 0, true);
            return;
        }
        source = it->second.source;
        out.textureID = it->second.texture;
        out.flags = TextureBindingRecord::PackFlags(it->second.dimension, 0, true);
    }

private:
    const float* Default(int& source) const
    {
        source = kPropertySourceDefault;
        return m_Zeros;
    }
    float m_Zeros[16] = {};
};
