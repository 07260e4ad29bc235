#pragma once

// printf-style formatting into a new text. The result is cut to
// kFormatStringMaxLength bytes.

#include <cstdarg>
#include <cstddef>
#include <string>

constexpr size_t kFormatStringBufferSize = 10240;
constexpr size_t kFormatStringMaxLength = kFormatStringBufferSize - 1;

std::string FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormatString(const char* format, va_list args);
// Bounded formatting into the caller's buffer (always terminated when size > 0).
// Returns what vsnprintf returns: the untruncated length, or negative on error.
int VFormatToBuffer(char* buffer, size_t size, const char* format, va_list args);
