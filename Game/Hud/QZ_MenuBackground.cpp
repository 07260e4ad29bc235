/*
 * Shows, hides, fades and places a tree of background layers, and swaps the mesh of a world
 * selector. A call on a layer acts on that layer and then goes down to its child layers, so a
 * caller needs to hold the root alone. currentAlphaPerc keeps the alpha asked for:
 * SetAlphaToThisBackground writes it to the material as it is, and LateUpdate writes a share of it
 * for layers that belong to one of the two modes. LateUpdate also fits the scale to the screen and
 * follows the camera where the layer asks for it.
 */
#include "Game/Hud/QZ_MenuBackground.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudButtonChallengeMode.h"
#include "Game/Presentation/ScrollingBackgrounds.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameCamera.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_MenuBackground::~QZ_MenuBackground() = default;

void QZ_MenuBackground::ScriptConstructor()
{
    couldUpdateLastFrame = true;
    // Shown in both modes by default, which keeps the layer out of the mode blending in
    // LateUpdate.
    showInChallenge = true;
    showInNormal = true;
    colorToSet = Game::Text(GameTexts::kHudTintProperty);
    useSharedMaterial = true;
    maxAlpha = 0.5f;
}

// Null for a layer without a renderer, such as a node that merely groups others, so callers test
// the result.
const Ref<OrvexEngine::Renderer>& QZ_MenuBackground::OwnRenderer() const
{
    return ownRenderer.OfOwn(
        *this, [](const QZ_MenuBackground& layer)
        { return ScriptRuntime::As<OrvexEngine::Renderer>(layer.get_gameObject()->get_renderer()); });
}

// Gathers the direct children that are layers themselves; deeper ones are reached as the calls go
// down. The other methods call it first because a parent may pass a call on before this layer's
// Initialize has run. A child added later is not noticed until Initialize drops the list.
void QZ_MenuBackground::EnsureChildren()
{
    if (menuBackgrounds)
        return;
    Ref<OrvexEngine::Transform> t = get_transform();
    std::vector<Ref<QZ_MenuBackground>> found;
    for (int32_t i = 0; i < t->GetChildCount(); i++)
        if (Ref<QZ_MenuBackground> child = t->GetChild(i)->GetComponent<QZ_MenuBackground>())
            found.push_back(child);
    // The array is made to a fixed length, so the matching children are counted in the vector
    // first.
    menuBackgrounds = ScriptRuntime::ArrayRef<Ref<QZ_MenuBackground>>::New(found.size());
    for (size_t i = 0; i < found.size(); i++)
        menuBackgrounds[i] = found[i];
}

void QZ_MenuBackground::Initialize()
{
    QZ_Logic::Initialize();
    // Drops a list that an earlier call may have built, so that it is gathered again from the
    // present children.
    menuBackgrounds = nullptr;
    EnsureChildren();
    backgroundMoving = GetComponent<BackgroundMoving>();
    // A button given by level data is kept; the search is for layers without one.
    if (!Game::Alive(challengeModeButton))
        challengeModeButton = Game::FindObject<QZ_HudButtonChallengeMode>();
    if (OwnRenderer())
        if (Ref<OrvexEngine::Material> material = GetUsedMaterial())
            currentAlphaPerc = material->GetColor(colorToSet).a;
    const Vector3 scale = get_transform()->get_localScale();
    const OrvexEngine::Vector2 basic = QZ_ConfigurationManager::GetInstance().GetBasicGameSize();
    // Scale per unit of the basic game size. A width scale of 20 at a basic width of 10 gives 2,
    // and LateUpdate makes that 24 at a game width of 12. Depth is not divided.
    initialLocalScaleUnit = Vector3(scale.x / basic.x, scale.y / basic.y, scale.z);
    gameCamera = Game::FindObject<QZ_GameCamera>();
}

// With the shared material a change of alpha shows on whatever else uses that material; otherwise
// the renderer's own one is changed.
Ref<OrvexEngine::Material> QZ_MenuBackground::GetUsedMaterial()
{
    Ref<OrvexEngine::Renderer> renderer = OwnRenderer();
    if (!renderer)
        return nullptr;
    return useSharedMaterial ? renderer->get_sharedMaterial() : renderer->get_material();
}

// The layer itself does not change here, so a plain layer without children ignores the call. It is
// virtual, which leaves the fading to derived layers; FadeOut works alike.
void QZ_MenuBackground::FadeIn()
{
    EnsureChildren();
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->FadeIn();
}

