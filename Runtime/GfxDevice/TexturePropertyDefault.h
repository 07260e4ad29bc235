#pragma once

// The default of a texture property as the shader text declares it: the
// texture used while nothing is assigned, the dimension, and the fixed-function
// options written in braces after the default.

#include <string>

namespace Tintforge
{
struct TexturePropertyDefault
{
    std::string matrixName;         // "matrix [name]" option; empty when none
    std::string defaultTextureName; // "white", "bump", a global texture name, ...
    int dimension = 5;              // TextureDimension of the property's type
    int texGenMode = 0;             // "texgen" option; 0 none
};
} // namespace Tintforge
