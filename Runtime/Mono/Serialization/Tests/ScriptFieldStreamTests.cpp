/*
 * Turns script objects into serialized bytes and back through lists of transfer commands, and
 * compares the bytes with streams spelled out by hand. A list is built per class and per key, such
 * as read or write. The helpers here cut one field's command out of a list and run it alone, while
 * WriteScriptFields and ReadScriptFields cover a whole object. Besides the byte layout, the tests
 * pin down what happens to null fields, which existing objects a read keeps, and how damaged
 * counts and lengths are handled.
 */
#include <functional>

#include "Runtime/Core/Animation/AnimationCurve.h"
#include "Runtime/Core/Utilities/EngineUtilities/Gradient.h"
#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Mono/Serialization/Tests/ScriptFieldTestHelpers.h"

using namespace ScriptFieldTests;

namespace
{
// Finds a field of the class itself, never a field of a nested type. The returned pointer points
// into the list, so it is good only while that list lives and is not changed. An unknown name
// gives null.
const ScriptTransferCommand* FindTopLevelCommand(const ScriptTransferCommandList& list, const std::string& name)
{
    // The list is flat, with the children of a command stored right behind it, so each step jumps
    // over them. With hp, spawn, items (one child) and label, the index goes 0, 1, 2, 4: the label
    // at index 3 belongs to items and is not found. This relies on childCount covering everything
    // below a command.
    for (size_t i = 0; i < list.commands.size(); i += 1 + size_t(list.commands[i].childCount))
        if (list.commands[i].name != nullptr && name == list.commands[i].name)
            return &list.commands[i];
    return nullptr;
}

ScriptTransferCommandList BuildList(const ScriptRuntime::Class& klass, uint16_t key)
{
    ScriptTransferCommandList list;
    BuildScriptTransferCommands({&klass, &klass, &GetScriptSerializationClasses(), 0, key}, list);
    return list;
}

// Runs one field's command of the kind over the object.
std::vector<uint8_t> WriteOneField(const ScriptTransferCommandList& writeList, const std::string& name, SObject* object)
{
    ScriptTransferCommandList one;
    const ScriptTransferCommand* command = FindTopLevelCommand(writeList, name);
    EXPECT_NE(command, nullptr) << "no write command for " << name;
    // The failed expectation above does not leave the function. ASSERT_NE cannot be used in a
    // function that returns a value, so the null command has to be caught by hand before it is
    // dereferenced.
    if (command == nullptr)
        return {};
    // The children are copied along with their parent, because childCount still refers to the
    // entries that follow it. A field without children copies exactly one command.
    one.commands.assign(command, command + 1 + command->childCount);
    std::vector<uint8_t> bytes;
    StreamedBinaryWrite writer;
    MemoryCacheWriter sink(bytes);
    writer.Init(0).InitWrite(sink);
    ExecuteScriptTransferCommands(one, &writer, {true, object, &object->GetClass(), nullptr, nullptr, nullptr});
    // The writer is completed before the bytes are handed back, so that the vector holds the whole
    // stream.
    writer.GetCursor().CompleteWriting();
    return bytes;
}

// Runs one field's read command over the bytes and returns how many of them it consumed. Callers
// compare this with the size of the stream to catch a read that stops before the padding.
size_t ReadOneField(const ScriptTransferCommandList& readList, const std::string& name, SObject* object,
                    const std::vector<uint8_t>& bytes)
{
    ScriptTransferCommandList one;
    const ScriptTransferCommand* command = FindTopLevelCommand(readList, name);
    EXPECT_NE(command, nullptr) << "no read command for " << name;
    if (command == nullptr)
        return 0;
    one.commands.assign(command, command + 1 + command->childCount);
    StreamedBinaryRead reader;
    MemoryCacheReader source(bytes);
    CacheReadCursor& cursor = reader.Init(0);
    cursor.InitRead(source, 0, bytes.size());
    ExecuteScriptTransferCommands(one, &reader, {true, object, &object->GetClass(), nullptr, nullptr, nullptr});
    // The position is taken while the cursor is still reading, before EndRead closes it.
    const size_t consumed = cursor.GetPosition();
    cursor.EndRead();
    return consumed;
}

// The stream expected for a null gradient field: eight four-byte colours, two runs of eight 16-bit
// values, and two single bytes with padding. That makes 32 + 32 + 4 = 68 bytes.
Bytes DefaultGradientBytes()
{
    Bytes b;
    // The first two colours are filled with 255. The loop starts at 2 because it adds only the
    // remaining six, all zero.
    b.U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255).U8(255);
    for (int i = 2; i < 8; ++i)
        b.I32(0);
    for (int times = 0; times < 2; ++times)
    {
        // Two 16-bit values, 0 and 0xFFFF, go in as bytes. The loop below adds the six zero values
        // that complete the run of eight.
        b.U8(0).U8(0).U8(0xFF).U8(0xFF);
        for (int i = 2; i < 8; ++i)
            b.U8(0).U8(0);
    }
    b.U8(2).U8(2).Pad4();
    return b;
}

