/*
 * Packs property overrides into two stores: records that describe each entry, and one float array
 * that the records point into by offset. The typed adders funnel into AddProperty, which appends
 * without looking for an earlier record of the same name, while the Replace calls search first and
 * overwrite in place. In linear colour space, colours are converted on the way in and GetColor
 * converts them back.
 */
#include "Runtime/Shaders/ShaderPropertyBlock.h"

#include <cstring>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/ColorSpaceConversion.h"

ShaderPropertyBlock::ShaderPropertyBlock(MaterialProperty* properties, size_t propertyCount, const float* values,
                                         size_t valueCount)
    : m_Properties(kMemDynamicArray),
      m_Values(kMemDynamicArray)
{
    // The records are used as they come, so their offsets must already count from the start of the
    // values given here.
    m_Properties.assign_external(properties, properties + propertyCount);
    m_Values.assign(values, values + valueCount);
}

// The offset is taken before the array grows, so new data starts where the old ended: after a
// float and a matrix it is 17. data must not point into this block's own values, which the resize
// may move.
void ShaderPropertyBlock::AddProperty(int name, int rows, int cols, int arraySize, const float* data)
{
    const size_t count = size_t(rows) * size_t(cols) * size_t(arraySize);
    MaterialProperty property;
    property.name = name;
    property.rows = uint8_t(rows);
    property.cols = uint8_t(cols);
    property.texDim = 0;
    property.arraySize = arraySize;
    property.offset = int(m_Values.size());
    m_Properties.push_back(property);
    m_Values.resize(m_Values.size() + count);
    // With null data the floats are still reserved, so the record's offset stays within the array.
    if (data != nullptr)
        std::memcpy(m_Values.data() + property.offset, data, count * sizeof(float));
}

void ShaderPropertyBlock::AddFloat(int name, float value)
{
    AddProperty(name, 1, 1, 1, &value);
}

void ShaderPropertyBlock::AddVector(int name, const float value[4])
{
    AddProperty(name, 1, 4, 1, value);
}

void ShaderPropertyBlock::AddColor(int name, const ColorRGBAf& color)
{
    float value[4] = {color.r, color.g, color.b, color.a};
    if (IsActiveColorSpaceLinear())
        for (int i = 0; i < 3; ++i)
            value[i] = GammaToLinearSpace(value[i]);
    AddVector(name, value);
}

void ShaderPropertyBlock::AddMatrix(int name, const float matrix[16])
{
    AddProperty(name, 4, 4, 1, matrix);
}

void ShaderPropertyBlock::AddTexture(int name, int dimension, TextureID id)
{
    const uint32_t bits = uint32_t(id);
    float value;
    // Copies the bit pattern; a numeric conversion would round large ids.
    std::memcpy(&value, &bits, sizeof(value));
    AddProperty(name, 1, 1, 1, &value);
    // A texture has the same 1x1 shape as a float, so the dimension is what tells the two apart.
    m_Properties.back().texDim = uint8_t(dimension);
}

// The first record of the name decides: a different shape logs an error and changes nothing. An
// absent name is added with its other components zero, so cols 4, component 2 and value 0.5 store
// (0, 0, 0.5, 0).
void ShaderPropertyBlock::ReplacePropertyComponent(int name, int cols, int component, float value)
{
    for (const MaterialProperty& property : m_Properties)
    {
        if (property.name != name)
            continue;
        if (property.rows != 1 || property.cols != cols || property.arraySize != 1 || component < 0 ||
            component >= cols)
        {
            ErrorString("The material property is different from already stored property.");
            return;
        }
        m_Values[size_t(property.offset + component)] = value;
        return;
    }
    if (cols < 1 || cols > 4 || component < 0 || component >= cols)
        return;
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    values[component] = value;
    AddProperty(name, 1, cols, 1, values);
}

void ShaderPropertyBlock::ReplacePropertyColorComponent(int name, int cols, int component, float value)
{
    if (IsActiveColorSpaceLinear())
        value = GammaToLinearSpace(value);
    ReplacePropertyComponent(name, cols, component, value);
}

// The pointer leads into the values array, so use it before the next add or clear.
const float* ShaderPropertyBlock::FindProperty(int name, int rows, int cols) const
{
    for (const MaterialProperty& property : m_Properties)
        if (property.name == name && property.rows == rows && property.cols == cols)
            return m_Values.data() + property.offset;
    return nullptr;
}

bool ShaderPropertyBlock::GetColor(int name, ColorRGBAf* color) const
{
    const float* value = GetVector(name);
    if (value == nullptr)
        return false;
    *color = ColorRGBAf(value[0], value[1], value[2], value[3]);
    if (IsActiveColorSpaceLinear())
    {
        color->r = LinearToGammaSpace(color->r);
        color->g = LinearToGammaSpace(color->g);
        color->b = LinearToGammaSpace(color->b);
    }
    return true;
}

// Both go together, since the offsets mean nothing without the values.
void ShaderPropertyBlock::Clear()
{
    m_Properties.clear();
    m_Values.clear();
}
