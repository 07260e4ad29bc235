#pragma once

// The persistent manager as the object model sees it: the owner of file
// identities and of loading objects that are not in memory yet. This build
// knows no serialized files: nothing can be loaded, every object is either
// live or unavailable. The serialization layer replaces the behaviour behind
// this interface without changing it.

#include "Runtime/Core/BaseClasses/Object.h"

class PersistentManager
{
public:
    PersistentManager();
    ~PersistentManager();

    // Main-thread load of one object: the live object, or null when no file holds it.
    Object* ReadObject(int instanceID);
    // The same off the main thread (objects would be created unregistered).
    Object* ReadObjectThreaded(int instanceID);
    // Loaded, or loadable from an open file.
    bool IsObjectAvailable(int instanceID);
    // The object forgets its file identity; its persistent flag is cleared.
    void MakeObjectUnpersistent(int instanceID, int mode);
    // Id 0 and unknown ids give (0, 0) / 0.
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out);
    void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out);
    // Raises the next file-object id to 10000 and resets the runtime id counter.
    void ResetInstanceIDRanges();
    int GetNextFileInstanceID() const { return m_NextFileInstanceID; }

    void Lock();
    void Unlock();

private:
    int m_NextFileInstanceID;
};

void CreatePersistentManager();
void DeletePersistentManager();
// Null before CreatePersistentManager.
PersistentManager* GetPersistentManagerPtr();
PersistentManager& GetPersistentManager();
