/*
 * Runs three HUD buttons that leave the game for a web page, all through OpenWebAddress, which
 * refuses addresses that fail IsWebAddress. The banner is driven by the world manager's ad loader:
 * Update takes a pending record, ApplyRecord turns it into scale, place and alignment, and touch
 * and selection changes swap its pictures. With no loader the banner ignores records and taps. The
 * other two buttons open a stored link and a fixed page address.
 */
#include "Game/Hud/QZ_HudPromotionButtons.h"

#include <algorithm>
#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTrace.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/World/QZ_InternetAdLoader.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace PromotionLinks
{
void OpenWebAddress(const Ref<ScriptRuntime::String>& url)
{
    const std::string address = url ? Game::Utf8(url) : std::string();
    if (!IsWebAddress(address))
    {
        OrvexEngine::Debug::LogWarning(Game::Text("Not opened: only http and https addresses are opened"));
        GameTrace::Record("promotion.Refused");
        return;
    }
    GameTrace::Record("promotion.OpenURL ", address);
    OrvexEngine::Application::OpenURL(url);
}
} // namespace PromotionLinks

// ---- The banner -------------------------------------------------------------------------------

QZ_HudButtonInternetAd::~QZ_HudButtonInternetAd() = default;

// The record's size is the banner's scale, so the scale must survive placement.
void QZ_HudButtonInternetAd::ScriptConstructor()
{
    fixedScale = false;
}

void QZ_HudButtonInternetAd::Initialize()
{
    gameWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // Borrowed from the world manager and not deleted here; it is null when there is no manager.
    loader = Game::Alive(gameWorldManager) ? gameWorldManager->GetInternetAdLoader() : nullptr;
    QZ_HudMenuButton::Initialize();
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_gameObject()->get_renderer());
    // ShowPicture writes its texture into the shared material, so a renderer without one gets a
    // new material here, provided the shader is found.
    if (renderer && !renderer->get_sharedMaterial())
        if (Ref<OrvexEngine::Shader> shader = OrvexEngine::Shader::Find(Game::Text(MenuTexts::kBannerShader)))
            renderer->set_sharedMaterial(OrvexEngine::Material::New(shader));
}

void QZ_HudButtonInternetAd::Reset()
{
    QZ_HudButton::Reset();
}

Vector2 QZ_HudButtonInternetAd::CalculateMeshDimensions()
{
    Ref<OrvexEngine::MeshFilter> filter = GetComponent<OrvexEngine::MeshFilter>();
    Ref<OrvexEngine::Mesh> mesh = filter ? filter->get_sharedMesh() : nullptr;
    if (!mesh)
        return Vector2(0.0f, 0.0f);
    const OrvexEngine::Bounds bounds = mesh->get_bounds();
    const Vector3 scale = get_transform()->get_localScale();
    // Mesh size times local scale: a mesh 1 wide scaled to 200 measures 200. ApplyRecord relies on
    // this to turn the record's size into dimensions.
    return Vector2(scale.x * std::fabs(bounds.get_min().x - bounds.get_max().x),
                   std::fabs(bounds.get_min().y - bounds.get_max().y) * scale.y);
}

void QZ_HudButtonInternetAd::ShowPicture(const Ref<OrvexEngine::Mesh>& mesh, bool pushed)
{
    if (loader)
    {
        Ref<OrvexEngine::Renderer> renderer =
            ScriptRuntime::As<OrvexEngine::Renderer>(get_gameObject()->get_renderer());
        // The texture goes into the shared material before the mesh is shown; without a loader or
        // a material just the mesh changes.
        if (renderer && renderer->get_sharedMaterial())
            renderer->get_sharedMaterial()->set_mainTexture(pushed ? loader->adInfo.texturePush
                                                                   : loader->adInfo.textureIdle);
    }
    ShowMesh(mesh);
}

void QZ_HudButtonInternetAd::SetTouched(bool touched)
{
    if (touched && !isTouched)
        ShowPicture(touchedMesh, true);
    else if (!touched && isTouched)
        ShowPicture(isSelected ? selectedMesh : normalMesh, false);
    isTouched = touched;
}

void QZ_HudButtonInternetAd::SetSelected(bool selected)
{
    // While touched the flag alone changes, and the release in SetTouched picks the mesh for it.
    if (!isTouched && selected != isSelected)
        ShowPicture(selected ? selectedMesh : normalMesh, false);
    isSelected = selected;
}

