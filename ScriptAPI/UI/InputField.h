#pragma once

// A text-entry control: a string shown through a Text graphic and edited
// either in place by key events (caret, selection, copy buffer, word and line
// moves) or through the device's on-screen keyboard, read back every frame.
// Content types preset the line mode, keyboard kind and a per-character rule.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ScriptAPI/Event.h"
#include "ScriptAPI/OrvexEvent.h"
#include "ScriptAPI/TextGenerator.h"
#include "ScriptAPI/TouchScreenKeyboard.h"
#include "ScriptAPI/UI/CanvasUpdateRegistry.h"
#include "ScriptAPI/UI/Selectable.h"

namespace OrvexEngine
{
namespace UI
{
class Text;

class InputField : public Selectable,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::ISubmitHandler,
                   public ICanvasElement
{
    ORVEX_SCRIPT_OBJECT(InputField, Selectable)
public:
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };
    class SubmitEvent final : public Events::OrvexEvent<Ref<ScriptRuntime::String>>
    {
        ORVEX_SCRIPT_OBJECT(SubmitEvent, Events::OrvexEvent<Ref<ScriptRuntime::String>>)
    };
    class OnChangeEvent final : public Events::OrvexEvent<Ref<ScriptRuntime::String>>
    {
        ORVEX_SCRIPT_OBJECT(OnChangeEvent, Events::OrvexEvent<Ref<ScriptRuntime::String>>)
    };
    // The application's per-character hook: the character to insert, or 0.
    class OnValidateInput final : public ScriptRuntime::Object
    {
        ORVEX_SCRIPT_OBJECT(OnValidateInput, ScriptRuntime::Object)
    public:
        using Function = std::function<char16_t(Ref<ScriptRuntime::String>, int32_t, char16_t)>;
        static Ref<OnValidateInput> Create(Function function);
        char16_t Invoke(Ref<ScriptRuntime::String> text, int32_t charIndex, char16_t addedChar)
        {
            return m_Function ? m_Function(std::move(text), charIndex, addedChar) : addedChar;
        }
        Function m_Function;
    };

    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.1f;
    static constexpr char16_t kEmailSpecialCharacters[] = u"!#$%&'*+-/=?^_`{|}~";
    static constexpr char16_t kSeparators[] = {u' ', u'.', u','};
    static inline Ref<TouchScreenKeyboard> m_Keyboard;

    // The running platform the field asks; the player's own when unset.
    // Tests choose the in-place path or the on-screen keyboard path with it.
    static inline int32_t (*s_RunningPlatform)() = nullptr;
    static int32_t RunningPlatform();
    static bool KeyboardSupported();

    void ScriptConstructor();

