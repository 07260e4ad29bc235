/*
 * Checks the script Texture2D as a behaviour would use it: creating, painting, reading back,
 * encoding, reading the screen and turning a download into a texture. A painter behaviour supplies
 * many of the textures, and the tests compare pixels, raised exceptions and captured log messages.
 * Some bad calls raise a script exception, while others log a message and carry on, and the tests
 * pin down which does which. The screen read permission and the web request module lie outside the
 * fixture, so the tests that touch them put them back at their end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Host/Net/Tests/LoopbackHTTPServer.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Graphics/ScreenReadPermission.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/WebRequest/WebRequestModule.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/WWW.h"

namespace TextureAPITestsCpp
{

namespace SR = ScriptRuntime;
using OrvexEngine::Color;
using OrvexEngine::Rect;
using ScriptTextureFormat = OrvexEngine::TextureFormat;
using ScriptTexture2D = OrvexEngine::Texture2D;

namespace TextureTesting
{
// What a painting script does: make a texture, paint a diagonal, upload it.
class Painter : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(Painter, OrvexEngine::MonoBehaviour)
public:
    // Returns a new square texture, opaque black with the ink on the pixels where x equals y. For
    // a size of 4 these are (0, 0), (1, 1), (2, 2) and (3, 3).
    SR::Ref<ScriptTexture2D> Paint(int size, Color ink)
    {
        SR::Ref<ScriptTexture2D> canvas = ScriptTexture2D::New(size, size, ScriptTextureFormat::ARGB32, false);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                canvas->SetPixel(x, y, Color(0, 0, 0, 1));
        // Painted after the background, which would otherwise cover the diagonal again.
        for (int i = 0; i < size; ++i)
            canvas->SetPixel(i, i, ink);
        // One upload after the last pixel, in place of one for each SetPixel.
        canvas->Apply();
        return canvas;
    }
    SR::Ref<OrvexEngine::WWW> request;
    SR::Ref<ScriptTexture2D> first, second;
    bool done = false;
    // The URL is taken by value because the coroutine outlives the caller's temporary string; a
    // reference could dangle once the body runs.
    SR::Enumerator Download(std::string url)
    {
        request = OrvexEngine::WWW::New(SR::String::FromUtf8(url));
        // The coroutine is suspended here until the request has finished, so the texture reads
        // below find the complete body.
        co_yield request;
        first = request->get_texture();
        // Read a second time on purpose: the two results must be separate textures, and the caller
        // has to destroy both.
        second = request->get_texture();
        // Set last, so a true value means that both textures have been assigned.
        done = true;
    }
};
} // namespace TextureTesting

ORVEX_SCRIPT_CLASS(TextureTesting::Painter, "Assembly-CSharp.dll", "", "ScriptAPITexturePainter") {}

namespace
{
// Gives "type: message" for a script exception and "no exception" for a normal return. Two calls
// can thus be compared with each other, without spelling out the text they should raise.
std::string TextureAPITestsScriptExceptionOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetFullName() + ": " + e.GetException()->GetMessage();
    }
    return "no exception";
}

// Compares channel by channel with a tolerance of 0.01. An 8-bit channel moves in steps of 1/255,
// about 0.004, so a rounded value still matches. Testing both differences makes the order of the
// arguments irrelevant.
bool SameColor(const Color& a, const Color& b)
{
    auto near = [](float x, float y) { return x - y < 0.01f && y - x < 0.01f; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b) && near(a.a, b.a);
}

class TextureAPITest : public ::testing::Test
{
protected:
    void SetUp() override { ScriptAPITesting::InitializeModuleClassesForScriptAPI(); }
    void TearDown() override
    {
        // Tests that do not call Behaviour leave the pointer null.
        if (m_Object != nullptr)
            DestroyObjectWithChecks(m_Object);
    }

    // Creates a game object with a painter on it and returns the script instance. The script class
    // is set before the component is attached and the instance read, which makes the cast to
    // Painter valid. The reference is good as long as the game object lives.
    TextureTesting::Painter& Behaviour()
    {
        m_Object = &CreateGameObject("painter", "Transform", nullptr);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&TextureTesting::Painter::StaticClass());
        m_Object->AddComponentInternal(behaviour);
        return *static_cast<TextureTesting::Painter*>(behaviour->GetInstance());
    }

    GameObject* m_Object = nullptr;
};
} // namespace

TEST_F(TextureAPITest, ABehaviourPaintsATextureAndReadsItBack)
{
    const Color ink(1.0f, 0.0f, 0.0f, 1.0f);
    SR::Ref<ScriptTexture2D> canvas = Behaviour().Paint(4, ink);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(4, canvas->get_width());
    EXPECT_EQ(4, canvas->get_height());
    EXPECT_EQ(ScriptTextureFormat::ARGB32, canvas->get_format());
    EXPECT_EQ(ClassID(Texture2D), canvas->GetNativeObjectChecked().GetClassID());

    // Rows bottom first: the block from (1, 1) holds the diagonal at 0 and 3.
    SR::ArrayRef<Color> block = canvas->GetPixels(1, 1, 2, 2);
    ASSERT_EQ(4u, block->GetLength());
    // The block is stored row by row: index 0 is pixel (1, 1), 1 is (2, 1), 2 is (1, 2) and 3 is
    // (2, 2). Indices 0 and 3 are therefore ink, and index 1 is background.
    EXPECT_TRUE(SameColor(ink, block[0]));
    EXPECT_TRUE(SameColor(ink, block[3]));
    EXPECT_FALSE(SameColor(ink, block[1]));
    // The sample at (0, 0) falls on the first pixel of the diagonal.
    EXPECT_TRUE(SameColor(ink, canvas->GetPixelBilinear(0.0f, 0.0f)));

    // An empty block touches nothing and still is an array.
    SR::ArrayRef<Color> empty = canvas->GetPixels(0, 0, 0, 5);
    ASSERT_TRUE(empty);
    EXPECT_EQ(0u, empty->GetLength());

    SR::ArrayRef<uint8_t> png = canvas->EncodeToPNG();
    ASSERT_TRUE(png);
    ASSERT_GT(png->GetLength(), 8u);
    // The PNG signature is eight bytes long and has no zero byte, so a plain string literal holds
    // it whole.
    EXPECT_EQ(std::string("\x89PNG\r\n\x1a\n"), SR::ByteArrayToString(png).substr(0, 8));
}

// Bad sizes and formats log their reason, destroy the half-made texture and raise.
TEST_F(TextureAPITest, InvalidCreationParametersRaiseAfterLoggingTheReason)
{
    struct Case
    {
        int width, height, format;
        const char* logged;
    };
    // Each row breaks one parameter: 10001 is one above the largest side, -1 is negative, and 99
    // is not a known format.
    const Case cases[] = {
        {10001, 4, 5, "Texture has out of range width / height"},
        {4, -1, 5, "Texture has out of range width / height"},
        {4, 4, 99, "TextureFormat is invalid!"},
    };
    for (const Case& c : cases)
    {
        PreLogCapture log;
        // The script object is made first and constructed separately, so that it is still there to
        // be inspected after the exception.
        SR::Ref<ScriptTexture2D> texture = SR::New<ScriptTexture2D>();
        EXPECT_EQ("OrvexEngine.OrvexException: Failed to create texture because of invalid parameters.",
                  TextureAPITestsScriptExceptionOf(
                      [&] { texture->Construct(c.width, c.height, ScriptTextureFormat(c.format), false); }))
            << c.width << "x" << c.height << " format " << c.format;
        EXPECT_TRUE(log.ContainsPrefix(c.logged)) << c.width << "x" << c.height << " format " << c.format;
        // An instance ID of 0 means that no native texture is attached to the script object.
        EXPECT_EQ(0, texture->GetInstanceID()) << "the failed texture was bound to its script object";
    }
    // The largest side passes.
    SR::Ref<ScriptTexture2D> widest = ScriptTexture2D::New(10000, 4, ScriptTextureFormat::Alpha8, false);
    EXPECT_EQ(10000, widest->get_width());
    // The fixture cleans up just its game object, so the test destroys this texture itself.
    OrvexEngine::Object::DestroyImmediate(widest);
}

TEST_F(TextureAPITest, PixelsReadIntoABufferAreThoseOfTheArrayWithItsMessages)
{
    SR::Ref<ScriptTexture2D> canvas = ScriptTexture2D::New(4, 3, ScriptTextureFormat::ARGB32, false);
    // Red follows x and green follows y, so no two pixels are alike and a shifted or transposed
    // read shows up.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            canvas->SetPixel(x, y, Color(float(x) / 4.0f, float(y) / 3.0f, 0.5f, float(x + y) / 8.0f));
    struct Case
    {
        const char* what;
        int x, y, width, height;
    };
    // Three blocks lie inside the 4 x 3 picture and three cross an edge. "past the right" asks for
    // columns 3 and 4, where 3 is the last; "past the top" asks for rows 2 and 3, where 2 is the
    // last.
    const Case cases[] = {
        {"the whole picture", 0, 0, 4, 3}, {"rows from the middle", 0, 1, 4, 2}, {"an inner block", 1, 1, 2, 1},
        {"past the right", 3, 0, 2, 1},    {"past the top", 0, 2, 4, 2},         {"left of the picture", -1, 0, 1, 1},
    };
    // One buffer for every case, as the terrain reader keeps it, full of what
    // the array would not hold.
    std::vector<Color> buffer(16, Color(7.0f, 7.0f, 7.0f, 7.0f));
    for (const Case& c : cases)
    {
        PreLogCapture arrayLog;
        SR::ArrayRef<Color> expected = canvas->GetPixels(c.x, c.y, c.width, c.height);
        // One capture serves both calls, so the messages of the first are copied out before the
        // log is cleared for the second.
        std::vector<CapturedLog> arrayMessages = arrayLog.Entries();
        arrayLog.Clear();
        canvas->GetPixelsInto(c.x, c.y, c.width, c.height, buffer);
        // GetPixelsInto must resize the buffer to the block. Over the rows that means 12, 8, 2, 2,
        // 8 and 1 elements, so it has to shrink and to grow. Stopping on a mismatch also keeps the
        // memcmp within both arrays.
        ASSERT_EQ(buffer.size(), expected->GetLength()) << c.what;
        // A comparison of raw bytes without tolerance: outside the picture, too, both calls must
        // give identical values, and a leftover 7 would be found.
        EXPECT_EQ(0, std::memcmp(buffer.data(), &expected[0], buffer.size() * sizeof(Color))) << c.what;
        ASSERT_EQ(arrayLog.Count(), arrayMessages.size()) << c.what;
        for (size_t i = 0; i < arrayMessages.size(); ++i)
            EXPECT_EQ(arrayLog.Entries()[i].message, arrayMessages[i].message) << c.what;
        // Refilled, so that right values from this row cannot hide a pixel the next row fails to
        // write. The size stays as the last call left it.
        buffer.assign(buffer.size(), Color(7.0f, 7.0f, 7.0f, 7.0f));
    }
    // GetPixels answers an empty block with an empty array, but the buffer version refuses it. A
    // zero width, a zero height and a negative width are covered.
    for (const auto& [width, height] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{-2, 1}})
        EXPECT_EQ("System.ArgumentException: the block must hold at least one pixel",
                  TextureAPITestsScriptExceptionOf([&] { canvas->GetPixelsInto(0, 0, width, height, buffer); }))
            << width << "x" << height;
    canvas->set_name(SR::String::FromUtf8("canvas"));
    // With true as its second argument, Apply ends script access to the pixels. Both ways of
    // reading must then raise the same text.
    canvas->Apply(false, true);
    EXPECT_EQ(TextureAPITestsScriptExceptionOf([&] { canvas->GetPixels(0, 0, 1, 1); }),
              TextureAPITestsScriptExceptionOf([&] { canvas->GetPixelsInto(0, 0, 1, 1, buffer); }));
    OrvexEngine::Object::DestroyImmediate(canvas);
}

TEST_F(TextureAPITest, PixelCallsOnUnreadableDestroyedAndNullTexturesRaise)
{
    SR::Ref<ScriptTexture2D> canvas = Behaviour().Paint(4, Color(0, 1, 0, 1));
    // The name appears in the message expected below.
    canvas->set_name(SR::String::FromUtf8("canvas"));
    // This has to come after Paint, whose SetPixel calls need a readable texture.
    canvas->Apply(false, true);
    const std::string unreadable =
        "OrvexEngine.OrvexException: Texture 'canvas' is not readable, the texture memory can not be accessed from "
        "scripts. You can make the texture readable in the Texture Import Settings.";
    EXPECT_EQ(unreadable, TextureAPITestsScriptExceptionOf([&] { canvas->GetPixels(0, 0, 1, 1); }));
    EXPECT_EQ(unreadable, TextureAPITestsScriptExceptionOf([&] { canvas->SetPixel(0, 0, Color(0, 0, 0, 1)); }));
    EXPECT_EQ(unreadable, TextureAPITestsScriptExceptionOf([&] { canvas->EncodeToPNG(); }));
    EXPECT_EQ(4, canvas->get_width()) << "the size needs no pixel data";

    // The script reference outlives the native texture and is not null itself; the calls raise
    // because nothing is behind it any more.
    OrvexEngine::Object::DestroyImmediate(canvas);
    EXPECT_EQ("System.NullReferenceException: ", TextureAPITestsScriptExceptionOf([&] { canvas->get_width(); }));
    EXPECT_EQ("System.NullReferenceException: ", TextureAPITestsScriptExceptionOf([&] { canvas->Apply(); }));
    // A null reference passed as an argument must end in the same exception as a destroyed
    // texture.
    SR::Ref<ScriptTexture2D> none;
    EXPECT_EQ("System.NullReferenceException: ",
              TextureAPITestsScriptExceptionOf([&] { OrvexEngine::Texture::Internal_GetWidth(none); }));
}

// Once a texture that may not be read has gone to the device, the screen may
// show its pixels: reading the screen raises the security exception, before
// any of the other checks.
TEST_F(TextureAPITest, ReadPixelsAfterAProtectedTextureWasUsedIsRefused)
{
    SR::Ref<ScriptTexture2D> canvas = Behaviour().Paint(4, Color(0, 0, 1, 1));
    // The same call has to succeed first, or the refusal below could have some other cause.
    EXPECT_EQ("no exception", TextureAPITestsScriptExceptionOf([&] { canvas->ReadPixels(Rect(0, 0, 2, 2), 0, 0); }))
        << "reading was refused before anything protected was used";

    SR::Ref<ScriptTexture2D> download = Behaviour().Paint(2, Color(1, 0, 0, 1));
    ::Texture2D* native = static_cast<::Texture2D*>(FindObjectByInstanceID(download->GetInstanceID()));
    ASSERT_NE(nullptr, native);
    native->SetReadAllowed(false);
    // Paint has already uploaded this texture while reading was allowed. It takes another upload,
    // after the flag has changed, for the texture to count as a protected one in use.
    download->Apply();
    const std::string refused = "System.Security.SecurityException: Reading from the screen is not allowed when you "
                                "have used a downloaded texture without proper crossdomain.xml authorization";
    EXPECT_EQ(refused, TextureAPITestsScriptExceptionOf([&] { canvas->ReadPixels(Rect(0, 0, 2, 2), 0, 0); }));
    // Column 9 lies outside the 4 x 4 texture. An out-of-range destination is otherwise just
    // logged, so the exception shows that the permission is checked first.
    EXPECT_EQ(refused, TextureAPITestsScriptExceptionOf([&] { canvas->ReadPixels(Rect(0, 0, 2, 2), 9, 0); }))
        << "the out-of-range destination was looked at first";
    // The permission is not part of the fixture; left as it is, it would refuse screen reads in
    // later tests of the same process.
    ResetScreenReadPermission();
}

TEST_F(TextureAPITest, ReadPixelsOutsideTheTextureLogsAndChangesNothing)
{
    SR::Ref<ScriptTexture2D> canvas = Behaviour().Paint(4, Color(0, 0, 1, 1));
    SR::ArrayRef<Color> before = canvas->GetPixels(0, 0, 4, 4);
    PreLogCapture log;
    // Column 4 is one past the last column of a texture 4 wide.
    canvas->ReadPixels(Rect(0, 0, 2, 2), 4, 0);
    EXPECT_TRUE(log.Contains("Trying to read pixels out of bounds"));
    log.Clear();
    // The destination is valid this time, so the negative width must be what is reported.
    canvas->ReadPixels(Rect(0, 0, -2, 2), 0, 0);
    EXPECT_TRUE(log.Contains("Negative read pixels rectangle width|height"));
    SR::ArrayRef<Color> after = canvas->GetPixels(0, 0, 4, 4);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_TRUE(SameColor(before[i], after[i])) << "pixel " << i;
    // A mip level the texture has not: logged, the block stays zero.
    log.Clear();
    SR::ArrayRef<Color> level = canvas->GetPixels(0, 0, 1, 1, 3);
    // No exception is raised here: the message is the sign of the failure, and the array still has
    // its one element.
    EXPECT_TRUE(log.Contains("Invalid mip level"));
    EXPECT_TRUE(SameColor(Color(0, 0, 0, 0), level[0]));
}

// A picture downloaded by a behaviour becomes a texture: a new one on every
// read; a body that is no picture gives the error picture.
TEST_F(TextureAPITest, ADownloadedPictureBecomesATexture)
{
    ScriptAPITesting::ManagerInSlot<DelayedCallManager>(kDelayedCallManager)
        .SetClock(&GetTimeManager().GetDelayedCallClock());
    InstallWebRequests();
    TextureTesting::Painter& painter = Behaviour();
    const Color ink(1.0f, 1.0f, 0.0f, 1.0f);
    // The painter makes the picture that the server will send, so the test needs no image file and
    // knows the colour of each pixel.
    const std::string png = SR::ByteArrayToString(painter.Paint(8, ink)->EncodeToPNG());

    LoopbackHTTP::Server server;
    // The handler captures png by reference. The string is declared before the server and so
    // outlives it.
    server.Route("/picture.png", [&](const LoopbackHTTP::Request&)
                 { return LoopbackHTTP::Response::Text(200, "OK", png, "image/png"); });
    server.Route("/page", [&](const LoopbackHTTP::Request&)
                 { return LoopbackHTTP::Response::Text(200, "OK", "not a picture", "text/plain"); });

    struct Case
    {
        const char* path;
        int size;
        bool painted;
    };
    // The error picture is 8 wide as well, so the width cannot tell the two rows apart; the corner
    // pixel does.
    for (const Case& c : {Case{"/picture.png", 8, true}, Case{"/page", 8, false}})
    {
        // Still true from the row before; unless cleared, it would end the wait below at once.
        painter.done = false;
        painter.StartCoroutine(painter.Download(server.URL(c.path)));
        // The limit of 3000 rounds turns a request that does not finish into a failed assertion
        // instead of a hang.
        for (int i = 0; i < 3000 && !painter.done; ++i)
        {
            // Both calls are needed in each round: this one moves the request on, and the player
            // loop lets the waiting coroutine resume.
            PumpWebRequests(2);
            PlayerLoop();
        }
        ASSERT_TRUE(painter.done) << c.path;
        ASSERT_TRUE(painter.first && painter.second) << c.path;
        EXPECT_NE(painter.first.Get(), painter.second.Get()) << "two reads gave one texture";
        EXPECT_NE(painter.first->GetInstanceID(), painter.second->GetInstanceID());
        EXPECT_EQ(c.size, painter.first->get_width()) << c.path;
        // (7, 7) is the last pixel of the diagonal in an 8 x 8 picture, so it carries the ink if
        // the download was decoded and another colour in the error picture.
        const Color corner = painter.first->GetPixels(7, 7, 1, 1)[0];
        EXPECT_EQ(c.painted, SameColor(ink, corner)) << c.path;
        // The next row overwrites both references, so the two textures are destroyed while they
        // can still be reached.
        OrvexEngine::Object::DestroyImmediate(painter.first);
        OrvexEngine::Object::DestroyImmediate(painter.second);
        painter.request->Dispose();
    }
    UninstallWebRequests();
}
} // namespace TextureAPITestsCpp
