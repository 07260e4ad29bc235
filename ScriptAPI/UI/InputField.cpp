/*
 * Runs an editable text field: it takes key events or the text of an on-screen keyboard, filters
 * each character, edits the string and draws the caret or selection. Focus is requested by
 * ActivateInputField and takes effect in the next LateUpdate, which sets m_AllowInput; most of the
 * input and caret code does nothing while that flag is false. Edits change the text and two
 * positions, the anchor m_CaretPosition and the focus m_CaretSelectPosition, and UpdateLabel then
 * lays out the whole string and hands the text component just the window from m_DrawStart to
 * m_DrawEnd. Indices taken from that component are relative to the window and need m_DrawStart
 * added. Caret and highlight quads go to a separate renderer during the canvas rebuild, and
 * DeactivateInputField ends the session, restoring the old text if it was cancelled.
 */
#include "ScriptAPI/UI/InputField.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <locale.h>

#include "ScriptAPI/Application.h"
#include "ScriptAPI/Canvas.h"
#include "ScriptAPI/GUIUtility.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/SerializationAttributes.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/YieldInstructions.h"
#include "ScriptAPI/UI/LayoutGroups.h"
#include "ScriptAPI/UI/SetPropertyUtility.h"
#include "ScriptAPI/UI/Text.h"

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace OrvexEngine
{
namespace UI
{
using EventSystems::BaseEventData;
using EventSystems::EventSystem;
using EventSystems::IsAlive;
using EventSystems::PointerEventData;

namespace
{
constexpr char16_t kDecimalPointMarker = u'.';
constexpr char16_t kApostropheMarker = u'\'';

// Letter classes and case mapping of any script, under a UTF-8 locale made
// once; the process locale is left alone.
locale_t LetterLocale()
{
    static locale_t locale = []
    {
        // If the UTF-8 locale can't be made, the plain C locale takes its place, and then just the
        // ASCII letters count as letters and change case.
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
        return l != locale_t(0) ? l : newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }();
    return locale;
}

bool IsAsciiLetterOrDigit(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

// Copies the characters out and turns null into an empty string, so callers can compare and slice
// without a null test. It also makes null and empty equal wherever two views are compared, as in
// set_text.
std::u16string View(const Ref<SR::String>& s)
{
    return s ? std::u16string(s->View()) : std::u16string();
}

int32_t Length(const Ref<SR::String>& s)
{
    return s ? int32_t(s->GetLength()) : 0;
}

// Takes a snapshot of the generator's list, so later calls to Populate don't disturb a loop over
// the result. A null list gives an empty vector. The copy costs time in proportion to the text, so
// callers fetch it once before their loops.
std::vector<UICharInfo> Characters(const Ref<TextGenerator>& gen)
{
    std::vector<UICharInfo> out;
    Ref<SR::List<UICharInfo>> list = gen->get_characters();
    for (int32_t i = 0; list && i < list->Count(); i++)
        out.push_back((*list)[i]);
    return out;
}

std::vector<UILineInfo> Lines(const Ref<TextGenerator>& gen)
{
    std::vector<UILineInfo> out;
    Ref<SR::List<UILineInfo>> list = gen->get_lines();
    for (int32_t i = 0; list && i < list->Count(); i++)
        out.push_back((*list)[i]);
    return out;
}

// Out-of-range indices, negative ones included, give a default entry instead of reading past the
// vector. The layout loops count up to the generator's visible count, which need not match the
// length of the list.
UICharInfo CharAt(const std::vector<UICharInfo>& chars, int32_t i)
{
    if (i < 0 || size_t(i) >= chars.size())
        return UICharInfo{};
    return chars[size_t(i)];
}
} // namespace

Ref<InputField::OnValidateInput> InputField::OnValidateInput::Create(Function function)
{
    Ref<OnValidateInput> hook = SR::New<OnValidateInput>();
    hook->m_Function = std::move(function);
    return hook;
}

int32_t InputField::RunningPlatform()
{
    // s_RunningPlatform, when set, replaces the real platform for the whole class, since the
    // platform tests here go through this method.
    return s_RunningPlatform ? s_RunningPlatform() : int32_t(Application::get_platform());
}

// Decides between the two input paths. When true, text comes from the on-screen keyboard through
// LateUpdate and both Append overloads return at once; when false, it comes from key events
// through KeyPressed.
bool InputField::KeyboardSupported()
{
    switch (RunningPlatform())
    {
    case 8:
    case 11:
    case 21:
    case 22:
        return true;
    default:
        return false;
    }
}

void InputField::ScriptConstructor()
{
    m_AsteriskChar = u'*';
    m_CaretBlinkRate = 1.7f;
    m_SelectionColor = Color(168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f);
    m_EndEdit = Events::NewEvent<SubmitEvent>();
    m_OnValueChange = Events::NewEvent<OnChangeEvent>();
    // Both strings start non-null, so a cancel or an event raised before the first edit still has
    // a string to pass on.
    m_Text = SR::String::FromUtf8("");
    m_OriginalText = SR::String::FromUtf8("");
    // One event object is made here and refilled by PopEvent for each queued event, so
    // OnUpdateSelected allocates none of its own.
    m_ProcessingEvent = Event::New();
}

std::u16string InputField::Str() const
{
    return View(get_text());
}

int32_t InputField::CompositionLength() const
{
    return Length(Input::get_compositionString());
}

// Limits a position to 0 through the text length, both included, since a caret may stand after the
// last character. For "abc", 7 becomes 3 and -1 becomes 0. The limit comes from the current text,
// so store a new text before setting positions meant for it.
int32_t InputField::ClampPos(int32_t pos) const
{
    return std::clamp(pos, 0, Length(get_text()));
}

bool InputField::SelectedHere() const
{
    Ref<EventSystem> current = EventSystem::get_current();
    return current && current->get_currentSelectedGameObject().Get() == get_gameObject().Get();
}

// ---- Properties --------------------------------------------------------------------------

Ref<SR::String> InputField::get_text() const
{
    // While the on-screen keyboard is active and this object is selected, the keyboard holds the
    // live text and m_Text lags behind until LateUpdate has filtered and copied it. Code that
    // needs the last accepted text reads m_Text directly.
    if (KeyboardSupported() && m_Keyboard && m_Keyboard->get_active() && SelectedHere())
        return m_Keyboard->get_text();
    return m_Text;
}

// Assigned text is taken as it is, without character validation or the length limit. Equal text
// returns early, so a change handler that assigns the same value again doesn't loop.
void InputField::set_text(Ref<SR::String> value)
{
    if (View(get_text()) == View(value))
        return;
    m_Text = value ? value : SR::String::FromUtf8("");
    // The keyboard must get the new text too; otherwise get_text would go on returning the old one
    // and LateUpdate would copy it back over m_Text.
    if (m_Keyboard)
        m_Keyboard->set_text(m_Text);
    if (Length(m_Text) < m_CaretPosition)
        m_CaretPosition = m_CaretSelectPosition = Length(m_Text);
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::set_textComponent(Ref<Text> value)
{
    SetPropertyUtility::SetClass(m_TextComponent, std::move(value));
}
void InputField::set_placeholder(Ref<Graphic> value)
{
    SetPropertyUtility::SetClass(m_Placeholder, std::move(value));
}
void InputField::set_onEndEdit(Ref<SubmitEvent> value)
{
    SetPropertyUtility::SetClass(m_EndEdit, std::move(value));
}
void InputField::set_onValueChange(Ref<OnChangeEvent> value)
{
    SetPropertyUtility::SetClass(m_OnValueChange, std::move(value));
}
void InputField::set_onValidateInput(Ref<OnValidateInput> value)
{
    SetPropertyUtility::SetClass(m_OnValidateInput, std::move(value));
}
void InputField::set_characterLimit(int32_t value)
{
    SetPropertyUtility::SetStruct(m_CharacterLimit, value);
}
void InputField::set_asteriskChar(char16_t value)
{
    SetPropertyUtility::SetStruct(m_AsteriskChar, value);
}
void InputField::set_selectionColor(Color value)
{
    SetPropertyUtility::SetColor(m_SelectionColor, value);
}
void InputField::set_caretBlinkRate(float value)
{
    // A new rate matters at once only while focused. SetCaretActive starts the blinking if none is
    // running, or leaves the caret steadily on for a rate of zero or less.
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}
void InputField::set_contentType(ContentType value)
{
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}
// Standard and Autocorrected leave the line type open in their presets, so changing it keeps those
// two content types. With any other preset the field becomes Custom, because its settings no
// longer match the preset.
void InputField::set_lineType(LineType value)
{
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot({ContentType::Standard, ContentType::Autocorrected});
}
// The input type, keyboard type and validation belong to every preset, so changing one of them by
// hand turns the content type into Custom.
void InputField::set_inputType(InputType value)
{
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}
void InputField::set_keyboardType(TouchScreenKeyboardType value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}
void InputField::set_characterValidation(CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

bool InputField::get_shouldHideMobileInput() const
{
    // The stored flag counts on three of the platforms; on all others the answer is true, whatever
    // was set.
    switch (RunningPlatform())
    {
    case 8:
    case 11:
    case 22:
        return m_HideMobileInput;
    default:
        return true;
    }
}
void InputField::set_shouldHideMobileInput(bool value)
{
    SetPropertyUtility::SetStruct(m_HideMobileInput, value);
}

// Sets anchor and focus to the same place, which clears any selection. While an input method is
// composing, neither call has an effect; the Internal setters below skip that test, so editing
// code can still move the caret.
void InputField::set_caretPosition(int32_t value)
{
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}
void InputField::set_selectionAnchorPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = ClampPos(value);
}
void InputField::set_selectionFocusPosition(int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = ClampPos(value);
}
void InputField::set_caretPositionInternal(int32_t value)
{
    m_CaretPosition = ClampPos(value);
}
void InputField::set_caretSelectPositionInternal(int32_t value)
{
    m_CaretSelectPosition = ClampPos(value);
}

Ref<TextGenerator> InputField::get_cachedInputTextGenerator()
{
    if (!m_InputTextCache)
        m_InputTextCache = TextGenerator::New();
    return m_InputTextCache;
}

// ---- Content types and validation --------------------------------------------------------

void InputField::EnforceContentType()
{
    using K = TouchScreenKeyboardType;
    // The fields are written directly and not through their setters, because those would call
    // SetToCustom and throw away the content type being applied. A null line pointer leaves the
    // current line type alone.
    auto preset = [this](LineType* line, InputType input, K keyboard, CharacterValidation validation)
    {
        if (line != nullptr)
            m_LineType = *line;
        m_InputType = input;
        m_KeyboardType = keyboard;
        m_CharacterValidation = validation;
    };
    LineType single = LineType::SingleLine;
    switch (m_ContentType)
    {
    case ContentType::Standard:
        preset(nullptr, InputType::Standard, K::Default, CharacterValidation::None);
        break;
    case ContentType::Autocorrected:
        preset(nullptr, InputType::AutoCorrect, K::Default, CharacterValidation::None);
        break;
    case ContentType::IntegerNumber:
        preset(&single, InputType::Standard, K::NumberPad, CharacterValidation::Integer);
        break;
    case ContentType::DecimalNumber:
        preset(&single, InputType::Standard, K::NumbersAndPunctuation, CharacterValidation::Decimal);
        break;
    case ContentType::Alphanumeric:
        preset(&single, InputType::Standard, K::ASCIICapable, CharacterValidation::Alphanumeric);
        break;
    case ContentType::Name:
        preset(&single, InputType::Standard, K::Default, CharacterValidation::Name);
        break;
    case ContentType::EmailAddress:
        preset(&single, InputType::Standard, K::EmailAddress, CharacterValidation::EmailAddress);
        break;
    case ContentType::Password:
        preset(&single, InputType::Password, K::Default, CharacterValidation::None);
        break;
    case ContentType::Pin:
        preset(&single, InputType::Password, K::NumberPad, CharacterValidation::Integer);
        break;
    // Custom changes nothing, so a field that drops out of a preset keeps the preset's other
    // settings.
    case ContentType::Custom:
        break;
    }
}

void InputField::SetToCustom()
{
    if (m_ContentType != ContentType::Custom)
        set_contentType(ContentType::Custom);
}

void InputField::SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed)
{
    if (m_ContentType == ContentType::Custom)
        return;
    if (std::find(allowed.begin(), allowed.end(), m_ContentType) != allowed.end())
        return;
    set_contentType(ContentType::Custom);
}

// Returns the character to insert, which may differ from the one typed, or 0 to refuse it. The
// text passed in is the text before the insertion and pos is where the character would go. A
// disabled component, or validation None, lets everything through.
char16_t InputField::Validate(Ref<SR::String> textRef, int32_t pos, char16_t ch)
{
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const std::u16string text = View(textRef);
    const int32_t length = int32_t(text.size());
    // Clamps the index, so asking past the end gives the last character: with "Mary" and pos 4 it
    // gives 'y'. The text must not be empty, since the range would then run from 0 to -1; the
    // callers below test the length first.
    auto at = [&](int32_t i) { return text[size_t(std::clamp(i, 0, length - 1))]; };
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
        // Nothing may go in front of an existing minus sign: with "-5" and the caret at 0, both a
        // digit and a second minus are refused.
        if (pos == 0 && length > 0 && text[0] == u'-')
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && pos == 0)
            return ch;
        // One decimal point is allowed in the whole text, so "1.5" refuses another wherever the
        // caret is. The point is a full stop, whatever the user's language settings are.
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            text.find(kDecimalPointMarker) == std::u16string::npos)
            return u'.';
        return 0;
    case CharacterValidation::Alphanumeric:
        return IsAsciiLetterOrDigit(ch) ? ch : 0;
    case CharacterValidation::Name:
    {
        // An empty text counts as following a space, so the first letter typed is capitalised.
        // Appending works the same way: after "Mary ", pos 5 clamps to the space and 'j' becomes
        // 'J', while after "Mary J" an 'O' becomes 'o'.
        const char16_t lastChar = length > 0 ? at(pos) : u' ';
        const char16_t nextChar = length > 0 ? at(pos + 1) : u'\n';
        const wint_t wc = wint_t(ch);
        if (iswalpha_l(wc, LetterLocale()))
        {
            if (iswlower_l(wc, LetterLocale()) && lastChar == u' ')
                return char16_t(towupper_l(wc, LetterLocale()));
            if (iswupper_l(wc, LetterLocale()) && lastChar != u' ' && lastChar != u'\'')
                return char16_t(towlower_l(wc, LetterLocale()));
            return ch;
        }
        if (ch == u' ')
        {
            // Refuses a space next to another space or an apostrophe, so "Mary " can't gain a
            // second one at its end.
            if (lastChar != u' ' && lastChar != u'\'' && nextChar != u' ' && nextChar != u'\'')
                return ch;
            return 0;
        }
        if (ch == u'\'')
        {
            // An apostrophe must follow something other than a space or another apostrophe, and
            // the text may hold just one. "O" accepts it; "O'Neil" refuses a second. The capital
            // after it survives because the upper-case rule above exempts a preceding apostrophe.
            if (lastChar != u' ' && lastChar != u'\'' && nextChar != u'\'' &&
                text.find(kApostropheMarker) == std::u16string::npos)
                return ch;
            return 0;
        }
        return 0;
    }
    case CharacterValidation::EmailAddress:
    {
        if (IsAsciiLetterOrDigit(ch))
            return ch;
        // The first @ is accepted anywhere and a second is refused. No check is made that the
        // finished text is a complete address; this works on single characters.
        if (ch == u'@' && text.find(u'@') == std::u16string::npos)
            return ch;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        if (ch == u'.')
        {
            if (length == 0)
                return ch;
            // Keeps dots from standing side by side: with "a." and pos 2, the clamped lookup finds
            // the dot and refuses another.
            return at(pos) != u'.' && at(pos + 1) != u'.' ? ch : 0;
        }
        return 0;
    }
    default:
        return 0;
    }
}

