/*
 * Checks how command lists for script classes are built, cached and run. Lists built straight from
 * a class, without a cache, serve as the measure for cached ones. The tests that run commands
 * write an object to bytes, read those into a new object of the same class, or pass its references
 * to a functor, and then compare values, consumed bytes, callback order or the type tree. The
 * callback log is shared, so it is cleared before a pass whose calls are compared, and a test that
 * makes a cache frees it after its last use of the lists in it.
 */
#include <atomic>
#include <thread>

#include "Runtime/Mono/Serialization/NativeGUIStyle.h"
#include "Runtime/Mono/Serialization/Tests/ScriptFieldTestHelpers.h"

using namespace ScriptFieldTests;

namespace
{
// Builds the list for one key without a cache and returns its names in command order. The list is
// flat: the commands of a nested class follow the field that holds it. Commands without a name are
// shown as "<after>" or "<before>", according to isAfterPhase.
std::vector<std::string> FieldNames(const ScriptRuntime::Class& klass, uint16_t key)
{
    ScriptTransferCommandList list;
    BuildScriptTransferCommands({&klass, &klass, &GetScriptSerializationClasses(), 0, key}, list);
    std::vector<std::string> names;
    for (const ScriptTransferCommand& command : list.commands)
        names.push_back(command.name != nullptr ? command.name : (command.isAfterPhase ? "<after>" : "<before>"));
    return names;
}

// Records what the reference pass hands the functor and answers from a table.
class RecordingFunctor : public GenerateIDFunctor
{
public:
    std::vector<std::pair<int, uint32_t>> seen;
    std::map<int, int> answers;
    // Records each call, repeated ids included, so that tests can check order and number. An id
    // with no entry in answers is returned unchanged, which means the reference stays as it is.
    int GenerateInstanceID(int instanceID, uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        auto it = answers.find(instanceID);
        return it != answers.end() ? it->second : instanceID;
    }
};

// Runs the reference pass over one object. The rewrite flag goes both to the remapper and to the
// transfer call, so the two agree. The null cache pointer is cast because a bare nullptr would not
// carry the parameter's type.
void RemapReferences(SObject* object, RecordingFunctor& functor, bool rewrite)
{
    ReferenceRemapper remapper(0, rewrite);
    remapper.SetGenerateIDFunctor(&functor);
    TransferScriptFieldsReferences(remapper, rewrite, object, object->GetClass(),
                                   static_cast<const ScriptCommandCacheField*>(nullptr));
}

// Two command lists alike, command by command.
void ExpectSameCommands(const ScriptTransferCommandList& got, const ScriptTransferCommandList& expected)
{
    // The sizes must match before the loop, which indexes both lists by the expected size. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(got.commands.size(), expected.commands.size());
    for (size_t i = 0; i < expected.commands.size(); ++i)
    {
        const ScriptTransferCommand& a = got.commands[i];
        const ScriptTransferCommand& b = expected.commands[i];
        // Fields, functions and callback methods are compared by address, so both lists must refer
        // to the same runtime objects, not merely to equal ones. Names are left out of the
        // comparison.
        EXPECT_TRUE(a.function == b.function && a.field == b.field && a.offset == b.offset &&
                    a.childCount == b.childCount && a.elementCommand == b.elementCommand &&
                    a.callbackMethod == b.callbackMethod)
            << "command " << i;
    }
}

// A new cache of the class's list for the key (kept in caches, to be
// destroyed) against a build of it over the given classes.
void ExpectCachedListAsBuilt(const ScriptRuntime::Class& klass, uint16_t key, const ScriptSerializationClasses& classes,
                             std::vector<void*>& caches)
{
    SCOPED_TRACE(klass.GetName() + " key " + std::to_string(key));
    // The reference is into the vector and would dangle once another emplace_back made it grow. It
    // is used only within this call; what lasts is the cache pointer stored in the slot, which the
    // caller destroys later.
    void*& commandCache = caches.emplace_back(nullptr);
    ScriptCommandCacheField cache{&commandCache, &klass};
    uint8_t depthError = 0;
    const ScriptTransferCommandList* cached = GetScriptTransferCommands(&cache, key, depthError);
    ASSERT_NE(cached, nullptr);
    ScriptTransferCommandList built;
    // The class is given twice, and the classes table comes from the caller. A caller can thus
    // pass a table other than the current one and still expect the same commands.
    BuildScriptTransferCommands({&klass, &klass, &classes, 0, key}, built);
    ExpectSameCommands(*cached, built);
}
} // namespace

