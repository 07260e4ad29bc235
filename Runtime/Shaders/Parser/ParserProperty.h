#pragma once

// A property declared in a shader's Properties block: name, display text,
// the bracketed attributes, type and default value. The two flag attributes
// ([HideInInspector], [PerRendererData], any letter case) become flag bits;
// the others are kept as written, in order.

#include <string>
#include <vector>

#include "Runtime/GfxDevice/TexturePropertyDefault.h"

namespace Tintforge
{
enum ParserPropertyType
{
    kParserPropertyColor = 0,
    kParserPropertyVector = 1,
    kParserPropertyFloat = 2,
    kParserPropertyRange = 3,
    kParserPropertyTexture = 4,
};

enum ParserPropertyFlags
{
    kParserPropertyHideInInspector = 1,
    kParserPropertyPerRendererData = 2,
};

struct ParserProperty
{
    std::string name;
    std::string description;
    std::vector<std::string> attributes; // the attributes that are not flags
    int type = kParserPropertyColor;
    int flags = 0;
    float defaultValue[4] = {0.0f, 0.0f, 0.0f, 0.0f}; // Range: value, minimum, maximum, 0
    TexturePropertyDefault textureDefault;

    ParserProperty() = default;
    ParserProperty(const std::string& name, const std::string& description, int type,
                   const std::vector<std::string>& attributes);
};

typedef std::vector<ParserProperty> ParserPropertyList;

void AddParsedFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, float value);
void AddParsedVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                             const std::vector<std::string>& attributes, const float value[4]);
void AddParsedColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, const float value[4]);
void AddParsedRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, float value, float minimum, float maximum);
void AddParsedTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                              const std::vector<std::string>& attributes, const TexturePropertyDefault& texture);
} // namespace Tintforge
