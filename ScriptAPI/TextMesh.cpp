#include "ScriptAPI/TextMesh.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingNativeObject.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/GUI/GUIText.h"
#include "Runtime/Text/TextMesh.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::FontTextureRebuildCallback, "OrvexEngine.dll", "OrvexEngine",
                   "Font/FontTextureRebuildCallback")
{
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Method<&OrvexEngine::FontTextureRebuildCallback::Invoke>("Invoke");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::Font, "OrvexEngine.dll", "OrvexEngine", "Font")
{
    using OrvexEngine::Font;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("m_FontTextureRebuildCallback", &Font::m_FontTextureRebuildCallback, SR::FieldAttr::Private);
    c.Method<&Font::get_material>("get_material");
    c.Method<&Font::HasCharacter>("HasCharacter");
    c.Method<&Font::get_dynamic>("get_dynamic");
    c.Method<&Font::get_fontSize>("get_fontSize");
    c.Method<&Font::get_textureRebuildCallback>("get_textureRebuildCallback");
    c.Method<&Font::set_textureRebuildCallback>("set_textureRebuildCallback");
    c.Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal", SR::MethodAttr::Private);
}

ORVEX_SCRIPT_CLASS(OrvexEngine::TextMesh, "OrvexEngine.dll", "OrvexEngine", "TextMesh")
{
    using OrvexEngine::TextMesh;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&TextMesh::get_text>("get_text");
    c.Method<&TextMesh::set_text>("set_text");
    c.Method<&TextMesh::get_font>("get_font");
    c.Method<&TextMesh::set_font>("set_font");
    c.Method<&TextMesh::get_fontSize>("get_fontSize");
    c.Method<&TextMesh::set_fontSize>("set_fontSize");
    c.Method<&TextMesh::get_richText>("get_richText");
    c.Method<&TextMesh::set_richText>("set_richText");
    c.Method<&TextMesh::get_anchor>("get_anchor");
    c.Method<&TextMesh::get_characterSize>("get_characterSize");
    c.Method<&TextMesh::set_characterSize>("set_characterSize");
}

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIText, "OrvexEngine.dll", "OrvexEngine", "GUIText")
{
    using OrvexEngine::GUIText;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Method<&GUIText::get_text>("get_text");
    c.Method<&GUIText::set_text>("set_text");
}

