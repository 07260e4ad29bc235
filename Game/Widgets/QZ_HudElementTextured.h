#pragma once

// HUD elements drawn as a flat mesh whose size in world units is the mesh's
// own: the size comes from the mesh bounds, the renderer follows the
// element's presence on the HUD, and the click quad is built from the mesh
// size. The variants change only how the element is scaled or placed.

#include "Game/Widgets/QZ_HudElement.h"
#include "ScriptAPI/Renderer.h"

class QZ_HudElementTextured : public QZ_HudElement
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTextured, QZ_HudElement)
public:
    OrvexEngine::Vector2 meshDimensions;
    bool fixedScale; // SetScale keeps the transform at unit scale

    void ScriptConstructor();
    void Initialize() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void SetClickQuad() override;
    void SetScale() override;
    void SetPosition() override;
    void Sync(ScriptRuntime::Ref<QZ_HudElement> hudElementToSyncFrom) override;
    void Show() override;
    void Hide() override;
    // (|min.x - max.x|, |min.y - max.y|) of the filter's mesh in mesh space; (0, 0) without one.
    virtual OrvexEngine::Vector2 CalculateMeshDimensions();

protected:
    // GetComponent<MeshFilter>(), kept while it lives.
    const ScriptRuntime::Ref<OrvexEngine::MeshFilter>& OwnMeshFilter() const;

private:
    mutable KeptFirstComponent<OrvexEngine::MeshFilter> ownMeshFilter;
};

// Keeps the position other code gives its transform.
class QZ_HudElementTextureMovable : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTextureMovable, QZ_HudElementTextured)
public:
    void SetPosition() override {}
};

// A unit mesh scaled over the game area.
class QZ_HudElementTexturedFitScreen : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTexturedFitScreen, QZ_HudElementTextured)
public:
    void SetScale() override;
};

// Scaled by its authored fractions of the HUD size, whatever forceBasicGameSize says.
class QZ_HudElementTexturedTileable : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTexturedTileable, QZ_HudElementTextured)
public:
    void SetScale() override;
};

// A line over the game width and 1 % more.
class QZ_HudElementTexturesLineAlpha : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudElementTexturesLineAlpha, QZ_HudElementTextured)
public:
    OrvexEngine::Vector3 initialLocalScaleUnit;

    void Initialize() override;
    void SetScale() override;
};
