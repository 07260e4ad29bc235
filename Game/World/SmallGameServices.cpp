/*
 * Holds the working code of a few small script classes and registers them, with their fields and
 * methods, under the names scripts use. One logic object writes a black colour with a chosen alpha
 * into its children's materials every frame. Another component turns its list of disabled level
 * flags into a layer name, resolves that to a layer number and spreads it over its object tree.
 * The advertisement class only reports network reachability here.
 */
#include "Game/World/SmallGameServices.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Transform.h"

using ScriptRuntime::Ref;

QZ_ApplyMaterialChanges::~QZ_ApplyMaterialChanges() = default;
QZ_GameObjectLevelFlags::~QZ_GameObjectLevelFlags() = default;

bool QZ_AddsManager::HasInternetConnectionToShowAdd() const
{
    // Every kind of connection counts, since only NotReachable is ruled out.
    return OrvexEngine::Application::get_internetReachability() != OrvexEngine::NetworkReachability::NotReachable;
}

void QZ_ApplyMaterialChanges::ScriptConstructor()
{
    alphaToGive = 0.5f;
}

void QZ_ApplyMaterialChanges::Initialize()
{
    QZ_Logic::Initialize();
    // Reset uses this sprite without a null check, so Initialize must have run and found the
    // component before the first Reset.
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
}

void QZ_ApplyMaterialChanges::Reset()
{
    QZ_Logic::Reset();
    sprite->SetRandomFrame();
}

void QZ_ApplyMaterialChanges::Update()
{
    // Frames that arrive before initialisation are ignored, base class update included.
    if (!isInitialized)
        return;
    QZ_Logic::Update();
    // Every child's material takes the colour each frame: the id is looked up once.
    static const int32_t property = OrvexEngine::Shader::PropertyToID(Game::Text(GameTexts::kColorProperty));
    Ref<OrvexEngine::Transform> transform = get_transform();
    // Only direct children are visited; a renderer deeper in the tree keeps its colour.
    for (int32_t i = 0; i < transform->get_childCount(); i++)
    {
        Ref<OrvexEngine::Renderer> renderer = transform->GetChild(i)->GetComponent<OrvexEngine::Renderer>();
        if (!renderer || !Game::Alive(renderer->get_sharedMaterial()))
            continue;
        // The write goes to the shared material, so other renderers using the same material change
        // as well. Red, green and blue are always 0; alphaToGive alone varies, 0.5 unless changed
        // after construction.
        renderer->get_sharedMaterial()->SetColor(property, OrvexEngine::Color(0.0f, 0.0f, 0.0f, alphaToGive));
    }
}

bool QZ_GameObjectLevelFlags::IsDisabledIn(LevelFlags flag) const
{
    // An object without a list is disabled nowhere, the same as one with an empty list.
    if (disabledLevelFlags)
        for (size_t i = 0; i < disabledLevelFlags.Length(); i++)
            if (disabledLevelFlags[i] == flag)
                return true;
    return false;
}

// Only the Normal and Challenge flags matter here. With just Challenge in the list, normal is true
// and challenge false, which gives the normal-mode layer; with both listed, neither test passes
// and the after-tutorial layer is left.
const char* QZ_GameObjectLevelFlags::GameModeLayerName() const
{
    const bool normal = !IsDisabledIn(LevelFlags::Normal);
    const bool challenge = !IsDisabledIn(LevelFlags::Challenge);
    if (normal && challenge)
        return GameTexts::kLayerBothModes;
    if (normal)
        return GameTexts::kLayerNormalMode;
    if (challenge)
        return GameTexts::kLayerChallengeMode;
    return GameTexts::kLayerAfterTutorial;
}

void QZ_GameObjectLevelFlags::SetGameModeLayer()
{
    const int32_t layer = OrvexEngine::LayerMask::NameToLayer(Game::Text(GameModeLayerName()));
    // A name the engine does not know gives a negative number, and the object then keeps its
    // layer. When the object already has the right layer its children are not visited either, so a
    // child with a different layer stays as it is.
    if (layer >= 0 && get_gameObject()->get_layer() != layer)
        SetGameObjectLayer(get_gameObject(), OrvexEngine::LayerMask{layer});
}

void QZ_GameObjectLevelFlags::SetGameObjectLayer(Ref<OrvexEngine::GameObject> go, OrvexEngine::LayerMask layer)
{
    // The mask field carries a plain layer number, not a bit mask: layer 9 arrives as 9, not as
    // 512. A caller passing real mask bits would set the wrong layer.
    go->set_layer(layer.m_Mask);
    Ref<OrvexEngine::Transform> transform = go->get_transform();
    for (int32_t i = 0; i < transform->get_childCount(); i++)
        SetGameObjectLayer(transform->GetChild(i)->get_gameObject(), layer);
}

ORVEX_SCRIPT_CLASS(QZ_AddsManager, GameRegistration::kModule, "", "QZ_AddsManager")
{
    c.Method<&QZ_AddsManager::IsAddSkipped>("IsAddSkipped");
    c.Method<&QZ_AddsManager::HasInternetConnectionToShowAdd>("HasInternetConnectionToShowAdd");
    c.Method<&QZ_AddsManager::Start>("Start");
    c.Method<&QZ_AddsManager::Update>("Update");
}

ORVEX_SCRIPT_CLASS(QZ_SocialNetworkManager, GameRegistration::kModule, "", "QZ_SocialNetworkManager")
{
    c.Method<&QZ_SocialNetworkManager::Update>("Update");
}

ORVEX_SCRIPT_CLASS(QZ_QuorvantheChartboost, GameRegistration::kModule, "", "QZ_QuorvantheChartboost")
{
    c.Method<&QZ_QuorvantheChartboost::Start>("Start");
    c.Method<&QZ_QuorvantheChartboost::Update>("Update");
}

// Initialize, Reset and Update are not listed, being overrides of the base class's virtual
// methods.
ORVEX_SCRIPT_CLASS(QZ_ApplyMaterialChanges, GameRegistration::kModule, "", "QZ_ApplyMaterialChanges")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_ApplyMaterialChanges::ScriptConstructor);
    c.Field("alphaToGive", &QZ_ApplyMaterialChanges::alphaToGive, kLevelData);
    c.Field("sprite", &QZ_ApplyMaterialChanges::sprite, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_GameObjectLevelFlags, GameRegistration::kModule, "", "QZ_GameObjectLevelFlags")
{
    using namespace GameRegistration;
    c.Field("disabledLevelFlags", &QZ_GameObjectLevelFlags::disabledLevelFlags, kLevelData);
    c.Field("disabledUnlessEventHappened", &QZ_GameObjectLevelFlags::disabledUnlessEventHappened, kLevelData);
    c.Field("disabledIfEventHappened", &QZ_GameObjectLevelFlags::disabledIfEventHappened, kLevelData);
    c.Method<&QZ_GameObjectLevelFlags::SetGameModeLayer>("SetGameModeLayer");
    c.Method<&QZ_GameObjectLevelFlags::SetGameObjectLayer>("SetGameObjectLayer");
}
