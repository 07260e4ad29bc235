#include "Runtime/Serialize/PersistentManager.h"

#include "Runtime/Core/Threads/Mutex.h"

namespace
{
PersistentManager* gPersistentManager = nullptr;
Mutex gPersistentManagerMutex;
} // namespace

PersistentManager::PersistentManager() : m_NextFileInstanceID(2)
{
}

PersistentManager::~PersistentManager() = default;

Object* PersistentManager::ReadObject(int instanceID)
{
    // No file is open, so only an object already in memory can be answered.
    return FindObjectByInstanceID(instanceID);
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    return FindObjectByInstanceID(instanceID);
}

bool PersistentManager::IsObjectAvailable(int instanceID)
{
    Lock();
    bool available = FindObjectByInstanceID(instanceID) != nullptr;
    Unlock();
    return available;
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, int /*mode*/)
{
    Object* obj = FindObjectByInstanceID(instanceID);
    if (obj != nullptr)
        obj->SetPersistentFlag(false);
}

void PersistentManager::InstanceIDToFileReference(int /*instanceID*/, FileIdentifierPair& out)
{
    out = FileIdentifierPair{0, 0};
}

void PersistentManager::FileReferenceToInstanceID(const FileIdentifierPair& /*fileRef*/, int& out)
{
    out = 0;
}

void PersistentManager::ResetInstanceIDRanges()
{
    Lock();
    if (m_NextFileInstanceID <= 9999)
        m_NextFileInstanceID = 10000;
    Unlock();
    ResetRuntimeInstanceIDCounter();
}

void PersistentManager::Lock()
{
    gPersistentManagerMutex.Lock();
}

void PersistentManager::Unlock()
{
    gPersistentManagerMutex.Unlock();
}

void CreatePersistentManager()
{
    if (gPersistentManager == nullptr)
        gPersistentManager = new PersistentManager();
}

void DeletePersistentManager()
{
    delete gPersistentManager;
    gPersistentManager = nullptr;
}

PersistentManager* GetPersistentManagerPtr()
{
    return gPersistentManager;
}

PersistentManager& GetPersistentManager()
{
    return *gPersistentManager;
}
