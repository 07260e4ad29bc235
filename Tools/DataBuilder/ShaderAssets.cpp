#include "Tools/DataBuilder/ShaderAssets.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace DataBuilder
{
const char* const kBuiltinResourcesFileName = "library/orvex default resources";

namespace
{
// A font file's bytes become the font's "m_FontData".
void ExpandFontSource(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                      std::vector<std::string>& errors)
{
    const nlohmann::json& source = object["fontSource"];
    if (!source.is_string())
    {
        errors.push_back(position + ": \"fontSource\" must be a file name");
        return;
    }
    const std::filesystem::path path = baseFolder / source.get<std::string>();
    std::ifstream input(path, std::ios::binary);
    std::vector<char> bytes;
    if (input.is_open())
        bytes.assign(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
    if (!input.is_open() || input.bad() || bytes.empty())
    {
        errors.push_back(position + ": font source " + path.string() + " cannot be read");
        return;
    }
    nlohmann::json data = nlohmann::json::array();
    data.get_ref<nlohmann::json::array_t&>().reserve(bytes.size());
    for (char c : bytes)
        data.push_back(int(static_cast<unsigned char>(c)));
    if (!object.contains("fields"))
        object["fields"] = nlohmann::json::object();
    object["fields"]["m_FontData"] = std::move(data);
    object.erase("fontSource");
}

void ExpandObjects(nlohmann::json& objects, const std::string& where, const std::filesystem::path& baseFolder,
                   std::vector<std::string>& errors)
{
    if (!objects.is_array())
        return;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        nlohmann::json& object = objects[i];
        if (object.is_object() && object.contains("fontSource"))
            ExpandFontSource(object, where + " object " + std::to_string(i), baseFolder, errors);
        if (!object.is_object() || !object.contains("shaderSource"))
            continue;
        const std::string position = where + " object " + std::to_string(i);
        const nlohmann::json& source = object["shaderSource"];
        if (!source.is_string())
        {
            errors.push_back(position + ": \"shaderSource\" must be a file name");
            continue;
        }
        const std::filesystem::path path = baseFolder / source.get<std::string>();
        std::ifstream input(path, std::ios::binary);
        std::ostringstream text;
        text << input.rdbuf();
        if (!input)
        {
            errors.push_back(position + ": shader source " + path.string() + " cannot be read");
            continue;
        }
        if (!object.contains("fields"))
            object["fields"] = nlohmann::json::object();
        object["fields"]["m_Script"] = text.str();
        object.erase("shaderSource");
    }
}
} // namespace

bool ExpandShaderSources(nlohmann::json& description, const std::filesystem::path& baseFolder,
                         std::vector<std::string>& errors)
{
    const size_t before = errors.size();
    if (!description.is_object())
        return true;
    if (description.contains("globalManagers"))
        ExpandObjects(description["globalManagers"], "globalManagers", baseFolder, errors);
    if (description.contains("builtinResources"))
        ExpandObjects(description["builtinResources"], "builtinResources", baseFolder, errors);
    if (description.contains("levels") && description["levels"].is_array())
    {
        nlohmann::json& levels = description["levels"];
        for (size_t i = 0; i < levels.size(); ++i)
            for (const char* part : {"scene", "sharedAssets"})
                if (levels[i].is_object() && levels[i].contains(part))
                    ExpandObjects(levels[i][part], "level " + std::to_string(i) + " " + part, baseFolder, errors);
    }
    return errors.size() == before;
}
} // namespace DataBuilder
