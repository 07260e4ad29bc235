// Remote calls arriving on script methods, scripts hearing that they were
// network-instantiated, and views whose state a script, a body or an
// animation gives: what the network layer hands to scripts and reads back.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Host/RakNet/BitStream.h"
#include "Host/RakNet/StringCompressor.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Tests/GraphicsTestSupport.h"
#include "Runtime/Mono/CommonScriptClasses.h"
#include "Runtime/Mono/IAnimationStateNetworkProvider.h"
#include "Runtime/Mono/IPhysics.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkModule.h"
#include "Runtime/Network/NetworkStatePacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Physics/Rigidbody.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Network.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace NetworkAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::ArrayRef;
using ScriptRuntime::Ref;

namespace NetworkAPITestsLocal
{
// The list is a function-local static because script methods record into it without access to the
// fixture. It outlives each test, so SetUp clears it, and a test that builds more targets first
// clears it again before the call it checks.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Copies the three words of a script-side ID into the engine's own type and uses that type's
// ToString, so expected lines read like "AllocatedID: 42" or "SceneID: 5 Level Prefix: 1".
std::string Text(const OrvexEngine::NetworkViewID& id)
{
    return ::NetworkViewID{id.a, id.b, id.c}.ToString();
}

// Every method records what it was called with, as one line.
class RpcTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(RpcTarget, OrvexEngine::MonoBehaviour)
public:
    // These two fields are the state that OnSerializeNetworkView sends and receives. The state
    // test fills them on the source and compares them on the copy.
    int32_t health;
    OrvexEngine::Vector3 place;

    // The parameter list is also the layout of the payload: the arguments are read in this order,
    // apart from the trailing info, which comes from the call itself. Changing the order or a type
    // means changing the test that packs the payload. A null name is recorded as 'null', and the
    // temporary strings behind c_str() live until push_back has returned.
    void Everything(bool flag, int32_t count, float ratio, Ref<SR::String> name, OrvexEngine::NetworkPlayer player,
                    OrvexEngine::NetworkViewID view, OrvexEngine::Vector3 at, OrvexEngine::Quaternion turn,
                    OrvexEngine::NetworkMessageInfo info)
    {
        Calls().push_back(FormatString("Everything %d %d %g '%s' p%d %s (%g %g %g) (%g %g %g %g) t%g s%d %s", flag,
                                       count, ratio, name ? name->ToUtf8().c_str() : "null", player.index,
                                       Text(view).c_str(), at.x, at.y, at.z, turn.x, turn.y, turn.z, turn.w,
                                       info.m_TimeStamp, info.m_Sender, Text(info.m_ViewID).c_str()));
    }
    // Bars separate the three arrays, so an element that ended up in the wrong array would show in
    // the line. Empty arrays would leave "Arrays | |".
    void Arrays(ArrayRef<int32_t> numbers, ArrayRef<OrvexEngine::Vector3> points, ArrayRef<bool> flags)
    {
        std::string line = "Arrays";
        for (size_t i = 0; i < numbers.Length(); ++i)
            line += FormatString(" %d", numbers[i]);
        line += " |";
        for (size_t i = 0; i < points.Length(); ++i)
            line += FormatString(" (%g %g %g)", points[i].x, points[i].y, points[i].z);
        line += " |";
        for (size_t i = 0; i < flags.Length(); ++i)
            line += flags[i] ? " 1" : " 0";
        Calls().push_back(line);
    }
    // Declared so that a call to it can be refused. A recorded line from this method or from
    // TakesStrings would mean that an unsupported parameter type got through.
    void TakesByte(uint8_t value) { Calls().push_back(FormatString("TakesByte %d", value)); }
    void TakesStrings(ArrayRef<Ref<SR::String>>) { Calls().push_back("TakesStrings"); }
    void TakesInt(int32_t value) { Calls().push_back(FormatString("TakesInt %d", value)); }
    // Takes no parameters, so an empty payload matches it and the exception is the only thing that
    // can make the call fail.
    void Throws() { RaiseOrvexException("the call went wrong"); }
    void OnNetworkInstantiate(OrvexEngine::NetworkMessageInfo info)
    {
        Calls().push_back(FormatString("OnNetworkInstantiate t%g s%d %s", info.m_TimeStamp, info.m_Sender,
                                       Text(info.m_ViewID).c_str()));
    }
    // One body serves both directions: the stream decides whether SerializeInt and
    // SerializeVector3 read the fields or overwrite them. Sharing the body also keeps the order,
    // health and then place, the same on both sides. The call is recorded before any field is
    // touched.
    void OnSerializeNetworkView(Ref<OrvexEngine::BitStream> stream, OrvexEngine::NetworkMessageInfo info)
    {
        Calls().push_back(FormatString("OnSerializeNetworkView %s s%d", stream->get_isWriting() ? "writing" : "reading",
                                       info.m_Sender));
        stream->SerializeInt(health);
        stream->SerializeVector3(place, 1e-5f);
    }
};

