/*
 * Drives the text manager of a small game world with in-memory XML resources and checks the packs,
 * translations, voices and fonts that come out. The fixture registers a text resource,
 * LoadTextPack reads one named pack from it, and lookups then go through that pack and the
 * selected language. The manager keeps its loaded packs when the resource is replaced, so a test
 * that swaps the XML has to load again to see it, and unload first if nothing may be merged. Voice
 * and font prefabs have to be registered before the load or language change that looks them up.
 * Failed loads and lookups are checked through the log lines they leave.
 */
#include <gtest/gtest.h>

#include <set>

#include "Game/Base/GameLookup.h"
#include "Game/Minigames/QZ_HudPuntuationMinigame.h"
#include "Game/Presentation/GameEdition.h"
#include "Game/Tests/PresentationTestContent.h"
#include "Game/World/SmallGameServices.h"
#include "Host/ScriptRuntime/XmlTextReader.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "ScriptAPI/Resources.h"

using GameTesting::Text;
using PresentationTesting::PresentationContent;
using ScriptRuntime::Ref;

namespace TextManagerTestsDetail
{
// Three packs: Menu, Level1 (with every language, a line break and an
// unknown language) and Level2; a translation of Menu reads "Level2", which
// must not start that pack.
const char* const kThreePacks = R"(<?xml version="1.0"?>
<Texts>
  <Pack>Menu
    <Text><Id>Play</Id><MaxSize>8</MaxSize><English>Play</English><Spanish>Level2</Spanish></Text>
  </Pack>
  <Pack>Level1
    <Text>
      <Id>Hello</Id>
      <MaxSize>20</MaxSize>
      <English>Hello/world</English><Spanish>Hola</Spanish><French>Bonjour</French><Italian>Ciao</Italian>
      <German>Hallo</German><Catalan>Hola!</Catalan><Internet>h3ll0</Internet><Russian>Привет</Russian>
      <Polish>Cześć</Polish><Japanese>こんにちは</Japanese><Chinese>你好</Chinese><Korean>안녕</Korean>
      <Galician>Ola</Galician><Klingon>nuqneH</Klingon>
    </Text>
    <Text>
      <Id>Bye</Id>
      <MaxSize>10</MaxSize>
      <English>Bye</English>
    </Text>
  </Pack>
  <Pack>Level2
    <Text><Id>Only</Id><MaxSize>5</MaxSize><English>Only</English></Text>
  </Pack>
</Texts>
)";

// The manager under test is the one owned by the world, reached as world.text. Each test gets a
// new fixture, so packs, language and registered content do not carry over from one test to the
// next.
class QZ_TextManagerTest : public ::testing::Test
{
protected:
    // Registers the resource only; no pack is loaded until a test asks for one.
    QZ_TextManagerTest() { content.AddTextResource(TextTexts::kTextResource, kThreePacks); }
    // Gives "none" when the lookup finds no text, so a failed lookup shows up as a plain string
    // mismatch. The lookup itself logs a line in that case, which matters to tests that read the
    // log afterwards.
    std::string TextOf(const char* pack, const char* id)
    {
        Ref<QZ_Text> text = world.text->GetText(Text(pack), Text(id));
        return text ? Game::Utf8(text->GetText()) : "none";
    }
    // Finds a pack that is already loaded and gives null otherwise; it does not load one.
    Ref<QZ_TextPack> Pack(const char* id) { return world.text->FindPack(Text(id)); }
    // The text resource replaced by another one (or by none).
    void ReplaceTexts(const std::string* xml)
    {
        // Resources are destroyed until the path yields nothing, since more than one asset may be
        // registered under it and a leftover could be loaded in place of the new one. Packs
        // already read from the old resource stay in the manager.
        for (Ref<OrvexEngine::Object> old = OrvexEngine::Resources::Load(Text(TextTexts::kTextResource)); old;
             old = OrvexEngine::Resources::Load(Text(TextTexts::kTextResource)))
            OrvexEngine::Object::DestroyImmediate(old);
        if (xml != nullptr)
            content.AddTextResource(TextTexts::kTextResource, *xml);
    }

    // Declared before the world, so it is built first and destroyed last: the content is there for
    // the world's whole life.
    PresentationContent content;
    GameTesting::GameWorld world;
};
} // namespace TextManagerTestsDetail
using namespace TextManagerTestsDetail;

