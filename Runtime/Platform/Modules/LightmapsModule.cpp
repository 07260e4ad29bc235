/*
 * Reads and joins lightmap data on objects passed as plain Object references. Each method casts to
 * the class it needs and, when the cast yields null, returns a fixed value or does nothing, so a
 * caller may pass an object of another class.
 */
#include "Runtime/Platform/Modules/LightmapsModule.h"

#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Filters/Renderer.h"

int LightmapsModule::GetLightmapCount(Object& settings)
{
    LightmapSettings* lightmaps = dynamic_pptr_cast<LightmapSettings>(&settings);
    return lightmaps != nullptr ? int(lightmaps->GetLightmaps().size()) : 0;
}

int LightmapsModule::GetLightmapsMode(Object& settings)
{
    LightmapSettings* lightmaps = dynamic_pptr_cast<LightmapSettings>(&settings);
    return lightmaps != nullptr ? lightmaps->GetLightmapsMode() : 0;
}

void LightmapsModule::AppendLightmaps(Object& current, Object& loaded)
{
    LightmapSettings* target = dynamic_pptr_cast<LightmapSettings>(&current);
    LightmapSettings* source = dynamic_pptr_cast<LightmapSettings>(&loaded);
    // Settings are not appended to themselves, which would list their own lightmaps twice.
    if (target != nullptr && source != nullptr && target != source)
        target->AppendLightmaps(source->GetLightmaps());
}

int LightmapsModule::GetRendererLightmapIndex(Object& renderer)
{
    Renderer* object = dynamic_pptr_cast<Renderer>(&renderer);
    // 255 is the answer for an object that is no renderer.
    return object != nullptr ? object->GetLightmapIndex() : 255;
}

void LightmapsModule::SetRendererLightmapIndex(Object& renderer, int index)
{
    if (Renderer* object = dynamic_pptr_cast<Renderer>(&renderer))
        object->SetLightmapIndex(index);
}
