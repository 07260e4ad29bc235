/*
 * Holds the player's brushes and what surrounds them: the selected colour, the paint supply, the
 * brush's alpha mask, the pool of paint meshes and the erased paint that flies to the palette.
 * Initialize finds the other managers and prepares brushes and mask; InitializeLevel then loads
 * the world's textures and fills the pool, Reset puts the state of a run back, Update advances
 * each frame and EndLevel lets go of the level's meshes. A colour counts as owned once its event
 * has happened in the game world. Managers, palette and aura may be absent, and most uses of them
 * are guarded for that.
 */
#include "Game/Terrain/QZ_BrushManager.h"

#include <algorithm>
#include <cctype>
#include <regex>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameMath.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/GameTrace.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Base/QZ_HudControl.h"
#include "Game/Base/QZ_MenuFlow.h"
#include "Game/Base/QZ_MiniGameControl.h"
#include "Game/Base/QZ_MouseInput.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Base/QZ_ParticleItem.h"
#include "Game/Base/QZ_PlayerAura.h"
#include "Game/Terrain/QZ_PaintingsCamera.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTexts.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Resources.h"
#include "ScriptAPI/Screen.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace QZ_BrushManagerDetail
{
// Serves the log messages; a value outside the enumeration gives "?" instead of failing.
const char* ColorName(TerrainColor color)
{
    switch (color)
    {
    case TerrainColor::White:
        return "White";
    case TerrainColor::Black:
        return "Black";
    case TerrainColor::Blue:
        return "Blue";
    case TerrainColor::Red:
        return "Red";
    case TerrainColor::Yellow:
        return "Yellow";
    case TerrainColor::Green:
        return "Green";
    case TerrainColor::Brown:
        return "Brown";
    case TerrainColor::NonTraspasableNonPaintable:
        return "NonTraspasableNonPaintable";
    case TerrainColor::Object:
        return "Object";
    }
    return "?";
}

// The profile event that unlocks a brush; false for a colour without one.
bool EventOfColor(TerrainColor color, GameEvent& event)
{
    switch (color)
    {
    // Black is the eraser's colour, so it has an unlocking event like the paints. For a colour
    // that falls to the default, `event` is left unset, and callers must test the answer before
    // reading it.
    case TerrainColor::Black:
        event = GameEvent::GetEraserColor;
        return true;
    case TerrainColor::Blue:
        event = GameEvent::GetBlueColor;
        return true;
    case TerrainColor::Red:
        event = GameEvent::GetRedColor;
        return true;
    case TerrainColor::Yellow:
        event = GameEvent::GetYellowColor;
        return true;
    case TerrainColor::Green:
        event = GameEvent::GetGreenColor;
        return true;
    case TerrainColor::Brown:
        event = GameEvent::GetBrownColor;
        return true;
    default:
        return false;
    }
}

// The resource of a base name and world, else the default one, else none.
Ref<OrvexEngine::Object> LoadWorldResource(const char* base, int32_t world, const char* fallback)
{
    // The world number is appended to the base name, so world 3 asks for the base followed by "3".
    // The fallback is loaded only when that gives nothing, and its result may be null as well.
    if (Ref<OrvexEngine::Object> found = OrvexEngine::Resources::Load(Game::Text(base + std::to_string(world))))
        return found;
    return OrvexEngine::Resources::Load(Game::Text(fallback));
}
// The player's aura once it can take a colour (it is initialised with the level's logic).
Ref<QZ_PlayerAura> ReadyBornAura(const Ref<QZ_GameWorld>& world)
{
    // Gives null for a missing world, a missing aura and one not yet initialised alike, so callers
    // need a single test before they set a colour.
    if (!Game::Alive(world))
        return nullptr;
    Ref<QZ_PlayerAura> aura = world->GetBornAura();
    return Game::Alive(aura) && aura->IsInitialized() ? aura : nullptr;
}
} // namespace QZ_BrushManagerDetail
using namespace QZ_BrushManagerDetail;

// ---- Brushes ----------------------------------------------------------------------------

QZ_Brush::~QZ_Brush() = default;
QZ_LevelBrushes::~QZ_LevelBrushes() = default;

void QZ_Brush::Initialize()
{
    brushManager = Game::FindObject<QZ_BrushManager>();
    Ref<OrvexEngine::Shader> shader = OrvexEngine::Shader::Find(Game::Text(TerrainTexts::kBrushShader));
    // Without the shader brushMaterial stays null. The brush can still be selected, but it has no
    // material to draw with, and the two texture methods below pass over it.
    if (!shader)
    {
        OrvexEngine::Debug::LogError(Game::Text(std::string("The brush shader '") + TerrainTexts::kBrushShader +
                                                "' is missing: the " + ColorName(paintColor) +
                                                " brush has no material"));
        return;
    }
    brushMaterial = OrvexEngine::Material::New(shader);
}

// The mask belongs to the manager and is shared by all brushes. Initialize must have found the
// manager before this is called.
char16_t QZ_Brush::GetAlphaMaskValue(float u, float v) const
{
    return brushManager->GetAlphaMaskValue(u, v);
}

Ref<OrvexEngine::Texture2D> QZ_LevelBrushes::GetBrushTexture(TerrainColor color) const
{
    // Black and White have no picture here, so a brush of such a colour gets a null texture from
    // SetLevelBrushTexture.
    switch (color)
    {
    case TerrainColor::Blue:
        return textureBlue;
    case TerrainColor::Red:
        return textureRed;
    case TerrainColor::Yellow:
        return textureYellow;
    case TerrainColor::Green:
        return textureGreen;
    case TerrainColor::Brown:
        return textureBrown;
    default:
        return nullptr;
    }
}

void QZ_Brush::SetLevelBrushTexture(Ref<QZ_LevelBrushes> levelBrushes)
{
    if (brushMaterial)
        brushMaterial->set_mainTexture(Ref<OrvexEngine::Texture>(levelBrushes->GetBrushTexture(paintColor).Get()));
}

// Only the texture is let go. The material stays, so SetLevelBrushTexture can fill it again for
// the next level without another Initialize.
void QZ_Brush::ReleaseBrushMaterial()
{
    if (brushMaterial)
        brushMaterial->set_mainTexture(nullptr);
}

