/*
 * Runs the notice that pops up for an unlocked achievement and the screen that lists the
 * achievements in pages of four. The notice shows one icon at a time, holds it, fades it out and
 * then takes the next from a queue. The screen finds its parts by name in Initialize, puts them on
 * the HUD when it is added itself, and refills the four slots whenever SetPage is called. The page
 * buttons hold the number of the page they lead to; a press calls SetPage, which rewrites both
 * numbers. The icon fields, names and registrations are all spelt from the one list
 * QZ_HUD_ACHIEVEMENTS.
 */
#include "Game/Hud/QZ_HudAchievements.h"

#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using ScriptRuntime::Ref;

namespace HudAchievements
{
// Looks the name up by the enumerator's number, so the enumerators must count up from 0 in the
// order of the list. A number outside the list gives null, which SetSlot checks for.
const char* NameOf(Achievements achievement)
{
#define QZ_HUD_ACHIEVEMENT_NAME(name) #name,
    static const char* const names[] = {QZ_HUD_ACHIEVEMENTS(QZ_HUD_ACHIEVEMENT_NAME)};
#undef QZ_HUD_ACHIEVEMENT_NAME
    const int32_t index = int32_t(achievement);
    return index >= 0 && index < int32_t(sizeof names / sizeof names[0]) ? names[index] : nullptr;
}
} // namespace HudAchievements

// ---- The notice --------------------------------------------------------------------------------

QZ_HudAchievementUnlocked::~QZ_HudAchievementUnlocked() = default;

void QZ_HudAchievementUnlocked::ScriptConstructor()
{
    // Seconds the notice stays at full alpha before it starts to fade.
    timeUntilDisappear = 2.0f;
    // Alpha lost per second: at 0.5 the fade from 1 to 0 takes 2 seconds, so a notice is up for
    // about 4 seconds in all.
    diasappearSpeed = 0.5f;
}

void QZ_HudAchievementUnlocked::Initialize()
{
    QZ_HudElementTextured::Initialize();
    // When the base class could not initialize, the mesh, material and queue are left as they are.
    if (!isInitialized)
        return;
    mesh = GetComponent<OrvexEngine::MeshFilter>();
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    mat = renderer ? renderer->get_material() : nullptr;
    SetRendererEnabled(false);
    achievmenetAfter = ScriptRuntime::New<ScriptRuntime::List<Achievements>>();
}

// Puts the notice in its resting state, hidden and with its time already run out. LateUpdate fades
// only while alpha is above 0, so nothing happens until SetAchievement is called.
void QZ_HudAchievementUnlocked::OnAddedToHudManager()
{
    QZ_HudElementTextured::OnAddedToHudManager();
    SetRendererEnabled(false);
    alpha = 0.0f;
    elapsedTimeSinceAdded = timeUntilDisappear;
    SetAlpha(0.0f);
}

// The renderer's enabled flag is the notice's only record of being on show; SetAchievement goes by
// it to choose between showing and queueing.
bool QZ_HudAchievementUnlocked::IsShowing()
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    return renderer && renderer->get_enabled();
}

void QZ_HudAchievementUnlocked::SetAchievement(Achievements achievement)
{
    GameTrace::Record("hudAchievement.SetAchievement ", int32_t(achievement));
    // Also made here, so that an achievement can be queued even if Initialize has not made the
    // list.
    if (!achievmenetAfter)
        achievmenetAfter = ScriptRuntime::New<ScriptRuntime::List<Achievements>>();
    // One notice at a time: a later achievement waits in the queue and leaves the current icon and
    // its timer alone. The same achievement sent twice is queued twice.
    if (IsShowing())
    {
        achievmenetAfter->Add(achievement);
        return;
    }
    if (mesh)
        mesh->set_sharedMesh(GetAchievementIcon(achievement));
    // Restarts the hold time. The alpha field and the material are set together, since SetAlpha
    // writes only the material.
    elapsedTimeSinceAdded = 0.0f;
    alpha = 1.0f;
    SetAlpha(1.0f);
    SetRendererEnabled(true);
}

