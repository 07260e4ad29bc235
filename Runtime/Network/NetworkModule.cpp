/*
 * Enters the networking classes in the class registry, testing each class ID first so that the two
 * entry points can overlap.
 */
#include "Runtime/Network/NetworkModule.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"

namespace NetworkModuleCpp
{
template <class T>
void RegisterOnce()
{
    // NetworkManager and MasterServerInterface stand in both lists, so without this test the
    // second entry point would register them again.
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, nullptr, nullptr, nullptr);
}
} // namespace NetworkModuleCpp

void RegisterNetworkModuleClasses()
{
    NetworkModuleCpp::RegisterOnce<NetworkManager>();
    NetworkModuleCpp::RegisterOnce<MasterServerInterface>();
    NetworkModuleCpp::RegisterOnce<NetworkView>();
}

void RegisterNetworkPlayerClasses()
{
    NetworkModuleCpp::RegisterOnce<NetworkManager>();
    NetworkModuleCpp::RegisterOnce<MasterServerInterface>();
}
