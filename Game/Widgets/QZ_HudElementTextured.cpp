/*
 * Measures a flat mesh at initialization and lets that size drive both placement and the click
 * quad. Initialize stores meshDimensions, which SetPosition and SetClickQuad read later, so it has
 * to run before either of them. The renderer is switched off at Initialize and on again when the
 * element joins the HUD manager. Three subclasses replace SetScale with a rule of their own, based
 * on the current game or HUD size.
 */
#include "Game/Widgets/QZ_HudElementTextured.h"

#include <cmath>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/QZ_ScreenSizes.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

void QZ_HudElementTextured::ScriptConstructor()
{
    fixedScale = true;
}

const Ref<OrvexEngine::MeshFilter>& QZ_HudElementTextured::OwnMeshFilter() const
{
    return ownMeshFilter.OfOwn(*this, [](const QZ_HudElementTextured& e)
                               { return e.GetComponent<OrvexEngine::MeshFilter>(); });
}

// The transform's scale plays no part in the result: bounds from -2 to 2 in x and -1 to 1 in y
// give (4, 2) however the element is scaled.
Vector2 QZ_HudElementTextured::CalculateMeshDimensions()
{
    Ref<OrvexEngine::MeshFilter> filter = OwnMeshFilter();
    Ref<OrvexEngine::Mesh> mesh = filter ? filter->get_sharedMesh() : nullptr;
    if (!Game::Alive(mesh))
        return Vector2(0.0f, 0.0f);
    const OrvexEngine::Bounds bounds = mesh->get_bounds();
    const Vector3 min = bounds.get_min();
    const Vector3 max = bounds.get_max();
    return Vector2(std::fabs(min.x - max.x), std::fabs(min.y - max.y));
}

void QZ_HudElementTextured::Initialize()
{
    meshDimensions = CalculateMeshDimensions();
    SetRendererEnabled(false);
    QZ_HudElement::Initialize();
}

void QZ_HudElementTextured::OnAddedToHudManager()
{
    SetRendererEnabled(true);
}

void QZ_HudElementTextured::OnRemovedFromHudManager()
{
    SetRendererEnabled(false);
}

// Show and Hide also record the choice in hidden, while joining and leaving the HUD manager switch
// the renderer alone.
void QZ_HudElementTextured::Show()
{
    SetRendererEnabled(true);
    hidden = false;
}

void QZ_HudElementTextured::Hide()
{
    SetRendererEnabled(false);
    hidden = true;
}

// At unit scale the mesh-space size in meshDimensions matches the drawn size, provided no parent
// is scaled. With fixedScale off, the transform keeps the scale it has.
void QZ_HudElementTextured::SetScale()
{
    if (fixedScale)
        OwnTransform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}

// hudManager must be set before this runs, because the alignment is worked out from half the HUD
// size.
void QZ_HudElementTextured::SetPosition()
{
    const Vector2 half = hudManager->GetHalfHudSize();
    PlaceAt(*OwnTransform(),
            AddAttachToScreenOffset(AlignedPosition(meshDimensions.x, meshDimensions.y, half.x, half.y)));
}

void QZ_HudElementTextured::SetClickQuad()
{
    quad = ClickQuadForSize(meshDimensions.x, meshDimensions.y);
}

// The material and mesh are shared with the source element, not copied. Renderer and mesh filter
// are handled separately, so an element lacking one of them still takes over the other.
void QZ_HudElementTextured::Sync(Ref<QZ_HudElement> from)
{
    QZ_HudElement::Sync(from);
    Ref<OrvexEngine::Renderer> mine = ScriptRuntime::As<OrvexEngine::Renderer>(get_renderer());
    Ref<OrvexEngine::Renderer> theirs = ScriptRuntime::As<OrvexEngine::Renderer>(from->get_renderer());
    if (mine && theirs)
    {
        mine->set_enabled(theirs->get_enabled());
        mine->set_sharedMaterial(theirs->get_sharedMaterial());
    }
    Ref<OrvexEngine::MeshFilter> myFilter = OwnMeshFilter();
    Ref<OrvexEngine::MeshFilter> theirFilter = from->GetComponent<OrvexEngine::MeshFilter>();
    if (myFilter && theirFilter)
        myFilter->set_sharedMesh(theirFilter->get_sharedMesh());
}

void QZ_HudElementTexturedFitScreen::SetScale()
{
    const Vector2 game = QZ_ScreenSizes::Get().GetGameSize();
    Ref<OrvexEngine::Transform> transform = OwnTransform();
    // Only x and y follow the game size; the z scale is read back and kept.
    transform->set_localScale(Vector3(game.x, game.y, transform->get_localScale().z));
}

// With relativeScale (0.5, 0.25) on an 800 by 600 HUD the local scale becomes (400, 150, 1).
void QZ_HudElementTexturedTileable::SetScale()
{
    const Vector2 size = hudManager->GetHudSize();
    OwnTransform()->set_localScale(Vector3(relativeScale.x * size.x, relativeScale.y * size.y, 1.0f));
}

void QZ_HudElementTexturesLineAlpha::Initialize()
{
    const Vector2 basic = QZ_ScreenSizes::Get().GetBasicGameSize();
    const Vector3 scale = OwnTransform()->get_localScale();
    // Turns the starting scale into a fraction of the basic game size, which SetScale multiplies
    // by the real width. A scale.x of 480 at a basic width of 960 gives 0.5, and a game 1200 wide
    // then gets 0.5 * 1200 * 1.01 = 606.
    initialLocalScaleUnit = Vector3(scale.x / basic.x, scale.y / basic.y, scale.z);
    QZ_HudElementTextured::Initialize();
}

void QZ_HudElementTexturesLineAlpha::SetScale()
{
    if (!fixedScale)
        return;
    const Vector2 game = QZ_ScreenSizes::Get().GetGameSize();
    OwnTransform()->set_localScale(Vector3(initialLocalScaleUnit.x * game.x * 1.01f, 1.0f, 1.0f));
}

ORVEX_SCRIPT_CLASS(QZ_HudElementTextured, GameRegistration::kModule, "", "QZ_HudElementTextured")
{
    using namespace GameRegistration;
    using T = QZ_HudElementTextured;
    c.Constructor(&T::ScriptConstructor);
    c.Field("meshDimensions", &T::meshDimensions, kRuntime);
    c.Field("fixedScale", &T::fixedScale, kLevelData);
    c.Method<&T::CalculateMeshDimensions>("CalculateMeshDimensions", kVirtual);
}

ORVEX_SCRIPT_CLASS(QZ_HudElementTextureMovable, GameRegistration::kModule, "", "QZ_HudElementTextureMovable") {}
ORVEX_SCRIPT_CLASS(QZ_HudElementTexturedFitScreen, GameRegistration::kModule, "", "QZ_HudElementTexturedFitScreen") {}
ORVEX_SCRIPT_CLASS(QZ_HudElementTexturedTileable, GameRegistration::kModule, "", "QZ_HudElementTexturedTileable") {}
ORVEX_SCRIPT_CLASS(QZ_HudElementTexturesLineAlpha, GameRegistration::kModule, "", "QZ_HudElementTexturesLineAlpha")
{
    using namespace GameRegistration;
    c.Field("initialLocalScaleUnit", &QZ_HudElementTexturesLineAlpha::initialLocalScaleUnit, kRuntime);
}