// The list expands to one case per achievement, each returning the field of the same name, so a
// new entry in the list also needs its unlocked_ field. A value outside the list gives null.
Ref<OrvexEngine::Mesh> QZ_HudAchievementUnlocked::GetAchievementIcon(Achievements achievement)
{
    switch (achievement)
    {
#define QZ_HUD_ACHIEVEMENT_ICON(name)                                                                                  \
    case Achievements::name:                                                                                           \
        return unlocked_##name;
        QZ_HUD_ACHIEVEMENTS(QZ_HUD_ACHIEVEMENT_ICON)
#undef QZ_HUD_ACHIEVEMENT_ICON
    }
    return nullptr;
}

// Replaces only the alpha of the material's tint and keeps its colour. The alpha field is not
// touched; callers keep the two in step.
void QZ_HudAchievementUnlocked::SetAlpha(float value)
{
    if (!mat)
        return;
    Color c = mat->GetColor(HudTint::Property());
    c.a = value;
    mat->SetColor(HudTint::Property(), c);
}

void QZ_HudAchievementUnlocked::SetPosition()
{
    // Measures from the game area plus its borders, so the notice is aligned to the whole visible
    // area and not to the game area alone.
    const Vector2 visible = QZ_ConfigurationManager::GetInstance().GetGamePlusBordersSize();
    PlaceAt(*OwnTransform(), AddAttachToScreenOffset(AlignedPosition(meshDimensions.x, meshDimensions.y,
                                                                     visible.x * 0.5f, visible.y * 0.5f)));
}

void QZ_HudAchievementUnlocked::LateUpdate()
{
    QZ_HudElementTextured::LateUpdate();
    // Off the HUD both the timer and the fade stand still.
    if (!isAddedToHudManager)
        return;
    const float dt = OrvexEngine::Time::get_deltaTime();
    // Frames of 0.1 s or longer pause the fade, not the timer.
    if (alpha > 0.0f && elapsedTimeSinceAdded >= timeUntilDisappear && dt < 0.1f)
    {
        // At 0.02 s a frame and a speed of 0.5, alpha drops by 0.01 a frame, so the fade takes
        // about 100 frames.
        alpha -= diasappearSpeed * dt;
        if (alpha <= 0.0f)
        {
            alpha = 0.0f;
            // Must come before SetAchievement below: with the renderer still enabled, IsShowing
            // would be true and the next achievement would go back into the queue instead of being
            // shown.
            SetRendererEnabled(false);
            SetAlpha(0.0f);
            if (achievmenetAfter && achievmenetAfter->Count() > 0)
            {
                // Oldest first; the entry is taken out before it is shown, so it comes up once.
                const Achievements next = (*achievmenetAfter)[0];
                achievmenetAfter->RemoveAt(0);
                SetAchievement(next);
            }
        }
        else
            SetAlpha(alpha);
    }
    // Capped at the hold time, where it rests. The fade test above runs before this addition, so
    // the fade starts on the frame after the time is reached.
    elapsedTimeSinceAdded = std::min(timeUntilDisappear, elapsedTimeSinceAdded + dt);
}

// ---- The screen --------------------------------------------------------------------------------

QZ_HudAchievementsManager::~QZ_HudAchievementsManager() = default;

// The one list behind both adding and removing the screen's elements, so the two cannot drift
// apart. Its order is the order in which they go on the HUD, with the sixth page mark ahead of the
// other five.
std::vector<const char*> QZ_HudAchievementsManager::ElementNames()
{
    std::vector<const char*> names;
    names.push_back(GameTexts::kAchievementsPages[5]);
    for (int i = 0; i < 5; i++)
        names.push_back(GameTexts::kAchievementsPages[i]);
    names.push_back(GameTexts::kAchievementsPrevious);
    names.push_back(GameTexts::kAchievementsNext);
    for (const auto& slot : GameTexts::kAchievementSlotParts)
        for (const char* part : slot)
            names.push_back(part);
    return names;
}

namespace
{
// Fills the field with the named object's component, or null if the object or the component is not
// there. A miss clears the flag and a hit never sets it again, so one flag can gather the result
// of many calls.
template <class T>
bool AchievementsFind(Ref<T>& field, const char* name, bool& complete)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    field = Game::Alive(go) ? go->GetComponent<T>() : nullptr;
    if (!field && complete)
        complete = false;
    return field != nullptr;
}

