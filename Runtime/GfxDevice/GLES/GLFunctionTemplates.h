#pragma once

// Helpers that turn a table entry into a generated wrapper function: the
// entry's name as a template argument, and the split of a GL function type
// into its result and parameters.

#include <cstddef>

template <size_t N>
struct GLFunctionName
{
    char text[N];
    constexpr GLFunctionName(const char (&name)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = name[i];
    }
};