// A script that only declares the instantiation message without the info.
class BareTarget : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BareTarget, OrvexEngine::MonoBehaviour)
public:
    void OnNetworkInstantiate(OrvexEngine::NetworkMessageInfo) { Calls().push_back("BareTarget"); }
};
} // namespace NetworkAPITestsLocal

// Invoke finds methods by the strings given here, so a method has to be registered under the name
// the tests use. The class name "NetworkRpcTarget" is also spelled out in kMismatch, and the two
// must change together.
ORVEX_SCRIPT_CLASS(NetworkAPITestsLocal::RpcTarget, "Assembly-CSharp.dll", "", "NetworkRpcTarget")
{
    using NetworkAPITestsLocal::RpcTarget;
    c.Field("health", &RpcTarget::health);
    c.Field("place", &RpcTarget::place);
    c.Method<&RpcTarget::Everything>("Everything");
    c.Method<&RpcTarget::Arrays>("Arrays");
    c.Method<&RpcTarget::TakesByte>("TakesByte");
    c.Method<&RpcTarget::TakesStrings>("TakesStrings");
    c.Method<&RpcTarget::TakesInt>("TakesInt");
    c.Method<&RpcTarget::Throws>("Throws");
    c.Method<&RpcTarget::OnNetworkInstantiate>("OnNetworkInstantiate");
    c.Method<&RpcTarget::OnSerializeNetworkView>("OnSerializeNetworkView");
}

ORVEX_SCRIPT_CLASS(NetworkAPITestsLocal::BareTarget, "Assembly-CSharp.dll", "", "NetworkBareTarget")
{
    c.Method<&NetworkAPITestsLocal::BareTarget::OnNetworkInstantiate>("OnNetworkInstantiate");
}

