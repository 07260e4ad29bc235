#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Host/ScriptRuntime/Environment.h"
#include "Host/ScriptRuntime/ScriptRuntime.h"

namespace SR = ScriptRuntime;

namespace
{
SR::Ref<SR::String> Text(const char* utf8)
{
    return SR::String::FromUtf8(utf8);
}

std::string Bytes(const SR::ArrayRef<uint8_t>& array)
{
    std::string bytes;
    for (size_t i = 0; i < array.Length(); ++i)
        bytes += char(array[i]);
    return bytes;
}

SR::ArrayRef<uint8_t> ByteArray(const std::string& bytes)
{
    SR::ArrayRef<uint8_t> array = SR::ArrayRef<uint8_t>::New(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i)
        array[i] = uint8_t(bytes[i]);
    return array;
}

template <class F>
std::string ExceptionClassOf(F call)
{
    try
    {
        call();
    }
    catch (const SR::ScriptException& e)
    {
        return e.GetException()->GetClass().GetName();
    }
    return "none";
}
} // namespace

TEST(ClassLibraryTests, EncodingsByNameEncodeAndDecodeTheirOwnWay)
{
    struct Case
    {
        const char* name;
        const char* webName;
        std::string encoded; // of "aé€"
        const char* decodedBack;
    };
    const Case cases[] = {
        {"UTF-8", "utf-8", "a\xC3\xA9\xE2\x82\xAC", "aé€"},
        {"us-ascii", "us-ascii", "a??", "a??"},
        {"ISO-8859-1", "iso-8859-1", "a\xE9?", "aé?"},
        {"utf-16", "utf-16", std::string("a\0\xE9\0\xAC\x20", 6), "aé€"},
        {"UTF-16BE", "utf-16BE", std::string("\0a\0\xE9\x20\xAC", 6), "aé€"},
    };
    for (const Case& c : cases)
    {
        SR::Ref<SR::Encoding> encoding = SR::Encoding::GetEncoding(Text(c.name));
        EXPECT_EQ(SR::ToUtf8(encoding->get_WebName()), c.webName);
        const std::string bytes = Bytes(encoding->GetBytes(Text("aé€")));
        EXPECT_EQ(bytes, c.encoded) << c.name;
        EXPECT_EQ(SR::ToUtf8(encoding->GetString(ByteArray(bytes))), c.decodedBack) << c.name;
    }
    EXPECT_EQ(SR::ToUtf8(SR::Encoding::get_ASCII()->GetString(ByteArray("ok\xFF"))), "ok?");
    EXPECT_EQ(SR::ToUtf8(SR::Encoding::get_UTF8()->GetString(ByteArray("ok\xFF"))), "ok\xEF\xBF\xBD");
    EXPECT_EQ(ExceptionClassOf([] { SR::Encoding::GetEncoding(Text("klingon-8")); }), "ArgumentException");
    EXPECT_EQ(ExceptionClassOf([] { SR::Encoding::get_UTF8()->GetBytes(nullptr); }), "NullReferenceException");
}

TEST(ClassLibraryTests, DictionariesKeepTheirOrderAndCompareStringKeysByText)
{
    auto dictionary = SR::New<SR::Dictionary<SR::Ref<SR::String>, SR::Ref<SR::String>>>();
    dictionary->Add(Text("b"), Text("1"));
    dictionary->Add(Text("a"), Text("2"));
    dictionary->set_Item(Text("b"), Text("3"));
    ASSERT_EQ(dictionary->get_Count(), 2);
    EXPECT_EQ(SR::ToUtf8(dictionary->Entries()[0].first), "b");
    EXPECT_EQ(SR::ToUtf8(dictionary->Entries()[0].second), "3") << "a replaced value moved or was not replaced";
    SR::Ref<SR::String> value;
    EXPECT_TRUE(dictionary->TryGetValue(Text("a"), value));
    EXPECT_EQ(SR::ToUtf8(value), "2");
    EXPECT_FALSE(dictionary->TryGetValue(Text("A"), value)) << "keys are case-sensitive";
    EXPECT_EQ(ExceptionClassOf([&] { dictionary->Add(Text("a"), Text("x")); }), "ArgumentException");
    EXPECT_EQ(ExceptionClassOf([&] { dictionary->set_Item(nullptr, Text("x")); }), "ArgumentException");

    auto table = SR::New<SR::Hashtable>();
    table->set_Item(Text("Content-Type"), Text("text/plain"));
    EXPECT_EQ(SR::ToUtf8(SR::Cast<SR::String>(table->get_Item(Text("Content-Type")))), "text/plain");
    EXPECT_EQ(table->get_Item(Text("missing")), nullptr);
}

TEST(ClassLibraryTests, DatesFromSecondsSince1970AreWrittenInTheInvariantForm)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {0, "01/01/1970 00:00:00"},
        {951782400, "02/29/2000 00:00:00"},
        {2147483647, "01/19/2038 03:14:07"},
        {-1, "12/31/1969 23:59:59"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SR::DateTime::FromUnixSeconds(c.seconds).ToUtf8(), c.text) << c.seconds;
    EXPECT_EQ(SR::DateTime::get_MinValue().ToUtf8(), "01/01/0001 00:00:00");

    SR::SetDateTimeNowSource([] { return SR::DateTime::FromUnixSeconds(86400).ticks; });
    EXPECT_EQ(SR::DateTime::get_Now().ToUtf8(), "01/02/1970 00:00:00");
    SR::SetDateTimeNowSource(nullptr);
}

TEST(ClassLibraryTests, ActionsCallTheirTarget)
{
    int seen = 0;
    auto action = SR::Action<bool>::Create([&](bool value) { seen += value ? 1 : 10; });
    action->Invoke(true);
    action->Invoke(false);
    EXPECT_EQ(seen, 11);
    EXPECT_EQ(action->GetClass().GetName(), "Action`1");
}

TEST(ClassLibraryTests, AnExceptionMadeByItsClassHasOneOwner)
{
    SR::Ref<SR::FormatException> exception = SR::CreateException<SR::FormatException>("bad");
    EXPECT_EQ(exception->GetRefCount(), 1u) << "the exception would never be freed";
    EXPECT_EQ(exception->GetMessage(), "bad");
}

TEST(ClassLibraryTests, TheCommandLineComesAsANewArrayOfTheArgumentsEachCall)
{
    const std::vector<std::string> saved = SR::Environment::CommandLineArgsUtf8();
    const char* argv[] = {"orvex", "data", "--promotion-server", "https://example.org/é"};
    SR::Environment::SetCommandLineArgs(4, argv);
    SR::ArrayRef<SR::Ref<SR::String>> first = SR::Environment::GetCommandLineArgs();
    ASSERT_EQ(4u, first.Length());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(argv[i], SR::ToUtf8(first[i]));
    first[1] = Text("changed");
    EXPECT_EQ("data", SR::ToUtf8(SR::Environment::GetCommandLineArgs()[1])) << "a script's change stays its own";
    EXPECT_NE(nullptr, SR::Environment::StaticClass().FindMethod("GetCommandLineArgs")) << "reachable by name";
    SR::Environment::SetCommandLineArgs(saved);
}
