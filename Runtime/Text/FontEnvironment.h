#pragma once

// What fonts need from the engine around them: the frame number (glyph
// last-used stamps), the device's texture size limit, the built-in font, and
// the notifications after a glyph texture rebuild. The default answers the
// font frame counter, the device's limit and the live font named "Arial.ttf",
// regenerates the live text meshes and calls the font's script side; tests
// and tools install their own.

class Font;

class FontEnvironment
{
public:
    virtual ~FontEnvironment() = default;
    virtual int GetFrameCount() const;
    virtual int GetMaxTextureSize() const;
    // The built-in font resource ("Arial.ttf"), or null.
    virtual Font* GetBuiltinFont();
    // Regenerates every live text mesh, whatever font it uses.
    virtual void RefreshAllTextMeshes();
    // Tells the font's script side its texture was rebuilt.
    virtual void InvokeTextureRebuiltCallback(Font& font);
};

// The installed environment (borrowed, valid until replaced); null restores the default.
void SetFontEnvironment(FontEnvironment* environment);
// The frame counter of the default environment; the player loop advances it once per frame.
void AdvanceDynamicFontFrame();
FontEnvironment& GetFontEnvironment();
