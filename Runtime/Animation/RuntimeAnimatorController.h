#pragma once

// The asset an animator plays: it hands out the compiled controller, the
// bindings of its clips, its clip list and the texts of its identifiers. Two
// lists tie it to the animators that built their runtime from it and to the
// user lists of the clips it plays, so a change on either side reaches every
// animator concerned.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/UserList.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class AnimationClip;
class EngineMessage;
namespace kinetra
{
struct ControllerConstant;
struct AnimationSetBindings;
} // namespace kinetra

class RuntimeAnimatorController : public NamedObject
{
    REGISTER_DERIVED_ABSTRACT_CLASS(RuntimeAnimatorController, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::vector<PPtr<AnimationClip>> AnimationClipList;

    RuntimeAnimatorController(MemLabelId label, ObjectCreationMode mode);
    // Tells every user first, so animators drop their runtime while the lists still hold.
    ~RuntimeAnimatorController() override;

    virtual kinetra::ControllerConstant* GetAsset() = 0;
    // Null while none are built.
    virtual kinetra::AnimationSetBindings* GetAnimationSetBindings() = 0;
    // One entry per clip of the controller, in the order evaluation reports clip indices.
    virtual AnimationClipList GetAnimationClips() const = 0;
    // The text an identifier was made from; empty when unknown.
    virtual std::string StringFromID(uint32_t id) const = 0;
    // Links the clip-links list with the users list of every resolvable referenced clip, once each.
    virtual void RelinkClips();
    virtual AnimationClipList GetReferencedClips() const = 0;

    // Last user first.
    void NotifyUsers(const EngineMessage& message);
    UserList& GetUsers() { return m_Users; }
    UserList& GetClipLinks() { return m_ClipLinks; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    UserList m_Users;
    UserList m_ClipLinks;
};

// Registers the class (and its base) once; derived controllers call it first.
void RegisterRuntimeAnimatorControllerClass();
