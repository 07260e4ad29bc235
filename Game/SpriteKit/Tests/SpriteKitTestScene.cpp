/*
 * Builds sprite content straight from native and script objects, and takes it down again by
 * instance ID. The constructor makes one shader, each atlas gets its own material from it, frames
 * are cut from an atlas's texture, animations list frames, and packed or super sprites hold the
 * animations, so calls follow that order. The static makers only produce plain script data. The
 * others share the ID list, which Track fills and the destructor walks backwards.
 */
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Sprite.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Transform.h"

namespace SpriteKitTesting
{
namespace SR = ScriptRuntime;

const char* const kSpriteTestShader =
    "Shader \"Tests/SpriteKitAtlas\" { Properties { _MainTex (\"Atlas\", 2D) = \"white\" {}"
    " _Color (\"Tint\", Color) = (1, 1, 1, 1) }"
    " SubShader { Tags { \"Queue\"=\"Transparent\" } Pass { ZWrite Off Cull Off"
    " Blend SrcAlpha OneMinusSrcAlpha SetTexture [_MainTex] { combine texture } } } }";

Ref<SR::Object> Detail::ScriptObjectOfNative(::Object* native)
{
    // The scene remembers objects by instance ID, so an object still at 0 needs one before it is
    // wrapped and tracked.
    if (native->GetInstanceID() == 0)
        ::Object::AssignNewInstanceID(native);
    return SR::Ref<SR::Object>(GetOrCreateScriptingWrapper(native));
}

SpriteKitScene::SpriteKitScene()
{
    ScriptAPITesting::InitializeModuleClassesForScriptAPI();
    ::Shader* shader = static_cast<::Shader*>(Shader::Produce(kMemShader, kCreateObjectDefault));
    shader->SetScriptText(kSpriteTestShader);
    m_Shader = ScriptObjectOf<OrvexEngine::Shader>(shader);
    Track(m_Shader.Get());
}

SpriteKitScene::~SpriteKitScene()
{
    // Last made goes first, so materials go before the shader and texture they were built on. An
    // ID whose object is already gone finds null and is skipped, which lets a test destroy a
    // sprite itself.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (::Object* object = FindObjectByInstanceID(*it))
        {
            if (GameObject* go = dynamic_pptr_cast<GameObject>(object))
                DestroyObjectWithChecks(go);
            else
                DestroyObjectWithChecks(object);
        }
}

void SpriteKitScene::Track(const OrvexEngine::Object* object)
{
    // Only the ID is kept, so the list never holds a pointer to an object that was destroyed
    // early.
    if (object != nullptr)
        m_Objects.push_back(object->GetInstanceID());
}

TestAtlas SpriteKitScene::MakeAtlas(const std::vector<OrvexEngine::Color>& colours, int cellSize)
{
    TestAtlas atlas;
    // Eight colours at cellSize 1 give an 8 x 1 texture. The integer division in the loop picks
    // the cell: at cellSize 4, x = 5 falls in colour 1.
    const int width = int(colours.size()) * cellSize;
    atlas.texture = OrvexEngine::Texture2D::New(width, cellSize, OrvexEngine::TextureFormat::RGBA32, false);
    Track(atlas.texture.Get());
    for (int y = 0; y < cellSize; ++y)
        for (int x = 0; x < width; ++x)
            atlas.texture->SetPixel(x, y, colours[size_t(x / cellSize)]);
    // Point filtering keeps a neighbouring cell's colour from bleeding in at a cell's edge.
    atlas.texture->set_filterMode(OrvexEngine::FilterMode::Point);
    // SetPixel changes only the copy in memory; Apply uploads it.
    atlas.texture->Apply(false, false);
    atlas.material = OrvexEngine::Material::New(m_Shader);
    Track(atlas.material.Get());
    atlas.material->set_mainTexture(Ref<OrvexEngine::Texture>(atlas.texture));
    // Needs the texture set above, because MakeFrame reads it from the atlas. Cell i starts at x =
    // i * cellSize.
    for (size_t i = 0; i < colours.size(); ++i)
        atlas.cells.push_back(MakeFrame(atlas, float(i) * float(cellSize), 0.0f, float(cellSize), float(cellSize)));
    return atlas;
}

Ref<OrvexEngine::Sprite> SpriteKitScene::MakeFrame(const TestAtlas& atlas, float x, float y, float width, float height)
{
    ::Sprite* sprite =
        static_cast<::Sprite*>(Object::CreateObjectOfClass(ClassID(Sprite), 0, kMemBaseObject, kCreateObjectDefault));
    // The sprite's own rect and its texture rect are the same, so the frame is untrimmed. Both are
    // in place before AwakeAfterLoad runs.
    sprite->m_Rect = Rectf(x, y, width, height);
    SpriteRenderData& data = sprite->GetRenderData();
    data.texture = PPtr<Texture2D>(static_cast<Texture2D*>(atlas.texture->GetNativeObject()));
    data.textureRect = Rectf(x, y, width, height);
    sprite->AwakeAfterLoad(kDefaultAwakeFromLoad);
    Ref<OrvexEngine::Sprite> frame = ScriptObjectOf<OrvexEngine::Sprite>(sprite);
    Track(frame.Get());
    return frame;
}

Ref<UVAnimation> SpriteKitScene::MakeAnimation(const std::string& name,
                                               const std::vector<Ref<OrvexEngine::Sprite>>& frames, float framerate,
                                               int32_t loopCycles, bool pingPong)
{
    Ref<UVAnimation> anim = SR::New<UVAnimation>();
    // Must come before the assignments below: UVAnimation's script constructor sets framerate to
    // 15 and would overwrite the caller's value. It also leaves curFrame at -1, so the animation
    // has no position until it is played.
    SR::InvokeDefaultConstructor(anim.Get());
    anim->name = SR::String::FromUtf8(name);
    anim->frames = SR::ArrayRef<Ref<OrvexEngine::Sprite>>::New(frames.size());
    // Null entries are copied as they are, which is how a test makes an animation with a missing
    // frame.
    for (size_t i = 0; i < frames.size(); ++i)
        anim->frames[i] = frames[i];
    anim->framerate = framerate;
    anim->loopCycles = loopCycles;
    anim->pingPong = pingPong;
    return anim;
}

Ref<OrvexEngine::GameObject> SpriteKitScene::MakeObject(const std::string& name,
                                                        const Ref<OrvexEngine::GameObject>& parent)
{
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::New(SR::String::FromUtf8(name));
    // A child is not tracked because destroying its root takes it along. Passing false keeps the
    // child's local position, rotation and scale.
    if (parent)
        go->get_transform()->SetParent(parent->get_transform(), false);
    else
        Track(go.Get());
    return go;
}

Ref<PackedSprite> SpriteKitScene::MakePackedSprite(const std::string& name, const TestAtlas& atlas,
                                                   const std::vector<Ref<UVAnimation>>& animations, float w, float h,
                                                   const Ref<OrvexEngine::GameObject>& parent)
{
    return AddPackedSprite(MakeObject(name, parent), atlas, animations, w, h);
}

Ref<PackedSprite> SpriteKitScene::AddPackedSprite(const Ref<OrvexEngine::GameObject>& go, const TestAtlas& atlas,
                                                  const std::vector<Ref<UVAnimation>>& animations, float w, float h)
{
    Ref<PackedSprite> sprite = go->AddComponent<PackedSprite>();
    sprite->width = w;
    sprite->height = h;
    sprite->animations = SR::ArrayRef<Ref<UVAnimation>>::New(animations.size());
    for (size_t i = 0; i < animations.size(); ++i)
        sprite->animations[i] = animations[i];
    // The renderer is fetched only after the component has been added, since a fresh object from
    // MakeObject has none of its own. Setting the shared material keeps sprites of one atlas on
    // the same material instance.
    SR::As<OrvexEngine::Renderer>(SR::Ref<SR::Object>(go->get_renderer()))->set_sharedMaterial(atlas.material);
    return sprite;
}

Ref<SuperSprite> SpriteKitScene::AddSuperSprite(const Ref<OrvexEngine::GameObject>& go, const TestAtlas& atlas,
                                                const std::vector<std::string>& names)
{
    std::vector<Ref<UVAnimation>> held;
    // Each name gets its own animation object, and so its own play position, over the same cells.
    // With loopCycles at -1 they never complete.
    for (const std::string& name : names)
        held.push_back(MakeAnimation(name, atlas.cells, 10.0f, -1));
    // The holder sits on a child, so deactivating it leaves the object that carries the super
    // sprite active.
    Ref<PackedSprite> holder = MakePackedSprite(go->get_name()->ToUtf8() + " atlas", atlas, held, 10.0f, 10.0f, go);
    Ref<SuperSprite> super = go->AddComponent<SuperSprite>();
    super->animations = SR::ArrayRef<Ref<SuperSpriteAnim>>::New(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        super->animations[i] = MakeSuperAnim(names[i], holder, names[i]);
    return super;
}

Ref<SuperSpriteAnim> SpriteKitScene::MakeSuperAnim(const std::string& name, const Ref<PackedSprite>& holder,
                                                   const std::string& animName)
{
    Ref<SuperSpriteAnim> anim = SR::New<SuperSpriteAnim>();
    anim->name = SR::String::FromUtf8(name);
    anim->sprite = holder;
    anim->animName = SR::String::FromUtf8(animName);
    return anim;
}

std::vector<int32_t> FrameTimeline(const Ref<PackedSprite>& sprite, int steps, float dt)
{
    std::vector<int32_t> frames;
    for (int i = 0; i < steps; ++i)
    {
        // Steps first and reads afterwards, so entry 0 is the frame after one step, not the one
        // the play itself showed. StepAll is not limited to this sprite. An entry of -1 means no
        // current animation, or one without a position.
        SpriteAnimationPump::StepAll(dt);
        frames.push_back(sprite->GetCurAnim() ? sprite->GetCurAnim()->GetCurPosition() : -1);
    }
    return frames;
}
} // namespace SpriteKitTesting
