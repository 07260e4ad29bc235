#include "ScriptAPI/TextEditor.h"

#include <algorithm>

#include "ScriptAPI/GUIUtility.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::TextEditor, "OrvexEngine.dll", "OrvexEngine", "TextEditor")
{
    using OrvexEngine::TextEditor;
    c.Attributes(SR::ClassAttr::Public | SR::ClassAttr::Sealed);
    c.Field("pos", &TextEditor::pos);
    c.Field("selectPos", &TextEditor::selectPos);
    c.Field("controlID", &TextEditor::controlID);
    c.Field("content", &TextEditor::content);
    c.Field("style", &TextEditor::style);
    c.Field("position", &TextEditor::position);
    c.Field("multiline", &TextEditor::multiline);
    c.Field("hasHorizontalCursorPos", &TextEditor::hasHorizontalCursorPos);
    c.Field("isPasswordField", &TextEditor::isPasswordField);
    c.Field("m_HasFocus", &TextEditor::m_HasFocus, SR::FieldAttr::Private);
    c.Field("scrollOffset", &TextEditor::scrollOffset);
    c.Field("m_TextHeightPotentiallyChanged", &TextEditor::m_TextHeightPotentiallyChanged, SR::FieldAttr::Private);
    c.Field("graphicalCursorPos", &TextEditor::graphicalCursorPos);
    c.Field("m_iAltCursorPos", &TextEditor::m_iAltCursorPos, SR::FieldAttr::Private);
    c.Constructor(&TextEditor::ScriptConstructor);
    c.Method<&TextEditor::ClearCursorPos>("ClearCursorPos");
    c.Method<&TextEditor::OnFocus>("OnFocus");
    c.Method<&TextEditor::SelectAll>("SelectAll");
    c.Method<&TextEditor::DeleteSelection>("DeleteSelection");
    c.Method<&TextEditor::ReplaceSelection>("ReplaceSelection");
    c.Method<&TextEditor::UpdateScrollOffset>("UpdateScrollOffset");
    c.Method<&TextEditor::Copy>("Copy");
    c.Method<&TextEditor::Paste>("Paste");
}

namespace OrvexEngine
{
void TextEditor::ScriptConstructor()
{
    pos = selectPos = controlID = 0;
    content = GUIContent::New();
    style = GUIStyle::get_none();
    position = Rect(0.0f, 0.0f, 0.0f, 0.0f);
    multiline = hasHorizontalCursorPos = isPasswordField = m_HasFocus = false;
    scrollOffset = Vector2(0.0f, 0.0f);
    m_TextHeightPotentiallyChanged = false;
    graphicalCursorPos = Vector2(0.0f, 0.0f);
    m_iAltCursorPos = -1;
}

Ref<TextEditor> TextEditor::New()
{
    Ref<TextEditor> editor = SR::New<TextEditor>();
    editor->ScriptConstructor();
    return editor;
}

std::u16string TextEditor::Text() const
{
    const Ref<SR::String> text = content->get_text();
    return text ? std::u16string(text->View()) : std::u16string();
}

void TextEditor::SetText(const std::u16string& text)
{
    content->set_text(SR::String::New(text));
}

void TextEditor::ClearCursorPos()
{
    hasHorizontalCursorPos = false;
    m_iAltCursorPos = -1;
}

void TextEditor::OnFocus()
{
    if (multiline)
        pos = selectPos = 0;
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::SelectAll()
{
    pos = 0;
    selectPos = int32_t(Text().size());
    ClearCursorPos();
}

bool TextEditor::DeleteSelection()
{
    const std::u16string text = Text();
    const int32_t n = int32_t(text.size());
    pos = std::min(pos, n);
    selectPos = std::min(selectPos, n);
    if (pos == selectPos)
        return false;
    if (pos < selectPos)
    {
        SetText(text.substr(0, size_t(pos)) + text.substr(size_t(selectPos)));
        selectPos = pos;
    }
    else
    {
        SetText(text.substr(0, size_t(selectPos)) + text.substr(size_t(pos)));
        pos = selectPos;
    }
    ClearCursorPos();
    return true;
}

void TextEditor::ReplaceSelection(Ref<SR::String> replace)
{
    const std::u16string inserted(SR::CheckNotNull(replace.Get())->View());
    DeleteSelection();
    std::u16string text = Text();
    text.insert(size_t(pos), inserted);
    SetText(text);
    pos = selectPos = pos + int32_t(inserted.size());
    ClearCursorPos();
    UpdateScrollOffset();
    m_TextHeightPotentiallyChanged = true;
}

void TextEditor::UpdateScrollOffset()
{
    GUIStyle& s = *SR::CheckNotNull(style.Get());
    graphicalCursorPos = s.GetCursorPixelPosition(Rect(0.0f, 0.0f, position.m_Width, position.m_Height), content, pos);
    const Ref<RectOffset> padding = s.get_padding();
    const Rect r = padding->Remove(position);
    const Vector2 contentSize(s.CalcSize(content).x, s.CalcHeight(content, position.m_Width));
    if (contentSize.x < position.m_Width)
        scrollOffset.x = 0.0f;
    else
    {
        if (graphicalCursorPos.x + 1.0f > scrollOffset.x + r.m_Width)
            scrollOffset.x = graphicalCursorPos.x - r.m_Width;
        if (graphicalCursorPos.x < scrollOffset.x + float(padding->get_left()))
            scrollOffset.x = graphicalCursorPos.x - float(padding->get_left());
    }
    if (contentSize.y < r.m_Height)
        scrollOffset.y = 0.0f;
    else
    {
        const float h = s.get_lineHeight();
        const float top = float(padding->get_top());
        if (graphicalCursorPos.y + h > scrollOffset.y + r.m_Height + top)
            scrollOffset.y = graphicalCursorPos.y - r.m_Height - top + h;
        if (graphicalCursorPos.y < scrollOffset.y + top)
            scrollOffset.y = graphicalCursorPos.y - top;
        if (scrollOffset.y > 0.0f && contentSize.y - scrollOffset.y < r.m_Height)
            scrollOffset.y = contentSize.y - r.m_Height - top - float(padding->get_bottom());
    }
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
}

void TextEditor::Copy()
{
    if (selectPos == pos || isPasswordField)
        return;
    const std::u16string text = Text();
    const size_t from = std::min(size_t(std::min(pos, selectPos)), text.size());
    const size_t to = std::min(size_t(std::max(pos, selectPos)), text.size());
    GUIUtility::set_systemCopyBuffer(SR::String::New(text.substr(from, to - from)));
}

bool TextEditor::Paste()
{
    Ref<SR::String> pasted = GUIUtility::get_systemCopyBuffer();
    if (!pasted || pasted->GetLength() == 0)
        return false;
    ReplaceSelection(pasted);
    return true;
}
} // namespace OrvexEngine