// Builds a script list by adding the values one at a time, so its item array may be longer than
// its count.
template <class T>
Ref<List<T>> MakeList(std::initializer_list<T> values)
{
    Ref<List<T>> list = ScriptRuntime::New<List<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}
} // namespace

TEST_F(ScriptFieldTest, ExampleBehaviourListsAndGoldenBytes)
{
    const auto& klass = ExampleBehaviour::StaticClass();
    // The read, write and type tree keys must agree on the same commands in the same order. If
    // they did not, a stream written with one list could not be read with another.
    for (uint16_t key : {kScriptCommandsRead, kScriptCommandsWrite, kScriptCommandsTypeTree})
    {
        ScriptTransferCommandList list = BuildList(klass, key);
        ASSERT_EQ(list.commands.size(), 4u) << "key " << key;
        EXPECT_STREQ(list.commands[0].name, "hp");
        EXPECT_STREQ(list.commands[1].name, "spawn");
        EXPECT_STREQ(list.commands[2].name, "items");
        // The array is one command with one child, and that child is the label command at index 3.
        // It describes the field inside each Item, not a second field of the behaviour.
        EXPECT_EQ(list.commands[2].childCount, 1);
        EXPECT_STREQ(list.commands[2].elementTypeName, "Item");
        EXPECT_STREQ(list.commands[3].name, "label");
    }
    // The remap key gives no commands at all for this same class.
    EXPECT_TRUE(BuildList(klass, kScriptCommandsRemap).commands.empty());

    Ref<ExampleBehaviour> object = NewScript<ExampleBehaviour>();
    object->hp = 7;
    // This field has no command in the lists above, so its text must leave no trace in the bytes:
    // the value after hp is already the first float of spawn.
    object->note = String::FromUtf8("never written");
    object->spawn = {1.0f, 2.0f, 3.0f};
    object->items = ArrayRef<Ref<Item>>::New(2);
    object->items[0] = NewScript<Item>();
    object->items[0]->label = String::FromUtf8("ab");
    // The second item keeps its null label, which is stored as the length 0.
    object->items[1] = NewScript<Item>();
    Bytes golden;
    // In order: hp, the three floats of spawn, the array count 2, then the two labels. "ab" takes
    // its length 2, two characters and two bytes of padding, and the null label takes only a zero
    // length. That is 32 bytes in all.
    golden.I32(7).F32(1).F32(2).F32(3).I32(2).I32(2).Text("ab").Pad4().I32(0);
    EXPECT_EQ(WriteScriptFields(object.Get()), golden.data);
}

// One field, a function that gives it a value, and the bytes that value must produce. The same
// field may appear in several cases, as "s" and "intList" do.
struct FieldCase
{
    const char* field;
    std::function<void(AllTypes&)> set;
    Bytes expected;
};

