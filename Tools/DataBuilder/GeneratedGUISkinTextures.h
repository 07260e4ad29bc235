#pragma once

// The backgrounds of the built-in GUI skin, drawn here instead of shipped as
// pictures:
//
//   { "class": "Texture2D", "name": "GameSkin/button.png", "generated": "gui button" }
//
// Kinds (all "gui ..."): box; button, button hover, button active, button on,
// button on hover; toggle, toggle hover, toggle active, toggle on, toggle on
// hover, toggle on active; window, window on; textfield, textfield hover,
// textfield on; horizontal slider, vertical slider; slider thumb, slider thumb
// hover, slider thumb active; horizontal scrollbar, horizontal scrollbar
// thumb, vertical scrollbar, vertical scrollbar thumb.
//
// Each is a small RGBA32 picture without mipmaps, clamped and bilinear: a
// rounded panel with a vertical gradient and a one-pixel edge, drawn with 4x4
// samples per texel, so it nine-slices cleanly with the border its style
// gives. Toggles keep their box in the top-left 14x14 texels (the rest is
// clear, for a left and top border of 14); the "on" toggles carry a check
// mark; windows have a title band in their top 18 rows.

#include <string>

class Object;

namespace DataBuilder
{
bool IsGUISkinTextureKind(const std::string& kind);
// A new texture of the named kind, or null (with the reason). The caller
// destroys it.
Object* CreateGUISkinTexture(const std::string& kind, std::string& error);
} // namespace DataBuilder
