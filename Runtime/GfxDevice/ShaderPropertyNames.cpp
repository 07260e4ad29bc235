/*
 * Maps names to ids and back, with two kinds of id. Built-in names are recognised first and get a
 * kind tag combined with their index, without touching the table or its lock. Other names go into
 * a shared table that only grows, where the id is the position of the text in the deque.
 */
#include "Runtime/GfxDevice/ShaderPropertyNames.h"

#include "Runtime/GfxDevice/BuiltinShaderParams.h"

#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace
{
struct InternedNames
{
    std::mutex mutex;
    std::unordered_map<std::string, ShaderPropertyID> ids;
    // Stable storage: the returned texts stay valid.
    std::deque<std::string> names;
};

InternedNames& GetInterned()
{
    // Built on first use, so names can be interned while other static objects are still being
    // initialised.
    static InternedNames s_Names;
    return s_Names;
}
} // namespace

ShaderPropertyID InternShaderPropertyName(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    int index = -1;
    if (IsBuiltinVectorParam(name, &index))
        return ShaderPropertyID(kBuiltinPropertyVector | uint32_t(index));
    if (IsBuiltinMatrixParam(name, &index))
        return ShaderPropertyID(kBuiltinPropertyMatrix | uint32_t(index));
    if (IsBuiltinTexEnvParam(name, &index))
        return ShaderPropertyID(kBuiltinPropertyTexEnv | uint32_t(index));

    InternedNames& interned = GetInterned();
    // Held across both the search and the insertion, so two threads interning the same new name
    // cannot give it two ids.
    std::lock_guard<std::mutex> lock(interned.mutex);
    auto it = interned.ids.find(name);
    if (it != interned.ids.end())
        return it->second;
    // Taken before the name is appended, so it equals the index the text is about to get;
    // GetShaderPropertyName relies on that match.
    const ShaderPropertyID id = ShaderPropertyID(interned.names.size());
    interned.names.emplace_back(name);
    interned.ids.emplace(interned.names.back(), id);
    return id;
}

const char* GetShaderPropertyName(ShaderPropertyID id)
{
    // Tested before the table lookup, because a tagged id is not an index into the names.
    if (IsBuiltinPropertyID(id))
    {
        const int index = int(uint32_t(id) & kBuiltinPropertyIndexMask);
        switch (uint32_t(id) & kBuiltinPropertyKindMask)
        {
        case kBuiltinPropertyVector:
            // The index is checked against the count of its kind, so a tagged id beyond the
            // built-in list gives the placeholder text.
            return index < kShaderVecCount ? GetBuiltinVectorParamName(index) : "<noninit>";
        case kBuiltinPropertyMatrix:
            return index < kShaderMatCount ? GetBuiltinMatrixParamName(index) : "<noninit>";
        default:
            return index < kShaderTexEnvCount ? GetBuiltinTexEnvParamName(index) : "<noninit>";
        }
    }
    InternedNames& interned = GetInterned();
    std::lock_guard<std::mutex> lock(interned.mutex);
    if (id < 0 || size_t(id) >= interned.names.size())
        return "<noninit>";
    return interned.names[size_t(id)].c_str();
}