// ---- The manager ------------------------------------------------------------------------

QZ_BrushManager::~QZ_BrushManager() = default;

// Start values for a new object. Some are not yet the values in use: Initialize doubles
// removingSpeed, so the 1.0 here works as 2.0.
void QZ_BrushManager::ScriptConstructor()
{
    defaultBrushColor = TerrainColor::Blue;
    auraColorWhenNoPalette = TerrainColor::Black;
    removingDistance = 3.0f;
    removingSpeed = 1.0f;
    paintBetweenTerrainsMargin = 10;
    lineWidth = 1.0f;
    maxPaintsPerObject = 20;
    brushZ = -5.7f;
    zIncr = -0.00001f;
    borderZDisplacement = -0.095f;
    permanentPaintingZDisplacement = -0.1f;
    brushParticleEffectZ = -9.5f;
    removedBrushZ = -13.0f;
    removingPaintingsZ = -8.9f;
    borderScale = 5.0f;
    brushWidth = 32;
    brushHeight = 32;
    eraserHeight = 96;
    eraserWidth = 96;
    brushAlphaMaskMinAlpha = 0.1f;
    brushSeparationFactor = 0.5f;
    maxBrushDistancePerFrame = 120.0f;
    bounceTime = 0.6f;
    bounceCycles = 2.0f;
    bounceLength = 10.0f;
    minRebounceTime = 0.1f;
    removeBordersExtraQuadSizeFactor = 2.0f;
    brushTextureWidth = 8;
    brushTextureHeight = 8;
    borderAnimationFrameRate = 15.0f;
    paintBordersGraphicsActivated = true;
    borderVarianceX = 1.0f;
    borderVarianceY = 1.0f;
    interestingBorder = true;
    minPaintDisplacement = 2.0f;
    minRecentPaintedIncr = 0.05f;
    recentAddedExtraSizeFactorX = 1.0f;
    recentAddedExtraSizeFactorY = 1.0f;
    timeBetweenPaintParticles = 0.2f;
    erasingParticleRelativeSize = 1.3f;
    brushParticleSize = 50.0f;
    brushParticlesSizeRandomization = 5.0f;
    particlesMovingSpeed = 100.0f;
    mouseParticles = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_ParticleItem>>>();
    alphaMaskResolutionFactor = 2;
    maxNumberOfRemovingPaintingsAddedPerFrame = 6;
    flashingAmount = 0.5f;
    flashSpeed = 1.0f;
    preCreatedPaintsForTerrainPainters = 10;
    flashAutoPaintOnVoidDistance = 620.0f;
    maxNumRepaintsAutopaintPerFrame = 6;
    maxParticlesCreatedWhenRemovingQuad = 6;
}

void QZ_BrushManager::Initialize()
{
    QZ_Manager::Initialize();
    GameTrace::Record("brush.Initialize");
    // Without a palette object hudPalette stays as it is, and the supply methods skip the display.
    // A colorBarTransform that is already set wins over the palette's own transform.
    if (Ref<OrvexEngine::GameObject> palette = OrvexEngine::GameObject::Find(Game::Text(GameTexts::kPalette)))
    {
        hudPalette = QZ_PaletteControl::On(palette);
        if (!colorBarTransform)
            colorBarTransform = palette->get_transform();
    }
    hudManager = Game::FindObject<QZ_HudControl>();
    physicsManager = Game::FindObject<QZ_TerrainPhysics>();
    gameWorldManager = Game::FindObject<QZ_GameWorld>();
    menuManager = Game::FindObject<QZ_MenuFlow>();
    inputManager = Game::FindObject<QZ_MouseInput>();
    paintingsCamera = Game::FindObject<QZ_PaintingsCamera>();
    preCreatedPaintsForTerrainPaintersPool.clear();
    // Takes the size of the mask from brushWidth, brushHeight and alphaMaskResolutionFactor; a
    // later change of these needs a new calculation, since GetAlphaMaskValue computes its row
    // length from the current values.
    CalculateAlphaMask();
    OrvexEngine::Screen::set_showCursor(false);
    for (const Ref<QZ_Brush>& brush : Game::FindObjects<QZ_Brush>())
        brush->Initialize();
    // Comes after the search for the game world, through which the aura is reached, and after the
    // brushes have been given their materials.
    SetSelectedBrushColor(defaultBrushColor);
    // Both speeds are scaled in place, so this method is to run once for an object: a second run
    // would take a removingSpeed of 1 to 4. The scaling must also stay ahead of
    // InitializeTerrainPainter below, which is handed the doubled speed.
    removingSpeed *= 2.0f;
    recentAddedDecreaseSpeed *= 2.0f;
    // The manager's own painter draws the erased paint on its way to the palette. One already on
    // the object is used again, so that no second painter is added.
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    if (!terrainPainter)
        terrainPainter = get_gameObject()->AddComponent<QZ_TerrainPainter>();
    const int32_t layer = OrvexEngine::LayerMask::NameToLayer(Game::Text(TerrainTexts::kRemovingPaintLayer));
    // A layer name the project does not define gives a negative number, which is no valid layer;
    // the object then keeps the one it has.
    if (layer >= 0)
        get_gameObject()->set_layer(layer);
    terrainPainter->InitializeTerrainPainter(Ref<QZ_BrushManager>(this), nullptr, physicsManager, removingSpeed,
                                             removingDistance, false, 0.0f);
    mInputManager = Game::FindObject<QZ_MouseInput>();
    mouseParticles = ScriptRuntime::New<ScriptRuntime::List<Ref<QZ_ParticleItem>>>();
    FindCursorChild();
}

