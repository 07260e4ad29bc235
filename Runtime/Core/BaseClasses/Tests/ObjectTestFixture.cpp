#include "Runtime/Core/BaseClasses/Tests/ObjectTestFixture.h"

#include "Runtime/Core/BaseClasses/GameManager.h"
#include "Runtime/Core/BaseClasses/RegisterNativeClasses.h"
#include "Runtime/Core/BaseClasses/TagManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/PersistentManager.h"

namespace ObjectTests
{
// ---------------------------------------------------------------------------
// Stand-ins

std::vector<std::string>& EventLog()
{
    // Created on the first call and kept until the process ends. Callers get a reference to this
    // one vector, so clearing it in one place clears it for everyone; access is not locked.
    static std::vector<std::string> log;
    return log;
}

// The cast holds because this handler is registered for RecordingComponent's class id only. The
// line is logged before onMessage runs, so events caused by the hook come after the message that
// led to them.
static void RecordMessage(Object* receiver, int messageID, MessageArgument&)
{
    RecordingComponent* self = static_cast<RecordingComponent*>(receiver);
    EventLog().push_back(std::string("message ") + self->tag + " " +
                         GetMessageHandlerTable().GetMessageName(messageID));
    if (self->onMessage != nullptr)
        self->onMessage(*self, messageID);
}

// Adds handlers to the current message table, so it must run after CreateMessageHandlerTable and
// before BuildClassMessageTables. Only these two messages are registered for the log; a test that
// expects another one needs a line here.
void RecordingComponent::InitializeClass()
{
    RegisterMessageHandler(kClassIDStatic, kOnLayersChanged, RecordMessage, 0);
    RegisterMessageHandler(kClassIDStatic, kOnDidAddComponent, RecordMessage, 0);
}

// The base class runs first, so anything it logs comes before this entry. The mode is written as
// its number: tag "a" with a mode of value 2 gives "awake a 2".
void RecordingComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    EventLog().push_back("awake " + tag + " " + std::to_string(int(mode)));
}

// The entry is written before the hook runs, so whatever the hook triggers, such as the
// deactivation of another component, is logged after it.
void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    EventLog().push_back("deactivate " + tag + " " + std::to_string(int(operation)));
    if (onDeactivate != nullptr)
        onDeactivate(*this);
}

// Same order as in Deactivate: the entry first, then the hook, which still gets a usable component
// because this runs ahead of the destructor.
void RecordingComponent::WillDestroy()
{
    EventLog().push_back("willdestroy " + tag);
    if (onWillDestroy != nullptr)
        onWillDestroy(*this);
}

