#pragma once

// Transform: a game object's place in the scene. Local rotation, position and
// scale relative to the parent, an ordered child list, the change notification
// that tells components and the whole subtree that something moved, and the
// world-space queries with a per-transform cache of the local-to-world matrix.
//
// Sections of Transform.cpp: class glue and lifecycle; hierarchy edits;
// local and deferred setters; notification; path lookup; world queries and
// world setters; matrices and the matrix cache.
//
// Main thread only. Parent and child links are lazy references: a loaded
// hierarchy resolves them only when it is walked.

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "Runtime/Core/BaseClasses/Component.h"
// Component's inline owner accessors need the complete game object.
#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/TransformType.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Utilities/ModuleSlot.h"
#include "Runtime/Serialize/ObjectSerialize.h"

class EngineMessage;
struct MessageArgument;

// Bits of the change mask handed to Transform::SendTransformChanged and
// delivered with "OnTransformChanged".
enum TransformChangeMask
{
    kPositionChanged = 1,
    kRotationChanged = 2,
    kScaleChanged = 8,
    kParentChanged = 32,
    kAwakeOrLayoutChanged = 64, // AwakeAfterLoad, and rect layout moves
    kSiblingOrderChanged = 128,
    kChangedThroughAncestor = 256, // only in the masks passed down to children
    kPositionAndRotationChanged = kPositionChanged | kRotationChanged,
    kTRSChanged = kPositionChanged | kRotationChanged | kScaleChanged,
};

// Options of Transform::SetParent.
enum SetParentOption
{
    kWorldPositionStays = 1,
    kLocalPositionStays = 2,      // what the script API passes to keep local values; nothing more
    kDisableTransformChanged = 8, // no notification, no keep-world adjustment
};

class Transform : public Orvex::Component
{
    REGISTER_DERIVED_CLASS(Transform, Component)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef PPtr<Transform> TransformLink;
    typedef DynamicArray<TransformLink> TransformList;
    typedef TransformList::iterator iterator;

    Transform(MemLabelId label, ObjectCreationMode mode);
    ~Transform() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    uint32_t GetMessageInterestMask() override;
    void SetGameObjectMessageMask(uint32_t mask) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // ---- Hierarchy -------------------------------------------------------
    // Returns false (nothing changed) when either game object is being
    // destroyed or activated, or when newParent is this or a descendant.
    bool SetParent(Transform* newParent, int options = kWorldPositionStays);
    Transform* GetParent() const { return m_Father.Resolve(); }
    const TransformLink& GetParentLink() const { return m_Father; }
    int GetChildrenCount() const { return int(m_Children.size()); }
    // No bounds check; the script binding checks.
    Transform* GetChild(int index) const { return m_Children[index].Resolve(); }
    Transform& GetChildRef(int index) const { return *GetChild(index); }
    iterator begin() { return m_Children.begin(); }
    iterator end() { return m_Children.end(); }

    void MoveToFirstSibling();
    // Takes this transform out of its parent's list; the parent link stays.
    void RemoveFromParent(bool notify);
    // Erases one entry (order kept); nothing when the child is not listed.
    void RemoveChildEntry(Transform* child);
    // The entry of child, or end().
    iterator FindChildEntry(Transform* child);

    int GetParentDepth() const;
    // True when other is this transform or one of its ancestors.
    bool IsSelfOrDescendantOf(const Transform* other) const;

    // Slash-separated name path below this transform; ".." climbs, a leading
    // '/' searches from the roots. Null when nothing matches.
    Transform* FindDescendantByPath(std::string_view path);

    // To the owner's components, then each child's subtree in order (pre-order).
    void BroadcastMessageToHierarchy(const EngineMessage& message, MessageArgument& data);

    // ---- Local values ----------------------------------------------------
    const Quaternionf& GetLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetLocalPosition() const { return m_LocalPosition; }
    const Vector3f& GetLocalScale() const { return m_LocalScale; }

