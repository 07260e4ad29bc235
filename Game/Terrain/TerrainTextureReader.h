#pragma once

// One reader slot: turns a terrain picture, a few rows per step, into the
// terrain's code map (Empty -> ReadingTexture -> CalculatingBorders ->
// CalculatingTerrainEnds -> GeneratePhysics -> CalculatingAngles ->
// Repainting -> CopyOriginalTerrain -> OK). Pixel (x, y) is at x + y x
// currentWidth, y = 0 the bottom row. Both tables hold the largest terrain
// size a side squared; only width x height entries matter, and only what was
// ever written is stored.
// Steps allocate nothing but the picture's pixel block and, for a picture
// larger than any before, the stored codes and the border pass's flags (a
// whole read also the runs' solid flags and changes). Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Game/Terrain/TerrainCodeTable.h"
#include "Game/Terrain/TerrainCodes.h"
#include "Game/Terrain/TerrainInfo.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/Texture.h"

class QZ_Terrain;

// Where a reader's pixels come from.
class TerrainPicture
{
public:
    virtual ~TerrainPicture() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // rowCount rows from y up, bottom row first, each left to right; valid
    // until the next call. A picture that cannot be read raises.
    virtual const OrvexEngine::Color* GetRows(int32_t y, int32_t rowCount) = 0;
    // Names the picture in messages.
    virtual std::string Describe() const = 0;
};

// A readable texture, through the script API's GetPixels.
class TexturePicture final : public TerrainPicture
{
public:
    explicit TexturePicture(ScriptRuntime::Ref<OrvexEngine::Texture2D> texture);
    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    const OrvexEngine::Color* GetRows(int32_t y, int32_t rowCount) override;
    std::string Describe() const override;

private:
    ScriptRuntime::Ref<OrvexEngine::Texture2D> m_Texture;
    ScriptRuntime::ArrayRef<OrvexEngine::Color> m_Block;
    std::vector<OrvexEngine::Color> m_Pixels; // the last block, read in place
};

// What a reader asks of the manager that owns the slots.
class TerrainReaderOwner
{
public:
    virtual ~TerrainReaderOwner() = default;
    // The frame's reading time is not used up.
    virtual bool CanContinueReading() = 0;
    virtual OrvexEngine::Vector2 GetWorldToTerrainPixelFactor(int32_t terrainId) = 0;
    // Writes the terrain's existing paint into the fresh code map.
    virtual void PrepareTerrainPaintingsMatrix(int32_t terrainId) = 0;
    virtual int32_t GetWidthUsedToCalculateAngle() = 0;
    virtual int32_t GetMaxAngleHeight() = 0;
};

class TerrainTextureReader
{
public:
    using Code = TerrainCodes::Code;
    static constexpr const char* kPercentageSuffix = "% read";

    TerrainInfo terrainInfo;
    TerrainReaderOwner* physicsManager = nullptr;
    TerrainCodeTable terrainChared;
    TerrainCodeTable terrainCharedOriginal;
    int32_t currentWidth = 0;
    int32_t currentHeight = 0;
    TerrainReaderState state = TerrainReaderState::Empty;
    int32_t whereImY = 0;
    int32_t currentTerrainId = -1;
    std::unique_ptr<TerrainPicture> currentTerrainTexture;
    int32_t blockSize = 1;
    bool hasFinishedReadingTexture = false;
    bool hasFinishedCalculatingBorders = false;
    bool hasFinishedCalculatingTerrainEnds = false;

    // Tables of maxTerrainTextureSize squared codes; state Empty.
    void Initialize(TerrainReaderOwner* owner, int32_t maxTerrainTextureSize, int32_t ownerBlockSize);
    void InitializeMats(int32_t maxTerrainTextureSize);
    // The terrain's physics texture, read from the start.
    void SetCurrentTerrain(QZ_Terrain& terrain);
    // The same for any picture; it must fit the buffers.
    void SetCurrentPicture(int32_t terrainId, std::unique_ptr<TerrainPicture> picture);
    // The buffers keep their contents.
    void SetEmpty();
    void FlushRead();
    bool IsAssignedToTerrain(int32_t terrainId) const { return currentTerrainId == terrainId; }
    int32_t GetTerrainId() const { return currentTerrainId; }
    TerrainReaderState GetCurrentState() const { return state; }
    bool IsEmpty() const { return state == TerrainReaderState::Empty; }
    bool IsReaded() const { return state == TerrainReaderState::OK; }
    int32_t GetMaxTerrainTextureSize() const { return m_MaxSize; }