TEST_F(ScriptFieldTest, EachFieldTypeHasItsWidthPaddingAndTruncation)
{
    Ref<Texture2D> texture = MakeEngineObject<Texture2D>(42);
    Matrix4x4 matrix{};
    // Storage goes column by column while the stream goes row by row, so index 4 of the array
    // comes out as the second float.
    matrix.m[4] = 5.0f; // m01: row 0, column 1
    Bytes matrixBytes;
    matrixBytes.F32(0).F32(5);
    for (int i = 0; i < 14; ++i)
        matrixBytes.F32(0);
    Bytes sixteenZeros;
    sixteenZeros.I32(0).I32(0).I32(0).I32(0);
    Bytes doubleQuarter;
    // 0.25 as a double has the bits 0x3FD0000000000000, and the low half is written first.
    doubleQuarter.I32(0).I32(0x3FD00000);

    // Values that end off a four-byte boundary are padded to it, so sb = -2 becomes 0xFE and three
    // bytes of padding. A bool is stored as its raw byte, which is why memset can put a 2 there
    // and expect a 2 back. Strings are stored as UTF-8 with their length in bytes, so U+00E9 has
    // length 2, and they end at the first NUL, so "ab\0c" is stored as "ab". A null string is
    // stored as length 0.
    const std::vector<FieldCase> cases = {
        {"b", [](AllTypes& o) { std::memset(&o.b, 2, 1); }, Bytes().U8(2).Pad4()},
        {"sb", [](AllTypes& o) { o.sb = -2; }, Bytes().U8(0xFE).Pad4()},
        {"by", [](AllTypes& o) { o.by = 200; }, Bytes().U8(200).Pad4()},
        {"i32", [](AllTypes& o) { o.i32 = -5; }, Bytes().I32(-5)},
        {"f", [](AllTypes& o) { o.f = 1.5f; }, Bytes().F32(1.5f)},
        {"d", [](AllTypes& o) { o.d = 0.25; }, doubleQuarter},
        {"s", [](AllTypes& o) { o.s = String::New(u"\u00e9"); }, Bytes().I32(2).U8(0xC3).U8(0xA9).Pad4()},
        {"s", [](AllTypes& o) { o.s = String::New(std::u16string_view(u"ab\0c", 4)); },
         Bytes().I32(2).Text("ab").Pad4()},
        {"s", [](AllTypes& o) { o.s = nullptr; }, Bytes().I32(0)},
        {"v3",
         [](AllTypes& o) {
             o.v3 = {1, 2, 3};
         },
         Bytes().F32(1).F32(2).F32(3)},
        {"v2",
         [](AllTypes& o) {
             o.v2 = {1, 2};
         },
         Bytes().F32(1).F32(2)},
        {"v4",
         [](AllTypes& o) {
             o.v4 = {1, 2, 3, 4};
         },
         Bytes().F32(1).F32(2).F32(3).F32(4)},
        {"rect",
         [](AllTypes& o) {
             o.rect = {1, 2, 3, 4};
         },
         Bytes().F32(1).F32(2).F32(3).F32(4)},
        {"q",
         [](AllTypes& o) {
             o.q = {1, 2, 3, 4};
         },
         Bytes().F32(1).F32(2).F32(3).F32(4)},
        {"m", [&](AllTypes& o) { o.m = matrix; }, matrixBytes},
        {"bounds",
         [](AllTypes& o) {
             o.bounds = {{1, 2, 3}, {4, 5, 6}};
         },
         Bytes().F32(1).F32(2).F32(3).F32(4).F32(5).F32(6)},
        {"color",
         [](AllTypes& o) {
             o.color = {0.5f, 1, 0, 1};
         },
         Bytes().F32(0.5f).F32(1).F32(0).F32(1)},
        {"color32",
         [](AllTypes& o) {
             // Four single bytes already fill four bytes, so no padding follows.
             o.color32 = {1, 2, 3, 4};
         },
         Bytes().U8(1).U8(2).U8(3).U8(4)},
        {"mask", [](AllTypes& o) { o.mask.m_Mask = 0x100; }, Bytes().I32(0x100)},
        {"byteEnum", [](AllTypes& o) { o.byteEnum = ByteEnum::B; }, Bytes().U8(7).Pad4()},
        {"intEnum", [](AllTypes& o) { o.intEnum = IntEnum::B; }, Bytes().I32(-3)},
        {"offset", [](AllTypes& o) { o.offset = nullptr; }, sixteenZeros},
        {"gradient", [](AllTypes& o) { o.gradient = nullptr; }, DefaultGradientBytes()},
        {"curve",
         [](AllTypes& o)
         {
             o.curve = NewScript<AnimationCurveWrapper>();
             // The constructor has to run before m_Ptr is used as the native curve on the next
             // line.
             o.curve->ScriptConstructor();
             auto* native = static_cast<::AnimationCurve*>(o.curve->m_Ptr);
             native->AddKey(Keyframe(1, 2, 3, 4));
             native->SetPreInfinity(0);
             native->SetPostInfinity(1);
         },
         Bytes().I32(1).F32(1).F32(2).F32(3).F32(4).I32(0).I32(1)},
        {"texture", [&](AllTypes& o) { o.texture = texture; }, Bytes().I32(42).I32(0)},
        {"texture", [](AllTypes& o) { o.texture = nullptr; }, Bytes().I32(0).I32(0)},
        {"byArray",
         [](AllTypes& o)
         {
             // Array elements are packed without gaps and only the end of the array is padded: a
             // count of 3, three bytes, then one byte of padding.
             o.byArray = ArrayRef<uint8_t>::New(3);
             o.byArray[0] = 1;
             o.byArray[1] = 2;
             o.byArray[2] = 3;
         },
         Bytes().I32(3).U8(1).U8(2).U8(3).Pad4()},
        {"bArray",
         [](AllTypes& o)
         {
             o.bArray = ArrayRef<bool>::New(2);
             // The second element is left alone and is stored as 0, so a new array starts out
             // cleared.
             o.bArray[0] = true;
         },
         Bytes().I32(2).U8(1).U8(0).Pad4()},
        {"shortList",
         [](AllTypes& o) {
             // Three 16-bit values take six bytes, low byte first, and two bytes of padding follow
             // them.
             o.shortList = MakeList<int16_t>({1, -1, 3});
         },
         Bytes().I32(3).U8(1).U8(0).U8(0xFF).U8(0xFF).U8(3).U8(0).Pad4()},
        {"charList", [](AllTypes& o) { o.charList = MakeList<char16_t>({u'A'}); },
         Bytes().I32(1).U8(0x41).U8(0).Pad4()},
        {"uintList", [](AllTypes& o) { o.uintList = MakeList<uint32_t>({0xFFFFFFFFu}); }, Bytes().I32(1).I32(-1)},
        {"longList", [](AllTypes& o) { o.longList = MakeList<int64_t>({-2}); }, Bytes().I32(1).I32(-2).I32(-1)},
        {"i32Array", [](AllTypes& o) { o.i32Array = nullptr; }, Bytes().I32(0)},
        {"intList", [](AllTypes& o) { o.intList = nullptr; }, Bytes().I32(0)},
        {"intList",
         [](AllTypes& o) {
             o.intList = MakeList<int32_t>({5, 6});
         },
         Bytes().I32(2).I32(5).I32(6)},
        {"sArray",
         [](AllTypes& o)
         {
             o.sArray = ArrayRef<Ref<String>>::New(2);
             // The second string stays null and is stored as a bare length of 0. The padding after
             // "a" is needed before it, because each string in the array is aligned on its own.
             o.sArray[0] = String::FromUtf8("a");
         },
         Bytes().I32(2).I32(1).Text("a").Pad4().I32(0)},
        {"textureArray",
         [&](AllTypes& o)
         {
             o.textureArray = ArrayRef<Ref<Texture2D>>::New(2);
             // A reference takes two integers, the object's id and a zero. The element left null
             // is stored as two zeros.
             o.textureArray[0] = texture;
         },
         Bytes().I32(2).I32(42).I32(0).I32(0).I32(0)},
        {"dArray",
         [](AllTypes& o)
         {
             o.dArray = ArrayRef<double>::New(1);
             o.dArray[0] = 0.25;
         },
         Bytes().I32(1).I32(0).I32(0x3FD00000)},
        {"v2Array",
         [](AllTypes& o)
         {
             o.v2Array = ArrayRef<Vector2>::New(1);
             o.v2Array[0] = {1, 2};
         },
         Bytes().I32(1).F32(1).F32(2)},
        {"mArray",
         [&](AllTypes& o)
         {
             o.mArray = ArrayRef<Matrix4x4>::New(1);
             // Text adds raw characters without a length of its own, so it can append the 64 bytes
             // of the matrix behind the count.
             o.mArray[0] = matrix;
         },
         Bytes().I32(1).Text(std::string(matrixBytes.data.begin(), matrixBytes.data.end()))},
        {"byteEnumArray",
         [](AllTypes& o)
         {
             o.byteEnumArray = ArrayRef<ByteEnum>::New(1);
             o.byteEnumArray[0] = ByteEnum::B;
         },
         Bytes().I32(1).U8(7).Pad4()},
        {"pointArray",
         [](AllTypes& o)
         {
             o.pointArray = ArrayRef<Point>::New(1);
             // The fields of a struct element are stored in place with no header. The single byte
             // after the 9 is padded to a four-byte boundary.
             o.pointArray[0] = {9, 1};
         },
         Bytes().I32(1).I32(9).U8(1).Pad4()},
    };

    const ScriptTransferCommandList writeList = BuildList(AllTypes::StaticClass(), kScriptCommandsWrite);
    const ScriptTransferCommandList readList = BuildList(AllTypes::StaticClass(), kScriptCommandsRead);
    for (const FieldCase& c : cases)
    {
        SCOPED_TRACE(c.field);
        // A fresh object for every case keeps the values set by earlier cases out of this one.
        Ref<AllTypes> object = NewScript<AllTypes>();
        c.set(*object);
        const std::vector<uint8_t> bytes = WriteOneField(writeList, c.field, object.Get());
        EXPECT_EQ(bytes, c.expected.data) << "stream form of field " << c.field;

        // The way back is judged by bytes, not by comparing objects. A null string reads back as
        // an empty one, and the two are not the same value, but both are stored as length 0 and so
        // pass.
        Ref<AllTypes> copy = NewScript<AllTypes>();
        EXPECT_EQ(ReadOneField(readList, c.field, copy.Get(), bytes), bytes.size()) << "read did not consume the write";
        EXPECT_EQ(WriteOneField(writeList, c.field, copy.Get()), bytes) << "value changed on the way back";
    }
}