bool InputField::IsValidChar(char16_t c)
{
    if (c == 127)
        return false;
    // Tab and line feed pass without a font lookup, since they shape the layout and a font need
    // not have a glyph for them. Anything else must exist in the text component's font, so with no
    // component or font it is refused.
    if (c == u'\t' || c == u'\n')
        return true;
    if (!m_TextComponent || !m_TextComponent->get_font())
        return false;
    return m_TextComponent->get_font()->HasCharacter(c);
}

// ---- Editing -----------------------------------------------------------------------------

void InputField::Append(Ref<SR::String> input)
{
    if (KeyboardSupported())
        return;
    for (char16_t c : View(input))
        if (c >= 32)
            Append(c);
}

void InputField::Append(char16_t input)
{
    if (KeyboardSupported())
        return;
    char16_t c = input;
    // A custom hook replaces the built-in validation; the two never run together. Either can swap
    // the character for another or return 0 to drop it.
    if (m_OnValidateInput)
        c = m_OnValidateInput->Invoke(get_text(), get_caretPositionInternal(), input);
    else if (m_CharacterValidation != CharacterValidation::None)
        c = Validate(get_text(), get_caretPositionInternal(), input);
    if (c != 0)
        Insert(c);
}

void InputField::Insert(char16_t c)
{
    // The selection goes first, so the characters being replaced don't count towards the limit.
    // With a limit of 5 and "cd" selected in "abcde", typing x gives "abxe" and the caret moves
    // from 2 to 3.
    Delete();
    if (m_CharacterLimit > 0 && Length(get_text()) >= m_CharacterLimit)
        return;
    std::u16string text = Str();
    text.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(text.size()))), 1, c);
    // The text must be stored before the caret moves: the setters clamp to the current length, and
    // a caret at the end would otherwise stay one short. The label isn't refreshed here; for typed
    // and pasted text, OnUpdateSelected does it once after all queued keys.
    SetText(text);
    const int32_t next = get_caretPositionInternal() + 1;
    set_caretPositionInternal(next);
    set_caretSelectPositionInternal(next);
    SendOnValueChanged();
}

