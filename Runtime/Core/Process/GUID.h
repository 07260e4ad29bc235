#pragma once

// Random GUIDs: four 32-bit words. The text form is 32 lowercase hex digits;
// word i fills characters 8i..8i+7 from its least significant nibble up.

#include <cstdint>
#include <string>

struct GUID
{
    uint32_t data[4] = {0, 0, 0, 0};

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }
    friend bool operator==(const GUID& a, const GUID& b) = default;
};

// Any thread may call it.
void CreateGUID(GUID& guid);
// The 16 bytes in their order become the words, each little-endian.
void GUIDFromBytes(const uint8_t bytes[16], GUID& guid);
std::string GUIDToString(const GUID& guid);
