/*
 * Declares the two places where achievements are shown and the button that turns the screen's
 * pages. A single macro lists the achievements, and the classes expand it into one mesh field per
 * name, so the banner carries the unlocked icons while the screen carries a locked and an unlocked
 * one for each. The banner keeps its own timing, opacity and queue as fields, which have to
 * outlast a single frame. The screen refills the same four slots from an ordered list whenever its
 * page changes, and a page button holds a link back to the screen together with the page it stands
 * for.
 */
#pragma once

// The achievements on the HUD: the in-game notice that shows a newly earned
// achievement's banner for a while, fades it out and then shows the next one
// that arrived meanwhile; and the achievements screen, four to a page on six
// pages, with its page buttons.

#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_AchievementBanner.h"
#include "Game/Widgets/QZ_HudButton.h"

// These types appear below only inside Ref, so naming them is enough here. Code that calls into
// them needs their own headers.
class QZ_GameWorldManager;
class QZ_TextManager;
class QZ_HudText;
// Declared ahead because the screen and its page buttons refer to each other, and the button class
// comes last.
class QZ_HudAchievementsChangePage;
namespace OrvexEngine
{
class Material;
}

// The 24 achievements in their enumeration order.
#define QZ_HUD_ACHIEVEMENTS(X)                                                                                         \
    X(CHAPTER_1_NORMAL)                                                                                                \
    X(CHAPTER_2_NORMAL)                                                                                                \
    X(CHAPTER_3_NORMAL)                                                                                                \
    X(CHAPTER_4_NORMAL)                                                                                                \
    X(CHAPTER_5_NORMAL)                                                                                                \
    X(CHAPTER_1_VOID)                                                                                                  \
    X(CHAPTER_2_VOID)                                                                                                  \
    X(CHAPTER_3_VOID)                                                                                                  \
    X(CHAPTER_4_VOID)                                                                                                  \
    X(CHAPTER_5_VOID)                                                                                                  \
    X(BEAT_STORY)                                                                                                      \
    X(BEAT_VOID)                                                                                                       \
    X(EASTER_EGG)                                                                                                      \
    X(SECRET_LANGUAGE)                                                                                                 \
    X(MASTER_OF_COLORS)                                                                                                \
    X(VOID_IS_HARD)                                                                                                    \
    X(SNAIL_SLAYER)                                                                                                    \
    X(DEATH_BRINGER)                                                                                                   \
    X(REBOUND_KING)                                                                                                    \
    X(AGAINST_THE_CURRENT)                                                                                             \
    X(CAROM_SHOT)                                                                                                      \
    X(FEED_ME_SEYMOUR)                                                                                                 \
    X(YOU_ARE_BORN)                                                                                                    \
    X(PACIFIST)

// The semicolon is part of the macro, so the list expands straight into a class body with nothing
// between entries. X(PACIFIST), for example, becomes the field unlocked_PACIFIST.
#define QZ_HUD_UNLOCKED_MESH(name) ScriptRuntime::Ref<OrvexEngine::Mesh> unlocked_##name;
// Same scheme with the other prefix. A class may expand both macros, because locked_PACIFIST and
// unlocked_PACIFIST are different names.
#define QZ_HUD_LOCKED_MESH(name) ScriptRuntime::Ref<OrvexEngine::Mesh> locked_##name;

namespace HudAchievements
{
// The achievement's member name ("CHAPTER_1_NORMAL"), or null outside 0 to 23.
const char* NameOf(Achievements achievement);
} // namespace HudAchievements

