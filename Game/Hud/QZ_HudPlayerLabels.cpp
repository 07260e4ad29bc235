/*
 * Writes two pieces of profile data into HUD text: the selected profile's name and one minigame's
 * stored points. Both labels look up the profile manager in Initialize, fill their text when added
 * to the HUD and again through UpdateText unless doNotLoadText is set, and write nothing if no
 * manager was found. Remeasure follows each text change so that the label's dimensions and quad
 * match the new text.
 */
#include "Game/Hud/QZ_HudPlayerLabels.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Minigames/QZ_MiniGameController.h"
#include "Game/World/QZ_ProfileManager.h"

using ScriptRuntime::Ref;
using ScriptRuntime::String;

namespace HudPlayerLabelsDetail
{
void Remeasure(QZ_HudText& label)
{
    // The dimensions are stored first, so the quad is worked out with the new size in place.
    label.meshDimensions = label.CalculateMeshDimensions();
    label.RecalculateHudQuad();
}
} // namespace HudPlayerLabelsDetail

QZ_HudProfileLabel::~QZ_HudProfileLabel() = default;

void QZ_HudProfileLabel::Initialize()
{
    mProfileManager = Game::FindObject<QZ_ProfileManager>();
    QZ_HudText::Initialize();
    // The font is left alone when the base setup has not marked the label as initialized.
    if (isInitialized)
        ChangeToCurrentLanguageFont();
}

void QZ_HudProfileLabel::ShowName()
{
    if (!mProfileManager)
        return;
    SetText(mProfileManager->GetProfileName(mProfileManager->GetSelectedProfileNumber()));
    HudPlayerLabelsDetail::Remeasure(*this);
}

void QZ_HudProfileLabel::OnAddedToHudManager()
{
    QZ_HudText::OnAddedToHudManager();
    ShowName();
}

void QZ_HudProfileLabel::UpdateText()
{
    if (!doNotLoadText)
        ShowName();
}

void QZ_HudProfileLabel::SetTouched(bool touched)
{
    // Colours change on the edges of a touch, so a repeated value does no work; a release returns
    // to the selected colour if the label is still selected.
    if (touched && !isTouched)
        ApplyLanguageFontAndColor(colorWhenActive);
    else if (!touched && isTouched)
        ApplyLanguageFontAndColor(isSelected ? colorWhenSelected : colorWhenNotActive);
    isTouched = touched;
}

void QZ_HudProfileLabel::SetSelected(bool selected)
{
    // While touched, just the flag is stored, and SetTouched applies the matching colour on
    // release.
    if (!isTouched && selected != isSelected)
        ApplyLanguageFontAndColor(selected ? colorWhenSelected : colorWhenNotActive);
    isSelected = selected;
}

QZ_HudPuntuationExtras::~QZ_HudPuntuationExtras() = default;

void QZ_HudPuntuationExtras::Initialize()
{
    QZ_HudText::Initialize();
    mProfileManager = Game::FindObject<QZ_ProfileManager>();
}

void QZ_HudPuntuationExtras::ShowPoints()
{
    if (!mProfileManager)
        return;
    const int32_t points = mProfileManager->GetMinigamePoints(mMinigameName);
    SetText(MakeNumberFormat(Game::Text(std::to_string(points))));
    HudPlayerLabelsDetail::Remeasure(*this);
}

void QZ_HudPuntuationExtras::OnAddedToHudManager()
{
    QZ_HudText::OnAddedToHudManager();
    // Adding the label starts from the default name again, so a SetMinigame choice has to be made
    // after this call to last.
    mMinigameName = Game::Text(MenuTexts::kMinigameButtons[0]);
    // On a minigame's finish screen the best is that minigame's, not the
    // extras' default one.
    if (Ref<QZ_MiniGameController> running = Game::FindObject<QZ_MiniGameController>())
        if (running->GetMiniGameName() && !Game::Utf8(running->GetMiniGameName()).empty())
            mMinigameName = running->GetMiniGameName();
    // Called directly so that the points are written even when doNotLoadText makes UpdateText skip
    // them.
    ShowPoints();
    UpdateText();
}

void QZ_HudPuntuationExtras::UpdateText()
{
    if (!doNotLoadText)
        ShowPoints();
}

void QZ_HudPuntuationExtras::SetMinigame(Ref<String> aMinigame)
{
    mMinigameName = aMinigame;
    UpdateText();
}

Ref<String> QZ_HudPuntuationExtras::MakeNumberFormat(Ref<String> text)
{
    return QZ_HudPuntuationMinigame::MakeNumberFormat(text);
}

ORVEX_SCRIPT_CLASS(QZ_HudProfileLabel, GameRegistration::kModule, "", "QZ_HudProfileLabel")
{
    using namespace GameRegistration;
    c.Field("mProfileManager", &QZ_HudProfileLabel::mProfileManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudPuntuationExtras, GameRegistration::kModule, "", "QZ_HudPuntuationExtras")
{
    using namespace GameRegistration;
    using T = QZ_HudPuntuationExtras;
    c.Field("mProfileManager", &T::mProfileManager, kRuntime);
    c.Field("mMinigameName", &T::mMinigameName, kRuntime);
    c.Method<&T::SetMinigame>("SetMinigame");
}