// The order matters: SetLevelBrushTextures must run before the cell sizes are worked out, because
// these are measured on the blue brush's texture. Before that call the texture would be missing or
// still the one of another world.
void QZ_BrushManager::InitializeLevel(int32_t levelNumber)
{
    GameTrace::Record("brush.InitializeLevel ", levelNumber);
    PreCreatePaintsForTerrainPainters();
    SetLevelBrushTextures(levelNumber);
    SetBornAura();
    // Made once so their first real use costs nothing extra.
    for (const Ref<OrvexEngine::Object>& prefab : {paintPrefab, paintParticle})
        if (Game::Alive(prefab))
            OrvexEngine::Object::Destroy(OrvexEngine::Object::Instantiate(prefab));
    // A cell's share of the paint texture, and below it the number of whole cells. A texture 64
    // wide with cells of 8 gives 0.125 and 8 cells; one 60 wide gives 7.5, cut to 7, so a partial
    // cell at the edge is never counted.
    brushTextureRelativeWidth = float(brushTextureWidth) / GetBorderTextureWidth();
    brushTextureRelativeHeight = float(brushTextureHeight) / GetBorderTextureHeight();
    numSpritesU = float(Game::SaturatingTruncate(GetBorderTextureWidth() / float(brushTextureWidth)));
    numSpritesV = float(Game::SaturatingTruncate(GetBorderTextureHeight() / float(brushTextureHeight)));
    miniGameController = Game::FindObject<QZ_MiniGameControl>();
    CreateBasicGeometry();
}

// Puts the state of a run back without loading anything: flying paint is deleted, the supply is
// filled and the counters and timers return to their start. A selected colour is kept only if its
// event has happened; otherwise the selection falls back to auraColorWhenNoPalette.
void QZ_BrushManager::Reset()
{
    GameTrace::Record("brush.Reset");
    hasPaintedOnMagenta = false;
    addedRemovingQuads = false;
    particlesActive = false;
    currentNumberOfRemovingPaintingsAddedThisFrame = 0;
    if (terrainPainter)
        terrainPainter->DeletePaintings();
    const TerrainColor selected = GetSelectedBrushTerrainColor();
    GameEvent event;
    // Two cases lead to the fallback. A colour that has no event at all, such as White, is logged
    // as an error; a colour that is merely not unlocked yet is replaced silently. A missing game
    // world counts as nothing unlocked.
    if (!EventOfColor(selected, event))
    {
        OrvexEngine::Debug::LogError(Game::Text(std::string("The selected brush colour ") + ColorName(selected) +
                                                " has no brush; the eraser is selected"));
        SetSelectedBrushColor(auraColorWhenNoPalette);
    }
    else if (!Game::Alive(gameWorldManager) || !gameWorldManager->EventHappened(event))
        SetSelectedBrushColor(auraColorWhenNoPalette);
    // Taken after the fallback above, so the last and the selected brush are the same at the start
    // of a run.
    lastBrush = selectedBrush;
    RefillPainting();
    currentBrushZ = brushZ;
    if (Ref<QZ_PlayerAura> aura = ReadyBornAura(gameWorldManager))
        aura->ForceToTargetColor();
    currentCoord = Vector2(0.0f, 0.0f);
    hasTouchedPaintableLastFrame = false;
    amountPaintedThisFrame = 0.0f;
    // Starts full, so the first paint particle of a run need not wait.
    currentTimeBetweenPaintParticles = timeBetweenPaintParticles;
    mMouseVisible = true;
    if (Game::Alive(gameWorldManager))
        HideParticlesEffect();
}

void QZ_BrushManager::EndLevel()
{
    FinishAllParticles();
    // The meshes of erased paint flying to the palette come from the level's pool and go
    // with the level: the own painter lets go of them, or the next scene's frames touch them.
    addedRemovingQuads = false;
    if (terrainPainter)
        terrainPainter->InitializeTerrainPainter(Ref<QZ_BrushManager>(this), nullptr, physicsManager, removingSpeed,
                                                 removingDistance, false, 0.0f);
}

void QZ_BrushManager::Update()
{
    // Nothing below may run before Initialize, since terrainPainter is used without a test.
    if (!canStartUpdating)
        return;
    OrvexEngine::Screen::set_showCursor(false);
    // AddRemovingQuad sets the flag and Update does not clear it, so changes are applied in each
    // frame until Reset or EndLevel puts it back. They are applied before UpdatePaintings moves
    // on, so quads added since the last frame are included.
    if (addedRemovingQuads)
        terrainPainter->ApplyChanges();
    // Opens a new allowance for AddRemovingQuad. The painted amount below is likewise a sum for
    // one frame and starts again from 0.
    currentNumberOfRemovingPaintingsAddedThisFrame = 0;
    terrainPainter->UpdatePaintings();
    amountPaintedThisFrame = 0.0f;
    if (Game::Alive(physicsManager))
        hasTouchedPaintableLastFrame = physicsManager->HasTouchedPaintableLastFrame();
    // Counts up to the waiting time and stops there, so a long pause does not save up several
    // particles. With 0.2 to wait and frames of 0.016 it is full after 13 frames.
    currentTimeBetweenPaintParticles =
        std::min(currentTimeBetweenPaintParticles + OrvexEngine::Time::get_deltaTime(), timeBetweenPaintParticles);
}

// ---- Selection ----------------------------------------------------------------------------

void QZ_BrushManager::SetSelectedBrushColor(TerrainColor color)
{
    // The brush may be null, when its field is empty or the colour has none. The colour is
    // therefore stored beside it, and GetSelectedBrushTerrainColor answers with that when no brush
    // is alive.
    selectedBrush = GetBrushFromColor(color);
    m_SelectedColor = color;
    if (Ref<QZ_PlayerAura> aura = ReadyBornAura(gameWorldManager))
        aura->SetColor(color);
}

// The result is null both for a colour without a brush, which is logged, and for a brush field
// that was left empty, which is not. Callers must test it with Game::Alive.
Ref<QZ_Brush> QZ_BrushManager::GetBrushFromColor(TerrainColor color) const
{
    switch (color)
    {
    case TerrainColor::Black:
        return eraserBrush;
    case TerrainColor::Blue:
        return blueBrush;
    case TerrainColor::Red:
        return redBrush;
    case TerrainColor::Yellow:
        return yellowBrush;
    case TerrainColor::Green:
        return greenBrush;
    case TerrainColor::Brown:
        return brownBrush;
    default:
        OrvexEngine::Debug::LogError(Game::Text(std::string("There is no brush of the colour ") + ColorName(color)));
        return nullptr;
    }
}

