/*
 * Builds in code the HUD content a test world needs: flat coloured meshes and materials, a box
 * font, a text pack, and HUD elements with their fields filled in. The small makers of meshes and
 * materials feed the element makers, which create their objects through GameWorld, so these go
 * with the world. The work comes in two stages: GameWorld's constructor calls MakePaletteGroup,
 * and InGameHud later adds the controls, text, sprite, loading parts and borders, finding some
 * earlier objects by name. The content shader and the font are cached for the whole process and
 * shared by its worlds.
 */
#include "Game/Tests/HudTestContent.h"

#include <fstream>
#include <map>
#include <iterator>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/QZ_GraphicsSprite.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/SpriteKit/SuperSprite.h"
#include "Game/World/SmallGameServices.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Transform.h"

namespace HudTestContent
{
using GameTesting::GameWorld;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
namespace SR = ScriptRuntime;

namespace
{
template <class T>
Ref<T> HudContentWrapper(::Object& native)
{
    // Get-or-create means that asking again for the cached shader or font gives a wrapper of the
    // same native object.
    return SR::As<T>(SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(&native)));
}

Ref<GameObject> HudContentMeshObject(GameWorld& world, const std::string& name, const Ref<GameObject>& parent,
                                     float width, float height, const Color& color)
{
    Ref<GameObject> go = world.Make(name, parent);
    // Each object gets a mesh and a material of its own, so a test that changes one element's
    // colour leaves the others alone.
    GiveMesh(go, Quad(name, width, height), FlatMaterial(color));
    return go;
}

template <class T>
Ref<T> HudContentElement(GameWorld& world, const std::string& name, const Ref<GameObject>& parent, float width,
                         float height, const Color& color, HudAlignment alignment, float offsetX, float offsetY)
{
    // The mesh and the renderer are on the object before the element component is added. Alignment
    // and offsets are only stored here; the object is not moved until the HUD places it.
    Ref<GameObject> go = HudContentMeshObject(world, name, parent, width, height, color);
    Ref<T> element = world.Add<T>(go);
    element->alignment = alignment;
    element->positionOffsetX = offsetX;
    element->positionOffsetY = offsetY;
    return element;
}
} // namespace

Ref<OrvexEngine::Shader> ContentShader(const std::string& file)
{
    // Keyed by file name and kept until the process ends. GameWorld's sweep passes the shaders by,
    // as it destroys only new game objects, meshes, materials and textures.
    static std::map<std::string, ::Shader*> loaded;
    ::Shader*& shader = loaded[file];
    if (shader == nullptr)
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        std::ifstream in(std::string(ORVEX_GAME_CONTENT) + "/Shaders/" + file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        shader = static_cast<::Shader*>(::Shader::Produce(kMemShader, kCreateObjectDefault));
        ::Object::AssignNewInstanceID(shader);
        // EXPECT reports a text that does not parse but lets the call go on. The shader's name
        // comes from this text, so the text must be set before the mapper is asked below.
        EXPECT_TRUE(shader->SetScriptText(text.str())) << "the content shader " << file << " does not parse";
        shader->SetHideFlags(kDontSave);
    }
    // Checked on every call, not just after a load: a cached shader is added again whenever the
    // mapper now in the slot does not know its name.
    ScriptMapper& mapper = ScriptAPITesting::ManagerInSlot<ScriptMapper>(kScriptMapper);
    if (mapper.FindShader(shader->GetShaderName()) == nullptr)
        mapper.AddShader(*shader, shader->GetShaderName());
    return HudContentWrapper<OrvexEngine::Shader>(*shader);
}

Ref<OrvexEngine::Shader> HudShader()
{
    return ContentShader("HudFlat.shader");
}

Ref<OrvexEngine::Material> FlatMaterial(const Color& color)
{
    Ref<OrvexEngine::Material> material = OrvexEngine::Material::New(HudShader());
    // Flat: the tint over white.
    Ref<OrvexEngine::Texture2D> white = OrvexEngine::Texture2D::New(2, 2);
    // With every texel white, the tint alone decides the colour. SetPixel changes only the copy in
    // memory until Apply passes it on to the texture.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++)
            white->SetPixel(x, y, Color(1.0f, 1.0f, 1.0f, 1.0f));
    white->Apply();
    material->set_mainTexture(white);
    material->SetColor(Game::Text(GameTexts::kHudTintProperty), color);
    material->SetColor(Game::Text(GameTexts::kHudFadeProperty), Color(0.0f, 0.0f, 0.0f, 0.0f));
    return material;
}

