/*
 * Checks the serializer by moving small objects through it and comparing the exact bytes, type
 * trees, references and ownership that result. The binary tests share two helpers, WriteFields and
 * ReadFields, which drive an object's Transfer method with a writer or a reader over memory.
 * Expected streams are built by hand, so a layout mistake made alike in the writer and the reader
 * still shows. Later tests run the same kind of Transfer method with a type tree builder or a
 * reference remapper instead of a stream. Tests of damaged input also check that the target is
 * left empty and that the reader reports running out of bounds.
 */
#include <cstring>
#include <set>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/ObjectInstantiation.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/TransferFunctions/ByteArrayTransfer.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/Tests/SerializeTestFixture.h"

using namespace SerializeTests;

namespace
{
// Converts with a fixed table in both directions.
class TableConverter : public FileReferenceConverter
{
public:
    // Maps an instance id to its place in a file. A test fills it before the transfer; both
    // directions use this one table, so what is written through it can be read back.
    std::map<int, FileIdentifierPair> toFile;
    void InstanceIDToFileReference(int instanceID, FileIdentifierPair& out) override
    {
        auto it = toFile.find(instanceID);
        // An id without an entry becomes (0, 0), which is also how a null reference is stored. The
        // null owner reference in the converter test relies on this, as id 0 is not in its table.
        out = it != toFile.end() ? it->second : FileIdentifierPair{0, 0};
    }
    void FileReferenceToInstanceID(const FileIdentifierPair& ref, int& out) override
    {
        // Preset to 0 so that a pair found nowhere in the table reads as the null id. The scan
        // does not stop at a match, so with duplicate pairs the entry with the highest id would
        // win.
        out = 0;
        for (auto& entry : toFile)
            if (entry.second.fileID == ref.fileID && entry.second.pathID == ref.pathID)
                out = entry.first;
    }
};

// Runs the object's own Transfer against a binary writer and returns the raw stream. The flags
// must match those given to ReadFields for the same bytes, because some of them change which
// fields are present.
template <class T>
std::vector<uint8_t> WriteFields(T& object, uint32_t flags = 0, FileReferenceConverter* converter = nullptr)
{
    std::vector<uint8_t> bytes;
    StreamedBinaryWrite writer;
    // Set before Transfer runs, since references are converted while the fields are being written.
    // Null is enough for tests that do not pass kSerializeForFile.
    writer.SetReferenceConverter(converter);
    MemoryCacheWriter sink(bytes);
    writer.Init(flags).InitWrite(sink);
    object.Transfer(writer);
    // Ends the write before the vector is handed back; callers compare its size and every byte, so
    // nothing may still be pending in the cursor.
    writer.GetCursor().CompleteWriting();
    return bytes;
}

// What a read leaves behind besides the object: where the cursor stopped, and whether it tried to
// go past the data.
struct ReadResult
{
    size_t consumed;
    bool outOfBounds;
};

// Reads the fields over whatever the object already holds, which lets tests start from stale
// values and see them replaced. With a name table, names are read through it; with null, the plain
// path is taken.
template <class T>
ReadResult ReadFields(T& object, const std::vector<uint8_t>& bytes, uint32_t flags = 0,
                      FileReferenceConverter* converter = nullptr, LoadedNameTable* names = nullptr)
{
    StreamedBinaryRead reader;
    reader.SetReferenceConverter(converter);
    reader.SetNameTable(names);
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(flags);
    // The readable range is exactly the vector, so a count that asks for more than it holds is out
    // of bounds.
    cursor.InitRead(source, 0, bytes.size());
    object.Transfer(reader);
    const size_t end = cursor.EndRead();
    return ReadResult{end, cursor.IsOutOfBounds()};
}

void PutFloat(Bytes& b, float f)
{
    // Copies the bit pattern instead of converting the value, so 1.5f is stored as its four float
    // bytes and not as the integer 1. Going through I32 gives floats the same byte order as
    // integers.
    int32_t bits;
    std::memcpy(&bits, &f, 4);
    b.I32(bits);
}

// Gives each field a value other than its default, except m_Other, which stays null for the caller
// to set. The name table test compares against the 7, the "x" and the blob set here.
SerTestAsset& MakeFilledAsset()
{
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    asset.SetName("ab");
    asset.m_Int = 7;
    asset.m_Flag = 1;
    asset.m_Text = "x";
    asset.m_Values = {1.5f};
    asset.m_Table = {{"k", 3}};
    asset.m_Position = Vector3f(1, 2, 3);
    asset.m_Blob = {9, 8, 7};
    return asset;
}
} // namespace

