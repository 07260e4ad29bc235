#pragma once

// The store that keeps persistent objects in their files. The object model
// asks it for objects it does not hold in memory and for file identities; the
// serialization layer's persistent manager implements it and installs itself
// for as long as it exists. With no store installed every id is run-time only.

#include <string>
#include <vector>

class Object;
struct FileIdentifierPair;
struct GlobalManagerTableEntry;

class IObjectStore
{
public:
    virtual ~IObjectStore() = default;

    // The object read from its file and awakened, or null when no open file
    // holds it. Main thread.
    virtual Object* ReadObject(int instanceID) = 0;
    // The same from a loading thread: the object is read but not integrated.
    virtual Object* ReadObjectThreaded(int instanceID) = 0;
    virtual bool IsObjectAvailable(int instanceID) = 0;

    // (0, 0) for ids without a file identity.
    virtual void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) = 0;
    virtual void FileReferenceToInstanceID(const FileIdentifierPair& fileRef, int& out) = 0;
    // mode 1 also marks the object's entry in its file destroyed.
    virtual void MakeObjectUnpersistent(int instanceID, int mode) = 0;
    // After the global managers were loaded: separates file and run-time id ranges.
    virtual void ResetInstanceIDRanges() = 0;

    // (class id, instance id) of every object of the file at `path`; false
    // when no such file can be opened. Callers hold the store's lock.
    virtual bool ListFileObjects(const std::string& path, std::vector<GlobalManagerTableEntry>& out) = 0;

    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Null while no store is installed. The slot borrows the store.
IObjectStore* GetObjectStore();
void SetObjectStore(IObjectStore* store);
