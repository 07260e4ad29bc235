#include "Runtime/Core/BaseClasses/Internal/TransformAccess.h"

#include <algorithm>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"

Transform* ComponentToTransform(Orvex::Component* component)
{
    // Nearly always a plain transform: its exact class skips the derivation table.
    if (component != nullptr && component->GetClassID() == ClassID(Transform))
        return static_cast<Transform*>(component);
    return dynamic_pptr_cast<Transform>(component);
}

Orvex::Component* TransformToComponent(Transform* transform)
{
    return transform;
}

Orvex::GameObject* GetTransformGameObject(Transform& transform)
{
    // A transform its object does not hold as its own (data can leave a
    // second one behind) belongs to no object here: a walk of the hierarchy
    // by game objects would otherwise come back to that object for ever.
    Orvex::GameObject* go = transform.GetGameObjectPtr();
    return go != nullptr && go->GetTransformPtr() == &transform ? go : nullptr;
}

Transform* GetTransformParent(Transform& transform)
{
    return transform.GetParent();
}

int GetTransformChildCount(Transform& transform)
{
    return transform.GetChildrenCount();
}

Transform* GetTransformChild(Transform& transform, int index)
{
    return transform.GetChild(index);
}

void MergeTransformInto(Transform& from, Transform& to, bool withValues)
{
    to.SetHasChangeReceivers(from.GetHasChangeReceivers());

    Transform* parent = from.GetParent();
    if (parent != nullptr)
    {
        from.SetParentInternal(nullptr);
        if (to.GetParent() == nullptr)
        {
            Transform::iterator entry = parent->FindChildEntry(&from);
            if (entry != parent->end())
                *entry = Transform::TransformLink(&to);
            to.SetParentInternal(parent);
        }
        else
        {
            parent->RemoveChildEntry(&from);
        }
    }

    Transform::TransformList& fromChildren = from.GetChildrenInternal();
    Transform::TransformList& toChildren = to.GetChildrenInternal();
    for (size_t i = 0; i < fromChildren.size(); i++)
    {
        Transform* child = fromChildren[i].Resolve();
        if (child == nullptr)
            continue;
        bool alreadyChild =
            std::find(toChildren.begin(), toChildren.end(), Transform::TransformLink(child)) != toChildren.end();
        if (alreadyChild)
            continue;
        toChildren.push_back(Transform::TransformLink(child));
        child->SetParentInternal(&to);
    }
    fromChildren.clear();

    if (withValues)
    {
        to.SetLocalValuesInternal(from.GetLocalPosition(), from.GetLocalRotation(), from.GetLocalScale());
        to.AddPendingChangeMask(kPositionChanged | kRotationChanged | kScaleChanged);
        to.UpdateScaleKind();
    }
}

void RemoveTransformFromParent(Transform& transform)
{
    transform.RemoveFromParent(true);
}
