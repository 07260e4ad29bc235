#include "Runtime/ProceduralMaterials/ProceduralMaterialsModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/ProceduralMaterials/ProceduralMaterial.h"
#include "Runtime/ProceduralMaterials/ProceduralTexture.h"
#include "Runtime/ProceduralMaterials/SubstanceArchive.h"

namespace ProceduralMaterialsModuleCpp
{
template <class T>
void RegisterOnce()
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, nullptr, nullptr, nullptr);
}
} // namespace ProceduralMaterialsModuleCpp

void RegisterProceduralMaterialsModuleClasses()
{
    using namespace ProceduralMaterialsModuleCpp;
    RegisterOnce<SubstanceArchive>();
    RegisterOnce<ProceduralMaterial>();
    RegisterOnce<ProceduralTexture>();
}
