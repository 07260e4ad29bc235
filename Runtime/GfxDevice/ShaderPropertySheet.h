#pragma once

// What the device layer reads of a shader property sheet: float, vector,
// matrix, buffer and texture values with where each came from. The shader
// runtime's sheets implement it (a local sheet falls back to the global one
// and then to defaults), so a lookup always gives a value.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

enum ShaderPropertySource
{
    kPropertySourceLocal = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    kPropertySourceUninitialized = 3,
    kPropertySourceDefault = 4,
};

class ShaderPropertySheet
{
public:
    virtual ~ShaderPropertySheet() {}

    virtual const float* FindFloatWithSource(ShaderPropertyID id, int& source) const = 0;
    virtual const Vector4f* FindVectorWithSource(ShaderPropertyID id, int& source) const = 0;
    // A matrix or float array: at least minCount (at most 16) floats; outCount
    // says how many the value holds.
    virtual const float* FindMatrixArrayWithSource(ShaderPropertyID id, int minCount, int& outCount,
                                                   int& source) const = 0;
    // The 8-byte buffer handle bound for the property.
    virtual const void* FindBufferWithSource(ShaderPropertyID id, int& source) const = 0;
    // The texture bound for the property (any dimension) prepared for binding
    // at samplerUnit; the default texture of its dimension when none is bound.
    virtual void PrepareTexture(ShaderPropertyID id, int samplerUnit, TextureBindingRecord& out, int& source) const = 0;
};

// A float source resolved: its value, or the sheet's float of its property
// (the value itself without a sheet).
float ResolveFloatSource(const GfxFloatSource& source, const ShaderPropertySheet* sheet);
// A vector source resolved component by component, or whole from the sheet
// when it names a whole-vector property.
Vector4f ResolveVectorSource(const GfxVectorSource& source, const ShaderPropertySheet* sheet);