TEST_F(QZ_TextManagerTest, APackReadsItsTextsInOrderWithLineBreaksAndEveryLanguage)
{
    QZ_TextManager& tm = *world.text;
    tm.LoadTextPack(Text("Level1"));
    ASSERT_TRUE(Pack("Level1"));
    EXPECT_FALSE(Pack("Level2")) << "a pack that was not asked for was loaded";
    EXPECT_EQ(2, tm.GetNumberOfTextInPack(Text("Level1")));
    EXPECT_EQ("Hello", Game::Utf8(tm.GetText(Text("Level1"), 0)->id)) << "index 0 is the first text of the resource";
    // Level1 holds Hello and Bye, so the valid indices are 0 and 1; index 2 gives null instead of
    // failing.
    EXPECT_FALSE(tm.GetText(Text("Level1"), 2)) << "an index equal to the count gave a text";
    EXPECT_FALSE(tm.GetText(Text("Nowhere"), 0));
    EXPECT_EQ(0, tm.GetNumberOfTextInPack(Text("Nowhere")));
    EXPECT_EQ("Hello\nworld", TextOf("Level1", "Hello")) << "the '/' was not made a line break";
    EXPECT_EQ(20, Pack("Level1")->GetTextMaxSize(Text("Hello")));

    Ref<QZ_Text> hello = tm.GetText(Text("Level1"), Text("Hello"));
    // In the numeric order of Language, because the loop below casts its index to the enum.
    // Klingon from the resource has no entry here: an unknown language element must not disturb
    // the known ones around it.
    const char* expected[13] = {"Hello\nworld", "Hola",  "Bonjour",    "Ciao", "Hallo", "Hola!", "h3ll0",
                                "Привет",       "Cześć", "こんにちは", "你好", "안녕",  "Ola"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(expected[i], Game::Utf8(hello->GetTranslation(Language(i)))) << TextTexts::kLanguageNames[i];

    // The loaded pack holds every language at once, so changing the language takes effect without
    // another load. Bye has English alone, and the fallback in Korean is the missing-text marker,
    // not the English words.
    tm.SetSelectedLanguage(Language::Korean);
    EXPECT_EQ("안녕", TextOf("Level1", "Hello"));
    EXPECT_EQ(TextTexts::kMissingText, TextOf("Level1", "Bye")) << "a missing translation did not fall back";

    // The two failures have separate messages: an id unknown to a loaded pack, and a pack that is
    // not loaded even though the resource contains it.
    LogRecorder log;
    EXPECT_EQ("none", TextOf("Level1", "Nope"));
    EXPECT_EQ("Texts: there is no text 'Nope' in the pack 'Level1'.", log.Last());
    EXPECT_EQ("none", TextOf("Level2", "Only"));
    EXPECT_EQ("Texts: the pack 'Level2' is not loaded.", log.Last());
}

TEST_F(QZ_TextManagerTest, PacksStartOnlyAtPackElementsAndLoadingAgainMergesIntoThePack)
{
    QZ_TextManager& tm = *world.text;
    // Loaded before Menu on purpose: the reader has to pass Menu's Spanish translation "Level2" on
    // its way to the real pack.
    tm.LoadTextPack(Text("Level2"));
    ASSERT_TRUE(Pack("Level2"));
    EXPECT_EQ(1, tm.GetNumberOfTextInPack(Text("Level2")))
        << "the Menu translation that reads 'Level2' started the pack";
    tm.LoadTextPack(Text("Menu"));
    EXPECT_EQ("Play", TextOf("Menu", "Play"));
    // These names are never loaded themselves. The lookup sends them to the Menu pack, so they
    // work as soon as Menu is loaded.
    for (const char* redirected : TextTexts::kRedirectedToMenu)
        EXPECT_EQ("Play", TextOf(redirected, "Play")) << redirected << " does not read the menu pack";

    // Held across the reload to compare identity: code that keeps a reference to a pack or text
    // must still see the current contents after a second load.
    Ref<QZ_TextPack> before = Pack("Level2");
    const std::string changed =
        "<Texts><Pack>Level2<Text><Id>Only</Id><MaxSize>9</MaxSize><English>Changed</English>"
        "</Text><Text><Id>New</Id><MaxSize>3</MaxSize><English>New</English></Text></Pack></Texts>";
    ReplaceTexts(&changed);
    // Merging goes by text id: Only keeps its place and takes the new translation and size (5
    // becomes 9), while New is added, so the count goes from 1 to 2.
    tm.LoadTextPack(Text("Level2"));
    EXPECT_EQ(before, Pack("Level2")) << "loading again made another pack";
    EXPECT_EQ("Changed", TextOf("Level2", "Only")) << "the translation was not overwritten";
    EXPECT_EQ(9, Pack("Level2")->GetTextMaxSize(Text("Only")));
    EXPECT_EQ(2, tm.GetNumberOfTextInPack(Text("Level2"))) << "the new text was not added";

    tm.UnLoadAllTextPacksExceptMenu();
    EXPECT_EQ(std::vector<std::string>{"Menu"}, tm.GetLoadedTextPacks());
    // A second call with nothing but Menu left must change nothing.
    tm.UnLoadAllTextPacksExceptMenu();
    EXPECT_EQ(std::vector<std::string>{"Menu"}, tm.GetLoadedTextPacks());
}

TEST_F(QZ_TextManagerTest, APackInPartsAmongOthersReadsAllItsPartsAndNothingElse)
{
    // Wanted's texts are A and D; the others only look like its texts (in
    // another pack, in an element that is no pack, in a pack named late).
    const std::string xml = "<Texts>"
                            "<Pack>Other<Text><Id>X</Id><MaxSize>two</MaxSize><English>x</English></Text>"
                            "<Group><Pack>Wanted<Text><Id>Nested</Id><MaxSize>1</MaxSize></Text></Pack></Group></Pack>"
                            "<Pack>Wanted<Text><Id>A</Id><MaxSize>2</MaxSize><English>a</English></Text></Pack>"
                            "<Notes><Text><Id>B</Id><MaxSize>1</MaxSize></Text>Wanted</Notes>"
                            "<Pack><Text><Id>C</Id><MaxSize>1</MaxSize></Text>Wanted</Pack>"
                            "<Pack>Wanted<Text><Id>D</Id><MaxSize>3</MaxSize><English>d</English></Text></Pack>"
                            "</Texts>";
    // Tracing a load of Wanted: Nested sits in a pack inside Other, B is under Notes, and C comes
    // before its pack's name, so none of them count. The two top-level parts give A and then D.
    ReplaceTexts(&xml);
    LogRecorder log;
    world.text->LoadTextPack(Text("Wanted"));
    // An empty log also shows that Other's texts were skipped without being parsed, since its max
    // size 'two' would have logged a line.
    EXPECT_TRUE(log.Empty()) << log.Last();
    ASSERT_EQ(2, world.text->GetNumberOfTextInPack(Text("Wanted")));
    EXPECT_EQ("A", Game::Utf8(world.text->GetText(Text("Wanted"), 0)->id));
    EXPECT_EQ("D", Game::Utf8(world.text->GetText(Text("Wanted"), 1)->id));
    EXPECT_EQ(3, Pack("Wanted")->GetTextMaxSize(Text("D")));
    EXPECT_EQ("d", TextOf("Wanted", "D"));

    // The next pack of the same resource reads it from its start again.
    world.text->LoadTextPack(Text("Other"));
    // Now Other is the pack asked for, so its bad size is met and reported once. The text with the
    // bad size is not kept, which leaves the pack with no texts.
    ASSERT_EQ(1u, log.Logs().size());
    EXPECT_NE(std::string::npos, log.Last().find("the max size 'two' of the text 'X' is not a whole number"))
        << log.Last();
    EXPECT_EQ(0, world.text->GetNumberOfTextInPack(Text("Other")));
}

TEST_F(QZ_TextManagerTest, ATextsContentsGoToTheIdReadLastInItsPack)
{
    // An empty string stands for a translation the resource does not give, and 0 for a max size
    // that was never set.
    struct Expected
    {
        const char* id;
        const char* english;
        const char* spanish;
        int32_t maxSize;
    };
    // The reader keeps a current id within the pack, and each translation or size goes to it. In
    // the first case, B's Id switches the target halfway through one Text element, so "b" and 2 go
    // to B while A keeps "a" and 1. In the third, a new Text element clears the target: "lost" and
    // 7 come before B's id and reach neither B nor the earlier A.
    const struct
    {
        const char* name;
        std::string xml;
        std::vector<Expected> texts; // in the pack's order
    } cases[] = {
        {"a second id in one text takes what follows it",
         "<Texts><Pack>P<Text><Id>A</Id><MaxSize>1</MaxSize><English>a</English><Id>B</Id><English>b</English>"
         "<MaxSize>2</MaxSize></Text></Pack></Texts>",
         {{"A", "a", "", 1}, {"B", "b", "", 2}}},
        {"an id met again, in another text or part of the pack, is the same text",
         "<Texts><Pack>P<Text><Id>A</Id><English>a</English></Text><Text><Id>B</Id><English>b</English></Text>"
         "<Text><Id>A</Id><Spanish>s</Spanish></Text></Pack><Pack>Q<Text><Id>A</Id><English>q</English></Text>"
         "</Pack><Pack>P<Text><Id>A</Id><MaxSize>4</MaxSize></Text></Pack></Texts>",
         {{"A", "a", "s", 4}, {"B", "b", "", 0}}},
        {"contents before a text's id belong to no text",
         "<Texts><Pack>P<Text><Id>A</Id><English>a</English></Text><Text><English>lost</English><MaxSize>7"
         "</MaxSize><Id>B</Id><Spanish>b</Spanish></Text></Pack></Texts>",
         {{"A", "a", "", 0}, {"B", "", "b", 0}}},
    };
    for (const auto& c : cases)
    {
        // Loading merges into an existing pack, so without this the texts of the previous case
        // would still be there. On the first round there is no pack P yet, and unloading it is
        // harmless.
        world.text->UnLoadTextPack(Text("P"));
        ReplaceTexts(&c.xml);
        world.text->LoadTextPack(Text("P"));
        // An assertion, because the loop below dereferences the text at each expected index and a
        // shorter pack would give null there.
        ASSERT_EQ(int32_t(c.texts.size()), world.text->GetNumberOfTextInPack(Text("P"))) << c.name;
        for (size_t i = 0; i < c.texts.size(); ++i)
        {
            const Expected& e = c.texts[i];
            Ref<QZ_Text> text = world.text->GetText(Text("P"), int32_t(i));
            EXPECT_EQ(e.id, Game::Utf8(text->id)) << c.name;
            EXPECT_EQ(e.english, Game::Utf8(text->GetTranslation(Language::English))) << c.name << " " << e.id;
            EXPECT_EQ(e.spanish, Game::Utf8(text->GetTranslation(Language::Spanish))) << c.name << " " << e.id;
            EXPECT_EQ(e.maxSize, Pack("P")->GetTextMaxSize(Text(e.id))) << c.name << " " << e.id;
        }
    }
}

// A damaged resource and a bad value end differently. A bad max size keeps the texts completed
// before it, while broken XML leaves the pack without texts, even those that were read whole
// before the break.
TEST_F(QZ_TextManagerTest, CompactAndDamagedResourcesGiveOneClearLineAndADefinedPack)
{
    struct Case
    {
        const char* name;
        const char* xml;
        // How many texts the pack holds after the load, including a load that stopped early.
        int texts;
        const char* line; // part of the one line logged, or empty
    };
    // In the max size case A is complete and stays, but B and the well-formed C after it are
    // absent, hence 1. In the cut-off case A is just as complete, yet the count is 0.
    const Case cases[] = {
        {"compact, no white space at all",
         "<Texts><Pack>P<Text><Id>A</Id><MaxSize>1</MaxSize><English>a</English></Text><Text><Id>B</Id><MaxSize>2"
         "</MaxSize><English>b</English></Text><Text><Id>C</Id><MaxSize>3</MaxSize><English>c</English></Text>"
         "</Pack></Texts>",
         3, ""},
        {"a max size that is no number",
         "<Texts><Pack>P<Text><Id>A</Id><MaxSize>1</MaxSize><English>a</English></Text><Text><Id>B</Id>"
         "<MaxSize>two</MaxSize><English>b</English></Text><Text><Id>C</Id><MaxSize>3</MaxSize></Text></Pack></Texts>",
         1, "in the pack 'P' of 'Texts/Texts', the max size 'two' of the text 'B' is not a whole number"},
        {"cut off in the middle",
         "<Texts>\n<Pack>P\n<Text><Id>A</Id><MaxSize>1</MaxSize><English>a</English></Text>\n<Text><Id>B</Id><Max", 0,
         "the text resource 'Texts/Texts' is damaged ("},
        {"not XML at all", "Hello, world", 0,
         "the text resource 'Texts/Texts' is damaged (Data at the root level is invalid.)"},
    };
    for (const Case& c : cases)
    {
        world.text->UnLoadTextPack(Text("P"));
        const std::string xml = c.xml;
        ReplaceTexts(&xml);
        // Created anew for each case, after the resource is swapped, so that the count of one line
        // below covers this load alone.
        LogRecorder log;
        world.text->LoadTextPack(Text("P"));
        EXPECT_EQ(c.texts, world.text->GetNumberOfTextInPack(Text("P"))) << c.name;
        if (*c.line == 0)
            EXPECT_TRUE(log.Empty()) << c.name << ": " << log.Last();
        else
        {
            ASSERT_EQ(1u, log.Logs().size()) << c.name;
            EXPECT_NE(std::string::npos, log.Last().find(c.line)) << c.name << ": " << log.Last();
        }
    }

    // With no resource at all, not even an empty pack may be left behind. The pack itself is
    // looked up here because a count of 0 would not tell an empty pack from an absent one.
    ReplaceTexts(nullptr);
    LogRecorder log;
    world.text->LoadTextPack(Text("Menu"));
    EXPECT_EQ("Texts: the text resource 'Texts/Texts' is missing or is not a text asset; no text pack is loaded.",
              log.Last());
    EXPECT_FALSE(Pack("Menu"));
}

TEST_F(QZ_TextManagerTest, APacksNameMatchesAsTheResourcesTextReadsWhateverItsBytes)
{
    // The pack's name is looked for in the text the resource reads as (the
    // bytes up to the first zero, ill-formed UTF-8 as replacement characters),
    // whatever way the reader is given it.
    struct Case
    {
        const char* name;
        std::string id; // the bytes of the pack's name in the resource
        // Kept as a std::string so that raw bytes go into the XML unchanged.
        std::string tail = {};
    };
    // The last case gives its length explicitly: built from the literal alone, the string would
    // end at its leading zero and the tail would be empty. The 8 counts that zero and the seven
    // characters after it.
    const Case cases[] = {
        {"well-formed, two to four bytes a character", "P\xC3\xB1\xE3\x81\x93\xF0\x9F\x98\x80"},
        {"a byte that starts nothing", "P\xFF"},
        {"an overlong slash", "P\xC0\xAF"},
        {"a sequence cut short", "P\xE2\x82"},
        {"a surrogate pair, each half on its own", "P\xED\xA0\xBD\xED\xB8\x80"},
        {"past U+10FFFF", "P\xF4\x90\x80\x80"},
        {"bytes after a zero", "P", std::string("\0<broken", 8)},
    };
    for (const Case& c : cases)
    {
        const std::string xml = "<Texts><Pack>" + c.id +
                                "<Text><Id>A</Id><MaxSize>1</MaxSize><English>a</English></Text></Pack></Texts>" +
                                c.tail;
        ReplaceTexts(&xml);
        // The name asked for goes through the same decoding as the resource, so ill-formed bytes
        // become the same replacement characters on both sides and the two can match.
        const Ref<ScriptRuntime::String> id = ScriptRuntime::String::FromUtf8(c.id);
        LogRecorder log;
        world.text->LoadTextPack(id);
        EXPECT_EQ(1, world.text->GetNumberOfTextInPack(id)) << c.name << ": the pack was not found";
        // For the case with a tail this shows that the broken markup after the zero is not parsed;
        // otherwise it would be reported as damage.
        EXPECT_TRUE(log.Empty()) << c.name << ": " << log.Last();
        world.text->UnLoadTextPack(id);
    }
}

TEST_F(QZ_TextManagerTest, LanguagesByNameSizeFactorsAndTheInternetUnlock)
{
    QZ_TextManager& tm = *world.text;
    // The name table is indexed by the enum value, so the two have to keep the same order.
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Language(i), QZ_TextManager::GetLanguageFromString(Text(TextTexts::kLanguageNames[i])));
    // The match is exact: letter case and a leading space count, and an empty name is no language.
    for (const char* name : {"Klingon", "english", "", " English"})
        EXPECT_EQ(Language::Error, QZ_TextManager::GetLanguageFromString(Text(name))) << "'" << name << "'";

    tm.fontSizeFactorEnglish = 1.5f;
    tm.fontSizeFactorGalician = 0.75f;
    // English and Galician show the values set above; Russian and Spanish show what the manager
    // starts with. Values outside the known languages take English's factor, 1.5 here, rather than
    // a neutral 1.
    const struct
    {
        Language language;
        float factor;
    } factors[] = {{Language::English, 1.5f}, {Language::Russian, 3.0f}, {Language::Galician, 0.75f},
                   {Language::Spanish, 1.0f}, {Language::Error, 1.5f},   {Language(-1), 1.5f},
                   {Language(40), 1.5f}};
    for (const auto& f : factors)
        EXPECT_FLOAT_EQ(f.factor, tm.GetLanguageSizeFactor(f.language)) << int(f.language);

    // The Internet language is locked at the start, and either the debugging flag or the unlock
    // lets it through. The three steps try neither, the flag alone, and the unlock alone.
    world.world->debugging = false;
    tm.SetSelectedLanguage(Language::Internet);
    EXPECT_EQ(Language::English, tm.GetSelectedLanguage()) << "the locked Internet language was selected";
    world.world->debugging = true;
    tm.SetSelectedLanguage(Language::Internet);
    EXPECT_EQ(Language::Internet, tm.GetSelectedLanguage()) << "debugging lets the locked language through";
    world.world->debugging = false;
    tm.SetHasUnlockedInternetLanguage(true);
    // Moves away from Internet first, as it is still selected from the debugging step and the
    // check below would pass even if the next call were refused.
    tm.SetSelectedLanguage(Language::Spanish);
    tm.SetSelectedLanguage(Language::Internet);
    EXPECT_EQ(Language::Internet, tm.GetSelectedLanguage());
    EXPECT_TRUE(world.world->EventHappened(GameEvent::TriedInternetLanguage)) << "trying it was not recorded";
    EXPECT_EQ(TextTexts::kInternetVoices, Game::Utf8(tm.GetSelectedLanguageVoicesFolder()));

    // Each slash becomes one line break, so two in a row leave an empty line between b and c.
    EXPECT_EQ("a\nb\n\nc", Game::Utf8(QZ_TextManager::AddReturnCharacters(Text("a/b//c"))));
}

