/*
 * Keeps what one UI element draws and copies it into the batch list of its canvas. Setters and
 * messages only record dirty flags and enter the renderer in the canvas's pending set;
 * SyncToElements later writes the flagged values into the list. GatherCanvasRenderers rebuilds
 * that list from the hierarchy when its order is dirty, adding an end element for each mask and a
 * placeholder for each nested canvas. A slot ties a renderer to its element by index, and the
 * list's owners point back at the slots, so both sides must be cleared together. Gathering has to
 * run before synchronising.
 */
#include "Runtime/UI/CanvasRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/BaseClasses/GameObject.h"
#include "Runtime/Core/BaseClasses/GameObjectUtility.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Messages/EngineMessage.h"
#include "Runtime/Core/Messages/MessageHandler.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/RectTransform.h"

IMPLEMENT_CLASS(UI::CanvasRenderer)
IMPLEMENT_OBJECT_SERIALIZE(UI::CanvasRenderer)

namespace UI
{
using Orvex::Material;

namespace CanvasRendererCpp
{
constexpr int kCreatedFromCodeHideFlags = 13;

void OnTransformChangedHandler(Object* receiver, int, MessageArgument& argument)
{
    // The int is the change mask; it is there because InitializeClass registers this message with
    // ParamInt.
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(argument.GetInt());
}

void OnCanvasGroupChangedHandler(Object* receiver, int, MessageArgument&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}

Material* ResolveMaterial(int id)
{
    if (id == 0)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(id).Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Material)) ? static_cast<Material*>(object) : nullptr;
}

// The two-dimensional box of the bounds moved by matrix, as x, y, width, height.
void TransformedRect(const Matrix4x4f& matrix, const Vector3f& min, const Vector3f& max, CanvasBatchElement& e)
{
    // Written as a negated test so that a NaN component also ends here, together with an inverted
    // box such as one without vertices can have.
    if (!(min.x <= max.x && min.y <= max.y && min.z <= max.z))
    {
        e.rectX = e.rectY = e.rectWidth = e.rectHeight = 0.0f;
        return;
    }
    float lowX = INFINITY, lowY = INFINITY, highX = -INFINITY, highY = -INFINITY;
    // All eight corners are moved because a rotation can make any of them the extreme one. The
    // bits of corner choose max over min: 5 is binary 101 and takes max.x, min.y, max.z.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
        const Vector3f q = matrix.MultiplyPoint3(p);
        lowX = std::min(lowX, q.x);
        lowY = std::min(lowY, q.y);
        highX = std::max(highX, q.x);
        highY = std::max(highY, q.y);
    }
    e.rectX = lowX;
    e.rectY = lowY;
    e.rectWidth = highX - lowX;
    e.rectHeight = highY - lowY;
}

bool IsAncestorOf(const Transform& ancestor, const Transform& t)
{
    // Starts at the parent, so a transform is not its own ancestor.
    for (const Transform* p = t.GetParent(); p != nullptr; p = p->GetParent())
        if (p == &ancestor)
            return true;
    return false;
}
} // namespace CanvasRendererCpp

CanvasRenderer::CanvasRenderer(MemLabelId label, ObjectCreationMode mode)
    : Super(label, mode),
      m_Color(1.0f, 1.0f, 1.0f, 1.0f),
      m_MaterialID(0),
      m_MaskMaterialID(0),
      m_UnmaskMaterialID(0),
      m_TextureID(0),
      m_DirtyFlags(0),
      m_IsMask(0),
      m_CanvasID(0),
      m_CanvasMoved(0)
{
    // Lets code that reaches a slot through a list's owners get back to the renderer.
    m_ElementSlot.renderer = this;
    m_MaskEndSlot.renderer = this;
}

CanvasRenderer::~CanvasRenderer()
{
    // The owners entries point at slots inside this object, so they must be cleared before its
    // memory goes.
    RemoveElements();
    DestroyStencilMaterials();
    // Takes this renderer out of the pending set, which holds plain pointers.
    if (Canvas* canvas = GetCanvas())
        canvas->RemoveDirtyRenderer(this);
}