TEST_F(ScriptFieldTest, FieldRulesKeepOnlySerializableFields)
{
    PreLogCapture log;
    // Three fields are expected to survive. The enum field is missing from the names and must also
    // be reported in the log, so it is not dropped silently.
    EXPECT_EQ(FieldNames(Excluded::StaticClass(), kScriptCommandsWrite),
              (std::vector<std::string>{"kept", "privateWithAttribute", "self"}))
        << "a field of its own class is kept only as an engine-object reference";
    EXPECT_TRUE(log.ContainsPrefix("Unsupported enum type 'ShortEnum' used for field 'shortEnum' in class 'Excluded'"))
        << "an enum over Int16 was not reported";
    EXPECT_EQ(FieldNames(PrivateVariables::StaticClass(), kScriptCommandsWrite), (std::vector<std::string>{"hidden"}));
    EXPECT_TRUE(FieldNames(RejectedNested::StaticClass(), kScriptCommandsWrite).empty())
        << "a class from an unloaded assembly, an abstract class or System.Object was serialized";
    // The field that holds the unmarked class adds no command, and the field after it must still
    // be there: skipping one field does not end the walk.
    EXPECT_EQ(FieldNames(HoldsUnmarked::StaticClass(), kScriptCommandsWrite), (std::vector<std::string>{"after"}));
    // Base class fields come before those of the derived class, so the stream starts with the
    // fields of the topmost base.
    EXPECT_EQ(FieldNames(ChainLeaf::StaticClass(), kScriptCommandsWrite),
              (std::vector<std::string>{"baseValue", "middleValue", "leafValue"}));
    // The outer class's callbacks enclose the whole list, and each nested class has its own pair
    // around its fields. The commands for the array's element class appear once after "inners",
    // however many elements an object has, because the list is built from the class alone.
    EXPECT_EQ(FieldNames(OuterReceiver::StaticClass(), kScriptCommandsWrite),
              (std::vector<std::string>{"<before>", "value", "inner", "<before>", "value", "<after>", "inners",
                                        "<before>", "value", "<after>", "<after>"}));
}

TEST_F(ScriptFieldTest, UnsupportedEnumIsReportedOncePerCacheBuild)
{
    PreLogCapture log;
    void* commandCache = nullptr;
    ScriptCommandCacheField cache{&commandCache, &Excluded::StaticClass()};
    uint8_t depthError = 0;
    // One request for the read list is enough to bring out the report for the whole cache; the
    // count below is taken before another key is asked for.
    GetScriptTransferCommands(&cache, kScriptCommandsRead, depthError);
    size_t reports = 0;
    for (const CapturedLog& entry : log.Entries())
        reports += entry.message.rfind("Unsupported enum type 'ShortEnum'", 0) == 0 ? 1 : 0;
    EXPECT_EQ(reports, 1u) << "the four lists of one build each reported the enum";
    // The other lists, built when first asked for, report nothing again.
    for (uint16_t key : {kScriptCommandsWrite, kScriptCommandsTypeTree, kScriptCommandsRemap, kScriptCommandsRead})
        EXPECT_NE(GetScriptTransferCommands(&cache, key, depthError), nullptr) << key;
    // Compares the total number of log entries with the enum reports. It therefore fails both on a
    // repeated report and on an unrelated message from any of the lists.
    EXPECT_EQ(log.Count(), reports) << "a list built later reported again";
    DestroyScriptCommandCache(commandCache);
}

// Every later level load makes its classes' caches anew.
TEST_F(ScriptFieldTest, EachNewCacheOfAClassReportsAndStreamsAsTheFirst)
{
    // One class with what each new cache of it must produce: the number of log entries and the
    // depth error flag. The make function creates a fresh object, because streaming may fill null
    // members of the object it is given.
    struct Case
    {
        const ScriptRuntime::Class* klass;
        Ref<SObject> (*make)();
        size_t reports;
        uint8_t depthError;
    };
    // Excluded and CycleHolder each log one entry, but only the cycle sets the depth error. The
    // other two classes must build without a log entry.
    const Case cases[] = {
        {&Excluded::StaticClass(), [] { return Ref<SObject>(NewScript<Excluded>()); }, 1, 0},
        {&CycleHolder::StaticClass(), [] { return Ref<SObject>(NewScript<CycleHolder>()); }, 1, 1},
        {&AllTypes::StaticClass(), [] { return Ref<SObject>(NewScript<AllTypes>()); }, 0, 0},
        {&OuterReceiver::StaticClass(), [] { return Ref<SObject>(NewScript<OuterReceiver>()); }, 0, 0},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.klass->GetName());
        PreLogCapture log;
        std::vector<uint8_t> firstBytes;
        for (int load = 0; load < 3; ++load)
        {
            void* commandCache = nullptr;
            ScriptCommandCacheField cache{&commandCache, test.klass};
            // One capture spans the three loads of a class, so the entries of each load are
            // counted from this mark. For Excluded the total goes 1, 2, 3 while the difference
            // stays 1.
            const size_t before = log.Count();
            uint8_t depthError = 0;
            // The references list first: the one that reports need not be the read list.
            ASSERT_NE(GetScriptTransferCommands(&cache, kScriptCommandsRemap, depthError), nullptr);
            ASSERT_NE(GetScriptTransferCommands(&cache, kScriptCommandsWrite, depthError), nullptr);
            EXPECT_EQ(log.Count() - before, test.reports) << "load " << load;
            EXPECT_EQ(depthError, test.depthError) << "load " << load;
            // Streamed after the earlier loads' caches were freed.
            const std::vector<uint8_t> bytes = WriteScriptFields(test.make().Get(), &cache);
            if (load == 0)
                firstBytes = bytes;
            // The first load is compared with itself here; loads 1 and 2 are the real check that a
            // rebuilt cache streams the same bytes.
            EXPECT_EQ(bytes, firstBytes) << "load " << load;
            Ref<SObject> copy = test.make();
            // The read uses the same cache as the write. Consuming exactly the written size shows
            // that the read and write lists agree on fields and padding.
            EXPECT_EQ(ReadScriptFields(copy.Get(), bytes, &cache).consumed, bytes.size()) << "load " << load;
            DestroyScriptCommandCache(commandCache);
        }
    }
}

