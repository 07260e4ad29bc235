#pragma once

// Finding assets by name instead of by reference.
//
// ResourceManager (global-manager slot 12) maps the paths of the assets the
// content put into its "Resources" folders to those assets, and records which
// further assets each of them needs. Paths are matched after ASCII
// lower-casing of the query; the content stores its keys in lower case.
//
// BuiltinResourceManager maps (name, class) pairs to the objects of the
// engine's built-in resources file. Names match byte for byte.
//
// Both are main-thread only.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerialize.h"

// One asset that needs others loaded with it.
struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

// Resource path -> asset. Several assets may share a path; equal paths keep
// the order in which they were inserted (read), as multimap insertion does.
class ResourceContainer : public std::multimap<std::string, PPtr<Object>>
{
public:
    // Stored as a "map": pair count, then (string, reference) per pair.
    static const char* GetTypeString() { return "map"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleMap(*this);
    }
};

class ResourceManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(ResourceManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef ResourceContainer::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;
    typedef std::vector<ResourceManager_Dependency> DependencyContainer;

    ResourceManager(MemLabelId label, ObjectCreationMode mode);
    ~ResourceManager() override;

    // The container only names assets; it must not keep them alive for the
    // unused-asset collection.
    bool SkipReferencesInAssetGC() override { return true; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The pairs whose key equals the ASCII lower-cased path, in container order.
    range GetPathRange(const std::string& path) const;

    // Gets an object, loading it from its file when needed.
    typedef Object* (*ObjectLoadFunction)(int instanceID);

    // Loads every asset the given asset needs, directly or through other
    // dependent assets; each dependent asset is walked once, so cycles end.
    void PreloadDependencies(int instanceID, ObjectLoadFunction load = &DereferenceInstanceID);

    const ResourceContainer& GetContainer() const { return m_Container; }
    const DependencyContainer& GetDependentAssets() const { return m_DependentAssets; }

    // For content builders and tests: the container is normally only read.
    void AddResource(const std::string& path, Object* object);
    // Adds a dependency entry and keeps the array sorted by object id.
    void AddDependency(const ResourceManager_Dependency& dependency);

private:
    void SortDependentAssets();
    const ResourceManager_Dependency* FindDependency(int instanceID) const;

    DependencyContainer m_DependentAssets; // sorted ascending by m_Object's instance id
    ResourceContainer m_Container;
};

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Instance ids are handed out while loading, so the stored order means nothing.
    if (transfer.IsReading())
        SortDependentAssets();
}

// The manager in global-manager slot 12, or null.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

// Adds the class to the engine's class list (before the registry is built).
void RegisterResourceManagerClass();

// The built-in resources: one table, made empty at start-up and filled once
// during the engine's graphics initialisation.
class BuiltinResourceManager
{
public:
    struct Resource
    {
        const char* name;    // points at a constant text of the built-in table
        int classID;         // -1 when this build does not register the class
        int localIdentifier; // the object's id inside the resource file
        int instanceID;
    };

    // Yields the instance id of (path, local identifier). The persistent
    // manager's answer unless replaced (tests use objects made in memory).
    typedef int (*InstanceIDSource)(const std::string& path, int localIdentifier);

    BuiltinResourceManager();

    // Fills the table from the engine's list of built-in objects and sorts it
    // by (name byte-wise, class id). Nothing is loaded yet.
    void InitializeResources(InstanceIDSource source);

    // The object for (class, name), loaded on first use; null when the pair is
    // not in the table, or (with an error) when the object cannot be had or
    // is of an unexpected class.
    Object* GetResource(int classID, const std::string& name);

    template <class T>
    T* GetResource(const std::string& name)
    {
        return static_cast<T*>(GetResource(T::GetClassIDStatic(), name));
    }

    const std::string& GetResourcePath() const { return m_ResourcePath; }
    const std::vector<Resource>& GetResources() const { return m_Resources; }

private:
    std::vector<Resource> m_Resources;
    std::string m_ResourcePath;
};

// The path the built-in objects are addressed under.
extern const char* const kBuiltinResourcePath;

// Null before start-up created the table and after shutdown destroyed it.
BuiltinResourceManager* GetBuiltinResourceManagerPtr();
BuiltinResourceManager& GetBuiltinResourceManager();
// The start-up and shutdown callbacks (registered with order 0).
void CreateBuiltinResourceManager();
void DestroyBuiltinResourceManager();
// Fills the table once, with ids from the persistent manager (0 without one);
// later calls do nothing.
void InitializeBuiltinResourceManager();
void InitializeBuiltinResourceManager(BuiltinResourceManager::InstanceIDSource source);