TEST_F(ScriptFieldTest, WritingLeavesNullValuesNullButFillsNullNestedObjects)
{
    // Fields not set below stay null. Writing is expected to change the source object itself in
    // some places, so the checks look at the object and ignore the bytes.
    Ref<AllTypes> object = NewScript<AllTypes>();
    object->payloadArray = ArrayRef<Ref<Payload>>::New(3);
    object->payloadArray[0] = NewScript<Payload>();
    object->styleArray = ArrayRef<Ref<GUIStyleWrapper>>::New(3);
    // Only the first style and the first payload are filled in. The remaining null slots show the
    // difference between the two kinds of element: null styles stay null, null payloads are
    // replaced by new objects.
    object->styleArray[0] = NewScript<GUIStyleWrapper>();
    object->styleArray[0]->ScriptConstructor();
    static_cast<::GUIStyle*>(object->styleArray[0]->m_Ptr)->m_Name = "first";
    WriteScriptFields(object.Get());

    EXPECT_FALSE(object->s) << "a null string was replaced";
    EXPECT_FALSE(object->i32Array) << "a null array was replaced";
    EXPECT_FALSE(object->intList) << "a null list was replaced";
    EXPECT_FALSE(object->curve) << "a null curve was replaced";
    EXPECT_FALSE(object->styleArray[1]) << "a null style element was replaced";
    ASSERT_TRUE(object->payload) << "a null nested object was not created";
    // A count of exactly 1 shows that the constructor ran, and that it ran only once.
    EXPECT_EQ(object->payload->constructed, 1) << "the created nested object was not constructed";
    ASSERT_TRUE(object->payloadArray[1]) << "a null nested array element was not created";
    EXPECT_EQ(object->payloadArray[2]->constructed, 1);
}

