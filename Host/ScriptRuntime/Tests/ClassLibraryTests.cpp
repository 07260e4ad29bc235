/*
 * Exercises the runtime's class library as scripts use it: encodings, dictionaries, hashtables,
 * dates, actions, exceptions and the command line. Text, Bytes and ByteArray convert between C++
 * strings and script objects, so that results can be compared as plain bytes. ExceptionClassOf
 * turns a refusal into a class name to compare. The clock source and the command line are shared
 * by the whole process, so the tests that replace them put them back at their end.
 */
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

// Appends byte by byte, so zero bytes survive, as the UTF-16 cases need.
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

// As a template it accepts lambdas with captures, which the dictionary checks use. Only script
// exceptions are caught; others pass through to the test framework.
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
    // A character the encoding lacks becomes "?", so decoding cannot bring it back: ASCII loses
    // both é and €, Latin-1 only €. The UTF-16 strings give their length, 6, because they contain
    // zero bytes; é is E9 00 in the little-endian form and 00 E9 in the big-endian one.
    const Case cases[] = {
        {"UTF-8", "utf-8", "a\u00e9\xE2\x82\xAC", "aé€"},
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
    // The byte FF is valid in neither encoding. ASCII decodes it to "?", UTF-8 to the replacement
    // character U+FFFD, whose bytes are EF BF BD.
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
    // Text makes a new string object on each call, so this finds the first entry only if keys
    // compare by content, not by reference.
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
    // A missing key reads as null here and does not throw.
    EXPECT_EQ(table->get_Item(Text("missing")), nullptr);
}

TEST(ClassLibraryTests, LargeDictionariesFindWhatTheirEntriesHoldThroughRemovals)
{
    // Enough keys to be looked up through an index; removals and re-insertion
    // must keep the order entries were added in.
    auto dictionary = SR::New<SR::Dictionary<int32_t, int32_t>>();
    // The model does the same work by linear search in a plain vector: a known key is changed in
    // place, a new one goes to the end, and erasing keeps the order of the rest.
    std::vector<std::pair<int32_t, int32_t>> model;
    auto put = [&](int32_t key, int32_t value)
    {
        dictionary->set_Item(key, value);
        for (auto& entry : model)
            if (entry.first == key)
            {
                entry.second = value;
                return;
            }
        model.emplace_back(key, value);
    };
    auto remove = [&](int32_t key)
    {
        bool inModel = false;
        for (auto it = model.begin(); it != model.end(); ++it)
            if (it->first == key)
            {
                model.erase(it);
                inModel = true;
                break;
            }
        EXPECT_EQ(dictionary->Remove(key), inModel) << key;
    };
    // 7 and 61 share no factor, so the 60 keys are distinct and arrive out of numeric order: 0, 7,
    // 14 and so on. Of 0 to 60 only 54 is left out.
    for (int32_t key = 0; key < 60; ++key)
        put(key * 7 % 61, key);
    // Key 54 was never added, so this loop also tries a removal that must return false.
    for (int32_t key = 0; key < 61; key += 3)
        remove(key);
    remove(1000);
    // Mixes both kinds of put: 2 is still there and changes in place, while 6 was removed above
    // and comes back at the end.
    for (int32_t key = 0; key < 30; key += 2)
        put(key, -key);
    for (int32_t key = 3; key < 61; key += 2)
        remove(key);
    // 5 went with the odd keys, so it returns as the last entry.
    put(5, 55);
    ASSERT_EQ(dictionary->Entries(), model);
    for (int32_t key = -2; key < 64; ++key)
    {
        const auto* entry = static_cast<const std::pair<int32_t, int32_t>*>(nullptr);
        for (const auto& item : model)
            if (item.first == key)
                entry = &item;
        // A failed lookup must overwrite this with 0; the odd starting value shows whether it did.
        int32_t value = 12345;
        EXPECT_EQ(dictionary->TryGetValue(key, value), entry != nullptr) << key;
        EXPECT_EQ(value, entry ? entry->second : 0) << key;
        EXPECT_EQ(dictionary->ContainsKey(key), entry != nullptr) << key;
    }
    EXPECT_EQ(ExceptionClassOf([&] { dictionary->Add(model.back().first, 0); }), "ArgumentException");
}

