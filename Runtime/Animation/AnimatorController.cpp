/*
 * Holds a state-machine controller as one constant tree inside the object's own allocator, and
 * reads, checks, writes and frees that tree. TransferRead takes in serialized data and accepts the
 * tree only once it agrees with the clip list; writing, type description and reference remapping
 * share Transfer. AwakeAfterLoad then builds the clip bindings from the accepted tree in the same
 * allocator, so tree and bindings are freed together. Users are notified when a motion message
 * reaches the controller and again when it is destroyed.
 */
#include "Runtime/Animation/AnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Core/BaseClasses/CallbackList.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Kinetra/ControllerConstant.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(AnimatorController)

namespace
{
void OnAnimatorControllerClipModified(Object* receiver, int, MessageArgument&)
{
    static_cast<AnimatorController*>(receiver)->NotifyUsers(kOnDidModifyAnimatorController);
}

// Every leaf's clip index (offset plus position) must lie in the clip list.
const char* CheckControllerLeafClips(const kinetra::ControllerConstant& controller, size_t clipCount)
{
    using namespace kinetra;
    for (uint32_t m = 0; m < controller.m_StateMachineCount; ++m)
    {
        const StateMachineConstant* machine =
            ConstantAt(controller.m_StateMachineArray, controller.m_StateMachineCount, m);
        for (uint32_t s = 0; machine != nullptr && s < machine->m_StateConstantCount; ++s)
        {
            const StateConstant* state = ConstantAt(machine->m_StateConstantArray, machine->m_StateConstantCount, s);
            const LeafInfoConstant* leaves = state != nullptr ? state->m_LeafInfoArray.Get() : nullptr;
            // The sum is taken in 64 bits because a 32-bit one could wrap: offset 0xFFFFFFFF with
            // count 2 would become 1 and pass. With 4 clips, offset 2 and count 2 gives 4 and is
            // accepted, while offset 3 and count 2 gives 5 and is refused. Null machines, states
            // and leaf arrays are skipped, not reported.
            for (uint32_t i = 0; leaves != nullptr && i < state->m_MotionSetCount; ++i)
                if (uint64_t(leaves[i].m_IndexOffset) + leaves[i].m_Count > clipCount)
                    return "a state's leaf clips lie past the clip list";
        }
    }
    return nullptr;
}
} // namespace

AnimatorController::AnimatorController(MemLabelId label, ObjectCreationMode mode)
    : RuntimeAnimatorController(label, mode)
{
}

AnimatorController::~AnimatorController()
{
    // Must come before anything is released: users are told while the tree and the bindings still
    // exist.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_TOS.clear();
    // The constant tree and the bindings live in the blocks.
    m_AnimationSetBindings = nullptr;
    m_Controller = nullptr;
    m_Allocator.Reset();
    AnimationClipList().swap(m_AnimationClips);
}

void AnimatorController::InitializeClass()
{
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterFieldNameConversion("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterFieldNameConversion("StateConstant", "m_ID", "m_PathID");
    // Needs the message table to exist, which is why RegisterAnimatorControllerClass may put this
    // whole method off.
    RegisterMessageHandler(ClassID(AnimatorController), kOnDidModifyMotion, OnAnimatorControllerClipModified, 0);
}

void AnimatorController::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Bindings are built once per object, so a repeated awake keeps the existing ones. A failed
    // read leaves no tree, and then none are built.
    if (m_AnimationSetBindings != nullptr || m_Controller == nullptr)
        return;
    RelinkClips();
    const AnimationClipList clips = GetAnimationClips();
    m_AnimationSetBindings = CreateAnimationSetBindings(m_Controller, clips, m_Allocator);
}

template <class TransferFunction>
void AnimatorController::Transfer(TransferFunction& transfer)
{
    // A reference pass visits just the base class and the clip list; the size, the tree and the
    // name table are left out of it.
    constexpr bool kReferences = std::is_same_v<TransferFunction, ReferenceRemapper>;
    Super::Transfer(transfer);
    if constexpr (!kReferences)
        transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (std::is_same_v<TransferFunction, StreamedBinaryWrite>)
    {
        // Writing a controller without a tree creates an empty one and keeps it, so a write can
        // change the object: m_Controller is normally no longer null afterwards.
        if (m_Controller == nullptr)
        {
            m_Allocator.Reserve(m_ControllerSize);
            m_Controller = kinetra::memory::NewRecord<kinetra::ControllerConstant>(m_Allocator);
        }
        kinetra::BlobTransferContext blob;
        blob.allocator = &m_Allocator;
        // The blob context is a local variable, so the earlier user data has to be put back before
        // this block ends or the writer would keep a dangling pointer.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&blob);
        if (m_Controller != nullptr)
            transfer.Transfer(*m_Controller, "m_Controller");
        else
        {
            kinetra::ControllerConstant defaults;
            transfer.Transfer(defaults, "m_Controller");
        }
        transfer.SetUserData(previous);
    }
    else if constexpr (!kReferences)
    {
        // Described from a default tree that lives only during the pass.
        kinetra::ControllerConstant defaults;
        transfer.Transfer(defaults, "m_Controller");
    }
    if constexpr (!kReferences)
        kinetra::TransferNameTable(m_TOS, "m_TOS", transfer);
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
}