TEST_F(ScriptFieldTest, EveryFieldSurvivesWriteThenRead)
{
    // The ids 10 and 12 come back below as the font and background of the style, so those numbers
    // match objects that exist.
    Ref<Texture2D> textureA = MakeEngineObject<Texture2D>(10);
    Ref<Texture2D> textureB = MakeEngineObject<Texture2D>(12);
    Ref<AllTypes> source = NewScript<AllTypes>();
    source->b = true;
    source->sb = -7;
    source->by = 9;
    source->i32 = 123456;
    source->f = 2.5f;
    // One third has no exact binary form, so all eight bytes of the double carry information that
    // could get lost.
    source->d = -1.0 / 3.0;
    source->s = String::FromUtf8("h\xC3\xA9llo");
    source->v3 = {1, 2, 3};
    source->v2 = {4, 5};
    source->v4 = {6, 7, 8, 9};
    source->rect = {1, 1, 2, 2};
    source->q = {0, 0, 0, 1};
    // Every element gets a different value, so that two swapped elements cannot go unnoticed.
    for (int i = 0; i < 16; ++i)
        source->m.m[i] = float(i);
    source->bounds = {{1, 2, 3}, {0.5f, 0.5f, 0.5f}};
    source->color = {0.25f, 0.5f, 0.75f, 1};
    source->color32 = {10, 20, 30, 40};
    source->mask.m_Mask = -1;
    source->byteEnum = ByteEnum::B;
    source->intEnum = IntEnum::B;
    source->curve = NewScript<AnimationCurveWrapper>();
    source->curve->ScriptConstructor();
    static_cast<::AnimationCurve*>(source->curve->m_Ptr)->AddKey(Keyframe(0.5f, 1.5f));
    source->gradient = NewScript<GradientWrapper>();
    source->gradient->ScriptConstructor();
    static_cast<::Gradient*>(source->gradient->m_Ptr)->ctime[1] = 30000;
    source->offset = NewScript<RectOffsetWrapper>();
    source->offset->ScriptConstructor();
    *static_cast<::RectOffset*>(source->offset->m_Ptr) = {1, 2, 3, 4};
    source->style = NewScript<GUIStyleWrapper>();
    source->style->ScriptConstructor();
    auto* style = static_cast<::GUIStyle*>(source->style->m_Ptr);
    style->m_Name = "button";
    style->m_States[3].m_Background = 12;
    style->m_Font = 10;
    style->m_WordWrap = 1;
    style->m_FixedHeight = 20;
    source->texture = textureA;
    source->point = {3, 1};
    source->payload = NewScript<Payload>();
    source->payload->value = 99;
    source->payload->name = String::FromUtf8("pay");

    // Lengths such as 3 and 5 leave single-byte arrays off a four-byte boundary. If the padding
    // were wrong, the fields after them would be read from the wrong place.
    source->bArray = ArrayRef<bool>::New(3);
    source->bArray[1] = true;
    source->sbArray = ArrayRef<int8_t>::New(1);
    source->byArray = ArrayRef<uint8_t>::New(5);
    source->i32Array = ArrayRef<int32_t>::New(2);
    source->i32Array[1] = -9;
    source->fArray = ArrayRef<float>::New(1);
    source->dArray = ArrayRef<double>::New(2);
    source->sArray = ArrayRef<Ref<String>>::New(2);
    source->sArray[1] = String::FromUtf8("two");
    source->v3Array = ArrayRef<Vector3>::New(1);
    source->v2Array = ArrayRef<Vector2>::New(1);
    source->v4Array = ArrayRef<Vector4>::New(1);
    source->rectArray = ArrayRef<Rect>::New(1);
    source->qArray = ArrayRef<Quaternion>::New(1);
    source->mArray = ArrayRef<Matrix4x4>::New(1);
    source->mArray[0] = source->m;
    source->boundsArray = ArrayRef<Bounds>::New(1);
    source->colorArray = ArrayRef<Color>::New(1);
    source->color32Array = ArrayRef<Color32>::New(2);
    source->color32Array[1] = {1, 2, 3, 4};
    source->maskArray = ArrayRef<LayerMask>::New(1);
    source->byteEnumArray = ArrayRef<ByteEnum>::New(3);
    source->intEnumArray = ArrayRef<IntEnum>::New(1);
    source->intEnumArray[0] = IntEnum::B;
    // The element stays null on purpose. Reading is expected to fill it with a curve, and writing
    // the copy must still give the same bytes as writing this null.
    source->curveArray = ArrayRef<Ref<AnimationCurveWrapper>>::New(1);
    source->gradientArray = ArrayRef<Ref<GradientWrapper>>::New(1);
    source->offsetArray = ArrayRef<Ref<RectOffsetWrapper>>::New(2);
    source->styleArray = ArrayRef<Ref<GUIStyleWrapper>>::New(2);
    // The style field and the array share one wrapper here. The hook count checked on the copy's
    // style must still be 1.
    source->styleArray[0] = source->style;
    source->textureArray = ArrayRef<Ref<Texture2D>>::New(2);
    // The first slot stays null, so the array mixes a null reference with a real one.
    source->textureArray[1] = textureB;
    source->pointArray = ArrayRef<Point>::New(2);
    source->pointArray[1] = {-4, 1};
    source->payloadArray = ArrayRef<Ref<Payload>>::New(1);

    source->charList = MakeList<char16_t>({u'x', u'y'});
    source->shortList = MakeList<int16_t>({-3});
    source->ushortList = MakeList<uint16_t>({65535});
    source->uintList = MakeList<uint32_t>({7});
    source->longList = MakeList<int64_t>({-1234567890123});
    source->ulongList = MakeList<uint64_t>({1});
    source->intList = MakeList<int32_t>({1, 2, 3});
    source->stringList = MakeList<Ref<String>>({String::FromUtf8("l")});
    source->v3List = MakeList<Vector3>({{1, 0, 0}});
    source->textureList = MakeList<Ref<Texture2D>>({textureB, nullptr});
    source->payloadList = MakeList<Ref<Payload>>({nullptr});

    // The cache starts out null and is handed over by address, so the same pointer serves both
    // writes and the read. The test owns what ends up in it and destroys it at the end.
    void* commandCache = nullptr;
    ScriptCommandCacheField cache{&commandCache, &AllTypes::StaticClass()};
    const std::vector<uint8_t> bytes = WriteScriptFields(source.Get(), &cache);
    Ref<AllTypes> copy = NewScript<AllTypes>();
    const ScriptReadResult read = ReadScriptFields(copy.Get(), bytes, &cache);
    EXPECT_EQ(read.consumed, bytes.size());
    EXPECT_FALSE(read.outOfBounds);
    // Equal bytes cover all the fields at once but would miss a mistake made the same way in both
    // directions. The checks below therefore look at single values in the copy.
    EXPECT_EQ(WriteScriptFields(copy.Get(), &cache), bytes) << "a field did not survive the round trip";

    EXPECT_EQ(ScriptRuntime::ToUtf8(copy->s), "h\xC3\xA9llo");
    // Index 7 is row 3 of column 1. If rows and columns were swapped on the way, the value 13 from
    // index 13 would be here instead.
    EXPECT_EQ(copy->m.m[7], 7.0f) << "matrix element moved";
    // References are compared by identity: the stored id must lead back to the very same script
    // object, not to an equal one.
    EXPECT_EQ(copy->texture.Get(), textureA.Get());
    EXPECT_EQ(copy->textureArray[1].Get(), textureB.Get());
    EXPECT_FALSE(copy->textureArray[0]);
    EXPECT_EQ(static_cast<::GUIStyle*>(copy->style->m_Ptr)->m_Name, "button");
    EXPECT_EQ(copy->style->afterDeserializeCalls, 1) << "the style's after-read hook did not run once";
    EXPECT_EQ(static_cast<::AnimationCurve*>(copy->curve->m_Ptr)->GetKey(0).value, 1.5f);
    EXPECT_EQ(copy->payload->value, 99);
    // The marker is not part of the stream, so 77 can only come from the constructor.
    EXPECT_EQ(copy->payload->unserializedMarker, 77) << "the nested object was not constructed before reading";
    EXPECT_EQ(copy->longList->Count(), 1);
    EXPECT_EQ((*copy->longList)[0], -1234567890123);
    EXPECT_EQ(copy->textureList->Count(), 2);
    EXPECT_TRUE(copy->payloadList->_items[0]) << "a null list element of a nested class was not created";
    EXPECT_TRUE(copy->curveArray[0]) << "a null curve element was not filled on read";
    ASSERT_TRUE(copy->i32Array);
    EXPECT_EQ(copy->i32Array[1], -9);
    // Destroyed last, after the final write that uses it.
    DestroyScriptCommandCache(commandCache);
}