TEST_F(QZ_TextManagerTest, VoicesFollowTheSelectedLanguageAndAreReplacedNotPiledUp)
{
    QZ_TextManager& tm = *world.text;
    // The default voices folder, the pack, the text: Voices/Level1/Level1_Hello_Voice.
    const std::string name = std::string(TextTexts::kDefaultVoicesFolder) + "Level1" + TextTexts::kVoicePackSeparator +
                             "Level1" + TextTexts::kVoiceTextSeparator + "Hello" + TextTexts::kVoiceSuffix;
    // Registered before the pack is loaded, because loading the pack also loads the voices of its
    // texts.
    content.AddVoicePrefab(name, "Level1-Hello");
    tm.LoadTextPack(Text("Level1"));
    Ref<QZ_Text> hello = tm.GetText(Text("Level1"), Text("Hello"));
    Ref<QZ_Text> bye = tm.GetText(Text("Level1"), Text("Bye"));
    ASSERT_TRUE(hello->GetVoice()) << "the text's voice was not loaded";
    EXPECT_FALSE(bye->GetVoice()) << "a text without a voice prefab has a voice";
    EXPECT_EQ(name, Game::Utf8(Pack("Level1")->GetVoicePrefabName(Text("Level1"), Text("Hello"), Language::Spanish)))
        << "outside the Japanese edition every language but Internet shares the voice names";
    // The reference outlives the object's destruction, so it can still be asked whether the object
    // is alive after the reload.
    Ref<OrvexEngine::GameObject> first = hello->GetVoice()->get_gameObject();

    // The reload merges into the same texts, so hello stays valid and receives the new voice,
    // while the old voice object has to be destroyed or each load would add one more.
    tm.LoadTextPack(Text("Level1"));
    EXPECT_FALSE(Game::Alive(first)) << "loading the pack again left the old voice object alive";
    ASSERT_TRUE(hello->GetVoice());
    Ref<OrvexEngine::GameObject> second = hello->GetVoice()->get_gameObject();

    // Selecting a language rebuilds the voices even when it is the current one, so voice objects
    // held from before the call are dead afterwards.
    tm.SetSelectedLanguage(Language::English);
    EXPECT_FALSE(Game::Alive(second)) << "re-selecting the language did not reload the voices";
    ASSERT_TRUE(hello->GetVoice());
    tm.SetSelectedLanguage(Language::French);
    // GetVoice without an argument asks for the selected language, here French; asking for English
    // by name shows that the old entry is gone and not merely hidden.
    EXPECT_FALSE(hello->GetVoice(Language::English)) << "the old language's voice stayed";
    EXPECT_TRUE(hello->GetVoice()) << "the new language has no voice";
    Ref<OrvexEngine::GameObject> french = hello->GetVoice()->get_gameObject();
    tm.UnLoadTextPack(Text("Level1"));
    EXPECT_FALSE(Game::Alive(french)) << "unloading the pack left its voice";
}