namespace OrvexEngine
{
Ref<FontTextureRebuildCallback> FontTextureRebuildCallback::Create(Target target)
{
    Ref<FontTextureRebuildCallback> callback = SR::New<FontTextureRebuildCallback>();
    callback->m_Target = std::move(target);
    return callback;
}

void FontTextureRebuildCallback::Invoke()
{
    if (m_Target)
        m_Target();
}

void Font::InvokeTextureRebuilt_Internal()
{
    if (m_FontTextureRebuildCallback)
        m_FontTextureRebuildCallback->Invoke();
}

namespace
{
// The first code a dynamic font can render.
constexpr uint16_t kFirstRenderableCharacter = 32;

template <class Native, class Script>
Native& TextMeshNativeOf(const Script* self, int classID)
{
    return *static_cast<Native*>(GetNativeObjectOfClassOrThrow(const_cast<Script*>(self), classID));
}
::Font& TextMeshSelf(const Font* self)
{
    return TextMeshNativeOf<::Font>(self, ClassID(Font));
}
::TextMesh& TextMeshSelf(const TextMesh* self)
{
    return TextMeshNativeOf<::TextMesh>(self, ClassID(TextMesh));
}
::GUIText& TextMeshSelf(const GUIText* self)
{
    return TextMeshNativeOf<::GUIText>(self, ClassID(GUIText));
}
template <class T>
Ref<T> TextMeshWrapperOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

Ref<Material> Font_get_material(const Font* self)
{
    return TextMeshWrapperOf<Material>(TextMeshSelf(self).m_DefaultMaterial.Resolve());
}
bool Font_HasCharacter(const Font* self, uint16_t c)
{
    ::Font& font = TextMeshSelf(self);
    if (font.IsDynamic())
        return c >= kFirstRenderableCharacter;
    return font.HasCharacter(c, 0, 0);
}
bool Font_get_dynamic(const Font* self)
{
    return TextMeshSelf(self).IsDynamic();
}
int32_t Font_get_fontSize(const Font* self)
{
    return TextMeshSelf(self).m_FontSize;
}

Ref<SR::String> TextMesh_get_text(const TextMesh* self)
{
    return SR::String::FromUtf8(TextMeshSelf(self).GetText());
}
void TextMesh_set_text(TextMesh* self, SR::String* text)
{
    ::TextMesh& mesh = TextMeshSelf(self);
    const std::string utf8 = ScriptStringArg(text).ToUTF8();
    if (utf8 != mesh.GetText())
        mesh.SetText(utf8);
}
Ref<Font> TextMesh_get_font(const TextMesh* self)
{
    return TextMeshWrapperOf<Font>(TextMeshSelf(self).GetFont());
}
void TextMesh_set_font(TextMesh* self, Font* font)
{
    TextMeshSelf(self).SetFont(PPtr<::Font>(static_cast<::Font*>(GetNativeObjectOfClass(font, ClassID(Font)))));
}
int32_t TextMesh_get_fontSize(const TextMesh* self)
{
    return TextMeshSelf(self).GetFontSize();
}
void TextMesh_set_fontSize(TextMesh* self, int32_t size)
{
    TextMeshSelf(self).SetFontSize(size);
}
bool TextMesh_get_richText(const TextMesh* self)
{
    return TextMeshSelf(self).GetRichText();
}
void TextMesh_set_richText(TextMesh* self, bool richText)
{
    TextMeshSelf(self).SetRichText(richText);
}
TextAnchor TextMesh_get_anchor(const TextMesh* self)
{
    return TextAnchor(TextMeshSelf(self).GetAnchor());
}
float TextMesh_get_characterSize(const TextMesh* self)
{
    return TextMeshSelf(self).GetCharacterSize();
}
void TextMesh_set_characterSize(TextMesh* self, float size)
{
    TextMeshSelf(self).SetCharacterSize(size);
}
Ref<SR::String> GUIText_get_text(const GUIText* self)
{
    return SR::String::FromUtf8(TextMeshSelf(self).GetText());
}
void GUIText_set_text(GUIText* self, SR::String* text)
{
    TextMeshSelf(self).SetText(ScriptStringArg(text).ToUTF8());
}

#define TEXT_CALL(klass, name) ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine." #klass "::" #name, klass##_##name)
TEXT_CALL(Font, get_material);
TEXT_CALL(Font, HasCharacter);
TEXT_CALL(Font, get_dynamic);
TEXT_CALL(Font, get_fontSize);
TEXT_CALL(TextMesh, get_text);
TEXT_CALL(TextMesh, set_text);
TEXT_CALL(TextMesh, get_font);
TEXT_CALL(TextMesh, set_font);
TEXT_CALL(TextMesh, get_fontSize);
TEXT_CALL(TextMesh, set_fontSize);
TEXT_CALL(TextMesh, get_richText);
TEXT_CALL(TextMesh, set_richText);
TEXT_CALL(TextMesh, get_anchor);
TEXT_CALL(TextMesh, get_characterSize);
TEXT_CALL(TextMesh, set_characterSize);
TEXT_CALL(GUIText, get_text);
TEXT_CALL(GUIText, set_text);
#undef TEXT_CALL

#define TEXT_SLOT(slot, klass, name, parameters)                                                                       \
    InternalCallSlot<decltype(&klass##_##name)> slot("OrvexEngine." #klass "::" #name parameters)
TEXT_SLOT(gFontMaterial, Font, get_material, "()");
TEXT_SLOT(gFontHasCharacter, Font, HasCharacter, "(System.Char)");
TEXT_SLOT(gFontDynamic, Font, get_dynamic, "()");
TEXT_SLOT(gFontSize, Font, get_fontSize, "()");
TEXT_SLOT(gMeshGetText, TextMesh, get_text, "()");
TEXT_SLOT(gMeshSetText, TextMesh, set_text, "(System.String)");
TEXT_SLOT(gMeshGetFont, TextMesh, get_font, "()");
TEXT_SLOT(gMeshSetFont, TextMesh, set_font, "(OrvexEngine.Font)");
TEXT_SLOT(gMeshGetFontSize, TextMesh, get_fontSize, "()");
TEXT_SLOT(gMeshSetFontSize, TextMesh, set_fontSize, "(System.Int32)");
TEXT_SLOT(gMeshGetRichText, TextMesh, get_richText, "()");
TEXT_SLOT(gMeshSetRichText, TextMesh, set_richText, "(System.Boolean)");
TEXT_SLOT(gMeshGetAnchor, TextMesh, get_anchor, "()");
TEXT_SLOT(gMeshGetCharacterSize, TextMesh, get_characterSize, "()");
TEXT_SLOT(gMeshSetCharacterSize, TextMesh, set_characterSize, "(System.Single)");
TEXT_SLOT(gGUITextGetText, GUIText, get_text, "()");
TEXT_SLOT(gGUITextSetText, GUIText, set_text, "(System.String)");
#undef TEXT_SLOT
} // namespace

Ref<Material> Font::get_material() const
{
    return gFontMaterial.Get()(this);
}
bool Font::HasCharacter(uint16_t c) const
{
    return gFontHasCharacter.Get()(this, c);
}
bool Font::get_dynamic() const
{
    return gFontDynamic.Get()(this);
}
int32_t Font::get_fontSize() const
{
    return gFontSize.Get()(this);
}

Ref<SR::String> TextMesh::get_text() const
{
    return gMeshGetText.Get()(this);
}
void TextMesh::set_text(Ref<SR::String> text)
{
    gMeshSetText.Get()(this, text.Get());
}
Ref<Font> TextMesh::get_font() const
{
    return gMeshGetFont.Get()(this);
}
void TextMesh::set_font(Ref<Font> font)
{
    gMeshSetFont.Get()(this, font.Get());
}
int32_t TextMesh::get_fontSize() const
{
    return gMeshGetFontSize.Get()(this);
}
void TextMesh::set_fontSize(int32_t size)
{
    gMeshSetFontSize.Get()(this, size);
}
bool TextMesh::get_richText() const
{
    return gMeshGetRichText.Get()(this);
}
void TextMesh::set_richText(bool richText)
{
    gMeshSetRichText.Get()(this, richText);
}
TextAnchor TextMesh::get_anchor() const
{
    return gMeshGetAnchor.Get()(this);
}
float TextMesh::get_characterSize() const
{
    return gMeshGetCharacterSize.Get()(this);
}
void TextMesh::set_characterSize(float size)
{
    gMeshSetCharacterSize.Get()(this, size);
}

Ref<SR::String> GUIText::get_text() const
{
    return gGUITextGetText.Get()(this);
}
void GUIText::set_text(Ref<SR::String> text)
{
    gGUITextSetText.Get()(this, text.Get());
}
} // namespace OrvexEngine
