#pragma once

// The HUD's test content, built in code over a test world: flat-colour quad
// meshes drawn with the game's HUD shader, the in-game controls (slider, jump,
// pause, paint area), the palette with its bars, sign, fast access and six
// balls, a text over a box font in a one-pack English/Spanish text resource, a
// sprite element over a two-animation sprite, the loading screen with its
// stars and ball, the black borders, the focus overlays and the achievements
// screen. Every name is the game's own (GameTexts).

#include <string>
#include <vector>

#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/QZ_HudBlackBorder.h"
#include "Game/Hud/QZ_HudButtonWithText.h"
#include "Game/Hud/QZ_HudColor.h"
#include "Game/Hud/QZ_HudColorBar.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudFocusPointLightSpark.h"
#include "Game/Hud/QZ_HudJump.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Hud/QZ_HudPause.h"
#include "Game/Hud/QZ_HudSlider.h"
#include "Game/Hud/QZ_HudSprite.h"
#include "Game/Hud/QZ_HudTerrainPainter.h"
#include "Game/Hud/QZ_HudTutorialArrow.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Widgets/QZ_HudElementFollowGameObject.h"
#include "Game/Widgets/QZ_HudText.h"

namespace HudTestContent
{
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using ScriptRuntime::Ref;

// The text pack of the test content and its one text (English, Spanish).
inline constexpr const char* kTextPack = "HudTest";
inline constexpr const char* kTextId = "Hello";
inline constexpr const char* kTextEnglish = "Hello";
inline constexpr const char* kTextSpanish = "Hola";
inline constexpr const char* kTextElement = "HudTestText";
inline constexpr const char* kSpriteElement = "HudTestSprite";
inline constexpr const char* kArrowElement = "HudTestArrow";
inline constexpr const char* kDarknessElement = "HudTestDarkness";
// The box font: every glyph a kGlyph x kGlyph square.
inline constexpr float kGlyph = 10.0f;

// A shader of the game's content (Content/Game/Shaders/<file>), loaded once
// and registered with the script mapper.
Ref<OrvexEngine::Shader> ContentShader(const std::string& file);
// The game's HUD shader (Content/Game/Shaders/HudFlat.shader).
Ref<OrvexEngine::Shader> HudShader();
// A material of the HUD shader tinted in the colour.
Ref<OrvexEngine::Material> FlatMaterial(const Color& color);
// A named quad centred on its origin, texture coordinates 0 to 1.
Ref<OrvexEngine::Mesh> Quad(const std::string& name, float width, float height);
// A quad of the touched and untouched bar looks: the same geometry, the
// texture rectangle (u, v, w, h) its own.
Ref<OrvexEngine::Mesh> BarTemplate(const std::string& name, float width, float height, float u, float v, float w,
                                   float h);
// A mesh filter with the mesh and a mesh renderer with the material on the object.
void GiveMesh(const Ref<GameObject>& go, const Ref<OrvexEngine::Mesh>& mesh,
              const Ref<OrvexEngine::Material>& material);
// A static font whose glyphs are squares over a white texture.
Ref<OrvexEngine::Font> BoxFont();

// The colours the frame test looks for.
struct Palette
{
    static Color Slider() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color SliderFoil() { return Color(1.0f, 0.5f, 0.0f, 1.0f); }
    static Color Jump() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color JumpFoil() { return Color(0.5f, 1.0f, 0.5f, 1.0f); }
    static Color Pause() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color Folded() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color Unfolded() { return Color(0.0f, 0.0f, 0.5f, 1.0f); }
    static Color Counter() { return Color(1.0f, 1.0f, 0.0f, 1.0f); }
    static Color Empty() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static Color Sprite() { return Color(1.0f, 0.0f, 1.0f, 1.0f); }
    static Color Border() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    // The HUD text's colour when not touched.
    static Color Text() { return Color(0.792f, 0.792f, 0.792f, 1.0f); }
};

// Sizes and places of the in-game HUD (HUD units).
struct Layout
{
    static constexpr float kSliderWidth = 96.0f, kSliderHeight = 48.0f, kSliderOffset = 8.0f;
    static constexpr float kJumpSize = 56.0f, kJumpOffset = 8.0f;
    static constexpr float kPauseSize = 32.0f, kPauseOffset = 4.0f;
    static constexpr float kFoldedSize = 64.0f, kUnfoldedWidth = 160.0f, kUnfoldedHeight = 120.0f;
    static constexpr float kBarWidth = 12.0f, kBarHeight = 40.0f;
    static constexpr float kCounterOffsetX = 12.0f, kCounterOffsetY = 12.0f;
    static constexpr float kEmptyOffsetX = 40.0f, kEmptyOffsetY = 12.0f;
    static constexpr float kBallSize = 24.0f, kFastAccessSize = 20.0f;
    static constexpr float kSpriteWidth = 40.0f, kSpriteHeight = 30.0f;
    static constexpr float kSpriteOffsetX = 8.0f, kSpriteOffsetY = 8.0f;
    // The text's anchor (its upper left corner) stands at the top-right offsets.
    static constexpr float kTextOffsetX = 100.0f, kTextOffsetY = 8.0f;
};

// The in-game HUD's elements, made over a world (its HUD manager's object
// holds them). The palette group is the world's own (GameWorld makes it).
struct InGameHud
{
    explicit InGameHud(GameTesting::GameWorld& world);

    GameTesting::GameWorld& world;
    Ref<QZ_HudSlider> slider;
    Ref<QZ_HudJump> jump;
    Ref<QZ_HudPause> pause;
    Ref<QZ_HudTerrainPainter> painter;
    Ref<QZ_HudText> text;
    Ref<QZ_HudSprite> sprite;
    Ref<QZ_HudLoadingStars> stars;
    Ref<QZ_HudLoadingBall> ball;
    Ref<QZ_HudTutorialArrow> arrow;
    Ref<QZ_HudFocusPointDarkness> darkness;

    Ref<QZ_HudPalette> Palette() const;
    Ref<QZ_HudColorBarCounter> Counter() const;
    Ref<QZ_HudColorBar> Empty() const;
    Ref<QZ_HudPaletteFastAccess> FastAccess() const;
    Ref<QZ_HudColor> Ball(TerrainColor color) const;
};

// The paint counter's shown fraction of its full height (-1 before it drew any).
float CounterFraction();

// The test fonts and text pack in the world's text manager (again after the
// manager starts afresh).
void LoadTextPack(GameTesting::GameWorld& world);
// Builds the palette, its companions and the six balls under the parent.
void MakePaletteGroup(GameTesting::GameWorld& world, const Ref<GameObject>& parent);
// Gives the loading screen a picture and adds its stars and ball.
void MakeLoadingParts(GameTesting::GameWorld& world, const Ref<GameObject>& parent);
// Gives the world's border elements a unit quad, a black material and their anchors.
void DressBorders(GameTesting::GameWorld& world);
// The achievements screen's 28 elements, its back button and the screen itself.
Ref<QZ_HudAchievementsManager> MakeAchievementsScreen(GameTesting::GameWorld& world, const Ref<GameObject>& parent);
// The element's named object.
Ref<GameObject> Named(const std::string& name);
// A tap done by hand on an enabled element: released over it, the finger gone.
void TapByHand(QZ_HudElement& element);
} // namespace HudTestContent