// Cached lists of one thread are built one after another in the same scratch
// room: each must hold exactly the commands a build of its class alone makes,
// whether the class before it had more commands or fewer.
TEST_F(ScriptFieldTest, CachedListsBuiltInTurnHoldOnlyTheirOwnClasssCommands)
{
    // AllTypes stands first and fourth, so its list is built once before the others and once after
    // them. Commands left over from a neighbour would change the size or the content of a list.
    const ScriptRuntime::Class* const classes[] = {&AllTypes::StaticClass(), &ExampleBehaviour::StaticClass(),
                                                   &ChainLeaf::StaticClass(), &AllTypes::StaticClass(),
                                                   &HoldsUnmarked::StaticClass()};
    const uint16_t keys[] = {kScriptCommandsRead, kScriptCommandsRemap, kScriptCommandsWrite};
    // The caches stay alive until the last comparison is done, so the lists exist side by side and
    // none can take over the memory of one already freed.
    std::vector<void*> caches;
    for (uint16_t key : keys)
        for (const ScriptRuntime::Class* klass : classes)
            ExpectCachedListAsBuilt(*klass, key, GetScriptSerializationClasses(), caches);
    for (void* commandCache : caches)
        DestroyScriptCommandCache(commandCache);
}

// Lists of classes that share a base take its walk's commands as they were
// first made; a base whose walk reports something is walked again by each
// class, so each class's first build reports it as its own.
TEST_F(ScriptFieldTest, ClassesOfOneBaseShareItsCommandsButEachReportsWhatItMeets)
{
    PreLogCapture log;
    const ScriptRuntime::Class* const classes[] = {&ChainLeaf::StaticClass(),     &ChainSibling::StaticClass(),
                                                   &ExcludedChild::StaticClass(), &ExcludedSibling::StaticClass(),
                                                   &CycleChild::StaticClass(),    &CycleSibling::StaticClass()};
    // Another table of the same classes: its builds keep nothing.
    const ScriptSerializationClasses unkept = GetScriptSerializationClasses();
    std::vector<void*> caches;
    // Four keys for six classes make 24 caches. With the key in the outer loop, classes of one
    // base are built next to each other for the same key.
    for (uint16_t key : {kScriptCommandsRead, kScriptCommandsRemap, kScriptCommandsWrite, kScriptCommandsTypeTree})
        for (const ScriptRuntime::Class* klass : classes)
            ExpectCachedListAsBuilt(*klass, key, unkept, caches);
    for (void* commandCache : caches)
        DestroyScriptCommandCache(commandCache);

    struct Case
    {
        const ScriptRuntime::Class* klass;
        const char* report;
        uint8_t depthError;
    };
    const Case cases[] = {
        {&ExcludedChild::StaticClass(), "Unsupported enum type 'ShortEnum' used for field 'shortEnum'", 0},
        {&ExcludedSibling::StaticClass(), "Unsupported enum type 'ShortEnum' used for field 'shortEnum'", 0},
        {&CycleChild::StaticClass(), "Serialization depth limit exceeded at 'Cycle::NodeB'", 1},
        {&CycleSibling::StaticClass(), "Serialization depth limit exceeded at 'Cycle::NodeB'", 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass->GetName());
        // A new capture for each class starts the count at zero, so a report made for a sibling
        // cannot be taken for this class's own.
        PreLogCapture reports;
        void* commandCache = nullptr;
        ScriptCommandCacheField cache{&commandCache, c.klass};
        uint8_t depthError = 0;
        ASSERT_NE(GetScriptTransferCommands(&cache, kScriptCommandsRead, depthError), nullptr);
        size_t count = 0;
        for (const CapturedLog& entry : reports.Entries())
            count += entry.message.rfind(c.report, 0) == 0 ? 1 : 0;
        EXPECT_EQ(count, 1u) << "the base's report was not made for this class";
        // Together with the count of 1 above, this means the base's report is the only entry
        // logged.
        EXPECT_EQ(reports.Count(), count);
        EXPECT_EQ(depthError, c.depthError);
        DestroyScriptCommandCache(commandCache);
    }
}