// Removes the characters between the two positions, in whichever order they lie, and puts both at
// the lower one. It raises no change event and doesn't refresh the label, so callers do that once
// for the whole edit.
void InputField::Delete()
{
    if (!get_hasSelection())
        return;
    const std::u16string text = Str();
    const int32_t a = std::clamp(get_caretPositionInternal(), 0, int32_t(text.size()));
    const int32_t f = std::clamp(get_caretSelectPositionInternal(), 0, int32_t(text.size()));
    const int32_t lo = std::min(a, f), hi = std::max(a, f);
    SetText(text.substr(0, size_t(lo)) + text.substr(size_t(hi)));
    set_caretPositionInternal(lo);
    set_caretSelectPositionInternal(lo);
}

void InputField::Backspace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        // With the caret at 0 there is nothing to remove, and the early return also skips the
        // change event. Otherwise the character before the caret goes: in "abc" with the caret at
        // 2, the result is "ac" with the caret at 1.
        const int32_t a = get_caretPositionInternal();
        if (a <= 0)
            return;
        std::u16string text = Str();
        text.erase(size_t(a - 1), 1);
        SetText(text);
        set_caretPositionInternal(a - 1);
        set_caretSelectPositionInternal(a - 1);
    }
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::ForwardSpace()
{
    if (get_hasSelection())
        Delete();
    else
    {
        // Removes the character after the caret, so the positions can stay as they are. At the end
        // of the text it returns without a change event.
        const int32_t a = get_caretPositionInternal();
        std::u16string text = Str();
        if (a >= int32_t(text.size()))
            return;
        text.erase(size_t(a), 1);
        SetText(text);
    }
    SendOnValueChanged();
    UpdateLabel();
}

Ref<SR::String> InputField::GetSelectedString() const
{
    if (!get_hasSelection())
        return SR::String::FromUtf8("");
    const std::u16string text = Str();
    const int32_t a = get_caretPositionInternal(), f = get_caretSelectPositionInternal();
    const int32_t lo = std::clamp(std::min(a, f), 0, int32_t(text.size()));
    const int32_t hi = std::clamp(std::max(a, f), 0, int32_t(text.size()));
    return SR::String::New(std::u16string_view(text).substr(size_t(lo), size_t(hi - lo)));
}

// The focus goes to 0 and the anchor to the end, not the other way round. UpdateLabel scrolls to
// the focus, so a long text shows its beginning after being selected.
void InputField::SelectAll()
{
    set_caretPositionInternal(Length(get_text()));
    set_caretSelectPositionInternal(0);
}