// The canvas is kept as an instance id and looked up on each call, so a destroyed canvas reads as
// null instead of leaving a stale pointer.
Canvas* CanvasRenderer::GetCanvas() const
{
    if (m_CanvasID == 0)
        return nullptr;
    Object* object = PPtr<Object>::FromInstanceID(m_CanvasID).Resolve();
    return object != nullptr && object->IsDerivedFrom(ClassID(Canvas)) ? static_cast<Canvas*>(object) : nullptr;
}

void CanvasRenderer::SetCanvas(Canvas* canvas)
{
    m_CanvasID = canvas != nullptr ? canvas->GetInstanceID() : 0;
}

void CanvasRenderer::InitializeClass()
{
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnTransformChanged, CanvasRendererCpp::OnTransformChangedHandler,
                           ParamInt);
    RegisterMessageHandler(ClassID(CanvasRenderer), kOnCanvasGroupChanged,
                           CanvasRendererCpp::OnCanvasGroupChangedHandler, 0);
}

// Flags add up until a sync clears them. Without a canvas they are only stored, and the renderer
// enters a pending set at the next call made while it has one.
void CanvasRenderer::AddFlags(uint16_t flags)
{
    m_DirtyFlags = uint16_t(m_DirtyFlags | flags);
    if (Canvas* canvas = GetCanvas())
        canvas->AddDirtyRenderer(this);
}

Canvas* CanvasRenderer::FindCanvas() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? static_cast<Canvas*>(FindComponentInParents(*go, ClassID(Canvas))) : nullptr;
}

// For a canvas that is going away: the id and slots that refer to it are reset without touching
// its list, unlike RemoveElement, which also clears the owners entry and marks the list dirty.
void CanvasRenderer::ForgetCanvas(Canvas* canvas)
{
    if (canvas != nullptr && m_CanvasID == canvas->GetInstanceID())
        m_CanvasID = 0;
    if (m_ElementSlot.list != nullptr && m_ElementSlot.list->canvas == canvas)
        m_ElementSlot.Reset();
    if (m_MaskEndSlot.list != nullptr && m_MaskEndSlot.list->canvas == canvas)
        m_MaskEndSlot.Reset();
}

void CanvasRenderer::SetColor(const ColorRGBAf& color)
{
    if (color.r != m_Color.r || color.g != m_Color.g || color.b != m_Color.b || color.a != m_Color.a)
        m_Color = color;
    // Even an equal colour rebuilds: the script side relies on it.
    AddFlags(kDirtyColor | kDirtyGeometry);
}

void CanvasRenderer::SetVertices(const UIVertex* vertices, int count)
{
    // A negative count is treated as 0 and empties the element.
    count = std::max(count, 0);
    if (size_t(count) != m_Vertices.size())
    {
        // Swapping with an empty vector releases the old storage, so a shrunken element does not
        // keep its largest size.
        std::vector<UIVertex>().swap(m_Vertices);
        m_Vertices.resize(size_t(count));
    }
    // With a null source the vertices are zeroed if the count changed, and otherwise keep their
    // old values.
    if (count > 0 && vertices != nullptr)
        std::memcpy(static_cast<void*>(m_Vertices.data()), vertices, size_t(count) * sizeof(UIVertex));
    // Batch elements borrow the address of m_Vertices, which may just have moved, so
    // kDirtyVertices must be raised along with the bounds and rectangle that follow from the
    // positions.
    AddFlags(kDirtyVertices | kDirtyBounds | kDirtyRect | kDirtyGeometry);
}

void CanvasRenderer::SetMaterial(Object* material, Object* texture)
{
    const int materialID = material != nullptr ? material->GetInstanceID() : 0;
    const int textureID = texture != nullptr ? texture->GetInstanceID() : 0;
    const bool materialChanged = materialID != m_MaterialID;
    const bool textureChanged = textureID != m_TextureID;
    if (materialChanged)
    {
        m_MaterialID = materialID;
        // The stencil copies are made from the old material, so they go with it. A change of
        // texture alone keeps them, as the texture is passed to the elements separately.
        DestroyStencilMaterials();
        if (m_IsMask)
            CreateStencilMaterials();
    }
    m_TextureID = textureID;
    // Setting the same pair again costs no rebuild.
    if (!materialChanged && !textureChanged)
        return;
    AddFlags(kDirtyMaterial | kDirtyGeometry);
}