    // ---- Properties ----
    Ref<ScriptRuntime::String> get_text() const;
    void set_text(Ref<ScriptRuntime::String> value);
    Ref<Text> get_textComponent() const { return m_TextComponent; }
    void set_textComponent(Ref<Text> value);
    Ref<Graphic> get_placeholder() const { return m_Placeholder; }
    void set_placeholder(Ref<Graphic> value);
    Ref<SubmitEvent> get_onEndEdit() const { return m_EndEdit; }
    void set_onEndEdit(Ref<SubmitEvent> value);
    Ref<OnChangeEvent> get_onValueChange() const { return m_OnValueChange; }
    void set_onValueChange(Ref<OnChangeEvent> value);
    Ref<OnValidateInput> get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(Ref<OnValidateInput> value);
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value);
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    ContentType get_contentType() const { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() const { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() const { return m_InputType; }
    void set_inputType(InputType value);
    TouchScreenKeyboardType get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(TouchScreenKeyboardType value);
    CharacterValidation get_characterValidation() const { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_shouldHideMobileInput() const;
    void set_shouldHideMobileInput(bool value);
    bool get_isFocused() const { return m_AllowInput; }
    bool get_multiLine() const
    {
        return m_LineType == LineType::MultiLineSubmit || m_LineType == LineType::MultiLineNewline;
    }
    bool get_wasCanceled() const { return m_WasCanceled; }
    int32_t get_caretPosition() const { return get_caretSelectPositionInternal(); }
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition() const { return get_caretPositionInternal(); }
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition() const { return get_caretSelectPositionInternal(); }
    void set_selectionFocusPosition(int32_t value);
    Ref<TextGenerator> get_cachedInputTextGenerator();

    int32_t get_caretPositionInternal() const { return m_CaretPosition + CompositionLength(); }
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal() const { return m_CaretSelectPosition + CompositionLength(); }
    void set_caretSelectPositionInternal(int32_t value);
    bool get_hasSelection() const { return get_caretPositionInternal() != get_caretSelectPositionInternal(); }

    // ---- Operations ----
    void ActivateInputField();
    void DeactivateInputField();
    void SelectAll();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift) { MoveUp(shift, true); }
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift) { MoveDown(shift, true); }
    void MoveDown(bool shift, bool goToLastChar);
    void OnFocus() { SelectAll(); }
    void ProcessEvent(Ref<Event> e) { KeyPressed(std::move(e)); }
    void SetToCustom();
    void SetToCustomIfContentTypeIsNot(std::initializer_list<ContentType> allowed);
    void SendOnValueChangedAndUpdateLabel();
    bool InPlaceEditing() const { return !KeyboardSupported(); }
    virtual void Append(Ref<ScriptRuntime::String> input);
    virtual void Append(char16_t input);
    void SendOnValueChanged();
    void SendOnSubmit();
    char16_t Validate(Ref<ScriptRuntime::String> text, int32_t pos, char16_t ch);
    bool IsValidChar(char16_t c);
    EditState KeyPressed(Ref<Event> evt);
    Ref<ScriptRuntime::String> GetSelectedString() const;
    void EnforceContentType();

    // ---- Display ----
    void UpdateLabel();
    void MarkGeometryAsDirty();
    void UpdateGeometry();
    void AssignPositioningIfNeeded();
    void OnFillVBO(std::vector<UIVertex>& vbo);
    void SetCaretVisible();
    void SetCaretActive();
    Vector2 ScreenToLocal(Vector2 screen);
    int32_t GetCharacterIndexFromPosition(Vector2 pos);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, const Ref<TextGenerator>& generator);
    int32_t DetermineCharacterLine(int32_t charPos, const Ref<TextGenerator>& generator) const;
    static int32_t GetLineStartPosition(const Ref<TextGenerator>& gen, int32_t line);
    static int32_t GetLineEndPosition(const Ref<TextGenerator>& gen, int32_t line);
    void SetDrawRangeToContainCaretPosition(const Ref<TextGenerator>& gen, int32_t caretPos, int32_t& drawStart,
                                            int32_t& drawEnd);
    // Helpers for scripts that lay out around the field; the field itself needs neither.
    static float SumLineHeights(int32_t endLine, const Ref<TextGenerator>& generator);
    bool IsSelectionVisible() const;

    // ---- Behaviour and handlers ----
    virtual void LateUpdate();
    void OnBeginDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnEndDrag(Ref<EventSystems::PointerEventData> eventData) override;
    void OnUpdateSelected(Ref<EventSystems::BaseEventData> eventData) override;
    void OnPointerClick(Ref<EventSystems::PointerEventData> eventData) override;
    void OnSubmit(Ref<EventSystems::BaseEventData> eventData) override;
    void Rebuild(CanvasUpdate update) override;
    bool IsDestroyed() const override { return UIBehaviour::IsDestroyed(); }
    Ref<Transform> get_transform() const override { return Component::get_transform(); }
    void OnEnable() override;
    void OnDisable() override;
    void DoStateTransition(SelectionState state, bool instant) override;
    void OnPointerDown(Ref<EventSystems::PointerEventData> eventData) override;
    void OnSelect(Ref<EventSystems::BaseEventData> eventData) override;
    void OnDeselect(Ref<EventSystems::BaseEventData> eventData) override;