// Tells whether the colour has been unlocked, not whether its brush object exists: only the event
// is looked up. Without a game world no colour is owned.
bool QZ_BrushManager::HasBrushColor(TerrainColor color) const
{
    GameEvent event;
    if (!EventOfColor(color, event))
    {
        OrvexEngine::Debug::LogError(Game::Text(std::string("There is no brush of the colour ") + ColorName(color)));
        return false;
    }
    return Game::Alive(gameWorldManager) && gameWorldManager->EventHappened(event);
}

void QZ_BrushManager::ResetAddedPaletteColors()
{
    if (Game::Alive(hudPalette))
        QZ_PaletteControl::Of(hudPalette).ResetAddedPaletteColors();
    // Selects the default without asking whether it is unlocked; only Reset makes that check.
    SetSelectedBrushColor(defaultBrushColor);
}

TerrainColor QZ_BrushManager::GetSelectedBrushTerrainColor() const
{
    // Without brush content the colour asked for stands for its brush.
    return Game::Alive(selectedBrush) ? selectedBrush->paintColor : m_SelectedColor;
}

// Null has two causes: no living brush is selected, or the brush found no shader and so made no
// material.
Ref<OrvexEngine::Material> QZ_BrushManager::GetSelectedBrushMaterial() const
{
    return Game::Alive(selectedBrush) ? selectedBrush->GetMaterial() : nullptr;
}

Ref<OrvexEngine::Material> QZ_BrushManager::GetLastBrushMaterial() const
{
    return Game::Alive(lastBrush) ? lastBrush->GetMaterial() : nullptr;
}

void QZ_BrushManager::UpdateBornAura()
{
    // While the HUD shows no palette the aura wears the fallback colour, but the selection itself
    // is not touched and returns with the palette.
    if (Ref<QZ_PlayerAura> aura = ReadyBornAura(gameWorldManager))
        aura->SetColor(IsPaletteOnHud() ? GetSelectedBrushTerrainColor() : auraColorWhenNoPalette);
}

void QZ_BrushManager::SetBornWhenNoPalette()
{
    if (Ref<QZ_PlayerAura> aura = ReadyBornAura(gameWorldManager))
        aura->SetColor(auraColorWhenNoPalette);
}

// Sets the colour and has the aura take it at once, where SetSelectedBrushColor and UpdateBornAura
// only set it. Before the aura is initialised this does nothing.
void QZ_BrushManager::SetBornAura()
{
    Ref<QZ_PlayerAura> aura = ReadyBornAura(gameWorldManager);
    if (!aura)
        return;
    aura->SetColor(GetSelectedBrushTerrainColor());
    aura->ForceToTargetColor();
}

bool QZ_BrushManager::IsPaletteOnHud() const
{
    // Asks the HUD for the element and not hudPalette: the palette object can exist while the HUD
    // does not have it, and painting depends on the latter.
    return Game::Alive(hudManager) && hudManager->HasHudElement(Game::Text(GameTexts::kPalette));
}

// ---- Supply ---------------------------------------------------------------------------------

void QZ_BrushManager::ShowSupplyOnPalette()
{
    // The palette takes a fraction, so 25 left of 100 is sent as 0.25; maxPainting must not be 0.
    // While the palette's current colour is Black the display is left alone, as erasing has no
    // supply to show.
    if (Game::Alive(hudPalette) && QZ_PaletteControl::Of(hudPalette).GetCurrentColor() != TerrainColor::Black)
        QZ_PaletteControl::Of(hudPalette).SetRemainingPainting(remainingPainting / maxPainting);
}

void QZ_BrushManager::UsePainting(float amount)
{
    if (amount == 0.0f)
        return;
    // The whole amount is counted even if the supply runs out: with 3 left, using 5 leaves 0 but
    // adds 5 to the frame's sum. Only the lower end is limited here, so amounts are expected to be
    // positive.
    amountPaintedThisFrame += amount;
    remainingPainting = std::max(remainingPainting - amount, 0.0f);
    ShowSupplyOnPalette();
}

void QZ_BrushManager::ReloadPainting(float amount)
{
    if (amount == 0.0f)
        return;
    // Added as in UsePainting, so the frame's sum measures paint moved in either direction, not
    // the net change. The supply stops at the maximum: 95 plus 10 with a maximum of 100 gives 100.
    amountPaintedThisFrame += amount;
    remainingPainting = std::min(remainingPainting + amount, maxPainting);
    ShowSupplyOnPalette();
}

// Shows the full bar whatever colour the palette has, unlike ShowSupplyOnPalette, which leaves it
// alone for Black.
void QZ_BrushManager::RefillPainting()
{
    remainingPainting = maxPainting;
    if (Game::Alive(hudPalette))
        QZ_PaletteControl::Of(hudPalette).SetRemainingPainting(1.0f);
}

bool QZ_BrushManager::CanPaint() const
{
    if (!IsPaletteOnHud())
        return false;
    // The eraser uses no supply, so it still works when the paint has run out.
    return remainingPainting > 0.0f || GetSelectedBrushTerrainColor() == TerrainColor::Black;
}

// ---- Mask -----------------------------------------------------------------------------------

void QZ_BrushManager::CalculateAlphaMask()
{
    // The mask is finer than the brush by this factor: a brush of 32 by 32 with a factor of 2
    // gives 64 by 64 cells. Each cell samples one pixel of brushPhysicsTexture and keeps only
    // whether it is opaque enough.
    const int32_t f = alphaMaskResolutionFactor;
    const int32_t W = brushWidth * f;
    const int32_t H = brushHeight * f;
    // Filled before the texture is looked at, so a missing texture leaves a mask in which nothing
    // paints instead of an old one. Negative sizes are raised to 0 first, because converted to
    // size_t they would become enormous.
    alphaMask.assign(size_t(std::max(W, 0)) * size_t(std::max(H, 0)), kNotPainted);
    if (!Game::Alive(brushPhysicsTexture) || W <= 0 || H <= 0)
        return;
    const int32_t tw = brushPhysicsTexture->get_width();
    const int32_t th = brushPhysicsTexture->get_height();
    ScriptRuntime::ArrayRef<Color> pixels = brushPhysicsTexture->GetPixels(0, 0, tw, th);
    for (int32_t i = 0; i < H; i++)
        for (int32_t j = 0; j < W; j++)
        {
            // In floating point: whole-number division would sample the first row only.
            const int32_t column = std::min(Game::SaturatingTruncate(float(tw) * float(j) / float(W)), tw - 1);
            // For a texture 16 high and a mask 64 high, row 63 reads 63 / 64 * 16 = 15.75, cut to
            // 15. The limit of th - 1 guards against rounding up past the last row.
            const int32_t row = std::min(Game::SaturatingTruncate(float(i) / float(H) * float(th)), th - 1);
            const Color& p = pixels[size_t(row) * size_t(tw) + size_t(column)];
            alphaMask[size_t(i) * size_t(W) + size_t(j)] = p.a > brushAlphaMaskMinAlpha ? kPainted : kNotPainted;
        }
}