namespace NetworkAPITestsLocal
{
// Bodies as the physics module would keep them, without a simulation.
struct RecordingPhysics : NullPhysics
{
    // Filled by the test before the view packs its state.
    RigidbodyState held;
    std::vector<RigidbodyState> set;
    void GetRigidbodyState(Rigidbody*, RigidbodyState& state) override { state = held; }
    void SetRigidbodyState(Rigidbody*, const RigidbodyState& state) override { set.push_back(state); }
};

// The placeholder takes the method name, while the class name is fixed, so the text fits calls on
// RpcTarget only.
const char* const kMismatch =
    "Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '%s' of "
    "'NetworkRpcTarget'.";

// Gives each test a network manager and a list of objects to clean up, and helpers that build
// scripted objects and send calls to them.
class NetworkAPITest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        // Network views register with the network module's class list.
        static const bool registered = []
        {
            // The initialiser of a function-local static runs once per process, so later tests do
            // not register the classes a second time. Registration comes before
            // InitializeAllClasses so that the new classes are part of that pass.
            RegisterNetworkModuleClasses();
            ::Object::InitializeAllClasses();
            return true;
        }();
        (void)registered;
        Calls().clear();
        // The manager is tracked first and TearDown walks the list backwards, so it is destroyed
        // after the views and targets that a test creates.
        m_Manager = &Track(ScriptAPITesting::NewObject<NetworkManager>());
    }
    void TearDown() override
    {
        // Objects go in reverse order of creation. Each is looked up by its instance ID first, so
        // one that has already gone, for instance along with another object, is skipped instead of
        // being destroyed twice.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (::Object* object = FindObjectByInstanceID(*it))
                DestroyObjectWithChecks(object);
    }
    // Remembers the object's instance ID, not its address, and hands the same reference back so
    // that a creation call can be wrapped in place.
    template <class T>
    T& Track(T& object)
    {
        m_Objects.push_back(object.GetInstanceID());
        return object;
    }
    // Attaches a script by setting its class directly, without a MonoScript asset. The class is
    // set before the component is added, so the GameObject receives a behaviour that already knows
    // its script. Only the GameObject is tracked by NewTarget, not the behaviour.
    MonoBehaviour& AddScript(GameObject& go, const SR::Class& klass)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            ::Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetScriptClass(&klass);
        go.AddComponentInternal(behaviour);
        return *behaviour;
    }
    MonoBehaviour& NewTarget()
    {
        GameObject& go = Track(CreateGameObject("target", "Transform", nullptr));
        return AddScript(go, RpcTarget::StaticClass());
    }
    // The cast is unchecked, so this is only for behaviours made with RpcTarget's class, as
    // NewTarget makes them.
    Ref<RpcTarget> ScriptOf(MonoBehaviour& behaviour)
    {
        return Ref<RpcTarget>(static_cast<RpcTarget*>(behaviour.GetInstance()));
    }
    // Plays the part of the network layer: looks the method up by name, whatever its number of
    // parameters, and passes the payload on as if it had just arrived. The result is that of
    // InvokeArrivingRPC, false when the parameters cannot be read or the script throws. The
    // timestamp is in milliseconds and the view is the one reported in the info, not one read from
    // the payload.
    bool Invoke(MonoBehaviour& behaviour, const char* method, RakNet::BitStream& arguments, uint64_t timestamp = 0,
                const ::NetworkViewID& view = ::NetworkViewID())
    {
        ScriptingMethodPtr found = ScriptingClassGetMethodByName(behaviour.GetClass(), method, -1);
        EXPECT_NE(found, nullptr) << method;
        // This address belongs to no connected player, which is why recorded calls show the sender
        // as -1.
        RakNet::SystemAddress stranger;
        stranger.binaryAddress = 0x0100007F;
        stranger.port = 4000;
        return m_Manager->InvokeArrivingRPC(behaviour, found, behaviour.GetClass(), arguments, stranger, view,
                                            timestamp, &behaviour);
    }

    NetworkManager* m_Manager = nullptr;
    std::vector<int> m_Objects;
};
} // namespace NetworkAPITestsLocal

using namespace NetworkAPITestsLocal;

TEST_F(NetworkAPITest, EveryParameterKindIsDecodedInOrderAndTheInfoIsBuiltFromTheCall)
{
    MonoBehaviour& target = NewTarget();
    RakNet::BitStream payload;
    // With false the packer writes. Its methods take pointers in either direction, so every value
    // below needs a variable of its own.
    NetworkStatePacker packer(payload, false);
    bool flag = true;
    int32_t count = -7, player = 3;
    float ratio = 0.25f;
    ::NetworkViewID view = ::NetworkViewID::Allocated(42);
    float at[3] = {1, 2, 3}, turn[4] = {0, 0, 0.5f, 1};
    // One write per parameter of Everything, in declaration order. The info has no bytes in the
    // payload.
    packer.SerializeBool(&flag);
    packer.SerializeInt(&count);
    packer.SerializeFloat(&ratio, 0.0f);
    // The string goes straight into the payload between two packer calls, so it lands between the
    // float and the player index.
    RakNet::StringCompressor::EncodeString("hello", 4096, payload);
    // A NetworkPlayer parameter travels as its plain integer index.
    packer.SerializeInt(&player);
    packer.SerializeViewID(&view);
    packer.SerializeVector3(at, 0.0f);
    packer.SerializeQuaternion(turn, 0.0f);
    LogRecorder log;
    // The view in the payload is allocated ID 42 and the view of the call is scene ID 5, so a
    // mix-up between the parameter and the info would change the recorded line.
    ASSERT_TRUE(Invoke(target, "Everything", payload, 2500, ::NetworkViewID::Scene(5, 1)));
    // Stops the test here if nothing was recorded, since the next check indexes the first entry.
    ASSERT_EQ(Calls().size(), 1u);
    // The sender is no connected player: -1; 2 500 ms become 2.5 s.
    EXPECT_EQ(Calls()[0], "Everything 1 -7 0.25 'hello' p3 AllocatedID: 42 (1 2 3) (0 0 0.5 1) t2.5 s-1 "
                          "SceneID: 5 Level Prefix: 1");
    EXPECT_TRUE(log.Empty()) << log.Last();
}