TEST_F(QZ_TextManagerTest, LanguagesWithoutFontsOfTheirOwnUseTheDefaultOnes)
{
    QZ_TextManager& tm = *world.text;
    // Only the default and the Russian prefab exist. The default one is named "Fonts " with a
    // trailing space, and the engine adds "(Clone)" to an instance's name, which gives the "Fonts
    // (Clone)" expected below.
    for (const char* suffix : {"", "Russian"})
    {
        Ref<OrvexEngine::GameObject> prefab = content.MakeObject(std::string("Fonts ") + suffix);
        prefab->AddComponent<QZ_FontResources>();
        content.AddPrefab(std::string(TextTexts::kDefaultFontResources) + suffix, prefab);
    }
    // Russian finds a prefab of its own; the others have none registered and get the default.
    // Going from Russian to Polish also shows that the earlier fonts are replaced.
    const struct
    {
        Language language;
        const char* prefab;
    } cases[] = {{Language::Russian, "Fonts Russian(Clone)"}, {Language::Polish, "Fonts (Clone)"},
                 {Language::Japanese, "Fonts (Clone)"},       {Language::Spanish, "Fonts (Clone)"},
                 {Language::Chinese, "Fonts (Clone)"},        {Language::Korean, "Fonts (Clone)"}};
    for (const auto& c : cases)
    {
        tm.SetSelectedLanguage(c.language);
        ASSERT_TRUE(Game::Alive(tm.currentFontResources)) << int(c.language);
        EXPECT_EQ(c.prefab, Game::Utf8(tm.currentFontResources->get_gameObject()->get_name())) << int(c.language);
    }
    // The two prefabs carry the component themselves and are found as well, so they are taken off.
    // Three found minus two leaves the one instance of the last language, after six changes.
    EXPECT_EQ(1u, Game::FindObjects<QZ_FontResources>().size() - 2) << "an old language's font resources stayed";
    // The name function does not check that the prefab exists: Polish gets its own name although
    // none is registered here, so the fallback to the default happens when the fonts are loaded.
    // Galician is given the default name from the start.
    EXPECT_EQ("Fonts/FontResourcesPolish", Game::Utf8(QZ_TextManager::GetFontResourcesPrefabName(Language::Polish)));
    EXPECT_EQ("Fonts/FontResources", Game::Utf8(QZ_TextManager::GetFontResourcesPrefabName(Language::Galician)));
}