TEST_F(ScriptFieldTest, ACacheMadeAfterTheSerializationClassesChangeFollowsThem)
{
    // Reduces a list to pairs of name and function, which can be compared after the list is gone.
    // The function matters because a changed classes table may keep a field and only transfer it
    // in another way.
    auto shape = [](const ScriptTransferCommandList& list)
    {
        std::vector<std::pair<std::string, ScriptTransferFunction>> out;
        for (const ScriptTransferCommand& command : list.commands)
            out.emplace_back(command.name != nullptr ? command.name : "", command.function);
        return out;
    };
    auto cachedShape = [&]
    {
        void* commandCache = nullptr;
        ScriptCommandCacheField cache{&commandCache, &AllTypes::StaticClass()};
        uint8_t depthError = 0;
        // The shape is copied out before the cache is destroyed, since the list belongs to the
        // cache. The pointer is dereferenced unchecked, so a missing list would crash here and not
        // fail an expectation.
        auto result = shape(*GetScriptTransferCommands(&cache, kScriptCommandsRead, depthError));
        DestroyScriptCommandCache(commandCache);
        return result;
    };
    // Reads the classes table when it is called, not when the lambda is made, so a call after the
    // change below builds with the changed table.
    auto freshShape = [&]
    {
        ScriptTransferCommandList list;
        BuildScriptTransferCommands({&AllTypes::StaticClass(), &AllTypes::StaticClass(),
                                     &GetScriptSerializationClasses(), 0, kScriptCommandsRead},
                                    list);
        return shape(list);
    };
    const auto before = cachedShape();
    EXPECT_EQ(before, freshShape());
    // Works on a copy: the table in force stays as it was until SetScriptSerializationClasses puts
    // the changed one in its place.
    ScriptSerializationClasses changed = GetScriptSerializationClasses();
    changed.vector3 = nullptr;
    changed.color = nullptr;
    SetScriptSerializationClasses(changed);
    const auto after = freshShape();
    // Guards the last check. If nulling the two classes made no difference, an outdated cached
    // list would pass unnoticed.
    ASSERT_NE(after, before) << "the change makes no other list";
    EXPECT_EQ(cachedShape(), after) << "a new cache was given the list of the classes before";
}