void CanvasRenderer::SetIsMask(bool isMask)
{
    if (isMask == (m_IsMask != 0))
        return;
    m_IsMask = isMask ? 1 : 0;
    if (isMask)
        CreateStencilMaterials();
    else
        DestroyStencilMaterials();
    // The next gathering adds or drops the mask-end element.
    OnTransformChanged(kSiblingOrderChanged);
    // Needed on its own, because OnTransformChanged returns without raising flags once the list's
    // order is dirty.
    AddFlags(kDirtyMaterial | kDirtyGeometry);
}

// Resets vertices, colour, material and texture but not the mask state: a cleared mask stays a
// mask and gets new stencil copies when SetMaterial gives it a material.
void CanvasRenderer::Clear()
{
    if (!m_Vertices.empty())
        std::vector<UIVertex>().swap(m_Vertices);
    if (m_Color.r != 1.0f || m_Color.g != 1.0f || m_Color.b != 1.0f || m_Color.a != 1.0f)
        m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    if (m_MaterialID != 0)
    {
        m_MaterialID = 0;
        DestroyStencilMaterials();
    }
    m_TextureID = 0;
    AddFlags(0x66d);
}

// Builds two copies of the material: one for the mask element and one for the element that ends
// the mask. The ids are overwritten without destroying earlier copies, so callers have to enter
// with none. A material that does not resolve leaves the ids as they are.
void CanvasRenderer::CreateStencilMaterials()
{
    Material* source = CanvasRendererCpp::ResolveMaterial(m_MaterialID);
    if (source == nullptr)
        return;
    static const FastPropertyName stencil("_Stencil");
    static const FastPropertyName stencilOp("_StencilOp");
    static const FastPropertyName readMask("_StencilReadMask");
    static const FastPropertyName writeMask("_StencilWriteMask");
    static const FastPropertyName colorMask("_ColorMask");
    const bool hasStencil = source->HasProperty(stencil.index);
    const float stencilValue = hasStencil ? source->GetFloat(stencil.index) : 0.0f;
    const int s = int(stencilValue);
    // The new level keeps the outer masks' bits and adds the next one. For s = 0 the level is 1
    // and the write mask 1; for s = 1 they are 3 and 2; for s = 3 they are 7 and 4. This works out
    // to one extra bit when s is 0 or a run of low set bits.
    const float level = float(s | (s + 1));

    Material* mask = Material::CreateMaterialCopy(*source, CanvasRendererCpp::kCreatedFromCodeHideFlags);
    if (mask->HasProperty(stencilOp.index))
        mask->SetFloat(stencilOp.index, 2.0f);
    // Reading only the outer bits leaves the bit this mask is about to write out of the
    // comparison.
    if (hasStencil && mask->HasProperty(readMask.index))
        mask->SetFloat(readMask.index, stencilValue);
    if (hasStencil && mask->HasProperty(writeMask.index))
        mask->SetFloat(writeMask.index, float(s + 1));
    if (hasStencil)
        mask->SetFloat(stencil.index, level);
    m_MaskMaterialID = mask->GetInstanceID();

    Material* unmask = Material::CreateMaterialCopy(*source, CanvasRendererCpp::kCreatedFromCodeHideFlags);
    unmask->SetFloat(stencilOp.index, 1.0f);
    unmask->SetFloat(colorMask.index, 0.0f);
    // Here the full level is read, this mask's own bit included, while the write mask below limits
    // changes to that one bit and keeps the outer masks' bits.
    if (hasStencil && unmask->HasProperty(readMask.index))
        unmask->SetFloat(readMask.index, level);
    if (hasStencil && unmask->HasProperty(writeMask.index))
        unmask->SetFloat(writeMask.index, float(s + 1));
    if (hasStencil)
        unmask->SetFloat(stencil.index, level);
    m_UnmaskMaterialID = unmask->GetInstanceID();
}

// Ids are zeroed even when nothing resolves, so calling it again does nothing.
void CanvasRenderer::DestroyStencilMaterials()
{
    for (int32_t* id : {&m_MaskMaterialID, &m_UnmaskMaterialID})
    {
        if (Material* material = CanvasRendererCpp::ResolveMaterial(*id))
            DestroyObjectWithChecks(material);
        *id = 0;
    }
}

