/*
 * Exercises the message handler table from numbering through building to delivery, using handlers
 * that record who was called instead of doing work. Test receivers report a chosen class id, so a
 * send follows the table for that class whatever the C++ type is. The log and delivery lists, the
 * predicate counter and the send target are globals, because handlers and the log hook are plain
 * functions with no context argument. The fixture makes, fills and builds a table before each of
 * its tests and destroys it afterwards; the plain tests do that themselves. The last tests change
 * the table or the component list from inside a handler, while a game object is still sending.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"

namespace
{
struct DispatchLoggedMessage
{
    std::string text;
    unsigned mode;
};
// Outlives the capture that filled it, so it can be read after the hook is gone, but the next
// DispatchLogCapture empties it.
std::vector<DispatchLoggedMessage> gLogged;

// Keeps the text and the mode flags, which are what the tests compare, and leaves the arguments
// passed by reference unchanged.
void CaptureLog(const std::string& message, std::string&, std::string&, int, std::string&, int&, unsigned mode, int)
{
    gLogged.push_back({message, mode});
}

// Catches log output for the length of a scope. Leaving the scope sets the hook to null rather
// than to an earlier hook, so captures must not be nested: the inner one would end the outer one
// too.
struct DispatchLogCapture
{
    DispatchLogCapture()
    {
        gLogged.clear();
        SetPreLogHook(CaptureLog);
    }
    ~DispatchLogCapture() { SetPreLogHook(nullptr); }
};

// An object whose class id is chosen per instance, standing for any class.
class Receiver : public Object
{
public:
    explicit Receiver(int classID, bool scriptHasMethod = false)
        : Object(kMemBaseObject, kCreateObjectDefault),
          m_ClassID(classID),
          scriptHasMethod(scriptHasMethod)
    {
        // By the time the constructor body runs, m_ClassID is set and GetClassIDVirtual resolves
        // to this class, so a class id read from here on is the chosen one. All receivers pass the
        // same 2, so the tests tell them apart by address.
        SetInstanceIDAndClassBits(2);
    }
    int GetClassIDVirtual() const override { return m_ClassID; }

    int m_ClassID;
    bool scriptHasMethod;
};

// One handler call. The tag tells which registration ran, which the receiver and message alone
// could not show when a handler is inherited.
struct Delivery
{
    Object* receiver;
    int messageID;
    int handlerTag;
    uint64_t value;
};
// In the order of the calls. The fixture empties it before each test; tests that loop over cases
// or add objects empty it again before the send they check.
std::vector<Delivery> gDeliveries;
int gPredicateCalls = 0;

// A handler is a bare function pointer and cannot carry data, so the tag is a template argument:
// each tag gives a separate function that can be registered on its own.
template <int Tag>
void RecordingHandler(Object* receiver, int messageID, MessageArgument& argument)
{
    gDeliveries.push_back({receiver, messageID, Tag, argument.value});
}

// Must differ from the tags 1 to 9 of the specific handlers, or a fallback to the general handler
// could not be told from a specific one.
constexpr int kGeneralTag = 100;

// Stands in for asking a script whether it has a method. WillHandleMessage takes no argument to
// pass on, so the predicate must see an empty one. The cast requires that an object asked about as
// a MonoBehaviour here really is a Receiver.
bool ScriptPredicate(Object* receiver, int /*messageID*/, MessageArgument& argument)
{
    gPredicateCalls++;
    EXPECT_EQ(argument.type, 0);
    EXPECT_EQ(argument.value, 0u);
    return static_cast<Receiver*>(receiver)->scriptHasMethod;
}

