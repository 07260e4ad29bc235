#pragma once

// The on-screen keyboard for typing a profile name: opened and closed, its
// text copied without line breaks and cut to a length limit. A plain helper
// the menu manager creates.

#include "ScriptAPI/Object.h"

namespace OrvexEngine
{
class TouchScreenKeyboard;
}
class QZ_InputManager;
class QZ_MenuFlow;

class QZ_KeyboardInput final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(QZ_KeyboardInput, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<OrvexEngine::TouchScreenKeyboard> iphoneKeyboard; // none before the first Show
    ScriptRuntime::Ref<ScriptRuntime::String> keyboardInput;
    ScriptRuntime::Ref<QZ_InputManager> inputManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    int32_t maxNumberOfCharacters;
    bool isMaxNumberOfCharactersActivated;
    bool isActive;

    ~QZ_KeyboardInput() override;
    void Initialize(ScriptRuntime::Ref<QZ_InputManager> im, ScriptRuntime::Ref<QZ_MenuFlow> mm);
    void Show(bool maxNumberOfCharactersActivated, int32_t maxNumber);
    void Hide();
    void Reset();
    // Each frame while typing.
    void UpdateKeyboardInput();
    void CheckMaxNumberOfCharacters();
    ScriptRuntime::Ref<ScriptRuntime::String> GetInput() const { return keyboardInput; }
    bool IsActive() const { return isActive; }
    bool FinishedReadingInput();
    // False when no keyboard was ever opened.
    bool WasCancelled();
};
