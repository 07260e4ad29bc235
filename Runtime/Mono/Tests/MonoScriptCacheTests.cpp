/*
 * Declares small behaviour classes with faulty, inherited or hash-colliding methods, registers
 * them as script classes and checks the method cache built for them: which slot holds which
 * method, what a wrong signature logs, and how long a cache lives. Caches are reference counted
 * and shared through a registry, so each Hold in a test needs its own Release, or later tests
 * would find a cache still registered. Spawned behaviours hold references too, which end when
 * their objects are destroyed. Script methods that run leave a trace through Record, which the
 * tests read with TakeCalls.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/Logging/Tests/ConsoleCapture.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/Tests/BehaviourTestSupport.h"
#include "Runtime/TestSupport/Scripts/TestScriptBehaviour.h"

using namespace BehaviourTesting;
using ScriptRuntime::Enumerator;
using ScriptRuntime::Ref;

namespace CacheTests
{
// Update has a parameter, which its slot does not accept. If the method were dispatched all the
// same, its Record call would show up in TakeCalls.
class BehBadUpdate : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehBadUpdate, OrvexEngine::MonoBehaviour)
public:
    void Update(int32_t) { Record("BehBadUpdate.Update"); }
};
// The co_return makes Update a coroutine without any steps. What counts is the Enumerator return
// type, which the Update slot refuses.
class BehCoroutineUpdate : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehCoroutineUpdate, OrvexEngine::MonoBehaviour)
public:
    Enumerator Update() { co_return; }
};
// For Start the same return type is allowed: the method fills kSlotStart, while
// kSlotStartNoCoroutine stays empty and nothing is logged.
class BehCoroutineStart : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehCoroutineStart, OrvexEngine::MonoBehaviour)
public:
    Enumerator Start() { co_return; }
};
class BehBadCollision : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehBadCollision, OrvexEngine::MonoBehaviour)
public:
    void OnCollisionEnter(int32_t) {}
};
// Together with BehBoolPause this shows that a message's parameter type is really compared: an int
// is refused where a bool is accepted, with no numeric conversion between them.
class BehIntPause : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehIntPause, OrvexEngine::MonoBehaviour)
public:
    void OnApplicationPause(int32_t) {}
};
class BehBoolPause : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehBoolPause, OrvexEngine::MonoBehaviour)
public:
    void OnApplicationPause(bool) {}
};
// Messages take 0 or 1 parameters, so this method is refused for their count, not for their types.
class BehTwoParamQuit : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehTwoParamQuit, OrvexEngine::MonoBehaviour)
public:
    void OnApplicationQuit(int32_t, int32_t) {}
};
// Declares its faulty methods out of slot order.
class BehBadInDeclarationOrder : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehBadInDeclarationOrder, OrvexEngine::MonoBehaviour)
public:
    void OnCollisionEnter(int32_t) {}
    void OnApplicationQuit(int32_t, int32_t) {}
    void Update(int32_t) {}
};
class BehOneImageParam : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehOneImageParam, OrvexEngine::MonoBehaviour)
public:
    void OnRenderImage(Ref<ScriptRuntime::Object>) {}
};
// Two parameters of the plain Object type are enough to fill the slot, so a script need not
// declare a more specific type for them.
class BehObjectImageParams : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehObjectImageParams, OrvexEngine::MonoBehaviour)
public:
    void OnRenderImage(Ref<ScriptRuntime::Object>, Ref<ScriptRuntime::Object>) {}
};

// Root of a small line of classes. BehOverride declares its own Update and BehInherit declares
// nothing, so the cache of the first must hold BehOverride's method and the cache of the second
// the one declared here.
class BehBase : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(BehBase, OrvexEngine::MonoBehaviour)
public:
    void Update() { Record("BehBase.Update"); }
};
class BehOverride : public BehBase
{
    ORVEX_SCRIPT_OBJECT(BehOverride, BehBase)
public:
    void Update() { Record("BehOverride.Update"); }
};
class BehInherit : public BehBase
{
    ORVEX_SCRIPT_OBJECT(BehInherit, BehBase)
};

// Two classes whose cache keys have the same 32-bit hash.
class CacheKeyProbe95701 : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(CacheKeyProbe95701, OrvexEngine::MonoBehaviour)
public:
    void Update() { Record("Probe95701.Update"); }
};
// Only this class of the pair has LateUpdate. A cache handed to the wrong class therefore shows at
// once, as a filled slot for the other class or an empty one here.
class CacheKeyProbe118639 : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(CacheKeyProbe118639, OrvexEngine::MonoBehaviour)
public:
    void Update() { Record("Probe118639.Update"); }
    void LateUpdate() { Record("Probe118639.LateUpdate"); }
};
} // namespace CacheTests

using namespace CacheTests;

// Each of these blocks ties a class to an assembly, a namespace and a name, and its methods to the
// names under which slots look for them. The member pointer carries the C++ signature, so the
// parameter lists declared above are what the signature checks see.
ORVEX_SCRIPT_CLASS(BehBadUpdate, "Assembly-CSharp.dll", "", "BehBadUpdate")
{
    c.Method<&BehBadUpdate::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehCoroutineUpdate, "Assembly-CSharp.dll", "", "BehCoroutineUpdate")
{
    c.Method<&BehCoroutineUpdate::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehCoroutineStart, "Assembly-CSharp.dll", "", "BehCoroutineStart")
{
    c.Method<&BehCoroutineStart::Start>("Start");
}
ORVEX_SCRIPT_CLASS(BehBadCollision, "Assembly-CSharp.dll", "", "BehBadCollision")
{
    c.Method<&BehBadCollision::OnCollisionEnter>("OnCollisionEnter");
}
ORVEX_SCRIPT_CLASS(BehIntPause, "Assembly-CSharp.dll", "", "BehIntPause")
{
    c.Method<&BehIntPause::OnApplicationPause>("OnApplicationPause");
}
ORVEX_SCRIPT_CLASS(BehBoolPause, "Assembly-CSharp.dll", "", "BehBoolPause")
{
    c.Method<&BehBoolPause::OnApplicationPause>("OnApplicationPause");
}
ORVEX_SCRIPT_CLASS(BehTwoParamQuit, "Assembly-CSharp.dll", "", "BehTwoParamQuit")
{
    c.Method<&BehTwoParamQuit::OnApplicationQuit>("OnApplicationQuit");
}
ORVEX_SCRIPT_CLASS(BehBadInDeclarationOrder, "Assembly-CSharp.dll", "", "BehBadInDeclarationOrder")
{
    // Registered in the order of declaration, which is the exact reverse of the expected report:
    // Update, OnApplicationQuit, OnCollisionEnter. Sorting these lines would weaken the test,
    // because messages logged in registration order would then look right too.
    c.Method<&BehBadInDeclarationOrder::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&BehBadInDeclarationOrder::OnApplicationQuit>("OnApplicationQuit");
    c.Method<&BehBadInDeclarationOrder::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehOneImageParam, "Assembly-CSharp.dll", "", "BehOneImageParam")
{
    c.Method<&BehOneImageParam::OnRenderImage>("OnRenderImage");
}
ORVEX_SCRIPT_CLASS(BehObjectImageParams, "Assembly-CSharp.dll", "", "BehObjectImageParams")
{
    c.Method<&BehObjectImageParams::OnRenderImage>("OnRenderImage");
}
ORVEX_SCRIPT_CLASS(BehBase, "Assembly-CSharp.dll", "", "BehBase")
{
    c.Method<&BehBase::Update>("Update");
}
ORVEX_SCRIPT_CLASS(BehOverride, "Assembly-CSharp.dll", "", "BehOverride")
{
    c.Method<&BehOverride::Update>("Update");
}
// Registers no method, so an Update found for this class can only come from BehBase.
ORVEX_SCRIPT_CLASS(BehInherit, "Assembly-CSharp.dll", "", "BehInherit") {}
// Renaming either probe class or its namespace can end the hash collision. The test that needs it
// asserts equal hashes first and fails if they differ.
ORVEX_SCRIPT_CLASS(CacheKeyProbe95701, "Assembly-CSharp.dll", "Collision", "CacheKeyProbe95701")
{
    c.Method<&CacheKeyProbe95701::Update>("Update");
}
ORVEX_SCRIPT_CLASS(CacheKeyProbe118639, "Assembly-CSharp.dll", "Collision", "CacheKeyProbe118639")
{
    c.Method<&CacheKeyProbe118639::Update>("Update");
    c.Method<&CacheKeyProbe118639::LateUpdate>("LateUpdate");
}

namespace
{
class MonoScriptCacheTest : public BehaviourTest
{
protected:
    // Builds and holds a cache as an owner does.
    MonoScriptCache* Hold(const ScriptRuntime::Class& klass) { return Hold(&klass); }
    // Retain is what puts a new cache into the registry. Two builds with no Retain between them
    // give two separate caches, as the twin case below shows, while a build after it returns the
    // registered one. The caller owes one Release for each Hold.
    MonoScriptCache* Hold(const ScriptRuntime::Class* klass)
    {
        MonoScriptCache* cache = BuildScriptMethodCache(klass, nullptr);
        cache->Retain();
        return cache;
    }
};

// Keeps only the texts, in the order they were logged, so one comparison covers the wording,
// number and order of the messages.
std::vector<std::string> Messages(const PreLogCapture& capture)
{
    std::vector<std::string> messages;
    for (const CapturedLog& entry : capture.Entries())
        messages.push_back(entry.message);
    return messages;
}

// Fixed slots such as kSlotUpdate and message slots share one index range. Messages start at
// kScriptMessageSlotBase, with the message id as the offset.
int MessageSlot(const EngineMessage& message)
{
    return kScriptMessageSlotBase + message.GetMessageID();
}
} // namespace

TEST_F(MonoScriptCacheTest, SignatureProblemsAreLoggedOnceAndTheMethodIsLeftOut)
{
    // One expectation: whether the slot is filled once the cache for klass is built, and the full
    // list of messages that the build logs. An empty list demands silence.
    struct Case
    {
        const ScriptRuntime::Class& klass;
        int slot;
        bool filled;
        std::vector<std::string> messages;
    };
    // BehCoroutineStart is listed twice to look at two slots of the same class. Each case gives
    // its cache back, so the second entry builds a new one.
    const Case cases[] = {
        {BehBadUpdate::StaticClass(),
         kSlotUpdate,
         false,
         {"Script error (BehBadUpdate): Update() can not take parameters."}},
        {BehCoroutineUpdate::StaticClass(),
         kSlotUpdate,
         false,
         {"Script error (BehCoroutineUpdate): Update() can not be a coroutine."}},
        {BehCoroutineStart::StaticClass(), kSlotStartNoCoroutine, false, {}},
        {BehCoroutineStart::StaticClass(), kSlotStart, true, {}},
        {BehBadCollision::StaticClass(),
         MessageSlot(kOnCollisionEnter),
         false,
         {"Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
          "ignored."}},
        {BehIntPause::StaticClass(),
         MessageSlot(kOnApplicationPause),
         false,
         {"Script error: OnApplicationPause\nThis message parameter has to be of type: \nThe message will be "
          "ignored."}},
        {BehBoolPause::StaticClass(), MessageSlot(kOnApplicationPause), true, {}},
        {BehTwoParamQuit::StaticClass(),
         MessageSlot(kOnApplicationQuit),
         false,
         {"Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored."}},
        {BehOneImageParam::StaticClass(),
         kSlotOnRenderImage,
         false,
         {"Script error (BehOneImageParam): OnRenderImage.\nThe function must have exactly 2 parameters.\nThe "
          "function will be ignored."}},
        {BehObjectImageParams::StaticClass(), kSlotOnRenderImage, true, {}},
        // Reported fixed slots first, then messages by id, whatever the declaration order.
        {BehBadInDeclarationOrder::StaticClass(),
         kSlotUpdate,
         false,
         {"Script error (BehBadInDeclarationOrder): Update() can not take parameters.",
          "Script error: OnApplicationQuit\nThe message must have 0 or 1 parameters.\nThe message will be ignored.",
          "Script error: OnCollisionEnter\nThis message parameter has to be of type: Collision\nThe message will be "
          "ignored."}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass.GetName() + " slot " + std::to_string(c.slot));
        // The capture has to start before Hold, because the messages are logged while the cache is
        // built.
        PreLogCapture capture;
        MonoScriptCache* cache = Hold(c.klass);
        EXPECT_EQ(kScriptKindMonoBehaviour, cache->GetScriptKind());
        EXPECT_EQ(c.filled, static_cast<bool>(cache->GetMethod(c.slot))) << "slot filled wrongly";
        EXPECT_EQ(c.messages, Messages(capture));
        for (const CapturedLog& entry : capture.Entries())
            EXPECT_EQ(unsigned(kError), entry.mode);

        // A second user shares the cache: nothing is checked or logged again.
        capture.Clear();
        MonoScriptCache* again = Hold(c.klass);
        EXPECT_EQ(cache, again);
        EXPECT_EQ(0u, capture.Count()) << "signature error reported more than once";
        // Gives back both references, one for each Hold. If one were left, a later test building
        // this class would get the registered cache and none of the messages it expects.
        again->Release();
        cache->Release();
    }
}

TEST_F(MonoScriptCacheTest, MethodWithWrongSignatureIsNeverCalled)
{
    Spawn(BehBadUpdate::StaticClass());
    // Two frames, so that a call made only on the first update and one made only on later updates
    // would both be caught.
    driver.RunFrame();
    driver.RunFrame();
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(MonoScriptCacheTest, MostDerivedDeclarationWins)
{
    MonoScriptCache* overriding = Hold(BehOverride::StaticClass());
    MonoScriptCache* inheriting = Hold(BehInherit::StaticClass());
    ASSERT_TRUE(overriding->GetMethod(kSlotUpdate));
    ASSERT_TRUE(inheriting->GetMethod(kSlotUpdate));
    // A filled slot alone proves little, since BehBase's Update is within reach of both classes.
    // The declaring class tells which method was chosen.
    EXPECT_EQ(&BehOverride::StaticClass(), &overriding->GetMethod(kSlotUpdate).method->GetDeclaringClass());
    EXPECT_EQ(&BehBase::StaticClass(), &inheriting->GetMethod(kSlotUpdate).method->GetDeclaringClass());
    overriding->Release();
    inheriting->Release();
}

// A class's line is looked at once for all caches: whichever class of a line
// is built first, each later one still finds its own most derived method.
TEST_F(MonoScriptCacheTest, CachesBuiltInAnyOrderFindTheirMostDerivedMethods)
{
    const ScriptRuntime::Class* const base = &BehBase::StaticClass();
    const ScriptRuntime::Class* const overriding = &BehOverride::StaticClass();
    const ScriptRuntime::Class* const inheriting = &BehInherit::StaticClass();
    // Each class takes each position once across the three orders: BehBase, for example, is built
    // first, then last, then second.
    const std::vector<const ScriptRuntime::Class*> orders[] = {
        {base, overriding, inheriting}, {overriding, inheriting, base}, {inheriting, base, overriding}};
    for (const std::vector<const ScriptRuntime::Class*>& order : orders)
    {
        // All three caches stay held until the checks are done, so the later ones are built while
        // the earlier ones are alive. Releasing them lets the next order start from new caches.
        std::vector<MonoScriptCache*> held;
        for (const ScriptRuntime::Class* klass : order)
            held.push_back(Hold(klass));
        for (size_t i = 0; i < order.size(); ++i)
        {
            SCOPED_TRACE(order[i]->GetName() + " built " + std::to_string(i + 1) + " of the order starting with " +
                         order[0]->GetName());
            ASSERT_TRUE(held[i]->GetMethod(kSlotUpdate)) << "Update not found";
            EXPECT_EQ(order[i] == overriding ? overriding : base,
                      &held[i]->GetMethod(kSlotUpdate).method->GetDeclaringClass())
                << "a base's Update chosen over the class's own, or the reverse";
            EXPECT_FALSE(held[i]->GetMethod(kSlotFixedUpdate)) << "a slot filled that no class of the line names";
        }
        for (MonoScriptCache* cache : held)
            cache->Release();
    }
}

TEST_F(MonoScriptCacheTest, ClassesWhoseKeysShareAHashGetCachesOfTheirOwn)
{
    const ScriptRuntime::Class& first = CacheKeyProbe95701::StaticClass();
    const ScriptRuntime::Class& second = CacheKeyProbe118639::StaticClass();
    // The rest proves something only while the hashes are equal and the keys differ, so both are
    // asserted before any cache is built.
    ASSERT_EQ(HashScriptClassKey(MakeScriptClassKey(&first)), HashScriptClassKey(MakeScriptClassKey(&second)))
        << "the fixture's keys no longer collide";
    ASSERT_NE(MakeScriptClassKey(&first), MakeScriptClassKey(&second));

    // Other caches may already be registered, so the test compares against this count and not
    // against fixed numbers.
    const size_t before = GetRegisteredMethodCacheCount();
    MonoScriptCache* a = Hold(first);
    // A registry that went by the hash alone would return the first class's cache here. The full
    // key has to be compared as well.
    MonoScriptCache* b = Hold(second);
    EXPECT_NE(a, b) << "two classes share one cache through a hash collision";
    EXPECT_EQ(&first, a->GetClass());
    EXPECT_EQ(&second, b->GetClass());
    EXPECT_FALSE(a->GetMethod(kSlotLateUpdate));
    EXPECT_TRUE(b->GetMethod(kSlotLateUpdate));
    EXPECT_EQ(before + 2, GetRegisteredMethodCacheCount());

    // Dispatch goes to each class's own methods.
    Spawn(first);
    Spawn(second);
    driver.RunFrame();
    // Both Update calls come before the LateUpdate and follow the order of spawning. The first
    // class adds no LateUpdate entry.
    EXPECT_EQ((std::vector<std::string>{"Probe95701.Update", "Probe118639.Update", "Probe118639.LateUpdate"}),
              TakeCalls());

    a->Release();
    b->Release();
    // The spawned behaviours hold the two caches as well, so the Release calls above are not
    // enough: the count falls back to its old value only when the objects are gone too.
    for (PPtr<GameObject>& go : spawned)
        DestroyObjectWithChecks(go.Resolve());
    // Leaves no references to the destroyed objects in the fixture's list.
    spawned.clear();
    EXPECT_EQ(before, GetRegisteredMethodCacheCount()) << "a colliding cache was leaked";
}

TEST_F(MonoScriptCacheTest, NullClassGivesMissingKindWithoutMethods)
{
    // A null class still gives a cache object that can be retained and released, so a missing
    // script is told by the kind and not by a null cache.
    MonoScriptCache* cache = Hold(static_cast<const ScriptRuntime::Class*>(nullptr));
    EXPECT_EQ(kScriptKindMissing, cache->GetScriptKind());
    // There is no method table for this kind, so code that uses GetMethods must check for null
    // before it indexes a slot.
    EXPECT_EQ(nullptr, cache->GetMethods());
    EXPECT_EQ("The referenced script on this Behaviour is missing!",
              GetScriptKindErrorMessage(cache->GetScriptKind(), ""));
    cache->Release();
}

// The registry keeps a class's cache for as long as any holder is left, and
// a second cache of the same key (built before the first was registered)
// never takes the registered one with it.
TEST_F(MonoScriptCacheTest, TheRegisteredCacheGoesWithItsLastHolderOnly)
{
    // The holders field is the number of Retain calls on the first cache. With twin set, a second
    // cache for the same class is built before either of them is retained.
    struct Case
    {
        const char* name;
        int holders;
        bool twin;
    };
    const Case cases[] = {{"one holder", 1, false}, {"three holders", 3, false}, {"two holders and a twin", 2, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const size_t before = GetRegisteredMethodCacheCount();
        MonoScriptCache* cache = BuildScriptMethodCache(&BehBase::StaticClass(), nullptr);
        MonoScriptCache* twin = c.twin ? BuildScriptMethodCache(&BehBase::StaticClass(), nullptr) : nullptr;
        // With a twin this checks that the two builds gave two objects; without one it checks that
        // the cache is not null.
        ASSERT_NE(cache, twin);
        // The first cache is retained before the twin and so takes the key in the registry. The
        // twin finds the key taken and stays outside, which is why the count rises by one and not
        // by two.
        for (int i = 0; i < c.holders; ++i)
            cache->Retain();
        if (twin != nullptr)
            twin->Retain();
        // Both are copied while the cache is alive, because the lookup after the last Release
        // still needs them.
        const std::string key = cache->GetKey();
        const uint32_t hash = cache->GetKeyHash();
        ASSERT_EQ(cache, FindMethodCacheByKey(hash, key));
        ASSERT_EQ(before + 1, GetRegisteredMethodCacheCount()) << "the twin was registered beside the first";
        if (twin != nullptr)
        {
            // Its holder's reference and the one it was built with.
            twin->Release();
            twin->Release();
            EXPECT_EQ(cache, FindMethodCacheByKey(hash, key)) << "the twin took the registered cache with it";
        }
        // Three holders and the registry make 4 references. The first pass releases one with left
        // at 2 and expects 2 + 1 = 3; the next expects 2. With a single holder the loop does not
        // run.
        for (int left = c.holders - 1; left > 0; --left)
        {
            cache->Release();
            EXPECT_EQ(cache, FindMethodCacheByKey(hash, key)) << left << " holders left";
            EXPECT_EQ(left + 1, cache->GetRefCount()) << "holders plus the registry";
        }
        // Only the registry's own reference would remain after this, and it must not keep the
        // cache alive. The cache pointer is not to be used from here on.
        cache->Release();
        EXPECT_EQ(nullptr, FindMethodCacheByKey(hash, key)) << "the cache outlived its last holder";
        EXPECT_EQ(before, GetRegisteredMethodCacheCount());
    }
}

TEST_F(MonoScriptCacheTest, BehavioursShareOneCacheThatGoesWithTheLastOne)
{
    MonoBehaviour& first = Spawn(BehBase::StaticClass());
    MonoBehaviour& second = Spawn(BehBase::StaticClass());
    // Taken without a Retain, so the test itself does not add to the count of 3 checked below. The
    // pointer is valid only while the behaviours live, so key and hash are copied before the
    // objects are destroyed.
    MonoScriptCache* cache = first.GetMethodCache();
    ASSERT_NE(nullptr, cache);
    EXPECT_EQ(cache, second.GetMethodCache());
    EXPECT_EQ(3, cache->GetRefCount()) << "two owners plus the registry";
    const std::string key = cache->GetKey();
    const uint32_t hash = cache->GetKeyHash();

    for (PPtr<GameObject>& go : spawned)
        DestroyObjectWithChecks(go.Resolve());
    spawned.clear();
    EXPECT_EQ(nullptr, FindMethodCacheByKey(hash, key)) << "the cache outlived its last owner";
}

// Each level load makes its scripts' caches anew once the last ones went.
TEST_F(MonoScriptCacheTest, ACacheMadeAgainFindsAndLogsWhatTheFirstDid)
{
    // The messages field is how many log entries each build of the class must give, in the first
    // round and in the later ones.
    struct Case
    {
        const ScriptRuntime::Class& klass;
        size_t messages;
    };
    const Case cases[] = {
        {BehBadUpdate::StaticClass(), 1},    {BehBadCollision::StaticClass(), 1},
        {BehTwoParamQuit::StaticClass(), 1}, {BehOverride::StaticClass(), 0},
        {BehInherit::StaticClass(), 0},      {BehCoroutineStart::StaticClass(), 0},
        {BehBoolPause::StaticClass(), 0},    {BehObjectImageParams::StaticClass(), 0},
    };
    // Covers the whole index range, the fixed slots and one slot for each known message, so a
    // difference in a slot nobody thought of is found too.
    const size_t slots = size_t(kScriptMessageSlotBase + GetMessageHandlerTable().GetMessageCount());
    // Counts the callees that were really resolved. Without the check at the end, the test would
    // also pass if each comparison were null against null.
    size_t resolved = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass.GetName());
        std::vector<std::string> firstMessages;
        std::vector<std::pair<ScriptingMethodPtr, ScriptingMethodPtr>> firstSlots;
        // The first round records what it finds and the other two compare with it. Each round
        // drops the only holder at its end, so the next one has to build the cache from nothing.
        for (int round = 0; round < 3; ++round)
        {
            PreLogCapture capture;
            MonoScriptCache* cache = Hold(c.klass);
            EXPECT_EQ(kScriptKindMonoBehaviour, cache->GetScriptKind());
            std::vector<std::pair<ScriptingMethodPtr, ScriptingMethodPtr>> found;
            for (size_t slot = 0; slot < slots; ++slot)
            {
                const ScriptingMethodPtr method = cache->GetMethod(int(slot)).method;
                // Recorded before the null check below, so empty slots are part of the comparison
                // and a slot filled in only some rounds shows as a difference.
                found.emplace_back(method, cache->GetCallee(int(slot)).callee);
                if (method == nullptr)
                    continue;
                // The stored callee must be the one that resolving anew for this very class gives,
                // not one resolved for another class that shares the method.
                EXPECT_EQ(ScriptingResolveCallFor(method, &c.klass).callee, found.back().second) << "slot " << slot;
                resolved += found.back().second != nullptr ? 1 : 0;
            }
            if (round == 0)
            {
                firstMessages = Messages(capture);
                firstSlots = found;
                EXPECT_EQ(c.messages, firstMessages.size());
            }
            // In round 0 these two checks compare the results with themselves; from round 1 on
            // they demand the same texts and the same method pointers, slot by slot.
            EXPECT_EQ(firstMessages, Messages(capture)) << "round " << round;
            EXPECT_EQ(firstSlots, found) << "round " << round;
            cache->Release();
            // The key is made from the class again and not read from the cache, which the Release
            // above should have destroyed.
            EXPECT_EQ(nullptr, FindMethodCacheByKey(HashScriptClassKey(MakeScriptClassKey(&c.klass)),
                                                    MakeScriptClassKey(&c.klass)))
                << "the cache outlived its owner";
        }
    }
    EXPECT_NE(0u, resolved) << "no slot has a resolved callee to compare";
}

// Needs no fixture, because the text is made from the kind and the name passed in and no script
// class has to exist.
TEST(ScriptKindMessages, NameTheClass)
{
    EXPECT_EQ("The class named 'Foo' is abstract. The script class can't be abstract!",
              GetScriptKindErrorMessage(kScriptKindAbstract, "Foo"));
    EXPECT_EQ("The class named 'Unknown' is not derived from MonoBehaviour or ScriptableObject!",
              GetScriptKindErrorMessage(kScriptKindNotDerived, ""));
    EXPECT_EQ("", GetScriptKindErrorMessage(ScriptKind(7), "Foo"));
}