// Only the classes these tests need, with their real ids and bases.
void RegisterTestClasses()
{
    // The first registration of a class id wins for the whole process: let the
    // object-model suites' classes, which can be created, go first, and add
    // only what they lack.
    ObjectTests::InitializeObjectTestClasses();
    struct Entry
    {
        int id;
        int base;
        const char* name;
        bool isAbstract;
    };
    // Bases stand before the classes derived from them, and -1 marks the root. The chain
    // Component, Renderer, MeshRenderer / SkinnedMeshRenderer is what the inheritance cases rest
    // on; GameObject lies outside Component and so inherits none of its handlers.
    const Entry classes[] = {
        {ClassID(Object), -1, "Object", true},
        {ClassID(EditorExtension), ClassID(Object), "EditorExtension", false},
        {ClassID(GameObject), ClassID(EditorExtension), "GameObject", false},
        {ClassID(Component), ClassID(EditorExtension), "Component", false},
        {ClassID(Transform), ClassID(Component), "Transform", false},
        {ClassID(Behaviour), ClassID(Component), "Behaviour", true},
        {ClassID(Renderer), ClassID(Component), "Renderer", true},
        {ClassID(MeshRenderer), ClassID(Renderer), "MeshRenderer", false},
        {ClassID(SkinnedMeshRenderer), ClassID(Renderer), "SkinnedMeshRenderer", false},
        {ClassID(Camera), ClassID(Behaviour), "Camera", false},
        {ClassID(Collider), ClassID(Component), "Collider", true},
        {ClassID(MonoBehaviour), ClassID(Behaviour), "MonoBehaviour", false},
    };
    // Runs again for each fixture test. Repeating an id is harmless because its first registration
    // stays.
    for (const Entry& c : classes)
        Object::RegisterClass(c.id, c.base, c.name, sizeof(Object), nullptr, c.isAbstract);
    Object::InitializeAllClasses();
}

// A real component whose class id is SkinnedMeshRenderer's.
class MessageRenderer : public Component
{
public:
    MessageRenderer(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    // In C++ this is a plain Component, but dispatch goes by class id, so it receives what is
    // registered for SkinnedMeshRenderer. Handlers used with it must not cast it to a real
    // renderer.
    int GetClassIDVirtual() const override { return ClassID(SkinnedMeshRenderer); }
};

class MessageDispatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestClasses();
        gDeliveries.clear();
        gPredicateCalls = 0;
        // Has to come before the registrations: they refer to messages by the ids that are given
        // out here.
        CreateMessageHandlerTable();
        // Tags 1, 2 and 3 handle the same message at three depths of one inheritance chain, so the
        // tag delivered shows which level won.
        RegisterMessageHandler(ClassID(Component), kOnLayersChanged, RecordingHandler<1>, 0);
        RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, RecordingHandler<2>, 0);
        RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnLayersChanged, RecordingHandler<3>, 0);
        RegisterMessageHandler(ClassID(SkinnedMeshRenderer), kOnBecameVisible, RecordingHandler<6>, 0);
        RegisterMessageHandler(ClassID(Camera), kOnTransformChanged, RecordingHandler<4>, 0);
        // The message carries ParamInt, so this handler is a deliberate mismatch. The build must
        // report it and leave it out: tag 5 may not appear in any delivery.
        RegisterMessageHandler(ClassID(Collider), kOnTransformChanged, RecordingHandler<5>, ParamFloat);
        RegisterGeneralMessageHandler(ClassID(MonoBehaviour), RecordingHandler<kGeneralTag>, ScriptPredicate);
        // Installed just before the build, so buildLog holds the build's messages and none from
        // numbering or registration.
        DispatchLogCapture capture;
        BuildClassMessageTables();
        // Copied because a later capture in the test would empty gLogged.
        buildLog = gLogged;
    }
    // Leaves the empty table in place, so handlers and switched flags do not reach the next test.
    void TearDown() override { DestroyMessageHandlerTable(); }

    std::vector<DispatchLoggedMessage> buildLog;
};
} // namespace