// A null filter is skipped, but a null mesh is passed on and replaces the one shown.
void AchievementsShow(const Ref<OrvexEngine::MeshFilter>& filter, const Ref<OrvexEngine::Mesh>& mesh)
{
    if (filter)
        filter->set_sharedMesh(mesh);
}
} // namespace

void QZ_HudAchievementsManager::Initialize()
{
    QZ_HudElement::Initialize();
    if (!isInitialized)
        return;
    // The two managers do not count as missing parts; the code that uses them checks that they are
    // alive.
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    textManager = Game::FindObject<QZ_TextManager>();
    bool complete = true;
    // Tables of pointers to the fields, so that the loops below fill the members themselves.
    Ref<OrvexEngine::MeshFilter>* backgrounds[4] = {&slot1Background, &slot2Background, &slot3Background,
                                                    &slot4Background};
    Ref<OrvexEngine::MeshFilter>* icons[4] = {&slot1Icon, &slot2Icon, &slot3Icon, &slot4Icon};
    Ref<OrvexEngine::MeshFilter>* ticks[4] = {&slot1Tick, &slot2Tick, &slot3Tick, &slot4Tick};
    Ref<QZ_HudText>* texts[4] = {&slot1Text, &slot2Text, &slot3Text, &slot4Text};
    Ref<QZ_HudText>* titles[4] = {&slot1Title, &slot2Title, &slot3Title, &slot4Title};
    Ref<OrvexEngine::MeshFilter>* pages[6] = {&Page1, &Page2, &Page3, &Page4, &Page5, &Page6};
    std::string missing;
    // Keeps the first missing name only, which is the one reported.
    auto note = [&](bool found, const char* name)
    {
        if (!found && missing.empty())
            missing = name;
    };
    for (int i = 0; i < 4; i++)
    {
        // The order of the parts is fixed by GameTexts: background, title, tick, text, icon.
        // Swapping two there would look for a component on the wrong object.
        const auto& parts = GameTexts::kAchievementSlotParts[i];
        note(AchievementsFind(*backgrounds[i], parts[0], complete), parts[0]);
        note(AchievementsFind(*titles[i], parts[1], complete), parts[1]);
        note(AchievementsFind(*ticks[i], parts[2], complete), parts[2]);
        note(AchievementsFind(*texts[i], parts[3], complete), parts[3]);
        note(AchievementsFind(*icons[i], parts[4], complete), parts[4]);
    }
    for (int i = 0; i < 6; i++)
        note(AchievementsFind(*pages[i], GameTexts::kAchievementsPages[i], complete), GameTexts::kAchievementsPages[i]);
    note(AchievementsFind(previousPage, GameTexts::kAchievementsPrevious, complete), GameTexts::kAchievementsPrevious);
    note(AchievementsFind(nextPage, GameTexts::kAchievementsNext, complete), GameTexts::kAchievementsNext);
    // One missing part makes the whole screen count as not initialized. SetPage and SetSlot rely
    // on this, as they use the page buttons, texts, titles and ticks without testing them for
    // null.
    if (!complete)
    {
        isInitialized = false;
        ReportMissingPart("screen element \"" + missing + "\"");
    }
}

void QZ_HudAchievementsManager::OnAddedToHudManager()
{
    if (Game::Alive(textManager))
        textManager->LoadTextPack(Game::Text(GameTexts::kAchievementsTextPack));
    for (const char* name : ElementNames())
        hudManager->AddHudElement(Game::Text(name));
}

// Undoes OnAddedToHudManager: the text pack is unloaded and the same names are taken off.
void QZ_HudAchievementsManager::OnRemovedFromHudManager()
{
    if (Game::Alive(textManager))
        textManager->UnLoadTextPack(Game::Text(GameTexts::kAchievementsTextPack));
    for (const char* name : ElementNames())
        hudManager->RemoveHudElement(Game::Text(name));
}

void QZ_HudAchievementsManager::Reset()
{
    QZ_HudElement::Reset();
    // The screen starts from page 1 after a reset, whatever page was open before.
    SetPage(1);
}