TEST_F(NetworkAPITest, ArraysAreCopiedAsTheyTravel)
{
    MonoBehaviour& target = NewTarget();
    RakNet::BitStream payload;
    NetworkStatePacker packer(payload, false);
    int32_t numbers[3] = {5, -1, 9};
    float points[6] = {1, 2, 3, 4, 5, 6};
    bool flags[2] = {true, false};
    int32_t n = 3;
    // Each array is an integer count followed by its elements as raw memory: here 3 and then 12
    // bytes of integers, then 2 and 24 bytes of floats that make two vectors.
    packer.SerializeInt(&n);
    payload.WriteBytes(numbers, sizeof numbers);
    n = 2;
    packer.SerializeInt(&n);
    payload.WriteBytes(points, sizeof points);
    // n is still 2 from the points, which is also the number of flags.
    packer.SerializeInt(&n);
    payload.WriteBytes(flags, sizeof flags);
    ASSERT_TRUE(Invoke(target, "Arrays", payload));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0], "Arrays 5 -1 9 | (1 2 3) (4 5 6) | 1 0");
}

// Each case spoils the payload or the parameter type in one way. All of them must end alike:
// Invoke returns false, the method does not run and the mismatch message is logged once.
TEST_F(NetworkAPITest, CallsWhoseParametersCannotBeReadAreNeverMade)
{
    struct Case
    {
        const char* what;
        const char* method;
        std::function<void(RakNet::BitStream&)> write;
    };
    // The first two cases carry data that would suit the parameter, a single byte and an empty
    // array's count, so it is the parameter type that is refused. The third offers 16 bits where
    // an int needs 32.
    const std::vector<Case> cases = {
        {"a byte parameter", "TakesByte", [](RakNet::BitStream& s) { s.WriteUInt8(7); }},
        {"a string array", "TakesStrings", [](RakNet::BitStream& s) { s.WriteInt32(0); }},
        {"a payload shorter than an int", "TakesInt", [](RakNet::BitStream& s) { s.WriteUInt16(1); }},
        {"a negative array count", "Arrays", [](RakNet::BitStream& s) { s.WriteInt32(-1); }},
        {"a count the payload cannot hold", "Arrays",
         [](RakNet::BitStream& s)
         {
             // A million ints would need 4,000,000 bytes, but only one int follows. The count has
             // to be checked against what is left in the payload.
             s.WriteInt32(1000000);
             s.WriteInt32(1);
         }},
        {"a string longer than its bytes", "Everything",
         [](RakNet::BitStream& s)
         {
             // The flag, count and ratio are readable and the string then fails: it announces 4000
             // but only three bytes follow. A failure after several decoded arguments must still
             // prevent the call.
             s.WriteBit(true);
             s.WriteInt32(1);
             s.WriteFloat(1.0f);
             s.WriteUInt16(4000);
             s.WriteBytes("abc", 3);
         }},
    };
    for (const Case& c : cases)
    {
        // A new target and an emptied call list for each case keep one case from hiding or causing
        // a failure in the next.
        MonoBehaviour& target = NewTarget();
        RakNet::BitStream payload;
        c.write(payload);
        Calls().clear();
        LogRecorder log;
        EXPECT_FALSE(Invoke(target, c.method, payload)) << c.what;
        EXPECT_TRUE(Calls().empty()) << c.what << ": the method was called";
        EXPECT_EQ(log.Count(FormatString(kMismatch, c.method)), 1) << c.what << ": " << log.Last();
    }
}

