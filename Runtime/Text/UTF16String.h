#pragma once

// A run of UTF-16 code units, owned (converted or copied) or borrowed (a
// script string's characters, not freed here).

#include <cstdint>
#include <string_view>

struct UTF16String
{
    uint16_t* text = nullptr;
    int32_t length = 0;
    bool owned = false;

    UTF16String() = default;
    // Converts UTF-8; malformed bytes become U+FFFD. Empty text holds no buffer.
    explicit UTF16String(const char* utf8);
    explicit UTF16String(std::string_view utf8);
    // Borrows the units; they must outlive this string.
    UTF16String(const uint16_t* units, int32_t count);
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    bool operator==(const UTF16String& other) const;

private:
    void AssignCopy(const uint16_t* units, int32_t count);
    void Release();
};