    // One step of the state machine.
    void ReadNextBlock();
    // Steps while the owner's budget allows, until OK. True at once in OK or
    // Empty; otherwise whether at least one step ran.
    bool ContinueReading();
    // Steps until OK whatever the budget.
    void ForceLoadEntireTerrain();
    std::string GetReadingPercentage() const;

    Code GetTerrainSettings(int32_t x, int32_t y) const { return terrainChared[Index(x, y)]; }
    TerrainColor GetTerrainColor(int32_t x, int32_t y) const
    {
        return TerrainCodes::CharToTerrainColor(GetTerrainSettings(x, y));
    }
    TerrainColor GetTerrainColorAndBorder(int32_t x, int32_t y, TerrainBorder& border) const;
    static TerrainColor CharToTerrainColor(Code code) { return TerrainCodes::CharToTerrainColor(code); }
    static TerrainBorder CharToTerrainBorder(Code code) { return TerrainCodes::CharToTerrainBorder(code); }
    static Code TerrainColorToChar(TerrainColor c, TerrainBorder b) { return TerrainCodes::TerrainColorToChar(c, b); }
    static bool IsPhysicsPaintable(TerrainColor c, TerrainBorder b) { return TerrainCodes::IsPhysicsPaintable(c, b); }
    static bool IsGraphicsPaintable(TerrainColor c, TerrainBorder b) { return TerrainCodes::IsPhysicsPaintable(c, b); }
    static bool IsPhysicsPaintable(Code code) { return TerrainCodes::IsPhysicsPaintable(code); }
    bool IsPhysicsPaintable(int32_t x, int32_t y) const { return IsPhysicsPaintable(GetTerrainSettings(x, y)); }
    static bool IsBorderOrTerrainEnd(TerrainBorder b) { return TerrainCodes::IsBorderOrTerrainEnd(b); }
    static bool IsTerrainEnd(TerrainBorder b) { return TerrainCodes::IsTerrainEnd(b); }
    static TerrainBorder TurnIntoTerrainBorder(TerrainBorder b) { return TerrainCodes::TurnIntoTerrainBorder(b); }
    int32_t CorrectX(int32_t x) const;
    int32_t CorrectY(int32_t y) const;
    void CheckMinAndMax(int32_t& minX, int32_t& maxX, int32_t& minY, int32_t& maxY) const;

    // The colour changes, the border digit stays.
    void SetTerrainColor(int32_t x, int32_t y, TerrainColor c);
    bool SetTerrainColorIfPhysicsPaintable(int32_t x, int32_t y, TerrainColor c);
    // Copies the saved code back over every pixel of the clamped rectangle
    // (bounds inclusive) that differs from it; the number changed.
    int32_t RemovePhysicsColors(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY);
    int32_t RemovePhysicsColors(int32_t minX, int32_t maxX, int32_t minY, int32_t maxY, bool removeOnlyOneColor,
                                TerrainColor colorToRemove);
    // Only in OK: the whole saved map over the code map.
    void RestoreTerrainColor();

    // A picture of the code map by colour, borders blended in (debug view).
    ScriptRuntime::Ref<OrvexEngine::Texture2D> GeneratePhysicsDebugTexture() const;

    const Code* Codes() const { return terrainChared.data(); }
    const Code* OriginalCodes() const { return terrainCharedOriginal.data(); }

private:
    // Throws the script runtime's index error outside the buffer.
    size_t Index(int32_t x, int32_t y) const;
    // The current picture's width x height codes stored, for the steps' direct writes.
    void StoreCurrentCodes();
    void ReadPictureRows();
    // The border pass over the next rowCount rows (fewer at the top).
    void CalculateBorderRows(int32_t rowCount);
    // The same for codes not all stored: reads and writes go through the table.
    void CalculateBorderRowsThroughTable(int32_t rowCount);
    void FinishBorderRows(int32_t rowCount);
    bool IsNearBorder(int32_t x, int32_t y) const;
    // The picture refused to be read: stop for good, keep the slot.
    void StopOnRefusedPicture(const std::string& why);

    int32_t m_MaxSize = 0;
    // The border pass's near flags of a step's rows and of the rows around
    // them, whether each of those rows has a near flag, and one row's hits.
    std::vector<uint8_t> m_BorderNear;
    std::vector<uint8_t> m_BorderRowNear;
    std::vector<uint8_t> m_BorderHits;
};
