/*
 * Drives the mouse message pass with made-up hits and checks which script messages come out and in
 * what order. Button state goes into InputManager, SendMouseEvents compares each slot's new hit
 * with its stored last and pressed hits, and MouseProbe components write what they receive into
 * one shared list. The slots and that list are static, so SetUp resets them, and each simulated
 * frame must end with InputEndFrame. The later tests use the same fixture for the script-facing 3D
 * and 2D physics queries and for components whose native side is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/IPhysics2DQueries.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsModule.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/InputManager.h"
#include "ScriptAPI/GameObject.h"
#include "ScriptAPI/MonoBehaviour.h"
#include "ScriptAPI/Physics.h"
#include "ScriptAPI/Physics2D.h"
#include "ScriptAPI/SendMouseEvents.h"
#include "ScriptAPI/Tests/ScriptAPITestEnvironment.h"

namespace MouseEventsAPITestsCpp
{

namespace SR = ScriptRuntime;
using ScriptRuntime::Ref;

namespace MouseEventsAPITestsLocal
{
// One list for all probes, so it keeps the order of messages across different objects. Tests clear
// it before the step they want to observe.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}

// Records "<label>:<message>" for each mouse message it hears.
class MouseProbe : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(MouseProbe, OrvexEngine::MonoBehaviour)
public:
    Ref<SR::String> label;
    // The label tells the probes apart: a press on target "a" is recorded as "a:Down".
    void Hear(const char* message) { Heard().push_back(SR::ToUtf8(label) + ":" + message); }
    void OnMouseDown() { Hear("Down"); }
    void OnMouseUpAsButton() { Hear("Click"); }
    void OnMouseDrag() { Hear("Drag"); }
    void OnMouseUp() { Hear("Up"); }
    void OnMouseEnter() { Hear("Enter"); }
    void OnMouseOver() { Hear("Over"); }
    void OnMouseExit() { Hear("Exit"); }
};
} // namespace MouseEventsAPITestsLocal

// Registers each handler under the message name it answers to; a new handler on MouseProbe needs
// its own line here.
ORVEX_SCRIPT_CLASS(MouseEventsAPITestsLocal::MouseProbe, "Assembly-CSharp.dll", "", "MouseEventsProbe")
{
    using MouseEventsAPITestsLocal::MouseProbe;
    c.Field("label", &MouseProbe::label);
    c.Method<&MouseProbe::OnMouseDown>("OnMouseDown");
    c.Method<&MouseProbe::OnMouseUpAsButton>("OnMouseUpAsButton");
    c.Method<&MouseProbe::OnMouseDrag>("OnMouseDrag");
    c.Method<&MouseProbe::OnMouseUp>("OnMouseUp");
    c.Method<&MouseProbe::OnMouseEnter>("OnMouseEnter");
    c.Method<&MouseProbe::OnMouseOver>("OnMouseOver");
    c.Method<&MouseProbe::OnMouseExit>("OnMouseExit");
}

namespace MouseEventsAPITestsLocal
{
using OrvexEngine::SendMouseEvents;
using HitInfo = OrvexEngine::SendMouseEvents::HitInfo;

// Goes from a native object to its script wrapper, typed as T, so tests can build objects natively
// and use them as scripts do.
template <class T>
Ref<T> ScriptOf(::Object* native)
{
    return SR::As<T>(Ref<SR::Object>(GetOrCreateScriptingWrapper(native)));
}

// A stand-in for the 2D module's queries that records what it was asked.
class RecordingQueries2D final : public IPhysics2DQueries
{
public:
    // Returns the full number of answers even when fewer fit: with three answers and capacity 1 it
    // writes one record and returns 3. The caller must therefore limit the count itself.
    int Linecast(const Vector2f& start, const Vector2f& end, int, float minDepth, float maxDepth,
                 RaycastHit2DRecord* hits, int capacity) override
    {
        lastStart = start;
        lastEnd = end;
        lastMinDepth = minDepth;
        lastMaxDepth = maxDepth;
        for (int i = 0; i < std::min(capacity, int(answer.size())); ++i)
            hits[i] = answer[size_t(i)];
        return int(answer.size());
    }
    // Reports its count the same way as Linecast, and notes the capacity it was offered.
    int GetRayIntersection(const Vector3f&, const Vector3f&, float, int, RaycastHit2DRecord* hits,
                           int capacity) override
    {
        rayCapacity = capacity;
        for (int i = 0; i < std::min(capacity, int(answer.size())); ++i)
            hits[i] = answer[size_t(i)];
        return int(answer.size());
    }
    Object* GetAttachedRigidbody(Object&) override { return nullptr; }

    // Set by the test; both queries reply from it whatever they are asked.
    std::vector<RaycastHit2DRecord> answer;
    Vector2f lastStart, lastEnd;
    float lastMinDepth = 0.0f, lastMaxDepth = 0.0f;
    // -1 means the ray query was not called, since an array length cannot be negative.
    int rayCapacity = -1;
};

class MouseEventsTest : public ::testing::Test
{
protected:
    // Physics classes are registered before InitializeAllClasses so that they are initialised with
    // the rest. EnsureStaticState comes before the loop because the loop writes into the slot
    // arrays.
    void SetUp() override
    {
        ScriptAPITesting::InitializeModuleClassesForScriptAPI();
        RegisterPhysicsModuleClasses();
        Object::InitializeAllClasses();
        m_Input = &ScriptAPITesting::ManagerInSlot<InputManager>(kInputManager);
        Heard().clear();
        // Slots forget earlier tests' objects.
        SendMouseEvents::EnsureStaticState();
        for (int i = 0; i < 3; ++i)
            SendMouseEvents::m_LastHit[size_t(i)] = SendMouseEvents::m_MouseDownHit[size_t(i)] = HitInfo{};
    }
    // Releases the button and ends the frame, so the next test does not start with a held button.
    // Objects a test has already destroyed no longer resolve and are skipped.
    void TearDown() override
    {
        SetButton(false);
        m_Input->InputEndFrame();
        for (int id : m_Objects)
            if (Object* object = FindObjectByInstanceID(id))
                DestroyObjectWithChecks(object);
    }

    // Builds an object with a probe and returns it as a hit. All targets of a test share one
    // camera, made on the first call, so hits on different targets differ in the target only.
    HitInfo NewTarget(const char* label)
    {
        ::GameObject& go = CreateGameObject(label, "Transform", nullptr);
        m_Objects.push_back(go.GetInstanceID());
        Ref<OrvexEngine::GameObject> script = ScriptOf<OrvexEngine::GameObject>(&go);
        Ref<MouseProbe> probe = script->AddComponent<MouseProbe>();
        probe->label = SR::String::FromUtf8(label);
        if (m_Camera == nullptr)
        {
            ::GameObject& cameraObject = CreateGameObject("camera", "Transform", "Camera", nullptr);
            m_Objects.push_back(cameraObject.GetInstanceID());
            m_Camera = cameraObject.QueryComponentDerivedFrom(ClassID(Camera));
        }
        return HitInfo{script, ScriptOf<OrvexEngine::Camera>(m_Camera)};
    }
    void SetButton(bool down) { m_Input->SetKeyState(kMouseButtonKeyBase, down); }
    // One frame of the pass for the GUI slot: the button as given, then the frame ends.
    void Frame(bool button, const HitInfo& hit)
    {
        // The button is set before the pass reads it. Ending the frame afterwards makes a press
        // count as new for one frame only, so a button still held gives Drag next time and not a
        // second Down.
        SetButton(button);
        SendMouseEvents::SendEvents(0, hit);
        m_Input->InputEndFrame();
    }

    // Borrowed from the manager slot; the fixture does not destroy it.
    InputManager* m_Input = nullptr;
    ::Component* m_Camera = nullptr;
    // The camera's game object is listed here as well, so it needs no clean-up of its own.
    std::vector<int> m_Objects;
};

TEST_F(MouseEventsTest, EachSlotTurnsPressesAndHoverIntoMessagesInOrder)
{
    const HitInfo a = NewTarget("a");
    const HitInfo b = NewTarget("b");
    const HitInfo none{};
    struct Step
    {
        bool button;
        const HitInfo* hit;
        // The exact list expected from this frame alone, with press and release messages ahead of
        // the hover ones.
        std::vector<std::string> heard;
    };
    // In the second case, a keeps receiving Drag while the pointer is over b, because the press
    // belongs to a. Releasing elsewhere gives a its Up but no Click. In the third case the press
    // began over nothing, so moving onto a with the button down gives neither Down nor Drag.
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"arrive and press in one frame, release over it",
         {{true, &a, {"a:Down", "a:Enter", "a:Over"}}, {false, &a, {"a:Click", "a:Up", "a:Over"}}}},
        {"press, drag off, release elsewhere: no click",
         {{true, &a, {"a:Down", "a:Enter", "a:Over"}},
          {true, &a, {"a:Drag", "a:Over"}},
          {true, &b, {"a:Drag", "a:Exit", "b:Enter", "b:Over"}},
          {false, &none, {"a:Up", "b:Exit"}}}},
        {"a press over nothing is no press",
         {{true, &none, {}}, {true, &a, {"a:Enter", "a:Over"}}, {false, &a, {"a:Over"}}}},
    };
    for (const auto& c : cases)
    {
        for (const Step& step : c.steps)
        {
            Heard().clear();
            Frame(step.button, *step.hit);
            EXPECT_EQ(step.heard, Heard()) << c.name;
        }
        // Releases the button over nothing so that the next case finds no hovered or pressed
        // object in the slot.
        Frame(false, none);
    }
}

TEST_F(MouseEventsTest, ADestroyedTargetHearsNothingMoreAndTheSlotMovesOn)
{
    HitInfo a = NewTarget("a");
    Frame(true, a);
    // Only the native object goes; the hit still holds its script wrapper, and so do the slot's
    // stored hits.
    DestroyObjectWithChecks(a.target->GetNativeObject());
    Heard().clear();
    Frame(false, a);
    EXPECT_TRUE(Heard().empty()) << "a dead object is no hit: no release, no hover";
    // The stored press no longer counts as a hit, so it cannot produce a late Up.
    EXPECT_FALSE(HitInfo::op_Implicit(SendMouseEvents::m_MouseDownHit[0]));
}

TEST_F(MouseEventsTest, HitsCompareByLiveObjectsSoADeadOneIsNothing)
{
    const HitInfo a = NewTarget("a");
    const HitInfo b = NewTarget("b");
    // Once destroyed, this has a dead target but still the live camera it shares with a. That is
    // why it equals noTarget and differs from none, which has no camera.
    HitInfo dead = NewTarget("dead");
    DestroyObjectWithChecks(dead.target->GetNativeObject());
    const HitInfo none{};
    const HitInfo noCamera{a.target, nullptr};
    const HitInfo noTarget{nullptr, a.camera};
    const struct
    {
        const char* name;
        // References are enough because the hits are locals that outlive the table.
        const HitInfo& lhs;
        const HitInfo& rhs;
        bool same;
    } cases[] = {
        {"itself", a, a, true},
        {"another target", a, b, false},
        {"nothing and nothing", none, none, true},
        {"a dead target and none", dead, noTarget, true},
        {"a dead one and nothing", dead, none, false},
        {"nothing and a live one", none, a, false},
        {"a live one without its camera", a, noCamera, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.same, HitInfo::Compare(c.lhs, c.rhs)) << c.name;
        // Compared both ways round, since a dead object may stand on either side.
        EXPECT_EQ(c.same, HitInfo::Compare(c.rhs, c.lhs)) << c.name;
    }
    EXPECT_TRUE(HitInfo::op_Implicit(a));
    EXPECT_FALSE(HitInfo::op_Implicit(dead)) << "a wrapper left by a destroyed object is no hit";
    // A hit needs both a live target and a camera.
    EXPECT_FALSE(HitInfo::op_Implicit(noCamera));
    EXPECT_FALSE(HitInfo::op_Implicit(none));
}

TEST_F(MouseEventsTest, APointerUsedByTheGUIClearsEverySlotSoTheHoveredObjectHearsItLeave)
{
    const HitInfo a = NewTarget("a");
    // No button is pressed, so this only sets a as the hovered object in all three slots.
    for (int slot = 0; slot < 3; ++slot)
        SendMouseEvents::SendEvents(slot, a);
    Heard().clear();
    SendMouseEvents::DoSendMouseEvents(1, 1);
    // One Exit for each slot: they track hover separately even when they point at the same object.
    EXPECT_EQ((std::vector<std::string>{"a:Exit", "a:Exit", "a:Exit"}), Heard());
}

TEST_F(MouseEventsTest, TheWholePassTellsEverySlotOfTheButtonHeldAndReleased)
{
    const HitInfo a = NewTarget("a");
    SetButton(true);
    // Presses a in every slot. The frame has to end after this, or the first frame of the table
    // would still see a new press.
    for (int slot = 0; slot < 3; ++slot)
        SendMouseEvents::SendEvents(slot, a);
    m_Input->InputEndFrame();
    // A used pointer hits nothing: each slot's pressed object drags off it, then is released.
    const struct
    {
        bool button;
        // What one slot sends in that frame. The first frame already sends Exit, so the release
        // brings only Up, with no Click because the pointer is off the object. The last frame
        // shows that nothing is left over.
        std::vector<std::string> perSlot;
    } frames[] = {{true, {"a:Drag", "a:Exit"}}, {false, {"a:Up"}}, {false, {}}};
    for (const auto& frame : frames)
    {
        Heard().clear();
        SetButton(frame.button);
        SendMouseEvents::DoSendMouseEvents(1, 1);
        m_Input->InputEndFrame();
        std::vector<std::string> expected;
        // Repeating the list slot by slot also fixes the order: one slot sends all its messages
        // before the next begins.
        for (int slot = 0; slot < 3; ++slot)
            expected.insert(expected.end(), frame.perSlot.begin(), frame.perSlot.end());
        EXPECT_EQ(expected, Heard()) << "button " << frame.button;
    }
}

TEST_F(MouseEventsTest, PhysicsRaysWithoutADirectionHitNothingAndEndlessOnesHit)
{
    ScriptAPITesting::ManagerInSlot<PhysicsManager>(kPhysicsManager);
    const HitInfo a = NewTarget("a");
    OrvexEngine::RaycastHit hit{};
    // A collider left in the record from before must not survive a miss.
    ::GameObject& box = CreateGameObject("box", "Transform", "BoxCollider", nullptr);
    m_Objects.push_back(box.GetInstanceID());
    hit.m_Collider = ScriptOf<OrvexEngine::Collider>(box.QueryComponentDerivedFrom(ClassID(Collider)));
    ASSERT_TRUE(hit.m_Collider);
    using OrvexEngine::Physics;
    using OrvexEngine::Vector3;
    const float infinity = std::numeric_limits<float>::infinity();
    // A length of 1e-6 is too short to give a usable direction, so the cast counts as a miss.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, 0), Vector3(0, 0, 1e-6f), hit, infinity, -1));
    EXPECT_FALSE(hit.m_Collider) << "cleared before the direction is checked";
    EXPECT_EQ(0u, Physics::RaycastAll(Vector3(0, 0, 0), Vector3(0, 0, 0), infinity, -1).Length());
    // An endless ray meets the unit box in front of it.
    ASSERT_TRUE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, 1), hit, infinity, -1));
    // The box reaches from -0.5 to 0.5, so a ray starting at z = -5 meets it after 4.5 units, on
    // the face whose normal points back along -z.
    EXPECT_NEAR(4.5f, hit.m_Distance, 1e-4f);
    EXPECT_NEAR(-1.0f, hit.m_Normal.z, 1e-4f);
    EXPECT_EQ(box.QueryComponentDerivedFrom(ClassID(Collider)), hit.m_Collider->GetNativeObject());
    EXPECT_EQ(1u, Physics::RaycastAll(Vector3(0, 0, -5), Vector3(0, 0, 1), infinity, -1).Length());
    // The same start with the direction reversed leads away from the box, so even an endless ray
    // misses.
    EXPECT_FALSE(Physics::Raycast(Vector3(0, 0, -5), Vector3(0, 0, -1), hit, infinity, -1));
    (void)a;
}

TEST_F(MouseEventsTest, TwoDimensionalCastsScaleInfiniteFractionsAndOrderTheirDepths)
{
    RecordingQueries2D queries;
    // Routes the 2D queries to the recorder for the length of this test. The recorder is declared
    // first and so outlives the registration.
    ScopedModuleRegistration<IPhysics2DQueries> registration(queries);
    RaycastHit2DRecord record;
    // A share of the cast line's length: the same 0.25 has to come back scaled for an endless cast
    // and unscaled for a finite one.
    record.fraction = 0.25f;
    record.point = Vector2f(3, 4);
    queries.answer = {record, record, record};
    using OrvexEngine::Physics2D;
    using OrvexEngine::Vector2;
    const float infinity = std::numeric_limits<float>::infinity();

    // The direction (0, 2) is normalised to (0, 1), so the line ends at y = 2 + 100000. A fraction
    // of 0.25 on that line is 25000. The depths are passed as 5 and 1 and must reach the query as
    // 1 and 5.
    OrvexEngine::RaycastHit2D hit = Physics2D::Raycast(Vector2(1, 2), Vector2(0, 2), infinity, -1, 5.0f, 1.0f);
    EXPECT_EQ(25000.0f, hit.m_Fraction) << "fractions count in direction lengths";
    EXPECT_EQ(3.0f, hit.m_Point.x);
    EXPECT_EQ(1.0f, queries.lastMinDepth);
    EXPECT_EQ(5.0f, queries.lastMaxDepth);
    EXPECT_EQ(1.0f, queries.lastEnd.x);
    EXPECT_EQ(100002.0f, queries.lastEnd.y) << "the unit direction times 100000";

    // With a finite distance the line ends at 2 along the unit direction, not at 3 * 2, and the
    // fraction stays as reported.
    hit = Physics2D::Raycast(Vector2(0, 0), Vector2(3, 0), 2.0f, -1);
    EXPECT_EQ(0.25f, hit.m_Fraction);
    EXPECT_EQ(2.0f, queries.lastEnd.x);
    // With no depths given, the query gets the full range of finite floats, which excludes no
    // finite depth.
    EXPECT_EQ(-3.4028235e38f, queries.lastMinDepth);
    EXPECT_EQ(3.4028235e38f, queries.lastMaxDepth);

    EXPECT_EQ(3u, Physics2D::RaycastAll(Vector2(0, 0), Vector2(1, 0), 1.0f, -1).Length());

    using OrvexEngine::Ray;
    using OrvexEngine::Vector3;
    auto one = SR::ArrayRef<OrvexEngine::RaycastHit2D>::New(1);
    // The recorder reports three hits for an array of one, so the result must be cut to 1. A
    // caller looping up to the returned count would otherwise run past the array.
    EXPECT_EQ(1, Physics2D::GetRayIntersectionNonAlloc(Ray(Vector3(0, 0, -1), Vector3(0, 0, 1)), one, 10.0f, -1));
    EXPECT_EQ(1, queries.rayCapacity) << "the query writes no more than the array holds";
    // Reset so that the next check can tell whether the query was called at all.
    queries.rayCapacity = -1;
    EXPECT_EQ(0, Physics2D::GetRayIntersectionNonAlloc(Ray(Vector3(0, 0, -1), Vector3(0, 0, 1)),
                                                       SR::ArrayRef<OrvexEngine::RaycastHit2D>::New(0), 10.0f, -1));
    EXPECT_EQ(-1, queries.rayCapacity) << "an empty array asks nothing";
}

TEST_F(MouseEventsTest, DestroyedComponentsRaiseOnTheirPhysicsMembers)
{
    ::GameObject& go = CreateGameObject("body", "Transform", "Rigidbody", "BoxCollider", nullptr);
    m_Objects.push_back(go.GetInstanceID());
    Ref<OrvexEngine::Rigidbody> body =
        ScriptOf<OrvexEngine::Rigidbody>(go.QueryComponentDerivedFrom(ClassID(Rigidbody)));
    Ref<OrvexEngine::Collider> collider =
        ScriptOf<OrvexEngine::Collider>(go.QueryComponentDerivedFrom(ClassID(Collider)));
    ASSERT_TRUE(body);
    ASSERT_TRUE(collider);
    // Both routes to the body must give the same script object, not just an equal one.
    EXPECT_EQ(body, collider->get_attachedRigidbody());
    // The components go with their game object, while body and collider still hold their wrappers.
    // Each call below must notice this and raise instead of touching freed memory.
    DestroyObjectWithChecks(&go);
    const std::vector<std::function<void()>> calls = {
        [&] { body->set_velocity(OrvexEngine::Vector3(1, 0, 0)); },
        [&] { collider->get_attachedRigidbody(); },
        [&] { collider->set_isTrigger(true); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // Stays "none" when the call returns normally, so a missing exception fails with a
        // readable value.
        std::string raised = "none";
        try
        {
            calls[i]();
        }
        catch (const SR::ScriptException& e)
        {
            raised = e.GetException()->GetClass().GetFullName();
        }
        EXPECT_EQ("System.NullReferenceException", raised) << "call " << i;
    }
}
} // namespace MouseEventsAPITestsLocal
} // namespace MouseEventsAPITestsCpp
