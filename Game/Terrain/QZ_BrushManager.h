#pragma once

// The player's brushes and paint supply: one brush per paint colour and the
// eraser (Black), the selection, the alpha mask that decides which pixels of
// a stamp are painted, the supply spent and refunded, the running depth of
// new paint quads, the pool of paint meshes the painters draw from, and a
// painter of its own that shows erased paint flying to the palette, and the
// cursor with the painting feedback (QZ_BrushManagerCursor.cpp).

#include <memory>
#include <vector>

#include "Game/Base/QZ_Manager.h"
#include "Game/Base/TerrainColor.h"
#include "Game/Terrain/QZ_Paint.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
class Transform;
class Camera;
class Mesh;
} // namespace OrvexEngine
class QZ_ParticleItem;
class QZ_BrushManager;
class QZ_GameWorld;
class QZ_TerrainPhysics;
class QZ_MenuFlow;
class QZ_MouseInput;
class QZ_HudItem;
class QZ_HudControl;
class QZ_TerrainPainter;
class QZ_PaintingsCamera;
class QZ_MiniGameControl;

// One brush: a colour (Black for the eraser) and its material.
class QZ_Brush : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_Brush, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<OrvexEngine::Material> brushMaterial;
    TerrainColor paintColor; // level data
    OrvexEngine::Color currentBrushColorMask;

    ~QZ_Brush() override;
    void Initialize();
    char16_t GetAlphaMaskValue(float u, float v) const;
    void SetLevelBrushTexture(ScriptRuntime::Ref<class QZ_LevelBrushes> levelBrushes);
    void ReleaseBrushMaterial();
    ScriptRuntime::Ref<OrvexEngine::Material> GetMaterial() const { return brushMaterial; }
};

// The paint textures of one world (a component of a per-world resource prefab).
class QZ_LevelBrushes : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_LevelBrushes, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureBlue;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureGreen;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureRed;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureBrown;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> textureYellow;

    ~QZ_LevelBrushes() override;
    // None for the eraser and the colours without paint.
    ScriptRuntime::Ref<OrvexEngine::Texture2D> GetBrushTexture(TerrainColor color) const;
};

class QZ_BrushMask
{
public:
    std::vector<char16_t> mask;
    void Initialize(int32_t width, int32_t height) { mask.assign(size_t(width) * size_t(height), u'w'); }
};