TEST_F(SerializeTest, WriterProducesTheGoldenStreamAndReaderRestoresIt)
{
    // The stream adds up to 76 bytes: name 8, m_Int 4, m_Flag 4, m_Text 8, m_Values 8, m_Table 16,
    // m_Position 12, the reference 8 and the blob 8. Changing the order, type or alignment of a
    // field in SerTestAsset means changing the expected bytes below.
    SerTestAsset& asset = MakeFilledAsset();
    SerTestAsset& target = *NewTestObject<SerTestAsset>();
    asset.m_Other = &target;

    Bytes expected;
    expected.I32(2).Text("ab").Pad4(); // m_Name, padded after the string
    expected.I32(7);                   // m_Int
    expected.U8(1).Pad4();             // m_Flag, then the class's Align
    expected.I32(1).Text("x").Pad4();  // m_Text: 4 + 1 + 3 padding
    expected.I32(1);                   // m_Values count
    PutFloat(expected, 1.5f);
    // One pair: the count 1, then the key as a string (length 1, "k", 3 bytes of padding), then
    // the value 3. The key is padded inside the pair, so the value starts on a 4-byte boundary.
    expected.I32(1).I32(1).Text("k").Pad4().I32(3); // m_Table
    PutFloat(expected, 1);
    PutFloat(expected, 2);
    PutFloat(expected, 3);
    expected.I32(target.GetInstanceID()).I32(0); // reference without file references
    expected.I32(3).U8(9).U8(8).U8(7).Pad4();    // typeless data
    EXPECT_EQ(expected.data, WriteFields(asset));

    SerTestAsset& copy = *NewTestObject<SerTestAsset>();
    // Reads the hand-built bytes, not the writer's output, so the reader is tested on its own even
    // if the writer check above fails.
    const ReadResult result = ReadFields(copy, expected.data);
    EXPECT_FALSE(result.outOfBounds);
    // A reader that skipped the padding after the last blob byte would stop at 75 instead of 76.
    EXPECT_EQ(expected.data.size(), result.consumed);
    EXPECT_STREQ("ab", copy.GetName());
    EXPECT_EQ(7, copy.m_Int);
    EXPECT_EQ(1, copy.m_Flag);
    EXPECT_EQ("x", copy.m_Text);
    EXPECT_EQ(std::vector<float>{1.5f}, copy.m_Values);
    EXPECT_EQ(3, copy.m_Table["k"]);
    EXPECT_EQ(Vector3f(1, 2, 3), copy.m_Position);
    EXPECT_EQ(target.GetInstanceID(), copy.m_Other.GetInstanceID());
    EXPECT_EQ((std::vector<uint8_t>{9, 8, 7}), copy.m_Blob);
}

TEST_F(SerializeTest, EmptyStringContainerAndTypelessDataTakeOnlyTheirCount)
{
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    Bytes expected;
    expected.I32(0);       // empty name
    expected.I32(0);       // m_Int
    expected.U8(0).Pad4(); // m_Flag
    expected.I32(0);       // empty text: no padding
    expected.I32(0);       // no values
    expected.I32(0);       // empty map
    // m_Position: a float of 0 has all bits clear, so three zero integers give the same bytes.
    expected.I32(0).I32(0).I32(0);
    expected.I32(0).I32(0); // null reference
    expected.I32(0);        // typeless data of length 0
    EXPECT_EQ(expected.data, WriteFields(asset));
}

TEST_F(SerializeTest, FileReferencesAreWrittenAndReadThroughTheConverter)
{
    SerTestComponent& component = *NewTestObject<SerTestComponent>();
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    component.m_Target = &asset;
    component.m_Speed = 2.0f;
    TableConverter converter;
    // The target is known to the file as (2, 17). Its instance id is assigned at run time, so the
    // expected bytes can be fixed only because the converter replaces it.
    converter.toFile[asset.GetInstanceID()] = FileIdentifierPair{2, 17};

    // The component's owner reference is null: (0, 0); the target: (2, 17).
    Bytes expected;
    expected.I32(0).I32(0);
    PutFloat(expected, 2.0f);
    expected.I32(2).I32(17);
    const std::vector<uint8_t> bytes = WriteFields(component, kSerializeForFile, &converter);
    EXPECT_EQ(expected.data, bytes);

    SerTestComponent& copy = *NewTestObject<SerTestComponent>();
    // The converter turns (2, 17) back into the asset's id, so the copy refers to the same live
    // asset and not to a new one.
    ReadFields(copy, bytes, kSerializeForFile, &converter);
    EXPECT_EQ(asset.GetInstanceID(), copy.m_Target.GetInstanceID());

    // Without the flag the first word is the id itself and the second is ignored.
    SerTestComponent& raw = *NewTestObject<SerTestComponent>();
    // Same bytes, read without kSerializeForFile and without a converter: the 2 that was a file id
    // is now taken as an instance id. Writer and reader must therefore agree on the flag.
    ReadFields(raw, bytes);
    EXPECT_EQ(2, raw.m_Target.GetInstanceID());
}

