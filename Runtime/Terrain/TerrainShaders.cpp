#include "Runtime/Terrain/TerrainShaders.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Shaders/BuiltinShaders.h"
#include "Runtime/Shaders/Shader.h"

Shader* FindTerrainShader(const char* name)
{
    Shader* shader = FindBuiltinShader(name, name);
    // A shader loaded from a file is parsed on first use; the materials made
    // from it here take its properties right away.
    if (shader != nullptr)
        shader->ParseIfPending();
    return shader;
}

void ReportMissingTerrainShaders(const std::vector<std::string>& names)
{
    if (names.empty())
        return;
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    const std::string message = "Unable to find shaders used for the terrain engine. Please include " + list +
                                (names.size() == 1 ? " shader" : " shaders") + " in Graphics settings.";
    ErrorString(message.c_str());
}