TEST_F(ScriptFieldTest, TypeTreeShapesOfFieldKinds)
{
    TypeTree root;
    BuildScriptTypeTree(root, AllTypes::StaticClass(), nullptr);
    const TypeTree* b = TestSupport::FindTypeTreeChild(root, "b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Type, "UInt8");
    // The mask keeps the low 16 bits, so flags above them, such as the 0x200000 bit tested further
    // down, do not affect this comparison.
    EXPECT_EQ(b->m_MetaFlag & 0xFFFF, uint32_t(0x900 | kAlignBytesFlag));
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "intEnum")->m_Type, "int");
    EXPECT_NE(TestSupport::FindTypeTreeChild(root, "byteEnum")->m_MetaFlag & kAlignBytesFlag, 0u);
    const TypeTree* s = TestSupport::FindTypeTreeChild(root, "s");
    EXPECT_EQ(s->m_Type, "string");
    ASSERT_EQ(s->m_Children.size(), 1u);
    // The string's single child must have the lowest flag bit and the align flag, because the
    // padding follows the characters and not the length alone.
    EXPECT_EQ(s->m_Children[0]->m_MetaFlag & 1u, 1u);
    EXPECT_NE(s->m_Children[0]->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "rect")->m_Type, "Rectf");
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "rect")->m_Version, 2);
    // The same bit must be clear for rect and set for v3, so the two struct-like types cannot
    // share one set of flags.
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "rect")->m_MetaFlag & 0x200000, 0u);
    EXPECT_NE(TestSupport::FindTypeTreeChild(root, "v3")->m_MetaFlag & 0x200000, 0u);
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "color")->m_Type, "ColorRGBA");
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "color32")->m_Type, "ColorRGBA");
    // color32 has the same type name as color, and differs in its child: a single "rgba" integer
    // holds the colour.
    EXPECT_EQ(TestSupport::FindTypeTreeChild(*TestSupport::FindTypeTreeChild(root, "color32"), "rgba")->m_Type,
              "unsigned int");
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "texture")->m_Type, "PPtr<$Texture2D>");
    EXPECT_NE(TestSupport::FindTypeTreeChild(*TestSupport::FindTypeTreeChild(root, "texture"), "m_PathID"), nullptr);
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "gradient")->m_Type, "GradientNEW");
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "style")->m_Type, "GUIStyle");
    const TypeTree* bytes = TestSupport::FindTypeTreeChild(root, "byArray");
    EXPECT_EQ(bytes->m_Type, "vector");
    EXPECT_NE(bytes->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_NE(bytes->m_Children[0]->m_MetaFlag & kAlignBytesFlag, 0u) << "byte arrays align inside too";
    // For signed bytes only the outer node aligns, while the unsigned byte array above aligns on
    // both levels. Arrays of 4-byte integers need no padding and have no align flag on the outer
    // node.
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "sbArray")->m_Children[0]->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_NE(TestSupport::FindTypeTreeChild(root, "sbArray")->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "i32Array")->m_MetaFlag & kAlignBytesFlag, 0u);
    EXPECT_EQ(TestSupport::FindTypeTreeChild(root, "bArray")->m_MetaFlag & 0xFFF, 0x900u);
    const TypeTree* payloads = TestSupport::FindTypeTreeChild(root, "payloadArray");
    EXPECT_EQ(payloads->m_Type, "Payload");
    // Child 0 of the field is the array node, and child 1 of that describes one element. Payload's
    // own fields are looked up below it.
    const TypeTree& data = *payloads->m_Children[0]->m_Children[1];
    EXPECT_EQ(data.m_Type, "Generic Mono");
    EXPECT_NE(TestSupport::FindTypeTreeChild(data, "value"), nullptr);

    // With an object present the tree is the same.
    Ref<AllTypes> object = NewScript<AllTypes>();
    TypeTree withObject;
    BuildScriptTypeTree(withObject, AllTypes::StaticClass(), object.Get());
    EXPECT_TRUE(IsStreamedBinaryCompatible(root, withObject));
    // The compatibility test may accept trees that differ in detail, so the text forms are
    // compared as well.
    EXPECT_EQ(TypeTreeToString(root), TypeTreeToString(withObject));

    // Callbacks add no nodes and run no script code.
    CallbackLog().clear();
    TypeTree receiver;
    BuildScriptTypeTree(receiver, OuterReceiver::StaticClass(), nullptr);
    EXPECT_TRUE(CallbackLog().empty());
    // Three nodes, for value, inner and inners, although the command list for this class also
    // holds callbacks and nested commands.
    EXPECT_EQ(receiver.m_Children.size(), 3u);
}

TEST_F(ScriptFieldTest, TypeTreeWalkConsumesExactlyTheWrittenBytes)
{
    Ref<AllTypes> all = NewScript<AllTypes>();
    // Lengths that are no multiple of 4 make the padding count. Five characters take 4 bytes of
    // length, 5 of text and 3 of padding, 12 in all; the list of one short takes 4 + 2 + 2 = 8.
    all->s = String::FromUtf8("abcde");
    all->byArray = ArrayRef<uint8_t>::New(5);
    all->sArray = ArrayRef<Ref<String>>::New(3);
    all->sArray[0] = String::FromUtf8("x");
    all->shortList = ScriptRuntime::New<List<int16_t>>();
    all->shortList->Add(1);
    // The elements of this array are left null, as in several arrays below, so the walk also
    // covers what the writer puts out for an element that does not exist.
    all->payloadArray = ArrayRef<Ref<Payload>>::New(2);
    all->pointArray = ArrayRef<Point>::New(3);
    all->styleArray = ArrayRef<Ref<GUIStyleWrapper>>::New(1);
    all->curveArray = ArrayRef<Ref<AnimationCurveWrapper>>::New(2);
    Ref<ExampleBehaviour> example = NewScript<ExampleBehaviour>();
    example->items = ArrayRef<Ref<Item>>::New(2);
    Ref<OuterReceiver> receiver = NewScript<OuterReceiver>();
    receiver->inners = ArrayRef<Ref<InnerReceiver>>::New(2);
    Ref<CycleHolder> cycle = NewScript<CycleHolder>();
    // Besides the filled objects the list has untouched ones, AllTypes among them, so null strings
    // and arrays are walked too.
    const std::vector<Ref<SObject>> objects = {all,
                                               example,
                                               receiver,
                                               cycle,
                                               NewScript<ChainLeaf>(),
                                               NewScript<Excluded>(),
                                               NewScript<Holder>(),
                                               NewScript<AllTypes>(),
                                               NewScript<PrivateVariables>(),
                                               NewScript<RejectedNested>(),
                                               NewScript<HoldsUnmarked>(),
                                               NewScript<ThrowingReceiver>(),
                                               NewScript<Item>(),
                                               NewScript<Payload>(),
                                               NewScript<NodeA>(),
                                               NewScript<InnerReceiver>(),
                                               NewScript<HoldsCountingValue>()};
    // Some of these classes log while their commands are built. The entries go to this capture and
    // are not checked here.
    PreLogCapture quiet;
    for (const Ref<SObject>& object : objects)
    {
        SCOPED_TRACE(object->GetClass().GetName());
        const std::vector<uint8_t> bytes = WriteScriptFields(object.Get());
        TypeTree root;
        BuildScriptTypeTree(root, object->GetClass(), nullptr);
        // The position runs on from field to field and is never reset, so a wrong size or missing
        // padding in one field shifts those after it. Ending exactly at the stream's size shows
        // that tree and writer agree for the whole object.
        size_t position = 0;
        for (const auto& field : root.m_Children)
            ASSERT_TRUE(WalkTypeTree(*field, bytes, position)) << TypeTreeToString(root);
        EXPECT_EQ(position, bytes.size()) << "tree and stream disagree\n" << TypeTreeToString(root);
    }
}

