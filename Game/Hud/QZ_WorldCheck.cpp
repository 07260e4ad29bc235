/*
 * Walks the game's screens frame by frame and logs what each HUD element lacks or where a text
 * overflows. A hook installed at static initialisation puts the component on a host object when
 * the command line asks for it; from then on Update runs a state machine through the menu screens
 * twice, then through each named scene. The step, the screen and scene indices and the wait
 * counters live in the component, so each Update does at most one step and the settling happens
 * between frames. Fault finding is split by level: HudFaults goes over the HUD's list,
 * ElementFaults picks the checks by class, and the helpers at the top return wording that
 * LookAtScreen logs and counts.
 */
#include "Game/Hud/QZ_WorldCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Hud/QZ_HudSprite.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/Widgets/QZ_HudElementTextured.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_GameLoader.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Host/ScriptRuntime/Environment.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace
{
constexpr const char* kOption = "--world-check";
constexpr const char* kPrefix = "World check: ";
// World units a text may reach past its box: the glyphs' soft edges.
constexpr float kTextSlack = 1.0f;

// The menu scene's screens, each entered from the one before.
const std::vector<GameState> kMenuScreens = {
    GameState::MainMenu,
    GameState::SettingsMenu,
    GameState::QualityOptions,
    GameState::SelectLanguage,
    GameState::SelectProfileMenu,
    GameState::KeyboardInputProfileName,
    GameState::DeleteProfile,
    GameState::ExtrasMenu,
    GameState::Achievements,
    GameState::SelectLevelMenuWorld01,
    GameState::SelectControlsFirstTime,
    GameState::SelectLanguageFirstTime,
    GameState::MainMenu,
};
// A level's pause screens, then play again.
const std::vector<GameState> kPauseScreens = {
    GameState::PauseMainMenu,
    GameState::PauseSettingsMenu,
    GameState::PauseQualityOptions,
    GameState::SelectLanguagePause,
    GameState::PauseConfirmBackToMainMenu,
    GameState::PauseConfirmResetLevel,
    GameState::Playing,
};
// A minigame's pause screens, then play again.
const std::vector<GameState> kMinigamePauseScreens = {
    GameState::MinigamePause,
    GameState::PauseMinigameSettingsMenu,
    GameState::ConfirmPauseMinigameBackToMainMenu,
    GameState::ConfirmPauseMinigameResetLevel,
    GameState::Minigame,
};

// The walk's output goes through here, so each line carries the prefix that log readers search
// for.
void Say(const std::string& line)
{
    OrvexEngine::Debug::Log(Game::Text(kPrefix + line));
}

// Gives the object's name as UTF-8, ready to be joined into a fault line.
std::string Name(const OrvexEngine::Object& object)
{
    return Game::Utf8(object.get_name());
}

// Why the renderer cannot draw, or empty.
std::string RendererFault(const Ref<OrvexEngine::Renderer>& renderer, const char* what)
{
    // The order matters: the material is asked for only once the renderer is known to be alive.
    // The noun in "what" completes the sentence, as in "no material for its picture".
    if (!Game::Alive(renderer))
        return std::string("no renderer for its ") + what;
    if (!Game::Alive(renderer->get_sharedMaterial()))
        return std::string("no material for its ") + what;
    return {};
}

// Whether a child of the object has a renderer with a material.
bool DrawsThroughChildren(OrvexEngine::GameObject& go)
{
    // Looks at direct children only, not at grandchildren, and stops at the first one that can
    // draw.
    Ref<OrvexEngine::Transform> transform = go.get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
    {
        Ref<OrvexEngine::Renderer> r = transform->GetChild(i)->GetComponent<OrvexEngine::Renderer>();
        if (Game::Alive(r) && Game::Alive(r->get_sharedMaterial()))
            return true;
    }
    return false;
}

// The bounds' x and y ranges, (left, bottom, right, top).
struct Box
{
    float left, bottom, right, top;
};

// Extents are half sizes, so a centre x of 5 with an extent of 2 gives left 3 and right 7. Depth
// is dropped, since the fit is judged in the screen plane.
Box BoxOf(const OrvexEngine::Bounds& bounds)
{
    const OrvexEngine::Vector3 c = bounds.get_center();
    const OrvexEngine::Vector3 e = bounds.get_extents();
    return {c.x - e.x, c.y - e.y, c.x + e.x, c.y + e.y};
}

// Fixed notation with one decimal keeps the fault lines short and even: a box from the origin to
// 12.5 by 3 reads "(0.0, 0.0)-(12.5, 3.0)".
std::string Describe(const Box& box)
{
    std::ostringstream out;
    out.precision(1);
    out << std::fixed << "(" << box.left << ", " << box.bottom << ")-(" << box.right << ", " << box.top << ")";
    return out.str();
}

bool Inside(const Box& inner, const Box& outer)
{
    return inner.left >= outer.left - kTextSlack && inner.right <= outer.right + kTextSlack &&
           inner.bottom >= outer.bottom - kTextSlack && inner.top <= outer.top + kTextSlack;
}

// A text mesh's faults: no font, nothing to draw it, or outside its box (when one is given).
void TextFaults(const Ref<OrvexEngine::TextMesh>& text, const Box* box, const char* boxName,
                std::vector<std::string>& faults)
{
    // A missing text mesh is passed over silently here; the caller that counts it as a fault
    // reports it itself.
    if (!Game::Alive(text))
        return;
    // No return after this one, so a text lacking both font and material yields two faults.
    if (!Game::Alive(text->get_font()))
        faults.push_back("its text has no font");
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(text->get_renderer());
    if (std::string fault = RendererFault(renderer, "text"); !fault.empty())
    {
        // The bounds below come from the renderer, so the check ends once that has a fault.
        faults.push_back(fault);
        return;
    }
    const std::string shown = Game::Utf8(text->get_text());
    // The fit is measured only for a text that shows something. A null box means the caller has
    // nothing to fit it in (a hidden element), and a text that is empty or only spaces and
    // newlines has no glyphs to measure.
    if (box == nullptr || !renderer->get_enabled() || shown.find_first_not_of(" \n") == std::string::npos)
        return;
    const Box drawn = BoxOf(renderer->get_bounds());
    if (!Inside(drawn, *box))
        faults.push_back("its text \"" + shown + "\" " + Describe(drawn) + " does not fit " + boxName + " " +
                         Describe(*box));
}
} // namespace