TEST_F(QZ_TextManagerTest, TheLanguagesFontResourcesOutliveALevelChange)
{
    QZ_TextManager& tm = *world.text;
    Ref<OrvexEngine::GameObject> prefab = content.MakeObject("Fonts");
    prefab->AddComponent<QZ_FontResources>();
    content.AddPrefab(TextTexts::kDefaultFontResources, prefab);
    // Two languages, because each selection makes a new font object and the second one has to
    // survive a level change just as the first does.
    for (Language language : {Language::Spanish, Language::English})
    {
        tm.SetSelectedLanguage(language);
        ASSERT_TRUE(Game::Alive(tm.currentFontResources)) << int(language);
        Ref<OrvexEngine::GameObject> holder = tm.currentFontResources->get_gameObject();
        // What a level change does to every root of the scene.
        Ref<OrvexEngine::Transform> root = holder->get_transform();
        // Climbs to the topmost parent because the level change starts from scene roots; the fonts
        // would be lost if a root above them were destroyed with its children.
        while (root->get_parent())
            root = root->get_parent();
        world.world->DestroyGameObjectAndSonsIfNotPersistent(root->get_gameObject());
        EXPECT_TRUE(Game::Alive(tm.currentFontResources))
            << int(language) << ": the level change took the selected language's fonts";
    }
}

