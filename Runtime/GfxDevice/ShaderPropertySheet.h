#pragma once

// What the device layer and texture slots read of a shader property sheet:
// float, vector, float-block, buffer and texture values with where each came
// from, the sheet's own texture slots, and the material that owns it. The
// shader runtime's sheets (Tintforge::PropertySheet) implement it; a look-up
// falls back from the sheet to the global sheet, the device's built-in values
// and shared defaults, so it always gives a readable value.

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

// Where a with-source look-up found its value.
enum PropertySource
{
    kPropertySourceSheet = 0,
    kPropertySourceGlobal = 1,
    kPropertySourceBuiltin = 2,
    // The name id was -1.
    kPropertySourceUninitialized = 3,
    // Nothing found: a shared default.
    kPropertySourceDefault = 4,
};

namespace Tintforge
{
class TexEnv;

// The material that owns a sheet hears of slot changes (mip bias, UV scale)
// that invalidate its cached pass state.
class PropertySheetOwner
{
public:
    virtual void OnPropertySheetChanged() = 0;

protected:
    ~PropertySheetOwner() = default;
};
} // namespace Tintforge

class ShaderPropertySheet
{
public:
    virtual ~ShaderPropertySheet() {}

    virtual const float* FindFloatWithSource(int name, PropertySource* source) const = 0;
    virtual const Vector4f* FindVectorWithSource(int name, PropertySource* source) const = 0;
    // A matrix or float array of `wanted` floats; `length` says how many the
    // value holds.
    virtual const float* FindFloatBlockWithSource(int name, uint32_t wanted, uint32_t* length,
                                                  PropertySource* source) const = 0;
    // The 8-byte buffer handle bound for the property.
    virtual const uint64_t* FindBufferWithSource(int name, PropertySource* source) const = 0;
    // The texture bound for the property (any dimension) prepared for binding
    // at samplerUnit; the default texture of its dimension when none is bound.
    virtual void PrepareTexture(int name, int samplerUnit, TextureBindingRecord& out, PropertySource* source) const = 0;
    // This sheet's own slot of the name, or null.
    virtual Tintforge::TexEnv* FindTexEnv(int name) const = 0;

    // Null for the global sheet and fresh sheets; never copied with a sheet.
    Tintforge::PropertySheetOwner* GetOwner() const { return m_Owner; }
    void SetOwner(Tintforge::PropertySheetOwner* owner) { m_Owner = owner; }

protected:
    ShaderPropertySheet() = default;
    ShaderPropertySheet(const ShaderPropertySheet&) = delete;
    ShaderPropertySheet& operator=(const ShaderPropertySheet&) = delete;

private:
    Tintforge::PropertySheetOwner* m_Owner = nullptr;
};

// The shader runtime's global sheet, which slots consult for default textures
// named after a global texture; null while there is no runtime.
typedef const ShaderPropertySheet* (*GlobalShaderPropertySheetFunc)();
void SetGlobalShaderPropertySheetFunc(GlobalShaderPropertySheetFunc func);
const ShaderPropertySheet* GetGlobalShaderPropertySheet();

// A float source resolved: its value, or the sheet's float of its property
// (the value itself without a sheet).
float ResolveFloatSource(const GfxFloatSource& source, const ShaderPropertySheet* sheet);
// A vector source resolved component by component, or whole from the sheet
// when it names a whole-vector property.
Vector4f ResolveVectorSource(const GfxVectorSource& source, const ShaderPropertySheet* sheet);
