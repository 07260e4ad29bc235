/*
 * Builds property records and appends them to a list in call order, without looking for an earlier
 * property of the same name. The numeric AddParsed functions lay their value out as four floats
 * for AddWithValue, while the texture one fills textureDefault instead. Both routes go through the
 * ParserProperty constructor, which sorts the attributes into flag bits and kept strings.
 */
#include "Runtime/Shaders/Parser/ParserProperty.h"

#include "Runtime/Core/Utilities/StringUtilities.h"

namespace Tintforge
{
ParserProperty::ParserProperty(const std::string& inName, const std::string& inDescription, int inType,
                               const std::vector<std::string>& inAttributes)
    : name(inName),
      description(inDescription),
      type(inType)
{
    attributes.reserve(inAttributes.size());
    for (const std::string& attribute : inAttributes)
    {
        // A flag attribute leaves no string behind: {"perrendererdata", "Gamma"} gives flags 2 and
        // a list holding only "Gamma". Repeating a flag sets the same bit again.
        if (StrICmp(attribute, "HideInInspector") == 0)
            flags |= kParserPropertyHideInInspector;
        else if (StrICmp(attribute, "PerRendererData") == 0)
            flags |= kParserPropertyPerRendererData;
        else
            attributes.push_back(attribute);
    }
}

namespace
{
// Copies all four floats whatever the type, so `value` must point at four readable ones.
void AddWithValue(ParserPropertyList& list, const std::string& name, const std::string& description,
                  const std::vector<std::string>& attributes, int type, const float value[4])
{
    ParserProperty property(name, description, type, attributes);
    for (int i = 0; i < 4; ++i)
        property.defaultValue[i] = value[i];
    list.push_back(std::move(property));
}
} // namespace

void AddParsedFloatProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, float value)
{
    const float values[4] = {value, 0.0f, 0.0f, 0.0f};
    AddWithValue(list, name, description, attributes, kParserPropertyFloat, values);
}

void AddParsedVectorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                             const std::vector<std::string>& attributes, const float value[4])
{
    AddWithValue(list, name, description, attributes, kParserPropertyVector, value);
}

void AddParsedColorProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, const float value[4])
{
    AddWithValue(list, name, description, attributes, kParserPropertyColor, value);
}

void AddParsedRangeProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                            const std::vector<std::string>& attributes, float value, float minimum, float maximum)
{
    // A value of 0.5 between 0 and 1 is stored as {0.5, 0, 1, 0}; the value is kept as given, not
    // clamped to the limits.
    const float values[4] = {value, minimum, maximum, 0.0f};
    AddWithValue(list, name, description, attributes, kParserPropertyRange, values);
}

void AddParsedTextureProperty(ParserPropertyList& list, const std::string& name, const std::string& description,
                              const std::vector<std::string>& attributes, const TexturePropertyDefault& texture)
{
    ParserProperty property(name, description, kParserPropertyTexture, attributes);
    // The numeric defaultValue keeps its zeros here, since a texture's default lives in
    // textureDefault.
    property.textureDefault = texture;
    list.push_back(std::move(property));
}
} // namespace Tintforge
