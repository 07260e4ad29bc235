/*
 * Works out where the border elements sit and which part of the screen width the drawn band
 * covers. The plain border takes its size from its own transform and aligns itself against half
 * the HUD's size. The distorting one inherits that placement and, each time its effects are
 * applied, asks the screen manager and camera how the border is split between the two sides, turns
 * its side's share into a start and an end, and passes both to its material.
 */
#include "Game/Hud/QZ_HudBlackBorder.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_ScreenManager.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

void QZ_HudBlackBorder::Initialize()
{
    // The base initialisation may end without setting isInitialized, so the layer is changed only
    // once it has succeeded.
    QZ_HudElementTextured::Initialize();
    if (isInitialized)
        PutOnLayer(get_gameObject(), GameTexts::kLayerBlackBorders);
}

void QZ_HudBlackBorder::SetPosition()
{
    const Ref<OrvexEngine::Transform>& transform = OwnTransform();
    const Vector3 scale = transform->get_localScale();
    const Vector2 half = hudManager->GetHalfHudSize();
    // The element's local scale serves as its width and height here, so resizing the transform
    // also moves the aligned position.
    PlaceAt(*transform, AddAttachToScreenOffset(AlignedPosition(scale.x, scale.y, half.x, half.y)));
}

QZ_HudBlackBorderDistorsion::~QZ_HudBlackBorderDistorsion() = default;

void QZ_HudBlackBorderDistorsion::ScriptConstructor()
{
    transitionEnd = 1.0f;
}

void QZ_HudBlackBorderDistorsion::Initialize()
{
    QZ_HudBlackBorder::Initialize();
    gameCamera = Game::FindObject<QZ_GameCamera>();
    screenManager = Game::FindObject<QZ_ScreenManager>();
}

namespace
{
// (share on the reverse side, share on the normal side).
Vector2 BorderShares(ScreenCenterDisplacement displacement)
{
    // The two shares add up to 1 in each case: a start screen has the whole border on the normal
    // side, an end screen on the reverse side, and any other displacement splits it evenly.
    switch (displacement)
    {
    case ScreenCenterDisplacement::StartScreen:
        return Vector2(0.0f, 1.0f);
    case ScreenCenterDisplacement::EndScreen:
        return Vector2(1.0f, 0.0f);
    default:
        return Vector2(0.5f, 0.5f);
    }
}
} // namespace

Vector2 QZ_HudBlackBorderDistorsion::CalculateBand()
{
    QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    const float B = configuration.GetGamePlusBordersSize().x;
    const float G = configuration.GetBasicGameSize().x;
    // The part of the full width that is border: with B = 20 and G = 16, r is 0.2.
    const float r = (B - G) / B;
    Vector2 shares = BorderShares(screenManager->GetCurrentScreenCenterDisplacement());
    if (gameCamera->IsTransitioning())
    {
        const float p = gameCamera->GetTransitionPerc();
        const Vector2 last = BorderShares(screenManager->GetLastScreenCenterDisplacement());
        // The weight p belongs to the last screen, so p = 1 gives its shares and p = 0 those of
        // the current one, and the band slides between them without a jump.
        shares = Vector2((1.0f - p) * shares.x + p * last.x, (1.0f - p) * shares.y + p * last.y);
    }
    if (isReverse)
    {
        const float m = r * shares.x;
        // Mirrors the normal side, with start and end swapped so that start stays the smaller
        // coordinate. A transitionEnd of 1 puts the outer edge at 0.
        return Vector2((1.0f - transitionEnd) * m, (1.0f - transitionStart) * m);
    }
    const float m = r * shares.y;
    // With r = 0.2, even shares, transitionStart 0 and transitionEnd 1, m is 0.1 and the band runs
    // from 0.9 to 1.
    return Vector2(1.0f - (1.0f - transitionStart) * m, 1.0f - (1.0f - transitionEnd) * m);
}

void QZ_HudBlackBorderDistorsion::ApplyHudElementEffects()
{
    if (!Game::Alive(gameCamera) || !Game::Alive(screenManager))
        return;
    if (gameCamera->GetCameraMode() != QZ_GameCamera::CameraMode::CameraNormal)
    {
        SetRendererEnabled(false);
        return;
    }
    // The renderer turned on is the one whose material takes the band.
    Ref<OrvexEngine::Renderer> renderer = OwnRenderer();
    if (renderer)
        renderer->set_enabled(true);
    const Vector2 band = CalculateBand();
    Ref<OrvexEngine::Material> material = renderer ? renderer->get_material() : nullptr;
    if (!material)
        return;
    // The property ids are looked up on the first pass that reaches this point and shared by all
    // elements of this class afterwards.
    static const int32_t start = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kBorderBandStart));
    static const int32_t end = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kBorderBandEnd));
    static const int32_t width = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kBorderBandWidth));
    material->SetFloat(start, band.x);
    material->SetFloat(end, band.y);
    // The width is 0 when this side has no share of the border.
    material->SetFloat(width, band.y - band.x);
}

ORVEX_SCRIPT_CLASS(QZ_HudBlackBorder, GameRegistration::kModule, "", "QZ_HudBlackBorder")
{
    c.Constructor(&QZ_HudBlackBorder::ScriptConstructor);
}

ORVEX_SCRIPT_CLASS(QZ_HudBlackBorderDistorsion, GameRegistration::kModule, "", "QZ_HudBlackBorderDistorsion")
{
    using namespace GameRegistration;
    using T = QZ_HudBlackBorderDistorsion;
    c.Constructor(&T::ScriptConstructor);
    c.Field("isReverse", &T::isReverse, kLevelData);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("screenManager", &T::screenManager, kRuntime);
    c.Field("transitionStart", &T::transitionStart, kLevelData);
    c.Field("transitionEnd", &T::transitionEnd, kLevelData);
    c.Method<&T::CalculateBand>("CalculateBand");
}
