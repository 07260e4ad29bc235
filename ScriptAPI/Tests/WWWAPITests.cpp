/*
 * Drives script WWW requests against a loopback HTTP server and checks the form, escaping and
 * header code around them. Fixture tests set up a route, start a request directly or from a
 * behaviour's coroutine, and run player-loop frames until a condition holds. The coroutines take
 * no arguments: they read the address and form from globals and leave their findings in global
 * traces, so those must be set before a coroutine starts. The encoding tests need no server and
 * inspect the produced bytes directly. The audio fixture adds a manager whose output the test
 * mixes by hand.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>

#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/DelayedCall/DelayedCallManager.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/WWW.h"

namespace WWWAPITestsCpp
{

namespace SR = ScriptRuntime;
using namespace LoopbackHTTP;
using OrvexEngine::WWW;
using OrvexEngine::WWWForm;
using OrvexEngine::WWWTranscoder;

namespace WWWTesting
{
// What a coroutine leaves behind for the test to read. Assign a fresh Trace before every start: a
// resumed flag left from an earlier run would end the wait at once.
struct Trace
{
    bool resumed = false;
    bool doneWhenResumed = false;
    // Stays -1 until the coroutine has gone past its yield.
    int resumedInFrame = -1;
    std::string text;
    std::string error;
};
// Fetch and FetchDisposed run side by side, so each coroutine has a trace of its own.
Trace g_Page;
Trace g_Disposed;
Trace g_Form;
// Read inside the coroutine bodies, so it has to hold the server's address before StartCoroutine
// is called.
std::string g_URL;
// A global reference keeps the form alive, so the test that uses it sets it to null after its last
// post.
SR::Ref<WWWForm> g_PostedForm;

int CurrentFrame()
{
    return GetTimeManager().GetFrameCount();
}

// Each coroutine creates one WWW, yields it once and records what it sees on waking.
class Downloader : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Downloader, OrvexEngine::MonoBehaviour)
public:
    SR::Enumerator Fetch()
    {
        SR::Ref<WWW> www = WWW::New(SR::String::FromUtf8(g_URL));
        co_yield www;
        // Set before the text is read: get_text can throw, and the test would still learn that the
        // coroutine woke.
        g_Page.resumed = true;
        g_Page.resumedInFrame = CurrentFrame();
        g_Page.doneWhenResumed = www->get_isDone();
        g_Page.text = SR::ToUtf8(www->get_text());
    }
    SR::Enumerator FetchDisposed()
    {
        SR::Ref<WWW> www = WWW::New(SR::String::FromUtf8(g_URL));
        // Disposed before the yield, so the scheduler is handed a handle with no request behind
        // it. Only resumed is recorded afterwards, because reading isDone or error on a disposed
        // handle throws.
        www->Dispose();
        co_yield www;
        g_Disposed.resumed = true;
    }
    SR::Enumerator Post()
    {
        SR::Ref<WWW> www = WWW::New(SR::String::FromUtf8(g_URL), g_PostedForm);
        co_yield www;
        g_Form.resumed = true;
        g_Form.doneWhenResumed = www->get_isDone();
        // The error is null after a success; it becomes an empty string so that the test can
        // compare texts.
        SR::Ref<SR::String> error = www->get_error();
        g_Form.error = error ? SR::ToUtf8(error) : "";
        g_Form.text = SR::ToUtf8(www->get_text());
    }
};
} // namespace WWWTesting

ORVEX_SCRIPT_CLASS(WWWTesting::Downloader, "Assembly-CSharp.dll", "", "ScriptAPIWWWDownloader") {}

namespace
{
SR::Ref<SR::String> WWWAPITestsText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

// The string carries its length, so bodies with zero bytes compare in full.
std::string Bytes(const SR::ArrayRef<uint8_t>& array)
{
    return ScriptRuntime::ByteArrayToString(array);
}

// Real player-loop frames, with the web requests pumped where the loop does.
class ScriptWWWTest : public ::testing::Test
{
protected:
    // The engine comes first because the managers fetched next belong to it. Delayed calls are put
    // on the time manager's own clock, so that both follow the same time as the frames run.
    void SetUp() override
    {
        ScriptAPITesting::InitializeEngineForScriptAPI();
        DelayedCallManager& calls = ScriptAPITesting::ManagerInSlot<DelayedCallManager>(kDelayedCallManager);
        calls.SetClock(&GetTimeManager().GetDelayedCallClock());
        InstallWebRequests();
    }
    void TearDown() override
    {
        UninstallWebRequests();
        // Null in the tests that create no object.
        if (m_Object != nullptr)
            DestroyObjectWithChecks(m_Object);
    }

    // Builds a game object with a native MonoBehaviour, gives it the script class, adds it as a
    // component and returns the script instance. Call it at most once per test: m_Object remembers
    // a single object for TearDown.
    WWWTesting::Downloader& Behaviour()
    {
        // The component names are a variable argument list that ends at the null pointer.
        m_Object = &CreateGameObject("downloader", "Transform", nullptr);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&WWWTesting::Downloader::StaticClass());
        m_Object->AddComponentInternal(behaviour);
        return *static_cast<WWWTesting::Downloader*>(behaviour->GetInstance());
    }

    // The condition is tested before every frame, so one that already holds runs no frame, and
    // once more at the end, so success in the last frame counts. The frame limit turns a request
    // that never finishes into a failed assertion instead of a hang.
    bool RunFramesUntil(const std::function<bool()>& condition, int frames = 3000)
    {
        // Between frames, wait a little for the loopback server instead of
        // spinning through the frames before it answers.
        for (int i = 0; i < frames && !condition(); ++i)
        {
            PumpWebRequests(2);
            PlayerLoop();
        }
        return condition();
    }

    // The object TearDown destroys. A test may also store one it created itself, as the audio test
    // does.
    GameObject* m_Object = nullptr;
};

// Returns the managed exception, or null when the call returns normally. Other C++ exceptions pass
// through to the test framework.
template <class F>
SR::Ref<SR::Exception> Thrown(F call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException();
    }
    return nullptr;
}
} // namespace

// yield return www: the coroutine sleeps while the request runs and resumes
// in the frame after it is done. A disposed handle has no request to wait
// for: its coroutine goes on instead of sleeping for ever.
TEST_F(ScriptWWWTest, ACoroutineYieldingARequestResumesOnceItIsDone)
{
    using namespace WWWTesting;
    Server server;
    // Shared between the test and the response, so the test can release a body that the server is
    // still holding.
    auto gate = std::make_shared<Gate>();
    server.Route("/page",
                 [&](const LoopbackHTTP::Request&)
                 {
                     Response response = Response::Text(200, "OK", "the whole page", "text/plain; charset=utf-8");
                     // Part of the body stays behind the gate, so the server has seen the request
                     // but the download cannot finish until Open is called.
                     response.holdAfter = 4;
                     response.gate = gate;
                     return response;
                 });
    g_URL = server.URL("/page");
    // Both traces are cleared before either coroutine starts.
    g_Page = Trace();
    g_Disposed = Trace();
    WWWTesting::Downloader& downloader = Behaviour();
    downloader.StartCoroutine(downloader.Fetch());
    downloader.StartCoroutine(downloader.FetchDisposed());

    // The disposed request never goes out: its transfer ended with the handle.
    ASSERT_TRUE(RunFramesUntil([&] { return server.RequestCount() == 1; }));
    // The extra frames give the page coroutine the chance to wake too early and the disposed one
    // time to go on.
    for (int i = 0; i < 5; ++i)
        PlayerLoop();
    EXPECT_FALSE(g_Page.resumed) << "resumed while the body was still held back";
    EXPECT_TRUE(g_Disposed.resumed) << "a coroutine waiting on a disposed request never went on";
    // Taken before the gate opens, so the strict comparison below proves that the coroutine
    // resumed in a later frame.
    const int openedInFrame = CurrentFrame();
    gate->Open();
    ASSERT_TRUE(RunFramesUntil([&] { return g_Page.resumed; }));
    EXPECT_TRUE(g_Page.doneWhenResumed);
    EXPECT_GT(g_Page.resumedInFrame, openedInFrame);
    EXPECT_EQ(g_Page.text, "the whole page");
}

// A form from a behaviour: text fields alone go URL-encoded, a file makes the
// whole form multipart; the server reads back every field unchanged.
TEST_F(ScriptWWWTest, FormsPostTheirFieldsAndFilesFromABehaviour)
{
    using namespace WWWTesting;
    Server server;
    // The handler stores each request before it answers, so once a coroutine has resumed its
    // request is here.
    std::vector<LoopbackHTTP::Request> posts;
    server.Route("/submit",
                 [&](const LoopbackHTTP::Request& request)
                 {
                     posts.push_back(request);
                     // Echoes the method, so the text the coroutine reads tells how the request
                     // arrived.
                     return Response::Text(200, "OK", request.method);
                 });
    g_URL = server.URL("/submit");
    WWWTesting::Downloader& downloader = Behaviour();
    // Holds the characters that separate or escape form fields, a space, and a letter that takes
    // two bytes in UTF-8. Any one left unescaped would change the decoded fields.
    const std::string tricky = "a b&c=d+e%f/é";

    g_PostedForm = WWWForm::New();
    g_PostedForm->AddField(WWWAPITestsText("name"), WWWAPITestsText(tricky));
    g_PostedForm->AddField(WWWAPITestsText("score"), WWWAPITestsText("42"));
    g_Form = Trace();
    downloader.StartCoroutine(downloader.Post());
    ASSERT_TRUE(RunFramesUntil([&] { return g_Form.resumed; }));
    EXPECT_EQ(g_Form.error, "");
    EXPECT_EQ(g_Form.text, "POST");
    // Fatal, because the next lines index into posts.
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0].Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(DecodeFormBody(posts[0].body),
              (std::vector<std::pair<std::string, std::string>>{{"name", tricky}, {"score", "42"}}));

    // The explicit lengths are needed: the second piece begins with a zero byte, where a plain C
    // string would end. The first eight bytes are the PNG signature, which is what later earns
    // this file the type image/png.
    const std::string picture = std::string("\x89PNG\r\n\x1A\n", 8) + std::string("\0\x01pixels", 8);
    g_PostedForm = WWWForm::New();
    g_PostedForm->AddField(WWWAPITestsText("name"), WWWAPITestsText(tricky));
    g_PostedForm->AddBinaryData(WWWAPITestsText("shot"), ScriptRuntime::NewByteArray(picture));
    // The contents hold a line break and two dashes, like the start of a delimiter, and must still
    // come back whole. The null type falls back to application/octet-stream.
    g_PostedForm->AddBinaryData(WWWAPITestsText("save"), ScriptRuntime::NewByteArray("raw\r\n--bytes"),
                                WWWAPITestsText("slot 1.sav"), nullptr);
    g_Form = Trace();
    downloader.StartCoroutine(downloader.Post());
    ASSERT_TRUE(RunFramesUntil([&] { return g_Form.resumed; }));
    ASSERT_EQ(posts.size(), 2u);
    const std::vector<FormPart> parts = DecodeMultipartBody(posts[1].Header("Content-Type"), posts[1].body);
    // One text field and two files, in the order they were added.
    ASSERT_EQ(parts.size(), 3u) << posts[1].body;
    EXPECT_EQ(parts[0].Header("Content-Type"), "text/plain; charset=\"utf-8\"");
    EXPECT_EQ(parts[0].Header("Content-disposition"), "form-data; name=\"name\"");
    EXPECT_EQ(parts[0].data, tricky);
    EXPECT_EQ(parts[1].Header("Content-Type"), "image/png");
    EXPECT_EQ(parts[1].Header("Content-disposition"), "form-data; name=\"shot\"; filename=\"shot.png\"");
    EXPECT_EQ(parts[1].data, picture);
    EXPECT_EQ(parts[2].Header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(parts[2].Header("Content-disposition"), "form-data; name=\"save\"; filename=\"slot 1.sav\"");
    EXPECT_EQ(parts[2].data, "raw\r\n--bytes");

    // A form without fields has no body: it goes out as a GET.
    g_PostedForm = WWWForm::New();
    g_Form = Trace();
    downloader.StartCoroutine(downloader.Post());
    ASSERT_TRUE(RunFramesUntil([&] { return g_Form.resumed; }));
    EXPECT_EQ(g_Form.text, "GET");
    g_PostedForm = nullptr;
}

// Escaping, and the server's unescaping of it, over a table of texts.
TEST(ScriptWWWEncodingTest, EscapedTextsReadBackUnchanged)
{
    // Escapes use lower-case hex and a space becomes a plus. The letter é is the UTF-8 bytes C3
    // A9, hence %c3%a9.
    struct Case
    {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"plain", "plain"},           {"a b", "a+b"},         {"é", "%c3%a9"},
        {"a+b=c&d", "a%2bb%3dc%26d"}, {"100%", "100%25"},     {"/path?x#y", "%2fpath%3fx%23y"},
        {"tab\there", "tab%09here"},  {"~-_.*()", "~-_.*()"},
    };
    for (const Case& c : cases)
    {
        const std::string escaped = SR::ToUtf8(WWW::EscapeURL(WWWAPITestsText(c.text)));
        EXPECT_EQ(escaped, c.escaped) << c.text;
        // Decoding the result as a server would shows that the escaped form is reversible, not
        // merely equal to the table.
        EXPECT_EQ(PercentDecode(escaped), c.text) << "does not read back: " << c.text;
    }
    EXPECT_EQ(WWW::EscapeURL(nullptr), nullptr);
    // The empty text is answered before the missing encoding matters; the non-empty text on the
    // next line gives null for the same null encoding.
    EXPECT_EQ(SR::ToUtf8(WWW::EscapeURL(WWWAPITestsText(""), nullptr)), "") << "an empty text stays empty";
    EXPECT_EQ(WWW::EscapeURL(WWWAPITestsText("x"), nullptr), nullptr);
    // In ISO-8859-1 the letter is the single byte E9, so the chosen encoding decides how many
    // escapes appear.
    EXPECT_EQ(
        SR::ToUtf8(WWW::EscapeURL(WWWAPITestsText("é"), SR::Encoding::GetEncoding(WWWAPITestsText("iso-8859-1")))),
        "%e9");

    const auto latin1 = SR::Encoding::GetEncoding(WWWAPITestsText("iso-8859-1"));
    // A space becomes an underscore here, so a real underscore has to be escaped as =5F. Hex
    // digits are upper case, unlike in URL escapes.
    EXPECT_EQ(SR::ToUtf8(WWWTranscoder::QPEncode(WWWAPITestsText("a é=?_\""), latin1)), "a_=E9=3D=3F=5F=22");
    EXPECT_EQ(Bytes(WWWTranscoder::URLEncode(ScriptRuntime::NewByteArray(std::string("\x01\x7F\xFF ", 4)))),
              "%01%7f%ff+");
    // Clean means every byte lies from space to tilde, 0x20 to 0x7E. 0x1F and 0x7F lie just
    // outside, and an empty array passes.
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(ScriptRuntime::NewByteArray("")));
    EXPECT_TRUE(WWWTranscoder::SevenBitClean(ScriptRuntime::NewByteArray(" ~")));
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(ScriptRuntime::NewByteArray("\x7F")));
    EXPECT_FALSE(WWWTranscoder::SevenBitClean(ScriptRuntime::NewByteArray("\x1F")));
}

TEST(ScriptWWWEncodingTest, FormsPickTheirBodyAndBoundary)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    SR::Ref<WWWForm> form = WWWForm::New();
    form->AddField(WWWAPITestsText("n"), WWWAPITestsText("v"));
    EXPECT_EQ(SR::ToUtf8(SR::Cast<SR::String>(form->get_headers()->get_Item(WWWAPITestsText("Content-Type")))),
              "application/x-www-form-urlencoded");
    const SR::ArrayRef<uint8_t> first = form->get_data();
    const SR::ArrayRef<uint8_t> second = form->get_data();
    EXPECT_NE(first.Get(), second.Get()) << "data must be a new array at every read";
    EXPECT_EQ(Bytes(first), Bytes(second));
    EXPECT_EQ(Bytes(first), "n=v");

    // Eight bytes equal to the signature are not a picture; nine are.
    const std::string signature("\x89PNG\r\n\x1A\n", 8);
    form->AddBinaryData(WWWAPITestsText("eight"), ScriptRuntime::NewByteArray(signature));
    form->AddBinaryData(WWWAPITestsText("nine"), ScriptRuntime::NewByteArray(signature + "x"));
    // Index 0 is the text field n, so the two files are at 1 and 2. Neither was given a file name,
    // so it is made from the field name and an extension chosen by content.
    EXPECT_EQ(SR::ToUtf8((*form->fileNames)[1]), "eight.dat");
    EXPECT_EQ(SR::ToUtf8((*form->types)[1]), "application/octet-stream");
    EXPECT_EQ(SR::ToUtf8((*form->fileNames)[2]), "nine.png");
    EXPECT_EQ(SR::ToUtf8((*form->types)[2]), "image/png");
    const std::string boundary = ScriptRuntime::ByteArrayToString(form->boundary);
    // The same form now reports multipart: adding a file switches its type after the URL-encoded
    // answer above.
    EXPECT_EQ(SR::ToUtf8(SR::Cast<SR::String>(form->get_headers()->get_Item(WWWAPITestsText("Content-Type")))),
              "multipart/form-data; boundary=\"" + boundary + "\"");
    // The 4 counts the line break and the two dashes; with a boundary of 40 characters the first
    // 44 bytes are compared.
    EXPECT_EQ(Bytes(form->get_data()).compare(0, 4 + boundary.size(), "\r\n--" + boundary), 0)
        << "the body does not begin with a line break and the delimiter";

    // A set drops duplicates, so 50 entries after 50 forms means no boundary came twice.
    std::set<std::string> boundaries;
    for (int i = 0; i < 50; ++i)
    {
        const std::string drawn = ScriptRuntime::ByteArrayToString(WWWForm::New()->boundary);
        ASSERT_EQ(drawn.size(), 40u);
        EXPECT_EQ(drawn.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                  std::string::npos)
            << drawn;
        boundaries.insert(drawn);
    }
    EXPECT_EQ(boundaries.size(), 50u) << "boundaries repeat";

    // Null contents must throw, and the form still counts as one with files because of the two
    // added earlier.
    EXPECT_NE(Thrown([&] { form->AddBinaryData(WWWAPITestsText("none"), nullptr); }), nullptr);
    EXPECT_TRUE(form->containsFiles);
}

TEST(ScriptWWWEncodingTest, NamesOutsidePlainASCIIBecomeEncodedWords)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    SR::Ref<WWWForm> form = WWWForm::New();
    // The field name needs encoding for its é. The file name is plain ASCII, but it begins with
    // =?, which opens an encoded word and could be mistaken for one, so it is encoded too.
    form->AddBinaryData(WWWAPITestsText("café"), ScriptRuntime::NewByteArray("x"), WWWAPITestsText("=?tricky.txt"),
                        WWWAPITestsText("text/plain"));
    const std::string body = Bytes(form->get_data());
    EXPECT_NE(body.find("name=\"=?utf-8?Q?caf=C3=A9?=\""), std::string::npos) << body;
    EXPECT_NE(body.find("filename=\"=?utf-8?Q?=3D=3Ftricky.txt?=\""), std::string::npos) << body;
}

// A quote or a backslash in a field or file name would close the quoted
// parameter early (or escape its closing quote), letting the name add
// parameters of its own: such names are sent as encoded words.
TEST(ScriptWWWEncodingTest, QuotesAndBackslashesInNamesCannotCloseTheParameter)
{
    ScriptAPITesting::InitializeEngineForScriptAPI();
    struct Case
    {
        const char* field;
        const char* file;
        const char* expected;
    };
    // In the first row each quote becomes =22, the equals sign =3D and the space an underscore, so
    // the whole name stays inside one quoted parameter. The backslash in the last row stays as it
    // is within the encoded word. Names without such characters are sent unchanged.
    const Case cases[] = {
        {"a\"; filename=\"evil.sh", "x.png", "name=\"=?utf-8?Q?a=22;_filename=3D=22evil.sh?=\"; filename=\"x.png\""},
        {"plain", "shot\".png", "name=\"plain\"; filename=\"=?utf-8?Q?shot=22.png?=\""},
        {"back\\", "f", "name=\"=?utf-8?Q?back\\?=\"; filename=\"f\""},
    };
    for (const Case& c : cases)
    {
        SR::Ref<WWWForm> form = WWWForm::New();
        form->AddBinaryData(WWWAPITestsText(c.field), ScriptRuntime::NewByteArray("x"), WWWAPITestsText(c.file),
                            WWWAPITestsText("text/plain"));
        const std::string body = Bytes(form->get_data());
        // The match runs from the header name to the line break, so an extra parameter at the end
        // would make it fail.
        EXPECT_NE(body.find(std::string("Content-disposition: form-data; ") + c.expected + "\r\n"), std::string::npos)
            << c.field << " / " << c.file << ":\n"
            << body;
    }
}

TEST(ScriptWWWEncodingTest, HeaderTextsParseIntoUpperCaseNames)
{
    // The first line is stored under STATUS, the space after a colon is dropped, and a line
    // without a colon is skipped.
    SR::Ref<OrvexEngine::StringDictionary> headers = WWW::ParseHTTPHeaderString(WWWAPITestsText(
        "HTTP/1.1 200 OK\nContent-Type: text/html\nno separator line\nX-Tag: one\nx-tag: two\nEmpty: \n"));
    SR::Ref<SR::String> value;
    ASSERT_TRUE(headers->TryGetValue(WWWAPITestsText("STATUS"), value));
    EXPECT_EQ(SR::ToUtf8(value), "HTTP/1.1 200 OK");
    ASSERT_TRUE(headers->TryGetValue(WWWAPITestsText("CONTENT-TYPE"), value));
    EXPECT_EQ(SR::ToUtf8(value), "text/html");
    ASSERT_TRUE(headers->TryGetValue(WWWAPITestsText("X-TAG"), value));
    EXPECT_EQ(SR::ToUtf8(value), "two") << "the later of two names differing in case must win";
    ASSERT_TRUE(headers->TryGetValue(WWWAPITestsText("EMPTY"), value));
    EXPECT_EQ(SR::ToUtf8(value), "");
    // STATUS, CONTENT-TYPE, X-TAG and EMPTY: the two X-Tag lines share one entry, and the header
    // with no value still counts.
    EXPECT_EQ(headers->get_Count(), 4);
    EXPECT_EQ(Thrown([] { WWW::ParseHTTPHeaderString(nullptr); })->GetClass().GetName(), "ArgumentException");
}

// The body's charset decides how text decodes; a quoted name followed by a
// further parameter keeps its closing quote, is unknown, and reads as UTF-8
// with a message.
TEST_F(ScriptWWWTest, TextDecodesByTheResponseCharset)
{
    struct Case
    {
        const char* contentType;
        // A std::string because the UTF-16 body contains zero bytes: "hi" is h, 0, i, 0, built
        // with its length of 4.
        std::string body;
        const char* text;
        // Whether reading the text must report an unsupported encoding on the console.
        bool logged;
    };
    // The charset is found whatever its case, with spaces around the equals sign, and in single or
    // double quotes.
    const Case cases[] = {
        {"text/plain; charset=iso-8859-1", "caf\xE9", "café", false},
        {"text/plain; CHARSET = \"ISO-8859-1\"", "caf\xE9", "café", false},
        {"text/plain; charset='utf-16'", std::string("h\0i\0", 4), "hi", false},
        {"text/plain", "caf\xC3\xA9", "café", false},
        {"text/plain; charset=\"iso-8859-1\";format=flowed", "caf\xC3\xA9", "café", true},
        {"text/plain; charset=klingon", "ok", "ok", true},
    };
    Server server;
    for (const Case& c : cases)
    {
        // Each turn registers the same path again and counts on the new handler taking over. The
        // handler refers to the current case, which lives until the turn ends.
        server.Route("/t",
                     [&](const LoopbackHTTP::Request&) { return Response::Text(200, "OK", c.body, c.contentType); });
        SR::Ref<WWW> www = WWW::New(WWWAPITestsText(server.URL("/t")));
        ASSERT_TRUE(RunFramesUntil([&] { return www->get_isDone(); }));
        // Started after the download is done, so it holds only what decoding logs. The text must
        // be read before the console is searched.
        ConsoleCapture console;
        EXPECT_EQ(SR::ToUtf8(www->get_text()), c.text) << c.contentType;
        EXPECT_EQ(console.AllText().find("Unsupported encoding") != std::string::npos, c.logged) << c.contentType;
    }
}

TEST_F(ScriptWWWTest, UnfinishedAndDisposedHandlesAnswerAsTheyMust)
{
    Server server;
    server.Route("/silent",
                 [](const LoopbackHTTP::Request&)
                 {
                     Response response;
                     // The server never answers, so the request is still pending while the handle
                     // is questioned.
                     response.silent = true;
                     return response;
                 });
    SR::Ref<WWW> www = WWW::New(WWWAPITestsText(server.URL("/silent")));
    EXPECT_FALSE(www->get_isDone());
    EXPECT_EQ(www->get_error(), nullptr);
    ASSERT_TRUE(www->get_bytes());
    EXPECT_EQ(www->get_bytes().Length(), 0u) << "bytes before the end must be empty, not null";
    // Text and response headers throw before the end, whereas isDone, error and bytes answer with
    // false, null and an empty array.
    SR::Ref<SR::Exception> early = Thrown([&] { www->get_text(); });
    ASSERT_NE(early, nullptr);
    EXPECT_TRUE(early->IsInstanceOf(SR::OrvexException::StaticClass()));
    // The cast makes the stored code unsigned, because the literal is above the range of a signed
    // 32-bit integer.
    EXPECT_EQ(uint32_t(early->_HResult), 0x80004003u);
    ASSERT_NE(Thrown([&] { www->get_responseHeaders(); }), nullptr);

    www->Dispose();
    // Disposing twice is allowed: an exception from the second call would fail the test.
    www->Dispose();
    // Every read after Dispose must throw the same exception with the same message, even isDone
    // and error, which answered before.
    for (auto call :
         std::vector<std::function<void()>>{[&] { www->get_isDone(); }, [&] { www->get_error(); },
                                            [&] { www->get_bytes(); }, [&] { www->get_responseHeadersString(); }})
    {
        SR::Ref<SR::Exception> thrown = Thrown(call);
        ASSERT_NE(thrown, nullptr);
        EXPECT_TRUE(thrown->IsInstanceOf(SR::NullReferenceException::StaticClass()));
        EXPECT_EQ(thrown->GetMessage(), "WWW class has already been disposed.");
    }
}

TEST_F(ScriptWWWTest, ARequestWithHeadersSendsThemAndReportsTheErrorOfARefusal)
{
    Server server;
    auto headers = SR::New<OrvexEngine::StringDictionary>();
    headers->set_Item(WWWAPITestsText("X-Game"), WWWAPITestsText("painter"));
    // A header the engine sets itself: the script's value must not reach the server, which sees
    // the engine's version string instead.
    headers->set_Item(WWWAPITestsText("X-Orvex-Version"), WWWAPITestsText("mine"));
    // No route exists for this path, so the server refuses it. Passing body bytes makes the
    // request a POST.
    SR::Ref<WWW> www = WWW::New(WWWAPITestsText(server.URL("/gone")), ScriptRuntime::NewByteArray("payload"), headers);
    // A refused request also counts as done; the refusal shows up in the error.
    ASSERT_TRUE(RunFramesUntil([&] { return www->get_isDone(); }));
    EXPECT_EQ(SR::ToUtf8(www->get_error()), "404: Not Found");
    const std::vector<LoopbackHTTP::Request> seen = server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "payload");
    EXPECT_EQ(seen[0].Header("X-Game"), "painter");
    EXPECT_EQ(seen[0].Header("X-Orvex-Version"), "1.7.3r2");
    SR::Ref<SR::String> type;
    // Response headers stay readable after an HTTP error, under upper-case names.
    EXPECT_TRUE(www->get_responseHeaders()->TryGetValue(WWWAPITestsText("CONTENT-TYPE"), type));
}
namespace
{
// Downloads played as clips: the audio module over a manager on the manual output.
class ScriptWWWAudioTest : public ScriptWWWTest
{
protected:
    // The manual output is chosen before the new manager exists, so the manager comes up on it. An
    // existing manager is deleted first, as the new one takes its slot.
    void SetUp() override
    {
        ScriptWWWTest::SetUp();
        SoundEngine::SetDefaultOutput(SoundEngine::kOutputManual);
        if (AudioManager* old = GetAudioManagerPtr())
            DeleteObjectNow(old);
        AudioManager* manager = static_cast<AudioManager*>(
            Object::CreateObjectOfClass(ClassID(AudioManager), 0, kMemManager, kCreateObjectDefault));
        SetGameManager(kAudioManager, manager);
        manager->AwakeAfterLoad(kDidLoadFromDisk);
    }
    // The audio manager goes first; the base then removes the web requests and the game object.
    void TearDown() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            DeleteObjectNow(manager);
        ScriptWWWTest::TearDown();
    }
    // A second of a steady level at 48 kHz, mono 16-bit.
    static std::string LevelWAV()
    {
        std::string out;
        // Writes the lowest bytes of v in little-endian order, as WAV requires: put(8192, 2)
        // appends 0x00, 0x20.
        auto put = [&out](uint32_t v, int bytes)
        {
            for (int i = 0; i < bytes; ++i)
                out.push_back(char(uint8_t(v >> (8 * i))));
        };
        const int frames = 48000;
        out += "RIFF";
        // The RIFF size counts everything after itself: 4 bytes for WAVE, 24 for the format chunk
        // and 8 for the data header make 36, plus 96000 bytes of samples.
        put(36 + frames * 2, 4);
        out += "WAVEfmt ";
        // Two of the words pack a pair of 16-bit fields, low half first: PCM format 1 with 1
        // channel, and 2 bytes per frame with 16 bits per sample. 96000 is the byte rate, 48000 *
        // 2.
        for (uint32_t v : {16u, 1u | (1u << 16), 48000u, 96000u, 2u | (16u << 16)})
            put(v, 4);
        out += "data";
        put(frames * 2, 4);
        // 8192 of 32768 is a level of 0.25, the value the mix is checked against.
        for (int i = 0; i < frames; ++i)
            put(8192, 2);
        return out;
    }
    AudioModule m_Audio;
    // Declared after the module it refers to: members are destroyed in reverse order, so the
    // registration ends before the module does.
    ScopedModuleRegistration<IAudio> m_AudioRegistration{m_Audio};
};
} // namespace

// www.audioClip and GetAudioClip go through the audio module: a finished
// download plays its bytes on a source; an address whose type cannot be
// told answers null with the reason.
TEST_F(ScriptWWWAudioTest, ADownloadPlaysAsAClipAndAnUnknownTypeIsRefused)
{
    Server server;
    const std::string wav = LevelWAV();
    server.Route("/level.wav",
                 [&](const LoopbackHTTP::Request&) { return Response::Text(200, "OK", wav, "audio/wav"); });
    // Same bytes and same content type as the WAV route; only the address differs, so the refusal
    // below rests on the address alone.
    server.Route("/level.aiff",
                 [&](const LoopbackHTTP::Request&) { return Response::Text(200, "OK", wav, "audio/wav"); });
    SR::Ref<WWW> www = WWW::New(WWWAPITestsText(server.URL("/level.wav")));
    ASSERT_TRUE(RunFramesUntil([&] { return www->get_isDone(); }));
    ASSERT_EQ(Bytes(www->get_bytes()).size(), wav.size());

    SR::Ref<OrvexEngine::AudioClip> clip = www->GetAudioClip(false);
    ASSERT_TRUE(clip) << "a finished WAV download gave no clip";
    EXPECT_NE(www->get_audioClip().Get(), clip.Get()) << "every call makes a clip of its own";
    ::AudioClip* native = dynamic_pptr_cast<::AudioClip>(ScriptingObjectGetNativeObject(clip.Get()));
    ASSERT_NE(native, nullptr);
    // The native clip refers to the very download behind the script handle.
    EXPECT_EQ(native->GetDownload(), static_cast<::WWW*>(www->m_Ptr));
    EXPECT_FALSE(native->Is3D());

    // Kept in m_Object so that TearDown destroys the speaker.
    m_Object = &CreateGameObject("speaker", "Transform", "AudioSource", nullptr);
    ::AudioSource& source = *m_Object->QueryComponent<::AudioSource>();
    source.SetClip(native);
    source.StartPlayback(0.0);
    GetAudioManager().UpdateAudio();
    // Room for 4800 frames of two interleaved channels.
    std::vector<float> out(2 * 4800);
    GetAudioManager().GetSystem()->Mix(4800, out.data());
    // Index 2 * 4000 is the first channel of frame 4000, late in the buffer. The mono level
    // reaches each channel scaled by 0.7071, so about 0.177 is expected, give or take 0.02.
    EXPECT_NEAR(out[2 * 4000], 0.25f * 0.7071f, 0.02f) << "the downloaded level did not reach the mix";

    // Capturing starts before the second request, so the reason for the refusal is caught whenever
    // it is logged.
    ConsoleCapture console;
    SR::Ref<WWW> unknown = WWW::New(WWWAPITestsText(server.URL("/level.aiff")));
    ASSERT_TRUE(RunFramesUntil([&] { return unknown->get_isDone(); }));
    EXPECT_FALSE(unknown->get_audioClip());
    EXPECT_NE(console.AllText().find("Unable to determine the audio type from the URL (" + server.URL("/level.aiff") +
                                     ") . Please specify the type."),
              std::string::npos)
        << console.AllText();
    // The same finished download now gives a clip, because the type is passed in instead of being
    // derived from the address.
    EXPECT_TRUE(unknown->GetAudioClip(false, false, OrvexEngine::AudioType::WAV))
        << "a type given by the script decides";
}

} // namespace WWWAPITestsCpp