// Writes the flagged values into up to two elements, the renderer's own and its mask end. The
// order of the steps matters: the rectangle is computed from the matrix and bounds stored just
// before it. Most steps also mark the list's geometry dirty, which makes UpdateCanvas rebuild the
// meshes.
void CanvasRenderer::SyncToElements()
{
    CanvasBatchElement* element = m_ElementSlot.Element();
    CanvasBatchElement* maskEnd = m_MaskEndSlot.Element();
    // Without an element the flags are kept, so nothing is lost before the next gathering creates
    // one.
    if (m_DirtyFlags == 0 || (element == nullptr && maskEnd == nullptr))
        return;
    GameObject* go = GetGameObjectPtr();
    // An inactive renderer also keeps its flags, and SyncDirtyRenderers then leaves it pending;
    // flags in kDirtyEvenInactive let it through.
    if ((go == nullptr || !go->IsActive()) && (m_DirtyFlags & kDirtyEvenInactive) == 0)
        return;
    const uint16_t flags = m_DirtyFlags;
    // Lets a matrix or rectangle change pass without a rebuild: when the whole canvas moves, only
    // those two flags are raised and the meshes stay as they are.
    const bool geometry = (flags & kDirtyGeometry) != 0;
    struct Target
    {
        CanvasBatchElement* element;
        CanvasBatchData* list;
        int kind;
    };
    Target targets[2];
    int count = 0;
    // The element's kind is settled here once and later selects its material.
    if (element != nullptr)
        targets[count++] = {element, m_ElementSlot.list, m_IsMask ? kStencilMask : kStencilNone};
    if (maskEnd != nullptr)
        targets[count++] = {maskEnd, m_MaskEndSlot.list, kStencilMaskEnd};
    auto each = [&](auto&& apply, bool marksGeometry)
    {
        for (int i = 0; i < count; ++i)
        {
            apply(targets[i]);
            if (marksGeometry)
                targets[i].list->geometryDirty = 1;
        }
    };
    if (flags & kDirtyOrder)
    {
        // The mask end takes the order index of the main element, so the two share one; without a
        // main element it is -1.
        const int order = m_ElementSlot.HasElement() ? m_ElementSlot.elementIndex : -1;
        each([&](Target& t) { t.element->orderIndex = order; }, true);
    }
    if (flags & kDirtyMatrix)
    {
        const Matrix4x4f localToWorld = GetTransform().GetLocalToWorldMatrix();
        // Goes from the renderer's space through world space into the space of the canvas that
        // owns the list.
        each([&](Target& t) { MultiplyMatrices4x4(t.list->worldToLocal, localToWorld, t.element->matrix); }, geometry);
    }
    if (flags & kDirtyVertices)
        each(
            [&](Target& t)
            {
                // The element only borrows the vertices; they belong to the renderer and have to
                // outlive the next mesh build.
                t.element->vertices = m_Vertices.empty() ? nullptr : m_Vertices.data();
                t.element->vertexCount = int32_t(m_Vertices.size());
            },
            true);
    if (flags & kDirtyBounds)
    {
        // A default element supplies the starting bounds, so a renderer without vertices ends up
        // with the same bounds as an untouched element.
        CanvasBatchElement empty;
        Vector3f min = empty.boundsMin, max = empty.boundsMax;
        for (const UIVertex& v : m_Vertices)
        {
            min = Vector3f(std::min(min.x, v.position.x), std::min(min.y, v.position.y), std::min(min.z, v.position.z));
            max = Vector3f(std::max(max.x, v.position.x), std::max(max.y, v.position.y), std::max(max.z, v.position.z));
        }
        each(
            [&](Target& t)
            {
                t.element->boundsMin = min;
                t.element->boundsMax = max;
            },
            true);
    }
    if (flags & kDirtyRect)
        each(
            [&](Target& t) {
                CanvasRendererCpp::TransformedRect(t.element->matrix, t.element->boundsMin, t.element->boundsMax,
                                                   *t.element);
            },
            geometry);
    if (flags & kDirtyStencil)
        each([&](Target& t) { t.element->stencilKind = t.kind; }, true);
    if (flags & kDirtyColor)
        each([&](Target& t) { t.element->color = m_Color; }, true);
    if (flags & kDirtyGroupAlpha)
    {
        const Canvas* canvas = GetCanvas();
        // The walk stops below the canvas's own transform; the canvas's alpha is applied
        // separately when the meshes are built. Without a canvas it goes on to the root.
        Transform* stop = canvas != nullptr && canvas->GetGameObjectPtr() != nullptr
                              ? canvas->GetGameObjectPtr()->GetTransformPtr()
                              : nullptr;
        const float alpha = CalculateGroupAlpha(&GetTransform(), stop, 1.0f);
        each([&](Target& t) { t.element->groupAlpha = alpha; }, true);
    }
    if (flags & kDirtyMaterial)
        each(
            [&](Target& t)
            {
                // A mask draws with the mask copy and its end with the unmask copy, while a plain
                // element uses the material as set. The texture is the same for all.
                t.element->materialID = t.kind == kStencilMaskEnd ? m_UnmaskMaterialID
                                        : t.kind == kStencilMask  ? m_MaskMaterialID
                                                                  : m_MaterialID;
                t.element->textureID = m_TextureID;
            },
            true);
    // Cleared only after both elements are written; a remaining flag would make SyncDirtyRenderers
    // keep this renderer pending.
    m_DirtyFlags = 0;
}

