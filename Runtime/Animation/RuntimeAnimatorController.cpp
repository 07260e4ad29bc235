/*
 * Keeps a controller asset linked to its users and to the clips it refers to, and passes messages
 * on to those users.
 */
#include "Runtime/Animation/RuntimeAnimatorController.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Messages/EngineMessage.h"

IMPLEMENT_ABSTRACT_CLASS(RuntimeAnimatorController)
IMPLEMENT_OBJECT_SERIALIZE(RuntimeAnimatorController)

RuntimeAnimatorController::RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode),
      m_Users(this),
      m_ClipLinks(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController()
{
    // Must come before the lists are cleared, since the message travels through m_Users.
    NotifyUsers(kOnDidModifyAnimatorController);
    m_ClipLinks.Clear();
    m_Users.Clear();
}

void RuntimeAnimatorController::NotifyUsers(const EngineMessage& message)
{
    MessageArgument none;
    m_Users.SendMessage(message, none);
}

void RuntimeAnimatorController::RelinkClips()
{
    // The list comes from a pure virtual method, so don't call this from the base constructor or
    // destructor. Old links are cleared first, so repeated calls don't pile up.
    const AnimationClipList clips = GetReferencedClips();
    m_ClipLinks.Clear();
    m_ClipLinks.Reserve(int(clips.size()));
    for (const PPtr<AnimationClip>& reference : clips)
    {
        if (reference.IsNull())
            continue;
        if (AnimationClip* clip = reference)
            clip->AddUser(m_ClipLinks);
    }
}

void RegisterRuntimeAnimatorControllerClass()
{
    if (Object::ClassIDToRTTI(RuntimeAnimatorController::GetClassIDStatic()) == nullptr)
        RuntimeAnimatorController::RegisterClass();
}
