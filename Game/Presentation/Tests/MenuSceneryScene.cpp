/*
 * Builds a menu scene in a test world round an orthographic camera and steps it by hand, so that
 * the same counts and steps give the same scene. The constructor seeds the random sources first,
 * lays out the screen that the camera and bands are centred on, then adds the layers from the
 * backdrop forward. Frame advances the clock and the camera before any component, then runs the
 * updates and after them the late updates. MovedTransforms hands out the transforms of the moving
 * pieces.
 */
#include "Game/Presentation/Tests/MenuSceneryScene.h"

#include <string>

#include "Game/Base/DecorRandom.h"
#include "Game/Base/GameLookup.h"
#include "Game/Hud/QZ_MenuScenery.h"
#include "Game/Physics/QZ_Patrol.h"
#include "Game/Presentation/AmbientScenery.h"
#include "Game/Presentation/AnimatedUV.h"
#include "Game/Presentation/ParticleEffects.h"
#include "Game/Presentation/ScrollingBackgrounds.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_GameCamera.h"
#include "Game/World/QZ_Screen.h"
#include "Game/World/QZ_ScreenManager.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "ScriptAPI/Camera.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Mesh.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/Transform.h"

namespace MenuSceneryTesting
{
using OrvexEngine::Color;
using OrvexEngine::GameObject;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;

namespace
{
// A quad of the flat HUD look, drawn (the HUD's own helper leaves it off).
void GiveSceneryQuad(const Ref<GameObject>& go, float width, float height, const Ref<OrvexEngine::Material>& material)
{
    HudTestContent::GiveMesh(go, HudTestContent::Quad(Game::Utf8(go->get_name()), width, height), material);
    // Must follow GiveMesh, which provides the renderer that is looked up here.
    go->GetComponent<OrvexEngine::Renderer>()->set_enabled(true);
}

// The magenta layer's look: its two scrolling textures multiplied, the spark
// light added, blended over what lies behind (the queue of the other
// scenery, so that depth alone orders them).
constexpr const char* kMagentaLayerShader = R"(Shader "Test/Magenta Layer" {
Properties {
    _MainTex ("First", 2D) = "white" {}
    _SecondTex ("Second", 2D) = "white" {}
    _Color ("Light", Color) = (0,0,0,1)
}
SubShader {
    Tags { "Queue" = "Overlay" }
    Lighting Off Cull Off ZWrite Off ZTest Always Fog { Mode Off }
    Blend SrcAlpha OneMinusSrcAlpha
    Pass {
        BindChannels { Bind "vertex", vertex Bind "texcoord", texcoord }
        SetTexture [_MainTex] { combine texture }
        SetTexture [_SecondTex] { combine texture * previous }
        SetTexture [_SecondTex] { constantColor [_Color] combine previous + constant, previous }
    }
}
Fallback Off
})";

// The shader is made once per process, but the look-up in the mapper runs on every call. In its
// passes the two textures are multiplied, alpha included, then _Color is added to the colour while
// the alpha is kept: texture alphas of 0.9 and 0.6 blend the layer at 0.54.
Ref<OrvexEngine::Shader> MagentaLayerShader()
{
    static ::Shader* shader = []
    {
        // The engine's classes have to be registered before an object of one can be produced.
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        ::Shader* made = static_cast<::Shader*>(::Shader::Produce(kMemShader, kCreateObjectDefault));
        ::Object::AssignNewInstanceID(made);
        // The script text also gives the shader the name it is registered under below.
        made->SetScriptText(kMagentaLayerShader);
        made->SetHideFlags(kDontSave);
        return made;
    }();
    ScriptMapper& mapper = ScriptAPITesting::ManagerInSlot<ScriptMapper>(kScriptMapper);
    // The static shader can outlive a mapper's entry for it, so it is added again when the name is
    // not found, and not twice when it is.
    if (mapper.FindShader(shader->GetShaderName()) == nullptr)
        mapper.AddShader(*shader, shader->GetShaderName());
    return ScriptRuntime::As<OrvexEngine::Shader>(Ref<ScriptRuntime::Object>(GetOrCreateScriptingWrapper(shader)));
}

