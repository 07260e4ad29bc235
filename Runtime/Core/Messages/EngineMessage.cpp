#include "Runtime/Core/Messages/EngineMessage.h"

#include "Runtime/Core/Memory/MemoryMacros.h"

namespace
{
// A plain pointer, not an object with a destructor: the list outlives every
// static record, and nodes are only freed on the shutdown path.
RegisteredMessageNode* gRegisteredHead = nullptr;
RegisteredMessageNode* gRegisteredTail = nullptr;

void AppendToRegisteredList(EngineMessage* message)
{
    RegisteredMessageNode* node = ORVEX_NEW(RegisteredMessageNode, kMemPermanent);
    node->message = message;
    node->next = nullptr;
    if (gRegisteredTail != nullptr)
        gRegisteredTail->next = node;
    else
        gRegisteredHead = node;
    gRegisteredTail = node;
}

void RemoveFromRegisteredList(EngineMessage* message)
{
    RegisteredMessageNode* previous = nullptr;
    for (RegisteredMessageNode* node = gRegisteredHead; node != nullptr; previous = node, node = node->next)
    {
        if (node->message != message)
            continue;
        if (previous != nullptr)
            previous->next = node->next;
        else
            gRegisteredHead = node->next;
        if (gRegisteredTail == node)
            gRegisteredTail = previous;
        ORVEX_DELETE(node, kMemPermanent);
        return;
    }
}
} // namespace

EngineMessage::EngineMessage(const char* name_, uint32_t options_, int parameterType_,
                             const char* scriptParameterTypeName_)
    : name(name_),
      scriptParameterTypeName(scriptParameterTypeName_),
      messageID(-1),
      parameterType(parameterType_),
      options(options_),
      m_Registered(true)
{
    AppendToRegisteredList(this);
}

EngineMessage::~EngineMessage()
{
    if (m_Registered)
        RemoveFromRegisteredList(this);
}

EngineMessage::EngineMessage(const EngineMessage& other)
    : name(other.name),
      scriptParameterTypeName(other.scriptParameterTypeName),
      messageID(other.messageID),
      parameterType(other.parameterType),
      options(other.options),
      m_Registered(false)
{
}

EngineMessage& EngineMessage::operator=(const EngineMessage& other)
{
    name = other.name;
    scriptParameterTypeName = other.scriptParameterTypeName;
    messageID = other.messageID;
    parameterType = other.parameterType;
    options = other.options;
    return *this;
}

RegisteredMessageNode* GetRegisteredMessageList()
{
    return gRegisteredHead;
}

void DestroyRegisteredMessageList()
{
    RegisteredMessageNode* node = gRegisteredHead;
    while (node != nullptr)
    {
        RegisteredMessageNode* next = node->next;
        // A record destroyed later must not look for its node any more.
        node->message->m_Registered = false;
        ORVEX_DELETE(node, kMemPermanent);
        node = next;
    }
    gRegisteredHead = nullptr;
    gRegisteredTail = nullptr;
}

// Class ids of the parameter types below.
enum
{
    kClassGameObject = 1,
    kClassComponent = 2,
    kClassMesh = 43,
    kClassRigidbody2D = 50,
    kClassCollider2D = 53,
    kClassCollider = 56,
};