TEST_F(ScriptFieldTest, ReadingReusesArraysOfTheStoredLengthAndExistingObjects)
{
    Ref<AllTypes> source = NewScript<AllTypes>();
    source->i32Array = ArrayRef<int32_t>::New(3);
    source->payloadArray = ArrayRef<Ref<Payload>>::New(3);
    for (int i = 0; i < 3; ++i)
    {
        source->payloadArray[size_t(i)] = NewScript<Payload>();
        source->payloadArray[size_t(i)]->value = i + 1;
    }
    source->payload = NewScript<Payload>();
    source->payload->value = 5;
    source->intList = MakeList<int32_t>({1, 2, 3, 4, 5});
    const std::vector<uint8_t> bytes = WriteScriptFields(source.Get());

    Ref<AllTypes> target = NewScript<AllTypes>();
    // The test keeps its own reference to each array and object it puts in the target, so that it
    // can later tell reuse from replacement by comparing addresses.
    ArrayRef<int32_t> sameLength = ArrayRef<int32_t>::New(3);
    target->i32Array = sameLength;
    ArrayRef<Ref<Payload>> payloads = ArrayRef<Ref<Payload>>::New(3);
    Ref<Payload> kept = NewScript<Payload>();
    // Only the first slot holds an object. The read has to keep this one and create the other two.
    payloads[0] = kept;
    target->payloadArray = payloads;
    Ref<Payload> nested = NewScript<Payload>();
    target->payload = nested;
    Ref<List<int32_t>> list = ScriptRuntime::New<List<int32_t>>();
    for (int i = 0; i < 8; ++i)
        list->Add(100 + i); // item array of 8
    // Shortens the list to the stored count without touching the item array, which still holds 100
    // to 107.
    list->_size = 5;
    // Taken after the adds, because a growing list may replace its item array along the way.
    ArrayRef<int32_t> items = list->_items;
    target->intList = list;

    ReadScriptFields(target.Get(), bytes);
    EXPECT_EQ(target->i32Array.Get(), sameLength.Get()) << "an array of the stored length was replaced";
    EXPECT_EQ(target->payloadArray.Get(), payloads.Get()) << "a nested array of the stored length was replaced";
    EXPECT_EQ(target->payloadArray[0].Get(), kept.Get()) << "an existing element object was replaced";
    // The kept object also has to receive the stored value, since leaving it alone would pass the
    // address check as well.
    EXPECT_EQ(kept->value, 1);
    ASSERT_TRUE(target->payloadArray[1]) << "a null element slot was not filled";
    EXPECT_EQ(target->payloadArray[1]->value, 2);
    EXPECT_EQ(target->payload.Get(), nested.Get()) << "an existing nested object was replaced";
    EXPECT_EQ(nested->value, 5);
    EXPECT_EQ(target->intList.Get(), list.Get());
    EXPECT_EQ(list->_items.Get(), items.Get()) << "the list's item array was replaced";
    // Slot 4 held 104 and now holds the last of the five stored numbers. Slot 5 lies past the
    // count and keeps its 105.
    EXPECT_EQ(items[4], 5);
    EXPECT_EQ(items[5], 105) << "slots past the stored count were touched";

    // Other lengths give new arrays; nothing at all gives a new empty array.
    Ref<AllTypes> other = NewScript<AllTypes>();
    ArrayRef<int32_t> longer = ArrayRef<int32_t>::New(5);
    other->i32Array = longer;
    other->payloadArray = ArrayRef<Ref<Payload>>::New(2);
    Ref<Payload> dropped = NewScript<Payload>();
    // A stored length of 3 does not fit this array of 2, so the whole array is replaced and its
    // existing element is not carried over.
    other->payloadArray[0] = dropped;
    ReadScriptFields(other.Get(), bytes);
    EXPECT_NE(other->i32Array.Get(), longer.Get());
    EXPECT_EQ(other->i32Array.Length(), 3u);
    EXPECT_EQ(other->payloadArray.Length(), 3u);
    EXPECT_NE(other->payloadArray[0].Get(), dropped.Get());
    // The source never set this field. Null is written as a count of 0, and the read turns that
    // into an empty array, so the difference between null and empty is lost in the stream.
    ASSERT_TRUE(other->sArray) << "zero stored elements must give an empty array, not null";
    EXPECT_EQ(other->sArray.Length(), 0u);
    ASSERT_TRUE(other->stringList) << "a null list field was not given a list";
    EXPECT_EQ(other->stringList->Count(), 0);
}