namespace StandIns
{
// Defines a class that has an identity but no behaviour of its own. STAND_IN(MeshFilter,
// Component, false) gives a class MeshFilter with the id CLASS_MeshFilter and the name
// "MeshFilter"; the last argument says whether it counts as abstract.
#define STAND_IN(NAME, PARENT, ABSTRACT)                                                                               \
    class NAME : public PARENT                                                                                         \
    {                                                                                                                  \
        ORVEX_TEST_CLASS(NAME, PARENT, CLASS_##NAME, #NAME, ABSTRACT)                                                  \
    public:                                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : PARENT(label, mode)                                                                                      \
        {                                                                                                              \
        }                                                                                                              \
    };

#define STAND_IN_BEHAVIOUR(NAME, PARENT, ABSTRACT)                                                                     \
    class NAME : public PARENT                                                                                         \
    {                                                                                                                  \
        ORVEX_TEST_CLASS(NAME, PARENT, CLASS_##NAME, #NAME, ABSTRACT)                                                  \
    public:                                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : PARENT(label, mode)                                                                                      \
        {                                                                                                              \
        }                                                                                                              \
        void AddToUpdateManager() override {}                                                                          \
        void RemoveFromUpdateManager() override {}                                                                     \
    };

// Each line expands to a full class definition, so a parent has to stand above its children, as
// Texture2D does above Cubemap.
STAND_IN(Renderer, Component, true)
STAND_IN(MeshRenderer, Renderer, false)
STAND_IN(MeshFilter, Component, false)
STAND_IN(TextMesh, Component, false)
STAND_IN(Rigidbody, Component, false)
STAND_IN(Collider, Component, true)
STAND_IN(TerrainCollider, Collider, false)
STAND_IN_BEHAVIOUR(Camera, Behaviour, false)
STAND_IN_BEHAVIOUR(GUILayer, Behaviour, false)
STAND_IN_BEHAVIOUR(GUIElement, Behaviour, true)
STAND_IN_BEHAVIOUR(AudioBehaviour, Behaviour, true)
STAND_IN_BEHAVIOUR(AudioSource, AudioBehaviour, false)
STAND_IN_BEHAVIOUR(AudioListener, AudioBehaviour, false)
STAND_IN_BEHAVIOUR(AudioFilter, Behaviour, true)
STAND_IN_BEHAVIOUR(AudioLowPassFilter, AudioFilter, false)
STAND_IN_BEHAVIOUR(Collider2D, Behaviour, true)
STAND_IN_BEHAVIOUR(CircleCollider2D, Collider2D, false)
STAND_IN(Texture, NamedObject, true)
STAND_IN(Texture2D, Texture, false)
STAND_IN(Cubemap, Texture2D, false)
STAND_IN(Texture3D, Texture, false)
STAND_IN(RenderTexture, Texture, false)
STAND_IN(AssetBundle, NamedObject, false)
STAND_IN(InputManager, GlobalGameManager, false)
} // namespace StandIns

// The first call does the whole set-up. Later calls, one for each test, only rebuild what may have
// been replaced in between and do not register classes again.
void InitializeObjectTestClasses()
{
    static bool initialized = false;
    if (initialized)
    {
        // Other suites in the same process rebuild the handler tables for
        // their own classes; put back the ones these tests expect.
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        // Called directly because this path does not go through Object::CallInitializeClass, which
        // runs it on the first call.
        RecordingComponent::InitializeClass();
        BuildClassMessageTables();
        return;
    }
    initialized = true;

    CreatePersistentManager();
    RegisterNativeClasses();
    using namespace StandIns;
    TestSupport::RegisterClassCallbacksOnce<Renderer>();
    TestSupport::RegisterClassCallbacksOnce<MeshRenderer>();
    TestSupport::RegisterClassCallbacksOnce<MeshFilter>();
    TestSupport::RegisterClassCallbacksOnce<TextMesh>();
    TestSupport::RegisterClassCallbacksOnce<Rigidbody>();
    TestSupport::RegisterClassCallbacksOnce<Collider>();
    TestSupport::RegisterClassCallbacksOnce<TerrainCollider>();
    TestSupport::RegisterClassCallbacksOnce<Camera>();
    TestSupport::RegisterClassCallbacksOnce<GUILayer>();
    TestSupport::RegisterClassCallbacksOnce<GUIElement>();
    TestSupport::RegisterClassCallbacksOnce<AudioBehaviour>();
    TestSupport::RegisterClassCallbacksOnce<AudioSource>();
    TestSupport::RegisterClassCallbacksOnce<AudioListener>();
    TestSupport::RegisterClassCallbacksOnce<AudioFilter>();
    TestSupport::RegisterClassCallbacksOnce<AudioLowPassFilter>();
    TestSupport::RegisterClassCallbacksOnce<Collider2D>();
    TestSupport::RegisterClassCallbacksOnce<CircleCollider2D>();
    TestSupport::RegisterClassCallbacksOnce<Texture>();
    TestSupport::RegisterClassCallbacksOnce<Texture2D>();
    TestSupport::RegisterClassCallbacksOnce<Cubemap>();
    TestSupport::RegisterClassCallbacksOnce<Texture3D>();
    TestSupport::RegisterClassCallbacksOnce<RenderTexture>();
    TestSupport::RegisterClassCallbacksOnce<AssetBundle>();
    TestSupport::RegisterClassCallbacksOnce<InputManager>();
    // The one class in this list with an initialization callback, since it alone has message
    // handlers to register.
    TestSupport::RegisterClassCallbacksOnce<RecordingComponent>(RecordingComponent::InitializeClass);

    // The order of these calls matters: the handler table must exist before CallInitializeClass
    // lets classes register handlers in it, and the tables per class are built last, from what was
    // registered.
    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    // Runs on the first call only, so a test that changes the tags has to restore them itself.
    TagManager::ResetToDefaults();
}

// Components are added in the order of classIDs, so a class that relies on another belongs after
// it. A failed add is reported with its error text but does not stop the loop, and the object is
// returned without that component.
GameObject& MakeGameObject(const char* name, std::vector<int> classIDs)
{
    GameObject& go = CreateGameObject(name, "Transform", nullptr);
    for (int classID : classIDs)
    {
        std::string error;
        EXPECT_NE(nullptr, AddComponent(go, classID, &error)) << error;
    }
    return go;
}

// The child keeps its world position, so its local position may change. A refused parent fails the
// test here but does not end it.
void SetParent(GameObject& child, GameObject& parent)
{
    EXPECT_TRUE(child.GetTransform().SetParent(&parent.GetTransform(), kWorldPositionStays));
}

// Sets the tag before attaching, so messages sent during the attach are already logged under it.
// The hooks and interestMask can be set only on the returned component, so during the attach the
// hooks are still null and the mask is 0.
RecordingComponent& AddRecording(GameObject& go, const char* tag)
{
    RecordingComponent* c = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    c->tag = tag;
    go.AddComponentInternal(c);
    return *c;
}
} // namespace ObjectTests