TEST(MessageNumbering, IdsFollowByteWiseNameOrderAndSkipUnnumbered)
{
    CreateMessageHandlerTable();
    const MessageHandlerTable& table = GetMessageHandlerTable();

    // Sixty numbered messages take the ids 0 to 59. Adding or removing an engine message changes
    // this count, the 60 and 61 expected in the tests below, and possibly the ids checked here.
    ASSERT_EQ(table.GetMessageCount(), 60);
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kOnAnimatorIK.messageID, 1);
    EXPECT_EQ(kShiftLightmapIndex.messageID, 59);
    // An id of -1 is harmless in a send: HasMessageCallback compares ids as unsigned, so -1
    // becomes a huge value and fails the range check.
    EXPECT_EQ(kOnDestroyedComponent.messageID, -1) << "a message marked not-numbered received an id";
    EXPECT_EQ(table.GetMessageID("OnDestroyedComponent"), -1);

    for (int id = 0; id < table.GetMessageCount(); id++)
    {
        EXPECT_EQ(table.GetMessage(id).messageID, id);
        EXPECT_EQ(table.GetMessageID(table.GetMessageName(id)), id) << table.GetMessageName(id);
        if (id > 0)
        {
            // Strictly less, so a name numbered twice would fail as well as a wrong order.
            // Comparing neighbours is enough to prove the whole list sorted.
            EXPECT_LT(std::strcmp(table.GetMessageName(id - 1), table.GetMessageName(id)), 0)
                << "ids out of byte-wise name order at " << table.GetMessageName(id);
        }
    }
    // The static records carry the ids the table gave their names.
    for (RegisteredMessageNode* node = GetRegisteredMessageList(); node != nullptr; node = node->next)
    {
        // Records without a number must be skipped: GetMessageName indexes with no range check,
        // and their id is -1.
        if (!node->message->HasOption(kNotNumbered))
        {
            EXPECT_STREQ(table.GetMessageName(node->message->messageID), node->message->name);
        }
    }

    EXPECT_EQ(table.GetMessageParameterType(kOnTransformChanged.messageID), ParamInt);
    EXPECT_STREQ(table.GetMessage(kOnPlayerConnected.messageID).scriptParameterTypeName, "NetworkPlayer");
    EXPECT_TRUE(table.GetMessage(kOnPreCull.messageID).HasOption(kSkipDisabledScripts));
    DestroyMessageHandlerTable();
}

// What script caches read of a table's messages is kept while the serial is
// the same: every table made, with the same messages or new ones, and maybe
// at a freed table's address, must have a serial no table had before.
TEST(MessageNumbering, EveryTableMadeHasASerialNoTableHadBefore)
{
    // An earlier test in the process may have left a table; destroying it brings back the empty
    // one, whose serial is 0.
    DestroyMessageHandlerTable();
    EXPECT_EQ(GetMessageHandlerTable().GetSerial(), 0u) << "the empty table before any is made";
    std::vector<uint64_t> serials;
    for (int round = 0; round < 4; round++)
    {
        // Odd rounds number one message more.
        std::unique_ptr<EngineMessage> newcomer;
        // Constructing an EngineMessage is enough to register it. It stays registered until the
        // pointer goes out of scope at the end of the round, so rounds 1 and 3 number 61 messages
        // and rounds 0 and 2 number 60.
        if (round % 2 == 1)
            newcomer = std::make_unique<EngineMessage>("ZZ_TestOnlySerialMessage", kSendToScripts, ParamFloat);
        CreateMessageHandlerTable();
        const MessageHandlerTable& table = GetMessageHandlerTable();
        EXPECT_EQ(table.GetMessageCount(), newcomer ? 61 : 60);
        EXPECT_NE(table.GetSerial(), 0u) << "round " << round;
        // Compares with all earlier serials, not just the last: rounds 0 and 2 have the same
        // messages, and a serial derived from the contents would repeat there.
        for (uint64_t earlier : serials)
            EXPECT_NE(table.GetSerial(), earlier) << "round " << round << " took an earlier table's serial";
        serials.push_back(table.GetSerial());
        DestroyMessageHandlerTable();
    }
}