// A picture of `n` x `n` pixels where every `every`-th pixel is lit.
Ref<OrvexEngine::Texture2D> SparsePicture(int n, int every, const Color& lit, const Color& dark)
{
    Ref<OrvexEngine::Texture2D> picture = OrvexEngine::Texture2D::New(n, n);
    // With every = 3 the x term drops out, so whole rows are lit: y = 0, 3 and 6 of 8. With every
    // = 4 the lit pixels form diagonals, where x and y leave the same remainder by 4.
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++)
            picture->SetPixel(x, y, (x * 3 + y * 5) % every == 0 ? lit : dark);
    // SetPixel changes only the picture in memory; Apply passes it on to the device.
    picture->Apply();
    return picture;
}

// The depths of the parallax bands, far to near (one per band).
constexpr float kBandDepths[6] = {6.0f, 3.0f, 1.0f, 7.0f, -7.0f, -9.0f};
// Indexed together with the depths above, so both tables need the same length, which is also the 6
// that the band loop wraps at.
const Color kBandColours[6] = {Color(0.2f, 0.3f, 0.8f, 1.0f), Color(0.2f, 0.7f, 0.3f, 1.0f),
                               Color(0.9f, 0.6f, 0.1f, 1.0f), Color(0.5f, 0.2f, 0.6f, 1.0f),
                               Color(0.1f, 0.5f, 0.5f, 1.0f), Color(0.6f, 0.6f, 0.6f, 1.0f)};
} // namespace