TEST_F(SerializeTest, InMemoryCopyFlagSkipsTheOwnerReference)
{
    SerTestComponent& component = *NewTestObject<SerTestComponent>();
    component.m_Speed = 1.0f;
    // Owner reference 8, speed 4 and target reference 8 make 20 bytes. Under kIgnoreObjectLinks
    // the 8 owner bytes are gone, while the target reference is still written, which leaves 12.
    EXPECT_EQ(20u, WriteFields(component).size());
    EXPECT_EQ(12u, WriteFields(component, kIgnoreObjectLinks).size());
}

namespace
{
// The smallest object with a container, so the count under test is the first word of the stream.
struct FloatsHolder
{
    std::vector<float> values;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(values, "values");
    }
};
struct StringHolder
{
    // Starts non-empty so that a refused read which merely left the string alone would fail the
    // test.
    std::string text = "keep";
    int32_t after = 5;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(text, "text");
        t.Transfer(after, "after");
    }
};
} // namespace

// A damaged count must neither allocate for it nor leave half-read data.
TEST_F(SerializeTest, DamagedCountsMarkTheStreamCorruptAndLeaveContainersEmpty)
{
    struct Case
    {
        const char* what;
        int32_t count;
    };
    // The stream holds 8 bytes after the count. A count of 3 needs 12, so it catches a limit that
    // is off by one element, while 1000000 catches an allocation made before the check.
    const Case cases[] = {{"negative", -1}, {"larger than the stream", 1000000}, {"just one too many", 3}};
    for (const Case& c : cases)
    {
        FloatsHolder holder;
        // A stale element: the container must end up empty, not keep its old content.
        holder.values = {4.0f};
        Bytes stream;
        stream.I32(c.count).I32(0).I32(0); // room for two floats only
        LogCapture log;
        const ReadResult result = ReadFields(holder, stream.data);
        EXPECT_TRUE(result.outOfBounds) << c.what;
        EXPECT_TRUE(holder.values.empty()) << c.what;
        // At least one message is required, since a loop over an empty log would pass without
        // checking anything.
        ASSERT_LE(1u, log.Count()) << c.what;
        // rfind with position 0 can match only at the start, so this is a prefix test. The numbers
        // that follow the prefix differ between the cases and are not compared.
        for (const CapturedLog& entry : log.Entries())
            EXPECT_EQ(0u, entry.message.rfind("The file 'MemoryStream' is corrupted! Remove it and launch orvex "
                                              "again!\n[Position out of bounds! ",
                                              0))
                << c.what << ": " << entry.message;
    }
}

TEST_F(SerializeTest, OversizedStringLengthIsRefused)
{
    StringHolder holder;
    Bytes stream;
    // 0x7FFFFFF0 is 2147483632. Added to the 4 bytes already read it gives 2147483636, the
    // position in the message below, which is compared with the stream's 8 bytes. The sum still
    // fits in a signed 32-bit integer.
    stream.I32(0x7FFFFFF0).Text("abcd");
    LogCapture log;
    EXPECT_TRUE(ReadFields(holder, stream.data).outOfBounds);
    EXPECT_TRUE(holder.text.empty());
    EXPECT_TRUE(log.Contains("The file 'MemoryStream' is corrupted! Remove it and launch orvex again!\n"
                             "[Position out of bounds! 2147483636 > 8]"));
}

