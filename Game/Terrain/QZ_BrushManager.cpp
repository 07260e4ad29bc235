#include "Game/Terrain/QZ_BrushManager.h"

#include "Game/Core/GameLookup.h"
#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTexts.h"
#include "Game/Core/GameTrace.h"
#include "Game/Hud/QZ_HudElement.h"

using ScriptRuntime::Ref;

QZ_BrushManager::~QZ_BrushManager() = default;

void QZ_BrushManager::ScriptConstructor()
{
    brushWidth = 16;
    brushHeight = 16;
    defaultBrushColor = TerrainColor::Blue;
    selectedBrushColor = TerrainColor::Blue;
    maxPainting = 100.0f;
    remainingPainting = 100.0f;
}

bool QZ_BrushManager::CanPaint() const
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette));
    Ref<QZ_HudElement> palette = Game::Alive(go) ? go->GetComponent<QZ_HudElement>() : nullptr;
    if (!palette || !palette->isAddedToHudManager)
        return false;
    return remainingPainting > 0.0f || selectedBrushColor == TerrainColor::Black;
}

void QZ_BrushManager::HideParticlesEffect()
{
    particlesShown = false;
}

void QZ_BrushManager::UpdateBornAura()
{
    GameTrace::Record("brush.UpdateBornAura ", int32_t(selectedBrushColor));
}

void QZ_BrushManager::SetBornWhenNoPalette()
{
    GameTrace::Record("brush.SetBornWhenNoPalette");
}

void QZ_BrushManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("brush.Initialize");
}

void QZ_BrushManager::ChangeMouseVisible(bool aVisible)
{
    mMouseVisible = aVisible;
    GameTrace::Record("brush.ChangeMouseVisible ", aVisible);
}

void QZ_BrushManager::InitializeLevel(int32_t levelNumber)
{
    GameTrace::Record("brush.InitializeLevel ", levelNumber);
}

void QZ_BrushManager::ReleaseBrushTextures()
{
    GameTrace::Record("brush.ReleaseBrushTextures");
}

void QZ_BrushManager::Reset()
{
    selectedBrushColor = defaultBrushColor;
    GameTrace::Record("brush.Reset");
}

void QZ_BrushManager::UpdateMouse()
{
    GameTrace::Record("brush.UpdateMouse");
}

void QZ_BrushManager::SetSelectedBrushColor(TerrainColor color)
{
    selectedBrushColor = color;
}

bool QZ_BrushManager::HasBrushColor(TerrainColor color) const
{
    return color == defaultBrushColor;
}

void QZ_BrushManager::ResetAddedPaletteColors()
{
    selectedBrushColor = defaultBrushColor;
}

ORVEX_SCRIPT_CLASS(QZ_BrushManager, GameRegistration::kModule, "", "QZ_BrushManager")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_BrushManager::ScriptConstructor);
    c.Field("paintParticle", &QZ_BrushManager::paintParticle, kLevelData);
    c.Field("stickedFloorParticle", &QZ_BrushManager::stickedFloorParticle, kLevelData);
    c.Field("brushWidth", &QZ_BrushManager::brushWidth, kLevelData);
    c.Field("brushHeight", &QZ_BrushManager::brushHeight, kLevelData);
    c.Field("defaultBrushColor", &QZ_BrushManager::defaultBrushColor, kLevelData);
    c.Field("mMouseVisible", &QZ_BrushManager::mMouseVisible, kRuntime);
    c.Field("selectedBrushColor", &QZ_BrushManager::selectedBrushColor, kRuntime);
    c.Field("maxPainting", &QZ_BrushManager::maxPainting, kLevelData);
    c.Field("remainingPainting", &QZ_BrushManager::remainingPainting, kRuntime);
    c.Field("hasTouchedPaintableLastFrame", &QZ_BrushManager::hasTouchedPaintableLastFrame, kRuntime);
    c.Field("hasPaintedOnMagenta", &QZ_BrushManager::hasPaintedOnMagenta, kRuntime);
    c.Field("removingPaintings", &QZ_BrushManager::removingPaintings, kRuntime);
    c.Field("particlesShown", &QZ_BrushManager::particlesShown, kRuntime);
    c.Method<&QZ_BrushManager::CanPaint>("CanPaint");
    c.Method<&QZ_BrushManager::GetRemainingPaintingPercentage>("GetRemainingPaintingPercentage");
    c.Method<&QZ_BrushManager::HideParticlesEffect>("HideParticlesEffect");
    c.Method<&QZ_BrushManager::UpdateBornAura>("UpdateBornAura");
    c.Method<&QZ_BrushManager::SetBornWhenNoPalette>("SetBornWhenNoPalette");
    c.Method<&QZ_BrushManager::ChangeMouseVisible>("ChangeMouseVisible");
    c.Method<&QZ_BrushManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_BrushManager::ReleaseBrushTextures>("ReleaseBrushTextures");
    c.Method<&QZ_BrushManager::UpdateMouse>("UpdateMouse");
    c.Method<&QZ_BrushManager::GetSelectedBrushTerrainColor>("GetSelectedBrushTerrainColor");
    c.Method<&QZ_BrushManager::SetSelectedBrushColor>("SetSelectedBrushColor");
    c.Method<&QZ_BrushManager::HasBrushColor>("HasBrushColor");
    c.Method<&QZ_BrushManager::ResetAddedPaletteColors>("ResetAddedPaletteColors");
}
