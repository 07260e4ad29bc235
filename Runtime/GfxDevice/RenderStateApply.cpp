/*
 * Every apply function asks the device whether it is recording and takes one of two paths. While
 * recording, the sources and the sheet pointer are handed on unresolved; otherwise they are turned
 * into plain numbers at once through ResolveFloatSource and ResolveVectorSource and set on the
 * device. On the immediate path later changes to the sheet therefore have no effect until the
 * function is called again.
 */
#include "Runtime/GfxDevice/RenderStateApply.h"

#include "Runtime/GfxDevice/ShaderPropertySheet.h"

namespace
{
ColorRGBAf ToColor(const Vector4f& v)
{
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}
} // namespace

void ApplyBlendStateOrRecord(GfxDevice& device, const DeviceBlendState* state, const GfxFloatSource& alphaRef,
                             const ShaderPropertySheet* sheet)
{
    // Only the alpha reference can come from a property; the state pointer is passed on unchanged
    // on both paths.
    if (device.IsRecording())
        device.RecordSetBlendState(state, alphaRef, sheet);
    else
        device.SetBlendState(state, ResolveFloatSource(alphaRef, sheet));
}

void ApplyMaterialOrRecord(GfxDevice& device, const GfxVectorSource& ambient, const GfxVectorSource& diffuse,
                           const GfxVectorSource& specular, const GfxVectorSource& emissive,
                           const GfxFloatSource& shininess, const ShaderPropertySheet* sheet)
{
    if (device.IsRecording())
    {
        device.RecordSetMaterial(ambient, diffuse, specular, emissive, shininess, sheet);
        return;
    }
    // With a null sheet each source yields its own literal value, so this path also works for
    // passes without properties.
    device.SetMaterial(ToColor(ResolveVectorSource(ambient, sheet)), ToColor(ResolveVectorSource(diffuse, sheet)),
                       ToColor(ResolveVectorSource(specular, sheet)), ToColor(ResolveVectorSource(emissive, sheet)),
                       ResolveFloatSource(shininess, sheet));
}

void ApplyColorOrRecord(GfxDevice& device, const GfxVectorSource& color, const ShaderPropertySheet* sheet)
{
    if (device.IsRecording())
        device.RecordSetColor(color, sheet);
    else
        device.SetColor(ToColor(ResolveVectorSource(color, sheet)));
}

void ApplyFogOrRecord(GfxDevice& device, FogMode mode, const GfxFloatSource& start, const GfxFloatSource& end,
                      const GfxFloatSource& density, const GfxVectorSource& color, const ShaderPropertySheet* sheet)
{
    if (device.IsRecording())
    {
        device.RecordEnableFog(mode, start, end, density, color, sheet);
        return;
    }
    // The mode is fixed by the caller, while the distances, density and colour may each name a
    // property. All of them are resolved whatever the mode is.
    GfxFogParams fog;
    fog.mode = mode;
    fog.start = ResolveFloatSource(start, sheet);
    fog.end = ResolveFloatSource(end, sheet);
    fog.density = ResolveFloatSource(density, sheet);
    fog.color = ToColor(ResolveVectorSource(color, sheet));
    device.EnableFog(fog);
}
