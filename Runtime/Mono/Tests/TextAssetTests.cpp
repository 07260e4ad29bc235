/*
 * Tests TextAsset from its class registration through its serialized bytes and type tree to what
 * scripts read from it. The stream tests write an asset and read it back into a second, fresh
 * object, so a value can't survive merely by staying in memory. Most of the tests need the native
 * classes alone; the last one also starts the scripting runtime and calls the script getters
 * through the asset's wrapper. Assets are created by NewObject and each test deletes its own.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/Tests/ScriptObjectsTestSupport.h"

using namespace ScriptObjectsTests;

namespace
{
class TextAssetTest : public ::testing::Test
{
protected:
    void SetUp() override { InitializeScriptObjectClasses(); }
};

TEST_F(TextAssetTest, RegistersAsConcreteNamedObject)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(49);
    ASSERT_NE(nullptr, rtti);
    EXPECT_EQ("TextAsset", rtti->className);
    EXPECT_FALSE(rtti->isAbstract);
    EXPECT_TRUE(Object::IsDerivedFromClassID(49, ClassID(NamedObject)));
}

TEST_F(TextAssetTest, NewAssetIsEmpty)
{
    TextAsset& asset = *NewObject<TextAsset>();
    EXPECT_EQ("", asset.GetScriptText());
    EXPECT_EQ("", asset.GetPathName());
    EXPECT_EQ("", asset.GetScriptClassName());
    DeleteObjectNow(&asset);
}

// Each string is an int32 length, the bytes, then zero padding to 4.
TEST_F(TextAssetTest, WritesNameTextAndPathPaddedToFour)
{
    struct Case
    {
        std::string text;
        std::string path;
    };
    // For the first row, the name "nm" takes 4 + 2 + 2 = 8 bytes, "hello" 4 + 5 + 3 = 12 and "p" 4
    // + 1 + 3 = 8, 28 in all. The third row passes its length explicitly because a string built
    // from the bare literal would stop at the first zero byte.
    const Case cases[] = {
        {"hello", "p"},                          // 4 + 5 + 3 padding
        {"eightchr", ""},                        // no padding
        {std::string("a\0b\0", 4), "dir/x.txt"}, // zero bytes kept
        {"", ""},
    };
    for (const Case& c : cases)
    {
        TextAsset& asset = *NewObject<TextAsset>();
        asset.SetName("nm");
        EXPECT_TRUE(asset.SetScriptText(c.text));
        asset.SetPathName(c.path);
        const std::vector<uint8_t> written = WriteObjectBytes(asset);
        // The expected bytes are put together field by field, so the order name, text, path is
        // checked too, which a round trip alone would not show.
        const std::vector<uint8_t> expected = Bytes().Str("nm").Str(c.text).Str(c.path).data;
        EXPECT_EQ(expected, written) << "text of " << c.text.size() << " bytes";

        // A fresh object starts with empty text and path, so what it holds afterwards came from
        // the stream.
        TextAsset& read = *NewObject<TextAsset>();
        EXPECT_TRUE(ReadObjectBytes(read, written));
        EXPECT_EQ(c.text, read.GetScriptText()) << "text not restored byte for byte";
        EXPECT_EQ(c.path, read.GetPathName());
        EXPECT_STREQ("nm", read.GetName());
        DeleteObjectNow(&read);
        DeleteObjectNow(&asset);
    }
}

TEST_F(TextAssetTest, TruncatedStreamLeavesNoHalfText)
{
    TextAsset& asset = *NewObject<TextAsset>();
    asset.SetScriptText("some longer text");
    std::vector<uint8_t> bytes = WriteObjectBytes(asset);
    // The last 8 bytes are the empty path's 4-byte length and the final 4 bytes of the text. The
    // stored length still says 16 while 12 bytes remain, so the read must fail and leave the text
    // empty instead of keeping those 12.
    bytes.resize(bytes.size() - 8); // cut into the text
    TextAsset& read = *NewObject<TextAsset>();
    EXPECT_FALSE(ReadObjectBytes(read, bytes));
    EXPECT_EQ("", read.GetScriptText());
    DeleteObjectNow(&read);
    DeleteObjectNow(&asset);
}

TEST_F(TextAssetTest, TypeTreeDescribesTwoAlignedStrings)
{
    TextAsset& asset = *NewObject<TextAsset>();
    TypeTree root;
    BuildTypeTree(asset, root);
    EXPECT_EQ("Base", root.m_Name);
    EXPECT_EQ("TextAsset", root.m_Type);
    // Asserted rather than expected, because the loop below indexes three children.
    ASSERT_EQ(3u, root.m_Children.size());
    const char* names[] = {"m_Name", "m_Script", "m_PathName"};
    for (size_t i = 0; i < 3; i++)
    {
        const TypeTree& field = *root.m_Children[i];
        EXPECT_EQ(names[i], field.m_Name);
        EXPECT_EQ("string", field.m_Type);
        EXPECT_EQ(1u, field.m_MetaFlag & 1u);
        ASSERT_EQ(1u, field.m_Children.size());
        const TypeTree& array = *field.m_Children[0];
        EXPECT_EQ("Array", array.m_Type);
        // The flag sits on the array, not on the string around it, because the padding follows the
        // array's bytes.
        EXPECT_NE(0u, array.m_MetaFlag & kAlignBytesFlag) << names[i] << " not aligned after its bytes";
        ASSERT_EQ(2u, array.m_Children.size());
        // The second child describes the element, one byte wide, so the array counts bytes and not
        // characters.
        EXPECT_EQ("char", array.m_Children[1]->m_Type);
        EXPECT_EQ(1, array.m_Children[1]->m_ByteSize);
    }
    DeleteObjectNow(&asset);
}
// What scripts read through OrvexEngine.TextAsset's text and bytes.
TEST_F(TextAssetTest, ScriptSideReadsTextAndBytes)
{
    // Wrappers and script calls need the runtime, which this class's SetUp does not start by name.
    InitializeScriptingForTests();
    struct Case
    {
        std::string stored;
        std::u16string text;
    };
    // Text and bytes may differ in length. The second row stores 6 bytes of UTF-8 that become 4
    // UTF-16 units; the third gives a text of 1 unit but 3 bytes.
    const Case cases[] = {
        {"plain", u"plain"},
        {"gr\xC3\xBC\xC3\x9F", u"gr\u00FC\u00DF"},
        // The text ends at the first zero byte; the bytes keep everything.
        {std::string("a\0b", 3), u"a"},
        {"", u""},
    };
    for (const Case& c : cases)
    {
        TextAsset& asset = *NewObject<TextAsset>();
        asset.SetScriptText(c.stored);
        // A script holding the wrapper keeps it past the asset's destruction.
        ScriptingObjectRef held(GetOrCreateScriptingWrapper(&asset));
        ScriptingObjectPtr wrapper = held.Get();
        ASSERT_NE(nullptr, wrapper);
        ScriptingClassPtr klass = ScriptingObjectGetClass(wrapper);
        EXPECT_STREQ("TextAsset", ScriptingClassGetName(klass));

        // Shared by the three calls below. It is asserted empty after the first two, so what the
        // last check finds comes from the call on the destroyed asset.
        ScriptingExceptionRef exception;
        ScriptingObjectRef text =
            ScriptingInvokeMethodRaw(ScriptingClassFindMethod(klass, "get_text", 0, 0), wrapper, nullptr, &exception);
        ASSERT_FALSE(exception);
        EXPECT_EQ(c.text, static_cast<ScriptRuntime::String*>(text.Get())->View());

        ScriptingObjectRef bytes =
            ScriptingInvokeMethodRaw(ScriptingClassFindMethod(klass, "get_bytes", 0, 0), wrapper, nullptr, &exception);
        ASSERT_FALSE(exception);
        ScriptingArrayPtr array = static_cast<ScriptingArrayPtr>(bytes.Get());
        ASSERT_EQ(c.stored.size(), ScriptingArrayLength(array)) << "bytes lost or added";
        // For the empty row the size is 0, so the comparison reads no byte.
        EXPECT_EQ(0, std::memcmp(c.stored.data(), ScriptingArrayElementAddress(array, 0, 1), c.stored.size()));
        DeleteObjectNow(&asset);

        // The wrapper of a destroyed asset raises instead of reading freed memory.
        ScriptingInvokeMethodRaw(ScriptingClassFindMethod(klass, "get_text", 0, 0), wrapper, nullptr, &exception);
        EXPECT_TRUE(exception) << "reading a destroyed asset did not raise";
    }
}
} // namespace