QZ_WorldCheck::~QZ_WorldCheck() = default;

// Returns an empty list when no walk was asked for, and a list holding one empty string when it
// was asked for with no scene names. StartIfRequested relies on that difference.
std::vector<std::string> QZ_WorldCheck::RequestedScenes(const ScriptRuntime::ArrayRef<Ref<String>>& args)
{
    std::vector<std::string> scenes;
    const size_t count = args ? args.Length() : 0;
    // Comparing i + 1 with the count, rather than i with count - 1, keeps the unsigned arithmetic
    // from wrapping when there are no arguments.
    for (size_t i = 0; i + 1 < count; i++)
        if (args[i] && Game::Utf8(args[i]) == kOption)
        {
            // Empty pieces between commas are dropped, so "A,,B" gives the two scenes A and B. A
            // null argument reads as an empty list.
            std::stringstream list(args[i + 1] ? Game::Utf8(args[i + 1]) : std::string());
            for (std::string scene; std::getline(list, scene, ',');)
                if (!scene.empty())
                    scenes.push_back(scene);
            // The option without scenes still walks the menus.
            if (scenes.empty())
                scenes.push_back(std::string());
            // Only the first occurrence of the option counts.
            break;
        }
    return scenes;
}

// The boot starts the walk: it knows the walk only as its start hook.
const bool kWorldCheckHookInstalled = (QZ_GameLoader::InstallStartHook(&QZ_WorldCheck::StartIfRequested), true);

void QZ_WorldCheck::StartIfRequested(const Ref<OrvexEngine::GameObject>& host)
{
    std::vector<std::string> scenes = RequestedScenes(ScriptRuntime::Environment::GetCommandLineArgs());
    if (scenes.empty())
        return;
    // The empty marker has done its work in the test above and must go, or the walk would try to
    // load a scene with no name. This has to come after that test, since a menus-only run becomes
    // an empty list here.
    scenes.erase(std::remove(scenes.begin(), scenes.end(), std::string()), scenes.end());
    // The list may be filled after the component is added, because Update first reads it when the
    // menu screens are done.
    host->AddComponent<QZ_WorldCheck>()->m_Scenes = std::move(scenes);
}