TEST_F(ScriptFieldTest, DepthLimitIsLoggedOncePerClassBuild)
{
    PreLogCapture log;
    void* commandCache = nullptr;
    ScriptCommandCacheField cache{&commandCache, &CycleHolder::StaticClass()};
    uint8_t depthError = 0;
    ASSERT_NE(GetScriptTransferCommands(&cache, kScriptCommandsWrite, depthError), nullptr);
    EXPECT_EQ(depthError, 1);
    const std::string message = "Serialization depth limit exceeded at 'Cycle::NodeB'. There may be an object "
                                "composition cycle in one or more of your serialized classes.";
    size_t count = 0;
    // The whole message is compared, not a prefix, so the class named in it and the advice after
    // it are part of the check.
    for (const CapturedLog& entry : log.Entries())
        count += entry.message == message ? 1 : 0;
    EXPECT_EQ(count, 1u) << "the depth limit must be reported once for all four lists";
    uint8_t again = 0;
    GetScriptTransferCommands(&cache, kScriptCommandsRead, again);
    EXPECT_EQ(log.Count(), count) << "a built cache reported again";

    // The cut chain still streams: eight levels of nesting, the ninth left out.
    Ref<CycleHolder> holder = NewScript<CycleHolder>();
    const std::vector<uint8_t> bytes = WriteScriptFields(holder.Get(), &cache);
    int depth = 0;
    // Nodes alternate between two types, starting with NodeA at depth 0, so an even depth is cast
    // to NodeA and an odd one to NodeB. The loop counts nodes until the first null; a result of 8
    // means four of each.
    SObject* node = holder->root.Get();
    for (; node != nullptr; ++depth)
        node = depth % 2 == 0 ? static_cast<SObject*>(static_cast<NodeA*>(node)->next.Get())
                              : static_cast<SObject*>(static_cast<NodeB*>(node)->next.Get());
    EXPECT_EQ(depth, 8) << "nested objects made down to the wrong depth";
    Ref<CycleHolder> copy = NewScript<CycleHolder>();
    EXPECT_EQ(ReadScriptFields(copy.Get(), bytes, &cache).consumed, bytes.size());
    DestroyScriptCommandCache(commandCache);
}

TEST_F(ScriptFieldTest, CallbacksRunInnermostFirstOnReadAndOnlyBeforeOnWrite)
{
    Ref<OuterReceiver> outer = NewScript<OuterReceiver>();
    outer->value = 1;
    outer->inner = NewScript<InnerReceiver>();
    outer->inner->value = 2;
    outer->inners = ArrayRef<Ref<InnerReceiver>>::New(1);
    outer->inners[0] = NewScript<InnerReceiver>();
    outer->inners[0]->value = 3;
    CallbackLog().clear();
    const std::vector<uint8_t> bytes = WriteScriptFields(outer.Get());
    // The nested calls come after the outer one, first for the inner field and then for the one
    // array element. No after-callback may appear, although the write list holds commands for
    // them.
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{"outer.before", "inner.before", "inner.before"}));

    CallbackLog().clear();
    Ref<OuterReceiver> copy = NewScript<OuterReceiver>();
    ReadScriptFields(copy.Get(), bytes);
    // Each after-callback sees its own fields already read.
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{"inner.after:2", "inner.after:3", "outer.after:1"}));

    CallbackLog().clear();
    RecordingFunctor functor;
    RemapReferences(copy.Get(), functor, false);
    // Nested receivers keep their commands in the references list.
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{"outer.before", "inner.before", "inner.before"}))
        << "without rewriting only before-callbacks run";
    CallbackLog().clear();
    RemapReferences(copy.Get(), functor, true);
    // With rewriting, the before- and after-callbacks of one nested object run as a pair, so the
    // first inner object is finished before the second begins. The outer after-callback comes
    // last.
    EXPECT_EQ(CallbackLog(), (std::vector<std::string>{"outer.before", "inner.before", "inner.after:2", "inner.before",
                                                       "inner.after:3", "outer.after:1"}));
}