// Shows a page from 1 to 6: fills the slots, then sets up the buttons, the neighbours and the page
// marks as for a middle page, and last corrects them for the first or the last page.
void QZ_HudAchievementsManager::SetPage(int32_t page)
{
    // Page 3, slot 2 reads entry 4 * 2 + 2 - 1 = 9, the tenth. Six pages of four need 24 entries
    // in the list.
    for (int32_t k = 1; k <= 4; k++)
        SetSlot(k, achievementsOrderedList[size_t(4 * (page - 1) + k - 1)]);
    // Page 1 gives the previous button 0 and page 6 gives the next button 7, but that button is
    // taken off the HUD further down.
    nextPage->pageToSet = page + 1;
    previousPage->pageToSet = page - 1;
    // The page left behind may have taken one of the buttons down, so both are put back first; the
    // test keeps a button that is still up from being added again.
    for (const char* name : {GameTexts::kAchievementsPrevious, GameTexts::kAchievementsNext})
        if (!hudManager->HasHudElement(Game::Text(name)))
            hudManager->AddHudElement(Game::Text(name));
    Ref<OrvexEngine::GameObject> backObject = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kAchievementsBack));
    Ref<QZ_HudElement> back = Game::Alive(backObject) ? backObject->GetComponent<QZ_HudElement>() : nullptr;
    // The neighbours for pages 2 to 5, with both buttons up. They are written on every call
    // because pages 1 and 6 change them.
    nextPage->mLeftHudElement = previousPage;
    previousPage->mRightHudElement = nextPage;
    if (back)
    {
        back->mLeftHudElement = nextPage;
        back->mUpHudElement = nextPage;
    }
    // Clears all six marks, so the page shown before need not be known.
    const Ref<OrvexEngine::MeshFilter> pages[6] = {Page1, Page2, Page3, Page4, Page5, Page6};
    for (const Ref<OrvexEngine::MeshFilter>& indicator : pages)
        AchievementsShow(indicator, unselectedPage);
    if (page == 1)
    {
        // No page comes before the first, so the button goes and the next button loses its left
        // neighbour, which would lead to an element that is no longer up.
        hudManager->RemoveHudElement(Game::Text(GameTexts::kAchievementsPrevious));
        nextPage->mLeftHudElement = nullptr;
        AchievementsShow(Page1, selectedPage);
    }
    else if (page >= 2 && page <= 5)
        AchievementsShow(pages[page - 1], selectedPage);
    else if (page == 6)
    {
        AchievementsShow(Page6, selectedPage);
        // With the next button gone, the previous button leads right to the back button, and back
        // leads to the previous button in place of the next one.
        previousPage->mRightHudElement = back;
        if (back)
        {
            back->mLeftHudElement = previousPage;
            back->mUpHudElement = previousPage;
        }
        hudManager->RemoveHudElement(Game::Text(GameTexts::kAchievementsNext));
    }
    currentPage = page;
}

void QZ_HudAchievementsManager::SetSlot(int32_t slot, Achievements achievement)
{
    // Without a live world manager the achievement is shown as locked.
    const bool unlocked = Game::Alive(gameWorldManager) &&
                          gameWorldManager->EventHappened(QZ_GameWorldManager::AchievementToEvent(achievement));
    const char* name = HudAchievements::NameOf(achievement);
    // The achievement's name is itself the key of its title; with the suffix added it is the key
    // of its description.
    const std::string title = name ? name : "";
    const std::string description = title + GameTexts::kAchievementDescriptionSuffix;
    Ref<OrvexEngine::Mesh> icon = GetAchievementIcon(achievement, unlocked);
    Ref<OrvexEngine::Mesh> background = unlocked ? unLockedAchievementBackground : lockedAchievementBackground;
    // Up to here values are only worked out, so a slot outside 1 to 4 changes nothing and never
    // indexes the tables below.
    if (slot < 1 || slot > 4)
        return;
    const Ref<QZ_HudText> texts[4] = {slot1Text, slot2Text, slot3Text, slot4Text};
    const Ref<QZ_HudText> titles[4] = {slot1Title, slot2Title, slot3Title, slot4Title};
    const Ref<OrvexEngine::MeshFilter> icons[4] = {slot1Icon, slot2Icon, slot3Icon, slot4Icon};
    const Ref<OrvexEngine::MeshFilter> backgrounds[4] = {slot1Background, slot2Background, slot3Background,
                                                         slot4Background};
    const Ref<OrvexEngine::MeshFilter> ticks[4] = {slot1Tick, slot2Tick, slot3Tick, slot4Tick};
    const size_t i = size_t(slot - 1);
    texts[i]->textID = Game::Text(description);
    texts[i]->UpdateText();
    // The selected look of the text and title stands for an unlocked achievement here, not for the
    // player's current choice.
    texts[i]->SetSelected(unlocked);
    titles[i]->textID = Game::Text(title);
    titles[i]->UpdateText();
    titles[i]->SetSelected(unlocked);
    AchievementsShow(icons[i], icon);
    AchievementsShow(backgrounds[i], background);
    // The tick is hidden for locked and unlocked alike; background, icon and the look of the texts
    // tell the two apart.
    if (Ref<OrvexEngine::Renderer> tick = ScriptRuntime::As<OrvexEngine::Renderer>(ticks[i]->get_renderer()))
        tick->set_enabled(false);
}

