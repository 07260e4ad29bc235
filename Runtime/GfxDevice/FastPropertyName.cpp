/*
 * Interns shader property names into integer ids and turns ids back into text. Init takes the
 * lock, fills the built-in tables if there is no map yet, and either finds the text in the map or
 * asks ResolveNewName for an id and stores it. Built-in names get an id made of a kind and a table
 * row, while other names draw the next counter value. The map, counter and lock live in one
 * registry shared by the functions here.
 */
#include "Runtime/GfxDevice/FastPropertyName.h"

#include <map>
#include <memory>
#include <mutex>

#include <zlib.h>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

namespace
{
// The map owns a copy of every text it was given; std::string keys order
// byte-wise like strcmp.
typedef std::map<std::string, int> NameMap;

struct NameRegistry
{
    std::mutex lock;
    std::unique_ptr<NameMap> names;
    // Kept outside the map so that cleanup does not reset it. A restarted counter would give an id
    // still held by an old FastPropertyName to a different name.
    int counter = 0;
};

NameRegistry& Registry()
{
    static NameRegistry registry;
    return registry;
}

int ResolveNewName(const char* name, int& counter)
{
    int index = 0;
    // The kind bits are combined with the table row, so row 3 of the vector table becomes
    // 0x40000003.
    if (IsBuiltinVectorParam(name, &index))
        return int(kFastPropertyNameBuiltinVector | uint32_t(index));
    if (IsBuiltinMatrixParam(name, &index))
        return int(kFastPropertyNameBuiltinMatrix | uint32_t(index));
    if (IsBuiltinTexEnvParam(name, &index))
        return int(kFastPropertyNameBuiltinTexEnv | uint32_t(index));
    return counter++;
}
} // namespace

void FastPropertyName::Init(const char* name)
{
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (!registry.names)
    {
        // Has to come before the first ResolveNewName, which searches these tables. Cleanup drops
        // the map, so the next Init builds them again.
        BuildBuiltinParamNameTables();
        registry.names.reset(new NameMap);
    }
    const char* text = name != nullptr ? name : "";
    auto it = registry.names->find(text);
    if (it != registry.names->end())
    {
        index = it->second;
        return;
    }
    index = ResolveNewName(text, registry.counter);
    registry.names->emplace(text, index);
}

const char* FastPropertyName::GetName() const
{
    return GetFastPropertyNameText(index);
}

const char* GetFastPropertyNameText(int id)
{
    // Tested before the kind is split off, because the top two bits of -1 are both set and would
    // read as a built-in texture.
    if (id == -1)
        return "<noninit>";
    const uint32_t kind = uint32_t(id) & kFastPropertyNameKindMask;
    const int row = int(uint32_t(id) & kFastPropertyNameIndexMask);
    // Only interning makes built-in ids; any other value with the top bits
    // set names nothing rather than reading past a table.
    if (kind == kFastPropertyNameBuiltinVector)
        return row < kShaderVecCount ? GetBuiltinVectorParamName(row) : "<noninit>";
    if (kind == kFastPropertyNameBuiltinMatrix)
        return row < kShaderMatCount ? GetBuiltinMatrixParamName(row) : "<noninit>";
    if (kind == kFastPropertyNameBuiltinTexEnv)
        return row < kShaderTexEnvCount ? GetBuiltinTexEnvParamName(row) : "<noninit>";
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    // Ids are not indexed, so this walks the whole map. The returned pointer is into a map key,
    // which stays in place until cleanup frees the map.
    if (registry.names)
        for (const auto& entry : *registry.names)
            if (entry.second == id)
                return entry.first.c_str();
    return "<noninit>";
}

uint32_t ComputePropertyNameHash(const char* name)
{
    const char* text = name != nullptr ? name : "";
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(text), uInt(std::char_traits<char>::length(text)));
    return uint32_t(crc) & 0x0FFFFFFFu;
}

int FindPropertyNameByHash(uint32_t hash)
{
    NameRegistry& registry = Registry();
    std::lock_guard<std::mutex> guard(registry.lock);
    int found = -1;
    if (registry.names)
        for (const auto& entry : *registry.names)
            if (ComputePropertyNameHash(entry.first.c_str()) == hash)
                found = entry.second;
    return found;
}

void CleanupFastPropertyNames()
{
    NameRegistry& registry = Registry();
    {
        std::lock_guard<std::mutex> guard(registry.lock);
        registry.names.reset();
    }
    CleanupBuiltinShaderParamNames();
}
