#pragma once

// Packs an engine version text such as "1.7.3r2" into one comparable number,
// from the most significant nibble: major tens, major units, minor, patch,
// release code, build hundreds, tens, units.

#include <cstdint>
#include <string_view>

uint32_t VersionStringToNumber(std::string_view text);
