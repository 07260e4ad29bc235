/*
 * Turns a requested input value into one that the input accepts, and holds the lock for input
 * changes. CheckSubstanceInputValue takes the number of components and the integer rule from the
 * internal type, then rounds and clamps each component in a copy.
 */
#include "Runtime/ProceduralMaterials/SubstanceInput.h"

#include <cmath>

namespace SubstanceInputCpp
{
// Components per internal type 0 to 10.
const int kComponents[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};

Mutex g_InputLock;

// (v + 0.5) truncated toward zero, kept inside the float's whole numbers.
float RoundComponent(float v)
{
    return std::trunc(v + 0.5f);
}
} // namespace SubstanceInputCpp

Mutex& GetProceduralInputLock()
{
    return SubstanceInputCpp::g_InputLock;
}

int SubstanceInputComponentCount(int internalType)
{
    // Also guards the table index. With 0 components, the caller's loop leaves the value
    // unchanged.
    if (internalType < 0 || internalType > 10)
        return 0;
    return SubstanceInputCpp::kComponents[internalType];
}

bool SubstanceInputIsInteger(int internalType)
{
    return internalType == 4 || (internalType >= 8 && internalType <= 10);
}

SubstanceInputValue CheckSubstanceInputValue(const SubstanceInput& input, const SubstanceInputValue& value)
{
    SubstanceInputValue out = value;
    // Enumerations return early and are neither rounded nor clamped. One without items is treated
    // like a plain value below.
    if (input.type == kSubstanceInputTypeEnumeration && !input.enumValues.empty())
    {
        const float first = std::trunc(value.scalar[0]);
        bool found = false;
        for (const SubstanceEnumItem& item : input.enumValues)
            found = found || float(item.value) == first;
        if (!found)
            out.scalar[0] = float(input.enumValues.front().value);
        return out;
    }
    const int n = SubstanceInputComponentCount(input.internalType);
    const bool integer = SubstanceInputIsInteger(input.internalType);
    const bool clamp = (input.flags & kSubstanceInputClamp) != 0;
    for (int c = 0; c < n; ++c)
    {
        float& v = out.scalar[c];
        if (integer)
        {
            v = SubstanceInputCpp::RoundComponent(v);
            if (clamp)
            {
                // The bounds are truncated too, so the result stays whole: with a maximum of 7.9,
                // an input of 9 becomes 7. The minimum is tested last and wins if the bounds
                // cross.
                const float lo = std::trunc(input.minimum), hi = std::trunc(input.maximum);
                if (v > hi)
                    v = hi;
                if (v < lo)
                    v = lo;
            }
        }
        else if (clamp)
        {
            if (v < input.minimum)
                v = input.minimum;
            else if (v > input.maximum)
                v = input.maximum;
        }
    }
    return out;
}
