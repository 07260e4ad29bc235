// The input manager's keyboard path: walking, jumping, pausing and bounce
// cancelling by keys, the palette's colour keys and their switch coroutine,
// the debug keys (quality, a screen number to teleport to, language), text
// entry by keys, and the mouse focus in menus.

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_CameraControl.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_HudItem.h"
#include "Game/Base/QZ_LanguageSelection.h"
#include "Game/Base/QZ_LevelText.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/QZ_ScreenMap.h"
#include "Game/Physics/PhysicsTexts.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_LogicBorn.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Input.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Input;
using OrvexEngine::KeyCode;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace InputKeyboardDetail
{
// A typed screen number longer than this is not read: it fits an int32 with room.
constexpr size_t kMaxScreenDigits = 6;

// True on every frame the key stays down, so it drives the actions that go on, such as walking.
// Pressed is true only on the frame the key goes down, so it drives the ones that must happen once
// per press.
bool Held(KeyCode key)
{
    return Input::GetKey(key);
}
bool Pressed(KeyCode key)
{
    return Input::GetKeyDown(key);
}

// The language after this one in the T key's cycle; Error for one outside it.
Language NextLanguage(Language language)
{
    // The cases form one closed ring of thirteen languages, so thirteen presses from English lead
    // back to English. A language added to the ring needs its own case and a predecessor that
    // returns it, otherwise the cycle never reaches it.
    switch (language)
    {
    case Language::English:
        return Language::French;
    case Language::French:
        return Language::German;
    case Language::German:
        return Language::Internet;
    case Language::Internet:
        return Language::Italian;
    case Language::Italian:
        return Language::Korean;
    case Language::Korean:
        return Language::Chinese;
    case Language::Chinese:
        return Language::Japanese;
    case Language::Japanese:
        return Language::Polish;
    case Language::Polish:
        return Language::Galician;
    case Language::Galician:
        return Language::Spanish;
    case Language::Spanish:
        return Language::Catalan;
    case Language::Catalan:
        return Language::Russian;
    case Language::Russian:
        return Language::English;
    default:
        return Language::Error;
    }
}
} // namespace InputKeyboardDetail

using namespace InputKeyboardDetail;

// Asks whether the name exists before fetching it, so a HUD without that control gives null, which
// CalculateScreenPos accepts.
Ref<QZ_HudItem> QZ_InputManager::GetHudElementOrNull(Ref<ScriptRuntime::String> name)
{
    return hudManager->HasHudElement(name) ? hudManager->GetHudItem(name) : nullptr;
}

// Projects the element's world position through the game camera and drops the depth. A null or
// destroyed element gives (0, 0), so the result of GetHudElementOrNull can be passed in unchecked.
Vector2 QZ_InputManager::CalculateScreenPos(const Ref<QZ_HudItem>& hudElement)
{
    if (!Game::Alive(hudElement))
        return Vector2(0.0f, 0.0f);
    const Vector3 screen = gameCamera->GetComponent<OrvexEngine::Camera>()->WorldToScreenPoint(
        hudElement->get_transform()->get_position());
    return Vector2(screen.x, screen.y);
}

// In plain Accelerometer mode the born jumps directly and the position is not used. In the other
// modes the jump is a click on the HUD at hudJumpPos, so that has to be the jump control's place
// in screen pixels.
void QZ_InputManager::DoJump(Vector3 hudJumpPos, Ref<QZ_HudItem>& touchedElement)
{
    if (hudManager->GetHudMode() == HudMode::Accelerometer)
        gameWorldManager->GetBorn()->Jump();
    else
        hudManager->DoClick(hudJumpPos.x, hudJumpPos.y, 1, touchedElement);
}