// What the world manager asks of it, QZ_AchievementBanner, it answers beside its element base.
class QZ_HudAchievementUnlocked : public QZ_HudElementTextured, public QZ_AchievementBanner
{
    // Names the element base alone. QZ_AchievementBanner is a plain C++ base that this macro is
    // not told about.
    ORVEX_SCRIPT_OBJECT(QZ_HudAchievementUnlocked, QZ_HudElementTextured)
public:
    // An achievement on the banner has been earned, so no locked meshes are needed here. A new
    // entry in the list adds a field to this class and two to the screen.
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_UNLOCKED_MESH)
    float timeUntilDisappear; // seconds fully visible
    // The fade comes on top of the fully visible time. At 0.5, a banner with alpha 1 takes 2
    // seconds to reach 0.
    float diasappearSpeed;    // alpha per second
    float elapsedTimeSinceAdded;
    float alpha;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> mesh;
    ScriptRuntime::Ref<OrvexEngine::Material> mat;
    // Holds the achievements themselves rather than their meshes. The mesh is looked up through
    // GetAchievementIcon.
    ScriptRuntime::Ref<ScriptRuntime::List<Achievements>> achievmenetAfter; // waiting, oldest first

    ~QZ_HudAchievementUnlocked() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    // Nothing: the banner stays as it is when the HUD resets it.
    void Reset() override {}
    void SetPosition() override;
    void LateUpdate() override;

    void SetAchievement(Achievements achievement) override;
    // Takes no flag for earned or not, unlike the function of the same name on the screen, since
    // this class has only unlocked meshes to choose from.
    ScriptRuntime::Ref<OrvexEngine::Mesh> GetAchievementIcon(Achievements achievement);
    void SetAlpha(float alpha);
    bool IsShowing();
};

// The achievements screen. Each of the four slots has five parts (background, icon, tick, text and
// title), which makes 20; the six page marks and two page buttons bring that to 28, the number of
// names ElementNames gives.
class QZ_HudAchievementsManager : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudAchievementsManager, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    ScriptRuntime::Ref<QZ_TextManager> textManager;
    ScriptRuntime::Ref<OrvexEngine::Mesh> lockedAchievementBackground;
    ScriptRuntime::Ref<OrvexEngine::Mesh> unLockedAchievementBackground;
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedPage;
    ScriptRuntime::Ref<OrvexEngine::Mesh> unselectedPage;
    // This list, not the enumeration, decides what stands where. With pages counted from 1, page p
    // covers indexes (p - 1) * 4 to (p - 1) * 4 + 3, so page 3 covers 8 to 11 and page 6 ends at
    // 23.
    ScriptRuntime::ArrayRef<Achievements> achievementsOrderedList; // four per page
    // Both sets are expanded here because the screen also shows achievements that are still to be
    // earned.
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_LOCKED_MESH)
    QZ_HUD_ACHIEVEMENTS(QZ_HUD_UNLOCKED_MESH)
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> slot1Background, slot2Background, slot3Background, slot4Background;
    // One set of scene parts serves all six pages. Turning a page changes what these parts show,
    // so nothing in a slot belongs to a particular achievement.
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> slot1Icon, slot2Icon, slot3Icon, slot4Icon;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> slot1Tick, slot2Tick, slot3Tick, slot4Tick;
    ScriptRuntime::Ref<QZ_HudText> slot1Text, slot2Text, slot3Text, slot4Text;
    ScriptRuntime::Ref<QZ_HudText> slot1Title, slot2Title, slot3Title, slot4Title;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> Page1, Page2, Page3, Page4, Page5, Page6;
    ScriptRuntime::Ref<QZ_HudAchievementsChangePage> nextPage;
    ScriptRuntime::Ref<QZ_HudAchievementsChangePage> previousPage;
    int32_t currentPage; // from 1

    ~QZ_HudAchievementsManager() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void Reset() override;

    void SetPage(int32_t page);
    void SetSlot(int32_t slot, Achievements achievement);
    // The flag chooses between the two mesh families, so a caller has to know whether the
    // achievement was earned before asking for its icon.
    ScriptRuntime::Ref<OrvexEngine::Mesh> GetAchievementIcon(Achievements achievement, bool eventHappened);

private:
    // The 28 element names in the order they go on the HUD.
    static std::vector<const char*> ElementNames();
};

// A page button of the achievements screen. It has no list of its own and works through
// achievementsManager, so it depends on that link being set.
class QZ_HudAchievementsChangePage : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudAchievementsChangePage, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_HudAchievementsManager> achievementsManager;
    int32_t pageToSet;

    ~QZ_HudAchievementsChangePage() override;
    void ScriptConstructor();
    void Initialize() override;
    void ApplyHudElementEffects() override;
};