// One world unit is one pixel of the view, so all sizes and positions below are fractions of the
// picture's side.
MenuScenery::MenuScenery(int pixels, const SceneryCounts& counts)
    : world(true, pixels, pixels),
      m_Pixels(pixels)
{
    // There are two separate random sources. Both are seeded before any component is initialized;
    // a draw made earlier would shift all later ones and with them the picture.
    OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(211));
    DecorRandom::SetState(OrvexEngine::MakeRandomStateFromSeed(211));
    const float size = float(pixels);
    // One screen over the view: the layers part from its centre.
    Ref<QZ_Screen> screen = world.MakeWith<QZ_Screen>("screen");
    // The width is a share of the factor on the next line, so both are set before the screens are
    // laid out, and the centre is read only afterwards.
    screen->relativeWidth = 1.0f;
    world.screens->screenWidthFactorInPixels = size;
    world.screens->InitializeLevelScreens();
    Ref<OrvexEngine::Camera> camera = world.camera->GetComponent<OrvexEngine::Camera>();
    // At z = -10 the camera is behind every depth used here, from the nearest band at -9 to the
    // backdrop at 9.9.
    camera->get_transform()->set_position(Vector3(screen->GetCameraCenter().x, 0.0f, -10.0f));
    camera->set_orthographic(true);
    // Half the height of the view: 64 for 128 pixels, which with an aspect of 1 shows 128 x 128
    // units.
    camera->set_orthographicSize(size / 2.0f);
    camera->set_aspect(1.0f);

    // A dark backdrop far behind everything, wider than the camera's pan.
    Ref<GameObject> backdrop = world.Make("backdrop");
    // For 128 pixels this is 1024 units wide and reaches from -512 to 512, while the camera pans
    // only 8 units a second.
    GiveSceneryQuad(backdrop, size * 8.0f, size * 2.0f, HudTestContent::FlatMaterial(Color(0.05f, 0.04f, 0.12f, 1.0f)));
    backdrop->get_transform()->set_position(Vector3(0.0f, 0.0f, 9.9f));

    // The magenta layer just in front of the backdrop, following the camera.
    Ref<OrvexEngine::Material> magentaLook = OrvexEngine::Material::New(MagentaLayerShader());
    magentaLook->SetTexture(Game::Text("_MainTex"),
                            SparsePicture(8, 3, Color(1.0f, 0.3f, 1.0f, 0.9f), Color(0.3f, 0.1f, 0.4f, 0.5f)));
    magentaLook->SetTexture(Game::Text("_SecondTex"),
                            SparsePicture(8, 4, Color(1.0f, 1.0f, 1.0f, 1.0f), Color(0.6f, 0.5f, 0.7f, 0.6f)));
    Ref<GameObject> magentaObject = world.Make("magenta");
    GiveSceneryQuad(magentaObject, size, size, magentaLook);
    magenta = world.Add<QZ_MenuBackgroundMagenta>(magentaObject);
    // The settings go in before Initialize and Reset, so that both run with them; the components
    // below are set up in the same order.
    magenta->zPosition = 9.5f;
    magenta->followCamera = true;
    magenta->Initialize();
    magenta->Reset();

    for (int i = 0; i < counts.bands; i++)
    {
        // A seventh band would take the first one's depth and colour again, but its height below
        // still comes from i.
        const int band = i % 6;
        Ref<GameObject> go = world.Make("band" + std::to_string(i));
        GiveSceneryQuad(go, size * 1.5f, size / 6.0f, HudTestContent::FlatMaterial(kBandColours[band]));
        // For 128 pixels the first three centres are at y = 44.8, 26.9 and 9.0. The bands are 21.3
        // high and 17.9 apart, so neighbours overlap by about 3.4 units.
        go->get_transform()->set_position(
            Vector3(screen->GetCameraCenter().x, size * (0.35f - 0.14f * float(i)), kBandDepths[band]));
        Ref<BackgroundMoving> layer = world.Add<BackgroundMoving>(go);
        layer->Initialize();
        layer->Reset();
        bands.push_back(layer);
    }

    // Motes over the whole view, in the world's colour.
    Ref<GameObject> mote = world.Make("mote");
    GiveSceneryQuad(mote, 3.0f, 3.0f, HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f)));
    mote->get_transform()->set_position(Vector3(0.0f, -1000.0f, 0.0f)); // the prefab stays out of sight
    Ref<GameObject> field = world.Make("motes");
    GiveSceneryQuad(field, 1.0f, 1.0f, HudTestContent::FlatMaterial(Color(0.9f, 0.8f, 1.0f, 0.8f)));
    // GiveSceneryQuad has switched the renderer on; the field's own little quad is not to be seen,
    // only its motes.
    field->GetComponent<OrvexEngine::Renderer>()->set_enabled(false);
    field->get_transform()->set_position(Vector3(-size / 2.0f, -size / 2.0f, 0.0f));
    motes = world.Add<QZ_ParticleAmbient>(field);
    motes->prefabParticles = mote;
    motes->width = motes->height = size;
    motes->numOfParticles = counts.motes;
    motes->maxAlpha = 0.8f;
    motes->Initialize();
    motes->Reset();

    // Fog breathing round the view's middle, drawn towards its node.
    Ref<GameObject> puff = world.Make("puff");
    GiveSceneryQuad(puff, size / 6.0f, size / 6.0f, HudTestContent::FlatMaterial(Color(0.8f, 0.8f, 1.0f, 0.2f)));
    // Out of sight like the mote's prefab: the view reaches down only to half its size below zero.
    puff->get_transform()->set_position(Vector3(0.0f, -1000.0f, 0.0f));
    Ref<QZ_MovingFoggy> puffLogic = world.Add<QZ_MovingFoggy>(puff);
    puffLogic->rotationSpeed = 30.0f;
    puffLogic->scalingSpeed = 0.5f;
    puffLogic->relativeScaling = 0.2f;
    Ref<GameObject> emitter = world.Make("fog");
    emitter->get_transform()->set_position(Vector3(0.0f, -size / 8.0f, 2.0f));
    // The node gets the emitter's own position, so the puffs are drawn towards the middle of the
    // fog and not off to one side.
    world.MakeWith<QZ_Node>("node", emitter)->get_transform()->set_position(Vector3(0.0f, -size / 8.0f, 2.0f));
    fog = world.Add<QZ_MovingFoggySpawner>(emitter);
    fog->movingFoggyPrefabs = ScriptRuntime::ArrayRef<Ref<GameObject>>::New(1);
    fog->movingFoggyPrefabs[0] = puff;
    // At a spawn every 0.1 s and a life of 2 s about 20 puffs could be alive together, so a
    // smaller limit, such as 10, is what bounds the fog.
    fog->maxFogsAtOnce = counts.puffs;
    fog->timeBetweenSpawns = 0.1f;
    fog->alphaCycleTime = 0.5f;
    fog->foggyObjectsLifeTime = 2.0f;
    fog->moveSpeed = size / 16.0f;
    fog->expanding = true;
    fog->spawnRangeWidth = size / 2.0f;
    fog->spawnRangeHeight = size / 4.0f;
    fog->Initialize();
    fog->Reset();

    // Without the sprite the member stays null, which Frame and MovedTransforms check before using
    // it.
    if (counts.sprite)
    {
        // A two-colour picture that scrolls through the quad while it spins.
        Ref<OrvexEngine::Texture2D> picture = OrvexEngine::Texture2D::New(2, 2);
        // Equal colours lie on the diagonals, a small chequerboard, so both the scrolling and the
        // turning can be seen.
        picture->SetPixel(0, 0, Color(1.0f, 0.2f, 0.6f, 1.0f));
        picture->SetPixel(1, 1, Color(1.0f, 0.2f, 0.6f, 1.0f));
        picture->SetPixel(1, 0, Color(1.0f, 0.9f, 0.2f, 1.0f));
        picture->SetPixel(0, 1, Color(1.0f, 0.9f, 0.2f, 1.0f));
        // Keeps the edges between the four texels hard; on a quad a quarter of the view wide,
        // smoothing would blur them into a gradient.
        picture->set_filterMode(OrvexEngine::FilterMode::Point);
        picture->Apply();
        Ref<OrvexEngine::Material> look = HudTestContent::FlatMaterial(Color(1.0f, 1.0f, 1.0f, 1.0f));
        look->set_mainTexture(picture);
        Ref<GameObject> go = world.Make("sprite");
        GiveSceneryQuad(go, size / 4.0f, size / 4.0f, look);
        // A depth of 0.5 puts it in front of the first three bands, at 6, 3 and 1, and of the fog
        // at 2.
        go->get_transform()->set_position(Vector3(size / 4.0f, size / 5.0f, 0.5f));
        sprite = world.Add<AnimatedUV>(go);
        sprite->ANIMATINGUV = true;
        sprite->uvAnimationRate = Vector2(0.25f, 0.0f);
        sprite->ROTATINGZ = true;
        sprite->speed = 45.0f;
        sprite->Initialize();
        sprite->Reset();
    }
}

