#pragma once

// A creator leaves a trail of faint hint paint while its object moves: a
// brush-sized quad of its colour every spawnTime seconds, through a painter
// of its own with faint copies of the brush materials, and fades out when
// told to stop. Hint paint is drawn only; it never enters a code map.

#include "Game/Base/QZ_Logic.h"
#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/Material.h"

class QZ_TerrainPainter;
class QZ_BrushManager;
class QZ_TerrainPhysics;

class QZ_Creator : public QZ_Logic
{
    ORVEX_SCRIPT_OBJECT(QZ_Creator, QZ_Logic)
public:
    float spawnTime;    // seconds between two stamps
    float totSpawnTime; // time left until the next stamp
    ScriptRuntime::Ref<OrvexEngine::Object> paintHint;
    ScriptRuntime::Ref<QZ_TerrainPainter> terrainPainter;
    OrvexEngine::Vector3 old;
    OrvexEngine::Vector3 initPos;                    // no stamp while the creator stands here
    ScriptRuntime::Ref<OrvexEngine::Material> mat11; // red
    ScriptRuntime::Ref<OrvexEngine::Material> mat22; // blue
    ScriptRuntime::Ref<OrvexEngine::Material> mat33; // brown
    ScriptRuntime::Ref<OrvexEngine::Material> mat44; // yellow
    ScriptRuntime::Ref<OrvexEngine::Material> mat55; // green
    bool startDisabling;
    TerrainColor tc;
    float decreaseFactor; // alpha lost per second while fading
    float initialAlpha;
    float decreasedAmount; // capped at 1
    ScriptRuntime::Ref<QZ_BrushManager> brushManager;
    ScriptRuntime::Ref<QZ_TerrainPhysics> physicsManager;
    float paintingsZDisplacement;

    ~QZ_Creator() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    LogicState UpdateState() override;
    // The alpha of the material of the creator's colour.
    void SetColorToAllMaterials(float alpha);
    void Enable();
    void DeletePaintings();
};
