/*
 * Builds HUD marks for tests without any level content. MarkObject gives an object a unit quad and
 * a flat white material, and the makers add the script component and whatever it refers to. The
 * light and spark pair and the darkness are then initialized and added to the HUD by name, in that
 * order, so their parts must be in place first. The arrows are only built: initializing them is
 * left to the caller.
 */
#pragma once

// The HUD marks the tutorials point with, built in code under the world's
// HUD manager by the names the tutorials find them by: the light and spark
// pair, the darkness with its four sides, and a set of named arrows.

#include <string>
#include <vector>

#include "Game/Base/GameTexts.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudTutorialArrow.h"
#include "Game/Presentation/TutorialTexts.h"
#include "Game/Tests/HudTestContent.h"

namespace TutorialTesting
{
using ScriptRuntime::Ref;

inline Ref<OrvexEngine::GameObject> MarkObject(GameTesting::GameWorld& world, const std::string& name,
                                               const Ref<OrvexEngine::GameObject>& parent)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 1.0f, 1.0f),
                             HudTestContent::FlatMaterial(OrvexEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)));
    return go;
}

inline Ref<QZ_HudFocusPointLightSpark> MakeLightSpark(GameTesting::GameWorld& world)
{
    Ref<OrvexEngine::GameObject> hud = world.hud->get_gameObject();
    Ref<QZ_HudFocusPointLightSpark> mark = world.MakeWith<QZ_HudFocusPointLightSpark>(TutorialTexts::kLightSpark, hud);
    // Light and spark are siblings of the mark under the HUD object, not its children, so the mark
    // gets them through its fields.
    mark->hudLight = MarkObject(world, GameTexts::kHudFocusLight, hud)->AddComponent<QZ_HudLightSparkElement>();
    mark->spark = MarkObject(world, GameTexts::kHudFocusSpark, hud)->AddComponent<QZ_HudLightSparkElement>();
    // Both parts are initialized before the mark that holds them.
    mark->hudLight->Initialize();
    mark->spark->Initialize();
    mark->Initialize();
    world.hud->AddHudElement(Game::Text(TutorialTexts::kLightSpark));
    return mark;
}

inline Ref<QZ_HudFocusPointDarkness> MakeDarkness(GameTesting::GameWorld& world)
{
    Ref<OrvexEngine::GameObject> go = MarkObject(world, TutorialTexts::kDarkness, world.hud->get_gameObject());
    Ref<QZ_HudFocusPointDarkness> darkness = go->AddComponent<QZ_HudFocusPointDarkness>();
    darkness->fullDarknessMaterial = HudTestContent::FlatMaterial(OrvexEngine::Color(0.0f, 0.0f, 0.0f, 1.0f));
    darkness->translucidMaterial = HudTestContent::FlatMaterial(OrvexEngine::Color(0.0f, 0.0f, 0.0f, 0.5f));
    // The sides share the material objects of the centre, so a change to one of these materials
    // shows on both.
    darkness->sidesFullDarknessMaterial = darkness->fullDarknessMaterial;
    darkness->sidesTranslucidMaterial = darkness->translucidMaterial;
    // The sides hang under the darkness object and exist by the time Initialize runs.
    for (const char* side : GameTexts::kDarknessSides)
        MarkObject(world, side, go);
    darkness->Initialize();
    world.hud->AddHudElement(Game::Text(TutorialTexts::kDarkness));
    return darkness;
}

// Arrows with the names as children of a new object under the parent.
inline Ref<QZ_HudTutorialArrow> MakeArrows(GameTesting::GameWorld& world, const std::string& name,
                                           const Ref<OrvexEngine::GameObject>& parent,
                                           const std::vector<std::string>& arrowNames)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
    for (const std::string& arrow : arrowNames)
        MarkObject(world, arrow, go);
    // The component is added after its arrows. An empty list gives a component without children.
    return go->AddComponent<QZ_HudTutorialArrow>();
}
} // namespace TutorialTesting
