#pragma once

// The member names of the enumerations a profile stores, as their
// declarations spell them: the save files hold members by name.

#include <string>
#include <string_view>

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/Language.h"
#include "Game/Base/TerrainColor.h"

namespace ProfileEnumNames
{
// The member's name; a value the enumeration does not declare as its number.
template <class E>
std::string NameOf(E value);
// The member of exactly that name, or of a number that NameOf wrote; false
// for any other text.
template <class E>
bool ValueOf(std::string_view text, E& value);
} // namespace ProfileEnumNames