    void SetLocalPosition(const Vector3f& position);
    // Normalized; a length below 1e-5 gives the identity.
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalEulerAngles(const Vector3f& degrees);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // Record a change without notifying and without clearing the matrix cache;
    // SendPendingChanges on this transform or an ancestor delivers it.
    void SetLocalPositionDeferred(const Vector3f& position);
    void SetLocalRotationDeferred(const Quaternionf& rotation);
    void SetLocalScaleDeferred(const Vector3f& scale);
    void SendPendingChanges();

    // ---- Notification ----------------------------------------------------
    // The single path by which changes are announced; walks the whole subtree.
    void SendTransformChanged(int mask);
    void UpdateScaleKind();
    TransformType GetScaleKind() const { return TransformType(m_InternalTransformType); }
    void InvalidateCachedMatrices();
    bool HasCachedMatrix() const { return m_HasCachedTransformMatrix != 0; }
    // Keeps the world matrix of a root without one, worked out by the caller
    // from the current local values exactly as CalculateLocalToWorldMatrix
    // would: matrix with its translation replaced by the local position (a
    // renderer moving the matrix of its last update). The position goes in
    // from its own fields, so no wider load waits on the narrow stores.
    void SetCachedRootMatrix(const Matrix4x4f& matrix, TransformType type)
    {
        m_CachedTransformMatrix = matrix;
        m_CachedTransformMatrix.m_Data[12] = m_LocalPosition.x;
        m_CachedTransformMatrix.m_Data[13] = m_LocalPosition.y;
        m_CachedTransformMatrix.m_Data[14] = m_LocalPosition.z;
        m_CachedTransformType = uint8_t(type);
        m_HasCachedTransformMatrix = 1;
    }
    int GetPendingChangeMask() const { return m_PendingChangeMask; }
    bool GetHasChangeReceivers() const { return m_HasChangeReceivers != 0; }

    // ---- World queries (no cache) -----------------------------------------
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& outPosition, Quaternionf& outRotation) const;
    TransformType GetPositionRotationAndType(Vector3f& outPosition, Quaternionf& outRotation) const;
    Matrix3x3f GetWorldRotationAndScale() const;
    // World scale without the rotation; may hold skew.
    Matrix3x3f GetWorldScale() const;
    Vector3f GetLossyScale() const;

    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    // The world position that would put localPoint on worldTarget.
    Vector3f ComputeMoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint) const;

    // ---- World setters -----------------------------------------------------
    // Inline: a root moved with its kept receiver holding goes no further.
    void SetPosition(const Vector3f& position);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetRotationRaw(const Quaternionf& rotation);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    // Local scale that reproduces the recorded world rotation-and-scale under
    // the current parent; no notification.
    void SetLocalScaleFromWorldMatrix(const Matrix3x3f& worldRotationAndScale);
    void MoveLocalPointTo(const Vector3f& worldTarget, const Vector3f& localPoint);
    // angle in radians; a (near) zero axis does nothing.
    void RotateAroundWorldAxis(const Vector3f& worldAxis, float angle);

    // ---- Matrices ----------------------------------------------------------
    // Fills the cache of this transform and of every uncached ancestor on the way.
    TransformType CalculateLocalToWorldMatrix(Matrix4x4f& out);
    Matrix4x4f GetLocalToWorldMatrix();
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    TransformType GetWorldScaleMatrix(Matrix4x4f& out);
    // For renderers that keep non-uniform scale out of the matrix.
    TransformType CalculateMatrixSplitScale(Matrix4x4f& outMatrix, Matrix4x4f& outScaleMatrix,
                                            float& outUniformScale) const;
    // CalculateLocalToWorldMatrix, and when its type has non-uniform scale
    // also CalculateMatrixSplitScale's two matrices (else those are left as
    // they are); a root builds its rotation once for both.
    TransformType CalculateLocalToWorldMatrixAndSplitScale(Matrix4x4f& out, Matrix4x4f& outWithoutScale,
                                                           Matrix4x4f& outScaleMatrix);

    // ---- For the game object's repair and merge code -------------------------
    TransformList& GetChildrenInternal() { return m_Children; }
    // Sets the parent link only (no list edit, no notification).
    void SetParentInternal(Transform* parent) { m_Father = parent; }
    void SetHasChangeReceivers(bool value) { m_HasChangeReceivers = value ? 1 : 0; }
    void AddPendingChangeMask(int mask) { m_PendingChangeMask = uint8_t(m_PendingChangeMask | mask); }
    // Stores local values as they are (loading, merging); no notification.
    void SetLocalValuesInternal(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);

    // Structural self-check for tests: every child links back here and is
    // listed once, and the parent lists this transform.
    bool Validate() const;