// The class checks are independent rather than exclusive, so an element that matches several of
// them gathers the faults of each.
std::vector<std::string> QZ_WorldCheck::ElementFaults(QZ_HudElement& element, QZ_HudManager& hud)
{
    std::vector<std::string> faults;
    Ref<OrvexEngine::GameObject> go = element.get_gameObject();
    if (dynamic_cast<QZ_HudElementTextured*>(&element) != nullptr)
    {
        Ref<OrvexEngine::MeshFilter> filter = go->GetComponent<OrvexEngine::MeshFilter>();
        if (!Game::Alive(filter) || !Game::Alive(filter->get_sharedMesh()))
            faults.push_back("no mesh for its picture");
        // A class that leaves its own renderer alone (the challenge switch)
        // draws through its children; one of them must then draw.
        Ref<OrvexEngine::Renderer> own = go->GetComponent<OrvexEngine::Renderer>();
        // A live renderer of its own is always checked, even if the children draw. When there is
        // none, the fault is raised only if no child draws either.
        if (Game::Alive(own) || !DrawsThroughChildren(*go))
            if (std::string fault = RendererFault(own, "picture"); !fault.empty())
                faults.push_back(fault);
    }
    if (dynamic_cast<QZ_HudSprite*>(&element) != nullptr)
        if (std::string fault = RendererFault(go->GetComponent<OrvexEngine::Renderer>(), "sprite"); !fault.empty())
            faults.push_back(fault);
    // A sprite of several atlases draws through its sub-sprites, its children.
    if (dynamic_cast<QZ_HudSpriteWithMultipleAtlas*>(&element) != nullptr && !DrawsThroughChildren(*go))
        faults.push_back("no sub-sprite with a renderer and a material");
    // The screen's box is built around the HUD camera's position, so it is in the same world units
    // as the renderers' bounds it is compared with.
    Ref<OrvexEngine::Transform> camera = hud.GetHudCamera()->get_transform();
    const OrvexEngine::Vector3 c = camera->get_position();
    const Box screen = {c.x - hud.halfHudSize.x, c.y - hud.halfHudSize.y, c.x + hud.halfHudSize.x,
                        c.y + hud.halfHudSize.y};
    if (auto* text = dynamic_cast<QZ_HudText*>(&element))
    {
        if (!Game::Alive(text->textMesh))
            faults.push_back("no text mesh");
        // A text of its own stays on the screen the HUD shows.
        TextFaults(text->textMesh, element.IsHidden() ? nullptr : &screen, "the screen", faults);
    }
    if (auto* button = dynamic_cast<QZ_HudButtonWithText*>(&element); button != nullptr && button->textMesh)
    {
        // A text laid over its button's plate (its anchor on the plate) must
        // fit on it; a label beside the plate (a switch's) only has to stay on
        // the screen.
        Ref<OrvexEngine::Renderer> plate = go->GetComponent<OrvexEngine::Renderer>();
        Ref<OrvexEngine::Renderer> label = ScriptRuntime::As<OrvexEngine::Renderer>(button->textMesh->get_renderer());
        // A hidden element or a disabled plate gives no box to fit in; the label's font, renderer
        // and material are still checked.
        const bool shown = !element.IsHidden() && Game::Alive(plate) && plate->get_enabled();
        const Box box = shown ? BoxOf(plate->get_bounds()) : Box{};
        bool over = false;
        if (shown && Game::Alive(label))
        {
            // The anchor decides which box applies. On a plate from x 0 to 40, an anchor at 20
            // (and within its height) ties the text to the plate, while one at 50 makes it a label
            // held only to the screen.
            const OrvexEngine::Vector3 middle = button->textMesh->get_transform()->get_position();
            over = middle.x >= box.left && middle.x <= box.right && middle.y >= box.bottom && middle.y <= box.top;
        }
        TextFaults(button->textMesh,
                   !shown ? nullptr
                   : over ? &box
                          : &screen,
                   over ? "its button" : "the screen", faults);
    }
    return faults;
}

// Elements that are null or destroyed but still in the list are skipped, and a HUD without a list
// has no faults.
std::vector<std::string> QZ_WorldCheck::HudFaults(QZ_HudManager& hud)
{
    std::vector<std::string> faults;
    if (!hud.hudElements)
        return faults;
    for (int32_t i = 0; i < hud.hudElements->Count(); i++)
    {
        const Ref<QZ_HudElement> element = (*hud.hudElements)[i];
        if (!Game::Alive(element))
            continue;
        for (const std::string& fault : ElementFaults(*element, hud))
            faults.push_back(Name(*element) + ": " + fault);
    }
    return faults;
}