TEST_F(QZ_TextManagerTest, TheJapaneseEditionReadsItsOwnTextsAndVoices)
{
    // A second world manager is made just to read the flag's starting value, as the fixture's own
    // may have been set up differently. It is destroyed at once so that the rest of the test runs
    // with a single manager.
    Ref<QZ_GameWorldManager> fresh = world.MakeWith<QZ_GameWorldManager>("fresh world");
    EXPECT_EQ(GameEdition::kJapaneseEdition, fresh->isJapaneseVersion)
        << "the world's edition flag does not start from the build setting";
    OrvexEngine::Object::DestroyImmediate(Ref<OrvexEngine::Object>(fresh->get_gameObject()));
    content.AddTextResource(TextTexts::kJapaneseTextResource,
                            "<Texts><Pack>Level1<Text><Id>Hello</Id><MaxSize>5</MaxSize><Japanese>もしもし</Japanese>"
                            "<English>Hi (edition)</English></Text></Pack></Texts>");
    const std::string voice = std::string(TextTexts::kJapaneseVoicesFolder) + "Level1/" +
                              TextTexts::kJapaneseVoicesPrefix + "Level1_Hello_Voice";
    content.AddVoicePrefab(voice, "JP_Level1-Hello");
    // The edition flag has to be set before Initialize, which picks the starting language from it.
    // The default language is set to English to show that the edition overrides it with Japanese.
    world.world->isJapaneseVersion = true;
    world.text->defaultLanguage = Language::English;
    world.text->Initialize();
    QZ_TextManager& tm = *world.text;
    EXPECT_EQ(Language::Japanese, tm.GetSelectedLanguage()) << "the edition does not start in Japanese";
    tm.LoadTextPack(Text("Level1"));
    EXPECT_EQ("もしもし", TextOf("Level1", "Hello")) << "the edition's own text resource was not read";
    EXPECT_EQ(TextTexts::kJapaneseVoicesFolder, Game::Utf8(tm.GetSelectedLanguageVoicesFolder()));
    EXPECT_EQ(TextTexts::kJapaneseVoicesPrefix, Game::Utf8(tm.GetSelectedLanguageVoicesPrefix()));
    EXPECT_TRUE(tm.GetText(Text("Level1"), Text("Hello"))->GetVoice()) << "the edition's voice was not found";
    // The edition stays on, but the voices folder and prefix follow the selected language and go
    // back to the defaults. The texts still come from the edition's resource, so the English reads
    // "Hi (edition)" and not the "Hello/world" of the ordinary one.
    tm.SetSelectedLanguage(Language::English);
    EXPECT_EQ(TextTexts::kDefaultVoicesFolder, Game::Utf8(tm.GetSelectedLanguageVoicesFolder()));
    EXPECT_EQ("", Game::Utf8(tm.GetSelectedLanguageVoicesPrefix()));
    EXPECT_EQ("Hi (edition)", TextOf("Level1", "Hello"));
}

