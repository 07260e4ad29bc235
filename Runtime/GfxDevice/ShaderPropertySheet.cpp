/*
 * Turns float and vector sources into numbers, from their own literals or from a property sheet,
 * and holds the replaceable function that supplies the global sheet. The resolvers use only the
 * sheet passed in and do not consult the global one themselves.
 */
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
const ShaderPropertySheet* NoGlobalSheet()
{
    return nullptr;
}

GlobalShaderPropertySheetFunc& GlobalSheetFunc()
{
    static GlobalShaderPropertySheetFunc func = &NoGlobalSheet;
    return func;
}
} // namespace

void SetGlobalShaderPropertySheetFunc(GlobalShaderPropertySheetFunc func)
{
    // Null is replaced by a function returning null, so the getter can call through without a
    // check.
    GlobalSheetFunc() = func != nullptr ? func : &NoGlobalSheet;
}

const ShaderPropertySheet* GetGlobalShaderPropertySheet()
{
    return GlobalSheetFunc()();
}

float ResolveFloatSource(const GfxFloatSource& source, const ShaderPropertySheet* sheet)
{
    if (source.propertyID == -1 || sheet == nullptr)
        return source.value;
    PropertySource where = kPropertySourceDefault;
    // The result is dereferenced unchecked, relying on the look-up to give a readable value even
    // for an unknown property. Where it was found is ignored.
    return *sheet->FindFloatWithSource(source.propertyID, &where);
}

Vector4f ResolveVectorSource(const GfxVectorSource& source, const ShaderPropertySheet* sheet)
{
    // A whole-vector property takes precedence over the components, which serve as literals when
    // there is no sheet.
    if (source.wholeID != -1 && sheet != nullptr)
    {
        PropertySource where = kPropertySourceDefault;
        return *sheet->FindVectorWithSource(source.wholeID, &where);
    }
    // Most passes' fixed values name no property: taken as they are.
    const GfxFloatSource* c = source.components;
    if (sheet == nullptr ||
        (c[0].propertyID == -1 && c[1].propertyID == -1 && c[2].propertyID == -1 && c[3].propertyID == -1))
        return Vector4f(c[0].value, c[1].value, c[2].value, c[3].value);
    Vector4f v;
    for (int i = 0; i < 4; ++i)
        v[i] = ResolveFloatSource(c[i], sheet);
    return v;
}
