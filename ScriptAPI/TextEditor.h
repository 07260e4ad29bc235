#pragma once

// OrvexEngine.TextEditor: the editing state of a text control (the content,
// a cursor and a selection as character indices, the scroll offset that
// keeps the cursor in view). This build selects, deletes, replaces, copies to
// and pastes from the process's copy buffer; it reads no keys. After every
// operation 0 <= pos, selectPos <= the text's length.

#include "Host/ScriptRuntime/ScriptRuntime.h"
#include "ScriptAPI/GUIContent.h"
#include "ScriptAPI/GUIStyle.h"

namespace OrvexEngine
{
class TextEditor final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(TextEditor, ScriptRuntime::Object)
public:
    void ScriptConstructor();
    static Ref<TextEditor> New();

    void ClearCursorPos();
    // Multi-line: cursor to the start; single-line: everything selected.
    void OnFocus();
    void SelectAll();
    bool DeleteSelection();
    void ReplaceSelection(Ref<ScriptRuntime::String> replace);
    void UpdateScrollOffset();
    void Copy();
    bool Paste();

    int32_t pos;
    int32_t selectPos;
    int32_t controlID;
    Ref<GUIContent> content;
    Ref<GUIStyle> style;
    Rect position;
    bool multiline;
    bool hasHorizontalCursorPos;
    bool isPasswordField;
    bool m_HasFocus;
    Vector2 scrollOffset;
    bool m_TextHeightPotentiallyChanged;
    Vector2 graphicalCursorPos;
    int32_t m_iAltCursorPos;

private:
    std::u16string Text() const;
    void SetText(const std::u16string& text);
};
} // namespace OrvexEngine