// Static because RecordScriptLog is installed as a plain function pointer and has no object to
// store into.
std::vector<std::pair<std::string, int>>& ScriptLogs()
{
    static std::vector<std::pair<std::string, int>> logs;
    return logs;
}

// The signature is the one SetScriptingLogDispatch expects. Only the message and the instance ID
// of the object it concerns are kept.
void RecordScriptLog(const std::string& message, const std::string&, const std::string&, int, const char*, int,
                     unsigned, int instanceID, int)
{
    ScriptLogs().emplace_back(message, instanceID);
}

TEST_F(NetworkAPITest, AScriptThatThrowsIsLoggedWithItsBehaviourAndReportsFailure)
{
    MonoBehaviour& target = NewTarget();
    RakNet::BitStream empty;
    ScriptLogs().clear();
    SetScriptingLogDispatch(&RecordScriptLog);
    const bool called = Invoke(target, "Throws", empty);
    // The dispatch is removed before the first check, because a failed ASSERT leaves the test at
    // once and would otherwise leave the recorder installed for later tests.
    SetScriptingLogDispatch(nullptr);
    EXPECT_FALSE(called);
    ASSERT_EQ(ScriptLogs().size(), 1u);
    // Searches for the text instead of comparing the whole message, so anything logged around the
    // exception's own words does not matter.
    EXPECT_NE(ScriptLogs()[0].first.find("the call went wrong"), std::string::npos) << ScriptLogs()[0].first;
    EXPECT_EQ(ScriptLogs()[0].second, target.GetInstanceID());
}

// Packs the state of one script through one view and applies it through another that observes a
// second script, all in one process. Both passes run RpcTarget's OnSerializeNetworkView.
TEST_F(NetworkAPITest, AScriptStateTravelsThroughItsOnSerializeNetworkView)
{
    MonoBehaviour& source = NewTarget();
    MonoBehaviour& copy = NewTarget();
    ScriptOf(source)->health = 77;
    ScriptOf(source)->place = OrvexEngine::Vector3{1.5f, -2, 8};
    NetworkView& sending = Track(ScriptAPITesting::NewObject<NetworkView>());
    NetworkView& receiving = Track(ScriptAPITesting::NewObject<NetworkView>());
    for (NetworkView* view : {&sending, &receiving})
    {
        view->SetManager(m_Manager);
        view->SetViewID(::NetworkViewID::Allocated(9));
    }
    sending.SetObserved(&source);
    receiving.SetObserved(&copy);

    RakNet::BitStream message;
    std::vector<uint8_t> written;
    // The previous state is empty, so there is nothing to compare the new state with.
    const std::vector<uint8_t> empty;
    ASSERT_TRUE(sending.PackState(message, &empty, written, kMsgStateInitial));
    // Past the time stamp and the message id, as the manager reads them.
    uint8_t marker = 0, id = 0;
    uint32_t high = 0, low = 0;
    ::NetworkViewID view;
    // ApplyState expects the stream to stand at the state itself, so the header is consumed first:
    // a marker byte, two 32-bit halves of the time, the message id and the view ID. The &&
    // operators evaluate from left to right, which keeps the reads in that order and stops at the
    // first one that fails.
    ASSERT_TRUE(message.ReadUInt8(marker) && message.ReadUInt32(high) && message.ReadUInt32(low) &&
                message.ReadUInt8(id) && view.Read(message));
    NetworkMessageInfo info;
    // Differs from the -1 used while writing, so the recorded calls show which info each pass
    // received.
    info.sender = 0;
    info.viewID = view;
    LogRecorder log;
    receiving.ApplyState(message, info, id);
    EXPECT_TRUE(log.Empty()) << log.Last();
    // Exact comparison is fine here: 77 is an integer, and 1.5 and 8 have exact float
    // representations.
    EXPECT_EQ(ScriptOf(copy)->health, 77);
    EXPECT_EQ(ScriptOf(copy)->place.x, 1.5f);
    EXPECT_EQ(ScriptOf(copy)->place.z, 8.0f);
    // Written with the sender -1, read with the message's.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"OnSerializeNetworkView writing s-1", "OnSerializeNetworkView reading s0"}));
}