void CanvasRenderer::MarkCanvasesOrderDirty(Canvas* canvas)
{
    canvas->SetOrderDirty(true);
    // A canvas with no elements of its own may not have gathered the
    // placeholder of the canvas below it yet.
    for (Canvas* c = canvas; c->GetBatchData().elements.empty() && c->GetParentCanvas() != nullptr;)
    {
        // The parent is marked before its own elements are looked at, so the climb ends with the
        // first canvas that has elements, itself included, or with the topmost one.
        c = c->GetParentCanvas();
        c->SetOrderDirty(true);
    }
}

// Decides how much work a transform change costs: only matrix and rectangle when the whole canvas
// moved, a new gathering when the parent or sibling order changed, and otherwise a rebuild of the
// geometry.
void CanvasRenderer::OnTransformChanged(int mask)
{
    if (m_CanvasMoved)
    {
        // Good for one message: it is reset whatever the mask says, and a change that did not come
        // through an ancestor takes the full path.
        m_CanvasMoved = 0;
        const Canvas* moved = GetCanvas();
        // A pixel-perfect canvas outside world space does not take the short way, so its geometry
        // is rebuilt after a move.
        const bool pixelPerfect =
            moved != nullptr && moved->GetRenderMode() != kRenderModeWorldSpace && moved->GetPixelPerfect();
        if ((mask & kChangedThroughAncestor) != 0 && !pixelPerfect)
        {
            // The whole canvas moved: the batched geometry stays valid.
            AddFlags(kDirtyMatrix | kDirtyRect);
            return;
        }
    }
    if (mask & kParentChanged)
    {
        // Must happen while the id still names the old canvas, or its pending set would keep this
        // renderer.
        if (Canvas* old = GetCanvas())
            old->RemoveDirtyRenderer(this);
        Canvas* found = FindCanvas();
        SetCanvas(found);
        if (found != nullptr)
        {
            MarkCanvasesOrderDirty(found);
            // The old list still holds this renderer's element; gathering that canvas again drops
            // it.
            if (m_ElementSlot.list != nullptr && m_ElementSlot.list != &found->GetBatchData())
                m_ElementSlot.list->orderDirty = 1;
        }
        else if (m_ElementSlot.list != nullptr)
            m_ElementSlot.list->orderDirty = 1;
    }
    if ((mask & kSiblingOrderChanged) && m_ElementSlot.list != nullptr)
        m_ElementSlot.list->orderDirty = 1;
    const Canvas* canvas = GetCanvas();
    // On a pixel-perfect canvas outside world space a move, rotation or scale is also reported to
    // the other components as a change of dimensions.
    if ((mask & (kPositionChanged | kRotationChanged | kScaleChanged)) != 0 && canvas != nullptr &&
        canvas->GetRenderMode() != kRenderModeWorldSpace && canvas->GetPixelPerfect())
    {
        MessageArgument none;
        GetGameObjectPtr()->SendMessageToComponents(kOnRectTransformDimensionsChange, none);
    }
    // The coming gathering adds the element anew and AddElement raises its flags, so raising them
    // here would be wasted.
    if (m_ElementSlot.list != nullptr && m_ElementSlot.list->orderDirty)
        return;
    AddFlags(kDirtyMatrix | kDirtyRect | kDirtyGeometry);
}

