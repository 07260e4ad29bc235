/*
 * Stamps hint paint along the object's path and controls how visible it is. Initialize prepares
 * one material per colour and hands them to the painter, so it must run before the other methods
 * use either. UpdateState counts down totSpawnTime, stamps a quad or spawns a particle depending
 * on the colour, then lets the painter update. The trail's visibility is the alpha of a single
 * shared material, which UpdateState holds steady or lowers once startDisabling is set, and which
 * Enable restores.
 */
#include "Game/Terrain/QZ_Creator.h"

#include <algorithm>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/QZ_GameWorld.h"
#include "Game/Terrain/QZ_BrushManager.h"
#include "Game/Terrain/QZ_Terrain.h"
#include "Game/Terrain/QZ_TerrainPainter.h"
#include "Game/Terrain/QZ_TerrainPhysics.h"
#include "Game/Terrain/TerrainTexts.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Time.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

QZ_Creator::~QZ_Creator() = default;

void QZ_Creator::ScriptConstructor()
{
    spawnTime = 0.05f;
    initPos = Vector3(0.0f, 0.0f, 0.0f);
    tc = TerrainColor::Blue;
    decreaseFactor = 0.4f;
    initialAlpha = 0.3f;
    paintingsZDisplacement = -2.0f;
}

void QZ_Creator::Initialize()
{
    // A painter already on the object is reused; one is added only when there is none.
    terrainPainter = GetComponent<QZ_TerrainPainter>();
    if (!terrainPainter)
        terrainPainter = get_gameObject()->AddComponent<QZ_TerrainPainter>();
    // The brush manager has to exist by now, since the brushes and the removing settings are read
    // from it below.
    brushManager = Game::FindObject<QZ_BrushManager>();
    physicsManager = Game::FindObject<QZ_TerrainPhysics>();
    Ref<OrvexEngine::Shader> hintShader = OrvexEngine::Shader::Find(Game::Text(TerrainTexts::kHintShader));
    Ref<OrvexEngine::Material>* slots[5] = {&mat11, &mat22, &mat33, &mat44, &mat55};
    // Paired with slots by index, so Red belongs to mat11 and Blue to mat22.
    // SetColorToAllMaterials repeats the same pairing and must change with it.
    const TerrainColor colors[5] = {TerrainColor::Red, TerrainColor::Blue, TerrainColor::Brown, TerrainColor::Yellow,
                                    TerrainColor::Green};
    for (int i = 0; i < 5; i++)
    {
        Ref<QZ_Brush> brush = brushManager->GetBrushFromColor(colors[i]);
        // A colour without a live brush or material leaves its slot null, which
        // SetColorToAllMaterials accepts.
        if (!Game::Alive(brush) || !brush->GetMaterial())
            continue;
        *slots[i] = OrvexEngine::Material::New(brush->GetMaterial());
        // The slot holds its own copy, so changing the shader and alpha leaves the brush's
        // material alone. If the hint shader is not found, the copied shader stays.
        if (hintShader)
            (*slots[i])->set_shader(hintShader);
        (*slots[i])->SetColor(Game::Text(TerrainTexts::kFlashColorProperty), Color(0.0f, 0.0f, 0.0f, 0.0f));
    }
    // Must follow the loop, as it passes on the materials made there.
    terrainPainter->InitializeTerrainPainter(brushManager, nullptr, physicsManager, brushManager->removingSpeed,
                                             brushManager->removingDistance, true, paintingsZDisplacement, paintHint,
                                             mat11, mat22, mat33, mat44, mat55);
    // Starting from the present position keeps the first update from taking the object's placement
    // for movement.
    old = get_transform()->get_position();
    QZ_Logic::Initialize();
}

void QZ_Creator::Reset()
{
    totSpawnTime = spawnTime;
    QZ_Logic::Reset();
}