Ref<OrvexEngine::Mesh> Quad(const std::string& name, float width, float height)
{
    Ref<OrvexEngine::Mesh> mesh = OrvexEngine::Mesh::New();
    mesh->set_name(Game::Text(name));
    auto vertices = SR::ArrayRef<Vector3>::New(4);
    auto uv = SR::ArrayRef<Vector2>::New(4);
    auto triangles = SR::ArrayRef<int32_t>::New(6);
    // Half sizes put the centre at the origin: 100 by 20 gives corners at x -50 and 50 and y -10
    // and 10.
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    // Counter-clockwise from the bottom left, with each uv at the matching corner, so a texture
    // shows whole and upright.
    const Vector3 corners[4] = {Vector3(-w, -h, 0.0f), Vector3(w, -h, 0.0f), Vector3(w, h, 0.0f), Vector3(-w, h, 0.0f)};
    const Vector2 coordinates[4] = {Vector2(0.0f, 0.0f), Vector2(1.0f, 0.0f), Vector2(1.0f, 1.0f), Vector2(0.0f, 1.0f)};
    for (size_t i = 0; i < 4; i++)
    {
        vertices[i] = corners[i];
        uv[i] = coordinates[i];
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    const int32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < 6; i++)
        triangles[i] = order[i];
    // The vertices go in first, because the triangles index into them.
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

Ref<OrvexEngine::Mesh> BarTemplate(const std::string& name, float width, float height, float u, float v, float tw,
                                   float th)
{
    // The order the counter reads: vertex 0 top left, 1 bottom left, 2 bottom
    // right; uv 0 the texture rectangle's top left, uv 1 its bottom right.
    Ref<OrvexEngine::Mesh> mesh = OrvexEngine::Mesh::New();
    mesh->set_name(Game::Text(name));
    auto vertices = SR::ArrayRef<Vector3>::New(4);
    auto uv = SR::ArrayRef<Vector2>::New(4);
    auto triangles = SR::ArrayRef<int32_t>::New(6);
    const float w = width * 0.5f;
    const float h = height * 0.5f;
    const Vector3 corners[4] = {Vector3(-w, h, 0.0f), Vector3(-w, -h, 0.0f), Vector3(w, -h, 0.0f), Vector3(w, h, 0.0f)};
    // After index 0 a vertex and its uv no longer name the same corner: index 1 is the bottom left
    // vertex but the rectangle's bottom right. With u 0, v 0.5, tw 0.125 and th 0.5 the list is
    // (0, 1), (0.125, 0.5), (0.125, 1), (0, 0.5). The counter reads by index, so keep this order
    // and do not swap in the one from Quad.
    const Vector2 coordinates[4] = {Vector2(u, v + th), Vector2(u + tw, v), Vector2(u + tw, v + th), Vector2(u, v)};
    for (size_t i = 0; i < 4; i++)
    {
        vertices[i] = corners[i];
        uv[i] = coordinates[i];
    }
    const int32_t order[6] = {0, 1, 2, 0, 2, 3};
    for (size_t i = 0; i < 6; i++)
        triangles[i] = order[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

void GiveMesh(const Ref<GameObject>& go, const Ref<OrvexEngine::Mesh>& mesh, const Ref<OrvexEngine::Material>& material)
{
    // The shared setters keep these very objects on the components, so get_sharedMesh and
    // get_sharedMaterial later return them and not copies. Call this once per object, since each
    // call adds another filter and renderer.
    go->AddComponent<OrvexEngine::MeshFilter>()->set_sharedMesh(mesh);
    go->AddComponent(Game::Text("MeshRenderer"));
    go->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(material);
    // Off until its element comes onto the HUD: a world that never puts it
    // there (a terrain frame) must not see it through its one camera.
    go->GetComponent<OrvexEngine::Renderer>()->set_enabled(false);
}

Ref<OrvexEngine::Font> BoxFont()
{
    static ::Font* font = []
    {
        ::Font* made =
            static_cast<::Font*>(::Object::CreateObjectOfClass(ClassID(Font), 0, kMemFont, kCreateObjectDefault));
        // Reset fills in the default fields, so it has to come before the values set here.
        made->Reset();
        made->m_LineSpacing = kGlyph;
        made->m_FontSize = int(kGlyph);
        made->m_Ascent = kGlyph;
        // The 95 printable ASCII characters, 32 to 126. They all have the same width, so the
        // number of characters alone decides how wide a line is. Any other character, such as an
        // accented letter, gets no box here.
        for (int c = 32; c < 127; c++)
        {
            CharacterInfo info;
            info.index = unsigned(c);
            info.uv = Rectf(0, 0, 1, 1);
            // The height is negative because the box runs downward from its top edge.
            info.vert = Rectf(0, 0, kGlyph, -kGlyph);
            info.width = kGlyph;
            made->m_CharacterRects.push_back(info);
        }
        // Called once the characters are in, so that the font wakes with the full list.
        made->AwakeAfterLoad(kDidLoadFromDisk);
        made->SetHideFlags(kDontSave);
        return made;
    }();
    return HudContentWrapper<OrvexEngine::Font>(*font);
}

Ref<GameObject> Named(const std::string& name)
{
    // The callers in this namespace use the result at once without a null check, so the object
    // must exist before its name is asked for.
    return GameObject::Find(Game::Text(name));
}

// ---- The palette group -------------------------------------------------------------------------

void MakePaletteGroup(GameWorld& world, const Ref<GameObject>& parent)
{
    using L = Layout;
    Ref<GameObject> paletteObject =
        HudContentMeshObject(world, GameTexts::kPalette, parent, L::kFoldedSize, L::kFoldedSize, Palette::Folded());
    Ref<QZ_HudPalette> palette = world.Add<QZ_HudPalette>(paletteObject);
    palette->alignment = HudAlignment::TopLeft;
    palette->priority = 5;
    // The folded look is taken from the object itself, the mesh here and the material for Atlas2
    // below, so the fields and the renderer start out in agreement.
    palette->paletteFolded = paletteObject->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    palette->paletteFoldedFoil = Quad("PaletteFoldedFoil", L::kFoldedSize, L::kFoldedSize);
    palette->paletteTexture = Quad("PaletteUnfolded", L::kUnfoldedWidth, L::kUnfoldedHeight);
    palette->Atlas1 = FlatMaterial(Palette::Unfolded());
    palette->Atlas2 = paletteObject->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial();
    // One row per colour, with the field it fills given as a pointer to member. Black has no row,
    // so no empty picture is made for it.
    const struct
    {
        TerrainColor color;
        Ref<OrvexEngine::Mesh> QZ_HudPalette::*empty;
    } empties[] = {
        {TerrainColor::Red, &QZ_HudPalette::redEmptyTexture},
        {TerrainColor::Blue, &QZ_HudPalette::blueEmptyTexture},
        {TerrainColor::Green, &QZ_HudPalette::greenEmptyTexture},
        {TerrainColor::Brown, &QZ_HudPalette::brownEmptyTexture},
        {TerrainColor::Yellow, &QZ_HudPalette::yellowEmptyTexture},
    };
    for (const auto& e : empties)
        (*palette).*e.empty = Quad("Empty" + std::to_string(int(e.color)), L::kBarWidth, L::kBarHeight);

    Ref<QZ_HudColorBarCounter> counter = HudContentElement<QZ_HudColorBarCounter>(
        world, GameTexts::kHudColorBarCounter, parent, L::kBarWidth, L::kBarHeight, Palette::Counter(),
        HudAlignment::TopLeft, L::kCounterOffsetX, L::kCounterOffsetY);
    // The counter and the empty bar have the same size; their different depths keep them out of
    // one plane.
    counter->zOrder = -0.2f;
    // u is the left edge of a column 0.125 wide, and the six colours together take up 0 to 0.75.
    // Blue touched covers u 0.125 to 0.25 and v 0.5 to 1; blue untouched has the same u and v 0 to
    // 0.5.
    const struct
    {
        const char* name;
        Ref<OrvexEngine::Mesh> QZ_HudColorBarCounter::*touched;
        Ref<OrvexEngine::Mesh> QZ_HudColorBarCounter::*untouched;
        float u;
    } templates[] = {
        {"Red", &QZ_HudColorBarCounter::redTextureTouched, &QZ_HudColorBarCounter::redTextureUntouched, 0.0f},
        {"Blue", &QZ_HudColorBarCounter::blueTextureTouched, &QZ_HudColorBarCounter::blueTextureUntouched, 0.125f},
        {"Green", &QZ_HudColorBarCounter::greenTextureTouched, &QZ_HudColorBarCounter::greenTextureUntouched, 0.25f},
        {"Black", &QZ_HudColorBarCounter::blackTextureTouched, &QZ_HudColorBarCounter::blackTextureUntouched, 0.375f},
        {"Brown", &QZ_HudColorBarCounter::brownTextureTouched, &QZ_HudColorBarCounter::brownTextureUntouched, 0.5f},
        {"Yellow", &QZ_HudColorBarCounter::yellowTextureTouched, &QZ_HudColorBarCounter::yellowTextureUntouched,
         0.625f},
    };
    for (const auto& t : templates)
    {
        // The touched look in the upper half of the atlas, the untouched one below.
        (*counter).*t.touched =
            BarTemplate(std::string(t.name) + "Touched", L::kBarWidth, L::kBarHeight, t.u, 0.5f, 0.125f, 0.5f);
        (*counter).*t.untouched =
            BarTemplate(std::string(t.name) + "Untouched", L::kBarWidth, L::kBarHeight, t.u, 0.0f, 0.125f, 0.5f);
    }
    Ref<QZ_HudColorBar> empty =
        HudContentElement<QZ_HudColorBar>(world, GameTexts::kHudColorBarEmpty, parent, L::kBarWidth, L::kBarHeight,
                                          Palette::Empty(), HudAlignment::TopLeft, L::kEmptyOffsetX, L::kEmptyOffsetY);
    empty->zOrder = -0.1f;
    // The sign only tells: the paint area under it keeps taking the finger.
    HudContentElement<QZ_HudElementTextured>(world, GameTexts::kHudNoMorePaintings, parent, 100.0f, 30.0f,
                                             Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::Center, 0.0f, 0.0f)
        ->isTouchable = false;
    HudContentElement<QZ_HudElementTextured>(world, GameTexts::kHudPaletteResetLevel, parent, 32.0f, 32.0f,
                                             Color(0.8f, 0.2f, 0.2f, 1.0f), HudAlignment::TopLeft, 80.0f, 4.0f);
    Ref<QZ_HudPaletteFastAccess> fast = HudContentElement<QZ_HudPaletteFastAccess>(
        world, GameTexts::kHudPaletteFastAccess, parent, L::kFastAccessSize, L::kFastAccessSize,
        Color(0.3f, 0.3f, 0.3f, 1.0f), HudAlignment::TopLeft, 120.0f, 70.0f);
    // The priorities climb from the palette's 5 through the colour balls' 6 to 7 here; the slider,
    // jump and pause controls get 10 in InGameHud.
    fast->priority = 7;
    const struct
    {
        Ref<OrvexEngine::Mesh> QZ_HudPaletteFastAccess::*picture;
        const char* name;
    } pictures[] = {
        {&QZ_HudPaletteFastAccess::redTexture, "FastRed"},     {&QZ_HudPaletteFastAccess::blueTexture, "FastBlue"},
        {&QZ_HudPaletteFastAccess::greenTexture, "FastGreen"}, {&QZ_HudPaletteFastAccess::blackTexture, "FastBlack"},
        {&QZ_HudPaletteFastAccess::brownTexture, "FastBrown"}, {&QZ_HudPaletteFastAccess::yellowTexture, "FastYellow"},
    };
    for (const auto& p : pictures)
        (*fast).*p.picture = Quad(p.name, L::kFastAccessSize, L::kFastAccessSize);

    // The order of the rows is the order of the balls from left to right. The eraser is the ball
    // that carries Black, which is how InGameHud::Ball finds it.
    const struct
    {
        const char* name;
        TerrainColor color;
        Color look;
    } balls[] = {
        {GameTexts::kHudColorEraser, TerrainColor::Black, Color(0.1f, 0.1f, 0.1f, 1.0f)},
        {GameTexts::kHudColorBlue, TerrainColor::Blue, Color(0.2f, 0.2f, 1.0f, 1.0f)},
        {GameTexts::kHudColorRed, TerrainColor::Red, Color(1.0f, 0.2f, 0.2f, 1.0f)},
        {GameTexts::kHudColorGreen, TerrainColor::Green, Color(0.2f, 1.0f, 0.2f, 1.0f)},
        {GameTexts::kHudColorYellow, TerrainColor::Yellow, Color(1.0f, 1.0f, 0.2f, 1.0f)},
        {GameTexts::kHudColorBrown, TerrainColor::Brown, Color(0.5f, 0.3f, 0.1f, 1.0f)},
    };
    float x = 8.0f;
    for (const auto& b : balls)
    {
        Ref<QZ_HudColor> ball = HudContentElement<QZ_HudColor>(world, b.name, parent, L::kBallSize, L::kBallSize,
                                                               b.look, HudAlignment::TopLeft, x, 80.0f);
        ball->color = b.color;
        ball->priority = 6;
        // Ball i gets the offset 8 + i * (kBallSize + 4), which leaves 4 units between neighbours.
        x += L::kBallSize + 4.0f;
    }
}

void MakeLoadingParts(GameWorld& world, const Ref<GameObject>& parent)
{
    // GameWorld made this object without a mesh and the picture is added here, so this should run
    // once per world.
    Ref<GameObject> loadingObject = world.loading->get_gameObject();
    GiveMesh(loadingObject, Quad("LoadingPicture", 1.0f, 1.0f), FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    world.loading->alignment = HudAlignment::Center;
    // Picture, stars and ball get the depths -1.0, -1.1 and -1.2, so they share no plane with each
    // other or with the borders at -2.0.
    world.loading->zOrder = -1.0f;
    Ref<GameObject> starsObject =
        HudContentMeshObject(world, "HudLoadingStars", parent, 30.0f, 30.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
    Ref<PackedSprite> kit = world.Add<PackedSprite>(starsObject);
    // The same size as the quad made above; change the two together.
    kit->width = 30.0f;
    kit->height = 30.0f;
    world.Add<QZ_GraphicsSprite>(starsObject);
    Ref<QZ_HudLoadingStars> stars = world.Add<QZ_HudLoadingStars>(starsObject);
    stars->alignment = HudAlignment::BottomRight;
    stars->zOrder = -1.1f;
    Ref<QZ_HudLoadingBall> ball =
        HudContentElement<QZ_HudLoadingBall>(world, "HudLoadingBall", parent, 16.0f, 16.0f,
                                             Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::BottomRight, 40.0f, 8.0f);
    ball->rotationSpeed = 3.0f;
    ball->zOrder = -1.2f;
}

void DressBorders(GameWorld& world)
{
    // The configuration places each pair from its far side.
    const std::pair<const char*, HudAlignment> borders[] = {
        {GameTexts::kBorderSideLeft, HudAlignment::TopRight},
        {GameTexts::kBorderSideRight, HudAlignment::TopLeft},
        {GameTexts::kBorderTop, HudAlignment::BottomLeft},
        {GameTexts::kBorderBottom, HudAlignment::TopLeft},
        {GameTexts::kBorderDistortionLeft, HudAlignment::TopRight},
        {GameTexts::kBorderDistortionRight, HudAlignment::TopLeft},
    };
    (void)world;
    // GameWorld's constructor made the borders without pictures. They are looked up by name, which
    // is why world is not used.
    for (const auto& [name, alignment] : borders)
    {
        Ref<GameObject> go = Named(name);
        GiveMesh(go, Quad(name, 1.0f, 1.0f), FlatMaterial(Palette::Border()));
        // Both border types are HUD elements, so one lookup by the base type serves all six.
        go->GetComponent<QZ_HudElement>()->alignment = alignment;
        go->GetComponent<QZ_HudElement>()->zOrder = -2.0f;
        // The configuration gives their places as fractions of the whole screen.
        go->GetComponent<QZ_HudElement>()->forceBasicGameSize = false;
    }
}

// ---- The in-game HUD ---------------------------------------------------------------------------

InGameHud::InGameHud(GameWorld& w)
    : world(w)
{
    using L = Layout;
    // This needs the HUD object, the loading element and the borders from GameWorld's constructor,
    // but no started managers: HudScene builds the content before InitializeAndStart.
    Ref<GameObject> parent = world.hud->get_gameObject();
    slider = HudContentElement<QZ_HudSlider>(world, GameTexts::kHudSlider, parent, L::kSliderWidth, L::kSliderHeight,
                                             Palette::Slider(), HudAlignment::BottomLeft, L::kSliderOffset,
                                             L::kSliderOffset);
    // The normal mesh is the one HudContentElement already put on the filter, and the foil is a
    // second quad of the same size. The iPhone and iPad fields share both meshes, so the picture
    // does not depend on which pair is used.
    slider->normalMeshIphone = slider->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    slider->foilMeshIphone = Quad("SliderFoil", L::kSliderWidth, L::kSliderHeight);
    slider->normalMeshIpad = slider->normalMeshIphone;
    slider->foilMeshIpad = slider->foilMeshIphone;
    slider->priority = 10;
    jump = HudContentElement<QZ_HudJump>(world, GameTexts::kHudJump, parent, L::kJumpSize, L::kJumpSize,
                                         Palette::Jump(), HudAlignment::BottomRight, L::kJumpOffset, L::kJumpOffset);
    jump->normalMesh = jump->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    jump->foilMesh = Quad("JumpFoil", L::kJumpSize, L::kJumpSize);
    jump->priority = 10;
    pause = HudContentElement<QZ_HudPause>(world, "HudPause", parent, L::kPauseSize, L::kPauseSize, Palette::Pause(),
                                           HudAlignment::TopRight, L::kPauseOffset, L::kPauseOffset);
    pause->priority = 10;
    pause->normalMesh = pause->GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
    pause->foilMesh = Quad("PauseFoil", L::kPauseSize, L::kPauseSize);
    // The paint area: the whole game area, below every control.
    Ref<GameObject> painterObject = world.Make("HudTerrainPainter", parent);
    painterObject->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    painter = world.Add<QZ_HudTerrainPainter>(painterObject);
    painter->alignment = HudAlignment::Center;
    painter->locksFingerWhenTouched = true;

    Ref<GameObject> textObject = world.Make(kTextElement, parent);
    text = world.Add<QZ_HudText>(textObject);
    text->alignment = HudAlignment::TopRight;
    text->positionOffsetX = L::kTextOffsetX;
    text->positionOffsetY = L::kTextOffsetY;
    // The text is found by its pack and its ID, so LoadTextPack must use the same two names and
    // run before the element shows its text.
    text->textID = Game::Text(kTextId);
    text->useCustomTextPack = true;
    text->textPackID = Game::Text(kTextPack);
    Ref<GameObject> textChild = world.Make(GameTexts::kHudTextChild, textObject);
    // The text mesh draws through the renderer beside it; a glyph of the box
    // font is a unit square at character size 1, kGlyph units here.
    textChild->AddComponent(Game::Text("MeshRenderer"));
    textChild->get_transform()->set_localScale(Vector3(kGlyph, kGlyph, 1.0f));
    Ref<OrvexEngine::TextMesh> textMesh = world.Add<OrvexEngine::TextMesh>(textChild);
    textMesh->set_font(BoxFont());

    Ref<GameObject> spriteObject =
        HudContentMeshObject(world, kSpriteElement, parent, L::kSpriteWidth, L::kSpriteHeight, Palette::Sprite());
    Ref<PackedSprite> kit = world.Add<PackedSprite>(spriteObject);
    kit->width = L::kSpriteWidth;
    kit->height = L::kSpriteHeight;
    // Two named animations over the element's one picture.
    const char* const animationNames[] = {GameTexts::kHudSpriteIdle, GameTexts::kHudSpriteIntro};
    kit->animations = SR::ArrayRef<Ref<UVAnimation>>::New(std::size(animationNames));
    for (size_t i = 0; i < std::size(animationNames); i++)
    {
        Ref<UVAnimation> animation = SR::New<UVAnimation>();
        // The script constructor runs before the fields are filled, so whatever it sets cannot
        // overwrite the values given below.
        SR::InvokeDefaultConstructor(animation.Get());
        animation->name = Game::Text(animationNames[i]);
        // An empty array and not null, so that the number of frames can still be read.
        animation->frames = SR::ArrayRef<Ref<OrvexEngine::Sprite>>::New(0);
        // Repeats the position in the array; keep the two in step.
        animation->index = int32_t(i);
        kit->animations[i] = animation;
    }
    world.Add<QZ_GraphicsSprite>(spriteObject);
    sprite = world.Add<QZ_HudSprite>(spriteObject);
    sprite->alignment = HudAlignment::BottomLeft;
    sprite->positionOffsetX = L::kSpriteOffsetX;
    // The slider sits in the same corner, so adding its offset and height lifts the sprite above
    // the slider's top edge, with kSpriteOffsetY on top of that.
    sprite->positionOffsetY = L::kSpriteOffsetY + L::kSliderHeight + L::kSliderOffset;

    Ref<GameObject> arrowObject = world.Make(kArrowElement, parent);
    arrow = world.Add<QZ_HudTutorialArrow>(arrowObject);
    // The two pictures are children of the arrow object, so these places are relative to it: 20
    // units above and 20 below.
    const std::pair<const char*, Vector3> arrows[] = {{"ArrowUp", Vector3(0.0f, 20.0f, 0.0f)},
                                                      {"ArrowDown", Vector3(0.0f, -20.0f, 0.0f)}};
    for (const auto& [name, place] : arrows)
    {
        Ref<GameObject> a = HudContentMeshObject(world, name, arrowObject, 10.0f, 10.0f, Color(1.0f, 1.0f, 1.0f, 1.0f));
        a->get_transform()->set_localPosition(place);
    }

    Ref<GameObject> darknessObject =
        HudContentMeshObject(world, kDarknessElement, parent, 100.0f, 100.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));
    darkness = world.Add<QZ_HudFocusPointDarkness>(darknessObject);
    // This is the material already on the renderer. The other three are separate objects with
    // alpha 1 or 0.5, so a change to the sides does not touch the centre.
    darkness->fullDarknessMaterial = darknessObject->GetComponent<OrvexEngine::Renderer>()->get_sharedMaterial();
    darkness->translucidMaterial = FlatMaterial(Color(0.0f, 0.0f, 0.0f, 0.5f));
    darkness->sidesFullDarknessMaterial = FlatMaterial(Color(0.0f, 0.0f, 0.0f, 1.0f));
    darkness->sidesTranslucidMaterial = FlatMaterial(Color(0.0f, 0.0f, 0.0f, 0.5f));
    for (const char* side : GameTexts::kDarknessSides)
        HudContentMeshObject(world, side, darknessObject, 10.0f, 10.0f, Color(0.0f, 0.0f, 0.0f, 1.0f));

    MakeLoadingParts(world, parent);
    DressBorders(world);

    // Starting the text manager drops its packs, so a caller that starts it after this has to call
    // LoadTextPack again.
    LoadTextPack(world);
}

void LoadTextPack(GameWorld& world)
{
    // The box font in both languages (Spanish at half size), and one pack,
    // English and Spanish, as the text manager holds a pack it has read.
    QZ_TextManager& texts = *world.text.operator->();
    // HudScene calls this a second time after the start, and whatever is still there is kept.
    // Alive is asked because a reference to a destroyed engine object need not be null.
    if (!Game::Alive(texts.currentFontResources))
    {
        Ref<QZ_FontResources> fonts = world.Add<QZ_FontResources>(world.Make("HudTestFontResources"));
        fonts->NormalFont = BoxFont();
        fonts->NormalMaterial = FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f));
        texts.currentFontResources = fonts;
    }
    texts.fontSizeFactorEnglish = 1.0f;
    texts.fontSizeFactorSpanish = 0.5f;
    if (!texts.textPacks)
        texts.textPacks = SR::New<SR::Dictionary<Ref<SR::String>, Ref<QZ_TextPack>>>();
    // Adding a key that is already present is an error for a dictionary, so a repeated call stops
    // here and keeps the first pack.
    if (texts.textPacks->ContainsKey(Game::Text(kTextPack)))
        return;
    Ref<QZ_TextPack> pack = SR::New<QZ_TextPack>();
    pack->Initialize(Game::Text(kTextPack), world.text, nullptr);
    pack->SetText(Game::Text(kTextId), Language::English, Game::Text(kTextEnglish));
    pack->SetText(Game::Text(kTextId), Language::Spanish, Game::Text(kTextSpanish));
    texts.textPacks->Add(Game::Text(kTextPack), pack);
}

// GameWorld's constructor made the palette group, so this and the next accessors look their parts
// up by name on each call and keep no fields for them.
Ref<QZ_HudPalette> InGameHud::Palette() const
{
    return Named(GameTexts::kPalette)->GetComponent<QZ_HudPalette>();
}

Ref<QZ_HudColorBarCounter> InGameHud::Counter() const
{
    return Named(GameTexts::kHudColorBarCounter)->GetComponent<QZ_HudColorBarCounter>();
}

Ref<QZ_HudColorBar> InGameHud::Empty() const
{
    return Named(GameTexts::kHudColorBarEmpty)->GetComponent<QZ_HudColorBar>();
}

Ref<QZ_HudPaletteFastAccess> InGameHud::FastAccess() const
{
    return Named(GameTexts::kHudPaletteFastAccess)->GetComponent<QZ_HudPaletteFastAccess>();
}

Ref<QZ_HudColor> InGameHud::Ball(TerrainColor color) const
{
    // The names give the six balls and the color field decides: Black returns the eraser. A colour
    // that none of them carries gives null.
    for (const char* name : {GameTexts::kHudColorEraser, GameTexts::kHudColorBlue, GameTexts::kHudColorRed,
                             GameTexts::kHudColorGreen, GameTexts::kHudColorYellow, GameTexts::kHudColorBrown})
    {
        Ref<QZ_HudColor> ball = Named(name)->GetComponent<QZ_HudColor>();
        if (ball->color == color)
            return ball;
    }
    return nullptr;
}

float CounterFraction()
{
    Ref<QZ_HudColorBarCounter> counter = Named(GameTexts::kHudColorBarCounter)->GetComponent<QZ_HudColorBarCounter>();
    Ref<OrvexEngine::Mesh> mesh = counter->m->get_sharedMesh();
    SR::ArrayRef<Vector3> vertices = mesh->get_vertices();
    // With fewer than four vertices there is no bar to measure, and -1 cannot be mistaken for a
    // fraction between 0 and 1.
    if (!vertices || vertices.Length() < 4)
        return -1.0f;
    // The height of vertex 2 above vertex 1, over the full height: half of kBarHeight between them
    // gives 0.5, and equal heights give 0.
    return (vertices[2].y - vertices[1].y) / Layout::kBarHeight;
}

// ---- The achievements screen -------------------------------------------------------------------

Ref<QZ_HudAchievementsManager> MakeAchievementsScreen(GameWorld& world, const Ref<GameObject>& parent)
{
    Ref<GameObject> screenObject = world.Make("HudAchievementsScreen", parent);
    Ref<QZ_HudAchievementsManager> screen = world.Add<QZ_HudAchievementsManager>(screenObject);
    screen->alignment = HudAlignment::Center;
    screen->lockedAchievementBackground = Quad("LockedBackground", 100.0f, 20.0f);
    screen->unLockedAchievementBackground = Quad("UnlockedBackground", 100.0f, 20.0f);
    screen->selectedPage = Quad("SelectedPage", 8.0f, 8.0f);
    screen->unselectedPage = Quad("UnselectedPage", 6.0f, 6.0f);
    // 24 entries match the 6 page marks times the 4 slots made below, and achievement i stands at
    // position i.
    screen->achievementsOrderedList = SR::ArrayRef<Achievements>::New(24);
    for (size_t i = 0; i < 24; i++)
        screen->achievementsOrderedList[i] = Achievements(int32_t(i));
    // The page marks stand 10 units apart at x 200 to 250, between the previous button at 150 and
    // the next button at 300.
    for (int i = 0; i < 6; i++)
        HudContentElement<QZ_HudElementTextured>(world, GameTexts::kAchievementsPages[i], parent, 6.0f, 6.0f,
                                                 Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::BottomLeft,
                                                 200.0f + 10.0f * float(i), 10.0f);
    HudContentElement<QZ_HudAchievementsChangePage>(world, GameTexts::kAchievementsPrevious, parent, 20.0f, 20.0f,
                                                    Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::BottomLeft, 150.0f,
                                                    10.0f);
    HudContentElement<QZ_HudAchievementsChangePage>(world, GameTexts::kAchievementsNext, parent, 20.0f, 20.0f,
                                                    Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::BottomLeft, 300.0f,
                                                    10.0f);
    HudContentElement<QZ_HudButton>(world, GameTexts::kAchievementsBack, parent, 20.0f, 20.0f,
                                    Color(1.0f, 1.0f, 1.0f, 1.0f), HudAlignment::BottomLeft, 8.0f, 10.0f);
    for (int slot = 0; slot < 4; slot++)
    {
        const auto& parts = GameTexts::kAchievementSlotParts[slot];
        // The slots stand at y 60, 90, 120 and 150, so backgrounds 20 high leave 10 between rows.
        const float y = 60.0f + 30.0f * float(slot);
        HudContentElement<QZ_HudElementTextured>(world, parts[0], parent, 100.0f, 20.0f, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                                 HudAlignment::TopLeft, 40.0f, y);
        // Parts 1 and 3 are texts, 0 is the background, and 2 and 4 are small pictures of 8 and 16
        // units. The texts get their pack and font here, but no text ID and no offsets.
        for (int textPart : {1, 3})
        {
            Ref<GameObject> textObject = world.Make(parts[textPart], parent);
            Ref<QZ_HudText> text = world.Add<QZ_HudText>(textObject);
            text->useCustomTextPack = true;
            text->textPackID = Game::Text(GameTexts::kAchievementsTextPack);
            world.Add<OrvexEngine::TextMesh>(world.Make(GameTexts::kHudTextChild, textObject))->set_font(BoxFont());
        }
        HudContentElement<QZ_HudElementTextured>(world, parts[2], parent, 8.0f, 8.0f, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                                 HudAlignment::TopLeft, 150.0f, y);
        HudContentElement<QZ_HudElementTextured>(world, parts[4], parent, 16.0f, 16.0f, Color(1.0f, 1.0f, 1.0f, 1.0f),
                                                 HudAlignment::TopLeft, 20.0f, y);
    }
    return screen;
}

void TapByHand(QZ_HudElement& element)
{
    // Setting the flags directly goes round the touch table, so no finger and no Frame is needed
    // for the tap.
    element.my_enabled = true;
    element.isPressUp = true;
    element.ApplyHudElementEffects();
    // Cleared again so that a later pass does not take the same press a second time; my_enabled
    // stays true.
    element.isPressUp = false;
}
} // namespace HudTestContent