// A read that shares names through a load's name table takes the text from
// where it lies; it must give every name a plain read gives, leave the stream
// where a plain read does, and share equal texts.
TEST_F(SerializeTest, NamesReadThroughALoadsNameTableMatchAPlainRead)
{
    // The fields after the name, as an asset with an empty name writes them.
    SerTestAsset& source = MakeFilledAsset();
    source.SetName("");
    const std::vector<uint8_t> fields = WriteFields(source);
    // Drops the 4-byte zero count of the empty name. What remains can follow any padded name,
    // because such a name ends on a multiple of 4 and the padding inside the remaining fields
    // stays valid.
    const std::vector<uint8_t> rest(fields.begin() + 4, fields.end());
    struct Case
    {
        std::string stored;
        const char* held; // the name of the object read into
        std::string name; // what both reads give
    };
    // The held names cover an empty target, a longer one, a shorter one and an equal one. "rock"
    // against "rocks" would expose a comparison that stops at the shorter length.
    const Case cases[] = {
        {"ab", "", "ab"},
        {"", "", ""},
        {"", "old", ""},
        {"rock", "rocks", "rock"},
        {"rocks", "rock", "rocks"},
        {"rock", "rock", "rock"},
        {"rock", "", "rock"},
        {std::string("rock\0moss", 9), "", "rock"}, // a C string of it ends at the NUL
        {std::string("rock\0", 5), "", "rock"},
        {std::string("\0x", 2), "x", ""},
        {std::string(300, 'n'), "", std::string(300, 'n')}, // crosses the reader's 256-byte block
    };
    // One table serves all cases, so equal names from different cases can meet in it. "rock"
    // arrives three times in an object without a name, twice with bytes after a NUL.
    LoadedNameTable shared;
    std::vector<SerTestAsset*> sharedReads;
    for (const Case& c : cases)
    {
        Bytes bytes;
        // The count includes embedded NULs and what follows them: "rock\0moss" is stored as 9
        // bytes plus 3 of padding. The reader has to step over all 12 even though the name it
        // gives ends after 4.
        bytes.I32(int32_t(c.stored.size())).Text(c.stored).Pad4();
        bytes.data.insert(bytes.data.end(), rest.begin(), rest.end());
        // The plain read comes first and sets the standard; the read through the table must then
        // meet the same expectations.
        for (LoadedNameTable* names : {static_cast<LoadedNameTable*>(nullptr), &shared})
        {
            const std::string what = "'" + c.name + "' read into '" + c.held + (names ? "' shared" : "' plain");
            SerTestAsset& copy = *NewTestObject<SerTestAsset>();
            copy.SetName(c.held);
            const ReadResult result = ReadFields(copy, bytes.data, 0, nullptr, names);
            EXPECT_FALSE(result.outOfBounds) << what;
            EXPECT_EQ(bytes.data.size(), result.consumed) << what;
            EXPECT_EQ(c.name, copy.GetName()) << what;
            EXPECT_EQ(7, copy.m_Int) << what;
            EXPECT_EQ("x", copy.m_Text) << what;
            EXPECT_EQ((std::vector<uint8_t>{9, 8, 7}), copy.m_Blob) << what;
            // An object that held the name already keeps its own copy.
            if (names != nullptr && c.held[0] == '\0')
                sharedReads.push_back(&copy);
        }
    }
    // Compares each pair of collected names in both directions: equal texts must have one address,
    // and different texts must not. The second half guards against a table that hands out the
    // wrong entry.
    for (size_t i = 0; i < sharedReads.size(); i++)
        for (size_t j = 0; j < i; j++)
        {
            const char* a = sharedReads[i]->GetName();
            const char* b = sharedReads[j]->GetName();
            EXPECT_EQ(std::strcmp(a, b) == 0, a == b) << "'" << a << "' and '" << b << "' (equal names share one copy)";
        }
}

// A game object's name is read the same way, plain or through a table, at
// either side of the length kept in the object; the fields after it must come
// out where a plain read leaves them.
TEST_F(SerializeTest, GameObjectNamesReadThroughALoadsNameTableMatchAPlainRead)
{
    // Two streams of the same object, one with an empty name and one with "abcd", are compared to
    // find where the name lies. This keeps the test independent of the fields written before it.
    GameObject& source = CreateGameObject("", "Transform", nullptr);
    source.SetTag(3);
    const std::vector<uint8_t> unnamed = WriteFields(source, kIgnoreObjectLinks);
    source.SetName("abcd");
    const std::vector<uint8_t> named = WriteFields(source, kIgnoreObjectLinks);
    // The name's length is the first field the two streams differ in.
    size_t at = 0;
    // Both streams agree up to the name's count, 0 in one and 4 in the other, whose low byte is
    // stored first. The loop therefore stops on the first byte of the count.
    while (at < unnamed.size() && unnamed[at] == named[at])
        at++;
    // Requires bytes after the 4-byte count; this also keeps the iterator ranges below inside the
    // vector.
    ASSERT_LT(at + 4, unnamed.size());
    const std::vector<uint8_t> before(unnamed.begin(), unnamed.begin() + std::ptrdiff_t(at));
    // Skips the zero count, since each case writes its own count and text between the two halves.
    const std::vector<uint8_t> after(unnamed.begin() + std::ptrdiff_t(at + 4), unnamed.end());

    // 15 characters are the most that fit in the object itself, and 16 are the first length that
    // does not. Both sides are read into objects whose old name is on the same or the other side.
    const std::string longest(15, 's');
    const std::string spilled(16, 'l');
    struct Case
    {
        std::string stored;
        std::string held; // the name of the object read into
        std::string name; // what both reads give
    };
    const Case cases[] = {
        {"ab", "", "ab"},
        {"", "old", ""},
        {"", spilled + "x", ""},
        {longest, "", longest},
        {longest, spilled, longest},
        {spilled, "", spilled},
        {spilled, spilled, spilled},
        {spilled, "rock", spilled},
        {std::string("rock\0moss", 9), "", "rock"}, // a C string of it ends at the NUL
        {spilled + std::string("\0x", 2), "", spilled},
        {std::string(300, 'n'), "", std::string(300, 'n')}, // crosses the reader's 256-byte block
    };
    LoadedNameTable shared;
    // Collects only names of 16 characters or more. Shorter ones live inside each object, so equal
    // texts would have different addresses and break the pointer check below. Three cases
    // contribute the 16-character name and one the 300-character name.
    std::vector<GameObject*> sharedReads;
    for (const Case& c : cases)
    {
        Bytes bytes;
        bytes.data = before;
        bytes.I32(int32_t(c.stored.size())).Text(c.stored).Pad4();
        bytes.data.insert(bytes.data.end(), after.begin(), after.end());
        for (LoadedNameTable* names : {static_cast<LoadedNameTable*>(nullptr), &shared})
        {
            const std::string what = "'" + c.name + "' read into '" + c.held + (names ? "' shared" : "' plain");
            GameObject& copy = CreateGameObject(c.held.c_str(), "Transform", nullptr);
            const ReadResult result = ReadFields(copy, bytes.data, kIgnoreObjectLinks, nullptr, names);
            EXPECT_FALSE(result.outOfBounds) << what;
            EXPECT_EQ(bytes.data.size(), result.consumed) << what;
            EXPECT_EQ(c.name, copy.GetName()) << what;
            EXPECT_EQ(3, copy.GetTag()) << what;
            // An object that held the name already keeps its own copy.
            if (names != nullptr && c.name.size() >= spilled.size() && c.held != c.name)
                sharedReads.push_back(&copy);
        }
    }
    // Long names through the table share one copy when equal.
    for (size_t i = 0; i < sharedReads.size(); i++)
        for (size_t j = 0; j < i; j++)
        {
            const char* a = sharedReads[i]->GetName();
            const char* b = sharedReads[j]->GetName();
            EXPECT_EQ(std::strcmp(a, b) == 0, a == b) << "'" << a << "' and '" << b << "'";
        }
}