QZ_Logic::LogicState QZ_Creator::UpdateState()
{
    const float dt = OrvexEngine::Time::get_deltaTime();
    const Vector3 position = get_transform()->get_position();
    if (get_gameObject()->get_active())
    {
        totSpawnTime -= dt;
        // Movement is judged on x and y only. While the object stands still the timer keeps
        // falling below zero, so the first move afterwards stamps at once.
        if (totSpawnTime < 0.0f && !(position.x == old.x && position.y == old.y) && position != initPos &&
            !startDisabling)
        {
            // Relies on the order of the enum: colours from Blue to Brown are painted as quads,
            // the others give only a particle.
            if (int32_t(tc) >= int32_t(TerrainColor::Blue) && int32_t(tc) <= int32_t(TerrainColor::Brown))
            {
                terrainPainter->PaintQuad(tc, true, position);
                // The timer restarts from the full period and drops any overshoot. With 0.05 and
                // updates of 0.02 it goes 0.03, 0.01, -0.01, so a stamp comes every 0.06 seconds.
                totSpawnTime = spawnTime;
                terrainPainter->ApplyChanges();
            }
            else
            {
                totSpawnTime = spawnTime;
                const float r1 = OrvexEngine::Random::get_value();
                const float r2 = OrvexEngine::Random::get_value();
                gameWorldManager->InitParticle(
                    ParticleType::Paint, OrvexEngine::TextAnchor::MiddleCenter,
                    Vector3(position.x, position.y, brushManager->GetCurrentBrushZ(false) + paintingsZDisplacement),
                    OrvexEngine::Quaternion::Euler(0.0f, 0.0f, r2 * 360.0f),
                    brushManager->brushParticleSize - r1 * brushManager->brushParticlesSizeRandomization,
                    Game::Text(TerrainTexts::kPaintParticleAnimation));
            }
        }
        if (!startDisabling)
            SetColorToAllMaterials(initialAlpha);
    }
    // Runs for an inactive object too, as does the fade below.
    terrainPainter->UpdatePaintings();
    // Must come after the movement test, which needs the previous position.
    old = position;
    if (startDisabling)
    {
        // With the defaults 0.3 and 0.4 the alpha reaches 0 after 0.75 seconds.
        decreasedAmount += dt * decreaseFactor;
        SetColorToAllMaterials(initialAlpha - decreasedAmount);
        decreasedAmount = std::min(decreasedAmount, 1.0f);
    }
    return currentState;
}

// Changes just the material that matches tc. Other colours, and a slot left empty by Initialize,
// are ignored.
void QZ_Creator::SetColorToAllMaterials(float alpha)
{
    Ref<OrvexEngine::Material> material;
    switch (tc)
    {
    case TerrainColor::Blue:
        material = mat22;
        break;
    case TerrainColor::Red:
        material = mat11;
        break;
    case TerrainColor::Yellow:
        material = mat44;
        break;
    case TerrainColor::Green:
        material = mat55;
        break;
    case TerrainColor::Brown:
        material = mat33;
        break;
    default:
        return;
    }
    if (!material)
        return;
    const Ref<ScriptRuntime::String> property = Game::Text(TerrainTexts::kTintColorProperty);
    // Reading the colour first keeps its red, green and blue.
    Color c = material->GetColor(property);
    c.a = alpha;
    material->SetColor(property, c);
}

void QZ_Creator::Enable()
{
    // The old trail goes first; it shares the material, so raising the alpha again would bring it
    // back into view.
    DeletePaintings();
    SetColorToAllMaterials(initialAlpha);
    decreasedAmount = 0.0f;
    startDisabling = false;
}

void QZ_Creator::DeletePaintings()
{
    terrainPainter->DeletePaintings();
}

ORVEX_SCRIPT_CLASS(QZ_Creator, GameRegistration::kModule, "", "QZ_Creator")
{
    using namespace GameRegistration;
    c.Constructor(&QZ_Creator::ScriptConstructor);
    c.Field("spawnTime", &QZ_Creator::spawnTime, kLevelData);
    c.Field("paintHint", &QZ_Creator::paintHint, kLevelData);
    c.Field("initPos", &QZ_Creator::initPos, kLevelData);
    c.Field("startDisabling", &QZ_Creator::startDisabling, kRuntime);
    c.Field("tc", &QZ_Creator::tc, kLevelData);
    c.Field("decreaseFactor", &QZ_Creator::decreaseFactor, kLevelData);
    c.Field("initialAlpha", &QZ_Creator::initialAlpha, kLevelData);
    c.Field("paintingsZDisplacement", &QZ_Creator::paintingsZDisplacement, kLevelData);
    c.Field("terrainPainter", &QZ_Creator::terrainPainter, kRuntime);
    c.Method<&QZ_Creator::Enable>("Enable");
    c.Method<&QZ_Creator::DeletePaintings>("DeletePaintings");
    c.Method<&QZ_Creator::SetColorToAllMaterials>("SetColorToAllMaterials");
}
