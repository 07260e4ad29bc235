/*
 * Builds GUI contents, hands out the shared temporary ones and turns a content into the record
 * native GUI code reads. Controls fill a slot through Temp and use the result for one call;
 * ClearStaticCache later empties the slots without discarding them. The slots are static and
 * reused, so a returned temporary is not a private copy. ToNativeGUIContent borrows character
 * data, so its result depends on the source strings staying alive.
 */
#include "ScriptAPI/GUIContent.h"

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::GUIContent, "OrvexEngine.dll", "OrvexEngine", "GUIContent")
{
    using OrvexEngine::GUIContent;
    using OrvexEngine::Ref;
    using Text = Ref<SR::String>;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed | SR::ClassAttr::Serializable);
    c.Field("m_Text", &GUIContent::m_Text);
    c.Field("m_Image", &GUIContent::m_Image);
    c.Field("m_Tooltip", &GUIContent::m_Tooltip);
    c.StaticField("s_None", &GUIContent::s_None(), SR::FieldAttr::Private);
    c.StaticField("s_Text", &GUIContent::s_Text(), SR::FieldAttr::Private);
    c.StaticField("s_Image", &GUIContent::s_Image(), SR::FieldAttr::Private);
    c.StaticField("s_TextImage", &GUIContent::s_TextImage(), SR::FieldAttr::Private);
    c.Constructor(&GUIContent::ScriptConstructor);
    c.Method<static_cast<void (GUIContent::*)(Text)>(&GUIContent::Construct)>(".ctor");
    c.Method<static_cast<void (GUIContent::*)(Ref<GUIContent>)>(&GUIContent::Construct)>(".ctor");
    c.Method<&GUIContent::get_text>("get_text");
    c.Method<&GUIContent::set_text>("set_text");
    c.Method<&GUIContent::get_image>("get_image");
    c.Method<&GUIContent::set_image>("set_image");
    c.Method<&GUIContent::get_tooltip>("get_tooltip");
    c.Method<&GUIContent::set_tooltip>("set_tooltip");
    c.Method<&GUIContent::get_none>("get_none");
    c.Method<static_cast<Ref<GUIContent> (*)(Text)>(&GUIContent::Temp)>("Temp");
    c.Method<static_cast<Ref<GUIContent> (*)(Ref<OrvexEngine::Texture>)>(&GUIContent::Temp)>("Temp");
    c.Method<&GUIContent::ClearStaticCache>("ClearStaticCache");
}

namespace OrvexEngine
{
namespace
{
Ref<SR::String> EmptyGUIText()
{
    return SR::String::New(u"");
}

// Creates the content on first use and returns the slot itself, so callers can dereference the
// result without a check.
Ref<GUIContent>& TemporaryContent(Ref<GUIContent>& slot)
{
    if (!slot)
        slot = GUIContent::New();
    return slot;
}

// Null and zero-length strings both give a default UTF16String. Otherwise the result points at the
// string's own units, so it must not outlive the string.
UTF16String BorrowGUIText(const SR::String* text)
{
    if (text == nullptr || text->GetLength() == 0)
        return UTF16String();
    return UTF16String(reinterpret_cast<const uint16_t*>(text->GetChars()), int32_t(text->GetLength()));
}
} // namespace

void GUIContent::ScriptConstructor()
{
    m_Text = EmptyGUIText();
    m_Tooltip = EmptyGUIText();
    m_Image = nullptr;
}

void GUIContent::Construct(Ref<SR::String> text)
{
    // Runs first so that the tooltip and image have their defaults; the text is then replaced,
    // even by null when a null text is passed.
    ScriptConstructor();
    m_Text = std::move(text);
}

void GUIContent::Construct(Ref<GUIContent> source)
{
    ScriptConstructor();
    // Copies references only: both contents share the same string and texture objects, though a
    // later setter on one does not affect the other.
    m_Text = source->m_Text;
    m_Image = source->m_Image;
    m_Tooltip = source->m_Tooltip;
}

Ref<GUIContent> GUIContent::New()
{
    Ref<GUIContent> content = SR::New<GUIContent>();
    content->ScriptConstructor();
    return content;
}

Ref<GUIContent> GUIContent::New(Ref<SR::String> text)
{
    Ref<GUIContent> content = SR::New<GUIContent>();
    content->Construct(std::move(text));
    return content;
}

Ref<GUIContent> GUIContent::New(Ref<GUIContent> source)
{
    Ref<GUIContent> content = SR::New<GUIContent>();
    content->Construct(std::move(source));
    return content;
}

// Created once and then reused, which the identity tests in GUILayout rely on. Changing its text
// or image would alter it for everyone who uses it.
Ref<GUIContent> GUIContent::get_none()
{
    if (!s_None())
        s_None() = New(EmptyGUIText());
    return s_None();
}

Ref<GUIContent> GUIContent::Temp(Ref<SR::String> text)
{
    // Only the text is replaced. Two calls in a row return one object: after Temp("A") and
    // Temp("B"), the first result reads "B" as well.
    Ref<GUIContent>& temp = TemporaryContent(s_Text());
    temp->m_Text = std::move(text);
    return temp;
}

Ref<GUIContent> GUIContent::Temp(Ref<Texture> image)
{
    Ref<GUIContent>& temp = TemporaryContent(s_Image());
    temp->m_Image = std::move(image);
    return temp;
}

Ref<GUIContent> GUIContent::Temp(Ref<SR::String> text, Ref<Texture> image)
{
    Ref<GUIContent>& temp = TemporaryContent(s_TextImage());
    temp->m_Text = std::move(text);
    temp->m_Image = std::move(image);
    return temp;
}

void GUIContent::ClearStaticCache()
{
    // The slots themselves stay; dropping these references lets the last string and texture be
    // freed if nothing else holds them.
    TemporaryContent(s_Text())->m_Text = nullptr;
    TemporaryContent(s_Image())->m_Image = nullptr;
    TemporaryContent(s_TextImage())->m_Text = nullptr;
    s_TextImage()->m_Image = nullptr;
}

NativeGUIContent ToNativeGUIContent(const GUIContent* content)
{
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        return NativeGUIContent();
    }
    // Built in place: assigning would copy the borrowed units.
    int image = 0;
    if (const Texture* picture = content->m_Image.Get())
    {
        const int id = picture->GetInstanceID();
        // An id of 0, or one that resolves to no object, leaves image at 0, so native code is not
        // handed a stale id.
        if (id != 0 && PPtr<::Object>::FromInstanceID(id).Resolve() != nullptr)
            image = id;
    }
    return NativeGUIContent{BorrowGUIText(content->m_Text.Get()), BorrowGUIText(content->m_Tooltip.Get()), image};
}
} // namespace OrvexEngine
