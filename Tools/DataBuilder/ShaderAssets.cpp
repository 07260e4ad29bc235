#include "Tools/DataBuilder/ShaderAssets.h"

#include "Tools/DataBuilder/PictureSources.h"
#include "Tools/DataBuilder/TextTables.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace DataBuilder
{
const char* const kBuiltinResourcesFileName = "library/orvex default resources";

namespace
{
const char* NonRegularFileKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISFIFO(mode))
        return "a FIFO";
    return "a special file";
}
} // namespace

bool ReadSourceFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason)
{
    // Opening does not wait (a FIFO would wait for a writer); what the file is
    // is asked of the open file itself.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        reason = std::string("cannot be read: ") + std::strerror(errno);
        return false;
    }
    struct stat info;
    bool ok = fstat(fd, &info) == 0;
    if (!ok)
        reason = std::string("cannot be read: ") + std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
    {
        reason = std::string("is ") + NonRegularFileKind(info.st_mode) + ", not a file";
        ok = false;
    }
    else if (uint64_t(info.st_size) > kMaxSourceFileBytes)
    {
        reason = "is " + std::to_string(info.st_size) + " bytes, more than the " + std::to_string(kMaxSourceFileBytes) +
                 " a source may have";
        ok = false;
    }
    bytes.clear();
    if (ok)
        bytes.reserve(size_t(info.st_size));
    uint8_t chunk[65536];
    while (ok)
    {
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            reason = std::string("cannot be read: ") + std::strerror(errno);
            ok = false;
        }
        else if (got == 0)
            break;
        else if (size_t(got) > kMaxSourceFileBytes - bytes.size())
        {
            reason = "grew past the " + std::to_string(kMaxSourceFileBytes) + " bytes a source may have";
            ok = false;
        }
        else
            bytes.insert(bytes.end(), chunk, chunk + got);
    }
    close(fd);
    if (ok && bytes.empty())
    {
        reason = "is empty";
        ok = false;
    }
    return ok;
}

namespace
{
// The fields object a source's content goes into, made when missing; null
// (with the error) when the object's "fields" is something else.
nlohmann::json* SourceFields(nlohmann::json& object, const std::string& position, std::vector<std::string>& errors)
{
    if (!object.contains("fields"))
        object["fields"] = nlohmann::json::object();
    nlohmann::json& fields = object["fields"];
    if (fields.is_object())
        return &fields;
    errors.push_back(position + ": \"fields\" must be a JSON object");
    return nullptr;
}

// The path a source key names, relative to the description's folder; empty
// (with the error) when the key is not a string.
std::filesystem::path SourcePath(const nlohmann::json& object, const char* key, const std::string& position,
                                 const std::filesystem::path& baseFolder, std::vector<std::string>& errors)
{
    const nlohmann::json& source = object[key];
    if (source.is_string() && !source.get<std::string>().empty())
        return baseFolder / source.get<std::string>();
    errors.push_back(position + ": \"" + key + "\" must be a file name");
    return std::filesystem::path();
}

// The source file a key of the object names becomes a field of it (made by
// `content` from the file's bytes), and the key goes.
template <class Content>
void ExpandSource(nlohmann::json& object, const char* key, const char* field, const std::string& position,
                  const std::filesystem::path& baseFolder, std::vector<std::string>& errors, Content content)
{
    const std::filesystem::path path = SourcePath(object, key, position, baseFolder, errors);
    if (path.empty())
        return;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadSourceFile(path.string(), bytes, reason))
    {
        // "fontSource" -> "font source ..."
        const std::string kind(key, std::strlen(key) - std::strlen("Source"));
        errors.push_back(position + ": " + kind + " source " + path.string() + " " + reason);
        return;
    }
    if (nlohmann::json* fields = SourceFields(object, position, errors))
    {
        (*fields)[field] = content(std::move(bytes));
        object.erase(key);
    }
}

// A sound file the player's decoders read as it is: 16-bit PCM in a WAV file.
bool IsPCM16WAV(const std::vector<uint8_t>& bytes)
{
    auto at = [&](size_t offset, const char* tag) { return std::memcmp(bytes.data() + offset, tag, 4) == 0; };
    if (bytes.size() < 44 || !at(0, "RIFF") || !at(8, "WAVE") || !at(12, "fmt "))
        return false;
    const unsigned format = bytes[20] | (bytes[21] << 8);
    const unsigned bits = bytes[34] | (bytes[35] << 8);
    return format == 1 && bits == 16;
}

// "soundSource": a WAV file becomes the clip's stored sound, decoded when loaded.
void ExpandSoundSource(nlohmann::json& object, const std::string& position, const std::filesystem::path& baseFolder,
                       std::vector<std::string>& errors)
{
    const std::filesystem::path path = SourcePath(object, "soundSource", position, baseFolder, errors);
    if (path.empty())
        return;
    std::vector<uint8_t> bytes;
    std::string reason;
    if (!ReadSourceFile(path.string(), bytes, reason))
        return errors.push_back(position + ": sound source " + path.string() + " " + reason);
    if (!IsPCM16WAV(bytes))
        return errors.push_back(position + ": sound source " + path.string() + " is not a 16-bit PCM WAV file");
    if (nlohmann::json* fields = SourceFields(object, position, errors))
    {
        (*fields)["m_AudioData"] = nlohmann::json::binary(std::move(bytes));
        (*fields)["m_Type"] = 20;  // WAV
        (*fields)["m_Format"] = 2; // PCM16
        if (!fields->contains("m_Stream"))
            (*fields)["m_Stream"] = 0; // decompressed on load
        object.erase("soundSource");
    }
}

void ExpandObjects(nlohmann::json& objects, const std::string& where, const std::filesystem::path& baseFolder,
                   std::vector<std::string>& errors)
{
    if (!objects.is_array())
        return;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        nlohmann::json& object = objects[i];
        if (!object.is_object())
            continue;
        const std::string position = where + " object " + std::to_string(i);
        // A font file's bytes stay bytes, not one JSON number each; a shader
        // file is its text.
        if (object.contains("fontSource"))
            ExpandSource(object, "fontSource", "m_FontData", position, baseFolder, errors,
                         [](std::vector<uint8_t>&& bytes) { return nlohmann::json::binary(std::move(bytes)); });
        for (const char* textKey : {"shaderSource", "textSource"})
            if (object.contains(textKey))
                ExpandSource(object, textKey, "m_Script", position, baseFolder, errors,
                             [](std::vector<uint8_t>&& bytes)
                             { return nlohmann::json(std::string(bytes.begin(), bytes.end())); });
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].is_object() && objects[i].contains("soundSource"))
            ExpandSoundSource(objects[i], where + " object " + std::to_string(i), baseFolder, errors);
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i].is_object() && objects[i].contains("textTables"))
            ExpandTextTables(objects[i], where + " object " + std::to_string(i), baseFolder, errors);
    // Last: an atlas adds its sprites after itself, which moves later objects.
    ExpandPictureSources(objects, where, baseFolder, errors);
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