TEST_F(ScriptFieldTest, DamagedCountsReadAsEmptyAndMarkTheStream)
{
    Ref<ExampleBehaviour> object = NewScript<ExampleBehaviour>();
    Bytes damaged;
    // Valid values for hp and spawn come first, so that the read reaches items before it meets the
    // count of -5.
    damaged.I32(1).F32(0).F32(0).F32(0).I32(-5);
    PreLogCapture log;
    ScriptReadResult result = ReadScriptFields(object.Get(), damaged.data);
    EXPECT_TRUE(result.outOfBounds) << "a negative count was accepted";
    ASSERT_TRUE(object->items);
    EXPECT_EQ(object->items.Length(), 0u);

    Ref<AllTypes> all = NewScript<AllTypes>();
    Bytes huge;
    // The stream ends right after this count. Believing it would mean allocating 2147483647
    // elements of four bytes, about 8 GB, before noticing that no data follows.
    huge.I32(0x7FFFFFFF);
    const ScriptTransferCommandList readList = BuildList(AllTypes::StaticClass(), kScriptCommandsRead);
    ReadOneField(readList, "i32Array", all.Get(), huge.data);
    // A refused count gives an empty array, not null, just as a stored count of 0 does.
    ASSERT_TRUE(all->i32Array);
    EXPECT_EQ(all->i32Array.Length(), 0u) << "an oversized count was allocated";
}