class QZ_BrushManager : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_BrushManager, QZ_Manager)
public:
    static constexpr char16_t kPainted = u'b';
    static constexpr char16_t kNotPainted = u'w';

    TerrainColor defaultBrushColor;
    TerrainColor auraColorWhenNoPalette;
    float removingDistance;
    float removingSpeed; // doubled at Initialize
    int32_t paintBetweenTerrainsMargin;
    ScriptRuntime::Ref<OrvexEngine::Texture2D> brushPhysicsTexture; // the alpha mask's source
    ScriptRuntime::Ref<QZ_Brush> blueBrush;
    ScriptRuntime::Ref<QZ_Brush> redBrush;
    ScriptRuntime::Ref<QZ_Brush> greenBrush;
    ScriptRuntime::Ref<QZ_Brush> brownBrush;
    ScriptRuntime::Ref<QZ_Brush> yellowBrush;
    ScriptRuntime::Ref<QZ_Brush> eraserBrush;
    ScriptRuntime::Ref<QZ_Brush> selectedBrush;
    ScriptRuntime::Ref<QZ_Brush> lastBrush;
    ScriptRuntime::Ref<QZ_HudItem> hudPalette; // the palette (QZ_PaletteControl)
    ScriptRuntime::Ref<QZ_HudControl> hudManager;
    ScriptRuntime::Ref<QZ_GameWorld> gameWorldManager;
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    ScriptRuntime::Ref<QZ_MenuFlow> menuManager;
    ScriptRuntime::Ref<QZ_MouseInput> inputManager;
    ScriptRuntime::Ref<QZ_MouseInput> mInputManager;
    ScriptRuntime::Ref<QZ_PaintingsCamera> paintingsCamera;
    ScriptRuntime::Ref<QZ_MiniGameControl> miniGameController;
    ScriptRuntime::Ref<OrvexEngine::Object> paintParticle;        // prefab of the Paint pool
    ScriptRuntime::Ref<OrvexEngine::Object> stickedFloorParticle; // prefab of the StickedFloor pool
    ScriptRuntime::Ref<OrvexEngine::Object> paintPrefab;          // paint mesh prefab
    float lineWidth;
    int32_t maxPaintsPerObject;
    float brushZ;
    float zIncr;
    float borderZDisplacement;
    float permanentPaintingZDisplacement;
    float currentBrushZ;
    float brushParticleEffectZ;
    float removedBrushZ;
    float removingPaintingsZ;
    float borderScale;
    float maxPainting; // level data: must be positive
    float remainingPainting;
    int32_t brushWidth;
    int32_t brushHeight;
    int32_t eraserHeight;
    int32_t eraserWidth;
    float brushAlphaMaskMinAlpha;
    float brushSeparationFactor;
    float maxBrushDistancePerFrame;
    float bounceTime;
    float bounceCycles;
    float bounceLength;
    float minRebounceTime;
    float removeBordersExtraQuadSizeFactor;
    int32_t standardTerrainWidth;
    int32_t brushTextureWidth;
    int32_t brushTextureHeight;
    bool hasPaintedOnMagenta;
    float brushTextureRelativeWidth;
    float brushTextureRelativeHeight;
    float numSpritesU;
    float numSpritesV;
    OrvexEngine::Vector2 currentCoord;
    float borderAnimationFrameRate;
    bool paintBordersGraphicsActivated;
    float borderVarianceX;
    float borderVarianceY;
    bool interestingBorder;
    bool hasTouchedPaintableLastFrame;
    float amountPaintedThisFrame;
    float minPaintDisplacement;
    float recentAddedDecreaseSpeed; // doubled at Initialize
    float minRecentPaintedIncr;
    float recentAddedExtraSizeFactorX;
    float recentAddedExtraSizeFactorY;
    float timeBetweenPaintParticles;
    float currentTimeBetweenPaintParticles;
    float erasingParticleRelativeSize;
    float brushParticleSize;
    float brushParticlesSizeRandomization;
    float particlesMovingSpeed;
    int32_t alphaMaskResolutionFactor;
    bool addedRemovingQuads;
    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter;
    int32_t maxNumberOfRemovingPaintingsAddedPerFrame;
    int32_t currentNumberOfRemovingPaintingsAddedThisFrame;
    float flashingAmount;
    float flashSpeed;
    int32_t preCreatedPaintsForTerrainPainters;
    ScriptRuntime::Ref<OrvexEngine::Transform> colorBarTransform;
    float flashAutoPaintOnVoidDistance;
    int32_t maxNumRepaintsAutopaintPerFrame;
    int32_t maxParticlesCreatedWhenRemovingQuad;
    bool mMouseVisible;
    bool particlesActive; // painting feedback requested

    // ---- The cursor and the painting feedback ------------------------------------------
    ScriptRuntime::Ref<OrvexEngine::GameObject> cursor; // the cursor child, found by name
    bool mMouseChanged;
    bool mChangeMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> cursorUnhold;
    ScriptRuntime::Ref<OrvexEngine::Mesh> cursorHold;
    OrvexEngine::Vector3 mouseDisplacementGameCursor; // level data, as the three below
    OrvexEngine::Vector3 mouseDisplacementMenuCursor;
    OrvexEngine::Vector3 mouseDisplacementVadizudadaCursor;
    OrvexEngine::Vector3 mouseDisplacementRudozovozCursor;
    TerrainColor nextParticlesColor;
    OrvexEngine::Vector3 nextParticlesPosition;
    bool mForceWhite;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<QZ_ParticleItem>>> mouseParticles;

    std::vector<char16_t> alphaMask; // (brushWidth x f) x (brushHeight x f) cells, rows in order
    std::vector<ScriptRuntime::Ref<QZ_Paint>> preCreatedPaintsForTerrainPaintersPool;
    std::unique_ptr<QZ_PaintGeometry> paintGeometry;

    ~QZ_BrushManager() override;
    void ScriptConstructor();
    void Initialize() override;
    void InitializeLevel(int32_t levelNumber);
    void Reset();
    void EndLevel();
    void Update();

    // ---- Selection ------------------------------------------------------------------
    void SetSelectedBrushColor(TerrainColor color);
    // Black is the eraser; a colour without a brush logs an error and gives none.
    ScriptRuntime::Ref<QZ_Brush> GetBrushFromColor(TerrainColor color) const;
    bool HasBrushColor(TerrainColor color) const;
    void ResetAddedPaletteColors();
    ScriptRuntime::Ref<QZ_Brush> GetSelectedBrush() const { return selectedBrush; }
    TerrainColor GetSelectedBrushTerrainColor() const;
    ScriptRuntime::Ref<OrvexEngine::Material> GetSelectedBrushMaterial() const;
    ScriptRuntime::Ref<OrvexEngine::Material> GetLastBrushMaterial() const;
    float GetSelectedBrushSeparationFactor() const { return brushSeparationFactor; }
    void UpdateBornAura();
    void SetBornWhenNoPalette();
    void SetBornAura();

    // ---- Supply ----------------------------------------------------------------------
    void UsePainting(float amount);
    void ReloadPainting(float amount);
    void RefillPainting();
    bool CanPaint() const;
    float GetRemainingPaintingPercentage() const { return remainingPainting / maxPainting; }

    // ---- Mask ------------------------------------------------------------------------
    // 'b' paints the pixel; u and v in 0..1.
    char16_t GetAlphaMaskValue(float u, float v) const;
    void CalculateAlphaMask();

    // ---- Depth -----------------------------------------------------------------------
    void ResetBrushZ() { currentBrushZ = brushZ; }
    void IncrBrushZ() { currentBrushZ += zIncr; }
    float GetCurrentBrushZ(bool isBorder) const { return currentBrushZ + (isBorder ? borderZDisplacement : 0.0f); }

    // ---- Paint texture cells ---------------------------------------------------------
    float GetBorderTextureWidth() const;
    float GetBorderTextureHeight() const;
    float GetBrushTextureRelativeWidth() const { return brushTextureRelativeWidth; }
    float GetBrushTextureRelativeHeight() const { return brushTextureRelativeHeight; }

    // ---- Paint mesh pool -------------------------------------------------------------
    ScriptRuntime::Ref<QZ_Paint> CreatePaint() { return CreatePaintFromPrefab(paintPrefab, true); }
    // A paint mesh made from a prefab, pooled or kept by its caller alone.
    ScriptRuntime::Ref<QZ_Paint> CreatePaintFromPrefab(const ScriptRuntime::Ref<OrvexEngine::Object>& prefab,
                                                       bool addToPool);
    void PreCreatePaintsForTerrainPainters();
    ScriptRuntime::Ref<QZ_Paint> GetPaintFromPoolOrCreateNewOne();
    QZ_PaintGeometry* GetBasicBrushGeometry() const { return paintGeometry.get(); }
    void CreateBasicGeometry();

    // ---- Erased paint ----------------------------------------------------------------
    void AddRemovingQuad(OrvexEngine::Vector3 position, TerrainColor color);
    bool IsRemovingPaintings() const;

    // ---- Level textures --------------------------------------------------------------
    void SetLevelBrushTextures(int32_t levelNumber);
    void ReleaseBrushTextures();
    ScriptRuntime::Ref<OrvexEngine::Object> GetPaintParticlePrefab() const { return paintParticle; }
    ScriptRuntime::Ref<OrvexEngine::Object> GetStickedFloorParticlePrefab() const { return stickedFloorParticle; }

    // ---- Others ----------------------------------------------------------------------
    ScriptRuntime::Ref<OrvexEngine::Transform> GetPaletteTransform() const;
    float GetPaintingsCameraMinZ() const;
    bool HasTouchedPaintableLastFrame() const { return hasTouchedPaintableLastFrame; }
    void ResetBorderAnimations() { currentCoord = OrvexEngine::Vector2(0.0f, 0.0f); }
    void CalculateGraphicsMaskColor(const class TerrainTextureReader&, int32_t) {}
    // -1 without a world number.
    static int32_t GetWorld(ScriptRuntime::Ref<ScriptRuntime::String> levelName);
    static std::string ParseStringAndGetNumber(const std::string& pattern, const std::string& s);
    static std::string ParseFirstNumber(const std::string& s);

    // ---- The cursor and the painting feedback (QZ_BrushManagerCursor.cpp) ---------------
    void ChangeMouseVisible(bool aVisible);
    // The cursor each frame: its place, the mesh swap and the feedback bursts.
    void UpdateMouse();
    // One painting sample; the third argument is not used.
    void ShowPaintingParticleEffect(OrvexEngine::Vector3 particlesPosition, TerrainColor particlesColor,
                                    bool resetLastParticlePosition);
    void HideParticlesEffect();
    bool IsParticleEffectVisible() const { return particlesActive; }
    bool IsPainting() const { return particlesActive; }
    // At most one burst per timeBetweenPaintParticles.
    void CreateParticles();
    // The empty string (and an error message) for a colour without paint particles.
    ScriptRuntime::Ref<ScriptRuntime::String> GetParticleAnimation(TerrainColor particlesColor);
    // Two draws of the engine's Random for a paint colour; zero for the erasing ones.
    OrvexEngine::Vector3 CalculateMovingDirection(OrvexEngine::Vector3 particlesPosition, TerrainColor particlesColor);
    static bool IsErasingParticle(TerrainColor particlesColor);
    void SpawnOneParticle(OrvexEngine::Vector3 particlesPosition,
                          ScriptRuntime::Ref<ScriptRuntime::String> particleAnimation,
                          OrvexEngine::Vector3 movingDirection, bool isErasingParticle);
    void RefreshMouseParticlesList();
    void FinishAllParticles();
    void SpawnMouseParticle() { FinishAllParticles(); }
    void ForceWhiteParticle(bool forceWhite) { mForceWhite = forceWhite; }
    void SetHasPaintedOnMagenta(bool has);
    bool HasPaintedOnMagenta() const { return hasPaintedOnMagenta; }
    void ShowMouse();
    bool IsMouseVisisble() const { return mMouseVisible; }
    void ChangeMouseCursor(ScriptRuntime::Ref<OrvexEngine::GameObject> aNewCursor);
    void ChangeMouseCursor(ScriptRuntime::Ref<OrvexEngine::GameObject> aNewCursor, bool aChangeMesh,
                           ScriptRuntime::Ref<OrvexEngine::Mesh> aUnholdMesh,
                           ScriptRuntime::Ref<OrvexEngine::Mesh> aHoldMesh);
    void ResetMouseCursor();

private:
    void SetCursorRenderer(bool on);
    void SwapPaintingSounds(bool painting);
    void FindCursorChild();
    bool IsPaletteOnHud() const;
    void ShowSupplyOnPalette();

    TerrainColor m_SelectedColor = TerrainColor::Blue; // stands for the selected brush without brush content
};
