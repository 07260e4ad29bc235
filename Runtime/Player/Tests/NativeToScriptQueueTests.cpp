/*
 * Checks the queue that carries messages from native code to script methods: sending appends a
 * record with an object name or path, a method name and a text, and DeliverAll later looks up the
 * object and calls its script behaviours. A script class made for the tests writes each call it
 * receives into one shared list, which the tests compare with the calls they expect in order. The
 * fixture starts scripting and the engine once per process and empties the list before each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineStartup.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Player/NativeToScriptQueue.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

namespace
{
using ScriptRuntime::Ref;

// The calls received so far, as "object:text" or "object:method". The thread started in Race
// queues a message but does not touch the list, so it needs no lock.
std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

// Atomic because the producer thread sets it while the script call polls it. The plain bool below
// is written and read on the delivering thread.
std::atomic<bool> gProducerDone{false};
bool gProducerDoneDuringCall = false;

class QueueReceiver : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QueueReceiver, OrvexEngine::MonoBehaviour)
public:
    // A script object can outlive its native behaviour. The question mark makes a call on such an
    // object show up in the list instead of dereferencing null.
    std::string Name() { return GetNativeObject() != nullptr ? GetNativeObject()->GetName() : "?"; }
    void Take(Ref<ScriptRuntime::String> text)
    {
        // Quotes go around real text, so an empty message reads second:"" and a null one
        // second:null, and a test can tell them apart.
        Received().push_back(Name() + ":" + (text ? "\"" + ScriptRuntime::ToUtf8(text) + "\"" : "null"));
    }
    // Queues a follow-up from inside the delivery, on the delivering thread.
    void Echo(Ref<ScriptRuntime::String> text)
    {
        Received().push_back(Name() + ":Echo");
        // The joined string is a temporary that dies with this statement, so the record must hold
        // its own copy of the text.
        SendMessageToScript("first", "Take", ("echo of " + ScriptRuntime::ToUtf8(text)).c_str());
    }
    // Script code waits for another thread that queues: with the queue locked
    // during delivery this would never return.
    void Race(Ref<ScriptRuntime::String>)
    {
        Received().push_back(Name() + ":Race");
        std::thread producer(
            []
            {
                SendMessageToScript("first", "Take", "from another thread");
                // Set after the send has returned, so a true flag proves that the queue accepted
                // the record while Race was still running.
                gProducerDone = true;
            });
        // Bounded wait, so a locked queue fails the test instead of hanging it.
        for (int i = 0; i < 500 && !gProducerDone; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Read once into a plain bool, so the choice between join and detach agrees with what the
        // test checks, even if the producer finishes just after the roughly 5 s wait (500 times 10
        // ms). Destroying a joinable std::thread ends the process, so one of the two must happen.
        gProducerDoneDuringCall = gProducerDone;
        if (gProducerDoneDuringCall)
            producer.join();
        else
            producer.detach();
    }
    void Die(Ref<ScriptRuntime::String>)
    {
        // Recorded before the destruction, because Name needs the native object.
        Received().push_back(Name() + ":Die");
        ::Component* self = dynamic_pptr_cast<::Component>(GetNativeObject());
        DestroyObjectWithChecks(self->GetGameObjectPtr());
    }
};

// Messages find a method by the names bound here. A name that is not bound, such as Missing in a
// test below, leads to a log line instead of a call.
ORVEX_SCRIPT_CLASS(QueueReceiver, "Assembly-CSharp.dll", "", "QueueReceiver")
{
    c.Method<&QueueReceiver::Take>("Take");
    c.Method<&QueueReceiver::Echo>("Echo");
    c.Method<&QueueReceiver::Race>("Race");
    c.Method<&QueueReceiver::Die>("Die");
}

class NativeToScriptQueueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A function-local static, so the scripting runtime is started by the first test and not
        // again by later ones.
        static const bool scripting = InitScriptingRuntime("", {});
        (void)scripting;
        PlayerTests::StartEngineOnce();
        // Another test of the process may have destroyed every object.
        PlayerTests::EnsureScriptManager();
        SetPreLogHook(nullptr);
        // The list lives as long as the process and may still hold the calls of an earlier test.
        Received().clear();
    }

    // An active game object named `name` with `receivers` script behaviours.
    GameObject& Spawn(const char* name, int receivers = 1)
    {
        GameObject& go = CreateGameObject(name, "Transform", nullptr);
        for (int i = 0; i < receivers; i++)
        {
            MonoBehaviour& behaviour = *static_cast<MonoBehaviour*>(
                Object::CreateObjectOfClass(ClassID(MonoBehaviour), 0, kMemBaseObject, kCreateObjectDefault));
            behaviour.SetScriptClass(&QueueReceiver::StaticClass());
            // The first behaviour shares the object's name and later ones get their index
            // appended: Spawn("doomed", 2) makes "doomed" and "doomed1". The temporary string
            // lives until SetName returns.
            behaviour.SetName(i == 0 ? name : (std::string(name) + std::to_string(i)).c_str());
            go.AddComponentInternal(&behaviour);
        }
        return go;
    }
};

TEST_F(NativeToScriptQueueTest, DeliversInArrivalOrderOnlyWhenTheFrameDrains)
{
    GameObject& first = Spawn("first");
    GameObject& second = Spawn("second");
    // The targets alternate, so delivery grouped by object would give a different list from
    // delivery in arrival order.
    SendMessageToScript("second", "Take", "one");
    SendMessageToScript("first", "Take", "two");
    SendMessageToScript("second", "Take", "");
    EXPECT_TRUE(Received().empty()) << "queueing must not call scripts";
    GetScriptMessageQueue().DeliverAll();
    EXPECT_EQ(std::vector<std::string>({"second:\"one\"", "first:\"two\"", "second:\"\""}), Received())
        << "an empty message arrives as an empty string, not null";
    EXPECT_EQ(0u, GetScriptMessageQueue().GetQueuedCount());
    Received().clear();
    GetScriptMessageQueue().DeliverAll();
    EXPECT_TRUE(Received().empty()) << "each record is delivered once";
    DestroyObjectWithChecks(&first);
    DestroyObjectWithChecks(&second);
}

TEST_F(NativeToScriptQueueTest, ChildPathsMissingTargetsAndMissingMethods)
{
    GameObject& root = Spawn("root");
    GameObject& child = Spawn("child");
    child.GetTransform().SetParent(&root.GetTransform());
    ConsoleCapture console;
    // A target may be a path from a parent to its child, with a slash between the names.
    SendMessageToScript("root/child", "Take", "down");
    SendMessageToScript("nobody", "Take", "lost");
    SendMessageToScript("root", "Missing", "x");
    SendMessageToScript(nullptr, "Take", "no name");
    GetScriptMessageQueue().DeliverAll();
    EXPECT_EQ(std::vector<std::string>({"child:\"down\""}), Received());
    // The log lines come in the order of the failed records. A null object name is reported as an
    // empty one, hence the two spaces in the last line, and no failed record stops the ones after
    // it.
    EXPECT_EQ("SendMessage: object nobody not found!\n"
              "SendMessage: object root does not have receiver for function Missing!\n"
              "SendMessage: object  not found!\n",
              console.AllText());
    DestroyObjectWithChecks(&root);
}

TEST_F(NativeToScriptQueueTest, RecordsQueuedDuringDeliveryOnTheMainThreadArriveInTheSamePass)
{
    GameObject& first = Spawn("first");
    // Enough records that the echo's append must grow the vector under the loop.
    for (int i = 0; i < 20; i++)
        SendMessageToScript("first", i == 0 ? "Echo" : "Take", std::to_string(i).c_str());
    GetScriptMessageQueue().DeliverAll();
    // One Echo, 19 Takes and the queued echo make 21 calls. This is an ASSERT because front and
    // back on an empty vector are undefined.
    ASSERT_EQ(21u, Received().size());
    EXPECT_EQ("first:Echo", Received().front());
    EXPECT_EQ("first:\"echo of 0\"", Received().back());
    EXPECT_EQ(0u, GetScriptMessageQueue().GetQueuedCount());
    DestroyObjectWithChecks(&first);
}

TEST_F(NativeToScriptQueueTest, ScriptCodeRunsWithoutTheQueueLocked)
{
    GameObject& first = Spawn("first");
    // These flags are globals, so a value left from an earlier run would make the wait in Race
    // pointless.
    gProducerDone = false;
    SendMessageToScript("first", "Race", "");
    SendMessageToScript("first", "Take", "queued before");
    gProducerDoneDuringCall = false;
    GetScriptMessageQueue().DeliverAll();
    ASSERT_TRUE(gProducerDoneDuringCall) << "delivery blocked a producer called from script code";
    // The other thread's record is appended while Race runs, behind the one queued beforehand, and
    // is still delivered in the same pass.
    EXPECT_EQ(std::vector<std::string>({"first:Race", "first:\"queued before\"", "first:\"from another thread\""}),
              Received());
    EXPECT_EQ(0u, GetScriptMessageQueue().GetQueuedCount());
    DestroyObjectWithChecks(&first);
}

TEST_F(NativeToScriptQueueTest, ReceiverThatDestroysItsObjectEndsThatRecord)
{
    // Two behaviours on one object: the first destroys the object, and a call to the second for
    // the same record would add a further entry to the list.
    Spawn("doomed", 2);
    Spawn("after");
    SendMessageToScript("doomed", "Die", "");
    SendMessageToScript("after", "Take", "still delivered");
    GetScriptMessageQueue().DeliverAll();
    EXPECT_EQ(std::vector<std::string>({"doomed:Die", "after:\"still delivered\""}), Received());
}

TEST(ScriptMessageTextTest, CopiesAreDeepAndNullIsNoText)
{
    ScriptMessageText none(nullptr);
    // Null and empty text give the same C string, so HasText is what tells them apart.
    EXPECT_FALSE(none.HasText());
    EXPECT_STREQ("", none.GetCString());
    std::string source = "abc";
    ScriptMessageText text(source.c_str());
    ScriptMessageText copy = text;
    // Changing the source buffer and then reassigning the original would each show in the copy if
    // it shared their memory.
    source[0] = 'x';
    text = ScriptMessageText("zz");
    EXPECT_STREQ("abc", copy.GetCString());
    EXPECT_EQ(3u, copy.GetLength());
    EXPECT_STREQ("zz", text.GetCString());
}
} // namespace
