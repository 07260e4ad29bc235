/*
 * Makes text, sound and prefab resources in memory and runs the engine audio without a sound
 * device. Each resource is built as a native object and registered under a lower-case path, where
 * game code can load it; texts and clips are also tracked by the scene. Songs and voices refer to
 * clips by name, so the clip has to be added separately before it can be played. ManualAudio
 * replaces the engine's audio manager, and its frames update the audio and mix as many samples as
 * the time step covers.
 */
#include "Game/Tests/PresentationTestContent.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "Game/Base/GameLookup.h"
#include "Game/Presentation/Audio/AudioTexts.h"
#include "Host/SoundEngine/SoundEngine.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/ResourceManager.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

#ifndef ORVEX_SOURCE_ROOT
// Without a root from the build, source files are looked up relative to the working directory.
#define ORVEX_SOURCE_ROOT "."
#endif

namespace PresentationTesting
{
namespace SR = ScriptRuntime;

namespace
{
// Used for both the generated clips and the mixing, so a clip of one second is used up by one
// second of mixed frames at normal pitch.
constexpr int kToneRate = 48000;

// The resource table keeps paths in lower case, as the data-folder builder writes them.
void PresentationAddResource(const std::string& path, ::Object* object)
{
    // Changes ASCII letters and leaves other bytes alone, so UTF-8 sequences survive: "Audio/Fx_A"
    // becomes "audio/fx_a".
    std::string lower = path;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    GetResourceManager().AddResource(lower, object);
}

// Returns a complete WAV file: a 44-byte header followed by two bytes per frame. One second is
// 48000 frames, so 96000 bytes of samples and 96044 in all.
std::vector<uint8_t> PresentationToneWAV(int frames)
{
    std::vector<uint8_t> out;
    // WAV numbers are little-endian, so the low byte goes first: 16 in four bytes is 10 00 00 00.
    auto put = [&out](uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes, hence 36 for the rest of the header plus the
    // samples.
    put(36 + uint32_t(frames) * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format chunk: 16 bytes long, PCM, one channel, the sample rate, 96000 bytes per second,
    // 2 bytes per frame and 16 bits per sample. These must agree with the samples written below,
    // or the length and pitch come out wrong.
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(uint32_t(kToneRate), 4);
    put(uint32_t(kToneRate * 2), 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(uint32_t(frames) * 2, 4);
    // A 440 Hz sine with a peak of 8000, well inside the 16-bit range. Negative samples keep their
    // two's complement form: -2 is written as FE FF.
    for (int i = 0; i < frames; ++i)
        put(uint32_t(int16_t(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / kToneRate))) & 0xFFFF, 2);
    return out;
}
} // namespace

// A file that cannot be opened gives an empty string rather than an error, so a wrong path shows
// up later as missing content.
std::string ReadSourceFile(const std::string& relativePath)
{
    std::ifstream file(std::string(ORVEX_SOURCE_ROOT) + "/" + relativePath, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

Ref<OrvexEngine::TextAsset> PresentationContent::AddTextResource(const std::string& path, const std::string& text)
{
    TextAsset& asset = ScriptAPITesting::NewObject<TextAsset>();
    asset.SetScriptTextUnchecked(text);
    PresentationAddResource(path, &asset);
    Ref<OrvexEngine::TextAsset> script = SpriteKitTesting::ScriptObjectOf<OrvexEngine::TextAsset>(&asset);
    Track(script.Get());
    return script;
}

void PresentationContent::AddGameTexts()
{
    AddTextResource(TextTexts::kTextResource, ReadSourceFile("Content/Texts/Texts.xml"));
}

Ref<OrvexEngine::AudioClip> PresentationContent::AddClip(const std::string& path, double seconds)
{
    ::AudioClip& clip =
        *static_cast<::AudioClip*>(Object::CreateObjectOfClass(ClassID(AudioClip), 0, kMemAudio, kCreateObjectDefault));
    // Rounded to the nearest frame: 0.5 s gives 24000 frames.
    const std::vector<uint8_t> wav = PresentationToneWAV(int(std::lround(seconds * kToneRate)));
    clip.SetStoredData(wav.data(), wav.size(), SoundEngine::kSoundTypeWAV, SoundEngine::kFormatPCM16, false, 0);
    // The name keeps its case, unlike the resource path. A path without a slash is used whole,
    // because npos + 1 wraps to 0.
    clip.SetName(path.substr(path.rfind('/') + 1).c_str());
    clip.AwakeAfterLoad(kDidLoadFromDisk);
    PresentationAddResource(path, &clip);
    Ref<OrvexEngine::AudioClip> script = SpriteKitTesting::ScriptObjectOf<OrvexEngine::AudioClip>(&clip);
    Track(script.Get());
    return script;
}

// Registers the root without tracking it; its lifetime stays with whoever made it.
void PresentationContent::AddPrefab(const std::string& path, const Ref<OrvexEngine::GameObject>& root)
{
    PresentationAddResource(path, root->GetNativeObject());
}

void PresentationContent::AddHandlerPrefab()
{
    Ref<OrvexEngine::GameObject> go = MakeObject("AudioSourceHandler");
    go->AddComponent(SR::String::FromUtf8("AudioSource"));
    go->AddComponent<QZ_AudioSourceHandler>();
    AddPrefab(AudioTexts::kHandlerPrefab, go);
}

void PresentationContent::AddSong(const std::string& name, const std::string& clipName)
{
    Ref<OrvexEngine::GameObject> go = MakeObject("Song " + name);
    go->AddComponent<QZ_Song>();
    Ref<QZ_AudioComponent> c = go->AddComponent<QZ_AudioComponent>();
    c->clipName = SR::String::FromUtf8(clipName);
    c->isLoop = true;
    c->audioType = AudioType::Song;
    AddPrefab(AudioTexts::kSongPrefix + name, go);
}

void PresentationContent::AddVoicePrefab(const std::string& path, const std::string& clipName)
{
    Ref<OrvexEngine::GameObject> go = MakeObject("Voice " + clipName);
    go->AddComponent<QZ_Voice>();
    Ref<QZ_AudioComponent> c = go->AddComponent<QZ_AudioComponent>();
    c->clipName = SR::String::FromUtf8(clipName);
    c->audioType = AudioType::Voice;
    AddPrefab(path, go);
}

// The clip's path comes from the sound's clipName, so set that first. The handler prefab is added
// on the first call and skipped on later ones, and both resources are in place before the audio
// manager hears of the sound.
void PresentationContent::RegisterLevelSound(GameTesting::GameWorld& world, const Ref<QZ_AudioComponent>& sound)
{
    if (!m_HasHandlerPrefab)
        AddHandlerPrefab();
    m_HasHandlerPrefab = true;
    AddClip(AudioTexts::kClipPrefix + Game::Utf8(sound->clipName), 1.0);
    world.audio->AddFx(sound);
}

ManualAudio::ManualAudio()
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    // Chosen before the new manager is created, so that its sound system starts on the manual
    // output.
    SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
    // The old manager goes before the new one takes its slot.
    if (::AudioManager* old = GetAudioManagerPtr())
        DeleteObjectNow(old);
    ::AudioManager* manager = static_cast<::AudioManager*>(
        Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault));
    SetGameManager(kAudioManager, manager);
    manager->AwakeAfterLoad(kDidLoadFromDisk);
}

ManualAudio::~ManualAudio()
{
    if (::AudioManager* manager = GetAudioManagerPtr())
        DeleteObjectNow(manager);
}

void ManualAudio::Frame(GameTesting::TestClock& clock, double dt)
{
    clock.Frame(dt);
    Mix(dt);
}

void ManualAudio::Mix(double dt)
{
    GetAudioManager().UpdateAudio();
    // A step of 0.02 s is 960 frames, or 1920 floats for two channels. The samples are dropped;
    // mixing them is what moves playback forward.
    const unsigned frames = unsigned(std::lround(dt * kToneRate));
    std::vector<float> out(size_t(frames) * 2);
    GetAudioManager().GetSystem()->Mix(frames, out.data());
}
} // namespace PresentationTesting