TEST_F(SerializeTest, ADamagedNameLengthThroughALoadsNameTableLeavesTheNameEmpty)
{
    // Only 4 bytes follow the length, so 1000 runs past the end, and -1 is no valid length at all.
    // Each length gets a fresh table, so neither round can be helped by what the other stored.
    for (const int32_t length : {-1, 1000})
    {
        Bytes bytes;
        bytes.I32(length).Text("abcd");
        LoadedNameTable names;
        SerTestAsset& copy = *NewTestObject<SerTestAsset>();
        LogCapture log;
        EXPECT_TRUE(ReadFields(copy, bytes.data, 0, nullptr, &names).outOfBounds) << length;
        EXPECT_STREQ("", copy.GetName()) << length;
    }
}

// ---------------------------------------------------------------------------
// Type trees

namespace
{
// One field of fixed size and one of variable size, which is enough to show both kinds of byte
// size in a tree.
struct IntAndString
{
    int32_t number = 0;
    std::string text;
    template <class T>
    void Transfer(T& t)
    {
        t.Transfer(number, "number");
        t.Transfer(text, "text");
    }
};

// Uses at(), so a missing child throws and fails the test instead of reading past the vector.
const TypeTree& Child(const TypeTree& node, size_t i)
{
    return *node.m_Children.at(i);
}
} // namespace

TEST(TypeTreeBuilderTest, IntAndStringTreeHasSizesIndicesAndAlignFlags)
{
    IntAndString object;
    TypeTree root;
    // The builder gets the object's address and size, from which it can tell where a field lies
    // inside the object. The fields must then be transferred from this same instance.
    TypeTreeBuilder builder(root, 0, &object, int(sizeof(object)));
    // Transfer describes only the members, so the caller opens the root node around it and must
    // close it with EndField.
    builder.BeginField("Base", "IntAndString", &object, 0);
    object.Transfer(builder);
    builder.EndField();

    EXPECT_EQ("Base", root.m_Name);
    EXPECT_EQ(0, root.m_Index);
    // A node's size is -1 when it depends on the data. The string makes its parent variable as
    // well, although number alone has a fixed size of 4.
    EXPECT_EQ(-1, root.m_ByteSize);
    // The align flag sits on the string's inner array; the string and the root above it carry only
    // the flag saying that something below them aligns.
    EXPECT_EQ(kAnyChildUsesAlignBytesFlag, root.m_MetaFlag);
    ASSERT_EQ(2u, root.m_Children.size());
    const TypeTree& number = Child(root, 0);
    EXPECT_EQ("int", number.m_Type);
    EXPECT_EQ(1, number.m_Index);
    EXPECT_EQ(4, number.m_ByteSize);
    EXPECT_EQ(0, number.m_ByteOffset);
    const TypeTree& text = Child(root, 1);
    EXPECT_EQ("string", text.m_Type);
    EXPECT_EQ(2, text.m_Index);
    EXPECT_EQ(-1, text.m_ByteSize);
    EXPECT_EQ(kAnyChildUsesAlignBytesFlag, text.m_MetaFlag);
    const TypeTree& array = Child(text, 0);
    EXPECT_EQ("Array", array.m_Type);
    EXPECT_EQ(1, array.m_IsArray);
    EXPECT_EQ(kAlignBytesFlag, array.m_MetaFlag);
    EXPECT_EQ("size", Child(array, 0).m_Name);
    EXPECT_EQ(4, Child(array, 0).m_ByteSize);
    EXPECT_EQ("char", Child(array, 1).m_Type);
    EXPECT_EQ(1, Child(array, 1).m_ByteSize);
    // Indices count nodes with parents before their children: Base 0, number 1, text 2, Array 3,
    // size 4, char 5.
    EXPECT_EQ(5, Child(array, 1).m_Index);
}

