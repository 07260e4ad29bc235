/*
 * Keeps a map from class and new name to a set of old names, created by the first registration and
 * freed by the cleanup. Lookups compare text, so equal names at different addresses match.
 */
#include "Runtime/Serialize/FieldNameConversion.h"

#include <cstring>
#include <map>
#include <utility>

namespace
{
bool LessString(const char* a, const char* b)
{
    return std::strcmp(a, b) < 0;
}

typedef std::set<const char*, bool (*)(const char*, const char*)> NameSet;
typedef std::pair<const char*, const char*> Key; // (class name, new name)

struct KeyLess
{
    bool operator()(const Key& a, const Key& b) const
    {
        const int byClass = std::strcmp(a.first, b.first);
        return byClass != 0 ? byClass < 0 : std::strcmp(a.second, b.second) < 0;
    }
};
typedef std::map<Key, NameSet, KeyLess> Registry;

Registry* gRegistry = nullptr;
} // namespace

void RegisterFieldNameConversion(const char* className, const char* oldName, const char* newName)
{
    if (gRegistry == nullptr)
        gRegistry = new Registry();
    auto it = gRegistry->find(Key(className, newName));
    // The set needs LessString passed in; a default-built one would compare through a null
    // function pointer.
    if (it == gRegistry->end())
        it = gRegistry->emplace(Key(className, newName), NameSet(&LessString)).first;
    it->second.insert(oldName);
}

const NameSet* GetFieldNameConversions(const char* className, const char* newName)
{
    if (gRegistry == nullptr)
        return nullptr;
    auto it = gRegistry->find(Key(className, newName));
    // Points into the map, so it is valid until the cleanup; later registrations leave it in
    // place.
    return it != gRegistry->end() ? &it->second : nullptr;
}

void CleanupFieldNameConversions()
{
    delete gRegistry;
    gRegistry = nullptr;
}
