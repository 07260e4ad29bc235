/*
 * Runs the audio manager on an audio output that advances only when a test steps it, so playing
 * times and fades can be checked to the frame. Sounds are components on scene objects: they are
 * made first and then registered, which binds them to handlers from a pool, and are played by clip
 * name and source object. Each Frame advances time and the engine audio before the manager's
 * update, which moves fades, the voice queue and the loops that wait off screen. The tests read
 * the components' volumes and playing state together with the manager's lists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "Game/Base/GameLookup.h"
#include "Game/Presentation/Audio/AudioTexts.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/QZ_Screen.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Random.h"
#include "ScriptAPI/Transform.h"

using GameTesting::Text;
using OrvexEngine::Vector3;
using PresentationTesting::ManualAudio;
using PresentationTesting::PresentationContent;
using ScriptRuntime::Ref;
using CameraMode = QZ_GameCamera::CameraMode;

namespace AudioManagerTestsDetail
{
// The game world with two screens side by side (a at x 0, b at x 800), the
// camera on a, the pool's handler prefab and tone clips, on the manual audio output.
class QZ_AudioManagerTest : public ::testing::Test
{
protected:
    // The world is built without being started, because the handler prefab, the clips and the pool
    // size have to be in place before InitializeAndStart sets up the audio manager.
    QZ_AudioManagerTest()
        : world(false)
    {
        content.AddHandlerPrefab();
        for (const char* clip : {"Step", "Hum", "Bell", "Wind"})
            content.AddClip(std::string(AudioTexts::kClipPrefix) + clip, 0.5);
        // Stored with an underscore, while the tests ask for "Long Loop": spaces in an effect's
        // name stand for underscores in its clip name.
        content.AddClip(std::string(AudioTexts::kClipPrefix) + "Long_Loop", 3.0);
        world.audio->initialNumOfHandlers = 75;
        world.InitializeAndStart();
        // Matches the distance between the two screens, so a source at x 800 belongs to b. It is
        // set before the screens are initialised.
        world.screens->screenWidthFactorInPixels = 800.0f;
        a = Screen("a", 0.0f);
        b = Screen("b", 800.0f);
        world.screens->InitializeLevelScreens();
        world.screens->SetScreenWithoutTransition(a);
        world.camera->cameraMode = CameraMode::CameraNormal;
        audio = world.audio;
    }
    // The song table may not have been made, and a song in it may already be destroyed, so both
    // are checked before an object is removed.
    ~QZ_AudioManagerTest() override
    {
        // Song objects are kept across loads: they go with the test.
        if (audio->loadedSongs)
            for (const auto& entry : audio->loadedSongs->Entries())
                if (Game::Alive(entry.second))
                    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(entry.second->get_gameObject()));
    }
    Ref<QZ_Screen> Screen(const std::string& name, float x)
    {
        Ref<QZ_Screen> screen = world.MakeWith<QZ_Screen>(name);
        screen->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        return screen;
    }
    // A game object at x with one sound component.
    Ref<QZ_AudioComponent> Sound(const std::string& clip, float x, bool loop = false, AudioType type = AudioType::Fx,
                                 bool voice = false)
    {
        Ref<OrvexEngine::GameObject> go = world.Make(clip + " source");
        go->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        // The voice marker is added before the audio component, so it is already on the object
        // when the sound is registered.
        if (voice)
            go->AddComponent<QZ_Voice>();
        Ref<QZ_AudioComponent> c = go->AddComponent<QZ_AudioComponent>();
        c->clipName = Text(clip);
        c->isLoop = loop;
        c->audioType = type;
        return c;
    }
    // Takes in the sounds found in the scene. Sounds made after this call are unknown to the
    // manager until it runs again or AddFx is called for them.
    void Register()
    {
        audio->InitializeLevelFx();
        audio->InitializeLevelVoices();
    }
    // A frame of the game: time, the engine audio, mixing, then the game's audio update.
    void Frame(double dt = 0.05)
    {
        // The engine audio goes first, so that a clip which ended in this step is already seen as
        // ended by the manager's update.
        engineAudio.Frame(clock, dt);
        audio->UpdateAudio();
    }
    void Frames(double seconds, double dt = 0.05)
    {
        // Rounded, not cut off: 0.3 / 0.05 comes out just below 6 in doubles, and a plain cast
        // would run 5 frames.
        for (int i = 0; i < int(std::lround(seconds / dt)); ++i)
            Frame(dt);
    }
    bool Plays(const Ref<QZ_AudioComponent>& c) { return c->IsPlaying(); }

    // The order of these members matters. The audio output, the clock and the content are built
    // before the world that uses them and are destroyed after it.
    ManualAudio engineAudio;
    GameTesting::TestClock clock;
    PresentationContent content;
    GameTesting::GameWorld world;
    Ref<QZ_AudioManager> audio;
    Ref<QZ_Screen> a, b;
};
} // namespace AudioManagerTestsDetail
using namespace AudioManagerTestsDetail;

TEST_F(QZ_AudioManagerTest, SoundsAreKeyedByClipAndSourceAndRegisteredOnce)
{
    Ref<QZ_AudioComponent> step = Sound("Step", 10.0f);
    Ref<QZ_AudioComponent> otherStep = Sound("Step", 20.0f);
    // A second component on the same object with the same clip has the same key as the first one.
    Ref<QZ_AudioComponent> twin = step->get_gameObject()->AddComponent<QZ_AudioComponent>();
    twin->clipName = Text("Step");
    Ref<QZ_AudioComponent> voice = Sound("Bell", 0.0f, false, AudioType::Voice, true);
    Register();

    const int32_t id = step->get_gameObject()->GetInstanceID();
    ASSERT_LT(id, 0) << "objects made at run time have negative ids";
    // The key is the clip name followed directly by the object's instance id, so an id of -12
    // gives "Step-12".
    EXPECT_EQ("Step" + std::to_string(id),
              Game::Utf8(QZ_AudioManager::GetFxName(Text("Step"), step->get_gameObject())));
    EXPECT_EQ(2, audio->Fx->get_Count()) << "the same clip on two objects is two sounds; the twin is one of them";
    // Exactly one of the two must hold a handler. Which one depends on the order of the scene
    // query, so the test goes on with whichever it is.
    EXPECT_NE(step->HasHandler(), twin->HasHandler()) << "both components of one key were given a handler";
    if (twin->HasHandler())
        step = twin; // the scene query found the twin first: it is the one used
    EXPECT_EQ(1, audio->Voice->get_Count());
    EXPECT_TRUE(QZ_AudioManager::IsVoice(voice));
    EXPECT_FALSE(audio->Fx->ContainsKey(QZ_AudioManager::GetFxName(Text("Bell"), voice->get_gameObject())))
        << "a voice was registered as an effect";

    EXPECT_TRUE(audio->PlayFx(Text("Step"), step->get_gameObject()));
    EXPECT_TRUE(Plays(step));
    EXPECT_FALSE(Plays(otherStep)) << "the other object's step played";
    EXPECT_FLOAT_EQ(0.5f, step->GetVolume()) << "the effect target with the defaults";
    EXPECT_FALSE(audio->PlayFx(Text("Nothing"), step->get_gameObject())) << "an unknown key played";
}

TEST_F(QZ_AudioManagerTest, OneShotsRestartWhileLoopsGoOnUntouched)
{
    Ref<QZ_AudioComponent> step = Sound("Step", 10.0f);
    Ref<QZ_AudioComponent> hum = Sound("Hum", 10.0f, true);
    Register();
    // Played at 0 s and again at 0.3 s. At 0.65 s the second play is 0.35 s into the half-second
    // clip and still sounds; at 0.85 s it is 0.55 s old and has ended.
    ASSERT_TRUE(audio->PlayFx(Text("Step"), step->get_gameObject()));
    Frames(0.3);
    ASSERT_TRUE(audio->PlayFx(Text("Step"), step->get_gameObject()));
    Frames(0.35);
    EXPECT_TRUE(Plays(step)) << "the second play did not start the half-second clip again";
    Frames(0.2);
    EXPECT_FALSE(Plays(step)) << "the one-shot outlived its clip";

    ASSERT_TRUE(audio->PlayFx(Text("Hum"), hum->get_gameObject()));
    Frame();
    // A volume that no play would set. If the request below started the loop again, the volume
    // would go back to the effect target and give it away.
    hum->SetVolume(0.125f);
    audio->fxPaused = true; // keeps the per-frame volume update out of the way
    EXPECT_TRUE(audio->PlayFx(Text("Hum"), hum->get_gameObject()));
    EXPECT_FLOAT_EQ(0.125f, hum->GetVolume()) << "a running loop was played again";
    EXPECT_EQ(1u, audio->insideScreenLoopsFxPlaying.size());
    EXPECT_TRUE(audio->PlayFx(Text("Hum"), hum->get_gameObject()));
    EXPECT_EQ(1u, audio->insideScreenLoopsFxPlaying.size()) << "the watched loop was listed twice";
}

TEST_F(QZ_AudioManagerTest, LoopsRequestedOffScreenWaitAndFollowTheCamera)
{
    Ref<QZ_AudioComponent> hum = Sound("Long Loop", 800.0f, true);
    Ref<QZ_AudioComponent> bell = Sound("Bell", 800.0f);
    Register();
    Ref<OrvexEngine::GameObject> source = hum->get_gameObject();
    // A one-shot off screen is refused outright, while a loop is refused for now but remembered.
    EXPECT_FALSE(audio->PlayFx(Text("Bell"), bell->get_gameObject())) << "an effect on another screen played";
    // The last argument asks for a fade-in. The wish is kept with the waiting loop and used when
    // it starts. The result is false because nothing sounds yet.
    EXPECT_FALSE(audio->PlayFx(Text("Long Loop"), source, false, true));
    EXPECT_FALSE(audio->PlayFx(Text("Long Loop"), source, false, true));
    EXPECT_EQ(1u, audio->outOfScreenLoopsFxPlaying.size()) << "the waiting loop was listed twice";
    EXPECT_FALSE(Plays(hum));
    EXPECT_TRUE(audio->IsFxPlaying(Text("Long Loop"), source)) << "a waiting loop counts as playing";

    world.screens->SetScreenWithoutTransition(b);
    Frame();
    EXPECT_TRUE(Plays(hum)) << "the loop did not start when the camera came";
    // The first step of the fade: 0.05 s at 0.1 per second gives 0.005.
    EXPECT_NEAR(0.05f * 0.1f, hum->GetVolume(), 1e-6f) << "it did not start with the fade-in it was asked with";
    Frames(1.0);
    world.screens->SetScreenWithoutTransition(a);
    const float before = hum->GetVolume();
    Frame();
    // The loop is listed as waiting from the first frame off screen, while it is still fading out.
    EXPECT_EQ(1u, audio->outOfScreenLoopsFxPlaying.size()) << "the loop does not wait again";
    EXPECT_NEAR(before - 0.05f * 0.1f, hum->GetVolume(), 1e-5f) << "it did not fade out at fadeOutFxSpeed";
    // The volume had climbed to about 0.105, which takes a little over 1 s to fade at 0.1 per
    // second, so 2 s are enough.
    Frames(2.0);
    EXPECT_FALSE(Plays(hum)) << "the fade-out did not stop it";

    // The loop is silent at this point but still waits for its screen. The stop has to clear that
    // entry, or the loop would come back with the camera.
    audio->StopFx(Text("Long Loop"), source, false);
    EXPECT_TRUE(audio->outOfScreenLoopsFxPlaying.empty()) << "a stop without fade left it waiting";
    world.screens->SetScreenWithoutTransition(b);
    Frame();
    EXPECT_FALSE(Plays(hum)) << "a stopped loop started when its screen came back";
}

TEST_F(QZ_AudioManagerTest, AudibilityFollowsTheCameraMode)
{
    Ref<OrvexEngine::GameObject> near = world.Make("near");
    near->get_transform()->set_position(Vector3(10.0f, 0.0f, 0.0f));
    Ref<OrvexEngine::GameObject> far = world.Make("far");
    // Far away in height as well, so the void cases show that only the distance along x is
    // measured.
    far->get_transform()->set_position(Vector3(800.0f, 900.0f, 0.0f));
    const struct
    {
        CameraMode mode;
        float cameraX;
        bool transitioning;
        Ref<QZ_Screen> current, last;
        bool nearAudible, farAudible;
        const char* name;
    } cases[] = {
        {CameraMode::CameraNormal, 0, false, a, b, true, false, "normal: the current screen only"},
        {CameraMode::CameraNormal, 0, true, a, b, true, true, "normal, moving between screens: the last one too"},
        {CameraMode::CameraVoid, 240, false, a, b, true, true, "void: within 560 of the camera, at any height"},
        {CameraMode::CameraVoid, 239, false, a, b, true, false, "void: 561 away"},
        {CameraMode::CameraVoid, 1371, false, a, b, false, false, "void: both out of reach"},
        {CameraMode::ZoomIn, 0, false, a, b, true, true, "zoom in: everything"},
        {CameraMode::ZoomOut, 0, false, a, b, true, true, "zoom out: everything"},
        {CameraMode::CameraMenu, 0, false, a, b, true, true, "menu: everything"},
    };
    // The distances in the void mode are 800 - 240 = 560, just audible, and 800 - 239 = 561, just
    // not. At 1371 the far source is 571 away and the near one 1361.
    for (const auto& c : cases)
    {
        world.camera->cameraMode = c.mode;
        world.camera->isTransitioning = c.transitioning;
        // The screens are written directly instead of through a screen change, so that each row
        // controls the last and the current screen independently.
        world.screens->lastScreen = c.last;
        world.screens->currentScreen = c.current;
        world.camera->get_transform()->set_position(Vector3(c.cameraX, 0.0f, -10.0f));
        EXPECT_EQ(c.nearAudible, audio->IsFxClose(near, false)) << c.name;
        EXPECT_EQ(c.farAudible, audio->IsFxClose(far, false)) << c.name;
        EXPECT_TRUE(audio->IsFxClose(far, true)) << c.name << ": ignorePosition";
    }
}

TEST_F(QZ_AudioManagerTest, QueuedVoicesPlayInTurnAndDuckTheEffectsFromHalfToAQuarter)
{
    content.AddClip("Voices/Hello", 6.0);
    content.AddClip("Voices/Bye", 1.0);
    Ref<QZ_AudioComponent> hello = Sound("Hello", 0.0f, false, AudioType::Voice, true);
    Ref<QZ_AudioComponent> bye = Sound("Bye", 0.0f, false, AudioType::Voice, true);
    Ref<QZ_AudioComponent> hum = Sound("Long Loop", 10.0f, true);
    Register();
    ASSERT_TRUE(audio->PlayFx(Text("Long Loop"), hum->get_gameObject()));
    // Both voices are only queued here. The update starts the first, and the second has to wait
    // until the first has ended.
    audio->PlayVoice(Text("Hello"), hello->get_gameObject());
    audio->PlayVoice(Text("Bye"), bye->get_gameObject());
    EXPECT_FALSE(Plays(hello)) << "a queued voice started before the update";
    Frame();
    EXPECT_TRUE(Plays(hello));
    EXPECT_FLOAT_EQ(0.35f, hello->GetVolume()) << "the voice target with the defaults";
    EXPECT_TRUE(audio->IsVoiceInQueue(Text("Bye"), bye->get_gameObject()));
    EXPECT_FALSE(Plays(bye));

    // Each row holds a time and the factor expected then. The factor falls by 0.1 per second, so
    // it reaches 0.75 after 2.5 s and 0.5 after 5 s, and then stays there.
    const float ducking[][2] = {{2.45f, 0.75f}, {4.95f, 0.5f}, {5.45f, 0.5f}};
    for (const auto& d : ducking)
    {
        // Runs frames up to a moment on the clock instead of a number of frames. The 1e-6 keeps
        // rounding in the summed time from costing an extra frame.
        while (clock.Now() < 100.0 + 0.04 + 0.05 + d[0] - 1e-6)
            Frame();
        EXPECT_NEAR(d[1], audio->playingVoiceFXFactor, 1e-4f) << "at " << d[0] << " s";
        // The effect target of 0.5 is multiplied by the factor, so the loop goes from 0.5 down to
        // 0.25.
        EXPECT_NEAR(d[1] * 0.5f, hum->GetVolume(), 1e-4f) << "the effect does not follow the ducking";
    }
    EXPECT_TRUE(Plays(hello));
    // Takes the first voice past its 6 s, so it ends by itself and the next one leaves the queue.
    Frames(0.6);
    EXPECT_FALSE(Plays(hello));
    EXPECT_TRUE(Plays(bye)) << "the second voice did not follow the first";
    EXPECT_FALSE(audio->IsVoiceInQueue(Text("Bye"), bye->get_gameObject()));
    Frames(1.1);
    EXPECT_FALSE(audio->IsVoicePlaying());
    // From 0.5 back to 1 at 0.1 per second takes 5 s. The extra time since the second voice ended
    // covers the last step.
    Frames(5.0);
    EXPECT_NEAR(1.0f, audio->playingVoiceFXFactor, 1e-4f) << "the effects did not recover at the same rate";
    EXPECT_NEAR(0.5f, hum->GetVolume(), 1e-4f);

    // The last argument passes by the queue, so the voice sounds before any update has run.
    audio->PlayVoice(Text("Hello"), hello->get_gameObject(), true);
    EXPECT_TRUE(Plays(hello)) << "a voice past the queue did not start at once";
    Frames(0.5);
    EXPECT_FLOAT_EQ(1.0f, audio->playingVoiceFXFactor) << "a voice past the queue ducked the effects";
}

TEST_F(QZ_AudioManagerTest, YieldMarksAndStopsShapeTheQueue)
{
    content.AddClip("Voices/Hello", 2.0);
    content.AddClip("Voices/Bye", 5.0);
    content.AddClip("Voices/Later", 2.0);
    Ref<QZ_AudioComponent> hello = Sound("Hello", 0.0f, false, AudioType::Voice, true);
    Ref<QZ_AudioComponent> bye = Sound("Bye", 0.0f, false, AudioType::Voice, true);
    Ref<QZ_AudioComponent> later = Sound("Later", 0.0f, false, AudioType::Voice, true);
    Register();
    audio->PlayVoice(Text("Hello"), hello->get_gameObject());
    audio->PlayVoice(Text("Later"), later->get_gameObject());
    Frame();
    // One marked voice is playing and the other is still queued. The next PlayVoice treats them
    // differently: the first fades out, the second is simply dropped.
    audio->FadeOutWhenAnotherVoiceIsPlayed(Text("Hello"), hello->get_gameObject());
    audio->FadeOutWhenAnotherVoiceIsPlayed(Text("Later"), later->get_gameObject());
    audio->PlayVoice(Text("Bye"), bye->get_gameObject());
    EXPECT_FALSE(audio->IsVoiceInQueue(Text("Later"), later->get_gameObject()))
        << "a marked voice that was only queued stayed in the queue";
    EXPECT_TRUE(audio->voicesToFadeOutWhenAnotherIsPlayed->Count() == 0) << "the marks were not used up";
    Frame();
    EXPECT_LT(hello->GetVolume(), 0.35f) << "the marked playing voice does not fade out";
    // Long enough for the marked voice to be gone, yet within the 5 s of the one that follows it.
    Frames(4.0);
    EXPECT_FALSE(Plays(hello));
    EXPECT_TRUE(Plays(bye)) << "the voice played after the marked one did not start";

    audio->StopVoice(Text("Bye"), bye->get_gameObject(), false);
    EXPECT_FALSE(Plays(bye));
    // Queued and stopped with no frame in between, so the stop has to act on the queue and not on
    // a playing voice.
    audio->PlayVoice(Text("Hello"), hello->get_gameObject());
    audio->StopVoice(Text("Hello"), hello->get_gameObject(), false);
    EXPECT_FALSE(audio->IsVoiceInQueue(Text("Hello"), hello->get_gameObject())) << "stopping a queued voice kept it";
}

TEST_F(QZ_AudioManagerTest, AFrameLongerThanATenthFreezesFadesAndTheQueue)
{
    content.AddClip("Voices/Hello", 1.0);
    Ref<QZ_AudioComponent> hello = Sound("Hello", 0.0f, false, AudioType::Voice, true);
    Ref<QZ_AudioComponent> hum = Sound("Long Loop", 800.0f, true);
    Ref<QZ_AudioComponent> wind = Sound("Wind", 0.0f, true);
    Register();
    ASSERT_TRUE(audio->PlayFx(Text("Wind"), wind->get_gameObject(), false, true));
    Frame();
    // The volume after one step of the fade-in, the value the long frame must leave alone.
    const float wound = wind->GetVolume();
    audio->PlayFx(Text("Long Loop"), hum->get_gameObject());
    // Moving to b: the wind on a stays audible, the loop on b becomes so.
    world.screens->SetScreenWithoutTransition(b);
    // During the move both screens count: the wind on the last screen keeps sounding, and the loop
    // on the new one becomes audible.
    world.camera->isTransitioning = true;
    audio->PlayVoice(Text("Hello"), hello->get_gameObject());
    // Twice the limit of 0.1 s. Fades and the queue stand still in such a frame, but the check of
    // which loops are audible still runs.
    Frame(0.2);
    EXPECT_FALSE(Plays(hello)) << "a queued voice started in a long frame";
    EXPECT_TRUE(Plays(hum)) << "the waiting loop did not move on in a long frame";
    EXPECT_FLOAT_EQ(wound, wind->GetVolume()) << "a fade advanced in a long frame";
    Frame();
    EXPECT_TRUE(Plays(hello));
    // One ordinary step of 0.005. The time of the long frame is not made up later, or the volume
    // would have jumped further.
    EXPECT_NEAR(wound + 0.005f, wind->GetVolume(), 1e-6f) << "the fade did not go on afterwards";
}

TEST_F(QZ_AudioManagerTest, VolumesAreClampedAndFollowTheModifiers)
{
    const struct
    {
        float asked, stored;
    } clamps[] = {{1.7f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    // The three volumes are stored separately, and each is limited to the range from 0 to 1, with
    // both ends allowed.
    for (const auto& c : clamps)
    {
        audio->SetFXVolume(c.asked);
        audio->SetVoiceVolume(c.asked);
        audio->SetSongVolume(c.asked);
        EXPECT_FLOAT_EQ(c.stored, audio->GetFXVolume()) << c.asked;
        EXPECT_FLOAT_EQ(c.stored, audio->GetVoiceVolume()) << c.asked;
        EXPECT_FLOAT_EQ(c.stored, audio->GetSongVolume()) << c.asked;
    }
    Ref<QZ_AudioComponent> step = Sound("Step", 0.0f);
    Register();
    audio->SetFXVolume(0.5f);
    audio->PlayFx(Text("Step"), step->get_gameObject());
    audio->SetFXVolume(0.9f);
    // Read without a frame in between: the setter itself passes the new volume on to the sounds
    // that are already registered.
    EXPECT_FLOAT_EQ(0.9f, step->GetVolume()) << "a registered effect did not take the new volume";

    // While this switch is on, volumes read as 1 and the request for 0.2 does not reach the
    // source. Once it is off, the 0.9 from before shows again.
    world.world->disableSoundVolumeModifications = true;
    audio->SetFXVolume(0.2f);
    EXPECT_FLOAT_EQ(1.0f, step->GetVolume()) << "fixed volumes read other than 1";
    world.world->disableSoundVolumeModifications = false;
    EXPECT_FLOAT_EQ(0.9f, step->GetVolume()) << "the source's volume changed while volumes were fixed";
}

TEST_F(QZ_AudioManagerTest, ThePoolGrowsPastItsHandlersAndKeepsThemForTheNextLevel)
{
    ASSERT_EQ(75, audio->audioSourceManager->GetHandlerCount());
    std::vector<Ref<QZ_AudioComponent>> sounds;
    for (int i = 0; i < 80; ++i)
        sounds.push_back(Sound("Step", float(i)));
    Register();
    // The pool grows by exactly the five handlers it lacks and not by a larger block.
    EXPECT_EQ(80, audio->audioSourceManager->GetHandlerCount()) << "80 sounds on 75 handlers";
    std::set<const QZ_AudioSourceHandler*> handlers;
    // Collects the handlers by address, so two sounds on one handler would make the set smaller
    // than 80.
    for (const auto& s : sounds)
        handlers.insert(s->mHandler.Get());
    EXPECT_EQ(80u, handlers.size()) << "two sounds share a handler";
    // Index 79 is the last handler, one of those made when the first 75 had run out.
    EXPECT_EQ(audio->get_transform(),
              (*audio->audioSourceManager->mAudioSourceHandlerList)[79]->get_transform()->get_parent())
        << "a handler made during play is not the manager's child (it would not survive level loads)";

    // The end of a level stops the sounds and frees the handlers but does not destroy them, so the
    // count stays at its highest.
    audio->EndLevel();
    EXPECT_EQ(80, audio->audioSourceManager->GetHandlerCount()) << "the pool shrank";
    for (const auto& s : sounds)
        EXPECT_FALSE(s->IsPlaying());
    Ref<QZ_AudioComponent> next = Sound("Bell", 0.0f);
    audio->InitializeLevelFx();
    EXPECT_EQ((*audio->audioSourceManager->mAudioSourceHandlerList)[0], next->mHandler)
        << "the next level does not bind from the front of the pool";
}

// A level's sounds take the pool's free handlers front first, past those
// still taken by sounds the level does not register; a sound whose clip is
// missing leaves the handler it was offered to the next sound.
TEST_F(QZ_AudioManagerTest, ALevelsSoundsTakeTheFreeHandlersInTurnAndAMissingClipPassesItsOn)
{
    QZ_AudioSourceManager& pool = *audio->audioSourceManager;
    // Finds the place of a sound's handler in the pool. The -1 for no match lies outside the
    // expected indices, so it would fail the comparisons below.
    auto indexOf = [&](const Ref<QZ_AudioComponent>& c)
    {
        for (int32_t i = 0; i < pool.GetHandlerCount(); i++)
            if ((*pool.mAudioSourceHandlerList)[i] == c->mHandler)
                return i;
        return -1;
    };
    // Handlers 0 and 2 stay taken by sounds of another level; 1 and 3 were freed.
    std::vector<Ref<QZ_AudioComponent>> before;
    for (int i = 0; i < 4; i++)
    {
        before.push_back(Sound("Hum", float(i)));
        // Added one at a time and not through the scene query, so the binding order is known:
        // sound i gets handler i.
        audio->AddFx(before.back());
        ASSERT_EQ(i, indexOf(before.back()));
    }
    before[1]->ReleaseHandler();
    before[3]->ReleaseHandler();
    // Inactive objects are not found by the scene query, so these sounds are not registered again,
    // while the first and third go on holding their handlers.
    for (const auto& c : before)
        c->get_gameObject()->SetActive(false);

    LogRecorder log;
    std::vector<Ref<QZ_AudioComponent>> heard, silent;
    // The two missing clips stand between existing ones. If one of them used up the handler it was
    // offered, a later sound would end up at a higher index.
    for (const char* clip : {"Step", "NoSuchClip", "Bell", "NoSuchClipEither", "Wind", "Long_Loop"})
        (std::string(clip).starts_with("NoSuchClip") ? silent : heard).push_back(Sound(clip, 10.0f));
    audio->InitializeLevelFx();
    // A set, because the scene query may find the sounds in any order: which handlers are used is
    // fixed, but not who gets which.
    std::set<int32_t> taken;
    for (const auto& c : heard)
    {
        EXPECT_TRUE(c->HasHandler()) << Game::Utf8(c->clipName);
        taken.insert(indexOf(c));
    }
    EXPECT_EQ((std::set<int32_t>{1, 3, 4, 5}), taken) << "the sounds skipped a free handler or shared one";
    for (const auto& c : silent)
        EXPECT_FALSE(c->HasHandler()) << Game::Utf8(c->clipName);
    // There were enough free handlers, so the pool must not have grown.
    EXPECT_EQ(75, pool.GetHandlerCount());
}

TEST_F(QZ_AudioManagerTest, SongsFadeSwitchSetsAndKeepOnlyTheCurrentOnesLoaded)
{
    for (const char* clip : {"Theme", "Theme_N", "Boss", "Boss_N"})
        content.AddClip(std::string(AudioTexts::kClipPrefix) + clip, 20.0);
    content.AddSong("Theme", "Theme");
    content.AddSong("Theme_N", "Theme_N");
    content.AddSong("Boss", "Boss");
    content.AddSong("Boss_N", "Boss_N");

    // The caller names the song without its set. The manager picks the recording, here the one
    // ending in _N, and still reports the plain name.
    audio->PlaySong(Text("Theme"), false);
    ASSERT_TRUE(audio->Song);
    EXPECT_EQ("Theme_N", Game::Utf8(audio->Song->clipName)) << "the new set plays by default";
    EXPECT_EQ("Theme", Game::Utf8(audio->GetSongName()));
    EXPECT_TRUE(audio->loadedSongs->ContainsKey(Text("Theme"))) << "the other set's recording was not preloaded";
    // 0.2 per second up to 0.7 x 0.5: 1.75 s (a frame more for the sum's rounding).
    Frames(1.7);
    // 1.7 s at 0.2 per second gives 0.34, one step short of the target of 0.35.
    EXPECT_TRUE(audio->fadingInSong);
    EXPECT_NEAR(0.34f, audio->Song->GetVolume(), 1e-4f);
    Frames(0.1);
    EXPECT_FALSE(audio->fadingInSong) << "the fade-in did not end at 1.75 s";
    EXPECT_FLOAT_EQ(0.35f, audio->Song->GetVolume());

    audio->FadeOutSong();
    Frames(1.15);
    // After 1.15 s the volume has dropped by 0.345, so a last 0.005 is left. The next frame takes
    // it to 0 and the song falls silent.
    EXPECT_TRUE(audio->Song->IsPlaying()) << "0.35 at 0.3 per second lasts about 1.17 s";
    Frames(0.05);
    EXPECT_FALSE(audio->Song->IsPlaying());
    EXPECT_FLOAT_EQ(0.0f, audio->Song->GetVolume());
    EXPECT_TRUE(audio->Song->BoundHandler()) << "a faded-out song lost its source (paused, not stopped)";
    // The song is already the current one, so the call changes nothing, even though the song has
    // faded out.
    audio->PlaySong(Text("Theme"), false);
    EXPECT_FALSE(audio->Song->IsPlaying()) << "playing the current song again restarted it";

    // Kept as a bare address for comparison only, to show that the same handler is used after the
    // set has been switched twice.
    const QZ_AudioSourceHandler* held = audio->Song->mHandler.Get();
    audio->SetNewSongs(false);
    EXPECT_EQ("Theme", Game::Utf8(audio->Song->clipName)) << "the set switch did not change the recording";
    EXPECT_EQ("Theme", Game::Utf8(audio->GetSongName()));
    EXPECT_TRUE(audio->Song->IsPlaying());
    EXPECT_TRUE(audio->fadingInSong);
    audio->SetNewSongs(true);
    EXPECT_EQ("Theme_N", Game::Utf8(audio->Song->clipName));
    EXPECT_EQ(held, audio->Song->mHandler.Get()) << "a song that starts again took another handler";
    const int32_t handlers = audio->audioSourceManager->GetHandlerCount();
    // The switches alternate and end on false, so the songs after this play from the set without
    // the _N ending. Each switch has to reuse a handler, or the count would climb.
    for (int i = 0; i < 10; ++i)
        audio->SetNewSongs(i % 2 == 0);
    EXPECT_EQ(handlers, audio->audioSourceManager->GetHandlerCount()) << "switching sets used up the pool";

    audio->PlaySong(Text("Boss"), false);
    // Another song asked for ahead of time. The end of the level must not keep it, since it
    // belongs neither to the current song nor to its other recording.
    audio->PreloadSong(Text("Later"));
    audio->PlaySong(Text(""), false);
    EXPECT_FALSE(audio->Song->IsPlaying()) << "an empty name did not stop the song";
    EXPECT_EQ("Boss", Game::Utf8(audio->GetSongName())) << "an empty name changed the song's name";
    audio->EndLevel();
    std::vector<std::string> kept;
    for (const auto& entry : audio->loadedSongs->Entries())
        kept.push_back(Game::Utf8(entry.first));
    // Sorted, because the order of the table's entries is not what is being tested.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ((std::vector<std::string>{"Boss", "Boss_N"}), kept) << "only the current song's two recordings stay";
}

TEST_F(QZ_AudioManagerTest, RandomSoundsReachEveryEffectAndMissingClipsLeaveNoHandler)
{
    Ref<QZ_AudioComponent> step = Sound("Step", 0.0f);
    Ref<QZ_AudioComponent> bell = Sound("Bell", 0.0f);
    Ref<QZ_AudioComponent> wind = Sound("Wind", 0.0f);
    Register();
    // The draws of Random.Range(0, 3) that pick each entry, found by trying seeds.
    std::set<std::string> played;
    // Stops as soon as the three effects have been heard, and after 63 seeds at the latest, so an
    // effect that can never be drawn ends in a failed comparison and not in an endless loop.
    for (uint32_t seed = 1; seed < 64 && played.size() < 3; ++seed)
    {
        OrvexEngine::SetRandomState(OrvexEngine::MakeRandomStateFromSeed(seed));
        // Silences the previous draw, so a sound heard below was started by this seed.
        audio->StopAllFxSounds();
        // The argument is the excluded upper end of the draw, so 3 covers the entries 0, 1 and 2,
        // and the 1 used further down can only give 0.
        audio->PlayRandomSound(3);
        for (const auto& c : {step, bell, wind})
            if (c->IsPlaying())
                played.insert(Game::Utf8(c->clipName));
    }
    EXPECT_EQ((std::set<std::string>{"Bell", "Step", "Wind"}), played) << "an effect never played at random";
    audio->StopAllFxSounds();
    audio->PlayRandomSound(1);
    EXPECT_TRUE(audio->Fx->Entries().front().second->IsPlaying()) << "a draw of 0 did not play the first effect";

    LogRecorder log;
    Ref<QZ_AudioComponent> lost = Sound("NoSuchClip", 0.0f);
    audio->AddFx(lost);
    EXPECT_FALSE(lost->HasHandler()) << "a component without its clip kept a handler";
    // Gets the handler that the silent component was offered and did not keep. The checks below
    // would catch a silent component that still acted on it.
    Ref<QZ_AudioComponent> after = Sound("Bell", 5.0f);
    audio->AddFx(after);
    audio->PlayFx(Text("NoSuchClip"), lost->get_gameObject());
    EXPECT_FALSE(after->IsPlaying()) << "the silent component played another component's sound";
    lost->ReleaseHandler();
    EXPECT_TRUE(after->BoundHandler()) << "releasing the silent component freed another's handler";
    // Adding and then playing the silent component reports the missing clip once, not at each use.
    EXPECT_EQ(1, log.Count("The clip 'NoSuchClip' of 'NoSuchClip source' cannot be found: the sound stays silent."));

    // After a level end the pool rebinds handlers: an old component the next
    // level does not register (its object inactive) must not reach its former one.
    audio->EndLevel();
    // Without this the next level would register the old sounds again, and none would be left with
    // an outdated handler.
    for (const auto& old : {step, bell, wind})
        old->get_gameObject()->SetActive(false);
    Ref<QZ_AudioComponent> newcomer = Sound("Wind", 7.0f);
    audio->InitializeLevelFx();
    // An old component keeps its reference to the handler after the level has ended, so an equal
    // reference does not mean ownership. Playing and releasing must check which sound the handler
    // is bound to now.
    Ref<QZ_AudioComponent> former;
    for (const auto& old : {step, bell, wind})
        if (old->mHandler == newcomer->mHandler)
            former = old;
    ASSERT_TRUE(former) << "the newcomer did not take the first handler back from an old sound";
    former->Play();
    EXPECT_FALSE(newcomer->IsPlaying()) << "an old component played the sound now bound to its former handler";
    former->ReleaseHandler();
    EXPECT_TRUE(newcomer->BoundHandler()) << "an old component freed its former handler's new sound";
}

TEST_F(QZ_AudioManagerTest, VoiceClipsAreFoundInTheirFoldersAndANameWithoutOneInTheRoot)
{
    QZ_AudioSourceManager& pool = *audio->audioSourceManager;
    LogRecorder log;
    const struct
    {
        const char* clip;
        bool japanese;
        const char* folder;
    } folders[] = {
        {"W01-L02-Intro", false, "W01/L02"},
        {"JP_W01-L02-Intro", true, "W01/L02"},
        {"Intro", false, ""},
        {"AB-C", true, ""},
    };
    for (const auto& f : folders)
    {
        // The version flag and the chosen language are set together for each case, so the two
        // always agree.
        world.world->isJapaneseVersion = f.japanese;
        world.text->selectedLanguage = f.japanese ? Language::Japanese : Language::English;
        EXPECT_EQ(f.folder, Game::Utf8(pool.GetVoiceFolder(Text(f.clip)))) << f.clip;
    }
    EXPECT_EQ(2u, log.Logs().size()) << "each clip name without a folder is reported once";
    pool.GetVoiceFolder(Text("Intro"));
    // Asking again for a name that was already reported must not add a second line to the log.
    EXPECT_EQ(2u, log.Logs().size()) << "a clip name without a folder was reported twice";

    world.world->isJapaneseVersion = false;
    world.text->selectedLanguage = Language::English;
    content.AddClip("Voices/W01/L02/W01-L02-Intro", 1.0);
    content.AddClip("Voices/Intro", 1.0);
    content.AddClip(std::string(AudioTexts::kClipPrefix) + "Big_Bell", 1.0);
    // The folder and the full name are joined, giving Voices/W01/L02/W01-L02-Intro: the name keeps
    // the parts that also form the path.
    EXPECT_TRUE(pool.GetClip(Text("W01-L02-Intro"), AudioType::Voice));
    EXPECT_TRUE(pool.GetClip(Text("Intro"), AudioType::Voice)) << "a voice without a folder is not at the root";
    EXPECT_TRUE(pool.GetClip(Text("Big Bell"), AudioType::Fx)) << "spaces of an effect's name are not underscores";
    // The kind of sound decides where to look, so an effect's clip is not found when it is asked
    // for as a voice.
    EXPECT_FALSE(pool.GetClip(Text("Big Bell"), AudioType::Voice));
}

TEST_F(QZ_AudioManagerTest, PauseHoldsEverythingButExemptSoundsAndUnpauseFadesTheSongIn)
{
    // Only the _N recording gets a clip and a song here, since that is the set played by default.
    content.AddClip(std::string(AudioTexts::kClipPrefix) + "Theme_N", 20.0);
    content.AddSong("Theme_N", "Theme_N");
    content.AddClip("Voices/Hello", 5.0);
    Ref<QZ_AudioComponent> hum = Sound("Long Loop", 0.0f, true);
    Ref<QZ_AudioComponent> wind = Sound("Wind", 0.0f, true);
    Ref<QZ_AudioComponent> hello = Sound("Hello", 0.0f, false, AudioType::Voice, true);
    Register();
    audio->PlaySong(Text("Theme"), false);
    audio->PlayFx(Text("Long Loop"), hum->get_gameObject());
    audio->PlayFx(Text("Wind"), wind->get_gameObject());
    // The exemption belongs to one clip on one source. The other loop has none and serves as the
    // comparison.
    audio->PreventFxFromPausing(Text("Wind"), wind->get_gameObject());
    // Started past the queue, so the voice is already sounding when the pause comes.
    audio->PlayVoice(Text("Hello"), hello->get_gameObject(), true);
    Frames(0.5);
    audio->Pause();
    EXPECT_FALSE(hum->IsPlaying());
    EXPECT_FALSE(hello->IsPlaying());
    EXPECT_FALSE(audio->Song->IsPlaying());
    EXPECT_TRUE(wind->IsPlaying()) << "an exempt effect was paused";
    EXPECT_TRUE(audio->fxPaused && audio->voicePaused && audio->songPaused);
    audio->Unpause();
    // Checked with no frame in between: Unpause itself starts the sounds again and does not leave
    // that to the next update.
    EXPECT_TRUE(hum->IsPlaying() && hello->IsPlaying() && audio->Song->IsPlaying());
    EXPECT_TRUE(audio->fadingInSong) << "the song did not fade back in";
    EXPECT_FALSE(audio->fxPaused || audio->voicePaused || audio->songPaused);

    audio->DisablePlayFX();
    audio->StopFx(Text("Long Loop"), hum->get_gameObject());
    EXPECT_FALSE(audio->PlayFx(Text("Long Loop"), hum->get_gameObject())) << "an effect started while disabled";
    // Reset allows effects again and stops what is playing, the voice included. The exempt loop is
    // left alone, as it was during the pause.
    audio->Reset();
    EXPECT_TRUE(audio->IsPlayFXEnabled());
    EXPECT_TRUE(wind->IsPlaying()) << "stop-all stopped an exempt effect";
    EXPECT_FALSE(hello->IsPlaying());
}

TEST_F(QZ_AudioManagerTest, TheNoTVModeSilencesTheTVObjectsOwnEffectsOnly)
{
    content.AddClip(std::string(AudioTexts::kClipPrefix) + AudioTexts::kTVModeClips[0], 0.5);
    Ref<QZ_AudioComponent> tv = Sound(AudioTexts::kTVModeClips[0], 0.0f);
    // The object is recognised by its name, so the other source with the same clip, made without
    // this name, is not affected by the mode.
    tv->get_gameObject()->set_name(Text(AudioTexts::kTVModeObject));
    Ref<QZ_AudioComponent> other = Sound(AudioTexts::kTVModeClips[0], 10.0f);
    Register();
    audio->SetNoTVMode(true);
    EXPECT_FALSE(audio->PlayFx(Text(AudioTexts::kTVModeClips[0]), tv->get_gameObject()))
        << "the TV object's effect played in the no-TV mode";
    EXPECT_TRUE(audio->PlayFx(Text(AudioTexts::kTVModeClips[0]), other->get_gameObject()))
        << "the same clip on another object was silenced";
    audio->SetNoTVMode(false);
    // The sound stayed registered while the mode was on, so turning the mode off is enough to play
    // it again.
    EXPECT_TRUE(audio->PlayFx(Text(AudioTexts::kTVModeClips[0]), tv->get_gameObject()));
}