// The play keys need the playing state, enabled control and a living born. The language key and
// text entry stand after that block, so they also work in menus and while control is off.
void QZ_InputManager::ProcessKeyboardPC()
{
    Ref<QZ_LogicBorn> born = gameWorldManager->GetBorn();
    if (menuManager->IsPlayingGameState() && canControl && Game::Alive(born))
    {
        // Walking treats both accelerometer modes alike, but jumping and bounce cancelling test
        // for plain Accelerometer alone. In AccelerometerWithJump the arrows therefore move the
        // born directly while a jump still clicks the HUD's jump control.
        const HudMode mode = hudManager->GetHudMode();
        const bool tilt = mode == HudMode::Accelerometer || mode == HudMode::AccelerometerWithJump;
        // The names are asked for each frame of play: their script strings are made once.
        static const Ref<ScriptRuntime::String> sliderName = Game::Text(PhysicsTexts::kHudSlider);
        static const Ref<ScriptRuntime::String> jumpName = Game::Text(PhysicsTexts::kHudJump);
        static const Ref<ScriptRuntime::String> pauseName = Game::Text(PhysicsTexts::kHudPause);
        const bool left = Held(KeyCode::LeftArrow) || Held(KeyCode::A);
        const bool right = Held(KeyCode::RightArrow) || Held(KeyCode::D);
        const bool escape = Held(KeyCode::Escape) && !m_EscapeTaken;
        // The places are read before any click moves an element; the slider's
        // and the pause button's only when a held key will click them.
        const Vector2 slider =
            !tilt && (left || right) ? CalculateScreenPos(GetHudElementOrNull(sliderName)) : Vector2(0.0f, 0.0f);
        const Vector2 jump2 = CalculateScreenPos(GetHudElementOrNull(jumpName));
        const Vector2 pause = escape ? CalculateScreenPos(GetHudElementOrNull(pauseName)) : Vector2(0.0f, 0.0f);
        const Vector3 jump(jump2.x, jump2.y, 0.0f);
        // The slider is clicked at an offset of 7% of the screen width, so the push is alike at
        // each resolution: on a screen 1000 pixels wide the left key clicks 70 pixels left of the
        // slider's position, the right key 70 pixels right of it.
        const float width = float(OrvexEngine::Screen::get_width());
        Ref<QZ_HudItem> touched;
        if (left)
        {
            if (tilt)
                born->Move(MoveDirection::Left);
            else
                hudManager->DoClick(slider.x - 0.07f * width, slider.y, 0, touched);
        }
        // Not an else: with both directions held, both requests are made in the same frame, left
        // first.
        if (right)
        {
            if (tilt)
                born->Move(MoveDirection::Right);
            else
                hudManager->DoClick(slider.x + 0.07f * width, slider.y, 0, touched);
        }
        if (escape)
            hudManager->DoClick(pause.x, pause.y, 0, touched);
        if (Held(KeyCode::Space) || Held(KeyCode::W) || Held(KeyCode::S) || Held(KeyCode::DownArrow) ||
            Held(KeyCode::UpArrow))
        {
            // Adds up the time during which at least one of these keys is held; changing from one
            // to another without a gap keeps the count. With a total of 0.5 s and frames of 0.25
            // s, the second held frame reaches it. The clamp then holds the timer at the total, so
            // the cancel repeats each frame until all the keys are up.
            cancelBounceTimePressed += OrvexEngine::Time::get_deltaTime();
            if (cancelBounceTimePressed >= cancelBounceTimePressedTotal)
            {
                cancelBounceTimePressed = cancelBounceTimePressedTotal;
                if (mode == HudMode::Accelerometer)
                    born->CancelBounce();
                else
                    hudManager->DoClick(jump.x, jump.y, 1, touched);
                // In god mode a key held past the threshold also asks for a jump on each further
                // frame, in addition to the cancel.
                if (gameWorldManager->IsGodModeActivated())
                    DoJump(jump, touched);
            }
        }
        else
            cancelBounceTimePressed = 0.0f;
        // S and the down arrow are left out on purpose of the jump: they count towards the bounce
        // cancel above and make the born jump only when it sticks to a roof, below.
        if (Pressed(KeyCode::Space) || Pressed(KeyCode::W) || Pressed(KeyCode::UpArrow))
            DoJump(jump, touched);
        // Jumping off walls and roofs: the key away from the paint.
        const QZ_PhysicsCharacter& body = *born->GetBornPhysics();
        // The three tests ask for a press, not a held key, so a direction key already down when
        // the born reaches the paint does not throw it off again; it has to be pressed anew.
        if (body.isStickedToTop && (Pressed(KeyCode::DownArrow) || Pressed(KeyCode::S)))
            DoJump(jump, touched);
        if (body.isStickedToRight && (Pressed(KeyCode::LeftArrow) || Pressed(KeyCode::A)))
            DoJump(jump, touched);
        if (body.isStickedToLeft && (Pressed(KeyCode::RightArrow) || Pressed(KeyCode::D)))
            DoJump(jump, touched);
        // While a screen number is being typed the digits belong to that number, so they must not
        // switch the colour as well.
        if (!screenBufferActive)
        {
            const struct
            {
                KeyCode key;
                TerrainColor color;
                GameEvent obtained;
            } colours[] = {
                {KeyCode::Alpha1, TerrainColor::Blue, GameEvent::GetBlueColor},
                {KeyCode::Alpha2, TerrainColor::Green, GameEvent::GetGreenColor},
                {KeyCode::Alpha3, TerrainColor::Brown, GameEvent::GetBrownColor},
                {KeyCode::Alpha4, TerrainColor::Red, GameEvent::GetRedColor},
                {KeyCode::Alpha5, TerrainColor::Yellow, GameEvent::GetYellowColor},
            };
            // A colour key does nothing until the event for obtaining that colour has happened.
            for (const auto& c : colours)
                if (Pressed(c.key) && gameWorldManager->EventHappened(c.obtained))
                    StartCoroutine(ShowPaletteCoroutine(c.color));
        }
        if (Pressed(KeyCode::E) && Game::Alive(hudPalette))
        {
            // E toggles: from any other colour it asks for Black, which the coroutine maps to the
            // eraser, and from Black it asks for the palette's last colour.
            const QZ_PaletteControl& palette = QZ_PaletteControl::Of(hudPalette);
            StartCoroutine(ShowPaletteCoroutine(
                palette.GetCurrentColor() == TerrainColor::Black ? palette.GetLastColor() : TerrainColor::Black));
        }
        if (gameWorldManager->IsDebugging())
            ProcessDebugKeys();
    }
    if (gameWorldManager->IsDebugging() && Pressed(KeyCode::T))
    {
        const Language next = NextLanguage(textManager->GetSelectedLanguage());
        // The step after German reaches Internet whether or not it was unlocked in play, so the
        // unlocking event is recorded before the language is selected.
        if (next == Language::Internet)
            gameWorldManager->SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
        textManager->SetSelectedLanguage(next);
        // The level's texts are written again in the new language.
        for (const Ref<QZ_LevelText>& text : Game::FindObjects<QZ_LevelText>())
            text->WriteAgainInSelectedLanguage();
    }
    if (inputKeyboardModeActive)
        ProcessTextEntryKeys();
}