// Expects u and v from 0 to 1 across the brush. In a mask of 64 by 64, u = v = 0.5 gives column 31
// and row 31, index 31 + 64 * 31 = 2015.
char16_t QZ_BrushManager::GetAlphaMaskValue(float u, float v) const
{
    const int32_t f = alphaMaskResolutionFactor;
    const int32_t W = brushWidth * f;
    const int32_t H = brushHeight * f;
    // Worked out in 64 bits, so that a far outlying v cannot overflow the product before the range
    // test. That test sees only the combined index: a u beyond 1 would read from a later row, so
    // the caller has to keep it in range.
    const int64_t k = int64_t(Game::SaturatingTruncate(float(W - 1) * u)) +
                      int64_t(W) * int64_t(Game::SaturatingTruncate(float(H - 1) * v));
    if (k < 1 || k >= int64_t(alphaMask.size()))
        return kNotPainted;
    return alphaMask[size_t(k)];
}

// ---- Paint texture cells ---------------------------------------------------------------------

float QZ_BrushManager::GetBorderTextureWidth() const
{
    // Only the blue brush is measured and its size stands for all of them, so the paint textures
    // of a world are expected to be equally large.
    if (Game::Alive(blueBrush) && blueBrush->GetMaterial())
        if (Ref<OrvexEngine::Texture> t = blueBrush->GetMaterial()->get_mainTexture())
            return float(t->get_width());
    // No paint texture: one cell covers the whole texture.
    return float(brushTextureWidth);
}

float QZ_BrushManager::GetBorderTextureHeight() const
{
    // As with the width, a missing texture gives the height of one cell, so InitializeLevel
    // arrives at a relative height of 1 and a single cell.
    if (Game::Alive(blueBrush) && blueBrush->GetMaterial())
        if (Ref<OrvexEngine::Texture> t = blueBrush->GetMaterial()->get_mainTexture())
            return float(t->get_height());
    return float(brushTextureHeight);
}

// ---- Paint mesh pool ----------------------------------------------------------------------

Ref<QZ_Paint> QZ_BrushManager::CreatePaintFromPrefab(const Ref<OrvexEngine::Object>& prefab, bool addToPool)
{
    Ref<OrvexEngine::GameObject> go;
    // The prefab comes as a plain engine object. If what is made from it is not a game object, the
    // cast gives null and the paint is built by hand, just as without a prefab.
    if (Game::Alive(prefab))
        go = ScriptRuntime::As<OrvexEngine::GameObject>(
            Ref<ScriptRuntime::Object>(OrvexEngine::Object::Instantiate(prefab).Get()));
    if (!go)
    {
        // Without a prefab the paint object is built here: a mesh, its renderer and the paint.
        go = OrvexEngine::GameObject::New(Game::Text("Paint"));
        go->AddComponent<OrvexEngine::MeshFilter>();
        go->AddComponent(Game::Text("MeshRenderer"));
        go->AddComponent<QZ_Paint>();
    }
    Ref<OrvexEngine::MeshFilter> filter = go->GetComponent<OrvexEngine::MeshFilter>();
    if (Ref<OrvexEngine::Mesh> mesh = filter->get_sharedMesh())
        mesh->Clear();
    else
        filter->set_sharedMesh(OrvexEngine::Mesh::New());
    Ref<QZ_Paint> paint = go->GetComponent<QZ_Paint>();
    // By now the filter has an empty mesh in either case, emptied above or newly made, so the
    // paint can count on one being there.
    paint->PreInitialize();
    // A paint left out of the pool is never handed out by GetPaintFromPoolOrCreateNewOne; the
    // caller alone has to keep track of it.
    if (addToPool)
        preCreatedPaintsForTerrainPaintersPool.push_back(paint);
    return paint;
}

void QZ_BrushManager::PreCreatePaintsForTerrainPainters()
{
    // Only the references are dropped, nothing is destroyed: the paints of an earlier level go
    // with that level.
    preCreatedPaintsForTerrainPaintersPool.clear();
    // Without content the pool fills on demand.
    if (!Game::Alive(paintPrefab))
        return;
    for (int32_t i = 0; i < preCreatedPaintsForTerrainPainters; i++)
        CreatePaint();
}

Ref<QZ_Paint> QZ_BrushManager::GetPaintFromPoolOrCreateNewOne()
{
    // The first free paint is taken, so the pool grows only when all its living paints are in use.
    // Destroyed paints stay in the list as dead entries, which is why each is tested with
    // Game::Alive before it is asked anything.
    for (const Ref<QZ_Paint>& paint : preCreatedPaintsForTerrainPaintersPool)
        if (Game::Alive(paint) && paint->AvailableForUse())
            return paint;
    return CreatePaint();
}

void QZ_BrushManager::CreateBasicGeometry()
{
    // Made anew for each level, which replaces the geometry of the previous one. It must be
    // initialised before a painter uses it.
    paintGeometry = std::make_unique<QZ_PaintGeometry>();
    paintGeometry->Initialize();
}

// ---- Erased paint -------------------------------------------------------------------------

