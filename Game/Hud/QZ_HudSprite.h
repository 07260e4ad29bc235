#pragma once

// HUD elements drawn as an animated sprite of the sprite kit: one packed
// sprite through the game's sprite component, or a multiple-atlas sprite.
// Laid out like textured elements with the sprite's width and height in place
// of the mesh size, facing the camera without the half turn.

#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Widgets/QZ_HudElement.h"

class QZ_HudSprite : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSprite, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_GraphicsSprite> sprite;

    ~QZ_HudSprite() override;
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetClickQuad() override;
    void SetScale() override;
    void SetRotation() override;
    void SetPosition() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;
    void Show() override;
    void Hide() override;

    // The packed sprite's size, read afresh.
    OrvexEngine::Vector2 SpriteSize() const;

protected:
    // The layout over a half screen (hx, hy): the HUD's, or one of the whole screen.
    void PlaceOver(float hx, float hy);
};

class QZ_HudSpriteWithMultipleAtlas : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudSpriteWithMultipleAtlas, QZ_HudElement)
public:
    ScriptRuntime::Ref<QZ_GraphicsSpriteWithMultipleAtlas> sprite;
    ScriptRuntime::Ref<ScriptRuntime::String> initialAnimation;
    ScriptRuntime::Ref<ScriptRuntime::String> idleAnimation;

    ~QZ_HudSpriteWithMultipleAtlas() override;
    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetClickQuad() override;
    void SetScale() override;
    void SetRotation() override;
    void SetPosition() override;
    // The initial animation, once done, gives way to the idle one.
    void Update() override;
    void Show() override;
    void Hide() override;
};
