/*
 * Formats printf-style text through a fixed stack buffer and vsnprintf, returning a new string.
 */
#include "Runtime/Core/Utilities/FormatString.h"

#include <cstdio>

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args);
    va_end(args);
    return result;
}

std::string VFormatString(const char* format, va_list args)
{
    char buffer[kFormatStringBufferSize];
    const int length = VFormatToBuffer(buffer, sizeof(buffer), format, args);
    // Only a negative length is a failure, giving an empty string; a length beyond the buffer
    // means the text was cut.
    if (length < 0)
        return std::string();
    return std::string(buffer);
}

int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args)
{
    if (size > 0)
        buffer[0] = '\0';
    return std::vsnprintf(buffer, size, format, args);
}
