// The menu manager's level selection: the worlds' pages of level buttons, in
// normal and challenge mode, and the back button beside them.

#include "Game/Hud/QZ_MenuManager.h"

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/Widgets/QZ_HudElement.h"
#include "Game/World/QZ_ProfileManager.h"

using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace MenuLevelScreensDetail
{
// The world page's index 0 to 4.
int Page(int32_t world)
{
    // World 100 gives 0 and 500 gives 4; a world below 100 gives a negative index or -1, so
    // callers check the range before indexing the MenuTexts tables.
    return world / 100 - 1;
}

// A world may have fewer levels than its page has room for: the page ends at
// the last level button its scene has.
int LevelsOnPage(int32_t world)
{
    const int page = Page(world);
    // Keeps the table lookup below in bounds; an unknown world simply has no levels.
    if (page < 0 || page > 4)
        return 0;
    // Searches downwards and stops at the first button found, so the result is the highest level
    // present. A gap lower down is not noticed: with 1 to 6 and 8 in the scene the count is 8.
    for (int count = MT::kLevelsPerWorld[page]; count > 0; count--)
    {
        Ref<OrvexEngine::GameObject> go =
            OrvexEngine::GameObject::Find(Game::Text(QZ_MenuManager::LevelButtonName(world + count)));
        if (Game::Alive(go) && go->GetComponent<QZ_HudElement>())
            return count;
    }
    return 0;
}
} // namespace MenuLevelScreensDetail

std::string QZ_MenuManager::LevelButtonName(int32_t levelNumber)
{
    return MT::kLevelButtonPrefix + std::to_string(levelNumber);
}

// The flag is unnamed because the page is always built in full. Elements are added first and
// linked afterwards, since links to elements not on the HUD are skipped.
void QZ_MenuManager::StartSelectLevelMenuGameState(int32_t world, GameState state, bool /*aChangeHudElement*/)
{
    const int page = MenuLevelScreensDetail::Page(world);
    if (page < 0 || page > 4)
        return;
    const int32_t highest = profileManager->GetSelectedProfileLevel();
    profileManager->CheckColorEventsClearedLevelsAndGetColors();
    Add(MT::kChallengeMode);
    Add(MT::kLowerLeft);
    Add(MT::kSelectLevelBack[page]);
    Add(MT::kSelectLevelLabel[page]);
    Add(MT::kSelectLevelPage[page]);
    Add(MT::kSelectLevelPaintings);
    const int count = MenuLevelScreensDetail::LevelsOnPage(world);
    // Owns the names for the whole method. L returns pointers into these strings, so the vector
    // must not be changed once linking starts.
    std::vector<std::string> buttons;
    for (int k = 1; k <= count; k++)
        buttons.push_back(LevelButtonName(world + k));
    for (const std::string& name : buttons)
        Add(name.c_str());
    if (world == 500)
        Add(MT::kWorld5Extra);
    // Button n, or none past the page's last (its links are then skipped).
    auto L = [&](int n) { return n >= 1 && n <= count ? buttons[size_t(n - 1)].c_str() : nullptr; };
    // Two rows, the first the longer: 1-5 and 6-9 of nine, 1-4 and 5-8 of eight.
    const int rowEnd1 = (count + 1) / 2;
    // With nine levels rowEnd1 is 5, row2 is 6 and rowEnd2 is 9. With a single level row2 is 2,
    // for which L gives null, and both row ends are level 1.
    const int row2 = rowEnd1 + 1;
    const int rowEnd2 = count;
    // A null entry means the page has no previous-page button. Otherwise the button is reached by
    // going left from the first level of either row.
    if (const char* previous = MT::kSelectLevelPrevious[page])
    {
        Add(previous);
        LinkRight(previous, L(1));
        LinkLeft(L(1), previous);
        LinkLeft(L(row2), previous);
    }
    const char* next = MT::kSelectLevelNext[page];
    // The next page opens once the profile has reached its base number: from world 100 a highest
    // level of 200 is enough, 199 is not.
    const bool hasNext = next && highest >= world + 100;
    if (hasNext)
    {
        Add(next);
        LinkRight(L(rowEnd1), next);
        LinkRight(L(rowEnd2), next);
        LinkLeft(next, L(rowEnd2));
    }
    const char* back = MT::kSelectLevelBack[page];
    // Kept in a local so that the pointer from c_str() stays valid through both links.
    const std::string nextToBack = GetCurrentLevelNextToBackButton(state);
    LinkLeft(back, nextToBack.c_str());
    LinkUp(back, nextToBack.c_str());
    // Without a next-page button, going right from the end of either row leads to the back button
    // instead.
    if (!hasNext)
    {
        LinkRight(L(rowEnd1), back);
        LinkRight(L(rowEnd2), back);
    }
    // The scene may lack this element, in which case Add has put nothing on the HUD and its links
    // are left out.
    if (hudManager->HasHudElement(Game::Text(MT::kLowerLeft)))
    {
        LinkRight(MT::kLowerLeft, L(row2));
        LinkUp(MT::kLowerLeft, L(row2));
        LinkDown(L(row2), MT::kLowerLeft);
        LinkDown(L(row2 + 1), MT::kLowerLeft);
        // Only the first world also reaches the lower-left element by going left from the start of
        // each row.
        if (world == 100)
        {
            LinkLeft(L(1), MT::kLowerLeft);
            LinkLeft(L(row2), MT::kLowerLeft);
        }
    }
    mLastLevelSelector = world;
}