private:
    // T(t) R(q) S(s), or T(t) R(q) when the scale kind is NoScale.
    void GetLocalMatrix(Matrix4x4f& out) const;
    TransformType CalculateLocalToWorldMatrixDeep(Matrix4x4f& out);
    void SendBeforeParentChangedToHierarchy();
    void SendChildrenChangedTo(Transform* parent);
    Vector3f InverseTransformPointWithoutParent(const Vector3f& point) const;
    // The owner's OnTransformChanged, through the receiver kept from the last
    // send while the receivers' version and the destroy generation hold and
    // the owner link names the owner it was kept for.
    // SendChangeToComponents keeps it anew first.
    void SendChangeToComponents(GameObject& go, MessageArgument& argument);
    void SendChangeToKeptReceiver(GameObject& go, MessageArgument& argument);
    bool KeptReceiverHolds() const;
    bool PendingNoneAndReceivers() const;
    // SendTransformChanged(kPositionChanged) when nothing is pending and the
    // kept receiver holds; otherwise false, and nothing done.
    bool SendPositionChangeToKeptReceiver();
    void SendChangeToChildren(int mask);
    void SetPositionUnderParent(const Vector3f& position);

    // A kept send's copies of what a handler may change, beside its argument:
    // the argument's address goes to the handler, so they stay in memory and
    // only a handler that changed who receives has them read back.
    struct KeptSend
    {
        MessageArgument argument;
        GameObject* owner;
        uint32_t version;
        uint32_t generation;
        uint32_t index;
        int messageID;
    };

    void BreakHierarchyLoops();

    // In three runs, so that a moved root touches few cache lines: what a
    // renderer's refresh of a moved root reads alone (rotation, scale, the
    // matrix it keeps), what it and the position setter both read, then what
    // the setter's change send reads alone.
    Quaternionf m_LocalRotation;
    Vector3f m_LocalScale;
    Matrix4x4f m_CachedTransformMatrix; // valid only while m_HasCachedTransformMatrix is set
    Vector3f m_LocalPosition;
    uint8_t m_CachedTransformType; // TransformType of the cached matrix
    uint8_t m_HasCachedTransformMatrix;
    // Side by side: a move tests both with one load (PendingNoneAndReceivers).
    uint8_t m_PendingChangeMask;     // recorded by the deferred setters, not yet sent
    uint8_t m_HasChangeReceivers;    // 1: some component of the owner handles "OnTransformChanged"; else 0
    uint8_t m_InternalTransformType; // scale kind of the local scale: 0, 1, 2 or 6
    uint8_t m_KeptReceiverIndex;     // in the owner's component list
    TransformLink m_Father;
    uint32_t m_KeptReceiversVersion = 0; // 0: nothing kept
    uint32_t m_KeptReceiversGeneration = 0;
    int m_KeptOwnerID = 0;               // the owner link's id when kept
    Component* m_KeptReceiver = nullptr; // null: no component receives it
    MessageHandlerFunction m_KeptReceiverHandler = nullptr;
    GameObject* m_KeptOwner = nullptr; // what the owner link resolved to when kept
    TransformList m_Children;
};

// With nothing destroyed since, an unchanged owner id is the kept owner, alive:
// resolving the link would give it again.
inline bool Transform::KeptReceiverHolds() const
{
    return m_KeptReceiversVersion == GetMessageReceiversVersion() &&
           m_KeptReceiversGeneration == GetObjectDestroyGeneration() && GetGameObjectInstanceID() == m_KeptOwnerID;
}

