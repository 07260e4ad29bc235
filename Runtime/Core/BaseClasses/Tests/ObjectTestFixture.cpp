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
    static std::vector<std::string> log;
    return log;
}

static void RecordMessage(Object* receiver, int messageID, MessageArgument&)
{
    RecordingComponent* self = static_cast<RecordingComponent*>(receiver);
    EventLog().push_back(std::string("message ") + self->tag + " " +
                         GetMessageHandlerTable().GetMessageName(messageID));
}

void RecordingComponent::InitializeClass()
{
    RegisterMessageHandler(kClassIDStatic, kOnLayersChanged, RecordMessage, 0);
    RegisterMessageHandler(kClassIDStatic, kOnDidAddComponent, RecordMessage, 0);
}

void RecordingComponent::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    EventLog().push_back("awake " + tag + " " + std::to_string(int(mode)));
}

void RecordingComponent::Deactivate(DeactivateOperation operation)
{
    EventLog().push_back("deactivate " + tag + " " + std::to_string(int(operation)));
    if (onDeactivate != nullptr)
        onDeactivate(*this);
}

void RecordingComponent::WillDestroy()
{
    EventLog().push_back("willdestroy " + tag);
    if (onWillDestroy != nullptr)
        onWillDestroy(*this);
}

namespace StandIns
{
#define STAND_IN(NAME, PARENT, ABSTRACT)                                                                               \
    class NAME : public PARENT                                                                                         \
    {                                                                                                                  \
        TEST_CLASS_GLUE(NAME, PARENT, CLASS_##NAME, ABSTRACT)                                                          \
    public:                                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : PARENT(label, mode)                                                                                      \
        {                                                                                                              \
        }                                                                                                              \
    };

#define STAND_IN_BEHAVIOUR(NAME, PARENT, ABSTRACT)                                                                     \
    class NAME : public PARENT                                                                                         \
    {                                                                                                                  \
        TEST_CLASS_GLUE(NAME, PARENT, CLASS_##NAME, ABSTRACT)                                                          \
    public:                                                                                                            \
        NAME(MemLabelId label, ObjectCreationMode mode)                                                                \
            : PARENT(label, mode)                                                                                      \
        {                                                                                                              \
        }                                                                                                              \
        void AddToUpdateManager() override {}                                                                          \
        void RemoveFromUpdateManager() override {}                                                                     \
    };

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

template <class T>
static void RegisterIfMissing(ClassCallback initialize = nullptr)
{
    if (!ClassCallbacksRegistered(T::kClassIDStatic))
        RegisterClassCallbacks(T::kClassIDStatic, T::RegisterClass, initialize, nullptr, nullptr);
}

void InitializeObjectTestClasses()
{
    static bool initialized = false;
    if (initialized)
    {
        // Other suites in the same process rebuild the handler tables for
        // their own classes; put back the ones these tests expect.
        Object::InitializeAllClasses();
        CreateMessageHandlerTable();
        RecordingComponent::InitializeClass();
        BuildClassMessageTables();
        return;
    }
    initialized = true;

    CreatePersistentManager();
    RegisterNativeClasses();
    using namespace StandIns;
    RegisterIfMissing<Renderer>();
    RegisterIfMissing<MeshRenderer>();
    RegisterIfMissing<MeshFilter>();
    RegisterIfMissing<TextMesh>();
    RegisterIfMissing<Rigidbody>();
    RegisterIfMissing<Collider>();
    RegisterIfMissing<TerrainCollider>();
    RegisterIfMissing<Camera>();
    RegisterIfMissing<GUILayer>();
    RegisterIfMissing<GUIElement>();
    RegisterIfMissing<AudioBehaviour>();
    RegisterIfMissing<AudioSource>();
    RegisterIfMissing<AudioListener>();
    RegisterIfMissing<AudioFilter>();
    RegisterIfMissing<AudioLowPassFilter>();
    RegisterIfMissing<Collider2D>();
    RegisterIfMissing<CircleCollider2D>();
    RegisterIfMissing<Texture>();
    RegisterIfMissing<Texture2D>();
    RegisterIfMissing<Cubemap>();
    RegisterIfMissing<Texture3D>();
    RegisterIfMissing<RenderTexture>();
    RegisterIfMissing<AssetBundle>();
    RegisterIfMissing<InputManager>();
    RegisterIfMissing<RecordingComponent>(RecordingComponent::InitializeClass);

    Object::InitializeAllClasses();
    CreateMessageHandlerTable();
    Object::CallInitializeClass();
    BuildClassMessageTables();
    TagManager::ResetToDefaults();
}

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

void SetParent(GameObject& child, GameObject& parent)
{
    EXPECT_TRUE(child.GetTransform().SetParent(&parent.GetTransform(), kWorldPositionStays));
}

RecordingComponent& AddRecording(GameObject& go, const char* tag)
{
    RecordingComponent* c = static_cast<RecordingComponent*>(
        Object::CreateObjectOfClass(RecordingComponent::kClassIDStatic, 0, kMemBaseObject, kCreateObjectDefault));
    c->tag = tag;
    go.AddComponentInternal(c);
    return *c;
}
} // namespace ObjectTests
