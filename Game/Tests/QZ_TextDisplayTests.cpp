/*
 * Drives signs whose text fades in and out as the player enters and leaves their triggers, and
 * checks state, alpha, line breaks, voice and language. The fixture builds a world with two
 * screens, a font and the player; GiveTexts fills the level's text pack and can add a voice,
 * MakeDisplay builds a sign with its mesh and triggers, and Start makes it ready. Enter and Exit
 * then report the player to a trigger, and Frames runs the logic and the sound and notes what the
 * voice did. State and alpha follow from the number of frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameTexts.h"
#include "Game/Base/LevelFlowTexts.h"
#include "Game/LevelObjects/QZ_LogicTriggers.h"
#include "Game/LevelObjects/QZ_TextDisplay.h"
#include "Game/Physics/QZ_InputManager.h"
#include "Game/Physics/QZ_PhysicsSolidMovable.h"
#include "Game/Tests/LevelFlowTestSupport.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/SmallGameServices.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using GameTesting::GameWorld;
using GameTesting::TestClock;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using State = QZ_Logic::LogicState;

namespace TextDisplayTestsDetail
{
// The texts' voices lie in their own folder of the voices folder.
constexpr const char* kVoiceFolder = "Signs";

// The members are destroyed in reverse order, so the world goes before the content and the
// engine's audio, which are declared ahead of it.
class TextDisplayTest : public ::testing::Test
{
protected:
    PresentationTesting::ManualAudio engineAudio;
    PresentationTesting::PresentationContent content;
    GameWorld world;
    TestClock clock;
    Ref<QZ_LogicBorn> born;
    Ref<QZ_LogicBornTrigger> enable, show, disable;
    // Holds the latest display with its triggers in front of it, so in a frame the triggers are
    // updated before the display looks at them.
    std::vector<Ref<QZ_Logic>> frameOrder;
    Ref<QZ_AudioComponent> voice; // the spoken text's voice, once GiveTexts made one
    int voiceStarts = 0;          // the frames on which the voice began to sound
    bool voicePlaying = false;
    bool voiceMarkedToGiveWay = false; // seen waiting to fade out when another voice plays

    void SetUp() override
    {
        born = world.MakeBorn("Born");
        world.world->SetBorn(born, BornType::Born);
        world.screens->screenWidthFactorInPixels = 480.0f;
        // The screen centres are 480 apart: x 100 belongs to the first, where the signs stand, and
        // x 600 to the second, which is how the tests take the player off the sign's screen.
        for (float x : {0.0f, 480.0f})
            world.MakeWith<QZ_Screen>("Screen")->get_transform()->set_position(Vector3(x, 0.0f, 0.0f));
        world.screens->InitializeLevelScreens();
        world.camera->get_transform()->set_position(Vector3(0.0f, 0.0f, -12.0f));
        Ref<QZ_FontResources> fonts = world.MakeWith<QZ_FontResources>("FontResources");
        fonts->NormalFont = LevelFlowTesting::MakeFont();
        world.text->currentFontResources = fonts; // the selected language's font data
        PlacePlayer(100.0f);
    }
    void TearDown() override { TextMeshGenerator::Flush(); } // the layouts of the texts shown
    // Moves the player without reporting collisions; the tests tell the triggers by Enter and
    // Exit, so position and trigger state can be set apart from each other.
    void PlacePlayer(float x) { born->GetBornPhysics()->SetPositionWithoutDetectingCollisions(Vector3(x, 0.0f, 0.0f)); }
    std::string Level() { return Game::Utf8(OrvexEngine::Application::get_loadedLevelName()); }
    // The level's text pack with these English texts, filled as the text resource's
    // reader fills it (the test world has loaded no level, so its name is empty and
    // no resource pack can carry it); `voiced` (if given) speaks a clip of `seconds`,
    // loaded from its voice prefab and registered as a level's voices are.
    void GiveTexts(const std::vector<std::pair<std::string, std::string>>& texts, const std::string& voiced = "",
                   double seconds = 1.0)
    {
        const Ref<ScriptRuntime::String> level = Game::Text(Level());
        Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
        pack->Initialize(level, world.text, world.world);
        for (const auto& [id, english] : texts)
            pack->SetText(Game::Text(id), Language::English, Game::Text(english));
        world.text->textPacks->set_Item(level, pack);
        // Without a voiced text the voice field stays null, and Frames then skips its record of
        // the voice.
        if (voiced.empty())
            return;
        // The handler, the clip and the voice prefab must be there before LoadVoices looks for
        // them. The prefab's name is asked of the pack, so the way it is built is not repeated
        // here.
        content.AddHandlerPrefab();
        const std::string clip = std::string(kVoiceFolder) + "-" + voiced;
        content.AddClip(std::string(TextTexts::kDefaultVoicesFolder) + kVoiceFolder + "/" + clip, seconds);
        content.AddVoicePrefab(Game::Utf8(pack->GetVoicePrefabName(level, Game::Text(voiced), Language::English)),
                               clip);
        world.text->LoadVoices(level, Language::English);
        Ref<QZ_Text> text = world.text->GetText(level, Game::Text(voiced));
        ASSERT_TRUE(text && text->GetVoice()) << "the text's voice was not loaded";
        voice = text->GetVoice();
        world.audio->InitializeLevelVoices();
    }
    // A voice asked for may sit in the queue until UpdateAudio starts it, so waiting counts as
    // well as sounding. Needs a voice from GiveTexts.
    bool VoiceWaitsOrSounds()
    {
        return voice->IsPlaying() || world.audio->IsVoiceInQueue(voice->clipName, voice->get_gameObject());
    }
    // Returns the display before Initialize, so that a test can still set its fields. Each call
    // replaces enable, show, disable and frameOrder, so Frames drives only the display made last.
    template <class T>
    Ref<T> MakeDisplay(const std::string& id, float meshZ = -2.0f)
    {
        Ref<OrvexEngine::GameObject> root = world.Make("Sign");
        root->get_transform()->set_position(Vector3(100.0f, 0.0f, 0.0f));
        Ref<OrvexEngine::GameObject> mesh = world.Make(LevelFlowTexts::kTextMeshChild, root);
        ::GameObject& native = *static_cast<::GameObject*>(mesh->GetNativeObject());
        AddComponentByName(native, "MeshRenderer", nullptr);
        AddComponentByName(native, "TextMesh", nullptr);
        mesh->get_transform()->set_position(Vector3(100.0f, 10.0f, meshZ));
        auto trigger = [&](const char* name)
        {
            Ref<OrvexEngine::GameObject> go = world.Make(name, root);
            world.Add<QZ_PhysicsTrigger>(go);
            Ref<QZ_LogicBornTrigger> t = world.Add<QZ_LogicBornTrigger>(go);
            t->initialState = State::Disactivated;
            t->Initialize();
            t->Reset();
            return t;
        };
        enable = trigger(LevelFlowTexts::kTextEnableTrigger);
        show = trigger(LevelFlowTexts::kTextShowTrigger);
        disable = trigger(LevelFlowTexts::kTextDisableTrigger);
        Ref<T> display = world.Add<T>(root);
        display->textID = Game::Text(id);
        frameOrder = {enable, show, disable, display};
        return display;
    }
    // Reset after Initialize puts the display in its first state; later in the tests a Reset alone
    // stands for a return to the checkpoint.
    void Start(const Ref<QZ_TextDisplay>& display)
    {
        display->Initialize();
        display->Reset();
    }
    // Frames of the logic, then the sound: the engine mixes, the game's audio starts what is queued.
    void Frames(int count, double dt = 0.1)
    {
        for (int i = 0; i < count; i++)
        {
            LevelFlowTesting::Frame(clock, dt, frameOrder);
            engineAudio.Mix(dt);
            world.audio->UpdateAudio();
            if (!voice)
                continue;
            const bool playing = voice->IsPlaying();
            // Counts the change from silent to sounding, not the sounding frames, so a voice
            // lasting many frames counts once. A voice that began and ended between two looks
            // would be missed.
            voiceStarts += playing && !voicePlaying ? 1 : 0;
            voicePlaying = playing;
            const auto& marked = world.audio->voicesToFadeOutWhenAnotherIsPlayed;
            const Ref<ScriptRuntime::String> key =
                QZ_AudioManager::GetVoiceName(voice->clipName, voice->get_gameObject());
            // The keys are compared by their characters, as two string objects may hold the same
            // name. The flag stays set once seen, so a mark that is gone by the end of the test
            // still counts.
            for (int32_t k = 0; k < marked->Count(); k++)
                voiceMarkedToGiveWay |= (*marked)[k]->View() == key->View();
        }
    }
    Ref<ScriptRuntime::Object> Player() { return Ref<ScriptRuntime::Object>(born->GetBornPhysics()); }
    float ShownAlpha(const Ref<QZ_TextDisplay>& display)
    {
        return display->textMesh->GetComponent<OrvexEngine::Renderer>()
            ->get_material()
            ->GetColor(Game::Text(GameTexts::kColorProperty))
            .a;
    }
};
} // namespace TextDisplayTestsDetail
using namespace TextDisplayTestsDetail;

// Fading in adds 0.05 a frame, fading out takes 0.02, and off the screen it takes 0.1. From 0.95,
// one frame to change state and three of 0.1 leave 0.65. In the last row the state does not
// change, so all three frames fade: 0.53 - 0.06 = 0.47.
TEST_F(TextDisplayTest, TextGoesThroughItsFiveStatesWithTheirFadesAndSpeaksOnceAboveTheThreshold)
{
    // The voice still sounds when the text first fades, and is over well before the end.
    GiveTexts({{"Sign1", "Paint the ice blue"}}, "Sign1", 3.0);
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign1");
    Start(display);
    world.TakeTrace();
    // A row holds an action, the frames run after it and what must then be true. Alpha carries
    // over between rows: six frames after enter show give five steps of 0.05, so 0.25, and twenty
    // more would reach 1.25 but stop at 1.
    struct Step
    {
        const char* action;
        int frames;
        State state;
        float alpha;
    };
    // Frames of 0.1 s. The triggers report the player as soon as he is in them, so
    // a step's first frame chooses the next state and the fade starts in its second.
    const std::vector<Step> steps = {
        {"", 3, State::Idle, 0.0f},
        {"enter enable", 3, State::Disactivated, 0.0f},
        {"enter show", 6, State::Activated, 0.05f * 5.0f},
        {"", 20, State::Activated, 1.0f}, // capped
        {"exit show", 6, State::Disactivated, 1.0f - 0.02f * 5.0f},
        {"enter show", 2, State::Activated, 0.9f + 0.05f},
        {"exit show, leave the screen", 4, State::FastFadeOut, 0.95f - 0.1f * 3.0f},
        {"enter show", 3, State::Activated, 0.65f + 0.05f * 2.0f},
        {"enter disable", 12, State::CannotBeActivated, 0.75f - 0.02f * 11.0f},
        {"enter show", 3, State::CannotBeActivated, 0.53f - 0.02f * 3.0f},
    };
    for (const Step& s : steps)
    {
        const std::string action = s.action;
        // These tests look for parts of the action, so one row can both exit show and leave the
        // screen. The enter actions are compared whole, and enter show first brings the player
        // back to the sign's screen.
        if (action.find("exit show") == 0)
            LevelFlowTesting::Exit(show->get_gameObject(), Player());
        if (action.find("leave the screen") != std::string::npos)
            PlacePlayer(600.0f);
        if (action == "enter enable")
            LevelFlowTesting::Enter(enable->get_gameObject(), Player());
        if (action == "enter show")
        {
            PlacePlayer(100.0f);
            LevelFlowTesting::Enter(show->get_gameObject(), Player());
        }
        if (action == "enter disable")
            LevelFlowTesting::Enter(disable->get_gameObject(), Player());
        Frames(s.frames);
        EXPECT_EQ(s.state, display->GetCurrentState()) << "after: " << s.action;
        EXPECT_NEAR(s.alpha, display->currentA, 1e-4f) << "after: " << s.action;
        EXPECT_NEAR(display->currentA, ShownAlpha(display), 1e-6f) << "the material does not show the alpha";
    }
    // Alpha passes 0.4 early in the twenty-frame row, with about 16 frames of it left. The voice
    // lasts 30 frames, so it still sounds in the fade that follows and ends well before the last
    // row.
    EXPECT_EQ(1, voiceStarts) << "the voice must play exactly once";
    EXPECT_FALSE(voicePlaying) << "the voice never ended";
    EXPECT_TRUE(voiceMarkedToGiveWay) << "a fading text's voice did not give way to the next voice";

    // CannotBeActivated holds against the show trigger, but a Reset leads back to Idle with alpha
    // 0.
    display->Reset();
    EXPECT_EQ(State::Idle, display->GetCurrentState()) << "a reset did not bring a retired text back";
    EXPECT_EQ(0.0f, display->currentA);
}

TEST_F(TextDisplayTest, VoiceStartsOnlyOnceTheAlphaIsAboveItsThreshold)
{
    GiveTexts({{"Sign1", "Hello"}}, "Sign1");
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign1");
    Start(display);
    LevelFlowTesting::Enter(enable->get_gameObject(), Player());
    LevelFlowTesting::Enter(show->get_gameObject(), Player());
    Frames(4);
    float lastSilent = 0.0f;
    // lastSilent is the alpha before the latest step and currentA the one after it, so the
    // threshold of 0.4 must lie between them. The limit of 1 ends the loop if no voice comes.
    while (!VoiceWaitsOrSounds() && display->currentA < 1.0f)
    {
        lastSilent = display->currentA;
        Frames(1, 0.01);
    }
    EXPECT_LE(lastSilent, 0.4f + 1e-6f) << "the voice waited past the threshold";
    EXPECT_GT(display->currentA, 0.4f) << "the voice started at or below the threshold";
    EXPECT_TRUE(display->hasPlayedVoice);
    EXPECT_TRUE(voice->IsPlaying()) << "the voice was asked for but did not sound";
}

TEST_F(TextDisplayTest, AVoiceHeardBeforeTheCheckpointIsNotHeardAgainAfterTheReturn)
{
    GiveTexts({{"Sign1", "Hello"}}, "Sign1");
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign1");
    Start(display);
    // Thirty frames are 3 seconds: the alpha passes 0.4 and the one-second voice ends within them.
    // The voice is thus silent when the next round starts, and a new start can be counted.
    auto heard = [&]
    {
        voiceStarts = 0;
        LevelFlowTesting::Enter(enable->get_gameObject(), Player());
        LevelFlowTesting::Enter(show->get_gameObject(), Player());
        Frames(30);
        return voiceStarts;
    };
    auto returnToCheckpoint = [&]
    {
        for (const Ref<QZ_Logic>& logic : frameOrder)
            logic->Reset();
    };
    EXPECT_EQ(1, heard());
    returnToCheckpoint();
    EXPECT_EQ(1, heard()) << "heard after the checkpoint: plays again after a return";
    // A Reset before any SaveState forgets that the voice was heard; one after it keeps that, so
    // the third round counts 0.
    display->SaveState(); // a new checkpoint
    returnToCheckpoint();
    EXPECT_EQ(0, heard()) << "heard before the checkpoint: must not play again";
}

TEST_F(TextDisplayTest, LineBreaksFollowTheFirstSpaceAfterEnoughCharactersAndAMissingTextShowsTheFallback)
{
    // The count starts again after each break, and the space stays at the line's end. In Late,
    // with 5, the first space comes after 2 characters and is passed over, the next comes after 7
    // and breaks the line, and the rest is too short for another break.
    struct Case
    {
        const char* id;
        const char* text; // nullptr: not in the pack
        int32_t chars;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Short", "one two three", 20, "one two three"},
        {"Broken", "aaaa bbbb cccc dd", 4, "aaaa \nbbbb \ncccc \ndd"},
        {"Late", "ab cdef gh ij", 5, "ab cdef \ngh ij"},
        {"NoSpaces", "abcdefghijklmnopqrstuvwxyzabcdefghij", 5, "abcdefghijklmnopqrstuvwxyzabcdefghij"},
        {"Missing", nullptr, 20, LevelFlowTexts::kTextFallback},
    };
    std::vector<std::pair<std::string, std::string>> texts = {{"Other", "a pack that knows its texts"}};
    for (const Case& c : cases)
        if (c.text)
            texts.emplace_back(c.id, c.text);
    GiveTexts(texts);
    for (const Case& c : cases)
    {
        Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>(c.id);
        // Set before Start, because the lines are broken there: textToWrite is read right after
        // it.
        display->charsUntilReturn = c.chars;
        Start(display);
        EXPECT_EQ(c.shown, Game::Utf8(display->textToWrite)) << c.id;
        EXPECT_EQ(c.shown, Game::Utf8(display->textMesh->get_text())) << c.id << ": the mesh shows another text";
    }
}

TEST_F(TextDisplayTest, TextEnabledByCodeAndRetiredByCodeFadesOutAndStaysRetired)
{
    // -12 is the camera's own z, so the text must be moved: the -9 expected below is 3 units away
    // from the camera.
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign1", -12.0f);
    display->activateByCode = true;
    display->color = FontColor::Red;
    Start(display);
    EXPECT_EQ(-9.0f, display->textMesh->get_transform()->get_position().z) << "a text behind the camera range";
    LevelFlowTesting::Enter(enable->get_gameObject(), Player());
    Frames(3);
    EXPECT_EQ(State::Idle, display->GetCurrentState()) << "the enable trigger enabled a text enabled by code";
    display->ActivateTextEnabler();
    LevelFlowTesting::Enter(show->get_gameObject(), Player());
    Frames(12);
    EXPECT_EQ(State::Activated, display->GetCurrentState());
    const float shown = display->currentA;
    EXPECT_GT(shown, 0.4f);
    const OrvexEngine::Color colour =
        display->textMesh->GetComponent<OrvexEngine::Renderer>()->get_material()->GetColor(
            Game::Text(GameTexts::kColorProperty));
    EXPECT_EQ(1.0f, colour.r);
    EXPECT_EQ(0.0f, colour.g) << "a red text is not red";
    // Two frames are one to change the state and one fade of 0.02. Five more make six fades, so
    // 0.12 is gone before the player leaves; the frame after that takes 0.1.
    display->DisactivateTextEnabler();
    Frames(2);
    EXPECT_EQ(State::CannotBeActivated, display->GetCurrentState());
    Frames(5);
    EXPECT_NEAR(shown - 0.02f * 6.0f, display->currentA, 1e-4f) << "a retired text on screen fades at hideSpeed";
    PlacePlayer(600.0f);
    Frames(1);
    EXPECT_NEAR(shown - 0.02f * 6.0f - 0.1f, display->currentA, 1e-4f) << "off screen it fades fast";
}

TEST_F(TextDisplayTest, EffectsBlendScrollAndBreatheAboutTheAnchor)
{
    Ref<QZ_TextDisplayWithEffects> display = MakeDisplay<QZ_TextDisplayWithEffects>("Sign1");
    display->textMaterial = LevelFlowTesting::MakeMaterial();
    Start(display);
    EXPECT_EQ(-5.6f, display->textMesh->get_transform()->get_position().z);
    // Set by hand so that the shift follows from plain numbers: half of 200 by 40 is 100 by 20,
    // and a scaling of 0.5 would move the text by 0.05 x 0.5 x 100 = 2.5 across and 0.5 up or
    // down.
    display->meshDimensions = OrvexEngine::Vector2(200.0f, 40.0f);
    // Taken once before the loop: the shift must be reckoned from this position each time and not
    // add up from one anchor to the next.
    const Vector3 start = display->textMesh->get_transform()->get_localPosition();
    const Ref<OrvexEngine::Material> material =
        display->textMesh->GetComponent<OrvexEngine::Renderer>()->get_material();
    struct Anchor
    {
        int16_t anchor;
        float sx, sy; // the direction the text moves as it grows
    };
    // A growth of relativeScaling x p keeps the anchor point fixed: the centre moves by half of it.
    for (const Anchor& a : std::vector<Anchor>{{0, -1.0f, 1.0f}, {4, 0.0f, 0.0f}, {8, 1.0f, -1.0f}, {3, -1.0f, 0.0f}})
    {
        static_cast<::TextMesh*>(display->textMesh->GetNativeObject())->m_Anchor = a.anchor;
        display->currentA = 0.5f;
        display->currentScaling = 0.5f;
        display->UpdateEffects();
        EXPECT_FLOAT_EQ(0.25f, material->GetFloat(Game::Text(LevelFlowTexts::kBlendProperty)));
        const Vector3 moved = display->textMesh->get_transform()->get_localPosition();
        // Read after the update, which may itself move the scaling on from 0.5.
        const float p = display->currentScaling;
        EXPECT_NEAR(start.x + a.sx * 0.05f * p * 100.0f, moved.x, 1e-4f) << "anchor " << a.anchor;
        EXPECT_NEAR(start.y + a.sy * 0.05f * p * 20.0f, moved.y, 1e-4f) << "anchor " << a.anchor;
    }
    // An alpha of 0.5 gave a blend of 0.25; full alpha stops at 0.8.
    display->currentA = 1.0f;
    display->UpdateEffects();
    EXPECT_FLOAT_EQ(0.8f, material->GetFloat(Game::Text(LevelFlowTexts::kBlendProperty))) << "blend not capped";
    // The scroll wraps below 1.
    for (int i = 0; i < 50; i++)
    {
        clock.Frame(0.1);
        display->UpdateEffects();
        ASSERT_LT(display->currentOffset, 1.0f);
        ASSERT_GE(display->currentScaling, 0.0f);
        ASSERT_LE(display->currentScaling, 1.0f);
    }
}

TEST_F(TextDisplayTest, TheDebugLanguageKeyWritesTheLevelsTextsAgainInTheNextLanguage)
{
    GiveTexts({{"Sign1", "Paint the ice blue"}});
    Ref<QZ_TextPack> pack;
    ASSERT_TRUE(world.text->textPacks->TryGetValue(Game::Text(Level()), pack));
    pack->SetText(Game::Text("Sign1"), Language::French, Game::Text("Peins la glace en bleu"));
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign1");
    Start(display);
    ASSERT_EQ("Paint the ice blue", Game::Utf8(display->textMesh->get_text()));
    // The fonts every language falls back to, as the game's resources hold them.
    Ref<OrvexEngine::GameObject> fontsRoot = content.MakeObject("FontResources");
    // SetUp set only the current font data. A change of language needs the default fonts, so their
    // prefab must be in the content before the key is handled.
    Ref<QZ_FontResources> fonts = fontsRoot->AddComponent<QZ_FontResources>();
    fonts->NormalFont = LevelFlowTesting::MakeFont();
    content.AddPrefab(TextTexts::kDefaultFontResources, fontsRoot);
    world.world->debugging = true;
    InputManager& keys = ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
    // Ends the frame before, so that T going down is a new press when ProcessInput runs and
    // ProcessKeyboardPC reads it. T is let go afterwards, so that it is not left held in the input
    // manager.
    keys.InputEndFrame();
    keys.SetKeyState(int(OrvexEngine::KeyCode::T), true);
    keys.ProcessInput();
    world.input->ProcessKeyboardPC();
    keys.InputEndFrame();
    keys.SetKeyState(int(OrvexEngine::KeyCode::T), false);
    // Neither Start nor Unpause is called again: handling the key must itself rewrite the mesh.
    EXPECT_EQ(Language::French, world.text->GetSelectedLanguage()) << "T selects the language after English";
    EXPECT_EQ("Peins la glace en bleu", Game::Utf8(display->textMesh->get_text()))
        << "the shown text stayed in the language before";
}

TEST_F(TextDisplayTest, ASpanishPlayerReadsTheSpanishTextBrokenIntoLinesAndHearsItsVoice)
{
    // Outside the Japanese edition every language takes its voice from the one
    // voice prefab of the text, so the Spanish player hears it too.
    GiveTexts({{"Sign", "Power runs along the yellow line"}}, "Sign");
    Ref<QZ_TextPack> pack;
    ASSERT_TRUE(world.text->textPacks->TryGetValue(Game::Text(Level()), pack));
    pack->SetText(Game::Text("Sign"), Language::Spanish, Game::Text("La energía corre por la línea amarilla"));
    Ref<OrvexEngine::GameObject> fontsRoot = content.MakeObject("FontResources");
    Ref<QZ_FontResources> fonts = fontsRoot->AddComponent<QZ_FontResources>();
    fonts->NormalFont = LevelFlowTesting::MakeFont();
    content.AddPrefab(TextTexts::kDefaultFontResources, fontsRoot);
    Ref<QZ_TextDisplay> display = MakeDisplay<QZ_TextDisplay>("Sign");
    Start(display);
    // The English line breaks at the space after its first 20 characters. The Spanish one has 20
    // before its break as well, though í takes two bytes in UTF-8.
    ASSERT_EQ("Power runs along the \nyellow line", Game::Utf8(display->textMesh->get_text()));

    world.text->SetSelectedLanguage(Language::Spanish);
    display->Unpause(); // the options are left through the pause menu
    EXPECT_EQ("La energía corre por \nla línea amarilla", Game::Utf8(display->textToWrite));
    EXPECT_EQ("La energía corre por \nla línea amarilla", Game::Utf8(display->textMesh->get_text()))
        << "the mesh still shows the text of the language before";

    Ref<QZ_Text> text = world.text->GetText(Game::Text(Level()), Game::Text("Sign"));
    ASSERT_TRUE(text && text->GetVoice()) << "the Spanish player's text lost its voice";
    // Frames watches this field, so it is pointed at the voice the text has now, and the level's
    // voices are then set up again.
    voice = text->GetVoice();
    world.audio->InitializeLevelVoices();
    LevelFlowTesting::Enter(enable->get_gameObject(), Player());
    LevelFlowTesting::Enter(show->get_gameObject(), Player());
    // Two frames to reach Activated and twenty of 0.05 to reach full alpha fit into these 25.
    Frames(25);
    EXPECT_FLOAT_EQ(1.0f, ShownAlpha(display));
    EXPECT_EQ(1, voiceStarts) << "the voice did not sound once for the Spanish text";
}