void QZ_BrushManager::AddRemovingQuad(Vector3 position, TerrainColor color)
{
    // Set even if the quad is dropped below; it only makes Update call ApplyChanges.
    addedRemovingQuads = true;
    // Quads over the frame's limit are dropped and not put off to a later frame, so wiping a large
    // area shows only part of the paint flying off. Update sets the counter back.
    if (currentNumberOfRemovingPaintingsAddedThisFrame > maxNumberOfRemovingPaintingsAddedPerFrame)
        return;
    // The bar's transform is where the quad flies to. It can be null when there is no palette and
    // none was set.
    terrainPainter->PaintRemovingQuad(color, false, position, colorBarTransform);
    currentNumberOfRemovingPaintingsAddedThisFrame++;
}

bool QZ_BrushManager::IsRemovingPaintings() const
{
    // The own painter holds nothing but erased paint, so it is empty once the last quad has gone
    // or been deleted.
    return terrainPainter && !terrainPainter->IsEmpty();
}

// ---- Level textures -------------------------------------------------------------------------

void QZ_BrushManager::SetLevelBrushTextures(int32_t levelNumber)
{
    // The hundreds of the level number are its world: 304 belongs to world 3, and numbers below
    // 100 to world 0.
    const int32_t world = levelNumber / 100;
    if (Ref<OrvexEngine::Object> prefab =
            LoadWorldResource(TerrainTexts::kLevelBrushesBase, world, TerrainTexts::kLevelBrushesDefault))
    {
        // The prefab is only a carrier of textures. A copy is made to reach its component, the
        // textures are handed to the brushes' materials, and the copy is destroyed below, so it
        // must not be kept by anyone.
        Ref<OrvexEngine::GameObject> instance = ScriptRuntime::As<OrvexEngine::GameObject>(Ref<ScriptRuntime::Object>(
            OrvexEngine::Object::Instantiate(prefab, Vector3(0.0f, 0.0f, 0.0f), OrvexEngine::Quaternion::get_identity())
                .Get()));
        if (instance)
        {
            if (Ref<QZ_LevelBrushes> textures = instance->GetComponent<QZ_LevelBrushes>())
                for (const Ref<QZ_Brush>& brush :
                     {blueBrush, redBrush, yellowBrush, greenBrush, brownBrush, eraserBrush})
                    if (Game::Alive(brush))
                        brush->SetLevelBrushTexture(textures);
            OrvexEngine::Object::Destroy(Ref<OrvexEngine::Object>(instance.Get()));
        }
    }
    // A world without particles of its own keeps the ones it has.
    if (Ref<OrvexEngine::Object> p =
            LoadWorldResource(TerrainTexts::kPaintParticleBase, world, TerrainTexts::kPaintParticleDefault))
        paintParticle = p;
    if (Ref<OrvexEngine::Object> p = LoadWorldResource(TerrainTexts::kStickedFloorParticleBase, world,
                                                       TerrainTexts::kStickedFloorParticleDefault))
        stickedFloorParticle = p;
}

void QZ_BrushManager::ReleaseBrushTextures()
{
    // Brushes and materials survive this, only the textures are let go. Until
    // SetLevelBrushTextures runs again, the border texture sizes fall back to a single cell.
    GameTrace::Record("brush.ReleaseBrushTextures");
    for (const Ref<QZ_Brush>& brush : {blueBrush, redBrush, yellowBrush, greenBrush, brownBrush, eraserBrush})
        if (Game::Alive(brush))
            brush->ReleaseBrushMaterial();
}

// ---- Others ---------------------------------------------------------------------------------

Ref<OrvexEngine::Transform> QZ_BrushManager::GetPaletteTransform() const
{
    return Game::Alive(hudPalette) ? hudPalette->get_transform() : nullptr;
}

float QZ_BrushManager::GetPaintingsCameraMinZ() const
{
    // With a near plane of 10 the answer is -10; the camera's own position does not enter. Without
    // a camera a very low value takes the place of the limit.
    if (!Game::Alive(paintingsCamera) || !Game::Alive(paintingsCamera->paintingsCamera))
        return -100000.0f;
    return -paintingsCamera->paintingsCamera->get_nearClipPlane();
}

std::string QZ_BrushManager::ParseFirstNumber(const std::string& s)
{
    // A leading c marks a challenge level, which has a fixed world text instead of digits.
    // Otherwise exactly the first two characters count: "0304" gives "03", while "7" and "7a" give
    // an empty string. The casts are needed because isdigit is undefined for negative char values.
    if (!s.empty() && (s[0] == 'c' || s[0] == 'C'))
        return TerrainTexts::kChallengeWorld;
    if (s.size() >= 2 && std::isdigit(static_cast<unsigned char>(s[0])) &&
        std::isdigit(static_cast<unsigned char>(s[1])))
        return s.substr(0, 2);
    return std::string();
}

std::string QZ_BrushManager::ParseStringAndGetNumber(const std::string& pattern, const std::string& s)
{
    // The fixed prefix and the pattern are our own texts, never the level data.
    const std::regex splitter(std::string(TerrainTexts::kLevelNamePrefix) + pattern);
    // The -1 asks for the text between the matches. If a name starts with a match, parts[0] is
    // empty and parts[1] is what follows it. A name without a match comes back whole as the only
    // part, which the size test turns into an empty answer.
    std::sregex_token_iterator it(s.begin(), s.end(), splitter, -1), end;
    std::vector<std::string> parts(it, end);
    if (parts.size() < 2 || parts[1].empty())
        return std::string();
    return ParseFirstNumber(parts[1]);
}

int32_t QZ_BrushManager::GetWorld(Ref<ScriptRuntime::String> levelName)
{
    const std::string s = ParseStringAndGetNumber(TerrainTexts::kLevelNamePattern, Game::Utf8(levelName));
    // Read as a decimal number, so "03" gives 3. The test for empty must come first, since stoi
    // throws on text without digits; for the same reason the challenge world's text has to be a
    // number. A name without a world gives -1.
    return s.empty() ? -1 : std::stoi(s);
}

