/*
 * Checks that lists of users, linked to component nodes and to other lists, stay consistent when
 * entries are added, moved, cleared or destroyed, and when message handlers change the list being
 * sent to. The fixture owns the users, while the lists belong to the test bodies and are gone
 * before TearDown deletes the users. Message tests count deliveries through an int whose address
 * travels in the argument, and handlers reach the list through a global pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/BaseClasses/Component.h"
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Player/Tests/PlayerTestFixture.h"
#include "Runtime/Core/BaseClasses/UserList.h"
#include "Runtime/TestSupport/TestClass.h"

namespace
{
// Users of a mesh: a component class of its own (an id no engine class
// takes: the player registers them all), each with a node.
class MeshUser : public Component
{
    ORVEX_TEST_CLASS(MeshUser, Component, 32, "MeshUser", false)
    MeshUser(MemLabelId label, ObjectCreationMode mode)
        : Component(label, mode),
          node(this)
    {
    }
    UserListNode node;
    // Read by OnMeshChanged after it has counted the delivery; this flag and the next make a
    // handler change the list in the middle of a send.
    bool leaveOnMessage = false;
    bool clearListOnMessage = false;
    int received = 0;
};

UserList* gListUnderTest = nullptr;

// The argument must carry a pointer to an int in scriptObject. Both counters go up before the node
// or list is cleared, so a user that leaves is still counted.
void OnMeshChanged(Object* receiver, int, MessageArgument& argument)
{
    MeshUser* user = static_cast<MeshUser*>(receiver);
    user->received++;
    (*static_cast<int*>(argument.scriptObject))++;
    if (user->leaveOnMessage)
        user->node.Clear();
    if (user->clearListOnMessage)
        gListUnderTest->Clear();
}

class UserListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerTests::EnsurePlayerClasses();
        // Class registration lasts for the whole process while SetUp runs for each test, so only
        // the first test registers.
        if (Object::ClassIDToRTTI(MeshUser::kClassIDStatic) == nullptr)
        {
            MeshUser::RegisterClass();
            Object::InitializeAllClasses();
        }
        // The engine's tables are shared by the whole process: add the
        // handler to them rather than replace them.
        PlayerTests::AddTestMessageHandler(MeshUser::kClassIDStatic, kOnDidModifyMesh, OnMeshChanged, 0);
    }
    void TearDown() override { users.clear(); }

    MeshUser* NewUser()
    {
        MeshUser* user = static_cast<MeshUser*>(
            Object::CreateObjectOfClass(MeshUser::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
        // The fixture takes ownership at once; the returned pointer stays valid until TearDown,
        // even after the user has left its list.
        users.push_back(Owned(user));
        return user;
    }

    struct Deleter
    {
        void operator()(Object* object) const { DeleteObjectNow(object); }
    };
    typedef std::unique_ptr<Object, Deleter> Owned;
    std::vector<Owned> users;
};

std::vector<Object*> Targets(const UserList& list)
{
    std::vector<Object*> targets;
    for (int i = 0; i < list.GetSize(); i++)
        targets.push_back(list.GetEntryTarget(i));
    return targets;
}
} // namespace

TEST_F(UserListTest, RemovingTheMiddleUserKeepsTheOthersReachable)
{
    UserList list(nullptr);
    MeshUser* a = NewUser();
    MeshUser* b = NewUser();
    MeshUser* c = NewUser();
    list.AddUser(a->node);
    list.AddUser(b->node);
    list.AddUser(c->node);

    // The list {a, b, c} fills slot 1 with its last entry, so c's index goes from 2 to 1 and c's
    // node must learn of it.
    b->node.Clear();
    EXPECT_FALSE(b->node.IsInList());
    EXPECT_EQ(-1, b->node.GetIndex());
    EXPECT_EQ((std::vector<Object*>{a, c}), Targets(list));
    EXPECT_EQ(1, c->node.GetIndex()) << "the last entry moved into the hole but kept its old index";
    EXPECT_TRUE(list.Validate());

    c->node.Clear();
    a->node.Clear();
    EXPECT_EQ(0, list.GetSize());
}

TEST_F(UserListTest, AddingANodeThatIsInAnotherListMovesIt)
{
    UserList first(nullptr);
    UserList second(nullptr);
    MeshUser* a = NewUser();
    MeshUser* b = NewUser();
    first.AddUser(a->node);
    first.AddUser(b->node);
    second.AddUser(a->node);

    EXPECT_EQ(&second, a->node.GetList());
    EXPECT_EQ(0, a->node.GetIndex());
    EXPECT_EQ((std::vector<Object*>{b}), Targets(first));
    EXPECT_EQ((std::vector<Object*>{a}), Targets(second));
    EXPECT_TRUE(first.Validate());
    EXPECT_TRUE(second.Validate());

    // Adding to the list it is already in keeps one entry.
    second.AddUser(a->node);
    EXPECT_EQ(1, second.GetSize());
    EXPECT_TRUE(second.Validate());
}

TEST_F(UserListTest, ListLinksPointBothWaysAndSurviveRemovals)
{
    MeshUser* owner1 = NewUser();
    MeshUser* owner2 = NewUser();
    MeshUser* owner3 = NewUser();
    // The owner given to a list is what the list at the other end of a link reports as its target:
    // material shows owner2 and owner3, and shaderA shows owner1.
    UserList material(owner1);
    UserList shaderA(owner2);
    UserList shaderB(owner3);
    MeshUser* user = NewUser();
    material.AddUser(user->node);
    material.AddUserList(shaderA);
    material.AddUserList(shaderB);
    EXPECT_EQ((std::vector<Object*>{user, owner2, owner3}), Targets(material));
    EXPECT_EQ((std::vector<Object*>{owner1}), Targets(shaderA));
    EXPECT_TRUE(material.Validate() && shaderA.Validate() && shaderB.Validate());

    // Clearing one side removes its entry on the other; the moved link is repaired.
    shaderA.Clear();
    EXPECT_EQ(0, shaderA.GetSize());
    EXPECT_EQ((std::vector<Object*>{user, owner3}), Targets(material));
    // Entry 1 of material is gone and shaderB's link has moved from slot 2 to slot 1, so the
    // reference shaderB holds to that slot has to change as well.
    EXPECT_TRUE(material.Validate()) << "back reference of the moved list link not corrected";
    EXPECT_TRUE(shaderB.Validate());

    material.Clear();
    EXPECT_FALSE(user->node.IsInList());
    EXPECT_EQ(0, shaderB.GetSize());
}

TEST_F(UserListTest, ClearingAListWithTwoLinksToTheSameListLeavesBothConsistent)
{
    UserList a(nullptr);
    UserList b(nullptr);
    MeshUser* user = NewUser();
    b.AddUser(user->node);
    // With both links made, a has two entries and b has three. While a is cleared, a removal in b
    // can move the other link between the same two lists, so the pairs must stay matched
    // throughout.
    a.AddUserList(b);
    a.AddUserList(b);
    ASSERT_TRUE(a.Validate() && b.Validate());
    a.Clear();
    EXPECT_EQ(0, a.GetSize());
    EXPECT_EQ((std::vector<Object*>{user}), Targets(b));
    EXPECT_TRUE(b.Validate());
}

TEST_F(UserListTest, DestroyedEndsUnlinkThemselves)
{
    MeshUser* user = NewUser();
    auto list = std::make_unique<UserList>(nullptr);
    list->AddUser(user->node);
    // The node outlives its list here, so the list's destructor has to reset it.
    list.reset();
    EXPECT_FALSE(user->node.IsInList()) << "a node kept a pointer to a destroyed list";

    UserList survivor(nullptr);
    {
        UserList shortLived(nullptr);
        survivor.AddUserList(shortLived);
    }
    EXPECT_EQ(0, survivor.GetSize());
}

TEST_F(UserListTest, SendMessageReachesEveryUserOnceWhenHandlersLeave)
{
    struct Case
    {
        const char* what;
        std::vector<bool> leaves;
    } cases[] = {
        {"every user leaves", {true, true, true, true}},
        {"alternate users leave", {true, false, true, false}},
        {"nobody leaves", {false, false, false}},
    };
    for (const Case& c : cases)
    {
        UserList list(nullptr);
        gListUnderTest = &list;
        std::vector<MeshUser*> added;
        for (bool leave : c.leaves)
        {
            MeshUser* user = NewUser();
            user->leaveOnMessage = leave;
            list.AddUser(user->node);
            added.push_back(user);
        }
        int deliveries = 0;
        MessageArgument argument;
        argument.scriptObject = &deliveries;
        list.SendMessage(kOnDidModifyMesh, argument);
        EXPECT_EQ(int(c.leaves.size()), deliveries) << c.what;
        // A user that leaves lets the last entry into its slot, so a walk that ignored this could
        // skip or repeat users. The count per user shows either; the total alone could hide one of
        // each.
        for (MeshUser* user : added)
            EXPECT_EQ(1, user->received) << c.what;
        EXPECT_TRUE(list.Validate()) << c.what;
        gListUnderTest = nullptr;
    }
}

TEST_F(UserListTest, SendMessageStopsWhenAHandlerEmptiesTheList)
{
    UserList list(nullptr);
    gListUnderTest = &list;
    MeshUser* first = NewUser();
    MeshUser* last = NewUser();
    // The send begins at the end of the list: last is reached first and empties the list, so first
    // gets nothing and one delivery is counted.
    last->clearListOnMessage = true;
    list.AddUser(first->node);
    list.AddUser(last->node);
    int deliveries = 0;
    MessageArgument argument;
    argument.scriptObject = &deliveries;
    list.SendMessage(kOnDidModifyMesh, argument);
    EXPECT_EQ(1, deliveries);
    EXPECT_EQ(0, first->received);
    EXPECT_FALSE(first->node.IsInList());
    gListUnderTest = nullptr;
}
