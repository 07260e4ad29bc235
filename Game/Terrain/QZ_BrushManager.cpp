#include "Game/Terrain/QZ_BrushManager.h"

#include "Game/Core/GameRegistration.h"
#include "Game/Core/GameTrace.h"

QZ_BrushManager::~QZ_BrushManager() = default;

void QZ_BrushManager::ScriptConstructor()
{
    brushWidth = 16;
    brushHeight = 16;
    defaultBrushColor = TerrainColor::Blue;
    selectedBrushColor = TerrainColor::Blue;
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
    c.Method<&QZ_BrushManager::ChangeMouseVisible>("ChangeMouseVisible");
    c.Method<&QZ_BrushManager::InitializeLevel>("InitializeLevel");
    c.Method<&QZ_BrushManager::ReleaseBrushTextures>("ReleaseBrushTextures");
    c.Method<&QZ_BrushManager::UpdateMouse>("UpdateMouse");
    c.Method<&QZ_BrushManager::GetSelectedBrushTerrainColor>("GetSelectedBrushTerrainColor");
    c.Method<&QZ_BrushManager::SetSelectedBrushColor>("SetSelectedBrushColor");
    c.Method<&QZ_BrushManager::HasBrushColor>("HasBrushColor");
    c.Method<&QZ_BrushManager::ResetAddedPaletteColors>("ResetAddedPaletteColors");
}
