#pragma once

// The electricity a receiver shows while a generator powers it: a trail of
// whole-texture quads along the path of yellow paint, cleared when erasing
// touches it (or leaves part of it outside a kept area). Its colour is Red;
// the object's own material is drawn. Always on the second paint layer.

#include <vector>

#include "Game/Terrain/QZ_Paint.h"
#include "Game/Terrain/TerrainPosition.h"

class QZ_TerrainPhysics;

class QZ_PaintElectricity : public QZ_Paint
{
    ORVEX_SCRIPT_OBJECT(QZ_PaintElectricity, QZ_Paint)
public:
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    std::vector<ScriptRuntime::Ref<OrvexEngine::GameObject>> lightPoints;
    float quadSize;              // world units
    float quadPositionRandomize; // range of each path quad's random offset
    OrvexEngine::Vector3 lastPaint;

    ~QZ_PaintElectricity() override;
    void ScriptConstructor();
    using QZ_Paint::Initialize;
    void Initialize();
    // The path runs from the receiver's end to the generator's; it is emptied.
    void SetElectricityPath(std::vector<TerrainPosition>& path, OrvexEngine::Vector3 recieverPos,
                            OrvexEngine::Vector3 generatorPos, float zElectricityPosition);
    bool CheckIfPathHasBeenDisconnected(const QZ_Quad& nonYellowQuad);
    bool CheckIfPathHasBeenDisconnectedOutside(const QZ_Quad& nonYellowQuad);
    bool IsAnyPaintedPointInsideQuad(const QZ_Quad& quad, int32_t triangleIndex) const;
    void LightPointsClear();
    void SetLayer(bool removeQuadWhenAdded, float& z) override;

    // An electricity object made in code, for content without its prefab.
    static ScriptRuntime::Ref<OrvexEngine::GameObject> CreateObject();
};

// Hint paint: its quads shrink below their true size and vanish when their growth ends.
class QZ_PaintHint : public QZ_Paint
{
    ORVEX_SCRIPT_OBJECT(QZ_PaintHint, QZ_Paint)
public:
    float hintDecreaseFactor;
    float extraWaitSize;

    ~QZ_PaintHint() override;
    void ScriptConstructor();
    float GetDecreaseSpeed() override;
    void OnRecentVertexFinished(int32_t firstVertex) override;
    void SetExtraSize(OrvexEngine::Vector2 extraSize) override;
};