// Checks the shipped content rather than the parser. The pack ids are collected by a separate pass
// over the XML, so a pack added to the resource is covered without changing the test.
TEST_F(QZ_TextManagerTest, TheGamesOwnTextsAreCompleteInEnglishAndSpanish)
{
    const std::string xml = PresentationTesting::ReadSourceFile("Content/Texts/Texts.xml");
    ASSERT_FALSE(xml.empty()) << "Content/Texts/Texts.xml was not found";
    // The pack ids, from the resource itself.
    std::vector<std::string> packs;
    Ref<ScriptRuntime::XmlTextReader> reader = ScriptRuntime::XmlTextReader::FromText(Text(xml));
    // True only while the last element opened was a pack. An element of another kind clears it, so
    // just the text that directly follows a pack's opening tag is taken as its id.
    bool pendingId = false;
    while (reader->Read())
    {
        if (reader->get_NodeType() == ScriptRuntime::XmlNodeType::Element)
            pendingId = Game::Utf8(reader->get_Name()) == TextTexts::kPackElement;
        else if (pendingId && reader->get_NodeType() == ScriptRuntime::XmlNodeType::Text)
        {
            std::string id = Game::Utf8(reader->get_Value());
            // Drops the line break and indentation that follow the name: for "Menu\n    " the last
            // other character is at index 3, and everything from 4 on is erased. If there is no
            // such character, npos + 1 wraps to 0 and the string becomes empty.
            id.erase(id.find_last_not_of(" \n\t") + 1);
            packs.push_back(id);
            pendingId = false;
        }
    }
    ASSERT_GE(packs.size(), 3u);
    EXPECT_NE(packs.end(), std::find(packs.begin(), packs.end(), "Menu")) << "the menu pack is missing";
    ReplaceTexts(&xml);
    // Covers the loads of all packs, so a line logged for any one of them fails the check after
    // the loop.
    LogRecorder log;
    for (const std::string& id : packs)
    {
        world.text->LoadTextPack(Text(id));
        const int32_t count = world.text->GetNumberOfTextInPack(Text(id));
        EXPECT_GT(count, 0) << id;
        for (int32_t i = 0; i < count; ++i)
        {
            Ref<QZ_Text> text = world.text->GetText(Text(id), i);
            for (Language language : {Language::English, Language::Spanish})
            {
                Ref<ScriptRuntime::String> t = text->GetTranslation(language);
                EXPECT_TRUE(t && t->GetLength() > 0)
                    << id << "/" << Game::Utf8(text->id) << " lacks " << TextTexts::kLanguageNames[int(language)];
            }
            EXPECT_GT(text->maxSize, 0) << id << "/" << Game::Utf8(text->id);
        }
    }
    EXPECT_TRUE(log.Empty()) << log.Last();
    // The packs loaded above are still there, so the language can change without another load.
    world.text->SetSelectedLanguage(Language::Polish);
    EXPECT_EQ(TextTexts::kMissingText, TextOf("Menu", "Play")) << "a language without its texts did not fall back";
    EXPECT_EQ("Polski", TextOf("Menu", "LanguageNamePolish")) << "every language's name is there in every language";
    world.text->SetSelectedLanguage(Language::Spanish);
    EXPECT_EQ("Jugar", TextOf("Menu", "Play"));
}