MenuScenery::~MenuScenery() = default;

// The order of the calls is part of the result: changing it changes which camera position or time
// a layer sees, and so the pictures.
void MenuScenery::Frame(double dt)
{
    // First, so that every component below reads this step's time.
    clock.Frame(dt);
    Ref<OrvexEngine::Transform> camera = world.camera->get_transform();
    // A sixteenth of the view each second: 8 units a second for 128 pixels, about 0.27 in a step
    // of 1/30 s. Moved before the layers, so that those following the camera use its new place.
    camera->set_position(camera->get_position() + Vector3(float(dt) * float(m_Pixels) / 16.0f, 0.0f, 0.0f));
    magenta->UpdateLogic();
    motes->UpdateLogic();
    fog->UpdateLogic();
    // Runs after the spawner, so a puff spawned in this step is updated in it too. The count is
    // read again on each turn because the list belongs to the spawner.
    for (int32_t i = 0; i < fog->spawnedFogs->Count(); i++)
        (*fog->spawnedFogs)[i]->UpdateLogic();
    if (sprite)
        sprite->Update();
    // The late updates begin only when all updates are done, as in the engine's own loop.
    for (const Ref<BackgroundMoving>& band : bands)
        band->LateUpdate();
    if (sprite)
        sprite->LateUpdate();
    magenta->LateUpdate();
}

// The order is fixed: magenta layer, bands, motes, puffs, then the sprite. The entries refer to
// the live transforms, so they show later movement as well. The puffs are those alive at the call,
// so the length and the sprite's index can differ between calls.
std::vector<Ref<OrvexEngine::Transform>> MenuScenery::MovedTransforms() const
{
    std::vector<Ref<OrvexEngine::Transform>> moved;
    moved.push_back(magenta->get_transform());
    for (const Ref<BackgroundMoving>& band : bands)
        moved.push_back(band->get_transform());
    for (int32_t i = 0; i < motes->particles->Count(); i++)
        moved.push_back((*motes->particles)[i]->get_transform());
    for (int32_t i = 0; i < fog->spawnedFogs->Count(); i++)
        moved.push_back((*fog->spawnedFogs)[i]->get_transform());
    if (sprite)
        moved.push_back(sprite->get_transform());
    return moved;
}
} // namespace MenuSceneryTesting