void AnimatorController::TransferWrite(StreamedBinaryWrite& writer)
{
    Transfer(writer);
}

void AnimatorController::TransferReferences(ReferenceRemapper& visitor)
{
    Transfer(visitor);
}

void AnimatorController::TransferTypeTree(TypeTreeBuilder& builder)
{
    builder.BeginField("Base", Object::ClassIDToString(GetClassID()).c_str(), this, 0);
    builder.SetVersion(2);
    Transfer(builder);
    builder.EndField();
}

// Reads the fields in the order Transfer writes them: size, tree, name table, clips, alignment. A
// change of order in one must be made in the other.
void AnimatorController::TransferRead(StreamedBinaryRead& reader)
{
    Super::Transfer(reader);
    reader.Transfer(m_ControllerSize, "m_ControllerSize");
    // A damaged size reserves no more than the rest of the stream can describe.
    if (m_Controller == nullptr)
        m_Allocator.Reserve(kinetra::CappedConstantReservation(m_ControllerSize, reader.GetCursor().GetBytesLeft()));
    std::string failure;
    // The result stays in a local until all checks have passed, so m_Controller is never set to a
    // rejected tree.
    kinetra::ControllerConstant* controller =
        kinetra::ReadConstantTree<kinetra::ControllerConstant>(reader, m_Allocator, "m_Controller", failure);
    kinetra::TransferNameTable(m_TOS, "m_TOS", reader);
    reader.Transfer(m_AnimationClips, "m_AnimationClips");
    reader.Align();
    // Tested once after the last field, so a stream that ends early in any of them is caught here.
    // A reason already given by the tree is kept.
    if (failure.empty() && reader.GetCursor().IsOutOfBounds())
        failure = "its data ends early or holds a damaged count";
    // The leaf check has to wait until here because the clip list is stored after the tree.
    if (failure.empty())
        if (const char* reason = CheckControllerLeafClips(*controller, m_AnimationClips.size()))
            failure = FormatString("m_Controller: %s", reason);
    // Also clears the reason left by an earlier read when this one succeeds.
    m_ReadFailure = failure;
    if (failure.empty())
    {
        m_Controller = controller;
        return;
    }
    ErrorStringObject(FormatString("The AnimatorController '%s' could not be read: %s.", GetName(), failure.c_str()),
                      GetInstanceID());
    m_Controller = nullptr;
    // Without a constant the recorded size means nothing, and a damaged one must not size a later write.
    m_ControllerSize = 0;
    // Names and clips were read even though the tree was refused, so they are dropped too and the
    // controller is left empty, not half filled.
    m_TOS.clear();
    m_AnimationClips.clear();
    // Bindings already built keep their blocks.
    if (m_AnimationSetBindings == nullptr)
        m_Allocator.Reset();
}

void RegisterAnimatorControllerClass()
{
    RegisterRuntimeAnimatorControllerClass();
    // At start-up the class waits for the class phases like any other: its
    // message handler needs the message table, which does not exist yet.
    if (GetMessageHandlerTable().GetMessageCount() == 0)
    {
        // The check keeps a second early call from registering the callbacks twice;
        // InitializeClass is handed over as a callback instead of being run here.
        if (!ClassCallbacksRegistered(ClassID(AnimatorController)))
            RegisterClassCallbacks(ClassID(AnimatorController), &AnimatorController::RegisterClass,
                                   &AnimatorController::InitializeClass, nullptr, nullptr);
        return;
    }
    // A class that already has its type information was registered before, so later calls do
    // nothing.
    if (Object::ClassIDToRTTI(ClassID(AnimatorController)) != nullptr)
        return;
    AnimatorController::RegisterClass();
    AnimatorController::InitializeClass();
}