void CanvasRenderer::OnCanvasGroupChanged()
{
    // Group alpha is part of the built vertices, so the meshes have to be rebuilt as well.
    AddFlags(kDirtyGroupAlpha | kDirtyGeometry);
}

void CanvasRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    GameObject* go = GetGameObjectPtr();
    // Nothing to do when an element already exists. Otherwise the canvas is only found and marked;
    // the element itself is added by the next gathering.
    if (go == nullptr || !go->IsActive() || m_ElementSlot.HasElement() || (mode & 0x1) != 0)
        return;
    Canvas* found = FindCanvas();
    SetCanvas(found);
    if (found != nullptr)
        MarkCanvasesOrderDirty(found);
}

void CanvasRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_ElementSlot.list != nullptr)
        m_ElementSlot.list->orderDirty = 1;
}

void CanvasRenderer::RemoveElement(CanvasRendererSlot& slot)
{
    CanvasBatchData* list = slot.list;
    if (list == nullptr)
        return;
    // The entry is nulled rather than erased, because erasing would shift the ownerIndex of every
    // later slot. NumberCanvas skips such holes.
    if (slot.ownerIndex >= 0 && size_t(slot.ownerIndex) < list->owners.size())
        list->owners[size_t(slot.ownerIndex)] = nullptr;
    slot.Reset();
    // The element itself stays in the list until the next gathering clears it, which the order
    // flag asks for. The list pointer was saved because Reset has already run on the slot.
    list->geometryDirty = list->orderDirty = 1;
}

void CanvasRenderer::RemoveElements()
{
    RemoveElement(m_ElementSlot);
    RemoveElement(m_MaskEndSlot);
}

// Adds an element only if c is the nearest canvas above this renderer. Otherwise nothing is added
// and the other canvas is returned, which tells the gathering to put a placeholder there instead.
Canvas* CanvasRenderer::AddElement(int slotChoice, Canvas& c)
{
    Canvas* found = FindCanvas();
    SetCanvas(found);
    if (found != &c)
        return found;
    CanvasBatchData& list = c.GetBatchData();
    CanvasRendererSlot& slot = (slotChoice & kMaskEndSlot) != 0 ? m_MaskEndSlot : m_ElementSlot;
    list.elements.emplace_back();
    slot.list = &list;
    // Indices are stored because a growing vector moves its elements. The two differ once there
    // are placeholders, which have no owner: in a list of renderer, placeholder, renderer, the
    // last has elementIndex 2 and ownerIndex 1.
    slot.elementIndex = int32_t(list.elements.size() - 1);
    slot.ownerIndex = int32_t(list.owners.size());
    list.owners.push_back(&slot);
    list.geometryDirty = list.orderDirty = 1;
    // Puts the renderer in the pending set, so the sync that follows the gathering fills the new,
    // still default element.
    AddFlags(0x5ff);
    return found;
}