    // The copy buffer the field copies to and pastes from.
    static Ref<ScriptRuntime::String> get_clipboard();
    static void set_clipboard(Ref<ScriptRuntime::String> value);

    // ---- Stored ----
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    ContentType m_ContentType = ContentType::Standard;
    InputType m_InputType = InputType::Standard;
    char16_t m_AsteriskChar = u'*';
    TouchScreenKeyboardType m_KeyboardType = TouchScreenKeyboardType::Default;
    LineType m_LineType = LineType::SingleLine;
    bool m_HideMobileInput = false;
    CharacterValidation m_CharacterValidation = CharacterValidation::None;
    int32_t m_CharacterLimit = 0;
    Ref<SubmitEvent> m_EndEdit;
    Ref<OnChangeEvent> m_OnValueChange;
    Ref<OnValidateInput> m_OnValidateInput;
    Color m_SelectionColor{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    Ref<ScriptRuntime::String> m_Text;
    float m_CaretBlinkRate = 1.7f;

    // ---- Run-time state ----
    int32_t m_CaretPosition = 0;
    int32_t m_CaretSelectPosition = 0;
    Ref<RectTransform> caretRectTrans;
    std::vector<UIVertex> m_CursorVerts;
    Ref<TextGenerator> m_InputTextCache;
    Ref<CanvasRenderer> m_CachedInputRenderer;
    bool m_PreventFontCallback = false;
    std::vector<UIVertex> m_Vbo;
    bool m_AllowInput = false;
    bool m_ShouldActivateNextUpdate = false;
    bool m_UpdateDrag = false;
    bool m_DragPositionOutOfBounds = false;
    bool m_CaretVisible = false;
    Ref<Coroutine> m_BlinkCoroutine;
    float m_BlinkStartTime = 0.0f;
    int32_t m_DrawStart = 0;
    int32_t m_DrawEnd = 0;
    Ref<Coroutine> m_DragCoroutine;
    Ref<ScriptRuntime::String> m_OriginalText;
    bool m_WasCanceled = false;
    bool m_HasDoneFocusTransition = false;
    Ref<Event> m_ProcessingEvent;
    Ref<Graphic::DirtyCallback> m_MarkGeometryCallback;
    Ref<Graphic::DirtyCallback> m_UpdateLabelCallback;

private:
    std::u16string Str() const;
    void SetText(std::u16string_view value) { m_Text = ScriptRuntime::String::New(value); }
    int32_t CompositionLength() const;
    int32_t ClampPos(int32_t pos) const;
    void Insert(char16_t c);
    void Delete();
    void Backspace();
    void ForwardSpace();
    int32_t FindtNextWordBegin() const;
    int32_t FindtPrevWordBegin() const;
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    void ActivateInputFieldInternal();
    bool MayDrag(const Ref<EventSystems::PointerEventData>& eventData) const;
    bool SelectedHere() const;
    void GenerateCursor(std::vector<UIVertex>& vbo, Vector2 roundingOffset);
    void GenerateHightlight(std::vector<UIVertex>& vbo, Vector2 roundingOffset);
    ScriptRuntime::Enumerator CaretBlink();
    ScriptRuntime::Enumerator MouseDragOutsideRect(Ref<EventSystems::PointerEventData> eventData);
};
} // namespace UI
} // namespace OrvexEngine

ORVEX_SCRIPT_ENUM(OrvexEngine::UI::InputField::ContentType, "OrvexEngine.dll", "OrvexEngine.UI",
                  "InputField/ContentType")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::InputField::InputType, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/InputType")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::InputField::CharacterValidation, "OrvexEngine.dll", "OrvexEngine.UI",
                  "InputField/CharacterValidation")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::InputField::LineType, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/LineType")
ORVEX_SCRIPT_ENUM(OrvexEngine::UI::InputField::EditState, "OrvexEngine.dll", "OrvexEngine.UI", "InputField/EditState")