TEST_F(NetworkAPITest, ABitStreamKeptPastItsCallRaisesInsteadOfReachingAFreedPacker)
{
    RakNet::BitStream stream;
    NetworkStatePacker packer(stream, false);
    // A stream object created directly has no packer attached, the same state as one that a script
    // has kept after its call ended.
    Ref<OrvexEngine::BitStream> script =
        SR::As<OrvexEngine::BitStream>(Ref<SR::Object>(ScriptingObjectNew(&OrvexEngine::BitStream::StaticClass())));
    ASSERT_TRUE(script);
    int32_t value = 3;
    EXPECT_THROW(script->SerializeInt(value), SR::ScriptException);
    // With a live packer attached the same call works.
    script->m_Ptr = &packer;
    script->SerializeInt(value);
    // 32 bits is exactly one int, so the earlier call that threw wrote nothing to the stream.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32u);
}

TEST_F(NetworkAPITest, ABodysStateGoesThroughThePhysicsModuleAndAppliesOnlyWhenWhole)
{
    RecordingPhysics physics;
    // From here on the views reach the recording module instead of a real simulation.
    ScopedModuleRegistration<IPhysics> installed(physics);
    physics.held.position = Vector3f(1, 2, 3);
    // The quaternion has length 2, so normalising divides w by 2 and the body must receive w = 1.
    physics.held.rotation = Quaternionf(0, 0, 0, 2); // normalised on arrival
    physics.held.velocity = Vector3f(0, -9, 0);
    physics.held.avelocity = Vector3f(0, 0, 1);
    GameObject& go = Track(CreateGameObject("body", "Transform", nullptr));
    Rigidbody* body = static_cast<Rigidbody*>(
        ::Object::CreateObjectOfClass(ClassID(Rigidbody), 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(body, nullptr);
    go.AddComponentInternal(body);
    NetworkView& view = Track(ScriptAPITesting::NewObject<NetworkView>());
    view.SetManager(m_Manager);
    view.SetViewID(::NetworkViewID::Allocated(3));
    view.SetObserved(body);

    RakNet::BitStream message;
    std::vector<uint8_t> written;
    const std::vector<uint8_t> empty;
    ASSERT_TRUE(view.PackState(message, &empty, written, kMsgStateInitial));
    uint8_t marker = 0, id = 0;
    uint32_t high = 0, low = 0;
    ::NetworkViewID read;
    ASSERT_TRUE(message.ReadUInt8(marker) && message.ReadUInt32(high) && message.ReadUInt32(low) &&
                message.ReadUInt8(id) && read.Read(message));
    // Marks where the state begins, behind the header, so that the shortened copy below can be
    // read from the same place.
    const uint32_t start = message.GetReadOffset();
    NetworkMessageInfo info;
    view.ApplyState(message, info, id);
    ASSERT_EQ(physics.set.size(), 1u);
    EXPECT_EQ(physics.set[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(physics.set[0].rotation.w, 1.0f);
    EXPECT_EQ(physics.set[0].velocity, Vector3f(0, -9, 0));
    EXPECT_EQ(physics.set[0].avelocity, Vector3f(0, 0, 1));

    // The same state cut short leaves the body alone.
    RakNet::BitStream cut = RakNet::BitStream::FromBits(message.GetData(), start + 100);
    // The copy still contains the header, so reading has to start behind it. Only 100 bits of
    // state remain, room for three 32-bit floats and 4 bits more, while the full state has two
    // vectors of velocity and a position and rotation to fill.
    cut.SetReadOffset(start);
    LogRecorder log;
    view.ApplyState(cut, info, kMsgStateInitial);
    // The count is still the 1 from the complete state: a state that runs out halfway must not be
    // applied in part.
    EXPECT_EQ(physics.set.size(), 1u) << "a damaged state reached the body";
}

TEST_F(NetworkAPITest, AnAnimationsStatesTravelAsEnabledWeightAndTime)
{
    // Makes an empty named clip in code and tracks it. AwakeAfterLoad is called by hand because
    // the clip is not loaded from anywhere.
    auto clip = [this](const char* name)
    {
        auto& made = static_cast<::AnimationClip&>(
            Track(*::Object::CreateObjectOfClass(ClassID(AnimationClip), 0, kMemBaseObject, kCreateObjectDefault)));
        made.SetName(name);
        made.AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return PPtr<::AnimationClip>(&made);
    };
    std::vector<PPtr<::AnimationClip>> clips = {clip("Walk"), clip("Wave")};
    GameObject& from = Track(CreateGameObject("from", "Transform", "Animation", nullptr));
    GameObject& to = Track(CreateGameObject("to", "Transform", "Animation", nullptr));
    ::Animation& sending = *from.QueryComponent<::Animation>();
    ::Animation& receiving = *to.QueryComponent<::Animation>();
    // Both sides get the same clips in the same order, so record 0 and record 1 mean the same
    // states on each.
    sending.SetClips(clips);
    receiving.SetClips(clips);
    ASSERT_NE(GetIAnimationStateNetworkProvider(), nullptr) << "the animation module left its slot empty";
    ASSERT_EQ(GetIAnimationStateNetworkProvider()->GetStateCount(sending), 2);
    // Each record holds enabled, weight and time. The second state is disabled but has a weight,
    // to show that the weight travels regardless.
    const AnimationStateNetworkRecord records[2] = {{true, 0.75f, 1.25f}, {false, 0.5f, 0.0f}};
    // The direction is seen from the animation: WriteStates puts records into it and ReadStates
    // takes them out.
    GetIAnimationStateNetworkProvider()->WriteStates(sending, records, 2);

    NetworkView& out = Track(ScriptAPITesting::NewObject<NetworkView>());
    NetworkView& in = Track(ScriptAPITesting::NewObject<NetworkView>());
    // Neither view is given an ID here. The test reads the ID from the header only to get past it
    // and calls ApplyState on the receiving view directly.
    out.SetManager(m_Manager);
    in.SetManager(m_Manager);
    out.SetObserved(&sending);
    in.SetObserved(&receiving);
    RakNet::BitStream message;
    std::vector<uint8_t> written;
    const std::vector<uint8_t> empty;
    ASSERT_TRUE(out.PackState(message, &empty, written, kMsgStateInitial));
    uint8_t marker = 0, id = 0;
    uint32_t high = 0, low = 0;
    ::NetworkViewID read;
    ASSERT_TRUE(message.ReadUInt8(marker) && message.ReadUInt32(high) && message.ReadUInt32(low) &&
                message.ReadUInt8(id) && read.Read(message));
    in.ApplyState(message, NetworkMessageInfo(), id);
    // Starts zeroed, so the weights and the time checked below can only come from the receiving
    // animation.
    AnimationStateNetworkRecord arrived[2] = {};
    GetIAnimationStateNetworkProvider()->ReadStates(receiving, arrived, 2);
    EXPECT_TRUE(arrived[0].enabled);
    EXPECT_EQ(arrived[0].weight, 0.75f);
    EXPECT_EQ(arrived[0].time, 1.25f);
    EXPECT_FALSE(arrived[1].enabled);
    EXPECT_EQ(arrived[1].weight, 0.5f);
}

// Instantiates a two-object prefab from a hand-written payload, then checks who was told and in
// which order: the root's script first, then the child's.
TEST_F(NetworkAPITest, EveryScriptOfAnInstantiatedHierarchyHearsItAndAMissingScriptIsNamed)
{
    GameObject& root = Track(CreateGameObject("Crate", "Transform", nullptr));
    GameObject& lid = Track(CreateGameObject("Lid", "Transform", nullptr));
    lid.GetTransform().SetParent(&root.GetTransform(), false);
    auto scripted = [this](GameObject& go, const SR::Class* klass)
    {
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            ::Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
        // A null class leaves the behaviour without a script, which is the missing component the
        // test wants. Otherwise the class is attached through a tracked MonoScript, unlike in
        // AddScript.
        if (klass != nullptr)
            behaviour->SetScript(Track(*CreateMonoScriptForClass(klass)).GetInstanceID());
        go.AddComponentInternal(behaviour);
    };
    scripted(root, &RpcTarget::StaticClass());
    // The missing script sits in front of BareTarget on the same object, so the later check also
    // shows that the messages continue past it.
    scripted(lid, nullptr);
    scripted(lid, &BareTarget::StaticClass());
    root.Activate();
    lid.Activate();
    NetworkAssetGUID guid;
    guid.data[0] = 7;
    // The payload names the prefab by this GUID, and the manager finds the object to clone through
    // this map.
    m_Manager->m_AssetToPrefab[guid] = &root;

    RakNet::BitStream payload;
    NetworkStatePacker packer(payload, false);
    int32_t group = 0, count = 0;
    // The fields follow the order in which InstantiateFromPayload reads them: group, the words of
    // the GUID, one byte, position, rotation and a count.
    packer.SerializeInt(&group);
    for (uint32_t word : guid.data)
    {
        // The packer has no unsigned variant in use here, so each word is sent as a signed int
        // with the same bits.
        int32_t value = int32_t(word);
        packer.SerializeInt(&value);
    }
    uint8_t whole = 255;
    packer.SerializeByte(&whole);
    float position[3] = {}, rotation[4] = {0, 0, 0, 1};
    packer.SerializeVector3(position, 0.0f);
    packer.SerializeQuaternion(rotation, 0.0f);
    packer.SerializeInt(&count);
    RakNet::SystemAddress sender;
    sender.binaryAddress = 0x0100007F;
    sender.port = 5000;
    // Drops anything recorded while the prefab was built and activated, leaving only what the
    // instantiation causes.
    Calls().clear();
    LogRecorder log;
    ::Object* clone = m_Manager->InstantiateFromPayload(payload, sender, 1500);
    ASSERT_NE(clone, nullptr) << log.Last();
    // The clone is created by the manager, so it has to be tracked here for TearDown to remove it.
    Track(*clone);
    // 1500 ms arrive as 1.5 s, and the unconnected sender as -1. No object in the hierarchy has a
    // network view, and the info's view prints as AllocatedID: 0.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"OnNetworkInstantiate t1.5 s-1 AllocatedID: 0", "BareTarget"}));
    EXPECT_EQ(log.Count("Network instantiated object, Lid, has a missing script component attached"), 1) << log.Last();
}

TEST_F(NetworkAPITest, AHostOfTheListReachesScriptsWithEveryField)
{
    ::HostData native;
    // An integer on the engine side that scripts see as a bool.
    native.useNat = 1;
    native.gameType = "Painters";
    native.gameName = "Blue room";
    native.connectedPlayers = 2;
    native.playerLimit = 8;
    // Two addresses, so that the conversion of the list is checked beyond its first element.
    native.ip = {"10.0.0.2", "192.168.1.9"};
    native.port = 25000;
    native.passwordProtected = true;
    native.comment = "bring brushes";
    native.guid = "1234";
    Ref<OrvexEngine::HostData> host = OrvexEngine::HostData::FromNative(native);
    EXPECT_TRUE(host->get_useNat());
    EXPECT_EQ(host->get_gameType()->ToUtf8(), "Painters");
    EXPECT_EQ(host->get_gameName()->ToUtf8(), "Blue room");
    EXPECT_EQ(host->get_connectedPlayers(), 2);
    EXPECT_EQ(host->get_playerLimit(), 8);
    // The length is asserted before the second address is indexed.
    ASSERT_EQ(host->get_ip().Length(), 2u);
    EXPECT_EQ(host->get_ip()[1]->ToUtf8(), "192.168.1.9");
    EXPECT_EQ(host->get_port(), 25000);
    EXPECT_TRUE(host->get_passwordProtected());
    EXPECT_EQ(host->get_comment()->ToUtf8(), "bring brushes");
    EXPECT_EQ(host->get_guid()->ToUtf8(), "1234");
    // The engine finds the class by name in its table of common classes.
    EXPECT_EQ(GetCommonScriptClasses().hostData, &OrvexEngine::HostData::StaticClass());
}
} // namespace NetworkAPITestsCpp
