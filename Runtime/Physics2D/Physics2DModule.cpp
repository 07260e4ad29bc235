#include "Runtime/Physics2D/Physics2DModule.h"

#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

namespace Physics2DModuleCpp
{
template <class T>
void RegisterOnce(ClassCallback initialize = nullptr, ClassCallback cleanup = nullptr)
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, initialize, nullptr, cleanup);
}

void RegisterSettings()
{
    RegisterOnce<Physics2DSettings>(&Physics2DSettings::InitializeClass, &Physics2DSettings::CleanupClass);
}

void NoInternalCalls() {}
} // namespace Physics2DModuleCpp

void RegisterPhysics2DModuleClasses()
{
    using namespace Physics2DModuleCpp;
    RegisterSettings();
    RegisterOnce<PhysicsMaterial2D>();
}

void RegisterPhysics2DPlayerClasses()
{
    Physics2DModuleCpp::RegisterSettings();
}

void RegisterPhysics2DModuleInitializer()
{
    RegisterModuleInitializer(ModuleInitializer{&RegisterPhysics2DModuleClasses, &Physics2DModuleCpp::NoInternalCalls});
}
