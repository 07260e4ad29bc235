#pragma once

// Sprite content built in code for the tests: flat-colour atlases (a row of
// square cells, one colour each, point-filtered), engine Sprites cut from
// them, kit animations over those frames, and packed and super sprites on
// game objects. Everything made goes when the scene goes.

#include <string>
#include <vector>

#include "Game/SpriteKit/SpriteAnimationPump.h"
#include "Game/SpriteKit/SuperSprite.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Texture.h"

namespace SpriteKitTesting
{
using ScriptRuntime::Ref;

struct TestAtlas
{
    Ref<OrvexEngine::Texture2D> texture;
    Ref<OrvexEngine::Material> material;
    // One frame per cell, left to right.
    std::vector<Ref<OrvexEngine::Sprite>> cells;
};

// The script object of a native object made in a test (given an instance id first when it has none).
template <class T>
Ref<T> ScriptObjectOf(::Object* native);

// The text of the shader the atlases' materials use: the texture, unlit,
// blended, both faces.
extern const char* const kSpriteTestShader;

class SpriteKitScene
{
public:
    SpriteKitScene();
    virtual ~SpriteKitScene();
    SpriteKitScene(const SpriteKitScene&) = delete;
    SpriteKitScene& operator=(const SpriteKitScene&) = delete;

    // cellSize texels per cell side; the atlas is colours.size() cells wide.
    TestAtlas MakeAtlas(const std::vector<OrvexEngine::Color>& colours, int cellSize = 1);
    // A frame of `width` x `height` texels at (x, y) of the atlas, bottom-left origin.
    Ref<OrvexEngine::Sprite> MakeFrame(const TestAtlas& atlas, float x, float y, float width, float height);
    static Ref<UVAnimation> MakeAnimation(const std::string& name, const std::vector<Ref<OrvexEngine::Sprite>>& frames,
                                          float framerate, int32_t loopCycles = 0, bool pingPong = false);
    // A root game object (or a child of parent) with a packed sprite on the
    // atlas's material, size w x h, holding the animations.
    Ref<PackedSprite> MakePackedSprite(const std::string& name, const TestAtlas& atlas,
                                       const std::vector<Ref<UVAnimation>>& animations, float w = 10.0f,
                                       float h = 10.0f, const Ref<OrvexEngine::GameObject>& parent = nullptr);
    // The same on an existing game object.
    Ref<PackedSprite> AddPackedSprite(const Ref<OrvexEngine::GameObject>& go, const TestAtlas& atlas,
                                      const std::vector<Ref<UVAnimation>>& animations, float w = 10.0f,
                                      float h = 10.0f);
    // A super sprite on the game object whose looping animations of the names
    // (all the atlas's cells, 10 frames per second) one child packed sprite holds.
    Ref<SuperSprite> AddSuperSprite(const Ref<OrvexEngine::GameObject>& go, const TestAtlas& atlas,
                                    const std::vector<std::string>& names);
    Ref<OrvexEngine::GameObject> MakeObject(const std::string& name,
                                            const Ref<OrvexEngine::GameObject>& parent = nullptr);
    static Ref<SuperSpriteAnim> MakeSuperAnim(const std::string& name, const Ref<PackedSprite>& holder,
                                              const std::string& animName);

    // Keeps an engine object to destroy with the scene.
    void Track(const OrvexEngine::Object* object);

private:
    Ref<OrvexEngine::Shader> m_Shader;
    std::vector<int32_t> m_Objects;
};

// The frame each step of the pump shows: the current frame of the sprite's
// animation after every one of `steps` steps of dt seconds.
std::vector<int32_t> FrameTimeline(const Ref<PackedSprite>& sprite, int steps, float dt);

namespace Detail
{
Ref<ScriptRuntime::Object> ScriptObjectOfNative(::Object* native);
}
template <class T>
Ref<T> ScriptObjectOf(::Object* native)
{
    return ScriptRuntime::As<T>(Detail::ScriptObjectOfNative(native));
}
} // namespace SpriteKitTesting
