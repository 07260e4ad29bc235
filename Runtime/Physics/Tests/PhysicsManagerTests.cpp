/*
 * Checks the physics manager from two sides: the bytes it writes and reads as a serialized object,
 * and the state it leaves in the recording kit. Several tests write the manager to a byte vector,
 * patch one field at an offset worked out from the type tree, read the bytes back and then look at
 * the kit or at a second write. Others compare the kit's call log, scenes and materials with exact
 * expected values. The fixture gives each test a restarted module and a new manager, so settings
 * changed here need no restoring.
 */
#include "Runtime/Physics/Tests/PhysicsTestFixture.h"

#include <cstring>

#include "Runtime/Core/Process/SystemInfo.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Physics/BoxCollider.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Serialize/FieldNameConversion.h"
#include "Runtime/Serialize/ObjectSerializationUtilities.h"
#include "Runtime/Serialize/TransferFunctions/TypeTreeBuilder.h"
#include "Runtime/TestSupport/TypeTreeMatcher.h"

using namespace PhysicsTests;
using PhysicsKit::Recording::CallLog;
using PhysicsKit::Recording::GetRecordingSDK;

namespace PhysicsManagerTestsLocal
{
// Byte offset of a field of the fixed-size head of a serialized object.
size_t OffsetOf(Object& object, const std::string& field)
{
    TypeTree tree;
    GenerateTypeTree(object, tree);
    size_t offset = 0;
    // Adds up the sizes of the direct children in stored order, so a field can be found only while
    // all fields before it have a fixed byte size.
    for (const auto& child : tree.m_Children)
    {
        if (child->m_Name == field)
            return offset;
        offset += size_t(child->m_ByteSize);
        // A child with this flag is followed by padding to a multiple of four: an offset of 41
        // becomes (41 + 3) & ~3 = 44, and 44 stays 44.
        if (child->m_MetaFlag & 0x4000)
            offset = (offset + 3) & ~size_t(3);
    }
    // ADD_FAILURE marks the test as failed but lets it run on, so the caller goes on with offset
    // 0, the start of the first field.
    ADD_FAILURE() << "no field " << field;
    return 0;
}

// Copies the bytes out because an offset into a byte vector need not be aligned for T. The offset
// is not checked: offset + sizeof(T) must lie within the vector.
template <class T>
T ValueAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The argument's type decides how many bytes are overwritten, so pass exactly the stored type:
// 2.0f replaces four bytes, where 2.0 would replace eight and spill into the next field.
template <class T>
void PutValue(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
} // namespace PhysicsManagerTestsLocal

using namespace PhysicsManagerTestsLocal;

TEST_F(PhysicsTest, TheManagerStoresItsSettingsInItsLayout)
{
    TypeTree tree;
    GenerateTypeTree(Manager(), tree);
    // The comparison is by order as well as by name and type, so moving a field fails here just as
    // renaming one does.
    EXPECT_EQ((std::vector<std::string>{"m_Gravity:Vector3f", "m_DefaultMaterial:PPtr<PhysicMaterial>",
                                        "m_BounceThreshold:float", "m_SleepVelocity:float",
                                        "m_SleepAngularVelocity:float", "m_MaxAngularVelocity:float",
                                        "m_MinPenetrationForPenalty:float", "m_SolverIterationCount:int",
                                        "m_RaycastsHitTriggers:bool", "m_LayerCollisionMatrix:vector"}),
              TestSupport::TypeTreeFields(tree));
    const TypeTree* gravity = TestSupport::FindTypeTreeChild(tree, "m_Gravity");
    ASSERT_NE(gravity, nullptr);
    // Both bits of the mask must be set; other bits of the flag are free to differ.
    EXPECT_EQ(0x200800u, gravity->m_MetaFlag & 0x200800u);
    const auto* conversions = GetFieldNameConversions("PhysicsManager", "m_BounceThreshold");
    ASSERT_NE(conversions, nullptr) << "data of the misspelt older name is read into the threshold";
    EXPECT_EQ(1u, conversions->count("m_BounceTreshold"));

    // The copy is not put into the manager slot, so Manager() still means the original. The
    // fixture does not track it either, which is why the test deletes it itself.
    PhysicsManager& copy = *static_cast<PhysicsManager*>(
        Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
    Manager().SetGravity(Vector3f(1, -2, 3));
    std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
    // One row gets a value unlike the others, so a row mix-up shows. Bits 2, 4 and 5 stand for
    // layers below 7, and the mask must still come back with them.
    matrix[7] = 0x1234u;
    Manager().SetLayerCollisionMatrix(matrix);
    // Equal bytes show that nothing is lost on the way through the copy; the getters below then
    // show that the copy really holds the new values.
    const RoundTrip trip = WriteReadWrite(Manager(), copy);
    EXPECT_TRUE(trip.readWhole);
    EXPECT_EQ(trip.written, trip.rewritten);
    EXPECT_EQ(Vector3f(1, -2, 3), copy.GetGravity());
    EXPECT_EQ(0x1234u, copy.GetLayerCollisionMask(7));
    DeleteObjectNow(&copy);
}

TEST_F(PhysicsTest, SettingsHeldByTheKitAreReadIntoItAndWrittenBackAsStored)
{
    struct Case
    {
        const char* field;
        float stored;
        int parameter;
        float parameterValue;
    };
    // The kit keeps some settings in another form than the file: the threshold is negated and the
    // two sleep velocities are squared. A stored 0.15 becomes 0.0225 in the kit and has to come
    // out as 0.15 when written.
    const Case cases[] = {
        {"m_BounceThreshold", 2.0f, PhysicsKit::kParamBounceThreshold, -2.0f},
        {"m_SleepVelocity", 0.15f, PhysicsKit::kParamDefaultSleepLinVelSquared, 0.15f * 0.15f},
        {"m_SleepAngularVelocity", 0.3f, PhysicsKit::kParamDefaultSleepAngVelSquared, 0.3f * 0.3f},
        {"m_MaxAngularVelocity", 12.0f, PhysicsKit::kParamMaxAngularVelocity, 12.0f},
        {"m_MinPenetrationForPenalty", 0.02f, PhysicsKit::kParamSkinWidth, 0.02f},
    };
    for (const Case& c : cases)
    {
        // The bytes are taken from the manager anew for each case, so the patch changes one field
        // and the fields patched earlier keep their values.
        std::vector<uint8_t> bytes;
        WriteObjectToVector(Manager(), bytes);
        const size_t offset = OffsetOf(Manager(), c.field);
        PutValue(bytes, offset, c.stored);
        ASSERT_TRUE(ReadObjectFromVector(Manager(), bytes)) << c.field;
        EXPECT_FLOAT_EQ(c.parameterValue, GetRecordingSDK()->getParameter(c.parameter)) << c.field;
        std::vector<uint8_t> again;
        WriteObjectToVector(Manager(), again);
        // Squaring and taking the root can round, so the value is compared with float tolerance
        // and not bit by bit.
        EXPECT_FLOAT_EQ(c.stored, ValueAt<float>(again, offset)) << c.field;
    }
}

TEST_F(PhysicsTest, SolverIterationsAreClampedOnlyWhileTheKitIsThere)
{
    // The offset comes from the class layout, so it still fits the manager made after the restart
    // below.
    const size_t offset = OffsetOf(Manager(), "m_SolverIterationCount");
    const struct
    {
        int stored;
        // The count is held to 1 through 100: 0 and -3 rise to 1, 500 drops to 100, and 17 passes
        // unchanged.
        int expected;
    } cases[] = {{0, 1}, {500, 100}, {-3, 1}, {17, 17}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes;
        WriteObjectToVector(Manager(), bytes);
        PutValue(bytes, offset, c.stored);
        ASSERT_TRUE(ReadObjectFromVector(Manager(), bytes));
        EXPECT_EQ(c.expected, Manager().GetSolverIterationCount()) << c.stored;
    }
    // The restart deletes the manager and makes another on the null driver, so nothing set in the
    // loop above carries over.
    RestartOn(PhysicsKit::GetNullDriver());
    std::vector<uint8_t> bytes;
    WriteObjectToVector(Manager(), bytes);
    PutValue(bytes, offset, 500);
    ASSERT_TRUE(ReadObjectFromVector(Manager(), bytes));
    EXPECT_EQ(6, Manager().GetSolverIterationCount()) << "without a kit the stored count is dropped";
    std::vector<uint8_t> again;
    WriteObjectToVector(Manager(), again);
    // A field whose value lives in the kit is still written when there is no kit; this one then
    // comes out as 1.
    EXPECT_EQ(1.0f, ValueAt<float>(again, OffsetOf(Manager(), "m_MinPenetrationForPenalty")));
}

TEST_F(PhysicsTest, OnlyTheUpperTriangleOfTheLayerMatrixDecidesWhichLayersCollide)
{
    const struct
    {
        int entry;
        int bit;
        bool collide;
    } cases[] = {{3, 5, false}, {5, 3, true}, {0, 0, false}, {31, 31, false}};
    // With bit 5 of row 3 cleared, layers 3 and 5 stop colliding. With bit 3 of row 5 cleared they
    // still collide, because row 3 keeps its bit 5. The diagonal belongs to the deciding half, so
    // (0, 0) and (31, 31) count.
    for (const auto& c : cases)
    {
        std::vector<uint32_t> matrix(32, 0xFFFFFFFFu);
        // The shifted one is unsigned because bit 31 is among the cases.
        matrix[size_t(c.entry)] &= ~(1u << c.bit);
        Manager().SetLayerCollisionMatrix(matrix);
        Manager().AwakeAfterLoad(kDefaultAwakeFromLoad);
        const auto& scene = RecordedScene(GetPhysicsScene());
        EXPECT_EQ(c.collide, scene.getGroupCollisionFlag(uint16_t(c.entry), uint16_t(c.bit)))
            << "entry " << c.entry << " bit " << c.bit;
        // The pair is asked for in both orders, since the answer must not depend on which layer
        // comes first.
        EXPECT_EQ(c.collide, scene.getGroupCollisionFlag(uint16_t(c.bit), uint16_t(c.entry)));
    }
}

TEST_F(PhysicsTest, StartUpHandsTheKitItsSDKSceneAndMaterials)
{
    const auto* sdk = GetRecordingSDK();
    ASSERT_NE(sdk, nullptr);
    EXPECT_EQ(0x80000000u, sdk->desc.flags);
    EXPECT_EQ(128u, sdk->desc.gpuHeapSize);
    EXPECT_EQ(0xFFFFFFFFu, sdk->desc.meshCacheSize);
    EXPECT_EQ(0.0f, sdk->getParameter(98));
    EXPECT_EQ(1.0f, sdk->getParameter(PhysicsKit::kParamContinuousCD)) << "set by the manager";
    EXPECT_EQ(0.01f, sdk->getParameter(PhysicsKit::kParamSkinWidth));

    const auto& scene = RecordedScene(GetPhysicsScene());
    EXPECT_EQ(uint32_t(PhysicsKit::kSceneDisableSceneMutex), scene.desc.flags) << "simulate runs in the caller";
    EXPECT_EQ(uint32_t(PhysicsKit::kSceneDisableSceneMutex | PhysicsKit::kSceneFewContacts),
              RecordedScene(GetInactivePhysicsScene()).desc.flags)
        << "inactive bodies wait unstepped, in small pools";
    EXPECT_EQ(1.0f, scene.timingStep);
    EXPECT_EQ(8u, scene.timingIterations);
    EXPECT_EQ(int(PhysicsKit::kTimeStepVariable), scene.timingMethod);
    const uint32_t enterExit = PhysicsKit::kNotifyOnStartTouch | PhysicsKit::kNotifyOnEndTouch;
    const uint32_t all = enterExit | PhysicsKit::kNotifyOnTouch;
    // The higher group of a pair decides: 0 with 0 reports nothing, 0 or 1 with 1 reports start
    // and end, and a pair with a 2 in it also reports ongoing touch.
    const uint32_t expected[3][3] = {{0, enterExit, all}, {enterExit, enterExit, all}, {all, all, all}};
    for (uint16_t i = 0; i < 3; ++i)
        for (uint16_t j = 0; j < 3; ++j)
            EXPECT_EQ(expected[i][j], scene.getActorGroupPairFlags(i, j)) << i << "," << j;
    // An ASSERT, because entries 0 and 2 are read next.
    ASSERT_GE(scene.materials.size(), 3u);
    EXPECT_EQ(0.6f, scene.materials[0]->desc.dynamicFriction) << "the default material without an asset";
    EXPECT_EQ(uint32_t(PhysicsKit::kMaterialDisableFriction), scene.materials[2]->desc.flags);
    const int processors = GetProcessorCount();
    // One processor gives a pool of 1, four give 16, and from eight on the size stays at 32.
    EXPECT_EQ(processors < 2 ? 1 : std::min(4 * processors, 32), GetClothScenePoolSize());
}

TEST_F(PhysicsTest, AStepSimulatesTheFixedDeltaAndAStillStepOnlyDetects)
{
    Clock().fixedDeltaTime = 0.025f;
    // Start-up has already made kit calls, so the log is emptied to leave those of the step.
    CallLog().clear();
    Manager().FixedUpdate();
    EXPECT_EQ(
        (std::vector<std::string>{"Scene.flushCaches", "Scene.simulate", "Scene.flushStream", "Scene.fetchResults"}),
        CallLog());
    CallLog().clear();
    // The still step flushes the caches after simulate, where the fixed step does so before it.
    Manager().SimulateZeroStep();
    EXPECT_EQ(
        (std::vector<std::string>{"Scene.simulate", "Scene.flushCaches", "Scene.flushStream", "Scene.fetchResults"}),
        CallLog());
    // The scene gathers both steps: the clock's 0.025 from the first and 0 from the second, though
    // the clock has not changed.
    EXPECT_EQ((std::vector<float>{0.025f, 0.0f}), RecordedScene(GetPhysicsScene()).simulatedSteps);
}

TEST_F(PhysicsTest, DeepHierarchiesWarnAndStillWriteEveryPoseBackParentsFirst)
{
    constexpr int kDepth = 70;
    std::vector<Rigidbody*> bodies;
    GameObject* parent = nullptr;
    for (int i = 0; i < kDepth; ++i)
    {
        GameObject& go = NewGameObject("link", parent);
        bodies.push_back(&Add<Rigidbody>(go));
        parent = &go;
    }
    EXPECT_LT(0,
              Log().Count("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"));
    // The children sit at world positions of their own. Were link 2 placed at (2, 4, 0) before
    // link 1 moved from the origin to (1, 2, 0), that move would carry link 2 on to (3, 6, 0).
    for (int i = 0; i < kDepth; ++i)
        RecordedActor(bodies[size_t(i)]->GetActor()).pose.t = PhysicsKit::Vec3(float(i), float(2 * i), 0.0f);
    Manager().FixedUpdate();
    for (int i = 0; i < kDepth; ++i)
        EXPECT_EQ(Vector3f(float(i), float(2 * i), 0.0f), bodies[size_t(i)]->GetTransform().GetPosition()) << i;
}

TEST_F(PhysicsTest, ASceneLeftEmptyByAnUnloadIsReplacedAndMaterialsMoveOver)
{
    PhysicMaterial& material = Make<PhysicMaterial>();
    material.dynamicFriction = 0.75f;
    // The friction is set before the awake, so the kit material has 0.75 before the scene is
    // replaced.
    material.AwakeAfterLoad(kDefaultAwakeFromLoad);
    PhysicsKit::Scene* before = GetPhysicsScene();
    const int index = material.GetMaterialIndex();
    GameObject& go = NewGameObject();
    // No rigidbody is added, so this collider is a static shape and is all that keeps the scene
    // from counting as empty.
    Add<BoxCollider>(go);
    RecreateSceneIfEmpty();
    EXPECT_EQ(before, GetPhysicsScene()) << "a scene with a static shape stays";
    DestroyObjectWithChecks(&go);
    RecreateSceneIfEmpty();
    EXPECT_NE(before, GetPhysicsScene());
    // The kit material is asked for after the replacement, since the one of the old scene is no
    // longer the material's.
    auto* kit = static_cast<PhysicsKit::Recording::RecordingMaterial*>(material.GetKitMaterial());
    ASSERT_NE(kit, nullptr);
    EXPECT_EQ(0.75f, kit->desc.dynamicFriction) << "the saved description";
    EXPECT_EQ(kit, GetPhysicsScene()->getMaterialFromIndex(uint16_t(material.GetMaterialIndex())));
    EXPECT_EQ(index, material.GetMaterialIndex()) << "the first new material gets the first free index";
    EXPECT_NE(GetPhysicsScene()->getUserContactReport(), nullptr) << "reports go to the new scene";
}

// A second manager made while one holds the slot (a level file can hold one)
// once took the scene's reports for its own records, and left the scene
// writing into them once it was gone.
TEST_F(PhysicsTest, ASecondManagerLeavesTheScenesReportsToTheManagerOfTheSlot)
{
    PhysicsManager& active = Manager();
    ASSERT_EQ(GetReportCallbacksOwner(), &active);
    // Made without SetGameManager, so the slot keeps pointing at the active manager throughout.
    auto* second = static_cast<PhysicsManager*>(
        Object::CreateObjectOfClass(ClassID(PhysicsManager), 0, kMemManager, kCreateObjectDefault));
    EXPECT_EQ(GetReportCallbacksOwner(), &active) << "the second manager took the reports";
    DeleteObjectNow(second);
    EXPECT_EQ(GetReportCallbacksOwner(), &active) << "the second manager's end took the reports away";
    // The slot's own end takes them, and a manager made then gets them.
    PhysicsManager& next = NewManager();
    // NewManager has deleted the old manager, so the reference named active must not be used from
    // here on.
    EXPECT_EQ(GetReportCallbacksOwner(), &next);
}