// All definitions live in this one file so that they are constructed in this
// order by one static initializer.
EngineMessage kOnTriggerEnter("OnTriggerEnter", kSendToScripts, kClassCollider);
EngineMessage kOnTriggerExit("OnTriggerExit", kSendToScripts, kClassCollider);
EngineMessage kOnTriggerStay("OnTriggerStay", kSendToScripts, kClassCollider);
EngineMessage kOnCollisionEnter("OnCollisionEnter", kSendToScripts, ParamCollision);
EngineMessage kOnCollisionExit("OnCollisionExit", kSendToScripts, ParamCollision);
EngineMessage kOnCollisionStay("OnCollisionStay", kSendToScripts, ParamCollision);
EngineMessage kOnCollisionEnter2D("OnCollisionEnter2D", kSendToScripts, ParamCollision2D);
EngineMessage kOnCollisionExit2D("OnCollisionExit2D", kSendToScripts, ParamCollision2D);
EngineMessage kOnCollisionStay2D("OnCollisionStay2D", kSendToScripts, ParamCollision2D);
EngineMessage kOnTriggerEnter2D("OnTriggerEnter2D", kSendToScripts, kClassCollider2D);
EngineMessage kOnTriggerExit2D("OnTriggerExit2D", kSendToScripts, kClassCollider2D);
EngineMessage kOnTriggerStay2D("OnTriggerStay2D", kSendToScripts, kClassCollider2D);
EngineMessage kOnJointBreak("OnJointBreak", kSendToScripts, ParamFloat);
EngineMessage kOnTransformChanged("OnTransformChanged", kMessageOptionNone, ParamInt);
EngineMessage kOnBeforeTransformParentChanged("OnBeforeTransformParentChanged", kSendToScripts, kParamNone);
EngineMessage kOnTransformParentChanged("OnTransformParentChanged", kSendToScripts, kParamNone);
EngineMessage kOnTransformChildrenChanged("OnTransformChildrenChanged", kSendToScripts, kParamNone);
EngineMessage kOnParticleCollision("OnParticleCollision", kSendToScripts, kClassGameObject);
EngineMessage kOnDidModifyMeshValidity("OnDidModifyMeshValidity", kMessageOptionNone, kParamNone);
EngineMessage kOnDidModifyMeshDelete("OnDidModifyMeshDelete", kMessageOptionNone, kClassMesh);
EngineMessage kOnDidModifyMeshBounds("OnDidModifyMeshBounds", kMessageOptionNone, kParamNone);
EngineMessage kOnDidModifyMesh("OnDidModifyMesh", kMessageOptionNone, kParamNone);
EngineMessage kOnLayersChanged("OnLayersChanged", kMessageOptionNone, kParamNone);
EngineMessage kOnDestroyedComponent("OnDestroyedComponent", kNotNumbered, kParamNone);
EngineMessage kOnDidAddComponent("OnDidAddComponent", kMessageOptionNone, kClassComponent);
EngineMessage kOnBecameVisible("OnBecameVisible", kSendToScripts, kParamNone);
EngineMessage kOnBecameInvisible("OnBecameInvisible", kSendToScripts, kParamNone);
EngineMessage kOnWillRenderObject("OnWillRenderObject", kSendToScripts | kSkipDisabledScripts, kParamNone);
EngineMessage kOnPreCull("OnPreCull", kSendToScripts | kSkipDisabledScripts, kParamNone);
EngineMessage kOnPostRender("OnPostRender", kSendToScripts | kSkipDisabledScripts, kParamNone);
EngineMessage kOnPreRender("OnPreRender", kSendToScripts | kSkipDisabledScripts, kParamNone);
EngineMessage kOnControllerColliderHit("OnControllerColliderHit", kSendToScripts, ParamControllerColliderHit);
EngineMessage kOnAnimatorMove("OnAnimatorMove", kSendToScripts | kSkipDisabledScripts, kParamNone);
EngineMessage kOnAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", kMessageOptionNone, ParamRootMotion);
EngineMessage kOnAnimatorIK("OnAnimatorIK", kSendToScripts | kSkipDisabledScripts, ParamInt);
EngineMessage kForceRecreateCollider("ForceRecreateCollider", kMessageOptionNone, kParamNone);
EngineMessage kRecreateRigidBodyDependencies2D("RecreateRigidBodyDependencies2D", kMessageOptionNone,
                                               kClassRigidbody2D);
EngineMessage kOnServerInitialized("OnServerInitialized", kSendToScripts, ParamInt, "NetworkPlayer");
EngineMessage kOnPlayerConnected("OnPlayerConnected", kSendToScripts, ParamInt, "NetworkPlayer");
EngineMessage kOnConnectedToServer("OnConnectedToServer", kSendToScripts, kParamNone);
EngineMessage kOnPlayerDisconnected("OnPlayerDisconnected", kSendToScripts, ParamInt, "NetworkPlayer");
EngineMessage kOnDisconnectedFromServer("OnDisconnectedFromServer", kSendToScripts, ParamInt, "NetworkDisconnection");
EngineMessage kOnFailedToConnect("OnFailedToConnect", kSendToScripts, ParamInt, "NetworkConnectionError");
EngineMessage kOnFailedToConnectToMasterServer("OnFailedToConnectToMasterServer", kSendToScripts, ParamInt,
                                               "NetworkConnectionError");
EngineMessage kOnDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", kSendToScripts, ParamInt,
                                              "NetworkDisconnection");
EngineMessage kOnMasterServerEvent("OnMasterServerEvent", kSendToScripts, ParamInt, "MasterServerEvent");
EngineMessage kOnLevelWasLoaded("OnLevelWasLoaded", kSendToScripts, ParamInt);
EngineMessage kOnApplicationPause("OnApplicationPause", kSendToScripts, ParamBool);
EngineMessage kOnApplicationFocus("OnApplicationFocus", kSendToScripts, ParamBool);
EngineMessage kOnApplicationQuit("OnApplicationQuit", kSendToScripts, kParamNone);
EngineMessage kOnTerrainChanged("OnTerrainChanged", kSendToScripts, ParamInt, "TerrainChangedFlags");
EngineMessage kSetLightmapIndex("SetLightmapIndex", kSendToScripts, ParamInt);
EngineMessage kShiftLightmapIndex("ShiftLightmapIndex", kSendToScripts, ParamInt);
EngineMessage kOnDidModifyAnimatorController("OnDidModifyAnimatorController", kMessageOptionNone, kParamNone);
EngineMessage kOnDidModifyMotion("OnDidModifyMotion", kMessageOptionNone, kParamNone);
EngineMessage kOnDidVelocityChange("OnDidVelocityChange", kSkipDisabledScripts, ParamVelocity);
EngineMessage kOnDidModifyAvatar("OnDidModifyAvatar", kMessageOptionNone, kParamNone);
EngineMessage kOnRectTransformRemoved("OnRectTransformRemoved", kSendToScripts, kParamNone);
EngineMessage kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", kSendToScripts, kParamNone);
EngineMessage kOnCanvasGroupChanged("OnCanvasGroupChanged", kSendToScripts, kParamNone);
EngineMessage kOnCanvasHierarchyChanged("OnCanvasHierarchyChanged", kSendToScripts, kParamNone);