// A stored string is made from the stream's bytes: the text stops at its first
// NUL, a text that runs over a block boundary of the source reads whole, and a
// damaged length reads as the empty string.
TEST_F(ScriptFieldTest, StoredStringsReadUpToTheirFirstNulWhereverTheyLie)
{
    const size_t block = MemoryCacheReader::kBlockSize;
    // The length takes the first four bytes of the stream, so this text begins at offset 4 and
    // runs 44 bytes past the first block.
    const std::string across(block + 40, 'x');
    std::string nulAcross = across;
    // This NUL lies at offset block + 14, behind the boundary. The search for it therefore has to
    // go on into the second block, and the text must come out as block + 10 characters.
    nulAcross[block + 10] = '\0';
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::string expected;
        // Set when the stream must end up marked as out of bounds. The position is not checked in
        // that case.
        bool damaged;
    };
    // The strings with a NUL inside are made with an explicit length, because the literal alone
    // would be cut at the NUL. Their stored length counts the bytes behind it too: "ab\0cd" reads
    // as "ab", yet all five bytes and three of padding must be consumed. In the last case a length
    // of 64 is followed by only four bytes.
    const std::vector<Case> cases = {
        {"ascii", Bytes().I32(5).Text("hello").Pad4(), "hello", false},
        {"empty", Bytes().I32(0), "", false},
        {"utf-8", Bytes().I32(3).Text("h\xC3\xA9").Pad4(), "h\xC3\xA9", false},
        {"nul inside", Bytes().I32(5).Text(std::string("ab\0cd", 5)).Pad4(), "ab", false},
        {"nul first", Bytes().I32(2).Text(std::string("\0z", 2)).Pad4(), "", false},
        {"across a block", Bytes().I32(int32_t(across.size())).Text(across).Pad4(), across, false},
        {"nul after a block boundary", Bytes().I32(int32_t(nulAcross.size())).Text(nulAcross).Pad4(),
         std::string(block + 10, 'x'), false},
        {"negative length", Bytes().I32(-1), "", true},
        {"length past the end", Bytes().I32(64).Text("abc").Pad4(), "", true},
    };
    const ScriptTransferCommandList readList = BuildList(AllTypes::StaticClass(), kScriptCommandsRead);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<AllTypes> object = NewScript<AllTypes>();
        // The old text makes sure that an empty result really comes from the read and not from a
        // field that was left untouched.
        object->s = String::FromUtf8("old");
        PreLogCapture log;
        // The steps of ReadOneField are repeated here because the cursor itself is needed
        // afterwards, to ask whether it went out of bounds.
        StreamedBinaryRead reader;
        MemoryCacheReader source(c.bytes.data);
        CacheReadCursor& cursor = reader.Init(0);
        cursor.InitRead(source, 0, c.bytes.data.size());
        ScriptTransferCommandList one;
        const ScriptTransferCommand* command = FindTopLevelCommand(readList, "s");
        ASSERT_NE(command, nullptr);
        // A string command is copied alone, without children.
        one.commands.assign(command, command + 1);
        ExecuteScriptTransferCommands(one, &reader,
                                      {true, object.Get(), &object->GetClass(), nullptr, nullptr, nullptr});
        EXPECT_EQ(cursor.IsOutOfBounds(), c.damaged);
        if (!c.damaged)
        {
            EXPECT_EQ(cursor.GetPosition(), c.bytes.data.size()) << "the text or its padding was not consumed";
        }
        // Reading is ended only after the cursor has been asked for its state and position.
        cursor.EndRead();
        ASSERT_TRUE(object->s) << "a stored string must never read as null";
        EXPECT_EQ(ScriptRuntime::ToUtf8(object->s), c.expected);
    }
}