TEST(MessageNumbering, ConflictingDefinitionsAreReportedAndTheFirstWins)
{
    const std::string paramError =
        "There are conflicting definitions of the message: OnLayersChanged. The parameter of one message has to be "
        "the same across all definitions of that message.";
    const std::string optionError = "There are conflicting options of the message: OnLayersChanged";
    struct Case
    {
        uint32_t options;
        int parameterType;
        const char* scriptParameterTypeName;
        std::vector<std::string> expectedErrors;
    };
    // The definition being repeated has options 0, type 0 and no type name. Differences are
    // reported separately: in the last case the type and the type name each give the parameter
    // error and the options give a third message, in that order. An identical repeat is no
    // conflict.
    const Case cases[] = {
        {0, 0, nullptr, {}},
        {0, ParamInt, nullptr, {paramError}},
        {0, 0, "NetworkPlayer", {paramError}},
        {kSendToScripts, 0, nullptr, {optionError}},
        {kSendToScripts, ParamBool, "NetworkPlayer", {paramError, paramError, optionError}},
    };
    for (const Case& c : cases)
    {
        // Both locals register themselves by being constructed, after the static definition of the
        // same name, which therefore counts as the first.
        EngineMessage duplicate("OnLayersChanged", c.options, c.parameterType, c.scriptParameterTypeName);
        EngineMessage newcomer("ZZ_TestOnlyMessage", kSendToScripts, ParamFloat);
        {
            DispatchLogCapture capture;
            CreateMessageHandlerTable();
            // Stops the test on a wrong count, since the loop below indexes expectedErrors by the
            // position in gLogged.
            ASSERT_EQ(gLogged.size(), c.expectedErrors.size());
            for (size_t i = 0; i < gLogged.size(); i++)
            {
                EXPECT_EQ(gLogged[i].text, c.expectedErrors[i]);
                EXPECT_EQ(gLogged[i].mode & kError, unsigned(kError));
            }
        }
        const MessageHandlerTable& table = GetMessageHandlerTable();
        // 60 plus the newcomer. The duplicate adds nothing, because ids belong to names; its own
        // record still receives the shared id, conflict or not.
        EXPECT_EQ(table.GetMessageCount(), 61);
        EXPECT_EQ(newcomer.messageID, 60) << "a new name sorting last did not get the last id";
        EXPECT_EQ(duplicate.messageID, kOnLayersChanged.messageID);
        const EngineMessage& kept = table.GetMessage(kOnLayersChanged.messageID);
        EXPECT_EQ(kept.parameterType, 0) << "a later definition replaced the first";
        EXPECT_EQ(kept.options, 0u);
        EXPECT_EQ(kept.scriptParameterTypeName, nullptr);
        DestroyMessageHandlerTable();
    }
    // Gone again with the locals.
    CreateMessageHandlerTable();
    EXPECT_EQ(GetMessageHandlerTable().GetMessageCount(), 60);
    DestroyMessageHandlerTable();
}

TEST_F(MessageDispatch, EachClassGetsItsOwnOrNearestInheritedHandler)
{
    struct Case
    {
        int classID;
        const EngineMessage* message;
        int expectedTag; // 0: not delivered
    };
    const Case cases[] = {
        {ClassID(Component), &kOnLayersChanged, 1},
        {ClassID(Renderer), &kOnLayersChanged, 2},
        {ClassID(MeshRenderer), &kOnLayersChanged, 2},        // inherits from Renderer, not Component
        {ClassID(SkinnedMeshRenderer), &kOnLayersChanged, 3}, // its own replaces Renderer's for it only
        {ClassID(Transform), &kOnLayersChanged, 1},
        {ClassID(Camera), &kOnTransformChanged, 4},   // declared type 0 accepts the message's type
        {ClassID(Collider), &kOnTransformChanged, 0}, // declared type differs: never delivered
        {ClassID(Collider), &kOnLayersChanged, 1},
        {ClassID(MonoBehaviour), &kOnBecameVisible, kGeneralTag},
        {ClassID(MonoBehaviour), &kOnApplicationPause, kGeneralTag},
        {ClassID(MonoBehaviour), &kOnTransformChanged, 0}, // not for scripts
        {ClassID(MonoBehaviour), &kOnLayersChanged, 1},    // a native handler beats the general one
        {ClassID(Behaviour), &kOnBecameVisible, 0},
        {ClassID(GameObject), &kOnLayersChanged, 0},
    };
    const MessageHandlerTable& table = GetMessageHandlerTable();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(Object::ClassIDToString(c.classID)) + " / " + c.message->name);
        // scriptHasMethod stays false, yet the general handler is expected for MonoBehaviour: a
        // send does not ask the predicate, only WillHandleMessage does.
        Receiver receiver(c.classID);
        gDeliveries.clear();
        // The same integer is sent whatever type a message declares. Types are compared when the
        // table is built; SendMessageToObject does not look at them.
        MessageArgument argument = MessageArgument::Int(7);
        SendMessageToObject(&receiver, *c.message, argument);
        // The flag and the delivery must agree. A flag without a handler, or a handler without its
        // flag, would both end in silence.
        EXPECT_EQ(table.HasMessageCallback(c.classID, c.message->messageID), c.expectedTag != 0);
        if (c.expectedTag == 0)
        {
            EXPECT_TRUE(gDeliveries.empty());
            continue;
        }
        ASSERT_EQ(gDeliveries.size(), 1u);
        EXPECT_EQ(gDeliveries[0].handlerTag, c.expectedTag);
        EXPECT_EQ(gDeliveries[0].receiver, &receiver);
        EXPECT_EQ(gDeliveries[0].messageID, c.message->messageID);
        EXPECT_EQ(gDeliveries[0].value, 7u);
    }
}