// Picks from two meshes per achievement, so each list entry needs both a locked_ and an unlocked_
// field. A value outside the list gives null.
Ref<OrvexEngine::Mesh> QZ_HudAchievementsManager::GetAchievementIcon(Achievements achievement, bool eventHappened)
{
    switch (achievement)
    {
#define QZ_HUD_ACHIEVEMENT_SCREEN_ICON(name)                                                                           \
    case Achievements::name:                                                                                           \
        return eventHappened ? unlocked_##name : locked_##name;
        QZ_HUD_ACHIEVEMENTS(QZ_HUD_ACHIEVEMENT_SCREEN_ICON)
#undef QZ_HUD_ACHIEVEMENT_SCREEN_ICON
    }
    return nullptr;
}

// ---- The page buttons --------------------------------------------------------------------------

QZ_HudAchievementsChangePage::~QZ_HudAchievementsChangePage() = default;

void QZ_HudAchievementsChangePage::ScriptConstructor()
{
    // Holds until the first SetPage, which writes the real target into both buttons.
    pageToSet = 1;
}

void QZ_HudAchievementsChangePage::Initialize()
{
    QZ_HudButton::Initialize();
    achievementsManager = Game::FindObject<QZ_HudAchievementsManager>();
}

void QZ_HudAchievementsChangePage::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    // SetPage takes its page by value: it rewrites pageToSet on this very button during the call
    // without changing the page being opened. On the first or last page it may also take this
    // button off the HUD.
    if (my_enabled && isPressDown && Game::Alive(achievementsManager))
        achievementsManager->SetPage(pageToSet);
}

// Both macros use the c and T of the registration they are expanded in, and build the registered
// name and the member from the same list entry so that they match.
#define QZ_HUD_REGISTER_UNLOCKED(name) c.Field("unlocked_" #name, &T::unlocked_##name, kLevelData);
#define QZ_HUD_REGISTER_LOCKED(name) c.Field("locked_" #name, &T::locked_##name, kLevelData);

ORVEX_SCRIPT_CLASS(QZ_HudAchievementUnlocked, GameRegistration::kModule, "", "QZ_HudAchievementUnlocked")
{
    using namespace GameRegistration;
    using T = QZ_HudAchievementUnlocked;
    c.Constructor(&T::ScriptConstructor);
    // One field per achievement, holding the mesh that GetAchievementIcon returns for the notice.
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_REGISTER_UNLOCKED)
    c.Field("timeUntilDisappear", &T::timeUntilDisappear, kLevelData);
    c.Field("diasappearSpeed", &T::diasappearSpeed, kLevelData);
    // From here on the fields are working state, written by Initialize, OnAddedToHudManager,
    // SetAchievement and LateUpdate.
    c.Field("elapsedTimeSinceAdded", &T::elapsedTimeSinceAdded, kRuntime);
    c.Field("alpha", &T::alpha, kRuntime);
    c.Field("mesh", &T::mesh, kRuntime);
    c.Field("mat", &T::mat, kRuntime);
    c.Field("achievmenetAfter", &T::achievmenetAfter, kRuntime);
    c.Method<&T::SetAchievement>("SetAchievement");
    c.Method<&T::GetAchievementIcon>("GetAchievementIcon");
    c.Method<&T::SetAlpha>("SetAlpha");
}

