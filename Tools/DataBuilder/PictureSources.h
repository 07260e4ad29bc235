#pragma once

// Pictures and sprite atlases from PNG files in a data-folder description.
//
//   { "class": "Texture2D", "name": "Level101/Ground", "pictureSource": "Terrain/Level101.png",
//     "pictureSize": [512, 128], "palette": "terrain" }
//     the texture's texels (RGBA32, one image, readable) from the picture,
//     relative to the description's folder. "pictureSize" (optional) is the
//     size the picture must have; "palette": "terrain" allows only the four
//     terrain colours (opaque black, white, magenta and cyan).
//   { "class": "Texture2D", "name": "BornAtlas", "atlasSources": ["Sprites/BornWalk0.png", ...],
//     "frameSize": [32, 32], "padding": 2 }
//     packs the frames into one atlas with the engine's packer and adds, after
//     the atlas, a Sprite object per frame named after its file without ".png"
//     whose rectangle is the frame's place in the atlas. "frameSize"
//     (optional) is the size every frame must have.
// Other fields of the object (filter and wrap modes, say) still apply.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace DataBuilder
{
// The largest atlas side the builder packs into.
constexpr int kMaxAtlasSize = 2048;

// Expands the picture and atlas sources of one list of objects (a level's
// scene or shared assets, the global managers). `where` names the list in
// errors; each error names the object, the file and the reason.
void ExpandPictureSources(nlohmann::json& objects, const std::string& where, const std::filesystem::path& baseFolder,
                          std::vector<std::string>& errors);
} // namespace DataBuilder
