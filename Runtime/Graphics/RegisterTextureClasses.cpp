/*
 * Registers the five texture classes with the class registry through one template, which checks
 * the class ID first, so calling the function a second time registers nothing twice.
 */
#include "Runtime/Graphics/RegisterTextureClasses.h"

#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture3D.h"

namespace
{
template <class T>
void RegisterIfMissing()
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, &T::RegisterClass, nullptr, nullptr, nullptr);
}
} // namespace

void RegisterTextureClassCallbacks()
{
    RegisterIfMissing<Texture>();
    RegisterIfMissing<Texture2D>();
    RegisterIfMissing<Cubemap>();
    RegisterIfMissing<Texture3D>();
    RegisterIfMissing<RenderTexture>();
}
