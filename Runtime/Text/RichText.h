#pragma once

// Rich-text markup: <b>, <i>, <color=...>, <size=...>, <material=...> and the
// inline picture <quad ...>. Tags stay in the text and keep their positions;
// a text whose tags do not nest gets no formatting at all.

#include <string_view>
#include <vector>

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Text/TextFormatStack.h"
#include "Runtime/Text/UTF16String.h"

// Fills changes (emptied first); empty when the tags do not nest.
void ParseRichTextTags(const UTF16String& text, std::vector<TextFormatChange>& changes);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa" or a colour name; white otherwise.
ColorRGBA32 ParseRichTextColor(std::string_view value);