void QZ_MenuBackground::FadeOut()
{
    EnsureChildren();
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->FadeOut();
}

void QZ_MenuBackground::SetVisible()
{
    EnsureChildren();
    if (Ref<OrvexEngine::Renderer> renderer = OwnRenderer())
        renderer->set_enabled(true);
    // The scrolling that SetInvisible stopped starts again together with the drawing.
    if (Game::Alive(backgroundMoving))
        backgroundMoving->SetNoNeedToUpdate(false);
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->SetVisible();
}

void QZ_MenuBackground::SetInvisible()
{
    EnsureChildren();
    if (Game::Alive(backgroundMoving))
        backgroundMoving->SetNoNeedToUpdate(true);
    if (Ref<OrvexEngine::Renderer> renderer = OwnRenderer())
        renderer->set_enabled(false);
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->SetInvisible();
}

// Tells of this layer's own renderer: a grouping node answers false even while its children are
// drawn.
bool QZ_MenuBackground::IsVisible()
{
    Ref<OrvexEngine::Renderer> renderer = OwnRenderer();
    return renderer && renderer->get_enabled();
}

void QZ_MenuBackground::SetAlphaToThisBackground(float perc)
{
    // Kept even without a material, and clamped, so 1.4 becomes 1. LateUpdate starts from this
    // value, not from the alpha in the material, which it overwrites itself.
    currentAlphaPerc = std::clamp(perc, 0.0f, 1.0f);
    if (Ref<OrvexEngine::Material> material = GetUsedMaterial())
    {
        Color c = material->GetColor(colorToSet);
        c.a = currentAlphaPerc;
        material->SetColor(colorToSet, c);
    }
}

void QZ_MenuBackground::SetAllAlphaPerc(float perc)
{
    EnsureChildren();
    if (OwnRenderer())
        SetAlphaToThisBackground(perc);
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->SetAllAlphaPerc(perc);
}

void QZ_MenuBackground::SetGroupAlpha(float perc, bool lastGroup)
{
    EnsureChildren();
    perc = std::clamp(perc, 0.0f, 1.0f);
    // isLastBackground splits the tree into two groups that can be faded apart. With 0.3 and true,
    // the last layers get 0.3 and the others keep their alpha, but the call still goes down
    // through them, as the groups may be nested.
    if (OwnRenderer() && isLastBackground == lastGroup)
        SetAlphaToThisBackground(perc);
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->SetGroupAlpha(perc, lastGroup);
}

void QZ_MenuBackground::SetLastBackgroundsAlphaPerc(float perc)
{
    SetGroupAlpha(perc, true);
}

void QZ_MenuBackground::SetNonLastBackgroundsAlphaPerc(float perc)
{
    SetGroupAlpha(perc, false);
}

void QZ_MenuBackground::SetLastBackgroundsZ(float z)
{
    EnsureChildren();
    if (isLastBackground)
    {
        Ref<OrvexEngine::Transform> t = get_transform();
        const Vector3 p = t->get_position();
        // A position in the world, with the layer's own offset added: z = 10 and an offset of 0.5
        // give 10.5.
        t->set_position(Vector3(p.x, p.y, relativePosWhenSetZ + z));
    }
    // Children come after their parent, since moving the parent carries them along; a last layer
    // further down then gets its own depth.
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->SetLastBackgroundsZ(z);
}

// Switches on the renderers alone; unlike SetVisible it does not restart the scrolling.
void QZ_MenuBackground::MakeLastBackgroundsVisible()
{
    EnsureChildren();
    if (isLastBackground)
        if (Ref<OrvexEngine::Renderer> renderer = OwnRenderer())
            renderer->set_enabled(true);
    for (size_t i = 0; i < menuBackgrounds.Length(); i++)
        menuBackgrounds[i]->MakeLastBackgroundsVisible();
}

QZ_HudWorldSelector::~QZ_HudWorldSelector() = default;

void QZ_HudWorldSelector::Initialize()
{
    QZ_HudElementTextured::Initialize();
    m = GetComponent<OrvexEngine::MeshFilter>();
}

void QZ_HudWorldSelector::SetSelected(bool selected)
{
    shownSelected = selected;
    if (Game::Alive(m))
        m->set_sharedMesh(selected ? selectedMesh : nonSelectedMesh);
    // Has to follow the mesh change, because the two meshes may differ in size.
    RecalculateHudQuad();
}