// A struct has no object of its own, so its callback must work on the memory inside the holder or
// the array. If it worked on a copy, its changes would be lost.
TEST_F(ScriptFieldTest, StructCallbacksChangeTheValueInPlace)
{
    Ref<HoldsCountingValue> source = NewScript<HoldsCountingValue>();
    source->value.count = 1;
    source->values = ArrayRef<CountingValue>::New(2);
    source->values[1].count = 2;
    CallbackLog().clear();
    const std::vector<uint8_t> bytes = WriteScriptFields(source.Get());
    // Three calls: one for the field and one for each of the two elements.
    EXPECT_EQ(CallbackLog().size(), 3u) << "the before-callback did not run for each struct";
    // The field gives 1, then the array gives its length 2 and the elements 0 and 2. The
    // before-callback leaves the counts as they are.
    EXPECT_EQ(bytes, Bytes().I32(1).I32(2).I32(0).I32(2).data);
    Ref<HoldsCountingValue> copy = NewScript<HoldsCountingValue>();
    ReadScriptFields(copy.Get(), bytes);
    // The after-callback adds 100 to each count: 1 becomes 101, and the elements 0 and 2 become
    // 100 and 102. The element that was 0 shows that the callback also runs for a default value.
    EXPECT_EQ(copy->value.count, 101) << "the after-callback's change to a struct field was lost";
    EXPECT_EQ(copy->values[0].count, 100);
    EXPECT_EQ(copy->values[1].count, 102) << "the after-callback's change to a struct element was lost";
}

TEST_F(ScriptFieldTest, CallbackExceptionsAreLoggedAndTheTransferGoesOn)
{
    Ref<ThrowingReceiver> object = NewScript<ThrowingReceiver>();
    object->value = 31;
    // Script exceptions are reported with their own stack trace, past the pre-log hook.
    ConsoleCapture log;
    const std::vector<uint8_t> bytes = WriteScriptFields(object.Get());
    // The before-callback throws ahead of the field, yet the stream must hold the complete value
    // and nothing else.
    EXPECT_EQ(bytes, Bytes().I32(31).data);
    Ref<ThrowingReceiver> copy = NewScript<ThrowingReceiver>();
    ReadScriptFields(copy.Get(), bytes);
    EXPECT_EQ(copy->value, 31);
    EXPECT_TRUE(log.Contains("ArgumentException: before failed"));
    EXPECT_TRUE(log.Contains("ArgumentException: after failed"));
}

TEST_F(ScriptFieldTest, RacingBuildersPublishOneCache)
{
    // Whether the two threads really collide depends on timing, so the race is repeated with a
    // new, empty cache pointer in each round.
    for (int round = 0; round < 20; ++round)
    {
        void* commandCache = nullptr;
        ScriptCommandCacheField cache{&commandCache, &AllTypes::StaticClass()};
        std::atomic<int> ready{0};
        const ScriptTransferCommandList* results[2] = {nullptr, nullptr};
        auto build = [&](int index)
        {
            // A thread made with std::thread is unknown to the script runtime and is attached
            // before it builds anything.
            ScriptRuntime::ScopedThreadAttach attach;
            ready.fetch_add(1);
            // Both threads spin until the counter reaches 2, so they ask for the list at nearly
            // the same moment. Without this the first could finish before the second had started.
            while (ready.load() < 2)
            {
            }
            uint8_t depthError = 0;
            results[index] = GetScriptTransferCommands(&cache, kScriptCommandsRead, depthError);
        };
        std::thread first(build, 0);
        std::thread second(build, 1);
        // Joining both threads makes their writes to results and commandCache visible here, so the
        // checks below need no further locking.
        first.join();
        second.join();
        ASSERT_NE(commandCache, nullptr);
        EXPECT_EQ(results[0], results[1]) << "the two threads use different caches";
        EXPECT_EQ(results[0],
                  FindScriptTransferCommands(*static_cast<ScriptCommandCache*>(commandCache), kScriptCommandsRead));
        // Only the read list was asked for, yet the count must be 4. It would differ if the losing
        // thread had added its own entries to the published cache.
        EXPECT_EQ(static_cast<ScriptCommandCache*>(commandCache)->count, 4);
        DestroyScriptCommandCache(commandCache);
    }
}

