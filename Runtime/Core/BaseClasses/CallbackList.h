#pragma once

// Six-slot callback lists and the engine-wide table of eight of them through
// which subsystems hook into level loading and the end of start-up. Main thread.

typedef void (*CallbackList6Function)();

class CallbackList6
{
public:
    enum
    {
        kSlotCount = 6
    };

    // First empty slot; ignored when all six are taken. Duplicates are allowed.
    void Register(CallbackList6Function function);
    // Clears every slot holding the function.
    void Unregister(CallbackList6Function function);
    void Invoke();
    void Clear();
    int GetRegisteredCount() const;

private:
    CallbackList6Function m_Slots[kSlotCount] = {};
};

enum GlobalCallbackList
{
    kAfterLevelWasLoaded = 0,   // after awake and "OnLevelWasLoaded"
    kAnimationBindingCache = 1, // registered, never invoked
    kDidUnloadLevelObjects = 2, // after a replaced level's objects are gone
    kDidInitializeEngine = 5,   // once, at the end of engine initialisation
    kGlobalCallbackListCount = 8,
};

struct GlobalCallbacks
{
    CallbackList6 lists[kGlobalCallbackListCount];
    CallbackList6& operator[](int index) { return lists[index]; }
};
GlobalCallbacks& GetGlobalCallbacks();

// Optional engine modules hand over (class registration, internal-call
// registration). Only the internal-call half is ever run.
struct ModuleInitializer
{
    void (*registerClasses)();
    void (*registerInternalCalls)();
};
enum
{
    kMaxModuleInitializers = 10
};
void RegisterModuleInitializer(const ModuleInitializer& module);
// Fills the list with the seven built-in modules on first use, then runs each
// module's internal-call function in list order.
void RunModuleInternalCallRegistration();
int GetModuleInitializerCount();
const ModuleInitializer* GetModuleInitializers();
