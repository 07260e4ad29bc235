#pragma once

// Buttons that open a web page outside the game: the cross-promotion banner
// (shown, sized and placed as the downloaded record says once both of its
// pictures are there), a stored link, and the game's page on the social
// service. Only http and https addresses are opened: the banner's comes from
// an unauthenticated download.

#include "Game/Hud/QZ_HudMenuButtons.h"

class QZ_InternetAdLoader;

class QZ_HudButtonInternetAd : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonInternetAd, QZ_HudMenuButton)
public:
    ScriptRuntime::Ref<QZ_GameWorldManager> gameWorldManager;
    QZ_InternetAdLoader* loader = nullptr; // the world manager's

    ~QZ_HudButtonInternetAd() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    OrvexEngine::Vector2 CalculateMeshDimensions() override;
    void SetTouched(bool touched) override;
    void SetSelected(bool selected) override;
    void ApplyHudElementEffects() override;
    void Update() override;

private:
    void ShowPicture(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh, bool pushed);
    void ApplyRecord();
};

class QZ_HudButtonLink : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonLink, QZ_HudMenuButton)
public:
    ScriptRuntime::Ref<ScriptRuntime::String> link;

    ~QZ_HudButtonLink() override;
    void ScriptConstructor();
    void Reset() override;
    void ApplyHudElementEffects() override;
};

class QZ_HudButtonFacebook : public QZ_HudMenuButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonFacebook, QZ_HudMenuButton)
public:
    ~QZ_HudButtonFacebook() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    // Without its renderer the button takes no focus look; a focus arriving
    // from below passes on to the right.
    void OnFocus() override;
};

// Beside the loader's test of a web address (PromotionLinks::IsWebAddress).
namespace PromotionLinks
{
// Opens the address through the application when it is a web address; logs a refusal otherwise.
void OpenWebAddress(const ScriptRuntime::Ref<ScriptRuntime::String>& url);
} // namespace PromotionLinks