void QZ_HudButtonInternetAd::ApplyHudElementEffects()
{
    QZ_HudMenuButton::ApplyHudElementEffects();
    // HasToShowAdd is asked again here so that a tap on a banner not on show opens nothing.
    if (loader && loader->HasToShowAdd() && isElementPressUpAndFingerReleased())
        PromotionLinks::OpenWebAddress(loader->adInfo.adURL);
}

// The record is downloaded unauthenticated: its size and place are kept on
// the HUD and an alignment outside the five is taken as the centre.
void QZ_HudButtonInternetAd::ApplyRecord()
{
    const InternetAdInfo& info = loader->adInfo;
    const Vector2 hud = AuthoredHudSize();
    // On a HUD 1024 wide a record of 3000 becomes 1024 and one of -5 becomes 0.
    const float sx = std::clamp(float(info.sizeX), 0.0f, hud.x);
    const float sy = std::clamp(float(info.sizeY), 0.0f, hud.y);
    // The finite test comes first because std::clamp would hand a NaN straight back; such a value
    // lands in the middle, while 1.7 is pulled to 1.
    const float px = std::isfinite(info.positionX) ? std::clamp(info.positionX, 0.0f, 1.0f) : 0.5f;
    const float py = std::isfinite(info.positionY) ? std::clamp(info.positionY, 0.0f, 1.0f) : 0.5f;
    const int32_t a = int32_t(info.hudAlignment);
    Ref<OrvexEngine::Transform> t = get_transform();
    t->set_localScale(Vector3(sx, sy, 1.0f));
    t->set_position(Vector3(px, py, 0.0f));
    alignment = a >= 0 && a <= int32_t(HudAlignment::Center) ? info.hudAlignment : HudAlignment::Center;
    // Reads the local scale set above, so it has to follow set_localScale; the initial transform
    // is recalculated once scale, place and alignment are in.
    meshDimensions = CalculateMeshDimensions();
    RecalculateInitialTransform();
    // SetTouched acts on a change, so going through true and back to false makes sure the new idle
    // texture is put on, and leaves the banner untouched.
    SetTouched(true);
    SetTouched(false);
}

void QZ_HudButtonInternetAd::Update()
{
    QZ_HudMenuButton::Update();
    if (!loader)
        return;
    if (loader->IsUpdateNeeded())
    {
        loader->NotifyUpdateDone();
        ApplyRecord();
    }
    // Set on every frame that has a loader, so the banner follows HasToShowAdd without needing an
    // event.
    SetRendererEnabled(isAddedToHudManager && loader->HasToShowAdd());
}

// ---- The stored link and the social page --------------------------------------------------------

QZ_HudButtonLink::~QZ_HudButtonLink() = default;

void QZ_HudButtonLink::ScriptConstructor()
{
    link = Game::Text(MenuTexts::kSocialPageAddress);
}

void QZ_HudButtonLink::Reset()
{
    QZ_HudButton::Reset();
}

void QZ_HudButtonLink::ApplyHudElementEffects()
{
    QZ_HudMenuButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        PromotionLinks::OpenWebAddress(link);
}

QZ_HudButtonFacebook::~QZ_HudButtonFacebook() = default;

void QZ_HudButtonFacebook::Reset()
{
    QZ_HudButton::Reset();
}

void QZ_HudButtonFacebook::ApplyHudElementEffects()
{
    QZ_HudMenuButton::ApplyHudElementEffects();
    if (isElementPressUpAndFingerReleased())
        PromotionLinks::OpenWebAddress(Game::Text(MenuTexts::kSocialPageAddress));
}

void QZ_HudButtonFacebook::OnFocus()
{
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(get_gameObject()->get_renderer());
    if (renderer && renderer->get_enabled())
    {
        QZ_HudMenuButton::OnFocus();
        return;
    }
    // With the renderer off, a focus whose last move was not Up stops here without the base focus
    // step.
    if (Game::HudManagerOf(hudManager)->GetLastDirectionMove() == THudDirections::Up)
        Game::HudManagerOf(hudManager)->MoveFocus(THudDirections::Right);
}

// The loader is a plain pointer that Initialize fetches, so it is not listed as a field.
ORVEX_SCRIPT_CLASS(QZ_HudButtonInternetAd, GameRegistration::kModule, "", "QZ_HudButtonInternetAd")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudButtonInternetAd::ScriptConstructor);
    c.Field("gameWorldManager", &QZ_HudButtonInternetAd::gameWorldManager, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonLink, GameRegistration::kModule, "", "QZ_HudButtonLink")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_HudButtonLink::ScriptConstructor);
    c.Field("link", &QZ_HudButtonLink::link, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonFacebook, GameRegistration::kModule, "", "QZ_HudButtonFacebook") {}
