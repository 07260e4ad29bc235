#include "Runtime/GfxDevice/ShaderPropertySheet.h"

float ResolveFloatSource(const GfxFloatSource& source, const ShaderPropertySheet* sheet)
{
    if (source.propertyID == -1 || sheet == nullptr)
        return source.value;
    int where = 0;
    return *sheet->FindFloatWithSource(source.propertyID, where);
}

Vector4f ResolveVectorSource(const GfxVectorSource& source, const ShaderPropertySheet* sheet)
{
    if (source.wholeID != -1 && sheet != nullptr)
    {
        int where = 0;
        return *sheet->FindVectorWithSource(source.wholeID, where);
    }
    Vector4f v;
    for (int i = 0; i < 4; ++i)
        v[i] = ResolveFloatSource(source.components[i], sheet);
    return v;
}