ORVEX_SCRIPT_CLASS(QZ_Brush, GameRegistration::kModule, "", "QZ_Brush")
{
    using namespace GameRegistration;
    c.Field("paintColor", &QZ_Brush::paintColor, kLevelData);
    // These two are filled in by Initialize and so are marked as run-time values, unlike the
    // colour, which comes with the content.
    c.Field("brushManager", &QZ_Brush::brushManager, kRuntime);
    c.Field("brushMaterial", &QZ_Brush::brushMaterial, kRuntime);
    c.Method<&QZ_Brush::Initialize>("Initialize");
    c.Method<&QZ_Brush::GetMaterial>("GetMaterial");
}

ORVEX_SCRIPT_CLASS(QZ_LevelBrushes, GameRegistration::kModule, "", "QZ_LevelBrushes")
{
    using namespace GameRegistration;
    // Each name is paired with its member by hand. A swapped pair would still compile, as all five
    // have the same type, and would show only as wrongly coloured paint.
    c.Field("textureBlue", &QZ_LevelBrushes::textureBlue, kLevelData);
    c.Field("textureGreen", &QZ_LevelBrushes::textureGreen, kLevelData);
    c.Field("textureRed", &QZ_LevelBrushes::textureRed, kLevelData);
    c.Field("textureBrown", &QZ_LevelBrushes::textureBrown, kLevelData);
    c.Field("textureYellow", &QZ_LevelBrushes::textureYellow, kLevelData);
    c.Method<&QZ_LevelBrushes::GetBrushTexture>("GetBrushTexture");
}