// Nothing pending and the owner has change receivers, in one compare of the
// two adjacent bytes (the receivers' byte is only ever 0 or 1).
inline bool Transform::PendingNoneAndReceivers() const
{
    uint16_t both;
    std::memcpy(&both, &m_PendingChangeMask, sizeof(both));
    constexpr uint16_t kReceiversOnly = std::endian::native == std::endian::little ? 0x0100 : 0x0001;
    return both == kReceiversOnly;
}

inline bool Transform::SendPositionChangeToKeptReceiver()
{
    if (!PendingNoneAndReceivers() || !KeptReceiverHolds())
        return false;
    m_HasCachedTransformMatrix = 0;
    if (m_KeptReceiver != nullptr)
    {
        KeptSend send{MessageArgument::Int(kPositionChanged),
                      m_KeptOwner,
                      m_KeptReceiversVersion,
                      m_KeptReceiversGeneration,
                      m_KeptReceiverIndex,
                      kOnTransformChanged.GetMessageID()};
        m_KeptReceiverHandler(m_KeptReceiver, send.messageID, send.argument);
        // After a handler that changed who receives, or destroyed anything,
        // the walk goes on after the receiver's index, as it would have (the
        // two tests joined, so the common case takes one branch).
        if (((GetMessageReceiversVersion() ^ send.version) | (GetObjectDestroyGeneration() ^ send.generation)) != 0)
            send.owner->SendMessageToComponentsFrom(send.messageID, send.argument, size_t(send.index) + 1);
    }
    // Read after the handler, which may have added children.
    if (!m_Children.empty())
        SendChangeToChildren(kPositionChanged | kChangedThroughAncestor);
    return true;
}

inline void Transform::SetPosition(const Vector3f& position)
{
    // A root's world position is its local one (a null link never resolves).
    if (!m_Father.IsNull())
    {
        SetPositionUnderParent(position);
        return;
    }
    m_LocalPosition = position;
    if (!SendPositionChangeToKeptReceiver())
        SendTransformChanged(kPositionChanged);
}

// Folds the scale kinds of a chain: bits 1 and 2 as given, bit 4 the parity of
// the mirroring transforms from t up to the root (walked only when the given
// type has bit 4), and bit 1 dropped when bit 2 is set.
TransformType CombineTransformType(TransformType type, const Transform* t);

// Searches the active game objects (tagged list first) for a name path; a
// leading '/' demands a root.
Transform* FindTransformByRootPath(std::string_view path);

// What the UI module's rect transforms do around a keep-world reparent. The UI
// module registers it; without it no rect transform exists.
class IRectTransformReparent
{
public:
    virtual ~IRectTransformReparent() = default;

    // Stores the rect transform's world position and rectangle (x, y, width, height).
    virtual void RecordWorldState(Transform& rectTransform, Vector3f& outWorldPosition, float outRect[4]) = 0;
    // Re-derives size and anchored position so the recorded world state holds
    // under the new parent.
    virtual void RestoreWorldState(Transform& rectTransform, const Vector3f& worldPosition, const float rect[4]) = 0;
};

class NullRectTransformReparent : public IRectTransformReparent
{
public:
    void RecordWorldState(Transform&, Vector3f&, float[4]) override {}
    void RestoreWorldState(Transform&, const Vector3f&, const float[4]) override {}
};

ORVEX_DEFINE_MODULE_SLOT(IRectTransformReparent, NullRectTransformReparent)

template <class TransferFunction>
void Transform::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_LocalRotation, "m_LocalRotation", 2048);
    transfer.Transfer(m_LocalPosition, "m_LocalPosition", 2048);
    transfer.Transfer(m_LocalScale, "m_LocalScale", 2048);
    if (transfer.IsReading())
        UpdateScaleKind();
    if ((transfer.GetFlags() & kIgnoreObjectLinks) == 0)
    {
        transfer.Transfer(m_Children, "m_Children", 65601);
        transfer.Transfer(m_Father, "m_Father", 65537);
    }
}