TEST_F(QZ_TextManagerTest, PointsTakeTheLanguagesOwnThousandsSeparator)
{
    // The separator is itself a text of the Menu pack, translated like the others, so the
    // formatter needs this pack loaded and a language that has the entry.
    const std::string xml = R"(<?xml version="1.0"?>
<Texts>
  <Pack>Menu
    <Text><Id>ThousandsSeparator</Id><MaxSize>4</MaxSize><English>,</English><Spanish>.</Spanish></Text>
  </Pack>
</Texts>
)";
    ReplaceTexts(&xml);
    world.text->LoadTextPack(Text("Menu"));
    struct Case
    {
        Language language;
        const char* points;
        const char* shown;
    };
    // Digits are grouped in threes from the right: 1234567 splits into 1, 234 and 567. The minus
    // sign does not count as a digit, otherwise -100 would come out as "-,100".
    const Case cases[] = {{Language::English, "2296", "2,296"},
                          {Language::English, "1234567", "1,234,567"},
                          {Language::English, "-100", "-100"},
                          {Language::Spanish, "2296", "2.296"},
                          {Language::Spanish, "100000", "100.000"}};
    for (const Case& c : cases)
    {
        // The formatter is given the points alone and takes the separator from the language
        // selected at the time of the call.
        world.text->SetSelectedLanguage(c.language);
        EXPECT_EQ(c.shown, Game::Utf8(QZ_HudPuntuationMinigame::MakeNumberFormat(Text(c.points))))
            << c.points << " in language " << int(c.language);
    }
}

// Each voiced text of a pack finds the prefab named after it, whatever comes
// before it in the pack: a text without a prefab, or one whose voice was just
// made; in the Japanese edition the names take its folder and prefix.
TEST_F(QZ_TextManagerTest, EveryTextOfAPackFindsTheVoicePrefabNamedAfterIt)
{
    struct Edition
    {
        bool japanese;
        const char* head; // the names' part before the text id
    };
    const Edition editions[] = {{false, "Voices/Many/Many_"}, {true, "VoicesJapanese/Many/JP_Many_"}};
    // The order is part of the test: One follows a text without a prefab, Two follows one that has
    // just received a voice, and Three comes after both kinds.
    const std::pair<const char*, bool> texts[] = {
        {"Silent", false}, {"One", true}, {"Two", true}, {"Mute", false}, {"Three", true}};
    for (const Edition& edition : editions)
    {
        SCOPED_TRACE(edition.head);
        world.world->isJapaneseVersion = edition.japanese;
        // The field is set directly, since SetSelectedLanguage would also reload the voices and
        // fonts, and here the voices are to be loaded by the one explicit call below.
        world.text->selectedLanguage = edition.japanese ? Language::Japanese : Language::English;
        const Ref<ScriptRuntime::String> packId = Text("Many");
        // Built by hand rather than read from a resource, which fixes the texts and their order.
        // The pack is given its id, manager and world before any text is added.
        Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
        pack->Initialize(packId, world.text, world.world);
        for (const auto& [id, voiced] : texts)
        {
            pack->SetText(Text(id), Language::English, Text(id));
            if (voiced)
                content.AddVoicePrefab(edition.head + std::string(id) + "_Voice", std::string("Many-") + id);
        }
        // LoadVoices takes a pack id and not a pack, so the pack has to be registered under that
        // id first.
        world.text->textPacks->set_Item(packId, pack);
        // English is passed in both rounds, also where Japanese is selected. The voices are stored
        // under English, yet in the Japanese round they are found under the Japanese folder and
        // prefix.
        world.text->LoadVoices(packId, Language::English);
        for (const auto& [id, voiced] : texts)
        {
            Ref<QZ_AudioComponent> voice = pack->FindText(Text(id))->GetVoice(Language::English);
            EXPECT_EQ(voiced, static_cast<bool>(voice)) << id;
            if (voice)
            {
                // The clip name carries the text id, so a voice attached to the wrong text is
                // caught, where a check for a voice alone would pass.
                EXPECT_EQ(std::string("Many-") + id, Game::Utf8(voice->clipName)) << "another text's voice";
            }
        }
        // Takes the hand-made pack out again so that the next edition starts with a new one under
        // the same id.
        world.text->textPacks->Remove(packId);
    }
}