ORVEX_SCRIPT_CLASS(QZ_BrushManager, GameRegistration::kModule, "", "QZ_BrushManager")
{
    using namespace GameRegistration;
    using T = QZ_BrushManager;
    // Runs ScriptConstructor for the start values. A setting added to the class needs a line here
    // as well as its start value there.
    c.Constructor(&T::ScriptConstructor);
    c.Field("defaultBrushColor", &T::defaultBrushColor, kLevelData);
    c.Field("auraColorWhenNoPalette", &T::auraColorWhenNoPalette, kLevelData);
    c.Field("removingDistance", &T::removingDistance, kLevelData);
    // The stored number is half the speed in use, because Initialize doubles it; the same holds
    // for recentAddedDecreaseSpeed.
    c.Field("removingSpeed", &T::removingSpeed, kLevelData);
    c.Field("paintBetweenTerrainsMargin", &T::paintBetweenTerrainsMargin, kLevelData);
    c.Field("brushPhysicsTexture", &T::brushPhysicsTexture, kLevelData);
    c.Field("blueBrush", &T::blueBrush, kLevelData);
    c.Field("redBrush", &T::redBrush, kLevelData);
    c.Field("greenBrush", &T::greenBrush, kLevelData);
    c.Field("brownBrush", &T::brownBrush, kLevelData);
    c.Field("yellowBrush", &T::yellowBrush, kLevelData);
    c.Field("eraserBrush", &T::eraserBrush, kLevelData);
    // Selection is state of a run: SetSelectedBrushColor and Reset set these two, starting from
    // defaultBrushColor, which is the stored setting.
    c.Field("selectedBrush", &T::selectedBrush, kRuntime);
    c.Field("lastBrush", &T::lastBrush, kRuntime);
    // Only a starting value: SetLevelBrushTextures replaces this and the next one whenever it
    // finds a resource for the world or the default.
    c.Field("paintParticle", &T::paintParticle, kLevelData);
    c.Field("stickedFloorParticle", &T::stickedFloorParticle, kLevelData);
    c.Field("paintPrefab", &T::paintPrefab, kLevelData);
    c.Field("maxPaintsPerObject", &T::maxPaintsPerObject, kLevelData);
    c.Field("brushZ", &T::brushZ, kLevelData);
    c.Field("zIncr", &T::zIncr, kLevelData);
    c.Field("borderZDisplacement", &T::borderZDisplacement, kLevelData);
    c.Field("permanentPaintingZDisplacement", &T::permanentPaintingZDisplacement, kLevelData);
    c.Field("removedBrushZ", &T::removedBrushZ, kLevelData);
    c.Field("removingPaintingsZ", &T::removingPaintingsZ, kLevelData);
    c.Field("borderScale", &T::borderScale, kLevelData);
    c.Field("maxPainting", &T::maxPainting, kLevelData);
    // Not stored, since RefillPainting sets it from maxPainting at each Reset.
    c.Field("remainingPainting", &T::remainingPainting, kRuntime);
    c.Field("brushWidth", &T::brushWidth, kLevelData);
    c.Field("brushHeight", &T::brushHeight, kLevelData);
    c.Field("eraserHeight", &T::eraserHeight, kLevelData);
    c.Field("eraserWidth", &T::eraserWidth, kLevelData);
    c.Field("brushAlphaMaskMinAlpha", &T::brushAlphaMaskMinAlpha, kLevelData);
    c.Field("brushSeparationFactor", &T::brushSeparationFactor, kLevelData);
    c.Field("maxBrushDistancePerFrame", &T::maxBrushDistancePerFrame, kLevelData);
    c.Field("removeBordersExtraQuadSizeFactor", &T::removeBordersExtraQuadSizeFactor, kLevelData);
    c.Field("brushTextureWidth", &T::brushTextureWidth, kLevelData);
    c.Field("brushTextureHeight", &T::brushTextureHeight, kLevelData);
    c.Field("paintBordersGraphicsActivated", &T::paintBordersGraphicsActivated, kLevelData);
    c.Field("borderVarianceX", &T::borderVarianceX, kLevelData);
    c.Field("borderVarianceY", &T::borderVarianceY, kLevelData);
    c.Field("interestingBorder", &T::interestingBorder, kLevelData);
    c.Field("minPaintDisplacement", &T::minPaintDisplacement, kLevelData);
    c.Field("recentAddedDecreaseSpeed", &T::recentAddedDecreaseSpeed, kLevelData);
    c.Field("minRecentPaintedIncr", &T::minRecentPaintedIncr, kLevelData);
    c.Field("recentAddedExtraSizeFactorX", &T::recentAddedExtraSizeFactorX, kLevelData);
    c.Field("recentAddedExtraSizeFactorY", &T::recentAddedExtraSizeFactorY, kLevelData);
    c.Field("brushParticleSize", &T::brushParticleSize, kLevelData);
    c.Field("brushParticlesSizeRandomization", &T::brushParticlesSizeRandomization, kLevelData);
    c.Field("alphaMaskResolutionFactor", &T::alphaMaskResolutionFactor, kLevelData);
    c.Field("terrainPainter", &T::terrainPainter, kRuntime);
    c.Field("maxNumberOfRemovingPaintingsAddedPerFrame", &T::maxNumberOfRemovingPaintingsAddedPerFrame, kLevelData);
    c.Field("flashingAmount", &T::flashingAmount, kLevelData);
    c.Field("flashSpeed", &T::flashSpeed, kLevelData);
    c.Field("preCreatedPaintsForTerrainPainters", &T::preCreatedPaintsForTerrainPainters, kLevelData);
    // Can be set in the content, which is why Initialize takes the palette's transform only when
    // this is empty.
    c.Field("colorBarTransform", &T::colorBarTransform, kLevelData);
    c.Field("flashAutoPaintOnVoidDistance", &T::flashAutoPaintOnVoidDistance, kLevelData);
    c.Field("maxNumRepaintsAutopaintPerFrame", &T::maxNumRepaintsAutopaintPerFrame, kLevelData);
    c.Field("maxParticlesCreatedWhenRemovingQuad", &T::maxParticlesCreatedWhenRemovingQuad, kLevelData);
    c.Field("mMouseVisible", &T::mMouseVisible, kRuntime);
    c.Field("cursor", &T::cursor, kRuntime);
    c.Field("mMouseChanged", &T::mMouseChanged, kRuntime);
    c.Field("mChangeMesh", &T::mChangeMesh, kRuntime);
    c.Field("cursorUnhold", &T::cursorUnhold, kRuntime);
    c.Field("cursorHold", &T::cursorHold, kRuntime);
    c.Field("mouseDisplacementGameCursor", &T::mouseDisplacementGameCursor, kLevelData);
    c.Field("mouseDisplacementMenuCursor", &T::mouseDisplacementMenuCursor, kLevelData);
    c.Field("mouseDisplacementVadizudadaCursor", &T::mouseDisplacementVadizudadaCursor, kLevelData);
    c.Field("mouseDisplacementRudozovozCursor", &T::mouseDisplacementRudozovozCursor, kLevelData);
    c.Field("particlesActive", &T::particlesActive, kRuntime);
    c.Field("nextParticlesColor", &T::nextParticlesColor, kRuntime);
    c.Field("nextParticlesPosition", &T::nextParticlesPosition, kRuntime);
    c.Field("mForceWhite", &T::mForceWhite, kRuntime);
    c.Field("mouseParticles", &T::mouseParticles, kRuntime);
    c.Field("hasPaintedOnMagenta", &T::hasPaintedOnMagenta, kRuntime);
    c.Field("timeBetweenPaintParticles", &T::timeBetweenPaintParticles, kLevelData);
    c.Field("currentTimeBetweenPaintParticles", &T::currentTimeBetweenPaintParticles, kRuntime);
    c.Field("erasingParticleRelativeSize", &T::erasingParticleRelativeSize, kLevelData);
    c.Field("particlesMovingSpeed", &T::particlesMovingSpeed, kLevelData);
    c.Field("brushParticleEffectZ", &T::brushParticleEffectZ, kLevelData);
    c.Field("menuManager", &T::menuManager, kRuntime);
    c.Field("mInputManager", &T::mInputManager, kRuntime);
    c.Field("hudPalette", &T::hudPalette, kRuntime);
    c.Field("gameWorldManager", &T::gameWorldManager, kRuntime);
    c.Field("physicsManager", &T::physicsManager, kRuntime);
    c.Method<&T::Update>("Update");
    c.Method<&T::ChangeMouseVisible>("ChangeMouseVisible");
    c.Method<&T::InitializeLevel>("InitializeLevel");
    c.Method<&T::ReleaseBrushTextures>("ReleaseBrushTextures");
    c.Method<&T::UpdateMouse>("UpdateMouse");
    c.Method<&T::GetSelectedBrushTerrainColor>("GetSelectedBrushTerrainColor");
    c.Method<&T::SetSelectedBrushColor>("SetSelectedBrushColor");
    c.Method<&T::HasBrushColor>("HasBrushColor");
    c.Method<&T::ResetAddedPaletteColors>("ResetAddedPaletteColors");
    c.Method<&T::UsePainting>("UsePainting");
    c.Method<&T::ReloadPainting>("ReloadPainting");
    c.Method<&T::RefillPainting>("RefillPainting");
    c.Method<&T::CanPaint>("CanPaint");
    c.Method<&T::EndLevel>("EndLevel");
    c.Method<&T::ShowPaintingParticleEffect>("ShowPaintingParticleEffect");
    c.Method<&T::HideParticlesEffect>("HideParticlesEffect");
    c.Method<&T::IsParticleEffectVisible>("IsParticleEffectVisible");
    c.Method<&T::IsPainting>("IsPainting");
    c.Method<&T::FinishAllParticles>("FinishAllParticles");
    c.Method<&T::SpawnMouseParticle>("SpawnMouseParticle");
    c.Method<&T::ForceWhiteParticle>("ForceWhiteParticle");
    c.Method<&T::SetHasPaintedOnMagenta>("SetHasPaintedOnMagenta");
    c.Method<&T::HasPaintedOnMagenta>("HasPaintedOnMagenta");
    c.Method<&T::IsMouseVisisble>("IsMouseVisisble");
    c.Method<&T::ResetMouseCursor>("ResetMouseCursor");
    // Both overloads are registered under one name and differ in their parameters. The casts
    // choose the overload; without them the address of ChangeMouseCursor would be ambiguous.
    c.Method<static_cast<void (T::*)(Ref<OrvexEngine::GameObject>)>(&T::ChangeMouseCursor)>("ChangeMouseCursor");
    c.Method<static_cast<void (T::*)(Ref<OrvexEngine::GameObject>, bool, Ref<OrvexEngine::Mesh>,
                                     Ref<OrvexEngine::Mesh>)>(&T::ChangeMouseCursor)>("ChangeMouseCursor");
}
