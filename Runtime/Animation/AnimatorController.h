#pragma once

// The compiled state-machine asset animators play: one controller constant
// tree, the clips its blend-tree leaves play and the texts of its
// identifiers. On load it builds the bindings of its clips once and links to
// the clips, so a changed clip reaches every animator playing it.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/ChainedAllocator.h"

class AnimatorController : public RuntimeAnimatorController
{
    REGISTER_DERIVED_CLASS(AnimatorController, RuntimeAnimatorController)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr uint64_t kBlockSize = 4096;

    AnimatorController(MemLabelId label, ObjectCreationMode mode);
    // Users hear of it first; the constant and the bindings go with the allocator.
    ~AnimatorController() override;

    // Field-name conversions of older files and the clip-change handler.
    static void InitializeClass();

    // Links the clips and builds the bindings, once.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override {}

    kinetra::ControllerConstant* GetAsset() override { return m_Controller; }
    kinetra::AnimationSetBindings* GetAnimationSetBindings() override { return m_AnimationSetBindings; }
    AnimationClipList GetAnimationClips() const override { return m_AnimationClips; }
    std::string StringFromID(uint32_t id) const override { return kinetra::NameTableLookup(m_TOS, id); }
    AnimationClipList GetReferencedClips() const override { return m_AnimationClips; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Building a controller from code: the tree lives in the asset's allocator.
    kinetra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetController(kinetra::ControllerConstant* controller) { m_Controller = controller; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetControllerSize(uint32_t size) { m_ControllerSize = size; }
    kinetra::NameTable& GetNameTable() { return m_TOS; }
    AnimationClipList& GetClipList() { return m_AnimationClips; }
    // Why the last read was refused; empty after a sound one.
    const std::string& GetReadFailure() const { return m_ReadFailure; }

private:
    AnimationClipList m_AnimationClips;
    kinetra::memory::ChainedAllocator m_Allocator{kBlockSize};
    kinetra::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    kinetra::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    kinetra::NameTable m_TOS;
    std::string m_ReadFailure;
};

// Registers the class (after its base) and its handler and conversions, once.
void RegisterAnimatorControllerClass();
