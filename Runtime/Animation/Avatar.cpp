/*
 * Loads one avatar constant tree from a stream into the asset's block allocator, checks it, and
 * throws it away again if the read failed. Transfer does the reading; AwakeAfterLoad then messages
 * the users, and the destructor messages them a last time. The constant lives in m_Allocator, so
 * m_Avatar has to be nulled whenever that allocator is reset.
 */
#include "Runtime/Animation/Avatar.h"

#include <new>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Kinetra/AvatarConstant.h"
#include "Runtime/Serialize/FieldNameConversion.h"

IMPLEMENT_CLASS(Avatar)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

Avatar::Avatar(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Users(this)
{
}

Avatar::~Avatar()
{
    // Users hear of the change while the tree is still allocated; after the Reset below, any
    // pointer they kept into it would dangle.
    NotifyUsers();
    m_Users.Clear();
    m_TOS.clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

bool Avatar::IsHuman() const
{
    return m_Avatar != nullptr && kinetra::AvatarHasHuman(*m_Avatar);
}

void Avatar::NotifyUsers()
{
    MessageArgument none;
    m_Users.SendMessage(kOnDidModifyAvatar, none);
}

void Avatar::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    NotifyUsers();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    // The allocator is passed along so that a rebuilt array has the same lifetime as the tree it
    // belongs to.
    if (m_Avatar != nullptr)
        kinetra::RepairHumanSkeletonIndexArray(*m_Avatar, m_Allocator);
}

kinetra::AvatarConstant* Avatar::GetOrCreateAsset()
{
    if (m_Avatar == nullptr)
        m_Avatar = kinetra::memory::NewRecord<kinetra::AvatarConstant>(m_Allocator, 16);
    return m_Avatar;
}

void Avatar::ClearAsset()
{
    m_Avatar = nullptr;
    m_TOS.clear();
    m_Allocator.Reset();
}

template <class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Reference remapping needs only the base class fields, so the constant and the names are
    // skipped.
    if constexpr (std::is_same_v<TransferFunction, ReferenceRemapper>)
        return;
    else if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        // A stack default is enough to describe the layout, so m_Avatar and m_Allocator stay
        // untouched.
        kinetra::AvatarConstant defaults;
        transfer.Transfer(defaults, "m_Avatar");
        kinetra::TransferNameTable(m_TOS, "m_TOS", transfer);
    }
    else
    {
        transfer.Transfer(m_AvatarSize, "m_AvatarSize");
        // Space is reserved only for a first read, which is why m_AvatarSize is transferred before
        // the tree.
        if (m_Avatar == nullptr)
        {
            uint64_t reservation = m_AvatarSize;
            // A damaged size reserves no more than the rest of the stream can describe.
            if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
                reservation = kinetra::CappedConstantReservation(m_AvatarSize, transfer.GetCursor().GetBytesLeft());
            m_Allocator.Reserve(reservation);
        }
        kinetra::BlobTransferContext context;
        context.allocator = &m_Allocator;
        // The context is a local, so the previous user data must be put back before this block
        // ends.
        void* previous = transfer.GetUserData();
        transfer.SetUserData(&context);
        if (kinetra::AvatarConstant* constant = GetOrCreateAsset())
            transfer.Transfer(*constant, "m_Avatar");
        else
        {
            // Without storage the field is still read, into a throwaway, so that m_TOS starts at
            // the right stream position.
            kinetra::AvatarConstant discarded;
            transfer.Transfer(discarded, "m_Avatar");
        }
        transfer.SetUserData(previous);
        kinetra::TransferNameTable(m_TOS, "m_TOS", transfer);

        if constexpr (std::is_same_v<TransferFunction, StreamedBinaryRead>)
        {
            // The most specific reason wins, and the null test must precede Check, which
            // dereferences m_Avatar.
            m_ReadFailure.clear();
            if (!context.failure.empty())
                m_ReadFailure = "m_Avatar." + context.failure;
            else if (transfer.GetCursor().IsOutOfBounds())
                m_ReadFailure = "its data ends early";
            else if (m_Avatar == nullptr)
                m_ReadFailure = "no storage for the constant";
            else if (const char* reason = m_Avatar->Check())
                m_ReadFailure = std::string("m_Avatar: ") + reason;
            if (!m_ReadFailure.empty())
            {
                ErrorStringObject(
                    FormatString("The Avatar '%s' could not be read: %s.", GetName(), m_ReadFailure.c_str()),
                    GetInstanceID());
                // m_ReadFailure outlives the clearing, so GetReadFailure can still explain why
                // GetAsset returns null.
                ClearAsset();
            }
        }
    }
}

void RegisterAvatarFieldNameConversions()
{
    RegisterFieldNameConversion("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterFieldNameConversion("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void Avatar::InitializeClass()
{
    RegisterAvatarFieldNameConversions();
}

void RegisterAvatarClass()
{
    if (!ClassCallbacksRegistered(ClassID(Avatar)))
        RegisterClassCallbacks(ClassID(Avatar), &Avatar::RegisterClass, &Avatar::InitializeClass, nullptr, nullptr);
    // The module list runs after start-up has walked the callbacks: register now too.
    if (Object::ClassIDToRTTI(ClassID(Avatar)) == nullptr)
        Avatar::RegisterClass();
    // Registering the class directly does not run InitializeClass, so the conversions are added
    // here as well.
    RegisterAvatarFieldNameConversions();
}
