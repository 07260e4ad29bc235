#pragma once

// Engine messages: named notifications that native code sends to components.
// Each message is one static EngineMessage record; its id is given when the
// message handler table numbers the registered messages at start-up.

#include <cstdint>
#include <cstring>

enum EngineMessageOptions : uint32_t
{
    kMessageOptionNone = 0,
    kSendToScripts = 1,       // script behaviours may receive it
    kNotNumbered = 2,         // never numbered, never dispatched
    kSkipDisabledScripts = 4, // a disabled script behaviour does not get it
};

// Parameter types above every class id; a class id as parameter type means
// the argument is an engine object of that class (or derived).
enum MessageParameterType : int
{
    kParamNone = 0,
    ParamInt = 100000,
    ParamBool = 100001,
    ParamFloat = 100002,
    ParamControllerColliderHit = 100003,
    ParamCollision = 100004,
    ParamVelocity = 100005,
    ParamRootMotion = 100006,
    ParamCollision2D = 100007,
};

class EngineMessage
{
public:
    // Appends the record to the process-wide registration list. Records are
    // meant to be static; one that goes away takes itself off the list again.
    EngineMessage(const char* name, uint32_t options, int parameterType, const char* scriptParameterTypeName = nullptr);
    ~EngineMessage();

    // Copies are plain values (the table keeps copies) and are not registered.
    EngineMessage(const EngineMessage& other);
    EngineMessage& operator=(const EngineMessage& other);

    const char* GetName() const { return name; }
    const char* GetScriptParameterTypeName() const { return scriptParameterTypeName; }
    int GetMessageID() const { return messageID; }
    int GetParameterType() const { return parameterType; }
    uint32_t GetOptions() const { return options; }
    bool HasOption(uint32_t option) const { return (options & option) != 0; }
    bool IsSendToScripts() const { return HasOption(kSendToScripts); }

    const char* name;
    const char* scriptParameterTypeName;
    int messageID; // -1 until numbered; -1 for ever with kNotNumbered
    int parameterType;
    uint32_t options;

private:
    friend void DestroyRegisteredMessageList();
    bool m_Registered;
};

// What a sender passes by reference with a message; the sender owns it and a
// handler may write into what the value points to.
struct MessageArgument
{
    int type = 0;
    uint64_t value = 0;
    void* scriptObject = nullptr;

    MessageArgument() = default;

    static MessageArgument Int(int v)
    {
        MessageArgument a;
        a.type = ParamInt;
        a.SetInt(v);
        return a;
    }
    static MessageArgument Bool(bool v)
    {
        MessageArgument a;
        a.type = ParamBool;
        a.SetInt(v ? 1 : 0);
        return a;
    }
    static MessageArgument Float(float v)
    {
        MessageArgument a;
        a.type = ParamFloat;
        a.SetFloat(v);
        return a;
    }
    // An engine object (type = its parameter class id) or a pointer to a record
    // (ParamCollision, ParamVelocity, ParamRootMotion, ParamCollision2D).
    static MessageArgument Pointer(int parameterType, void* p)
    {
        MessageArgument a;
        a.type = parameterType;
        a.SetPointer(p);
        return a;
    }
    static MessageArgument ScriptObject(int parameterType, void* object)
    {
        MessageArgument a;
        a.type = parameterType;
        a.scriptObject = object;
        return a;
    }

    int GetInt() const { return static_cast<int>(static_cast<int64_t>(value)); }
    bool GetBool() const { return GetInt() != 0; }
    float GetFloat() const
    {
        uint32_t bits = static_cast<uint32_t>(value);
        float f;
        std::memcpy(&f, &bits, sizeof(f));
        return f;
    }
    void* GetPointer() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(value)); }
    template <typename T>
    T* GetPointerAs() const
    {
        return static_cast<T*>(GetPointer());
    }

    void SetInt(int v) { value = static_cast<uint64_t>(static_cast<int64_t>(v)); }
    void SetFloat(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        value = bits;
    }
    void SetPointer(void* p) { value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }
};

// The process-wide registration list, in construction order. Valid until
// DestroyRegisteredMessageList.
struct RegisteredMessageNode
{
    EngineMessage* message;
    RegisteredMessageNode* next;
};
RegisteredMessageNode* GetRegisteredMessageList();
// Frees the list's nodes at shutdown (after the handler table went); the
// records themselves are static.
void DestroyRegisteredMessageList();

// The messages of the engine, in registration order.
extern EngineMessage kOnTriggerEnter;
extern EngineMessage kOnTriggerExit;
extern EngineMessage kOnTriggerStay;
extern EngineMessage kOnCollisionEnter;
extern EngineMessage kOnCollisionExit;
extern EngineMessage kOnCollisionStay;
extern EngineMessage kOnCollisionEnter2D;
extern EngineMessage kOnCollisionExit2D;
extern EngineMessage kOnCollisionStay2D;
extern EngineMessage kOnTriggerEnter2D;
extern EngineMessage kOnTriggerExit2D;
extern EngineMessage kOnTriggerStay2D;
extern EngineMessage kOnJointBreak;
extern EngineMessage kOnTransformChanged;
extern EngineMessage kOnBeforeTransformParentChanged;
extern EngineMessage kOnTransformParentChanged;
extern EngineMessage kOnTransformChildrenChanged;
extern EngineMessage kOnParticleCollision;
extern EngineMessage kOnDidModifyMeshValidity;
extern EngineMessage kOnDidModifyMeshDelete;
extern EngineMessage kOnDidModifyMeshBounds;
extern EngineMessage kOnDidModifyMesh;
extern EngineMessage kOnLayersChanged;
extern EngineMessage kOnDestroyedComponent;
extern EngineMessage kOnDidAddComponent;
extern EngineMessage kOnBecameVisible;
extern EngineMessage kOnBecameInvisible;
extern EngineMessage kOnWillRenderObject;
extern EngineMessage kOnPreCull;
extern EngineMessage kOnPostRender;
extern EngineMessage kOnPreRender;
extern EngineMessage kOnControllerColliderHit;
extern EngineMessage kOnAnimatorMove;
extern EngineMessage kOnAnimatorMoveBuiltin;
extern EngineMessage kOnAnimatorIK;
extern EngineMessage kForceRecreateCollider;
extern EngineMessage kRecreateRigidBodyDependencies2D;
extern EngineMessage kOnServerInitialized;
extern EngineMessage kOnPlayerConnected;
extern EngineMessage kOnConnectedToServer;
extern EngineMessage kOnPlayerDisconnected;
extern EngineMessage kOnDisconnectedFromServer;
extern EngineMessage kOnFailedToConnect;
extern EngineMessage kOnFailedToConnectToMasterServer;
extern EngineMessage kOnDisconnectedFromMasterServer;
extern EngineMessage kOnMasterServerEvent;
extern EngineMessage kOnLevelWasLoaded;
extern EngineMessage kOnApplicationPause;
extern EngineMessage kOnApplicationFocus;
extern EngineMessage kOnApplicationQuit;
extern EngineMessage kOnTerrainChanged;
extern EngineMessage kSetLightmapIndex;
extern EngineMessage kShiftLightmapIndex;
extern EngineMessage kOnDidModifyAnimatorController;
extern EngineMessage kOnDidModifyMotion;
extern EngineMessage kOnDidVelocityChange;
extern EngineMessage kOnDidModifyAvatar;
extern EngineMessage kOnRectTransformRemoved;
extern EngineMessage kOnRectTransformDimensionsChange;
extern EngineMessage kOnCanvasGroupChanged;
extern EngineMessage kOnCanvasHierarchyChanged;
