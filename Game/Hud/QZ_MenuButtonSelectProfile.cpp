/*
 * Shows the selected profile's name on a menu button and keeps the button in step with the profile
 * manager. Initialize finds the managers, the text scale and six colour renderers once; Reset then
 * decides through UpdateProfileAchievements whether the button can be seen and touched.
 * SetProfileName fits the name into maxXSize starting from the scale saved by Initialize, so
 * Initialize has to come first. Leaving the HUD blanks the text and joining it writes the name
 * again.
 */
#include "Game/Hud/QZ_MenuButtonSelectProfile.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudButtonProfile.h"
#include "Game/Hud/QZ_MenuManager.h"
#include "Game/World/QZ_ProfileManager.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_MenuButtonSelectProfile::~QZ_MenuButtonSelectProfile() = default;

void QZ_MenuButtonSelectProfile::ScriptConstructor()
{
    maxXSize = 275.0f;
}

Ref<OrvexEngine::Renderer>* QZ_MenuButtonSelectProfile::Marks(int i)
{
    // The table holds the addresses of this object's own fields, so writing through the result
    // sets the field itself. Its order has to match MenuTexts::kProfileColorMarks, and i must be 0
    // to 5 because the index is not checked.
    Ref<OrvexEngine::Renderer>* marks[6] = {&blueColorMesh,   &brownColorMesh, &greenColorMesh,
                                            &yellowColorMesh, &redColorMesh,   &blackColorMesh};
    return marks[i];
}

void QZ_MenuButtonSelectProfile::Initialize()
{
    menuManager = Game::FindObject<QZ_MenuManager>();
    QZ_HudButtonWithText::Initialize();
    if (!isInitialized)
        return;
    // Taken before any name has been fitted: saving an already shrunken scale here would make
    // every later name smaller.
    if (textMesh)
        initialTextScale = textMesh->get_transform()->get_localScale();
    profileManager = Game::FindObject<QZ_ProfileManager>();
    for (int i = 0; i < 6; i++)
    {
        // A child that is absent leaves its mark null, which is why the loops over Marks test each
        // entry before using it.
        Ref<OrvexEngine::Transform> mark = get_transform()->Find(Game::Text(MenuTexts::kProfileColorMarks[i]));
        *Marks(i) = mark ? mark->GetComponent<OrvexEngine::Renderer>() : nullptr;
    }
    HideProfileAchievements();
}

void QZ_MenuButtonSelectProfile::HideProfileAchievements()
{
    for (int i = 0; i < 6; i++)
        if (*Marks(i))
            (*Marks(i))->set_enabled(false);
    SetText(Game::Text(""));
}

void QZ_MenuButtonSelectProfile::Reset()
{
    QZ_HudButton::Reset();
    UpdateProfileAchievements();
    SetTouched(false);
}

void QZ_MenuButtonSelectProfile::UpdateProfileAchievements()
{
    // A dead manager, full memory or a lack of usable profiles all count as empty. The manager is
    // tested first because the other two conditions call it.
    emptyProfile = !Game::Alive(profileManager) || profileManager->AllProfilesAreEmptyOrCorrupted() ||
                   profileManager->IsMemoryFull();
    if (emptyProfile)
    {
        SetRendererEnabled(false);
        HideProfileAchievements();
        isTouchable = false;
        return;
    }
    SetRendererEnabled(true);
    isTouchable = true;
    SetProfileName();
    for (int i = 0; i < 6; i++)
        if (*Marks(i))
            (*Marks(i))->set_enabled(false);
    ChangeToCurrentLanguageFont();
}

void QZ_MenuButtonSelectProfile::SetProfileName()
{
    if (!textMesh || !Game::Alive(profileManager))
        return;
    ChangeToCurrentLanguageFont();
    Ref<OrvexEngine::Transform> text = textMesh->get_transform();
    // The full scale is restored before measuring, so a short name that follows a long one grows
    // back. The font is set earlier for the same reason: it affects the measured width.
    text->set_localScale(initialTextScale);
    SetText(profileManager->GetProfileName(profileManager->GetSelectedProfileNumber()));
    Ref<OrvexEngine::Renderer> renderer = TextRenderer();
    const OrvexEngine::Bounds bounds = renderer->get_bounds();
    const float w = bounds.get_max().x - bounds.get_min().x;
    if (w > maxXSize)
    {
        // With maxXSize 275 and a measured width of 550, f is 0.5 and x and y are halved together,
        // which keeps the letters' proportions; z stays as it was.
        const float f = maxXSize / w;
        text->set_localScale(Vector3(f * initialTextScale.x, f * initialTextScale.y, initialTextScale.z));
    }
}

void QZ_MenuButtonSelectProfile::OnAddedToHudManager()
{
    QZ_HudButtonWithText::OnAddedToHudManager();
    SetProfileName();
}

void QZ_MenuButtonSelectProfile::OnRemovedFromHudManager()
{
    QZ_HudButtonWithText::OnRemovedFromHudManager();
    HideProfileAchievements();
}

void QZ_MenuButtonSelectProfile::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased() && Game::Alive(menuManager))
        menuManager->SetGameState(gameStateWhenPressed);
}

void QZ_MenuButtonSelectProfile::Sync(Ref<QZ_HudElement> hudElementToSyncFrom)
{
    QZ_HudElementTextured::Sync(hudElementToSyncFrom);
    if (get_transform()->get_childCount() == 0 || !hudElementToSyncFrom || !textMesh)
        return;
    // The source's text is looked up by child name, so a source without that child leaves this
    // button's text untouched.
    Ref<OrvexEngine::Transform> from =
        hudElementToSyncFrom->get_transform()->Find(Game::Text(GameTexts::kHudTextChild));
    Ref<OrvexEngine::TextMesh> original = from ? from->GetComponent<OrvexEngine::TextMesh>() : nullptr;
    if (original)
        QZ_TextManager::CloneTextMeshes(original, textMesh);
}

ORVEX_SCRIPT_CLASS(QZ_MenuButtonSelectProfile, GameRegistration::kModule, "", "QZ_MenuButtonSelectProfile")
{
    using namespace GameRegistration;
    using T = QZ_MenuButtonSelectProfile;
    c.Constructor(&T::ScriptConstructor);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("gameStateWhenPressed", &T::gameStateWhenPressed, kLevelData);
    c.Field("emptyProfile", &T::emptyProfile, kRuntime);
    c.Field("profileManager", &T::profileManager, kRuntime);
    c.Field("deleteProfileButton", &T::deleteProfileButton, kLevelData);
    c.Field("blueColorMesh", &T::blueColorMesh, kRuntime);
    c.Field("brownColorMesh", &T::brownColorMesh, kRuntime);
    c.Field("greenColorMesh", &T::greenColorMesh, kRuntime);
    c.Field("yellowColorMesh", &T::yellowColorMesh, kRuntime);
    c.Field("redColorMesh", &T::redColorMesh, kRuntime);
    c.Field("blackColorMesh", &T::blackColorMesh, kRuntime);
    c.Field("maxXSize", &T::maxXSize, kLevelData);
    c.Field("initialTextScale", &T::initialTextScale, kRuntime);
}
