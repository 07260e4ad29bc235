#pragma once

// The setters of the script-side UI store a value only when it differs, and
// say so, so that their side effect (dirtying a graphic, layout or material)
// runs on a real change only.

#include <utility>

#include "ScriptAPI/ColorTypes.h"

namespace OrvexEngine
{
namespace UI
{
struct SetPropertyUtility
{
    // Managed references: both null, or current equal to value, stores nothing.
    // The null test is a plain reference test.
    template <class Ref>
    static bool SetClass(Ref& current, Ref value)
    {
        if (!current && !value)
            return false;
        if (current)
        {
            if constexpr (requires { current->Equals(value); })
            {
                if (current->Equals(value))
                    return false;
            }
            else if (current.Get() == value.Get())
                return false;
        }
        current = std::move(value);
        return true;
    }
    // Values and enumerations; floats compare exactly.
    template <class T>
    static bool SetStruct(T& current, T value)
    {
        if (current == value)
            return false;
        current = std::move(value);
        return true;
    }
    static bool SetColor(Color& current, Color value)
    {
        if (current.r == value.r && current.g == value.g && current.b == value.b && current.a == value.a)
            return false;
        current = value;
        return true;
    }
};
} // namespace UI
} // namespace OrvexEngine