void QZ_MenuManager::EndSelectLevelMenuGameState(int32_t world, bool aChangeHudElement)
{
    const int page = MenuLevelScreensDetail::Page(world);
    Remove(MT::kChallengeMode);
    Remove(MT::kSelectLevelFurther);
    Remove(MT::kLowerLeft);
    Remove(MT::kSelectLevelPaintings);
    if (page >= 0 && page <= 4)
    {
        Remove(MT::kSelectLevelLabel[page]);
        Remove(MT::kSelectLevelPrevious[page]);
        Remove(MT::kSelectLevelNext[page]);
        Remove(MT::kSelectLevelPage[page]);
        if (world == 500)
            Remove(MT::kWorld5Extra);
        // Goes through the table's full count rather than LevelsOnPage, so no scene lookup is
        // needed; numbers without a button were never added.
        for (int k = 1; k <= MT::kLevelsPerWorld[page]; k++)
            Remove(LevelButtonName(world + k).c_str());
        Remove(MT::kSelectLevelBack[page]);
    }
    activateUpdateChallengeModeLevels = false;
    FocusReset(aChangeHudElement);
    // On a page turn the old world stays recorded until the next page's start handler overwrites
    // it.
    switch (nextGameState)
    {
    case GameState::SelectLevelMenuWorld01:
    case GameState::SelectLevelMenuWorld02:
    case GameState::SelectLevelMenuWorld03:
    case GameState::SelectLevelMenuWorld04:
    case GameState::SelectLevelMenuWorld05:
        break;
    default:
        mLastLevelSelector = 0;
        break;
    }
}

void QZ_MenuManager::UpdateSelectLevel()
{
    if (!activateUpdateChallengeModeLevels)
        return;
    // Cleared before the work, so a request raised during the refresh is kept for the next call.
    activateUpdateChallengeModeLevels = false;
    UpdateChallengeModeLevels();
}

void QZ_MenuManager::UpdateChallengeModeLevels()
{
    for (int page = 0; page < 5; page++)
    {
        const int32_t world = (page + 1) * 100;
        // The last world is covered as 501 to 507 here, with 508 and its extra element refreshed
        // after the loop.
        const int count = page == 4 ? 7 : MT::kLevelsPerWorld[page];
        for (int k = 1; k <= count; k++)
            UpdateHudElement(LevelButtonName(world + k));
        if (MT::kSelectLevelLabel[page])
            UpdateHudElement(MT::kSelectLevelLabel[page]);
    }
    UpdateHudElement(LevelButtonName(508));
    UpdateHudElement(MT::kWorld5Extra);
}

void QZ_MenuManager::UpdateHudElement(const std::string& name)
{
    // Pages that are not open have no elements on the HUD, so most names end here without effect.
    if (Ref<QZ_HudElement> element = Element(name.c_str()))
        element->OnAddedToHudManager();
}

Ref<QZ_HudElement> QZ_MenuManager::GetCurrentSelectLevelBackButton(GameState state)
{
    switch (state)
    {
    case GameState::SelectLevelMenuWorld01:
        return Element(MT::kSelectLevelBack[0]);
    case GameState::SelectLevelMenuWorld02:
        return Element(MT::kSelectLevelBack[1]);
    case GameState::SelectLevelMenuWorld03:
        return Element(MT::kSelectLevelBack[2]);
    case GameState::SelectLevelMenuWorld04:
        return Element(MT::kSelectLevelBack[3]);
    case GameState::SelectLevelMenuWorld05:
        return Element(MT::kSelectLevelBack[4]);
    default:
        return nullptr;
    }
}

// Picks the furthest level button the profile has reached on this page, which becomes the back
// button's left and up neighbour.
std::string QZ_MenuManager::GetCurrentLevelNextToBackButton(GameState state)
{
    int page;
    switch (state)
    {
    case GameState::SelectLevelMenuWorld01:
        page = 0;
        break;
    case GameState::SelectLevelMenuWorld02:
        page = 1;
        break;
    case GameState::SelectLevelMenuWorld03:
        page = 2;
        break;
    case GameState::SelectLevelMenuWorld04:
        page = 3;
        break;
    case GameState::SelectLevelMenuWorld05:
        page = 4;
        break;
    default:
        return "";
    }
    const int32_t world = (page + 1) * 100;
    const int32_t highest = profileManager->GetSelectedProfileLevel();
    // No level of this world is reached yet, so the back button is named as its own neighbour and
    // focus has nowhere else to go.
    if (highest <= world)
        return MT::kSelectLevelBack[page];
    const int count = MenuLevelScreensDetail::LevelsOnPage(world);
    if (count == 0)
        return MT::kSelectLevelBack[page];
    // Ends as the largest n with highest at least world + n, capped at the page's last level. On
    // world 100 with nine levels, a highest of 104 gives HudLevel104 and a highest of 230 gives
    // HudLevel109.
    int k = 1;
    for (int n = 1; n <= count; n++)
        if (highest > world + n - 1)
            k = n;
    return LevelButtonName(world + k);
}

// Gives a button name only if the profile's last played level belongs to this world and its number
// lies on the page; otherwise the string is empty.
std::string QZ_MenuManager::GetLastLevelPlayed(int32_t world)
{
    if (world < 1 || world > 5)
        return "";
    const int32_t last = profileManager->GetSelectedProfileLastLevelPlayed();
    // A last level of 203 gives index 3 for world 2, but 103 for world 1 and -97 for world 3, both
    // of which the range test below rejects.
    const int32_t index = last - world * 100;
    return index >= 1 && index <= MenuLevelScreensDetail::LevelsOnPage(world * 100) ? LevelButtonName(last) : "";
}
