#pragma once

// Shader sources and built-in resources in a data-folder description.
//
//   { "class": "Shader", "localID": 68, "shaderSource": "Content/Builtin/Internal-Clear.shader" }
//     takes the shader's text (m_Script) from the file, relative to the
//     description's folder; a "fields" object may still give other fields.
//   { "class": "TextAsset", "name": "GameTexts", "textSource": "../Texts/Texts.xml" }
//     a text asset's text (m_Script) from the file, likewise.
//   { "class": "Font", "localID": 10102, "fontSource": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" }
//     takes the font's file bytes (m_FontData) from the file, likewise.
//   "builtinResources": [ <object>... ]  (top level)
//     -> the built-in resource file the player loads by (name, class); the
//     local ids are those of the engine's built-in table.
// Materials are ordinary objects of class "Material" whose "m_Shader" names
// a shader object.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DataBuilder
{
// The built-in resource file's name inside a data folder.
extern const char* const kBuiltinResourcesFileName;

// What a source file may hold.
constexpr uint64_t kMaxSourceFileBytes = uint64_t(128) << 20;

// The whole of a source file: a regular file, not empty, of at most
// kMaxSourceFileBytes. False with the reason ("is a directory, not a file",
// "is empty", ...), which follows the path in a message.
bool ReadSourceFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& reason);

// Replaces every "shaderSource" and "textSource" of the description's objects
// by the file's text in "fields.m_Script", and every "fontSource" by the file's bytes (a
// JSON binary value) in "fields.m_FontData", and the picture and atlas
// sources of textures (PictureSources.h). False (with every problem in
// `errors`) when a source cannot be read or is not a string.
bool ExpandShaderSources(nlohmann::json& description, const std::filesystem::path& baseFolder,
                         std::vector<std::string>& errors);
} // namespace DataBuilder