// Tab works as a held key: pressing it starts an empty number, digits typed meanwhile are
// appended, and releasing it teleports. Tab down, 1, 2, Tab up goes to screen 12 if the level has
// one.
void QZ_InputManager::ProcessDebugKeys()
{
    if (Pressed(KeyCode::P))
        OrvexEngine::QualitySettings::IncreaseLevel(false);
    if (Pressed(KeyCode::O))
        OrvexEngine::QualitySettings::DecreaseLevel(false);
    if (Pressed(KeyCode::Tab))
    {
        screenBuffer = Game::Text("");
        screenBufferActive = true;
    }
    if (screenBufferActive)
    {
        // Relies on the key codes Alpha0 to Alpha9 being consecutive: the distance from Alpha0 is
        // the digit, so Alpha7 appends '7'. Digits past the sixth are dropped.
        for (int32_t key = int32_t(KeyCode::Alpha0); key <= int32_t(KeyCode::Alpha9); key++)
            if (Input::GetKeyDownInt(key))
            {
                std::string typed = Game::Utf8(screenBuffer);
                if (typed.size() < kMaxScreenDigits)
                    screenBuffer = Game::Text(typed + char('0' + (key - int32_t(KeyCode::Alpha0))));
            }
    }
    // The release counts only if this method also saw the press. God mode is switched on before
    // the teleport and is not switched off again here.
    if (Input::GetKeyUp(KeyCode::Tab) && screenBufferActive)
    {
        gameWorldManager->SetGodMode(true);
        const std::string typed = Game::Utf8(screenBuffer);
        // A tap of Tab without digits moves on to the next screen.
        if (typed.empty())
            gameWorldManager->TeleportToNextScreen();
        else
        {
            // Digits only and at most kMaxScreenDigits of them: the number fits.
            const int32_t screen = std::stoi(typed);
            const int32_t count = gameWorldManager->GetScreenManager()->GetScreenCount();
            // Screens are numbered from 0: with a count of 12, 11 is accepted and 12 is only
            // logged. No sign can be typed, so the number is never negative.
            if (screen < count)
                gameWorldManager->TeleportToScreen(screen);
            else
                OrvexEngine::Debug::Log(Game::Text("There is no screen " + typed + " in this level (it has " +
                                                   std::to_string(count) + "); the player stays"));
        }
        screenBufferActive = false;
    }
    if (!screenBufferActive)
    {
        Ref<QZ_HudItem> touched;
        for (const auto& [key, name] : {std::pair{KeyCode::Alpha7, PhysicsTexts::kHudDebugSeven},
                                        std::pair{KeyCode::Alpha8, PhysicsTexts::kHudDebugEight}})
            if (Pressed(key))
            {
                const Vector2 p = CalculateScreenPos(GetHudElementOrNull(Game::Text(name)));
                hudManager->DoClick(p.x, p.y, 1, touched);
            }
        if (Pressed(KeyCode::Alpha9))
            gameWorldManager->ActivateChangeMode();
    }
}