TEST_F(MessageDispatch, ParameterMismatchIsReportedOncePerClassAndMessage)
{
    // Other suites in the same process may have registered classes below
    // Collider; they inherit its mismatching handler and are reported too,
    // each once. Of this file's classes only Collider is.
    auto report = [](int classID)
    {
        return "The message: OnTransformChanged in the class with classID: " + std::to_string(classID) +
               " uses a parameter type that is different from the message's parameter type: 100002 != 100000.";
    };
    std::vector<std::string> expected;
    // Walks the ids upwards because the lists are compared in order: the build is expected to
    // report classes by ascending id.
    for (int id = 0; id < kLargestRegisteredClassIDPlusOne; id++)
    {
        if (Object::ClassIDToRTTI(id) != nullptr && Object::IsDerivedFromClassID(id, ClassID(Collider)))
            expected.push_back(report(id));
    }
    ASSERT_FALSE(expected.empty());
    // Spelled out in full, so the wording and the id are checked against fixed text and not just
    // against the lambda above.
    EXPECT_EQ(expected[0], "The message: OnTransformChanged in the class with classID: 56 uses a parameter type "
                           "that is different from the message's parameter type: 100002 != 100000.");
    std::vector<std::string> reported;
    for (const DispatchLoggedMessage& m : buildLog)
    {
        reported.push_back(m.text);
        EXPECT_EQ(m.mode & kError, unsigned(kError));
    }
    // Equality covers number, text and order, so a second report for a class or any unrelated
    // message from the build fails here.
    EXPECT_EQ(reported, expected);
}

TEST_F(MessageDispatch, OnlyTheInterestedOnePercentIsCalled)
{
    std::vector<std::unique_ptr<Receiver>> receivers;
    // Indices 42, 142 up to 942 become mesh renderers, ten of 1000. They have no handler of their
    // own for the message and use Renderer's, hence tag 2 below.
    for (int i = 0; i < 1000; i++)
        receivers.push_back(std::make_unique<Receiver>(i % 100 == 42 ? ClassID(MeshRenderer) : ClassID(GameObject)));
    for (auto& r : receivers)
        SendMessageToObject(r.get(), kOnLayersChanged);

    ASSERT_EQ(gDeliveries.size(), 10u);
    for (size_t k = 0; k < gDeliveries.size(); k++)
    {
        // The k-th delivery belongs to receiver k * 100 + 42, for example 342 for k = 3, so this
        // also checks that sends arrived in order.
        EXPECT_EQ(gDeliveries[k].receiver, receivers[k * 100 + 42].get());
        EXPECT_EQ(gDeliveries[k].handlerTag, 2);
    }
}

TEST_F(MessageDispatch, WillHandleAsksThePredicateOnlyForScriptMessages)
{
    const MessageHandlerTable& table = GetMessageHandlerTable();
    Receiver withMethod(ClassID(MonoBehaviour), true);
    Receiver withoutMethod(ClassID(MonoBehaviour), false);
    Receiver renderer(ClassID(MeshRenderer));
    Receiver collider(ClassID(Collider));

    // The same class gives two different answers here, because without a handler of its own the
    // class leaves the decision to the predicate for each object.
    EXPECT_TRUE(table.WillHandleMessage(&withMethod, ClassID(MonoBehaviour), kOnBecameVisible.messageID));
    EXPECT_FALSE(table.WillHandleMessage(&withoutMethod, ClassID(MonoBehaviour), kOnBecameVisible.messageID));
    EXPECT_EQ(gPredicateCalls, 2);

    // From here on the predicate must stay unasked. This class inherits Component's handler, which
    // settles it with yes even though the script lacks the method; the collider and the last case
    // have a cleared flag, which settles it with no.
    EXPECT_TRUE(table.WillHandleMessage(&withoutMethod, ClassID(MonoBehaviour), kOnLayersChanged.messageID));
    EXPECT_TRUE(table.WillHandleMessage(&renderer, ClassID(MeshRenderer), kOnLayersChanged.messageID));
    EXPECT_FALSE(table.WillHandleMessage(&collider, ClassID(Collider), kOnTransformChanged.messageID));
    EXPECT_FALSE(table.WillHandleMessage(&withMethod, ClassID(MonoBehaviour), kOnTransformChanged.messageID));
    EXPECT_EQ(gPredicateCalls, 2) << "the predicate was asked where a handler or the bit already answers";
    EXPECT_TRUE(gDeliveries.empty()) << "asking delivered a message";
}