// With shift just the focus moves, which extends the selection; without it both positions move and
// the selection is dropped. MoveTextEnd works the same way at the other end.
void InputField::MoveTextStart(bool shift)
{
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    const int32_t length = Length(get_text());
    if (shift)
        set_caretSelectPositionInternal(length);
    else
    {
        set_caretPositionInternal(length);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

// Looks for a separator from one past the focus and returns the index after it. With a separator
// at index 2 and the focus at 0, the answer is 3. If none is left, it returns the text length.
int32_t InputField::FindtNextWordBegin() const
{
    const std::u16string text = Str();
    const int32_t f = get_caretSelectPositionInternal();
    if (f + 1 >= int32_t(text.size()))
        return int32_t(text.size());
    const size_t i = text.find_first_of(std::u16string_view(kSeparators, 3), size_t(f + 1));
    return i == std::u16string::npos ? int32_t(text.size()) : int32_t(i) + 1;
}

int32_t InputField::FindtPrevWordBegin() const
{
    const std::u16string text = Str();
    const int32_t f = get_caretSelectPositionInternal();
    // The search runs backwards from two before the focus, so the separator just before the
    // current word is skipped. With a separator at 2 and the focus at 3, where a word begins, it
    // starts at 1 and goes on to the word before.
    if (f - 2 < 0)
        return 0;
    const size_t i = text.find_last_of(std::u16string_view(kSeparators, 3), size_t(f - 2));
    return i == std::u16string::npos ? 0 : int32_t(i) + 1;
}

void InputField::MoveLeft(bool shift, bool ctrl)
{
    const int32_t a = get_caretPositionInternal(), f = get_caretSelectPositionInternal();
    // An existing selection without shift collapses to its lower end and the caret goes no
    // further. With anchor 2 and focus 5, left gives 2, and MoveRight in the same state gives 5.
    if (get_hasSelection() && !shift)
    {
        set_caretPositionInternal(std::min(a, f));
        set_caretSelectPositionInternal(std::min(a, f));
        return;
    }
    // This can give -1 at the start of the text, and f + 1 in MoveRight can pass the end; the
    // position setters clamp both.
    const int32_t p = ctrl ? FindtPrevWordBegin() : f - 1;
    if (!shift)
        set_caretPositionInternal(p);
    set_caretSelectPositionInternal(p);
}

void InputField::MoveRight(bool shift, bool ctrl)
{
    const int32_t a = get_caretPositionInternal(), f = get_caretSelectPositionInternal();
    if (get_hasSelection() && !shift)
    {
        set_caretPositionInternal(std::max(a, f));
        set_caretSelectPositionInternal(std::max(a, f));
        return;
    }
    const int32_t p = ctrl ? FindtNextWordBegin() : f + 1;
    if (!shift)
        set_caretPositionInternal(p);
    set_caretSelectPositionInternal(p);
}

int32_t InputField::DetermineCharacterLine(int32_t charPos, const Ref<TextGenerator>& generator) const
{
    if (!get_multiLine())
        return 0;
    const std::vector<UILineInfo> lines = Lines(generator);
    for (size_t i = 0; i + 1 < lines.size(); i++)
        if (charPos < lines[i + 1].startCharIdx)
            return int32_t(i);
    return int32_t(lines.size()) - 1;
}

int32_t InputField::GetLineStartPosition(const Ref<TextGenerator>& gen, int32_t line)
{
    const std::vector<UILineInfo> lines = Lines(gen);
    if (lines.empty())
        return 0;
    return lines[size_t(std::clamp(line, 0, int32_t(lines.size()) - 1))].startCharIdx;
}

int32_t InputField::GetLineEndPosition(const Ref<TextGenerator>& gen, int32_t line)
{
    line = std::max(line, 0);
    const std::vector<UILineInfo> lines = Lines(gen);
    if (size_t(line) + 1 < lines.size())
        return lines[size_t(line) + 1].startCharIdx;
    return gen->get_characterCountVisible();
}

float InputField::SumLineHeights(int32_t endLine, const Ref<TextGenerator>& generator)
{
    float height = 0.0f;
    const std::vector<UILineInfo> lines = Lines(generator);
    // Lines past the generator's last one add nothing rather than being read.
    for (int32_t i = 0; i < endLine && size_t(i) < lines.size(); i++)
        height += float(lines[size_t(i)].height);
    return height;
}

// Both ends of the window count as visible, because a caret can stand just after the last drawn
// character.
bool InputField::IsSelectionVisible() const
{
    const auto inWindow = [this](int32_t pos) { return pos >= m_DrawStart && pos <= m_DrawEnd; };
    return inWindow(get_caretPositionInternal()) && inWindow(get_caretSelectPositionInternal());
}

int32_t InputField::LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar)
{
    Ref<TextGenerator> gen = get_cachedInputTextGenerator();
    if (originalPos >= gen->get_characterCountVisible())
        return 0;
    const std::vector<UICharInfo> chars = Characters(gen);
    const float x = CharAt(chars, originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    // On the first line there is nowhere to go up to, so the flag decides between jumping to the
    // start of the text and staying put.
    if (line <= 0)
        return goToFirstChar ? 0 : originalPos;
    const int32_t lineStart = GetLineStartPosition(gen, line);
    // Walks the line above until a character starts at or right of the caret's x, which keeps the
    // caret in about the same column. If that line is too short, the result is its last index:
    // with lines starting at 0 and 5, that is 4.
    for (int32_t i = GetLineStartPosition(gen, line - 1); i < lineStart - 1; i++)
        if (CharAt(chars, i).cursorPos.x >= x)
            return i;
    return lineStart - 1;
}

int32_t InputField::LineDownCharacterPosition(int32_t originalPos, bool goToLastChar)
{
    Ref<TextGenerator> gen = get_cachedInputTextGenerator();
    const int32_t length = Length(get_text());
    if (originalPos >= gen->get_characterCountVisible())
        return length;
    const std::vector<UICharInfo> chars = Characters(gen);
    const float x = CharAt(chars, originalPos).cursorPos.x;
    const int32_t line = DetermineCharacterLine(originalPos, gen);
    // From the last line, the flag chooses between the end of the text and staying where the caret
    // is. Otherwise the line below is searched by x in the same way as in LineUpCharacterPosition.
    if (line + 1 >= gen->get_lineCount())
        return goToLastChar ? length : originalPos;
    const int32_t end = GetLineEndPosition(gen, line + 1);
    for (int32_t i = GetLineStartPosition(gen, line + 1); i < end; i++)
        if (CharAt(chars, i).cursorPos.x >= x)
            return i;
    return end;
}

void InputField::MoveUp(bool shift, bool goToFirstChar)
{
    // A selection without shift first collapses to its lower end, and the move up then starts from
    // there. This differs from MoveLeft, which stops after collapsing. A single-line field has no
    // line above, so up means the start of the text, and in MoveDown down means the end.
    if (get_hasSelection() && !shift)
    {
        const int32_t lo = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(lo);
        set_caretSelectPositionInternal(lo);
    }
    const int32_t p = get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (!shift)
        set_caretPositionInternal(p);
    set_caretSelectPositionInternal(p);
}

void InputField::MoveDown(bool shift, bool goToLastChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t hi = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(hi);
        set_caretSelectPositionInternal(hi);
    }
    const int32_t p = get_multiLine() ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                      : Length(get_text());
    if (!shift)
        set_caretPositionInternal(p);
    set_caretSelectPositionInternal(p);
}

// ---- Keys and the copy buffer ------------------------------------------------------------

Ref<SR::String> InputField::get_clipboard()
{
    Ref<SR::String> value = GUIUtility::get_systemCopyBuffer();
    return value ? value : SR::String::FromUtf8("");
}

void InputField::set_clipboard(Ref<SR::String> value)
{
    // Copying an empty selection leaves the buffer as it was.
    if (Length(value) > 0)
        GUIUtility::set_systemCopyBuffer(std::move(value));
}

InputField::EditState InputField::KeyPressed(Ref<Event> evt)
{
    const int32_t m = int32_t(evt->get_modifiers());
    const int32_t platform = RunningPlatform();
    // On three platforms modifier bit 8 plays the part of ctrl and on the rest bit 2 does. With
    // modifiers 3 on one of the rest, shift and ctrl are both set, so ctrlOnly is false and the
    // copy, cut, paste and select-all cases do nothing.
    const bool commandShortcut = platform == 0 || platform == 1 || platform == 3;
    const bool shift = (m & 1) != 0;
    const bool ctrl = (m & (commandShortcut ? 8 : 2)) != 0;
    const bool alt = (m & 4) != 0;
    const bool ctrlOnly = ctrl && !alt && !shift;
    // A password or PIN never leaves the field in clear through the copy buffer.
    const bool secret = m_InputType == InputType::Password;

    switch (int32_t(evt->get_keyCode()))
    {
    case 8:
        Backspace();
        return EditState::Continue;
    case 127:
        ForwardSpace();
        return EditState::Continue;
    case 13:
    case 271:
        // Where a new line is allowed, the key falls through to the character code below, which
        // inserts a line feed. In the other line types it ends the editing.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case 27:
        // The flag must be set before Finish is returned, since DeactivateInputField reads it to
        // decide whether to restore the original text.
        m_WasCanceled = true;
        return EditState::Finish;
    case 97:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        break;
    case 99:
        if (ctrlOnly)
        {
            if (!secret)
                set_clipboard(GetSelectedString());
            return EditState::Continue;
        }
        break;
    case 118:
        if (ctrlOnly)
        {
            // Paste stays available for a password field, unlike copy and cut. It goes through
            // Append, so the pasted text meets the same validation and limit as typing.
            Append(get_clipboard());
            return EditState::Continue;
        }
        break;
    case 120:
        if (ctrlOnly)
        {
            if (!secret)
            {
                set_clipboard(GetSelectedString());
                // Delete raises no event and draws nothing, so the change event and the label
                // refresh follow here by hand.
                Delete();
                SendOnValueChanged();
                UpdateLabel();
            }
            return EditState::Continue;
        }
        break;
    case 273:
        MoveUp(shift, true);
        return EditState::Continue;
    case 274:
        MoveDown(shift, true);
        return EditState::Continue;
    case 275:
        MoveRight(shift, ctrl);
        return EditState::Continue;
    case 276:
        MoveLeft(shift, ctrl);
        return EditState::Continue;
    case 278:
        MoveTextStart(shift);
        return EditState::Continue;
    case 279:
        MoveTextEnd(shift);
        return EditState::Continue;
    default:
        break;
    }

    char16_t c = evt->get_character();
    // A single-line field swallows tab; a multi-line field goes on and inserts it.
    if (!get_multiLine() && c == u'\t')
        return EditState::Continue;
    // Codes 3 and 13 become a line feed, so the text holds one kind of line break and later tests
    // need to look for just that.
    if (c == 3 || c == 13)
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    // A key that yields no character while an input method is composing may have changed the
    // composition, which UpdateLabel shows at the caret.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

// Drains the event queue, acting on key presses alone. The label is refreshed once at the end, so
// several queued keys cost one layout. When a key finishes the editing, the loop stops and the
// remaining events stay in the queue.
void InputField::OnUpdateSelected(Ref<BaseEventData> eventData)
{
    if (!m_AllowInput)
        return;
    bool consumed = false;
    while (Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() != EventType::KeyDown)
            continue;
        consumed = true;
        if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
        {
            DeactivateInputField();
            break;
        }
    }
    if (consumed)
        UpdateLabel();
    if (eventData)
        eventData->Use();
}

void InputField::SendOnValueChanged()
{
    if (m_OnValueChange)
        m_OnValueChange->Invoke(get_text());
}

// Passes m_Text and not get_text, so listeners get the text the field itself has stored rather
// than a live keyboard's copy.
void InputField::SendOnSubmit()
{
    if (m_EndEdit)
        m_EndEdit->Invoke(m_Text);
}

void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

// ---- Activation and the on-screen keyboard -----------------------------------------------

void InputField::ActivateInputField()
{
    if (!m_TextComponent || !m_TextComponent->get_font() || !IsActive() || !IsInteractable())
        return;
    if (m_AllowInput && m_Keyboard && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    Ref<EventSystem> current = EventSystem::get_current();
    if (!current)
        SR::RaiseNullReferenceException();
    if (current->get_currentSelectedGameObject().Get() != get_gameObject().Get())
        current->SetSelectedGameObject(get_gameObject(), current->get_baseEventDataCache());
    if (KeyboardSupported())
    {
        if (Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        // Auto-correction is requested for the AutoCorrect input type alone; a password is opened
        // with it off and with the extra last argument set.
        m_Keyboard = m_InputType == InputType::Password
                         ? TouchScreenKeyboard::Open(m_Text, m_KeyboardType, false, get_multiLine(), true)
                         : TouchScreenKeyboard::Open(m_Text, m_KeyboardType, m_InputType == InputType::AutoCorrect,
                                                     get_multiLine());
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        OnFocus();
    }
    // This must come before the two calls below. SetCaretVisible returns at once while it is
    // false, and UpdateLabel would treat the field as unfocused and reset the visible window.
    m_AllowInput = true;
    // Kept so that a cancelled session can put the text back as it was when focus began.
    m_OriginalText = get_text();
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    // Cleared before anything else runs, so an event handler that calls back into this method
    // returns at the guard, and the label refresh inside set_text already treats the field as
    // unfocused.
    m_AllowInput = false;
    if (m_TextComponent && IsInteractable())
    {
        // The restore comes before the keyboard is released, so the keyboard's copy is corrected
        // too, and before SendOnSubmit, so the end-edit listeners get the restored text and not
        // the discarded one.
        if (m_WasCanceled)
            set_text(m_OriginalText);
        if (m_Keyboard)
        {
            m_Keyboard->set_active(false);
            m_Keyboard = nullptr;
        }
        // With both positions at 0, the next layout shows the text from its beginning.
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void InputField::AssignPositioningIfNeeded()
{
    if (m_TextComponent && caretRectTrans)
    {
        Ref<RectTransform> text = m_TextComponent->get_rectTransform();
        // Keeps the caret object's rectangle on top of the text's, so the same local coordinates
        // mean the same place in both. The comparison runs each time LateUpdate gets this far, and
        // the writes happen just when something has moved.
        if (text && (caretRectTrans->get_localPosition() != text->get_localPosition() ||
                     caretRectTrans->get_anchorMin() != text->get_anchorMin() ||
                     caretRectTrans->get_anchorMax() != text->get_anchorMax() ||
                     caretRectTrans->get_anchoredPosition() != text->get_anchoredPosition() ||
                     caretRectTrans->get_sizeDelta() != text->get_sizeDelta() ||
                     caretRectTrans->get_pivot() != text->get_pivot()))
        {
            caretRectTrans->set_localPosition(text->get_localPosition());
            caretRectTrans->set_localRotation(text->get_localRotation());
            caretRectTrans->set_localScale(text->get_localScale());
            caretRectTrans->set_anchorMin(text->get_anchorMin());
            caretRectTrans->set_anchorMax(text->get_anchorMax());
            caretRectTrans->set_anchoredPosition(text->get_anchoredPosition());
            caretRectTrans->set_sizeDelta(text->get_sizeDelta());
            caretRectTrans->set_pivot(text->get_pivot());
        }
    }
}

void InputField::LateUpdate()
{
    if (m_ShouldActivateNextUpdate)
    {
        if (!m_AllowInput)
        {
            ActivateInputFieldInternal();
            // Cleared after the call and not before: selecting the object inside it may run
            // OnSelect, which sets the flag again, and the field would then ask for activation
            // twice.
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    if (InPlaceEditing() || !m_AllowInput)
        return;

    AssignPositioningIfNeeded();

    // No keyboard, or one that has gone inactive, means the session is over. The cancel state is
    // copied first because OnDeselect leads to DeactivateInputField, which reads it. The event
    // argument is null since no event caused this.
    if (!m_Keyboard || !m_Keyboard->get_active())
    {
        if (m_Keyboard && m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
        return;
    }

    const std::u16string v = View(m_Keyboard->get_text());
    // The keyboard's text is filtered from scratch, each character being tested against what has
    // been accepted so far and placed at its end. With Integer validation, "1a2" keeps "1", drops
    // the a and then accepts the 2, giving "12".
    if (v != View(m_Text))
    {
        std::u16string built;
        for (char16_t c : v)
        {
            if (c == 3 || c == 13)
                c = u'\n';
            Ref<SR::String> sofar = SR::String::New(built);
            if (m_OnValidateInput)
                c = m_OnValidateInput->Invoke(sofar, int32_t(built.size()), c);
            else if (m_CharacterValidation != CharacterValidation::None)
                c = Validate(sofar, int32_t(built.size()), c);
            // In this line type a line feed ends the editing instead of being stored: text typed
            // before it is kept and anything after it is left out. The test is made on the
            // character after validation, so one that the filter refuses doesn't submit.
            if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
            {
                SetText(built);
                m_Keyboard->set_text(m_Text);
                OnDeselect(nullptr);
                return;
            }
            if (c != 0)
                built.push_back(c);
        }
        if (m_CharacterLimit > 0 && int32_t(built.size()) > m_CharacterLimit)
            built.resize(size_t(m_CharacterLimit));
        SetText(built);
        m_CaretPosition = m_CaretSelectPosition = ClampPos(int32_t(built.size()));
        // Writes back just when the filter or the limit changed something, such as "12" for "1a2";
        // otherwise the keyboard is left alone while the user types.
        if (built != v)
            m_Keyboard->set_text(m_Text);
        SendOnValueChanged();
        UpdateLabel();
    }

    // Comes after the copy above, so the last characters typed are stored before the session ends.
    // The pointer is tested again because a change listener may have deactivated the field and
    // released the keyboard.
    if (m_Keyboard && m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}

// ---- Selectable overrides and handlers ---------------------------------------------------

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (!m_Text)
        m_Text = SR::String::FromUtf8("");
    m_DrawStart = 0;
    m_DrawEnd = Length(m_Text);
    if (m_TextComponent)
    {
        // The callbacks are made once and kept, because OnDisable has to pass the same objects to
        // unregister them. The methods are found by name and the result is dereferenced directly,
        // so both names must stay registered, with no parameters, in the class description at the
        // end.
        if (!m_MarkGeometryCallback)
        {
            m_MarkGeometryCallback =
                Graphic::DirtyCallback::Create(Ref<SR::Object>(this), *GetClass().FindMethod("MarkGeometryAsDirty", 0));
            m_UpdateLabelCallback =
                Graphic::DirtyCallback::Create(Ref<SR::Object>(this), *GetClass().FindMethod("UpdateLabel", 0));
        }
        m_TextComponent->RegisterDirtyVerticesCallback(m_MarkGeometryCallback);
        m_TextComponent->RegisterDirtyVerticesCallback(m_UpdateLabelCallback);
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // SetCaretActive starts a blink just when this is null, so forgetting the old one lets the
    // caret blink again after the component is enabled anew.
    m_BlinkCoroutine = nullptr;
    DeactivateInputField();
    if (m_TextComponent)
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(m_MarkGeometryCallback);
        m_TextComponent->UnregisterDirtyVerticesCallback(m_UpdateLabelCallback);
    }
    // Must follow DeactivateInputField, which can queue a geometry rebuild for this element. The
    // empty vertex array then removes a caret or highlight that is still on display.
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (m_CachedInputRenderer)
        m_CachedInputRenderer->SetVertices(SR::ArrayRef<UIVertex>(), 0);
    Selectable::OnDisable();
}

// The first press goes through as Pressed and sets the flag; from then on every state is shown as
// Highlighted, so a focused field keeps its look when the pointer leaves. DeactivateInputField
// clears the flag.
void InputField::DoStateTransition(SelectionState state, bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

void InputField::OnSelect(Ref<BaseEventData> eventData)
{
    Selectable::OnSelect(eventData);
    ActivateInputField();
}

void InputField::OnDeselect(Ref<BaseEventData> eventData)
{
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

void InputField::OnPointerClick(Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(Ref<BaseEventData>)
{
    // Submitting on a selected but unfocused field starts editing; while it is focused, the key
    // belongs to KeyPressed.
    if (IsActive() && IsInteractable() && !m_AllowInput)
        m_ShouldActivateNextUpdate = true;
}

void InputField::Rebuild(CanvasUpdate update)
{
    // Geometry is built in the last stage before rendering, after the layout stages have settled
    // the text's rectangle, which the caret depends on.
    if (update == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

bool InputField::MayDrag(const Ref<PointerEventData>& eventData) const
{
    // A field with an on-screen keyboard object takes no pointer selection, so caret moves by
    // press and drag apply just to the key-event path.
    return const_cast<InputField*>(this)->IsActive() && const_cast<InputField*>(this)->IsInteractable() &&
           eventData->button == PointerEventData::InputButton::Left && m_TextComponent && !m_Keyboard;
}

void InputField::OnPointerDown(Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Ref<EventSystem> current = EventSystem::get_current();
    if (current)
        current->SetSelectedGameObject(get_gameObject(), eventData);
    // Focus is taken later, in LateUpdate, so this still tells whether the field was being edited
    // before the press. The press that brings focus therefore doesn't place the caret; a later one
    // does.
    const bool wasFocused = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    if (KeyboardSupported() && (!m_Keyboard || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    if (wasFocused)
    {
        // The text component holds just the visible window, so its character index is shifted into
        // the full text: with m_DrawStart 5, the fourth visible character, index 3, is position 8.
        const int32_t i = GetCharacterIndexFromPosition(ScreenToLocal(eventData->position)) + m_DrawStart;
        set_caretPositionInternal(i);
        set_caretSelectPositionInternal(i);
    }
    UpdateLabel();
    eventData->Use();
}

void InputField::OnBeginDrag(Ref<PointerEventData> eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnEndDrag(Ref<PointerEventData> eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnDrag(Ref<PointerEventData> eventData)
{
    if (!MayDrag(eventData))
        return;
    Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
    Vector2 local(0.0f, 0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->position,
                                                             eventData->get_pressEventCamera(), local);
    // Moves just the focus; the anchor stays where the press put it, so the selection grows from
    // there.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(local) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility::RectangleContainsScreenPoint(textRect, eventData->position,
                                                                                    eventData->get_pressEventCamera());
    // The handle keeps a second scroll loop from starting while one is running. The loop clears
    // the handle when it ends, so leaving the rectangle again can start a new one.
    if (m_DragPositionOutOfBounds && !m_DragCoroutine)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(eventData));
    eventData->Use();
}

// Scrolls on while the pointer is held outside the text, even if it doesn't move. Each pass moves
// the focus by one line or one character with shift on, extending the selection, refreshes the
// label and then waits. It ends once OnEndDrag clears m_UpdateDrag or OnDrag finds the pointer
// back inside.
SR::Enumerator InputField::MouseDragOutsideRect(Ref<PointerEventData> eventData)
{
    while (m_UpdateDrag && m_DragPositionOutOfBounds)
    {
        Ref<RectTransform> textRect = m_TextComponent->get_rectTransform();
        Vector2 local(0.0f, 0.0f);
        RectTransformUtility::ScreenPointToLocalPointInRectangle(textRect, eventData->position,
                                                                 eventData->get_pressEventCamera(), local);
        const Rect rect = textRect->get_rect();
        if (get_multiLine())
        {
            if (local.y > rect.get_yMax())
                MoveUp(true, true);
            else if (local.y < rect.get_yMin())
                MoveDown(true, true);
        }
        else
        {
            if (local.x < rect.get_xMin())
                MoveLeft(true, false);
            else if (local.x > rect.get_xMax())
                MoveRight(true, false);
        }
        UpdateLabel();
        co_yield WaitForSeconds::New(get_multiLine() ? kVScrollSpeed : kHScrollSpeed);
    }
    m_DragCoroutine = nullptr;
}

// ---- Display -----------------------------------------------------------------------------

void InputField::MarkGeometryAsDirty()
{
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this, Ref<SR::Object>(this));
}

void InputField::UpdateLabel()
{
    // Populate below can cause the text component to report a change, which would call this method
    // again; m_PreventFontCallback stops that recursion.
    if (!m_TextComponent || !m_TextComponent->get_font() || m_PreventFontCallback)
        return;
    std::u16string full = Str();
    const std::u16string composition = View(Input::get_compositionString());
    if (!composition.empty())
    {
        // The unfinished composition is shown at the caret but not stored in the text. With "ab",
        // the caret at 1 and "x" being composed, the label shows "axb".
        const size_t at = size_t(std::clamp(m_CaretPosition, 0, int32_t(full.size())));
        full = full.substr(0, at) + composition + full.substr(at);
    }
    // The mask has one character for each one in the text, so caret positions, widths and the
    // visible window keep the same indices as the real string.
    std::u16string processed = m_InputType == InputType::Password ? std::u16string(full.size(), m_AsteriskChar) : full;
    // Measured with the composition included, so the placeholder disappears as soon as composing
    // starts.
    const bool isEmpty = full.empty();
    if (m_Placeholder)
        m_Placeholder->set_enabled(isEmpty);
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = Length(m_Text);
    }
    if (!isEmpty)
    {
        const Rect r = m_TextComponent->get_rectTransform()->get_rect();
        TextGenerationSettings settings =
            m_TextComponent->GetGenerationSettings(Vector2(r.get_width(), r.get_height()));
        // The layout must also cover characters outside the rectangle, because the scrolling below
        // measures text that isn't visible yet.
        settings.generateOutOfBounds = true;
        m_PreventFontCallback = true;
        get_cachedInputTextGenerator()->Populate(SR::String::New(processed), settings);
        m_PreventFontCallback = false;
        // The window follows the focus, not the anchor, so extending a selection scrolls towards
        // its moving end. m_DrawStart and m_DrawEnd are passed by reference: the old window is the
        // starting point and the new one is written over it.
        SetDrawRangeToContainCaretPosition(get_cachedInputTextGenerator(), get_caretSelectPositionInternal(),
                                           m_DrawStart, m_DrawEnd);
        // The window may still be wider than the string, so both ends are clamped, the end to no
        // less than the start, before the substring is taken.
        const size_t start = size_t(std::clamp(m_DrawStart, 0, int32_t(processed.size())));
        const size_t end = size_t(std::clamp(m_DrawEnd, int32_t(start), int32_t(processed.size())));
        processed = processed.substr(start, end - start);
        SetCaretVisible();
    }
    m_TextComponent->set_text(SR::String::New(processed));
    MarkGeometryAsDirty();
}

// Picks the part of the text that fits the rectangle and holds the caret, moving the old window as
// little as it can. One branch handles a caret before the window's end and fills from the start
// onwards; the other handles one at or past the end and fills backwards from the caret. A
// single-line field spends width, a multi-line one height.
void InputField::SetDrawRangeToContainCaretPosition(const Ref<TextGenerator>& gen, int32_t caretPos, int32_t& drawStart,
                                                    int32_t& drawEnd)
{
    const Rect extents = gen->get_rectExtents();
    const int32_t visible = gen->get_characterCountVisible();
    if (!get_multiLine())
    {
        const std::vector<UICharInfo> chars = Characters(gen);
        float budget = extents.get_width();
        if (caretPos < drawEnd)
        {
            // The start stays put unless the caret lies before it. With characters 10 wide, a
            // width of 35 and a start of 2, characters 2, 3 and 4 fit and 5 doesn't, so the window
            // becomes 2 to 5, end excluded.
            drawStart = std::min(drawStart, caretPos);
            drawEnd = visible;
            for (int32_t i = drawStart; i < visible; i++)
            {
                budget -= CharAt(chars, i).charWidth;
                if (budget < 0.0f)
                {
                    drawEnd = i;
                    break;
                }
            }
        }
        else
        {
            // The caret becomes the right edge and characters are added leftwards. With the same
            // widths and the caret at 6, characters 5, 4 and 3 fit and 2 doesn't, so the window is
            // 3 to 6.
            drawEnd = std::min(caretPos, visible);
            drawStart = 0;
            for (int32_t i = drawEnd - 1; i >= 0; i--)
            {
                budget -= CharAt(chars, i).charWidth;
                if (budget < 0.0f)
                {
                    drawStart = i + 1;
                    break;
                }
            }
        }
        return;
    }
    const std::vector<UILineInfo> lines = Lines(gen);
    const int32_t lineCount = int32_t(lines.size());
    if (lineCount == 0)
        return;
    int32_t budget = int32_t(extents.get_height());
    const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
    if (caretPos < drawEnd)
    {
        if (caretPos < drawStart)
            drawStart = GetLineStartPosition(gen, caretLine);
        int32_t startLine = DetermineCharacterLine(drawStart, gen);
        int32_t endLine = startLine;
        drawEnd = GetLineEndPosition(gen, endLine);
        budget -= lines[size_t(startLine)].height;
        while (true)
        {
            if (endLine < lineCount - 1)
            {
                endLine++;
                if (budget < lines[size_t(endLine)].height)
                    break;
                drawEnd = GetLineEndPosition(gen, endLine);
                budget -= lines[size_t(endLine)].height;
            }
            else
            {
                if (startLine <= 0)
                    break;
                startLine--;
                if (budget < lines[size_t(startLine)].height)
                    break;
                drawStart = GetLineStartPosition(gen, startLine);
                budget -= lines[size_t(startLine)].height;
            }
        }
    }
    else
    {
        drawEnd = GetLineEndPosition(gen, caretLine);
        for (int32_t i = caretLine; i >= 0 && i < lineCount; i--)
        {
            budget -= lines[size_t(i)].height;
            if (budget < 0)
                break;
            drawStart = GetLineStartPosition(gen, i);
        }
    }
}

void InputField::UpdateGeometry()
{
    const int32_t platform = RunningPlatform();
    // On these platforms, unless the mobile input is hidden, typing happens in the system's own
    // input box, so no caret is drawn here.
    if ((platform == 8 || platform == 11 || platform == 22) && !m_HideMobileInput)
        return;
    // The caret object is made on first use and kept. It is a sibling of the text, placed first so
    // that it draws behind it, and it is left out of saved scenes. The layout element keeps a
    // layout group on the parent from treating it as an item to arrange.
    if (!m_CachedInputRenderer && m_TextComponent)
    {
        Ref<GameObject> go = GameObject::New(SR::String::New(View(get_gameObject()->get_name()) + u" Input Caret"));
        go->set_hideFlags(HideFlags::DontSave);
        go->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        go->get_transform()->SetAsFirstSibling();
        go->set_layer(get_gameObject()->get_layer());
        caretRectTrans = go->AddComponent<RectTransform>();
        m_CachedInputRenderer = go->AddComponent<CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), nullptr);
        go->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (!m_CachedInputRenderer)
        return;
    m_Vbo.clear();
    OnFillVBO(m_Vbo);
    SR::ArrayRef<UIVertex> array;
    if (!m_Vbo.empty())
    {
        array = SR::ArrayRef<UIVertex>::New(m_Vbo.size());
        for (size_t i = 0; i < m_Vbo.size(); i++)
            array[i] = m_Vbo[i];
    }
    // An empty list is passed on as well, with a null array and a count of 0; that wipes the caret
    // in its off phase and after focus is lost.
    m_CachedInputRenderer->SetVertices(array, int32_t(m_Vbo.size()));
    m_Vbo.clear();
}

void InputField::OnFillVBO(std::vector<UIVertex>& vbo)
{
    if (!m_AllowInput || !m_TextComponent)
        return;
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
    const Vector2 ref(rect.get_xMin() + (rect.get_xMax() - rect.get_xMin()) * pivot.x,
                      rect.get_yMin() + (rect.get_yMax() - rect.get_yMin()) * pivot.y);
    const Vector2 adjusted = m_TextComponent->PixelAdjustPoint(ref);
    const Vector2 r(adjusted.x - ref.x + rect.get_width() * pivot.x, adjusted.y - ref.y + rect.get_height() * pivot.y);
    // The signed distance to the nearest whole number, from -0.5 up to but not including 0.5: 10.3
    // gives 0.3 and 10.7 gives -0.3. Caret and highlight are moved by it to stay in line with the
    // pixel-adjusted text.
    const Vector2 roundingOffset(r.x - std::floor(r.x + 0.5f), r.y - std::floor(r.y + 0.5f));
    if (!get_hasSelection())
        GenerateCursor(vbo, roundingOffset);
    else
        GenerateHightlight(vbo, roundingOffset);
}

void InputField::GenerateCursor(std::vector<UIVertex>& vbo, Vector2 roundingOffset)
{
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts.empty())
    {
        UIVertex v = UIVertex::simpleVert;
        v.color = Color32(m_TextComponent->get_color());
        v.uv0 = Vector2(0.0f, 0.0f);
        m_CursorVerts.assign(4, v);
    }
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    float height = float(m_TextComponent->get_fontSize());
    if (m_TextComponent->get_resizeTextForBestFit())
        height = float(gen->get_fontSizeUsedForBestFit()) / ppu;
    // Turns the caret's place in the full text into one in the visible window: caret 8 with
    // m_DrawStart 5 is index 3. A caret left of the window counts as 0.
    const int32_t adjustedPos = std::max(0, get_caretPositionInternal() - m_DrawStart);
    Vector2 cursor(0.0f, 0.0f);
    const std::vector<UICharInfo> chars = Characters(gen);
    // The caret after the last visible character reads the entry past it,
    // which a generator may not have; past the list the end of the last one.
    if (adjustedPos <= gen->get_characterCountVisible() || adjustedPos == 0)
    {
        if (size_t(adjustedPos) < chars.size())
            cursor = chars[size_t(adjustedPos)].cursorPos;
        else if (!chars.empty())
            cursor = Vector2(chars.back().cursorPos.x + chars.back().charWidth, chars.back().cursorPos.y);
    }
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    // Held at the right edge, so a caret after trailing characters that run past the rectangle
    // stays inside the field.
    const float x = std::min(cursor.x / ppu, rect.get_xMax());
    const float y = cursor.y;
    const Vector2 corners[4] = {{x, y - height}, {x + 1.0f, y - height}, {x + 1.0f, y}, {x, y}};
    const bool shift = roundingOffset != Vector2(0.0f, 0.0f);
    for (int i = 0; i < 4; i++)
    {
        UIVertex v = m_CursorVerts[size_t(i)];
        v.position = Vector3(corners[i].x, corners[i].y, 0.0f);
        if (shift)
        {
            v.position.x += roundingOffset.x;
            v.position.y += roundingOffset.y;
        }
        vbo.push_back(v);
    }
    Input::set_compositionCursorPos(Vector2(x, float(Screen::get_height()) - y));
}

// Draws one rectangle for each line the selection touches. Both positions are first made relative
// to the visible window, and the loop stops at the last visible character, so parts scrolled out
// of view aren't drawn.
void InputField::GenerateHightlight(std::vector<UIVertex>& vbo, Vector2 roundingOffset)
{
    const int32_t a = std::max(0, get_caretPositionInternal() - m_DrawStart);
    const int32_t f = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    int32_t start = std::min(a, f);
    const int32_t end = std::max(a, f);
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    int32_t line = DetermineCharacterLine(start, gen);
    float height = float(m_TextComponent->get_fontSize());
    if (m_TextComponent->get_resizeTextForBestFit())
        height = float(gen->get_fontSizeUsedForBestFit()) / ppu;
    Ref<TextGenerator> input = get_cachedInputTextGenerator();
    const std::vector<UILineInfo> inputLines = Lines(input);
    // The height comes from the first line of the cached layout if there is one; the font size is
    // the fallback. A best-fit size, when in use, overrides both.
    if (!inputLines.empty())
        height = float(inputLines[0].height);
    if (m_TextComponent->get_resizeTextForBestFit())
        height = float(input->get_fontSizeUsedForBestFit());
    int32_t nextLineStart = GetLineEndPosition(gen, line);
    const std::vector<UICharInfo> chars = Characters(gen);
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    UIVertex proto = UIVertex::simpleVert;
    proto.color = Color32(m_SelectionColor);
    proto.uv0 = Vector2(0.0f, 0.0f);
    const int32_t visible = gen->get_characterCountVisible();
    for (int32_t c = start; c <= end - 1 && c < visible; c++)
    {
        // A rectangle is due just at the last character of a line or of the selection. With lines
        // starting at 0 and 5 and a selection from 3 to 8, c = 4 closes characters 3 to 4 and c =
        // 7 closes 5 to 7.
        if (c + 1 != nextLineStart && c + 1 != end)
            continue;
        const UICharInfo s = CharAt(chars, start), e = CharAt(chars, c);
        const Vector2 startPos(s.cursorPos.x / ppu, s.cursorPos.y);
        Vector2 endPos((e.cursorPos.x + e.charWidth) / ppu, startPos.y - height / ppu);
        // A right edge outside the rectangle, on either side, is moved to the text's right border,
        // so the highlight of such a line runs to the end of it.
        if (endPos.x > rect.get_xMax() || endPos.x < rect.get_xMin())
            endPos.x = rect.get_xMax();
        const Vector2 corners[4] = {
            {startPos.x, endPos.y}, {endPos.x, endPos.y}, {endPos.x, startPos.y}, {startPos.x, startPos.y}};
        for (const Vector2& p : corners)
        {
            UIVertex v = proto;
            v.position = Vector3(p.x + roundingOffset.x, p.y + roundingOffset.y, 0.0f);
            vbo.push_back(v);
        }
        start = c + 1;
        line++;
        nextLineStart = GetLineEndPosition(gen, line);
    }
}

// UpdateLabel calls this after a focused, non-empty layout, so each edit restarts the blink phase
// and the caret stays lit while the user types.
void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    m_BlinkStartTime = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // One blink loop at a time: the handle is set while it runs, and the loop reads the rate
        // afresh on each pass, so a new rate needs no restart.
        if (!m_BlinkCoroutine)
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    }
    else
        m_CaretVisible = true;
}

SR::Enumerator InputField::CaretBlink()
{
    m_CaretVisible = true;
    co_yield nullptr;
    // The rate is tested before each pass, which also keeps the division below from seeing zero.
    while (m_AllowInput && m_CaretBlinkRate > 0.0f)
    {
        const float blinkPeriod = 1.0f / m_CaretBlinkRate;
        // Lit for the first half of each period, counted from m_BlinkStartTime in unscaled time,
        // so blinking goes on while the game's time scale is 0. At the default rate of 1.7 a
        // period is about 0.59 s, with the caret lit for about 0.29 s.
        const bool blinkState = std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, blinkPeriod) < blinkPeriod / 2;
        if (m_CaretVisible != blinkState)
        {
            m_CaretVisible = blinkState;
            // Rebuilt just when the state flips, not every frame, and directly, without queueing a
            // canvas rebuild.
            UpdateGeometry();
        }
        co_yield nullptr;
    }
    m_BlinkCoroutine = nullptr;
}

// Converts a screen position to the text's local space. In render mode 0 the screen point is used
// as a world position and no camera is needed; other modes go through the canvas camera. With no
// canvas the point comes back unchanged, and with no camera the result is the origin.
Vector2 InputField::ScreenToLocal(Vector2 screen)
{
    Ref<Canvas> canvas = m_TextComponent ? m_TextComponent->get_canvas() : nullptr;
    if (!canvas)
        return screen;
    if (int32_t(canvas->get_renderMode()) == 0)
    {
        const Vector3 p = m_TextComponent->get_transform()->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
        return Vector2(p.x, p.y);
    }
    Ref<Camera> camera = canvas->get_worldCamera();
    if (!camera)
        return Vector2(0.0f, 0.0f);
    Vector2 local(0.0f, 0.0f);
    RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextComponent->get_rectTransform(), screen, camera,
                                                             local);
    return local;
}

int32_t InputField::GetUnclampedCharacterLineFromPosition(Vector2 pos, const Ref<TextGenerator>& generator)
{
    if (!get_multiLine())
        return 0;
    float top = m_TextComponent->get_rectTransform()->get_rect().get_yMax();
    if (pos.y > top)
        return -1;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const std::vector<UILineInfo> lines = Lines(generator);
    for (size_t i = 0; i < lines.size(); i++)
    {
        const float h = float(lines[i].height) / ppu;
        if (top - h < pos.y && pos.y <= top)
            return int32_t(i);
        top -= h;
    }
    return int32_t(lines.size());
}

// Returns an index within the visible window; callers add m_DrawStart. Above the text it is 0 and
// below it the visible count, so a drag out of the field selects to that end.
int32_t InputField::GetCharacterIndexFromPosition(Vector2 pos)
{
    Ref<TextGenerator> gen = m_TextComponent->get_cachedTextGenerator();
    const int32_t lineCount = gen->get_lineCount();
    if (lineCount == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    const int32_t visible = gen->get_characterCountVisible();
    if (line >= lineCount)
        return visible;
    const float ppu = m_TextComponent->get_pixelsPerUnit();
    const std::vector<UICharInfo> chars = Characters(gen);
    const int32_t lineEnd = GetLineEndPosition(gen, line);
    for (int32_t i = GetLineStartPosition(gen, line); i < lineEnd && i < visible; i++)
    {
        const UICharInfo info = CharAt(chars, i);
        const Vector2 p(info.cursorPos.x / ppu, info.cursorPos.y / ppu);
        // Picks the side of the character that is nearer. For one starting at 10 and 8 wide, x =
        // 13 is before the middle and gives its index, while x = 15 moves on to the next.
        if (pos.x - p.x < p.x + info.charWidth / ppu - pos.x)
            return i;
    }
    return lineEnd;
}
} // namespace UI
} // namespace OrvexEngine

namespace UIIF = OrvexEngine::UI;
namespace UIIFES = OrvexEngine::EventSystems;

ORVEX_SCRIPT_CLASS(UIIF::InputField::SubmitEvent, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/SubmitEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}
ORVEX_SCRIPT_CLASS(UIIF::InputField::OnChangeEvent, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/OnChangeEvent")
{
    c.Attributes(SR::ClassAttr::Serializable);
}
ORVEX_SCRIPT_CLASS(UIIF::InputField::OnValidateInput, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/OnValidateInput")
{
}

ORVEX_SCRIPT_CLASS(UIIF::InputField, "OrvexEngine.dll", "OrvexEngine.UI", "InputField")
{
    c.Implements<UIIFES::IUpdateSelectedHandler>();
    c.Implements<UIIFES::IBeginDragHandler>();
    c.Implements<UIIFES::IDragHandler>();
    c.Implements<UIIFES::IEndDragHandler>();
    c.Implements<UIIFES::IPointerClickHandler>();
    c.Implements<UIIFES::ISubmitHandler>();
    c.Implements<UIIF::ICanvasElement>();
    // Marks the private fields below as stored. The quoted names are what the script side knows
    // the fields by, so renaming a C++ member should leave its string alone. The validation hook
    // isn't in the list, so it has to be set from code each time.
    const std::initializer_list<SR::ClassGetter> stored = {&OrvexEngine::SerializeField::StaticClass};
    c.Field("m_TextComponent", &UIIF::InputField::m_TextComponent, SR::FieldAttr::Private, stored);
    c.Field("m_Placeholder", &UIIF::InputField::m_Placeholder, SR::FieldAttr::Private, stored);
    c.Field("m_ContentType", &UIIF::InputField::m_ContentType, SR::FieldAttr::Private, stored);
    c.Field("m_InputType", &UIIF::InputField::m_InputType, SR::FieldAttr::Private, stored);
    c.Field("m_AsteriskChar", &UIIF::InputField::m_AsteriskChar, SR::FieldAttr::Private, stored);
    c.Field("m_KeyboardType", &UIIF::InputField::m_KeyboardType, SR::FieldAttr::Private, stored);
    c.Field("m_LineType", &UIIF::InputField::m_LineType, SR::FieldAttr::Private, stored);
    c.Field("m_HideMobileInput", &UIIF::InputField::m_HideMobileInput, SR::FieldAttr::Private, stored);
    c.Field("m_CharacterValidation", &UIIF::InputField::m_CharacterValidation, SR::FieldAttr::Private, stored);
    c.Field("m_CharacterLimit", &UIIF::InputField::m_CharacterLimit, SR::FieldAttr::Private, stored);
    c.Field("m_EndEdit", &UIIF::InputField::m_EndEdit, SR::FieldAttr::Private, stored);
    c.Field("m_OnValueChange", &UIIF::InputField::m_OnValueChange, SR::FieldAttr::Private, stored);
    c.Field("m_SelectionColor", &UIIF::InputField::m_SelectionColor, SR::FieldAttr::Private, stored);
    c.Field("m_Text", &UIIF::InputField::m_Text, SR::FieldAttr::Private, stored);
    c.Field("m_CaretBlinkRate", &UIIF::InputField::m_CaretBlinkRate, SR::FieldAttr::Private, stored);
    c.Constructor(&UIIF::InputField::ScriptConstructor);
    // These two names must match the strings OnEnable looks up for its callbacks.
    c.Method<&UIIF::InputField::MarkGeometryAsDirty>("MarkGeometryAsDirty");
    c.Method<&UIIF::InputField::UpdateLabel>("UpdateLabel");
    c.Method<&UIIF::InputField::LateUpdate>("LateUpdate", SR::MethodAttr::Public | SR::MethodAttr::Virtual);
    c.Method<&UIIF::InputField::ActivateInputField>("ActivateInputField");
    c.Method<&UIIF::InputField::DeactivateInputField>("DeactivateInputField");
    c.Method<&UIIF::InputField::SelectAll>("SelectAll");
    c.Method<&UIIF::InputField::get_text>("get_text");
    c.Method<&UIIF::InputField::set_text>("set_text");
    c.Method<&UIIF::InputField::get_isFocused>("get_isFocused");
}
