#pragma once

// What the player refuses, or changes, in a stored texture, checked before
// the builder writes it: a Texture2D (or Cubemap) whose image data does not
// match its size, format, mip maps and image count, and a RenderTexture whose
// size, anti-aliasing or depth format it cannot make.

#include <string>
#include <utility>
#include <vector>

#include "Tools/DataBuilder/TypeTreeValue.h"

namespace DataBuilder
{
// The problems of the object's value, each as (field, message); none for a
// class without such rules.
std::vector<std::pair<std::string, std::string>> CheckStoredTexture(int classID, const Value& value);
} // namespace DataBuilder