TEST(TypeTreeBuilderTest, IgnoredFieldsLoseTheirIndexOnlyWhenThePassAsks)
{
    struct Case
    {
        uint32_t transferFlags;
        int metaFlags;
        int expectedIndex;
        int nextIndex;
    };
    // Neither the pass flag nor the field's 0x1000 has an effect alone. Together they give the
    // first field -1, and as no index is used up, the next field gets 1 instead of 2.
    const Case cases[] = {{0, 0, 1, 2},
                          {0, 0x1000, 1, 2},
                          {kNoIndexForIgnoredFields, 0, 1, 2},
                          {kNoIndexForIgnoredFields, 0x1000, -1, 1}};
    for (const Case& c : cases)
    {
        int32_t a = 0, b = 0;
        TypeTree root;
        TypeTreeBuilder builder(root, c.transferFlags);
        builder.BeginField("Base", "Test", nullptr, 0);
        builder.Transfer(a, "a", c.metaFlags);
        builder.Transfer(b, "b");
        builder.EndField();
        EXPECT_EQ(c.expectedIndex, Child(root, 0).m_Index) << c.transferFlags << " " << c.metaFlags;
        EXPECT_EQ(c.nextIndex, Child(root, 1).m_Index) << c.transferFlags << " " << c.metaFlags;
    }
}

TEST(TypeTreeBuilderTest, FieldsOutsideTheObjectKeepNoOffsetAndReferencesGetIdChildren)
{
    IntAndString object;
    // A local variable, so its address is not within the object given to the builder and no offset
    // can be derived; -1 marks that.
    int32_t outside = 0;
    PPtr<Object> reference;
    TypeTree root;
    TypeTreeBuilder builder(root, 0, &object, int(sizeof(object)));
    builder.BeginField("Base", "Test", &object, 0);
    builder.Transfer(outside, "outside");
    builder.Transfer(reference, "ref");
    builder.EndField();
    EXPECT_EQ(-1, Child(root, 0).m_ByteOffset);
    const TypeTree& ref = Child(root, 1);
    EXPECT_EQ("PPtr<Object>", ref.m_Type);
    // Two 4-byte ids, matching the two words a reference takes in the binary stream.
    EXPECT_EQ(8, ref.m_ByteSize);
    ASSERT_EQ(2u, ref.m_Children.size());
    EXPECT_EQ("m_FileID", Child(ref, 0).m_Name);
    EXPECT_EQ(1u, Child(ref, 0).m_MetaFlag);
    EXPECT_EQ("m_PathID", Child(ref, 1).m_Name);
}

TEST_F(SerializeTest, ObjectTypeTreeIsRootedAtBaseAndComparesByLayout)
{
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    TypeTree tree;
    GenerateTypeTree(asset, tree, kIgnoreObjectLinks);
    EXPECT_EQ("Base", tree.m_Name);
    EXPECT_EQ("SerTestAsset", tree.m_Type);
    std::vector<std::string> names;
    for (const auto& child : tree.m_Children)
        names.push_back(child->m_Name);
    // The children come in the order of the binary stream, as one Transfer method produces both.
    EXPECT_EQ((std::vector<std::string>{"m_Name", "m_Int", "m_Flag", "m_Text", "m_Values", "m_Table", "m_Position",
                                        "m_Other", "m_Blob"}),
              names);
    EXPECT_NE(0u, Child(tree, 2).m_MetaFlag & kAlignBytesFlag) << "m_Flag is followed by an Align";
    // Three floats of 4 bytes each.
    EXPECT_EQ(12, Child(tree, 6).m_ByteSize);
    EXPECT_EQ("TypelessData", Child(tree, 8).m_Type);
    EXPECT_NE(0u, Child(tree, 8).m_MetaFlag & kAlignBytesFlag);

    TypeTree again;
    // Built from a different instance: equality depends on the layout, not on the object or its
    // address.
    GenerateTypeTree(*NewTestObject<SerTestAsset>(), again, kIgnoreObjectLinks);
    EXPECT_TRUE(tree == again);
    again.m_Children[1]->m_Version = 2;
    EXPECT_FALSE(tree == again) << "a changed version must make layouts differ";

    TypeTree assigned;
    assigned = tree;
    EXPECT_TRUE(assigned == tree);
    // The copied children must point to their new root. A father pointer taken over from the
    // source would still lead into the other tree.
    EXPECT_EQ(&assigned, assigned.m_Children[0]->m_Father);
}

// ---------------------------------------------------------------------------
// Reference pass

namespace
{
// Records each reference it is shown and answers with an id shifted by 1000, so a rewritten
// reference can be told from an untouched one.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    std::vector<std::pair<int, uint32_t>> seen;
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        return instanceID + 1000;
    }
};
} // namespace