// Rebuilds the list in the order the renderers are found in the hierarchy. It also numbers the
// nested canvases by their first appearance and sorts the children by it, which is what lets
// nested sub-meshes be matched to children by position.
void GatherCanvasRenderers(Canvas& c)
{
    GameObject* root = c.GetGameObjectPtr();
    if (root == nullptr)
        return;
    std::vector<Orvex::Component*> found;
    GetComponentsInChildren(*root, true, ClassID(CanvasRenderer), found);
    CanvasBatchData& list = c.GetBatchData();
    list.Clear();
    // -1 marks a child that has no placeholder yet; the test further down relies on it.
    for (Canvas* child : c.GetChildCanvases())
        child->SetRenderOrderIndex(-1.0f);

    const Matrix4x4f& worldToLocal = list.worldToLocal;
    int placeholders = 0;
    std::vector<CanvasRenderer*> openMasks;
    for (Orvex::Component* component : found)
    {
        auto* r = static_cast<CanvasRenderer*>(component);
        // Masks still open form a stack, and one is closed when the next renderer is not below it.
        // For a mask M with child A and a following sibling B, the list becomes M, A, end of M, B.
        while (!openMasks.empty() &&
               !CanvasRendererCpp::IsAncestorOf(openMasks.back()->GetTransform(), r->GetTransform()))
        {
            openMasks.back()->AddElement(kMaskEndSlot, c);
            openMasks.pop_back();
        }
        // Masks of nested canvases are pushed too; AddElement turns their end element away because
        // their canvas is not c.
        if (r->GetIsMask())
            openMasks.push_back(r);
        Canvas* own = r->AddElement(kElementSlot, c);
        if (own == nullptr || own == &c)
            continue;
        Canvas* direct = own;
        // Climbs to the canvas directly below c: if c holds D and D holds E, a renderer in E leads
        // to D, whose own gathering deals with E.
        while (direct != nullptr && direct->GetParentCanvas() != &c)
            direct = direct->GetParentCanvas();
        // Null means the chain of parent canvases does not lead to c. An index other than -1 means
        // the child already has its placeholder, so it gets just one however many renderers it
        // has.
        if (direct == nullptr || direct->GetRenderOrderIndex() != -1.0f)
            continue;
        CanvasBatchElement placeholder;
        placeholder.nestedCanvas = 1;
        Transform& nestedTransform = direct->GetTransform();
        MultiplyMatrices4x4(worldToLocal, nestedTransform.GetLocalToWorldMatrix(), placeholder.matrix);
        // The nested canvas's rectangle stands in for its contents, so overlaps with elements
        // around it are still found.
        if (nestedTransform.IsDerivedFrom(ClassID(RectTransform)))
        {
            const Rectf rect = static_cast<RectTransform&>(nestedTransform).GetRect();
            placeholder.boundsMin = Vector3f(rect.x, rect.y, 0.0f);
            placeholder.boundsMax = Vector3f(rect.x + rect.width, rect.y + rect.height, 0.0f);
            CanvasRendererCpp::TransformedRect(placeholder.matrix, placeholder.boundsMin, placeholder.boundsMax,
                                               placeholder);
        }
        list.elements.push_back(placeholder);
        // Counts from 0 in list order, the order in which the placeholders were added.
        direct->SetRenderOrderIndex(float(placeholders++));
    }
    // Masks that reach to the end of the hierarchy are closed innermost first, as their levels
    // were opened.
    while (!openMasks.empty())
    {
        openMasks.back()->AddElement(kMaskEndSlot, c);
        openMasks.pop_back();
    }
    c.SortChildCanvases();
    // Follows the sort, because the numbering visits children in list order.
    AssignAbsoluteDepths(c);
    list.geometryDirty = 1;
    // Must come last: each AddElement above sets this flag again, and leaving it set would gather
    // on every update.
    list.orderDirty = 0;
}

namespace CanvasRendererCpp
{
// Numbers renderers in drawing order and enters a nested canvas where the element indices leave a
// gap, since placeholders have no owner. With element indices 0 and 2 and one child holding two
// slots, the first gets 0, the child's get 1 and 2, and the last gets 3.
void NumberCanvas(Canvas& c, int& counter)
{
    const std::vector<CanvasRendererSlot*>& owners = c.GetBatchData().owners;
    const std::vector<Canvas*>& children = c.GetChildCanvases();
    size_t nextChild = 0;
    int j = 0;
    for (CanvasRendererSlot* slot : owners)
    {
        // A removed element leaves a null entry, which takes no number.
        if (slot == nullptr)
            continue;
        while (slot->elementIndex > j && nextChild < children.size())
        {
            NumberCanvas(*children[nextChild++], counter);
            ++j;
        }
        slot->absoluteDepth = counter++;
        ++j;
    }
    // Children whose placeholders come after the last owned element, and those without one, are
    // numbered at the end.
    while (nextChild < children.size())
        NumberCanvas(*children[nextChild++], counter);
}
} // namespace CanvasRendererCpp

void AssignAbsoluteDepths(Canvas& c)
{
    int counter = 0;
    // Starts from the sorting canvas rather than c, so one gathering renumbers the whole tree from
    // 0 and the depths stay in one sequence across its canvases.
    CanvasRendererCpp::NumberCanvas(*c.GetSortingCanvas(), counter);
}
} // namespace UI
