#pragma once

// ShaderPropertyBlock: property overrides for one draw or one renderer,
// applied on top of a material's sheet without changing the material. A list
// of records in order of addition (a name may repeat; reads take the first
// record of that name and shape) and one float array holding their data.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector4.h"

typedef uint64_t TextureID;

struct MaterialProperty
{
    int name;       // FastPropertyName id
    uint8_t rows;   // 1 for floats, vectors and textures; 4 for matrices
    uint8_t cols;   // 1 for floats and textures; 4 for vectors and matrices
    uint8_t texDim; // texture entries: the texture's dimension; else 0
    int arraySize;  // always 1 here
    int offset;     // first float in the values array
};

class ShaderPropertyBlock
{
public:
    ShaderPropertyBlock()
        : m_Properties(kMemDynamicArray),
          m_Values(kMemDynamicArray)
    {
    }
    // Over records the caller keeps (the threaded device's command stream):
    // the records are borrowed, never freed or grown in place; the floats
    // are copied.
    ShaderPropertyBlock(MaterialProperty* properties, size_t propertyCount, const float* values, size_t valueCount);

    void AddProperty(int name, int rows, int cols, int arraySize, const float* data);
    void AddFloat(int name, float value);
    void AddVector(int name, const float value[4]);
    // Converted sRGB to linear (r, g, b) when the active colour space is linear.
    void AddColor(int name, const ColorRGBAf& color);
    void AddMatrix(int name, const float matrix[16]);
    // The texture's 32-bit device id, stored as the raw bits of one float.
    void AddTexture(int name, int dimension, TextureID id);

    void ReplacePropertyComponent(int name, int cols, int component, float value);
    void ReplacePropertyFloat(int name, float value) { ReplacePropertyComponent(name, 1, 0, value); }
    void ReplacePropertyColorComponent(int name, int cols, int component, float value);

    const float* FindProperty(int name, int rows, int cols) const;
    const float* GetFloat(int name) const { return FindProperty(name, 1, 1); }
    const float* GetVector(int name) const { return FindProperty(name, 1, 4); }
    // False when absent; r, g, b back to sRGB in linear colour space.
    bool GetColor(int name, ColorRGBAf* color) const;

    void Clear();
    size_t GetPropertyCount() const { return m_Properties.size(); }
    const MaterialProperty& GetProperty(size_t index) const { return m_Properties[index]; }
    const DynamicArray<float>& GetValues() const { return m_Values; }

private:
    DynamicArray<MaterialProperty> m_Properties;
    DynamicArray<float> m_Values;
};