void QZ_MenuBackground::LateUpdate()
{
    // Layers shown in both modes or in neither are skipped and keep the alpha last written.
    if (!isTVModeBackground && showInChallenge != showInNormal)
        if (Ref<OrvexEngine::Material> material = OwnRenderer() ? GetUsedMaterial() : nullptr)
        {
            Color c = material->GetColor(colorToSet);
            if (Game::Alive(challengeModeButton))
            {
                const float a = challengeModeButton->GetCurrentChallengeModeAlpha();
                // With currentAlphaPerc 1 and maxAlpha 0.5, a = 0 gives a challenge layer 0 and a
                // normal layer 1, while a = 1 gives both 0.5. currentAlphaPerc itself is not
                // changed, so repeating this each frame does not wear the alpha down.
                c.a = showInChallenge ? currentAlphaPerc * a * maxAlpha : currentAlphaPerc * (1.0f - a * maxAlpha);
            }
            else
                c.a = currentAlphaPerc * maxAlpha;
            material->SetColor(colorToSet, c);
        }
    if (syncScaleWithScreenSize)
    {
        const OrvexEngine::Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
        const Vector3 scale = get_transform()->get_localScale();
        // Width and height are set anew each frame, so a change made to them elsewhere does not
        // last; depth keeps its present scale.
        get_transform()->set_localScale(
            Vector3(initialLocalScaleUnit.x * game.x, initialLocalScaleUnit.y * game.y, scale.z));
    }
    if (followCamera && Game::Alive(gameCamera))
    {
        const Vector3 camera = gameCamera->get_transform()->get_position();
        // Follows the camera sideways and up and down, and keeps the layer's own depth so the
        // drawing order stays.
        get_transform()->set_position(Vector3(camera.x, camera.y, get_transform()->get_position().z));
    }
}

ORVEX_SCRIPT_CLASS(QZ_MenuBackground, GameRegistration::kModule, "", "QZ_MenuBackground")
{
    using namespace GameRegistration;
    using T = QZ_MenuBackground;
    c.Constructor(&T::ScriptConstructor);
    c.Field("menuBackgrounds", &T::menuBackgrounds, kRuntime);
    c.Field("gameCamera", &T::gameCamera, kRuntime);
    c.Field("backgroundMoving", &T::backgroundMoving, kRuntime);
    c.Field("showInChallenge", &T::showInChallenge, kLevelData);
    c.Field("showInNormal", &T::showInNormal, kLevelData);
    c.Field("isLastBackground", &T::isLastBackground, kLevelData);
    c.Field("relativePosWhenSetZ", &T::relativePosWhenSetZ, kLevelData);
    c.Field("currentAlphaPerc", &T::currentAlphaPerc, kRuntime);
    c.Field("challengeModeButton", &T::challengeModeButton, kLevelData);
    c.Field("colorToSet", &T::colorToSet, kLevelData);
    c.Field("useSharedMaterial", &T::useSharedMaterial, kLevelData);
    c.Field("maxAlpha", &T::maxAlpha, kLevelData);
    c.Field("syncScaleWithScreenSize", &T::syncScaleWithScreenSize, kLevelData);
    c.Field("initialLocalScaleUnit", &T::initialLocalScaleUnit, kRuntime);
    c.Field("isTVModeBackground", &T::isTVModeBackground, kLevelData);
    c.Field("followCamera", &T::followCamera, kLevelData);
    c.Method<&T::FadeIn>("FadeIn", kVirtual);
    c.Method<&T::FadeOut>("FadeOut", kVirtual);
    c.Method<&T::SetVisible>("SetVisible", kVirtual);
    c.Method<&T::SetInvisible>("SetInvisible", kVirtual);
    c.Method<&T::SetAllAlphaPerc>("SetAllAlphaPerc");
}

// The two meshes and the world are level data; the selected state is not registered and is set
// through SetSelected.
ORVEX_SCRIPT_CLASS(QZ_HudWorldSelector, GameRegistration::kModule, "", "QZ_HudWorldSelector")
{
    using namespace GameRegistration;
    using T = QZ_HudWorldSelector;
    c.Field("selectedMesh", &T::selectedMesh, kLevelData);
    c.Field("nonSelectedMesh", &T::nonSelectedMesh, kLevelData);
    c.Field("m", &T::m, kRuntime);
    c.Field("world", &T::world, kLevelData);
}
