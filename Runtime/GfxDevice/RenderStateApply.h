#pragma once

// How the shader runtime applies a pass's fixed-function values: resolved
// against the property sheet and set on the device, or handed over unresolved
// while the device records a display list.

#include "Runtime/GfxDevice/GfxDevice.h"

void ApplyBlendStateOrRecord(GfxDevice& device, const DeviceBlendState* state, const GfxFloatSource& alphaRef,
                             const ShaderPropertySheet* sheet);
void ApplyMaterialOrRecord(GfxDevice& device, const GfxVectorSource& ambient, const GfxVectorSource& diffuse,
                           const GfxVectorSource& specular, const GfxVectorSource& emissive,
                           const GfxFloatSource& shininess, const ShaderPropertySheet* sheet);
void ApplyColorOrRecord(GfxDevice& device, const GfxVectorSource& color, const ShaderPropertySheet* sheet);
void ApplyFogOrRecord(GfxDevice& device, FogMode mode, const GfxFloatSource& start, const GfxFloatSource& end,
                      const GfxFloatSource& density, const GfxVectorSource& color, const ShaderPropertySheet* sheet);