TEST_F(SerializeTest, ReferencePassVisitsEveryReferenceAndRewritesOnlyWhenAsked)
{
    SerTestComponent& component = *NewTestObject<SerTestComponent>();
    SerTestAsset& asset = *NewTestObject<SerTestAsset>();
    component.m_Target = &asset;
    const int assetID = asset.GetInstanceID();

    for (bool rewrite : {false, true})
    {
        // Set again in each round, so that a round starts from the asset's real id whatever the
        // one before did to the reference.
        component.m_Target = &asset;
        RecordingFunctor functor;
        ReferenceRemapper remapper(0, rewrite);
        remapper.SetGenerateIDFunctor(&functor);
        component.TransferReferences(remapper);
        // The order is the order of transfer: first the owner reference, then m_Target.
        ASSERT_EQ(2u, functor.seen.size());
        EXPECT_EQ(0x10041u, functor.seen[0].second) << "the owner reference carries its meta flags";
        EXPECT_EQ(assetID, functor.seen[1].first);
        EXPECT_EQ(0u, functor.seen[1].second);
        // Back at the base level: each meta flag pushed during the pass was also popped.
        EXPECT_EQ(1u, remapper.GetMetaFlagDepth());
        // The functor is asked in both rounds, but its answer is stored only when the remapper was
        // built to rewrite.
        EXPECT_EQ(rewrite ? assetID + 1000 : assetID, component.m_Target.GetInstanceID());
    }
}

TEST_F(SerializeTest, DependencyCollectorFollowsFlaggedReferencesThroughCycles)
{
    SerTestAsset& a = *NewTestObject<SerTestAsset>();
    SerTestAsset& b = *NewTestObject<SerTestAsset>();
    // The two assets refer to each other, so a collector that did not remember visited ids would
    // never finish.
    a.m_Other = &b;
    b.m_Other = &a;
    SerTestComponent& component = *NewTestObject<SerTestComponent>();
    component.m_Target = &a; // meta flags 0: not followed

    std::set<int> ids;
    IDCollectorFunctor collector(ids);
    ReferenceRemapper remapper(0, false);
    remapper.SetGenerateIDFunctor(&collector);
    component.TransferReferences(remapper);
    EXPECT_TRUE(ids.empty());

    a.TransferReferences(remapper);
    // Starting at a, the pass reaches b, and b leads back to a. So a is in the set through b's
    // reference, and the walk ends there because its id is already known.
    EXPECT_EQ((std::set<int>{a.GetInstanceID(), b.GetInstanceID()}), ids);
}

TEST(RemapFunctorTest, MapsKnownIdsAndKeepsOthers)
{
    TempRemapTable table;
    // The keys go in unsorted and one is negative, so the lookups below cannot rely on insertion
    // order or on positive ids.
    table.Insert(10, 100);
    table.Insert(-8, 20);
    table.Insert(4, 40);
    RemapFunctorTempRemapTable remap(table);
    EXPECT_EQ(20, remap.GenerateInstanceID(-8, 0));
    EXPECT_EQ(100, remap.GenerateInstanceID(10, 0));
    // 6 lies between the keys 4 and 10, so a search that returned the nearest entry instead of an
    // exact match would give 40 or 100.
    EXPECT_EQ(6, remap.GenerateInstanceID(6, 0));
}

// The engine's own classes transfer through these kinds unchanged.
TEST_F(SerializeTest, EngineTransformRoundTripsThroughTheBinaryKinds)
{
    GameObject& source = CreateGameObject("source", "Transform", nullptr);
    GameObject& dest = CreateGameObject("dest", "Transform", nullptr);
    Transform& from = source.GetTransform();
    from.SetLocalPosition(Vector3f(1, 2, 3));
    const std::vector<uint8_t> bytes = WriteFields(from, kIgnoreObjectLinks);
    // A rotation of four floats takes 16 bytes, and position and scale take 12 each: 40 in all.
    EXPECT_EQ(40u, bytes.size()) << "rotation, position and scale only";
    Transform& to = dest.GetTransform();
    EXPECT_FALSE(ReadFields(to, bytes, kIgnoreObjectLinks).outOfBounds);
    EXPECT_EQ(Vector3f(1, 2, 3), to.GetLocalPosition());

    const std::vector<uint8_t> goBytes = WriteFields(source, kIgnoreObjectLinks);
    EXPECT_FALSE(ReadFields(dest, goBytes, kIgnoreObjectLinks).outOfBounds);
    EXPECT_STREQ("source", dest.GetName());
}