TEST(ClassLibraryTests, LargeDictionariesCompareStringsAsTheirComparerAndObjectsByIdentity)
{
    // Both dictionaries get the same 40 keys, so a difference in lookups comes from the comparer
    // alone.
    auto ignoring = SR::Dictionary<SR::Ref<SR::String>, int32_t>::New(SR::StringComparer::get_OrdinalIgnoreCase());
    auto ordinal = SR::Dictionary<SR::Ref<SR::String>, int32_t>::New(SR::StringComparer::get_Ordinal());
    for (int32_t i = 0; i < 40; ++i)
    {
        const std::string key = "Key\u00e9" + std::to_string(i);
        ignoring->Add(Text(key.c_str()), i);
        ordinal->Add(Text(key.c_str()), i);
    }
    ignoring->Add(Text("\u00ff"), 100); // y with diaeresis has no capital here
    struct Case
    {
        const char* key;
        int32_t ignoringValue; // -1: not there
        int32_t ordinalValue;
    };
    const Case cases[] = {
        {"Key\u00e97", 7, 7}, {"KEY\u00c97", 7, -1}, {"kEy\u00e939", 39, -1}, {"Key\u00e940", -1, -1},
        {"Key7", -1, -1},     {"\u00ff", 100, -1},   {"\u0178", -1, -1},
    };
    for (const Case& c : cases)
    {
        int32_t value = 0;
        // 0 is a stored value, so a miss is turned into -1 to tell them apart.
        EXPECT_EQ(ignoring->TryGetValue(Text(c.key), value) ? value : -1, c.ignoringValue) << c.key;
        EXPECT_EQ(ordinal->TryGetValue(Text(c.key), value) ? value : -1, c.ordinalValue) << c.key;
    }
    EXPECT_EQ(ExceptionClassOf([&] { ignoring->Add(Text("KEY\u00c93"), 0); }), "ArgumentException");
    // Removing under another spelling and adding again must store the new spelling, at the end.
    // The count stays 41: 40 numbered keys and the one added after them.
    EXPECT_TRUE(ignoring->Remove(Text("key\u00e93")));
    ignoring->Add(Text("KEY\u00c93"), 3);
    EXPECT_EQ(SR::ToUtf8(ignoring->Entries().back().first), "KEY\u00c93");
    EXPECT_EQ(ignoring->get_Count(), 41);

    auto table = SR::New<SR::Hashtable>();
    std::vector<SR::Ref<SR::Object>> objects;
    for (int32_t i = 0; i < 20; ++i)
    {
        objects.push_back(SR::New<SR::Hashtable>());
        table->Add(objects.back(), Text(std::to_string(i).c_str()));
        table->Add(Text(("name" + std::to_string(i)).c_str()), objects.back());
    }
    EXPECT_EQ(SR::ToUtf8(SR::Cast<SR::String>(table->get_Item(objects[13]))), "13");
    EXPECT_EQ(table->get_Item(Text("name13")), objects[13]) << "a string key found by its text";
    // The new table is as empty as the ones used as keys, so a comparison by content would wrongly
    // find one.
    EXPECT_EQ(table->get_Item(SR::New<SR::Hashtable>()), nullptr) << "another object is another key";
    EXPECT_EQ(table->get_Item(Text("NAME13")), nullptr);
    EXPECT_FALSE(table->ContainsKey(nullptr));
    EXPECT_EQ(table->get_Count(), 40);
}

TEST(ClassLibraryTests, DatesFromSecondsSince1970AreWrittenInTheInvariantForm)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // 2000 is a leap year although it is a century. -1 must round down to the day before; dividing
    // toward zero would put it in 1970.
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
    // Without this, later tests would still read the fixed date.
    SR::SetDateTimeNowSource(nullptr);
}

TEST(ClassLibraryTests, ActionsCallTheirTarget)
{
    int seen = 0;
    // The two values add different amounts, so 11 is reached only if both arguments arrive as
    // given: true twice would make 2, false twice 20.
    auto action = SR::Action<bool>::Create([&](bool value) { seen += value ? 1 : 10; });
    action->Invoke(true);
    action->Invoke(false);
    EXPECT_EQ(seen, 11);
    EXPECT_EQ(action->GetClass().GetName(), "Action`1");
}

TEST(ClassLibraryTests, AnExceptionMadeByItsClassHasOneOwner)
{
    SR::Ref<SR::FormatException> exception = SR::CreateException<SR::FormatException>("bad");
    // The local reference must be the only one; a count left over from creation would show as 2.
    EXPECT_EQ(exception->GetRefCount(), 1u) << "the exception would never be freed";
    EXPECT_EQ(exception->GetMessage(), "bad");
}

TEST(ClassLibraryTests, TheCommandLineComesAsANewArrayOfTheArgumentsEachCall)
{
    const std::vector<std::string> saved = SR::Environment::CommandLineArgsUtf8();
    const char* argv[] = {"orvex", "data", "--promotion-server", "https://example.org/é"};
    // The array has no closing null, so the count of 4 is what bounds it. The é checks that
    // arguments pass through as UTF-8.
    SR::Environment::SetCommandLineArgs(4, argv);
    SR::ArrayRef<SR::Ref<SR::String>> first = SR::Environment::GetCommandLineArgs();
    ASSERT_EQ(4u, first.Length());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(argv[i], SR::ToUtf8(first[i]));
    // Writes into the first array only; the next call must still give "data".
    first[1] = Text("changed");
    EXPECT_EQ("data", SR::ToUtf8(SR::Environment::GetCommandLineArgs()[1])) << "a script's change stays its own";
    EXPECT_NE(nullptr, SR::Environment::StaticClass().FindMethod("GetCommandLineArgs")) << "reachable by name";
    SR::Environment::SetCommandLineArgs(saved);
}