TEST_F(MessageDispatch, ClearedBitStopsDeliveryUntilSetAgain)
{
    MessageHandlerTable& table = GetMessageHandlerTable();
    Receiver camera(ClassID(Camera));
    table.SetMessageCallbackBit(ClassID(Camera), kOnTransformChanged.messageID, false);
    SendMessageToObject(&camera, kOnTransformChanged);
    EXPECT_TRUE(gDeliveries.empty());
    // Clearing the flag leaves the handler in the table, so setting it again is enough and no
    // rebuild is needed.
    table.SetMessageCallbackBit(ClassID(Camera), kOnTransformChanged.messageID, true);
    SendMessageToObject(&camera, kOnTransformChanged);
    EXPECT_EQ(gDeliveries.size(), 1u);
}

TEST_F(MessageDispatch, ARebuildForALaterHandlerKeepsTheEarlierOnes)
{
    // A handler added after start-up takes effect with another build; the
    // handlers registered before it must not be lost to the first build.
    RegisterMessageHandler(ClassID(MeshRenderer), kOnBecameVisible, RecordingHandler<7>, 0);
    BuildClassMessageTables();
    Receiver meshRenderer(ClassID(MeshRenderer));
    Receiver camera(ClassID(Camera));
    Receiver script(ClassID(MonoBehaviour), true);
    SendMessageToObject(&meshRenderer, kOnBecameVisible);
    SendMessageToObject(&meshRenderer, kOnLayersChanged);
    SendMessageToObject(&camera, kOnTransformChanged);
    SendMessageToObject(&script, kOnBecameVisible);
    std::vector<int> tags;
    for (const Delivery& d : gDeliveries)
        tags.push_back(d.handlerTag);
    // 7 is the new handler, 2 is still inherited from Renderer, 4 is the camera's and the last is
    // the general one. A class's own handler for one message does not cut off what it inherits for
    // others.
    EXPECT_EQ(std::vector<int>({7, 2, 4, kGeneralTag}), tags);
}

TEST(MessageDispatchEarly, MessagesSentBeforeTheTablesAreBuiltReachNobody)
{
    RegisterTestClasses();
    gDeliveries.clear();
    Receiver renderer(ClassID(Renderer));

    // With the empty table the message count is 0, so any id the static records still hold from an
    // earlier table is out of range and the sends end at the flag test.
    DestroyMessageHandlerTable();
    SendMessageToObject(&renderer, kOnLayersChanged);
    SendMessageToObject(&renderer, kOnDestroyedComponent);

    CreateMessageHandlerTable();
    RegisterMessageHandler(ClassID(Renderer), kOnLayersChanged, RecordingHandler<2>, 0);
    // The handler is registered, but the flags are filled in by the build, so this send must still
    // stop at HasMessageCallback.
    SendMessageToObject(&renderer, kOnLayersChanged);
    EXPECT_TRUE(gDeliveries.empty()) << "a handler ran before the class tables were built";

    BuildClassMessageTables();
    SendMessageToObject(&renderer, kOnLayersChanged);
    EXPECT_EQ(gDeliveries.size(), 1u);
    DestroyMessageHandlerTable();
}