TEST_F(ScriptFieldTest, ReferenceFieldsOnlyReceiveCompatibleObjects)
{
    Ref<Enemy> enemy = MakeEngineObject<Enemy>(20);
    MakeEngineObject<Texture2D>(22);
    Bytes stream;
    // A reference takes 8 bytes here, the instance id and then a 0.
    stream.I32(22).I32(0);                       // enemy: a texture
    stream.I32(2).I32(20).I32(0).I32(22).I32(0); // enemies: an enemy, a texture
    stream.data.resize(stream.data.size() + 0);
    Ref<Holder> holder = NewScript<Holder>();
    holder->enemy = enemy;
    // Keep the style and number of a real write after the two references.
    std::vector<uint8_t> tail = WriteScriptFields(holder.Get());
    // Skips the first 12 bytes of the real write: 8 for the enemy reference and 4 for the length
    // of the null enemies array, which is written as 0. What remains fits behind the references
    // made by hand.
    stream.data.insert(stream.data.end(), tail.begin() + 8 + 4 + 0, tail.end());

    PreLogCapture log;
    Ref<Holder> target = NewScript<Holder>();
    // The field starts out set, so finding it empty afterwards proves that the read cleared it and
    // did not just leave it alone.
    target->enemy = enemy;
    const ScriptReadResult result = ReadScriptFields(target.Get(), stream.data);
    // A refused object must not put the reader out of step: its bytes are consumed like those of
    // an accepted one.
    EXPECT_EQ(result.consumed, stream.data.size());
    EXPECT_FALSE(target->enemy) << "a texture was stored into an Enemy field";
    ASSERT_EQ(target->enemies.Length(), 2u);
    EXPECT_EQ(target->enemies[0].Get(), enemy.Get());
    EXPECT_FALSE(target->enemies[1]) << "a texture was stored into an Enemy array";
    EXPECT_TRUE(log.ContainsPrefix("The object with instance id 22 is of class 'Texture2D'"));
}

TEST_F(ScriptFieldTest, ReferencePassVisitsAndRewritesReferences)
{
    // Only fields that lead to engine references keep a command for this key. The two style fields
    // are among them, while numbers, strings and payloads are not.
    EXPECT_EQ(FieldNames(AllTypes::StaticClass(), kScriptCommandsRemap),
              (std::vector<std::string>{"style", "texture", "styleArray", "textureArray", "textureList"}));
    Ref<Enemy> a = MakeEngineObject<Enemy>(30);
    Ref<Enemy> b = MakeEngineObject<Enemy>(32);
    Ref<Holder> holder = NewScript<Holder>();
    holder->enemy = a;
    holder->enemies = ArrayRef<Ref<Enemy>>::New(2);
    holder->enemies[1] = a;
    // A second handle to the same array object, which later shows whether the pass changed the
    // array in place or replaced it.
    ArrayRef<Ref<Enemy>> enemies = holder->enemies;

    RecordingFunctor functor;
    // Maps the id of a to the id of b. Other ids, 0 included, come back unchanged.
    functor.answers[30] = 32;
    RemapReferences(holder.Get(), functor, false);
    EXPECT_EQ(holder->enemy.Get(), a.Get()) << "rewritten without the rewrite flag";
    ASSERT_TRUE(holder->style) << "a null style is filled by every pass";
    // enemy, two elements, nine style ids; every id with the script field flag.
    ASSERT_EQ(functor.seen.size(), 12u);
    EXPECT_EQ(functor.seen[0], std::make_pair(30, 0x800u));
    // The null element at index 0 is handed to the functor as id 0; it is not skipped.
    EXPECT_EQ(functor.seen[1].first, 0);
    for (const auto& entry : functor.seen)
        EXPECT_EQ(entry.second & 0x800u, 0x800u);

    RemapReferences(holder.Get(), functor, true);
    EXPECT_EQ(holder->enemy.Get(), b.Get());
    EXPECT_EQ(holder->enemies.Get(), enemies.Get()) << "an array of unchanged size was replaced";
    // Read through the handle taken before the pass, so the new reference must be in the original
    // array.
    EXPECT_EQ(enemies[1].Get(), b.Get());
    // Id 0 has no answer in the table and comes back as 0, so the null element stays null.
    EXPECT_FALSE(enemies[0]);

    Ref<AllTypes> nulls = NewScript<AllTypes>();
    RemapReferences(nulls.Get(), functor, true);
    // Differs from writing, where a null array goes out as an empty one, and from the null style,
    // which this pass does fill.
    EXPECT_FALSE(nulls->textureArray) << "a null array became an empty one";
    EXPECT_FALSE(nulls->payload) << "a nested class without references got a command";
}
