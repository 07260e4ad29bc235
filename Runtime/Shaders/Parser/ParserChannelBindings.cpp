/*
 * Records which vertex channel feeds each shader input and updates two masks along with the table,
 * so bound targets and used sources can be tested without a scan. Bind adds one pair, filtered by
 * IsValidChannelBinding when strict, while Merge lays another record over this one, the other's
 * sources winning where both bind a target. ParseVertexSourceChannel turns a name into a source
 * number.
 */
#include "Runtime/Shaders/Parser/ParserChannelBindings.h"

#include <string>

#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GfxDevice/VertexChannelBindings.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace Tintforge
{
namespace
{
uint32_t SourceBit(int source)
{
    // An unknown source (-1) lands on bit 31, as any source modulo 32.
    return uint32_t(1) << (uint32_t(source) & 31u);
}
} // namespace

void ParserChannelBindings::Reset()
{
    for (int& target : targets)
        target = -1;
    targetMask = 0;
    sourceMask = 0;
}

void ParserChannelBindings::Bind(int source, int target, bool strict, ShaderErrors* errors)
{
    if (target < 0 || target >= kParserChannelTargetCount)
        return;
    if (strict && !IsValidChannelBinding(source, target, errors))
        return;
    // Target 0 leaves the table and targetMask alone, yet its source still counts as used: Bind(2,
    // 0, false, nullptr) only sets bit 2 of sourceMask.
    if (target != 0)
    {
        targets[target] = source;
        targetMask |= uint32_t(1) << target;
    }
    sourceMask |= SourceBit(source);
}

void ParserChannelBindings::Merge(const ParserChannelBindings& other)
{
    for (int target = 0; target < kParserChannelTargetCount; ++target)
    {
        const int source = other.targets[target];
        if (source == -1)
            continue;
        if (target != 0)
        {
            targets[target] = source;
            targetMask |= uint32_t(1) << target;
        }
        sourceMask |= SourceBit(source);
    }
}

bool IsValidChannelBinding(int source, int target, ShaderErrors* errors)
{
    const bool texcoordTarget = target >= 4 && target <= 12;
    // Targets 0 and 13 to 28 take any source, even -1. Targets 1 to 3 accept one source each, and
    // sources 3 to 5 fit targets 4 to 12, so (2, 2) passes while (3, 2) is refused.
    if (target == 0 || (target >= 13 && target <= 28) || (source == 0 && target == 1) || (source == 1 && target == 3) ||
        (source == 2 && target == 2) || ((source == 3 || source == 4) && texcoordTarget) ||
        (source == 5 && texcoordTarget))
        return true;
    if (errors != nullptr)
        errors->Add(FormatString("Invalid channel binding (%d to %d)", source, target), 0, false);
    return false;
}

int ParseVertexSourceChannel(const char* name)
{
    std::string upper = name != nullptr ? name : "";
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return GetVertexChannelFromSemantic(upper.c_str());
}
} // namespace Tintforge
