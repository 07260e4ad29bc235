#pragma once

// Content for the presentation tests, built in code: text resources, tone
// clips and song, voice and handler prefabs registered as resources, and the
// engine audio on its manual output, so that the tests decide when time
// passes and how much sound is mixed.

#include <string>
#include <vector>

#include "Game/Presentation/Audio/QZ_AudioManager.h"
#include "Game/Presentation/QZ_TextManager.h"
#include "Game/SpriteKit/Tests/SpriteKitTestScene.h"
#include "Game/Tests/GameTestWorld.h"
#include "ScriptAPI/Audio.h"
#include "ScriptAPI/TextAsset.h"

namespace PresentationTesting
{
using ScriptRuntime::Ref;

// A file of the source tree (Content/Texts/Texts.xml, ...), read whole.
std::string ReadSourceFile(const std::string& relativePath);

// Made objects go with the content, as those of the sprite scene it extends.
class PresentationContent : public SpriteKitTesting::SpriteKitScene
{
public:
    // A text asset under the resource path.
    Ref<OrvexEngine::TextAsset> AddTextResource(const std::string& path, const std::string& text);
    // The game's own texts as the text resource.
    void AddGameTexts();
    // A clip of a constant tone under the resource path (48 kHz mono), named after its last part.
    Ref<OrvexEngine::AudioClip> AddClip(const std::string& path, double seconds);
    // A prefab (an inactive-free root object) under the resource path.
    void AddPrefab(const std::string& path, const Ref<OrvexEngine::GameObject>& root);
    // The pool's handler prefab: an AudioSource and a QZ_AudioSourceHandler.
    void AddHandlerPrefab();
    // A song object (QZ_Song and a song QZ_AudioComponent of the clip) at the song path of `name`.
    void AddSong(const std::string& name, const std::string& clipName);
    // A voice object (QZ_Voice and a voice component of the clip) under the resource path.
    void AddVoicePrefab(const std::string& path, const std::string& clipName);
    // The effect of a level object as a level has it: a tone clip of its name, the
    // pool's handler prefab and the component registered with the world's audio manager.
    void RegisterLevelSound(GameTesting::GameWorld& world, const Ref<QZ_AudioComponent>& sound);

private:
    bool m_HasHandlerPrefab = false;
};

// The engine audio on the manual output for the life of the object.
class ManualAudio
{
public:
    ManualAudio();
    ~ManualAudio();
    // One frame of dt seconds: the clock, the engine audio's update, dt of mixing.
    void Frame(GameTesting::TestClock& clock, double dt);
};
} // namespace PresentationTesting
