#pragma once

// Shows a string as a mesh of its own, laid out with a font and handed to the
// MeshRenderer of the same game object. The mesh is rebuilt only when
// something that shapes it changes, never per frame.

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Text/ColorRGBA32Field.h"

class Font;
class Mesh;

class TextMesh : public Component
{
    REGISTER_DERIVED_CLASS(TextMesh, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    TextMesh(MemLabelId label, ObjectCreationMode mode);
    ~TextMesh() override;

    static void InitializeClass();
    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The assigned font, else the built-in one (null when there is neither).
    Font* GetFont() const;
    void SetFont(const PPtr<Font>& font);
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    bool GetRichText() const { return m_RichText; }
    void SetRichText(bool richText);
    float GetCharacterSize() const { return m_CharacterSize; }
    void SetCharacterSize(float size);
    int GetAnchor() const { return m_Anchor; }

    void ApplyToMesh();
    Mesh* GetMesh();
    void SetupMeshRenderer();
    // How many times the mesh has been laid out (a rebuild is the costly part).
    int GetRebuildCount() const { return m_RebuildCount; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_Text, "m_Text");
        transfer.Transfer(m_OffsetZ, "m_OffsetZ");
        transfer.Transfer(m_CharacterSize, "m_CharacterSize");
        transfer.Transfer(m_LineSpacing, "m_LineSpacing");
        transfer.Transfer(m_Anchor, "m_Anchor");
        transfer.Transfer(m_Alignment, "m_Alignment");
        transfer.Transfer(m_TabSize, "m_TabSize");
        transfer.Transfer(m_FontSize, "m_FontSize");
        transfer.Transfer(m_FontStyle, "m_FontStyle");
        transfer.Transfer(m_RichText, "m_RichText");
        transfer.Align();
        transfer.Transfer(m_Font, "m_Font");
        ColorRGBA32Field color{m_Color};
        transfer.Transfer(color, "m_Color");
    }

    std::string m_Text;
    PPtr<Font> m_Font;
    float m_OffsetZ = 0.0f;
    int16_t m_Alignment = 0;
    int16_t m_Anchor = 0;
    float m_CharacterSize = 1.0f;
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color = ColorRGBA32(255, 255, 255, 255);
    bool m_RichText = true;

private:
    Mesh* m_Mesh = nullptr;
    int m_RebuildCount = 0;
};

// The built-in font ("Arial.ttf" of class Font), looked up until found, then kept.
Font* GetBuiltinFont();
