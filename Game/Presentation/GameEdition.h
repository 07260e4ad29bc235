#pragma once

// Which edition of the game this build is: the Japanese edition (its own
// text resource, Japanese as the default language, its voices folder and
// clip prefix) is chosen when the game is built (CMake option
// ORVEX_JAPANESE_EDITION), not while it runs.

namespace GameEdition
{
#if defined(ORVEX_JAPANESE_EDITION) && ORVEX_JAPANESE_EDITION
inline constexpr bool kJapaneseEdition = true;
#else
inline constexpr bool kJapaneseEdition = false;
#endif
} // namespace GameEdition