void QZ_WorldCheck::LookAtScreen(const std::string& screen)
{
    // Counted before the HUD is looked for, so a screen without a HUD manager is still in the
    // total, along with its one fault.
    m_ScreensWalked++;
    Say(screen + " (frame " + std::to_string(OrvexEngine::Time::get_frameCount()) + ")");
    Ref<QZ_HudManager> hud = Game::FindObject<QZ_HudManager>();
    if (!Game::Alive(hud))
    {
        Say("fault: " + screen + ": no HUD manager");
        m_Faults++;
        return;
    }
    for (const std::string& fault : HudFaults(*hud))
    {
        Say("fault: " + screen + ": " + fault);
        m_Faults++;
    }
}

// Requests the screen at m_Screen but does not advance the index; the callers do that. The look
// comes in a later Update, once the wait set here has run out.
bool QZ_WorldCheck::NextScreen(const std::vector<GameState>& screens)
{
    if (m_Screen >= screens.size())
        return false;
    if (Ref<QZ_MenuManager> menu = Game::FindObject<QZ_MenuManager>())
        menu->SetGameState(screens[m_Screen]);
    m_Wait = kSettleFrames;
    return true;
}

// Runs between the two menu passes. Nothing here puts the earlier state back, so the pass as an
// ordinary player has to come first.
void QZ_WorldCheck::OpenEverything(QZ_GameWorldManager& world)
{
    m_Unlocked = true;
    Say("the player now has the game cleared, every minigame and song set open and all of it new");
    world.SetGameEventHappened(GameEvent::GameCleared);
    world.SetGameEventHappened(GameEvent::UnlockedInternetLanguage);
    // Both loops step through the enumerators by number and so depend on the values from the first
    // to the last being consecutive.
    for (int32_t m = int32_t(UnlockedMinigames::HasUnlockedMinigame1);
         m <= int32_t(UnlockedMinigames::HasUnlockedMinigame5); m++)
        world.SetUnlockedMinigameHappened(UnlockedMinigames(m));
    for (int32_t m = int32_t(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame1);
         m <= int32_t(ExtrasUnviewedMinigameEvents::HasUnViewedMinigame5); m++)
        world.SetUnviewedMinigame(ExtrasUnviewedMinigameEvents(m));
    for (SettingsUnviewedElements e :
         {SettingsUnviewedElements::HasViewedInternetLanguage, SettingsUnviewedElements::HasViewedNewSongs,
          SettingsUnviewedElements::HasViewedOldSongs})
        world.SetUnviewedSettings(e);
}

void QZ_WorldCheck::Finish()
{
    // The extra scene is the menu. A run with one level reports 35 screens in 2 scenes: 1 look at
    // the start, 13 in each of two menu passes, then the level's own screen and its 7 pause
    // entries.
    Say("walked " + std::to_string(m_ScreensWalked) + " screens in " + std::to_string(m_Scenes.size() + 1) +
        " scenes, " + std::to_string(m_Faults) + " faults");
    // Done makes further Updates do nothing, should frames still arrive after the request to quit.
    m_Step = Step::Done;
    OrvexEngine::Application::Quit();
}

bool QZ_WorldCheck::Settled()
{
    // A screen is looked at once the loading screen has gone from over it
    // (or after a while: a screen kept behind it is looked at all the same).
    Ref<QZ_HudLoading> loading = Game::FindObject<QZ_HudLoading>();
    if (!Game::Alive(loading) || loading->IsClear() || m_ClearWait >= kClearFrames)
    {
        // Reset for the next screen, so each one gets the full allowance of waiting frames.
        m_ClearWait = 0;
        return true;
    }
    m_ClearWait++;
    return false;
}