// One branch runs per frame. Backspace, Return and Escape are tested before the typed characters
// are read, so whatever the input string holds on a frame where one of them acts is not appended.
void QZ_InputManager::ProcessTextEntryKeys()
{
    const std::string typed = Game::Utf8(inputKeyboardBuffer);
    if (Held(KeyCode::Backspace))
    {
        // The held key repeats every 0.15 s.
        if (mTime > 0.15f)
        {
            if (!typed.empty())
                inputKeyboardBuffer = Game::Text(typed.substr(0, typed.size() - 1));
            mTime = 0.0f;
        }
    }
    else if (Pressed(KeyCode::Return))
    {
        // Return is ignored while the text is empty. Entry that ended with text was thus
        // confirmed, and entry ended by Escape leaves an empty buffer.
        if (!typed.empty())
            inputKeyboardModeActive = false;
    }
    else if (Pressed(KeyCode::Escape))
    {
        inputKeyboardBuffer = Game::Text("");
        inputKeyboardModeActive = false;
    }
    else
    {
        const std::string more = Game::Utf8(Input::get_inputString());
        if (!more.empty())
            inputKeyboardBuffer = Game::Text(typed + more);
    }
}

void QZ_InputManager::UpdateMouseFocus()
{
    // Only a mouse that has moved may take the focus; one lying still on a control would otherwise
    // pull the focus back from the keyboard every frame.
    if (menuManager->GetGameState() == GameState::Playing || screenMousePosition == mousePositionSinceLastMouseFocus)
        return;
    Ref<QZ_HudItem> element;
    if (hudManager->CheckIfItWouldClick(screenMousePosition.x, screenMousePosition.y, 3, element) &&
        Game::Alive(element) && element->HasFocusNeighbour())
    {
        hudManager->InvalidateKeyboardPressed();
        hudManager->SetFocusItem(element);
    }
    // Stored even when nothing was under the cursor, so each position is tested once.
    mousePositionSinceLastMouseFocus = screenMousePosition;
}

// An idle palette is hidden, switched to the new colour and shown again over several frames. A
// palette that is busy gets no switch: if it is waiting for a choice the matching button is
// pressed, otherwise the request is dropped.
ScriptRuntime::Enumerator QZ_InputManager::ShowPaletteCoroutine(TerrainColor aNewColor)
{
    if (!hudManager->HasHudElement(Game::Text(GameTexts::kPalette)) || !Game::Alive(hudPalette))
        co_return;
    // Looked up at each step: the field may be set again while the switch runs.
    auto palette = [this]() -> QZ_PaletteControl& { return QZ_PaletteControl::Of(hudPalette); };
    if (palette().GetPaletteState() != PaletteState::Idle)
    {
        if (palette().GetPaletteState() == PaletteState::ChoosingColor)
        {
            Ref<QZ_HudItem> button;
            switch (aNewColor)
            {
            case TerrainColor::Black:
                button = hudEraser;
                break;
            case TerrainColor::Blue:
                button = hudBlue;
                break;
            case TerrainColor::Red:
                button = hudRed;
                break;
            case TerrainColor::Yellow:
                button = hudYellow;
                break;
            case TerrainColor::Green:
                button = hudGreen;
                break;
            case TerrainColor::Brown:
                button = hudBrown;
                break;
            default:
                break;
            }
            // A colour without a button of its own leaves button null, and nothing is pressed.
            if (Game::Alive(button))
                button->DoKeyClick(2);
        }
        co_yield nullptr;
        co_return;
    }
    gameWorldManager->PlayFx(Game::Text(PhysicsTexts::kFxPaletteHide), hudPalette->get_gameObject(), false, false);
    palette().Hide();
    // The hide animation has to end before the colour is activated, otherwise the palette would
    // change while still visible.
    while (!palette().IsAnimationDone())
        co_yield nullptr;
    palette().ActivateFastAccess(aNewColor);
    palette().Show();
    while (!palette().IsAnimationDone())
        co_yield nullptr;
    gameWorldManager->PlayFx(Game::Text(PhysicsTexts::kFxPaletteShow), hudPalette->get_gameObject(), false, false);
}
