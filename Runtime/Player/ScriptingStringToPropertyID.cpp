#include "Runtime/Player/ScriptingStringToPropertyID.h"

#include <string>

#include "Runtime/Mono/ScriptingAPI.h"

namespace
{
PropertyNameToIDFunction gPropertyNameToID = nullptr;
} // namespace

void SetPropertyNameToIDFunction(PropertyNameToIDFunction function)
{
    gPropertyNameToID = function;
}

PropertyNameToIDFunction GetPropertyNameToIDFunction()
{
    return gPropertyNameToID;
}

int ScriptingStringToPropertyID(ScriptingStringPtr name)
{
    if (name == nullptr || gPropertyNameToID == nullptr)
        return -1;
    // Property names end at the first zero byte, as every native name does.
    const std::string text = ScriptingStringToUtf8(name);
    return gPropertyNameToID(text.c_str());
}
