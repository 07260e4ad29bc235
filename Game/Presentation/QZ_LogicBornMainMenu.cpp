/*
 * Shows a character and two decorations while the game is in its main menu, in a pose that depends
 * on the selected profile. UpdateState only returns the state that fits the menu; ChangeState does
 * the visible work and then stores the state. The pose is chosen on entering Activated, so a
 * profile or language changed later shows only at the next entry. Initialize has to find the menu,
 * profile and text managers first, as the state code uses them directly, while the sprite and the
 * decorations may be missing.
 */
#include "Game/Presentation/QZ_LogicBornMainMenu.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMessages.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_ProfileProgress.h"
#include "Game/Physics/PhysicsTexts.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

namespace BornMainMenuDetail
{
// Initialize looks the decorations up by these names, so they must match the scene's objects; one
// that isn't found is skipped by ShowDecorations.
constexpr const char* kMagenta1 = "MainMenuMagenta1";
constexpr const char* kMagenta2 = "MainMenuMagenta2";
// The two menu poses.
constexpr const char* kAnimMenuInternet = "MainMenuInternet";
constexpr const char* kAnimMenuStarted = "MainMenuStarted";
} // namespace BornMainMenuDetail

using namespace BornMainMenuDetail;

QZ_LogicBornMainMenu::~QZ_LogicBornMainMenu() = default;

void QZ_LogicBornMainMenu::Initialize()
{
    Ref<OrvexEngine::Transform> child = get_transform()->Find(Game::Text(GameTexts::kBornSprite));
    sprite = child ? child->GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>() : nullptr;
    // A live sprite implies that the child was found, so the child can be used here without its
    // own test.
    if (Game::Alive(sprite))
        SendGameMessage(child->get_gameObject(), GameMessage::Initialize);
    else
        // Without its picture the character only follows the menu's state.
        OrvexEngine::Debug::LogError(Game::Text(Game::Utf8(get_name()) + ": no sprite child \"" +
                                                GameTexts::kBornSprite + "\", the menu character stays hidden"));
    menuManager = Game::FindObject<QZ_MenuFlow>();
    textManager = Game::FindObject<QZ_TextManager>();
    profileManager = Game::FindObject<QZ_ProfileProgress>();
    magenta1 = OrvexEngine::GameObject::Find(Game::Text(kMagenta1));
    magenta2 = OrvexEngine::GameObject::Find(Game::Text(kMagenta2));
    QZ_Logic::Initialize();
}

void QZ_LogicBornMainMenu::Pause()
{
    // The sprite has its own pause flag, which its animation clock tests; without this call the
    // pose would play on while the logic is paused.
    if (Game::Alive(sprite))
        sprite->Pause();
    QZ_Logic::Pause();
}

void QZ_LogicBornMainMenu::Unpause()
{
    if (Game::Alive(sprite))
        sprite->Unpause();
    QZ_Logic::Unpause();
}

void QZ_LogicBornMainMenu::Hide()
{
    if (Game::Alive(sprite))
        sprite->Disable();
}

void QZ_LogicBornMainMenu::SetAnimation(Ref<ScriptRuntime::String> animation, bool isLookingRight,
                                        bool reverseAnimation)
{
    if (Game::Alive(sprite))
        sprite->SetAnimation(animation, isLookingRight, reverseAnimation);
}

void QZ_LogicBornMainMenu::SetAnimation(Ref<ScriptRuntime::String> animation, bool isLookingRight)
{
    SetAnimation(animation, isLookingRight, false);
}

// Moves only between Idle and Activated. In any other state the current one is returned, whatever
// the menu does.
QZ_Logic::LogicState QZ_LogicBornMainMenu::UpdateState()
{
    const bool mainMenu = menuManager->GetGameState() == GameState::MainMenu;
    if (currentState == LogicState::Idle && mainMenu)
        return LogicState::Activated;
    if (currentState == LogicState::Activated && !mainMenu)
        return LogicState::Idle;
    return currentState;
}

// Switches the renderers and not the objects, so a hidden decoration stays in the scene and can be
// shown again through the same references.
void QZ_LogicBornMainMenu::ShowDecorations(bool visible)
{
    for (const Ref<OrvexEngine::GameObject>& decoration : {magenta1, magenta2})
        if (Game::Alive(decoration))
            if (Ref<OrvexEngine::Renderer> renderer = decoration->GetComponent<OrvexEngine::Renderer>())
                renderer->set_enabled(visible);
}

void QZ_LogicBornMainMenu::ChangeState(LogicState state)
{
    if (state == LogicState::Activated)
    {
        const int32_t slot = profileManager->GetSelectedProfileNumber();
        const bool cleared = profileManager->EventHappened(GameEvent::ClearedLevelWithBabyBornTransform);
        const bool started = profileManager->EventHappened(GameEvent::StartedGame);
        // Null means that there is nothing to show, and it decides on both the sprite and the
        // decorations below.
        const char* pose = nullptr;
        // The order of the tests sets the priority. An empty or corrupted profile shows nothing,
        // whatever its events say. With both events recorded, the Internet language gives
        // kAnimMenuInternet and any other gives the idle pose; cleared is tested before started,
        // or a profile with both would never get the idle pose.
        if (profileManager->IsProfileEmpty(slot) || profileManager->IsProfileCorrupted(slot))
            pose = nullptr;
        else if (textManager->GetSelectedLanguage() == Language::Internet && cleared && started)
            pose = kAnimMenuInternet;
        else if (cleared)
            pose = PhysicsTexts::kAnimIdle;
        else if (started)
            pose = kAnimMenuStarted;
        if (pose && Game::Alive(sprite))
        {
            // Enabled again because Hide disables the sprite whenever the menu is left or no pose
            // applies.
            sprite->Enable();
            SetAnimation(Game::Text(pose), true);
        }
        else
            Hide();
        // Follows the pose and not the sprite: with a pose chosen but no sprite, the decorations
        // still show.
        ShowDecorations(pose != nullptr);
    }
    else if (state == LogicState::Idle)
    {
        Hide();
        ShowDecorations(false);
    }
    // Runs for every state, so one other than Activated or Idle is stored without touching the
    // visuals.
    ChangeBaseState(state);
}

// Writes both fields together, so the current and the new state agree once a change is done.
void QZ_LogicBornMainMenu::ChangeBaseState(LogicState state)
{
    currentState = state;
    newState = state;
}

ORVEX_SCRIPT_CLASS(QZ_LogicBornMainMenu, GameRegistration::kModule, "", "QZ_LogicBornMainMenu")
{
    using namespace GameRegistration;
    using B = QZ_LogicBornMainMenu;
    using ScriptRuntime::String;
    // The references are all runtime state that Initialize fills by lookup; none comes from level
    // data.
    c.Field("sprite", &B::sprite, kRuntime);
    c.Field("profileManager", &B::profileManager, kRuntime);
    c.Field("menuManager", &B::menuManager, kRuntime);
    c.Field("textManager", &B::textManager, kRuntime);
    c.Field("magenta1", &B::magenta1, kRuntime);
    c.Field("magenta2", &B::magenta2, kRuntime);
    c.Method<&B::Hide>("Hide");
    c.Method<static_cast<void (B::*)(Ref<String>, bool, bool)>(&B::SetAnimation)>("SetAnimation", kVirtual);
    c.Method<static_cast<void (B::*)(Ref<String>, bool)>(&B::SetAnimation)>("SetAnimation", kVirtual);
    c.Method<&B::ChangeBaseState>("ChangeBaseState", kVirtual);
}