TEST_F(MessageDispatch, AGameObjectDeliversOnlyToItsInterestedComponents)
{
    GameObject* go = static_cast<GameObject*>(
        Object::AssignNewInstanceID(ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault)));
    std::vector<Object*> components;
    for (int i = 0; i < 100; i++)
    {
        // One component in a hundred reports the renderer's class id. The others are plain
        // Components, which handle kOnLayersChanged through tag 1; that is why the sends below use
        // other messages.
        Object* c = i == 37 ? ProduceObject<MessageRenderer>(kMemBaseObject, kCreateObjectDefault)
                            : ProduceObject<Component>(kMemBaseObject, kCreateObjectDefault);
        components.push_back(Object::AssignNewInstanceID(c));
        go->AddComponentInternal(static_cast<Component*>(c));
    }
    MessageArgument argument = MessageArgument::Int(3);
    go->SendMessageToComponents(kOnTransformChanged, argument);
    // The list has not been emptied since SetUp, so this also requires that adding the components
    // delivered nothing.
    EXPECT_TRUE(gDeliveries.empty()) << "no component class handles this message";
    EXPECT_FALSE(go->WillHandleMessage(kOnTransformChanged));

    go->SendMessageToComponents(kOnBecameVisible, argument);
    ASSERT_EQ(gDeliveries.size(), 1u);
    EXPECT_EQ(gDeliveries[0].receiver, components[37]);
    EXPECT_EQ(gDeliveries[0].handlerTag, 6);
    EXPECT_TRUE(go->WillHandleMessage(kOnBecameVisible));

    for (Object* c : components)
        DeleteObjectNow(c);
    DeleteObjectNow(go);
}

TEST_F(MessageDispatch, AMessageRowAnswersAsTheBitTestForEveryClassAndMessage)
{
    const MessageHandlerTable& table = GetMessageHandlerTable();
    int handled = 0;
    // Both loops run past the valid ids at either end, because the row and the flag test must
    // agree on out-of-range input too. For an invalid message the row has a null pointer and a
    // class count of 0, so Has must not read through it.
    for (int messageID = -1; messageID <= table.GetMessageCount(); messageID++)
    {
        const MessageHandlerTable::MessageRow row = table.GetMessageRow(messageID);
        for (int classID = -1; classID <= table.GetClassCount() + 64; classID++)
        {
            const bool expected = table.HasMessageCallback(classID, messageID);
            ASSERT_EQ(row.Has(classID), expected) << "class " << classID << ", message " << messageID;
            handled += expected ? 1 : 0;
        }
    }
    // Easily exceeded by a working table: kOnLayersChanged alone reaches Component and the eight
    // classes registered here below it.
    EXPECT_GT(handled, 6) << "the table handles nothing: the comparison proves nothing";
}

namespace
{
// A real component whose class id is MeshRenderer's.
class MessageMeshRenderer : public Component
{
public:
    MessageMeshRenderer(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode)
    {
    }
    int GetClassIDVirtual() const override { return ClassID(MeshRenderer); }
};

// The game object whose send is running. Handlers do not receive it, so a test sets it before the
// send.
GameObject* gSendTarget = nullptr;
// Also marks whether ChangingHandler has done its work, so it must be null before the send.
Object* gAppended = nullptr;

// On its first call: stops the skinned renderers' reception and appends
// another mesh renderer to the game object being sent to.
void ChangingHandler(Object* receiver, int messageID, MessageArgument& argument)
{
    RecordingHandler<8>(receiver, messageID, argument);
    // The appended component has this same handler and is reached by the same send. Without this
    // return each new component would append another and the walk would not end.
    if (gAppended != nullptr)
        return;
    // Not switched back here; the flag goes with the table in TearDown.
    GetMessageHandlerTable().SetMessageCallbackBit(ClassID(SkinnedMeshRenderer), messageID, false);
    gAppended = Object::AssignNewInstanceID(ProduceObject<MessageMeshRenderer>(kMemBaseObject, kCreateObjectDefault));
    gSendTarget->AddComponentNoAwake(static_cast<Component*>(gAppended));
}
} // namespace