TEST(TransferBaseTest, MetaFlagsCombineAndRestoreAtEveryDepth)
{
    // Deep enough to pass the levels kept in place.
    TransferBase transfer;
    // Mirrors the stack under test. The first entry is the base level with no flags, which is why
    // the depth starts at 1 and is 21 after 20 pushes.
    std::vector<uint32_t> expected{0};
    for (uint32_t level = 0; level < 20; level++)
    {
        transfer.PushMetaFlag(1u << level);
        // A level inherits the flags of those above it: after pushing 1 and then 2, the combined
        // value is 3, and popping must bring back 1.
        expected.push_back(expected.back() | (1u << level));
        ASSERT_EQ(expected.back(), transfer.GetMetaFlags()) << "flags lost at depth " << expected.size();
        ASSERT_EQ(expected.size(), transfer.GetMetaFlagDepth());
    }
    while (expected.size() > 1)
    {
        transfer.PopMetaFlag();
        expected.pop_back();
        ASSERT_EQ(expected.back(), transfer.GetMetaFlags()) << "a pop did not restore depth " << expected.size();
    }
    EXPECT_EQ(1u, transfer.GetMetaFlagDepth());
}

// A byte array read in place borrows its source only where the source stays
// open past the object's read (the whole file as one block, on the loading
// thread, read by a lender whose settling makes the kept bytes the object's
// own); anywhere else, and for a length past the data, it reads as the plain
// byte array read does.
TEST_F(SerializeTest, ByteArraysReadInPlaceBorrowOnlyAWholeSourceOnTheLoadingThread)
{
    struct Case
    {
        const char* what;
        bool wholeSource; // read as one block (a mapped file)
        uint32_t flags;
        bool lent; // a lender is set on the reader
        int32_t length;
        bool borrowed;
        bool outOfBounds;
    };
    // Borrowing needs all of it at once: one block, the loading thread flag, a lender and a length
    // within the data. Cases two to four each remove one of the first three and must fall back to
    // a copy.
    const Case cases[] = {
        {"the whole file on the loading thread", true, kLoadingOnPreloadThread, true, 5, true, false},
        {"the whole file on the loading thread, nobody to settle", true, kLoadingOnPreloadThread, false, 5, false,
         false},
        {"the whole file on the main thread", true, 0, true, 5, false, false},
        {"a block cache on the loading thread", false, kLoadingOnPreloadThread, true, 5, false, false},
        {"a length past the data", true, kLoadingOnPreloadThread, true, 9, false, true},
        {"a length past the data of a block cache", false, kLoadingOnPreloadThread, true, 9, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes stream;
        // Nine bytes: a 4-byte count and 5 data bytes without padding. A length of 9 equals the
        // whole stream but exceeds the 5 bytes left after the count.
        stream.I32(c.length).U8(1).U8(2).U8(3).U8(4).U8(5);
        MemoryCacheReader source(stream.data);
        StreamedBinaryRead reader;
        CacheReadCursor& cursor = reader.Init(kSerializeForFile | c.flags);
        ByteArrayLoans loans;
        if (c.lent)
            reader.SetByteArrayLoans(&loans);
        if (c.wholeSource)
            cursor.InitReadSingleBlock(source, stream.data.data(), stream.data.size(), 0, stream.data.size());
        else
            cursor.InitRead(source, 0, stream.data.size());
        // Declared after the stream, so it is destroyed first and cannot outlive bytes it may have
        // borrowed. The old content {7, 7} must be replaced in every case.
        DynamicArray<uint8_t> array(kMemTempAlloc);
        array.assign({7, 7});
        LogCapture log;
        TransferByteArrayReadInPlace(array, reader);
        EXPECT_EQ(cursor.IsOutOfBounds(), c.outOfBounds);
        // Each borrow must be listed, since the lender can make only the arrays it knows of own
        // their bytes.
        EXPECT_EQ(loans.size(), c.borrowed ? 1u : 0u) << "a borrow not listed for its lender";
        if (c.outOfBounds)
        {
            EXPECT_TRUE(array.empty()) << "a damaged length left bytes behind";
            continue;
        }
        const std::vector<uint8_t> expected = {1, 2, 3, 4, 5};
        EXPECT_EQ(std::vector<uint8_t>(array.begin(), array.end()), expected);
        EXPECT_EQ(cursor.EndRead(), stream.data.size());
        EXPECT_EQ(!array.owns_data(), c.borrowed) << "borrowed where the source may close, or copied needlessly";
        if (c.borrowed)
        {
            // The data starts right after the 4-byte count, so the same address proves that
            // nothing was copied.
            EXPECT_EQ(array.data(), stream.data.data() + 4) << "not the bytes where they lie";
            // Settle returns how many loans it turned into owned copies. After that the array no
            // longer depends on the stream, and a second call has nothing left to do.
            EXPECT_EQ(loans.Settle(), 1);
            EXPECT_TRUE(array.owns_data()) << "settling left the array borrowing";
            EXPECT_EQ(std::vector<uint8_t>(array.begin(), array.end()), expected) << "settling changed the bytes";
            EXPECT_EQ(loans.Settle(), 0) << "a settled loan counted again";
        }
    }
}