ORVEX_SCRIPT_CLASS(QZ_HudAchievementsManager, GameRegistration::kModule, "", "QZ_HudAchievementsManager")
{
    using namespace GameRegistration;
    using T = QZ_HudAchievementsManager;
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("textManager", &T::textManager, kRuntime);
    c.Field("lockedAchievementBackground", &T::lockedAchievementBackground, kLevelData);
    c.Field("unLockedAchievementBackground", &T::unLockedAchievementBackground, kLevelData);
    c.Field("selectedPage", &T::selectedPage, kLevelData);
    c.Field("unselectedPage", &T::unselectedPage, kLevelData);
    // Decides which achievement stands in which slot: SetPage reads it in runs of four, one run
    // per page.
    c.Field("achievementsOrderedList", &T::achievementsOrderedList, kLevelData);
    // The screen registers both sets of icons, while the notice needs the unlocked ones only.
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_REGISTER_LOCKED)
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_REGISTER_UNLOCKED)
    c.Field("slot1Background", &T::slot1Background, kRuntime);
    c.Field("slot2Background", &T::slot2Background, kRuntime);
    c.Field("slot3Background", &T::slot3Background, kRuntime);
    c.Field("slot4Background", &T::slot4Background, kRuntime);
    c.Field("slot1Icon", &T::slot1Icon, kRuntime);
    c.Field("slot2Icon", &T::slot2Icon, kRuntime);
    c.Field("slot3Icon", &T::slot3Icon, kRuntime);
    c.Field("slot4Icon", &T::slot4Icon, kRuntime);
    c.Field("slot1Tick", &T::slot1Tick, kRuntime);
    c.Field("slot2Tick", &T::slot2Tick, kRuntime);
    c.Field("slot3Tick", &T::slot3Tick, kRuntime);
    c.Field("slot4Tick", &T::slot4Tick, kRuntime);
    c.Field("slot1Text", &T::slot1Text, kRuntime);
    c.Field("slot2Text", &T::slot2Text, kRuntime);
    c.Field("slot3Text", &T::slot3Text, kRuntime);
    c.Field("slot4Text", &T::slot4Text, kRuntime);
    c.Field("slot1Title", &T::slot1Title, kRuntime);
    c.Field("slot2Title", &T::slot2Title, kRuntime);
    c.Field("slot3Title", &T::slot3Title, kRuntime);
    c.Field("slot4Title", &T::slot4Title, kRuntime);
    c.Field("Page1", &T::Page1, kRuntime);
    c.Field("Page2", &T::Page2, kRuntime);
    c.Field("Page3", &T::Page3, kRuntime);
    c.Field("Page4", &T::Page4, kRuntime);
    c.Field("Page5", &T::Page5, kRuntime);
    c.Field("Page6", &T::Page6, kRuntime);
    c.Field("nextPage", &T::nextPage, kRuntime);
    c.Field("previousPage", &T::previousPage, kRuntime);
    c.Field("currentPage", &T::currentPage, kRuntime);
    c.Method<&T::SetPage>("SetPage");
    c.Method<&T::SetSlot>("SetSlot");
    c.Method<&T::GetAchievementIcon>("GetAchievementIcon");
}

ORVEX_SCRIPT_CLASS(QZ_HudAchievementsChangePage, GameRegistration::kModule, "", "QZ_HudAchievementsChangePage")
{
    using namespace GameRegistration;
    using T = QZ_HudAchievementsChangePage;
    c.Constructor(&T::ScriptConstructor);
    c.Field("achievementsManager", &T::achievementsManager, kRuntime);
    // Registered as runtime state, since SetPage overwrites it at each change of page.
    c.Field("pageToSet", &T::pageToSet, kRuntime);
}

#undef QZ_HUD_REGISTER_UNLOCKED
#undef QZ_HUD_REGISTER_LOCKED