TEST_F(MessageDispatch, AGameObjectSendSeesWhatAHandlerChangedForTheComponentsAfterIt)
{
    RegisterMessageHandler(ClassID(MeshRenderer), kOnBecameVisible, ChangingHandler, 0);
    BuildClassMessageTables();
    GameObject* go = static_cast<GameObject*>(
        Object::AssignNewInstanceID(ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault)));
    Object* first =
        Object::AssignNewInstanceID(ProduceObject<MessageMeshRenderer>(kMemBaseObject, kCreateObjectDefault));
    Object* skinned = Object::AssignNewInstanceID(ProduceObject<MessageRenderer>(kMemBaseObject, kCreateObjectDefault));
    go->AddComponentInternal(static_cast<Component*>(first));
    go->AddComponentInternal(static_cast<Component*>(skinned));
    // Drops anything delivered while the components were being added, so that only the send below
    // is compared.
    gDeliveries.clear();
    gSendTarget = go;
    gAppended = nullptr;

    MessageArgument argument = MessageArgument::Int(5);
    go->SendMessageToComponents(kOnBecameVisible, argument);
    // Shows that the handler ran at all, and guards the use of gAppended in the rest of the test.
    ASSERT_NE(gAppended, nullptr);
    std::vector<Object*> receivers;
    for (const Delivery& d : gDeliveries)
        receivers.push_back(d.receiver);
    // The skinned renderer lost its bit during the send; the appended mesh
    // renderer joined it.
    EXPECT_EQ(receivers, std::vector<Object*>({first, gAppended}));

    DeleteObjectNow(gAppended);
    DeleteObjectNow(skinned);
    DeleteObjectNow(first);
    DeleteObjectNow(go);
    gSendTarget = nullptr;
    gAppended = nullptr;
}

namespace
{
// On its first call: takes the components from index `gRemoveFrom` (as many
// as `gRemoveCount`) off the game object being sent to.
int gRemoveFrom = 0;
int gRemoveCount = 0;
// Limits the removal to the first call of a send. Each case resets it.
bool gRemoved = false;
void RemovingHandler(Object* receiver, int messageID, MessageArgument& argument)
{
    RecordingHandler<9>(receiver, messageID, argument);
    if (gRemoved)
        return;
    gRemoved = true;
    // The index stays the same because the list closes up after each removal: starting at 1 with a
    // count of 3, it takes out the second, third and fourth components.
    for (int i = 0; i < gRemoveCount; i++)
        gSendTarget->RemoveComponentAtIndex(gRemoveFrom);
}
} // namespace

TEST_F(MessageDispatch, AGameObjectSendGoesOnAfterTheSameIndexWhenAHandlerRemovesComponents)
{
    RegisterMessageHandler(ClassID(MeshRenderer), kOnBecameVisible, RemovingHandler, 0);
    BuildClassMessageTables();
    struct Case
    {
        int removeFrom;
        int removeCount;
        std::vector<int> received; // indices into the first list of four
    };
    // After a call the walk goes on at the next index of the list as it then is. For {0, 2}, the
    // call at index 0 leaves components 2 and 3; index 1 is now component 3, so 2 is passed over.
    const Case cases[] = {
        {0, 1, {0, 2, 3}}, // itself: the next one slides into its place and is passed over
        {1, 1, {0, 2, 3}}, // the next one
        {1, 3, {0}},       // all after it
        {0, 4, {0}},       // all, itself too: the walk ends
        {0, 2, {0, 3}},    // itself and the next
        {2, 2, {0, 1}},    // the last two
    };
    for (const Case& c : cases)
    {
        // A new game object for each case, since the send before it removed components from the
        // last one.
        GameObject* go = static_cast<GameObject*>(
            Object::AssignNewInstanceID(ProduceObject<GameObject>(kMemBaseObject, kCreateObjectDefault)));
        std::vector<Object*> components;
        for (int i = 0; i < 4; i++)
        {
            components.push_back(
                Object::AssignNewInstanceID(ProduceObject<MessageMeshRenderer>(kMemBaseObject, kCreateObjectDefault)));
            go->AddComponentInternal(static_cast<Component*>(components.back()));
        }
        gDeliveries.clear();
        gSendTarget = go;
        gRemoveFrom = c.removeFrom;
        gRemoveCount = c.removeCount;
        gRemoved = false;

        MessageArgument argument = MessageArgument::Int(1);
        go->SendMessageToComponents(kOnBecameVisible, argument);
        std::vector<Object*> expected;
        for (int index : c.received)
            expected.push_back(components[index]);
        std::vector<Object*> receivers;
        for (const Delivery& d : gDeliveries)
            receivers.push_back(d.receiver);
        EXPECT_EQ(receivers, expected) << "removing " << c.removeCount << " from " << c.removeFrom;
        EXPECT_EQ(go->GetComponentCount(), 4 - c.removeCount);

        // Deletes from the test's own list, not through the game object: a removed component is
        // detached but still exists, and the game object no longer leads to it.
        for (Object* component : components)
            DeleteObjectNow(component);
        DeleteObjectNow(go);
        gSendTarget = nullptr;
    }
}
