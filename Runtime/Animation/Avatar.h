#pragma once

// The asset that tells the animator how a model's hierarchy is built: one
// avatar constant tree (skeleton and poses, the humanoid description, the
// root-motion data) in the asset's own block allocator, and the texts of its
// identifiers. Animators that built their runtime from it sit in its users
// list and hear "OnDidModifyAvatar" when it is reloaded or destroyed.

#include <cstdint>
#include <string>

#include "Runtime/Core/BaseClasses/NamedObject.h"
#include "Runtime/Core/BaseClasses/UserList.h"
#include "Runtime/Kinetra/BlobTransfer.h"
#include "Runtime/Kinetra/ChainedAllocator.h"
#include "Runtime/Serialize/ObjectSerialize.h"

namespace kinetra
{
struct AvatarConstant;
}

class Avatar : public NamedObject
{
    REGISTER_DERIVED_CLASS(Avatar, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr uint64_t kBlockSize = 4096;

    Avatar(MemLabelId label, ObjectCreationMode mode);
    // Tells the users first, then unlinks them and frees the whole tree at once.
    ~Avatar() override;

    // Null before the asset is read (or after a read was refused).
    kinetra::AvatarConstant* GetAsset() { return m_Avatar; }
    const kinetra::AvatarConstant* GetAsset() const { return m_Avatar; }
    bool IsHuman() const;
    // For avatars built at run time: the constant must live in GetAllocator().
    void SetAsset(kinetra::AvatarConstant* constant) { m_Avatar = constant; }
    UserList& GetUsers() { return m_Users; }
    kinetra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    void SetAvatarSize(uint32_t size) { m_AvatarSize = size; }
    kinetra::NameTable& GetNameTable() { return m_TOS; }
    // The text an identifier was made from; empty when unknown.
    const std::string& StringFromID(uint32_t id) const { return kinetra::NameTableLookup(m_TOS, id); }
    // Why the last read was refused; empty after a sound one.
    const std::string& GetReadFailure() const { return m_ReadFailure; }

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    // Rebuilds a human index array whose length disagrees with the human skeleton.
    void CheckConsistency() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass();

private:
    kinetra::AvatarConstant* GetOrCreateAsset();
    void NotifyUsers();
    // Drops the tree and the names (a refused read leaves no half-built constant).
    void ClearAsset();

    kinetra::memory::ChainedAllocator m_Allocator{kBlockSize};
    kinetra::AvatarConstant* m_Avatar = nullptr;
    kinetra::NameTable m_TOS;
    uint32_t m_AvatarSize = 0;
    UserList m_Users;
    std::string m_ReadFailure;
};

// Old names of avatar constant fields, read into the new ones (registered once either way).
void RegisterAvatarFieldNameConversions();
void RegisterAvatarClass();
