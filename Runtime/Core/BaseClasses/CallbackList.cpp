/*
 * Stores plain function pointers in fixed arrays: callback lists in which a null slot is free, and
 * a counted list of module initializers run in index order. Both live for the whole process.
 */
#include "Runtime/Core/BaseClasses/CallbackList.h"

void CallbackList6::Register(CallbackList6Function function)
{
    for (CallbackList6Function& slot : m_Slots)
    {
        if (slot == nullptr)
        {
            slot = function;
            return;
        }
    }
}

void CallbackList6::Unregister(CallbackList6Function function)
{
    // Slots are not closed up, so the next Register fills the gap: after A, B, C, removing A and
    // adding D makes D run before B.
    for (CallbackList6Function& slot : m_Slots)
        if (slot == function)
            slot = nullptr;
}

void CallbackList6::Invoke()
{
    // Slots are read as the loop reaches them, so a callback registered into a later slot during
    // the pass still runs in it.
    for (CallbackList6Function slot : m_Slots)
        if (slot != nullptr)
            slot();
}

void CallbackList6::Clear()
{
    for (CallbackList6Function& slot : m_Slots)
        slot = nullptr;
}

int CallbackList6::GetRegisteredCount() const
{
    int count = 0;
    for (CallbackList6Function slot : m_Slots)
        count += slot != nullptr;
    return count;
}

GlobalCallbacks& GetGlobalCallbacks()
{
    static GlobalCallbacks callbacks;
    return callbacks;
}

namespace
{
ModuleInitializer gModules[kMaxModuleInitializers];
int gModuleCount = 0;

// The optional modules register their internal calls through the engine's one
// list, so their own functions have nothing left to do.
void NoModuleWork() {}
} // namespace

void RegisterModuleInitializer(const ModuleInitializer& module)
{
    if (gModuleCount < kMaxModuleInitializers)
        gModules[gModuleCount++] = module;
}

void RunModuleInternalCallRegistration()
{
    // Any earlier registration suppresses these placeholders, and a second run does not add them
    // again.
    if (gModuleCount == 0)
    {
        // Navigation, legacy animation, 3D physics, terrain, 2D physics, audio, UI.
        for (int i = 0; i < 7; i++)
            RegisterModuleInitializer(ModuleInitializer{NoModuleWork, NoModuleWork});
    }
    for (int i = 0; i < gModuleCount; i++)
        if (gModules[i].registerInternalCalls != nullptr)
            gModules[i].registerInternalCalls();
}

int GetModuleInitializerCount()
{
    return gModuleCount;
}

const ModuleInitializer* GetModuleInitializers()
{
    return gModules;
}
