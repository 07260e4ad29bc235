/*
 * Puts animated sprites on the HUD, with a graphics sprite component drawing the picture while the
 * element itself handles place, rotation and click area. Initialize must find that component
 * first, because the other methods mostly use it unchecked. Going on and off the HUD enables and
 * disables the sprite, and the layout methods work from the sprite's size. The two classes follow
 * the same pattern, but QZ_HudSprite starts its idle animation when added, while the multiple
 * atlas one waits in Update for its first animation to end.
 */
#include "Game/Hud/QZ_HudSprite.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/SpriteKit/SuperSprite.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_HudSprite::~QZ_HudSprite() = default;
QZ_HudSpriteWithMultipleAtlas::~QZ_HudSpriteWithMultipleAtlas() = default;

// Without a live kit sprite the size is zero, and the placing and click quad are then worked out
// for a zero size.
Vector2 QZ_HudSprite::SpriteSize() const
{
    Ref<PackedSprite> kit = sprite ? sprite->GetSprite() : nullptr;
    return Game::Alive(kit) ? Vector2(kit->width, kit->height) : Vector2(0.0f, 0.0f);
}

void QZ_HudSprite::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSprite>();
    if (!sprite)
    {
        // Returns before the base Initialize, leaving sprite null.
        ReportMissingPart("sprite component (QZ_GraphicsSprite)");
        return;
    }
    // The sprite is set up before the base Initialize because the layout overrides below read its
    // size.
    sprite->Initialize();
    SetRendererEnabled(false);
    QZ_HudElement::Initialize();
}

void QZ_HudSprite::OnAddedToHudManager()
{
    sprite->Enable();
    // Set on each adding, so an element that comes back doesn't keep the animation it had when
    // removed.
    sprite->SetAnimation(Game::Text(GameTexts::kHudSpriteIdle), true, false);
}

void QZ_HudSprite::OnRemovedFromHudManager()
{
    sprite->Disable();
}

void QZ_HudSprite::Show()
{
    sprite->Enable();
    hidden = false;
}

void QZ_HudSprite::Hide()
{
    // Unlike Show, this can be called before Initialize has found the sprite; hidden is recorded
    // either way.
    if (sprite)
        sprite->Disable();
    hidden = true;
}

void QZ_HudSprite::SetScale()
{
    // Keeps the object at scale 1, so the kit's width and height used by the layout match without
    // a further factor.
    get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}

void QZ_HudSprite::SetRotation()
{
    // Takes on the HUD camera's rotation, so the flat picture stays square to the view.
    TurnTo(*OwnTransform(), hudManager->GetHudCameraTransform()->get_rotation());
}

// hx and hy are half the size of the area to align in. SetPosition passes half the HUD, which
// aligns the sprite to the whole screen.
void QZ_HudSprite::PlaceOver(float hx, float hy)
{
    const Vector2 size = SpriteSize();
    PlaceAt(*OwnTransform(), AlignedPosition(size.x, size.y, hx, hy));
}

void QZ_HudSprite::SetPosition()
{
    const Vector2 half = hudManager->GetHalfHudSize();
    PlaceOver(half.x, half.y);
}

void QZ_HudSprite::SetClickQuad()
{
    const Vector2 size = SpriteSize();
    quad = ClickQuadForSize(size.x, size.y);
}

void QZ_HudSprite::Sync(Ref<QZ_HudElement> from)
{
    QZ_HudElement::Sync(from);
    // A source of another kind gives null here, and only the base part of the sync has then been
    // done.
    Ref<QZ_HudSprite> source = ScriptRuntime::As<QZ_HudSprite>(from);
    if (!source || !source->sprite || !sprite)
        return;
    Ref<ScriptRuntime::String> playing = source->sprite->GetCurrentAnimation();
    // Names are compared by their text, and an animation already playing under that name isn't set
    // again, so it isn't started over.
    if (Game::Utf8(playing) != Game::Utf8(sprite->GetCurrentAnimation()))
        sprite->SetAnimation(playing, true, false);
}

void QZ_HudSpriteWithMultipleAtlas::ScriptConstructor()
{
    // Both names are fields, so Update can compare and switch without fixed names.
    initialAnimation = Game::Text(GameTexts::kHudSpriteIntro);
    idleAnimation = Game::Text(GameTexts::kHudSpriteIdle);
}

void QZ_HudSpriteWithMultipleAtlas::Initialize()
{
    sprite = GetComponent<QZ_GraphicsSpriteWithMultipleAtlas>();
    if (!sprite)
    {
        ReportMissingPart("sprite component (QZ_GraphicsSpriteWithMultipleAtlas)");
        return;
    }
    sprite->Initialize();
    SetRendererEnabled(false);
    // Its picture is its sub-sprites': hidden with them until it goes on the HUD.
    sprite->Disable();
    QZ_HudElement::Initialize();
}

void QZ_HudSpriteWithMultipleAtlas::OnAddedToHudManager()
{
    // Starts no animation itself; Update moves on to the idle one once the first has finished.
    sprite->Enable();
}

void QZ_HudSpriteWithMultipleAtlas::OnRemovedFromHudManager()
{
    sprite->Disable();
}

void QZ_HudSpriteWithMultipleAtlas::Show()
{
    sprite->Enable();
    hidden = false;
}

void QZ_HudSpriteWithMultipleAtlas::Hide()
{
    sprite->Disable();
    hidden = true;
}

void QZ_HudSpriteWithMultipleAtlas::SetScale()
{
    get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
}

void QZ_HudSpriteWithMultipleAtlas::SetRotation()
{
    TurnTo(*OwnTransform(), hudManager->GetHudCameraTransform()->get_rotation());
}

void QZ_HudSpriteWithMultipleAtlas::SetPosition()
{
    const Vector2 half = hudManager->GetHalfHudSize();
    // The size comes straight from the component's own fields, with no kit sprite to check as in
    // SpriteSize.
    PlaceAt(*OwnTransform(), AlignedPosition(sprite->spriteWidth, sprite->spriteHeight, half.x, half.y));
}

void QZ_HudSpriteWithMultipleAtlas::SetClickQuad()
{
    quad = ClickQuadForSize(sprite->spriteWidth, sprite->spriteHeight);
}

void QZ_HudSpriteWithMultipleAtlas::Update()
{
    if (!isAddedToHudManager || !sprite)
        return;
    // After the switch the current name is the idle one, so with two different names this fires
    // once per run of the first animation. Any other animation is left alone when it ends.
    if (sprite->animationDone && Game::Utf8(sprite->GetCurrentAnimation()) == Game::Utf8(initialAnimation))
        sprite->SetAnimation(idleAnimation, true, false);
}

ORVEX_SCRIPT_CLASS(QZ_HudSprite, GameRegistration::kModule, "", "QZ_HudSprite")
{
    using namespace GameRegistration;
    c.Field("sprite", &QZ_HudSprite::sprite, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudSpriteWithMultipleAtlas, GameRegistration::kModule, "", "QZ_HudSpriteWithMultipleAtlas")
{
    using namespace GameRegistration;
    using T = QZ_HudSpriteWithMultipleAtlas;
    c.Constructor(&T::ScriptConstructor);
    c.Field("sprite", &T::sprite, kRuntime);
    // The constructor fills in both names, and no other method here writes them.
    c.Field("initialAnimation", &T::initialAnimation, kLevelData);
    c.Field("idleAnimation", &T::idleAnimation, kLevelData);
}