void QZ_WorldCheck::Update()
{
    // A wait of 12 skips twelve Updates and acts on the thirteenth.
    if (m_Wait > 0)
    {
        m_Wait--;
        return;
    }
    // Settled counts frames as a side effect, so it is called only in the steps that look at
    // screens. The two waiting steps do their own tests on the loading state.
    if ((m_Step == Step::MenuScreens || m_Step == Step::SceneScreens) && !Settled())
        return;
    Ref<QZ_GameWorldManager> world = Game::FindObject<QZ_GameWorldManager>();
    Ref<QZ_MenuManager> menu = Game::FindObject<QZ_MenuManager>();
    const std::string loaded = Game::Utf8(OrvexEngine::Application::get_loadedLevelName());
    // Labels a screen with the loaded scene and the state's number, such as "Menu 3". The state is
    // read back from the menu manager, so the log names the one actually in force, not the one
    // requested.
    const auto screenName = [&](GameState state) { return loaded + " " + std::to_string(int32_t(state)); };
    switch (m_Step)
    {
    case Step::WaitForMenu:
        // The boot goes on to the menus by itself; the walk starts once they are up.
        if (Game::Alive(world) && Game::Alive(menu) && !world->isLoadingLevelAsync && !world->IsLoadingAnotherLevel() &&
            loaded == "Menu")
        {
            m_Step = Step::MenuScreens;
            m_Screen = 0;
            m_Wait = kSceneSettleFrames;
            LookAtScreen(screenName(menu->GetGameState()));
        }
        return;
    case Step::MenuScreens:
        // At index 0 nothing has been requested yet in this pass, so there is nothing new to look
        // at. From then on each Update looks at the screen requested last and then requests the
        // next.
        if (m_Screen > 0)
            LookAtScreen(screenName(menu->GetGameState()));
        if (NextScreen(kMenuScreens))
            m_Screen++;
        else if (!m_Unlocked)
        {
            // Again as a player who has finished the game: what it opens shows too.
            OpenEverything(*world);
            // Starts the same list over; m_Unlocked, set in OpenEverything, keeps this from
            // happening a third time.
            m_Screen = 0;
        }
        else
            m_Step = Step::LoadScene;
        return;
    case Step::LoadScene:
        if (m_Scene >= m_Scenes.size())
        {
            Finish();
            return;
        }
        world->LoadLevel(Game::Text(m_Scenes[m_Scene]), false);
        m_LoadStarted = OrvexEngine::Time::get_realtimeSinceStartup();
        m_Wait = 0;
        // The wait for the scene borrows the screen index as its frame counter, so it has to start
        // from zero.
        m_Screen = 0;
        m_Step = Step::WaitForScene;
        return;
    case Step::WaitForScene:
        if (loaded == m_Scenes[m_Scene] && !world->isLoadingLevelAsync && !world->IsLoadingAnotherLevel())
        {
            const GameState state = menu->GetGameState();
            // The state the scene starts in picks the list. A scene in neither state gets an empty
            // one, so only its opening screen is looked at.
            m_SceneScreens = state == GameState::Playing    ? kPauseScreens
                             : state == GameState::Minigame ? kMinigamePauseScreens
                                                            : std::vector<GameState>();
            m_Step = Step::SceneScreens;
            // Back from counting frames to indexing the list; a leftover count would skip screens.
            m_Screen = 0;
            m_Wait = kSceneSettleFrames;
            return;
        }
        // Both limits must be passed. At 60 frames a second the 600 frames are gone in 10 seconds
        // and the 120 seconds decide; at 2 frames a second the frame count decides, after about
        // 300 seconds.
        if (++m_Screen > size_t(kLoadFrames) &&
            OrvexEngine::Time::get_realtimeSinceStartup() - m_LoadStarted > kLoadSeconds)
        {
            Say("fault: " + m_Scenes[m_Scene] + ": the scene did not load");
            m_Faults++;
            // A scene that fails to load costs one fault and the walk goes on to the next.
            m_Scene++;
            m_Step = Step::LoadScene;
        }
        return;
    case Step::SceneScreens:
        // The first look takes in the scene as it opened, before any pause screen is requested, so
        // a level's list of 7 gives 8 looks.
        LookAtScreen(screenName(menu->GetGameState()));
        if (!NextScreen(m_SceneScreens))
        {
            m_Scene++;
            m_Step = Step::LoadScene;
        }
        m_Screen++;
        return;
    case Step::Done:
        return;
    }
}

ORVEX_SCRIPT_CLASS(QZ_WorldCheck, GameRegistration::kModule, "", "QZ_WorldCheck")
{
    using T = QZ_WorldCheck;
    // Bound by name for the engine's per-frame message; the other methods are called from C++
    // only.
    c.Method<&T::Update>("Update");
}
