/*
 * Shows a red text label beside a character with the name and frame count of its current
 * animation, and logs that name with the current position in the animation. Start runs Initialize,
 * which creates the label object and looks up the components; Update then works through those
 * references. The font and its material come from level data, while the label, sprite and physics
 * references are filled in at run time.
 */
#include "Game/World/QZ_AnimationAndStateDebugger.h"

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Physics/QZ_PhysicsCharacter.h"
#include "Game/Physics/QZ_PhysicsManager.h"
#include "Game/SpriteKit/UVAnimation.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_AnimationAndStateDebugger::~QZ_AnimationAndStateDebugger() = default;

void QZ_AnimationAndStateDebugger::Start()
{
    Initialize();
}

void QZ_AnimationAndStateDebugger::Initialize()
{
    // Each call makes another label object and points the members at it, so a second call would
    // leave the first label in the scene, no longer updated.
    Ref<OrvexEngine::GameObject> text = OrvexEngine::GameObject::New(Game::Text(LevelFlowTexts::kDebuggerTextObject));
    text->AddComponent(Game::Text(LevelFlowTexts::kDebuggerTextMesh));
    text->AddComponent(Game::Text(LevelFlowTexts::kDebuggerMeshRenderer));
    textMeshComponent = text->GetComponent<OrvexEngine::TextMesh>();
    meshRendererComponent = text->GetComponent<OrvexEngine::Renderer>();
    phys = GetComponent<QZ_PhysicsCharacter>();
    // The world's texts are drawn at seven units a character size; at the
    // label's 0.7 scale this reads the same (at 1 it would be a speck).
    textMeshComponent->set_characterSize(kCharacterSize);
    Ref<OrvexEngine::Transform> transform = text->get_transform();
    transform->set_localScale(transform->get_localScale() * 0.7f);
    sprite = GetComponent<QZ_GraphicsSprite>();
}

void QZ_AnimationAndStateDebugger::Update()
{
    // The frame count runs from program start, so an object created after kQuietFrames has passed
    // gets no quiet period of its own.
    if (OrvexEngine::Time::get_frameCount() < kQuietFrames)
        return;
    // Without a live sprite or a current animation Update stops here, and the label keeps its last
    // text and place.
    Ref<UVAnimation> animation = Game::Alive(sprite->sprite) ? sprite->sprite->GetCurAnim() : nullptr;
    if (!animation)
        return;
    myFontMaterial->set_color(OrvexEngine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    textMeshComponent->set_font(myFont);
    meshRendererComponent->set_materials(ScriptRuntime::ArrayRef<Ref<OrvexEngine::Material>>::New(1));
    meshRendererComponent->set_material(myFontMaterial);
    // An animation without a name gives an empty string, so the label and the log still show their
    // numbers.
    const std::string name = animation->name ? Game::Utf8(animation->name) : std::string();
    textMeshComponent->set_text(Game::Text(LevelFlowTexts::kDebuggerAnimationLabel + name +
                                           LevelFlowTexts::kDebuggerFramesLabel +
                                           std::to_string(animation->GetFrameCount())));
    OrvexEngine::Debug::Log(
        Game::Text(name + LevelFlowTexts::kDebuggerLogSeparator + std::to_string(animation->GetCurPosition())));
    const Vector3 body = phys->GetPosition();
    // Set again each frame so the label follows the body at a fixed offset: a body at (500, 100,
    // 0) puts it at (300, 160, 0).
    textMeshComponent->get_transform()->set_position(Vector3(body.x - 200.0f, body.y + 60.0f, body.z));
}

ORVEX_SCRIPT_CLASS(QZ_AnimationAndStateDebugger, GameRegistration::kModule, "", "QZ_AnimationAndStateDebugger")
{
    using namespace GameRegistration;
    using T = QZ_AnimationAndStateDebugger;
    c.Field("myFont", &T::myFont, kLevelData);
    c.Field("myFontMaterial", &T::myFontMaterial, kLevelData);
    c.Field("myTextObject", &T::myTextObject, kLevelData);
    c.Field("textMeshComponent", &T::textMeshComponent, kRuntime);
    c.Field("meshRendererComponent", &T::meshRendererComponent, kRuntime);
    c.Field("phys", &T::phys, kRuntime);
    c.Field("sprite", &T::sprite, kRuntime);
    c.Method<&T::Start>("Start");
    c.Method<&T::Initialize>("Initialize");
    c.Method<&T::Update>("Update");
}
