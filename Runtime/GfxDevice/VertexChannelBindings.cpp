/*
 * Translates vertex semantic names to channel numbers and keeps the table of which channel feeds
 * each shader input. Init empties the table, Bind and Unbind edit it, and isDefaultLayout caches
 * the layout test so that readers need not scan the table.
 */
#include "Runtime/GfxDevice/VertexChannelBindings.h"

#include <cstring>

int GetVertexChannelFromSemantic(const char* name)
{
    static const char* const kSemantics[] = {"VERTEX", "NORMAL", "COLOR", "TEXCOORD", "TEXCOORD1", "TANGENT"};
    if (name == nullptr)
        return -1;
    for (int channel = 0; channel < int(sizeof(kSemantics) / sizeof(kSemantics[0])); ++channel)
        if (std::strcmp(name, kSemantics[channel]) == 0)
            return channel;
    return -1;
}

int GetDefaultVertexInputForChannel(int channel)
{
    static const int kDefaultInputs[] = {1, 3, 2, 5, 6, 7};
    if (channel < 0 || channel >= int(sizeof(kDefaultInputs) / sizeof(kDefaultInputs[0])))
        return -1;
    return kDefaultInputs[channel];
}

void VertexChannelBindings::Init()
{
    targetMap = 0;
    sourceMap = 0;
    // The unbound mark 255 can be set with memset because each entry is a single byte.
    std::memset(channels, kVertexChannelUnbound, sizeof(channels));
    isDefaultLayout = true;
}

void VertexChannelBindings::Bind(int channel, int input)
{
    if (input != 0)
    {
        channels[input] = uint8_t(channel);
        targetMap |= 1u << input;
    }
    sourceMap |= 1u << channel;
    // The flag can only fall here: channel 3 at input 5 leaves it alone, at input 6 clears it, and
    // a later usual binding does not raise it again.
    if (isDefaultLayout)
        isDefaultLayout = GetDefaultVertexInputForChannel(channel) == input;
}

void VertexChannelBindings::Unbind(int input)
{
    targetMap &= ~(1u << input);
    channels[input] = kVertexChannelUnbound;
    // Removing the one unusual binding can make the layout default again, so the table is scanned
    // afresh.
    RecomputeDefaultFlag();
}

void VertexChannelBindings::RecomputeDefaultFlag()
{
    isDefaultLayout = true;
    for (int input = 0; input < kVertexInputCount; ++input)
    {
        if (channels[input] == kVertexChannelUnbound)
            continue;
        if (GetDefaultVertexInputForChannel(channels[input]) != input)
        {
            isDefaultLayout = false;
            return;
        }
    }
}

bool VertexChannelBindings::operator==(const VertexChannelBindings& other) const
{
    return targetMap == other.targetMap && sourceMap == other.sourceMap &&
           std::memcmp(channels, other.channels, sizeof(channels)) == 0 && isDefaultLayout == other.isDefaultLayout;
}
