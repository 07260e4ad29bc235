/*
 * Runs the art gallery: pages of picture titles with one small preview, page arrows, page marks
 * and an enlarged view. QZ_HudButtonArtGalleryLowResolution is the hub. It keeps the current page
 * and slot, and the titles, arrows and enlarged view call into it to change them. Views are
 * switched by adding elements to the HUD manager and removing them by name. A title works out
 * whether it is locked when it is added to the HUD, and the hub asks the title, so a page's titles
 * have to be added before its picture is chosen. Init builds the first page once after each Reset.
 */
#include "Game/Hud/QZ_HudArtGallery.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudBackgroundTexture.h"
#include "Game/Hud/QZ_HudManager.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector2;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace MT = MenuTexts;

namespace HudArtGalleryDetail
{
// The HUD element of a scene object, whether or not it is on the HUD.
template <class T = QZ_HudElement>
Ref<T> SceneElement(const std::string& name)
{
    // Searches the scene by object name, so it also finds elements that are off the HUD at the
    // moment. The result is null when there is no live object or it lacks the component.
    Ref<OrvexEngine::GameObject> go = OrvexEngine::GameObject::Find(Game::Text(name));
    return Game::Alive(go) ? go->GetComponent<T>() : nullptr;
}

// Goes through the scene rather than the HUD manager, because a title's lock state is also asked
// for while its page is off the HUD. The state is the one settled when the title was last added.
Ref<QZ_HudTextArtGallery> SlotElement(int32_t page, int32_t slot)
{
    return SceneElement<QZ_HudTextArtGallery>(MT::GallerySlotName(page, slot));
}

// The element's mesh size and click quad after its picture changed.
void Remeasure(QZ_HudElementTextured& e)
{
    // Without a renderer or a live material the old measurements stay as they are. Otherwise the
    // size is refreshed before the quad, so the quad is not rebuilt while meshDimensions still
    // describes the former picture.
    Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(e.get_renderer());
    if (!renderer || !Game::Alive(renderer->get_sharedMaterial()))
        return;
    e.meshDimensions = e.CalculateMeshDimensions();
    e.RecalculateHudQuad();
}

// Puts a picture on an element. Remeasure has to come last, since it turns back when the renderer
// has no live material and would otherwise measure the former mesh.
void ShowPicture(QZ_HudElementTextured& e, const Ref<OrvexEngine::Material>& atlas, const Ref<OrvexEngine::Mesh>& mesh)
{
    if (Ref<OrvexEngine::Renderer> renderer = ScriptRuntime::As<OrvexEngine::Renderer>(e.get_renderer()))
        renderer->set_sharedMaterial(atlas);
    if (Ref<OrvexEngine::MeshFilter> filter = e.GetComponent<OrvexEngine::MeshFilter>())
        filter->set_sharedMesh(mesh);
    Remeasure(e);
}

// Sets one focus neighbour, the direction being chosen by a pointer to member. A null from is
// skipped, so callers can pass elements that are off the HUD; a null to is stored and clears the
// link, as for the next arrow's left side on page 0.
void Link(const Ref<QZ_HudElement>& from, Ref<QZ_HudElement> QZ_HudElement::*direction, const Ref<QZ_HudElement>& to)
{
    if (from)
        (*from).*direction = to;
}
// The enlarged picture and its background: no touched look; a release goes back to the page.
void LeaveEnlargedViewOnRelease(QZ_HudButton& button, const Ref<QZ_HudButtonArtGalleryLowResolution>& display)
{
    // The button's own ApplyHudElementEffects is not called on this path, so neither element gets
    // its effects while the enlarged view is up.
    if (!button.isElementPressUpAndFingerReleased())
        return;
    button.PlaySound();
    if (display)
        display->HideHighRes();
}
} // namespace HudArtGalleryDetail
using namespace HudArtGalleryDetail;

// ---- Pictures and page marks --------------------------------------------------------------

TArtImage::~TArtImage() = default;

// The small and the enlarged mesh share the one atlas: whichever size is shown, SetMesh passes
// this same material.
Ref<TArtImage> TArtImage::New(Ref<OrvexEngine::Mesh> aLowRes, Ref<OrvexEngine::Mesh> aHighRes,
                              Ref<OrvexEngine::Material> aAtlas)
{
    Ref<TArtImage> image = ScriptRuntime::New<TArtImage>();
    image->LowResImage = aLowRes;
    image->HighResImage = aHighRes;
    image->Atlas = aAtlas;
    return image;
}

QZ_HudArtGalleryPageSelector::~QZ_HudArtGalleryPageSelector() = default;

// The base runs first because ShowMark measures only once isInitialized is set, and the filter is
// fetched before ShowMark because the mesh goes through it. Marks start unselected until
// HasChangedPage picks one.
void QZ_HudArtGalleryPageSelector::Initialize()
{
    QZ_HudElementTextured::Initialize();
    mMeshFilter = GetComponent<OrvexEngine::MeshFilter>();
    ShowMark(nonSelectedMesh);
}

void QZ_HudArtGalleryPageSelector::Activate()
{
    ShowMark(selectedMesh);
}

void QZ_HudArtGalleryPageSelector::Disactivate()
{
    ShowMark(nonSelectedMesh);
}

// The mesh is set even before the element is initialized. Measuring waits until it is, and also
// needs a live mesh.
void QZ_HudArtGalleryPageSelector::ShowMark(const Ref<OrvexEngine::Mesh>& mesh)
{
    if (mMeshFilter)
        mMeshFilter->set_sharedMesh(mesh);
    if (!Game::Alive(mesh) || !isInitialized)
        return;
    meshDimensions = CalculateMeshDimensions();
    RecalculateHudQuad();
}

QZ_HudArtGallerySelectorPages::~QZ_HudArtGallerySelectorPages() = default;

// Visits every mark without stopping at a match, since the mark of the page just left has to be
// turned off too. Marks are matched by their mPage and not by position, so their order in the
// array does not matter.
void QZ_HudArtGallerySelectorPages::HasChangedPage(int32_t aPage)
{
    if (!mPages)
        return;
    for (size_t i = 0; i < mPages.Length(); i++)
    {
        const Ref<QZ_HudArtGalleryPageSelector>& mark = mPages[i];
        if (!Game::Alive(mark))
            continue;
        if (mark->mPage == aPage)
            mark->Activate();
        else
            mark->Disactivate();
    }
}

// ---- The display and its pages -------------------------------------------------------------

QZ_HudButtonArtGalleryLowResolution::~QZ_HudButtonArtGalleryLowResolution() = default;

// Turns a page number into the address of that page's array field, or null outside 0 to mMaxPages
// - 1. If mMaxPages grows with no new entry in the table, the extra entries are null, which
// Picture treats as no picture.
ScriptRuntime::ArrayRef<Ref<TArtImage>>* QZ_HudButtonArtGalleryLowResolution::Page(int32_t aPage)
{
    ScriptRuntime::ArrayRef<Ref<TArtImage>>* pages[mMaxPages] = {&GalleryPage0, &GalleryPage1, &GalleryPage2,
                                                                 &GalleryPage3, &GalleryPage4, &GalleryPage5,
                                                                 &GalleryPage6, &GalleryPage7, &GalleryPage8};
    return aPage >= 0 && aPage < mMaxPages ? pages[aPage] : nullptr;
}

// Gives null for a page out of range, a page whose array is not set, or a slot past its end. On a
// page with three pictures, slot 2 is the last that yields one and slot 3 gives null. The
// const_cast is there only because Page is not const; nothing is changed through it.
Ref<TArtImage> QZ_HudButtonArtGalleryLowResolution::Picture(int32_t aPage, int32_t aSlot) const
{
    auto* pages = const_cast<QZ_HudButtonArtGalleryLowResolution*>(this)->Page(aPage);
    if (!pages || !*pages || aSlot < 0 || size_t(aSlot) >= pages->Length())
        return nullptr;
    return (*pages)[size_t(aSlot)];
}

// Does nothing until Initialize has found the HUD manager. Callers do not check whether the name
// is already up: SetMesh, for one, adds the arrows again after AddPageHudElements has done so.
void QZ_HudButtonArtGalleryLowResolution::AddByName(const std::string& name)
{
    if (mHudmanager)
        mHudmanager->AddHudElement(Game::Text(name));
}

void QZ_HudButtonArtGalleryLowResolution::RemoveByName(const std::string& name)
{
    if (mHudmanager)
        mHudmanager->RemoveHudElement(Game::Text(name));
}

bool QZ_HudButtonArtGalleryLowResolution::OnHud(const std::string& name)
{
    return mHudmanager && mHudmanager->HasHudElement(Game::Text(name));
}

// Unlike SceneElement, this yields null for an element that exists but is off the HUD. The focus
// links rely on that to tell which arrows a page has.
Ref<QZ_HudElement> QZ_HudButtonArtGalleryLowResolution::ElementOnHud(const std::string& name)
{
    return OnHud(name) ? mHudmanager->GetHudElement(Game::Text(name)) : nullptr;
}

// A title that cannot be found counts as locked. A false result therefore also means that
// SlotElement gives an element for the same page and slot.
bool QZ_HudButtonArtGalleryLowResolution::SlotLocked(int32_t aPage, int32_t aSlot)
{
    Ref<QZ_HudTextArtGallery> slot = SlotElement(aPage, aSlot);
    return !slot || slot->IsLocked();
}

void QZ_HudButtonArtGalleryLowResolution::ShowOwnPicture(const Ref<OrvexEngine::Material>& atlas,
                                                         const Ref<OrvexEngine::Mesh>& mesh)
{
    ShowPicture(*this, atlas, mesh);
}

// Order matters here: the manager has to be found before AddByName, which does nothing without it.
// The lookups are skipped when the base did not finish initializing.
void QZ_HudButtonArtGalleryLowResolution::Initialize()
{
    QZ_HudButton::Initialize();
    if (!isInitialized)
        return;
    mHudmanager = Game::FindObject<QZ_HudManager>();
    AddByName(Game::Utf8(get_gameObject()->get_name()));
    mHighHudElement = Game::FindObject<QZ_HudButtonArtGalleryHighResolution>();
    mSelectorPages = Game::FindObject<QZ_HudArtGallerySelectorPages>();
}

// Clearing mInit lets the next Init build the gallery again from page 0. Until then the locked
// picture stands in the preview, so no picture from an earlier visit is left showing.
void QZ_HudButtonArtGalleryLowResolution::Reset()
{
    QZ_HudButton::Reset();
    mInit = false;
    ShowOwnPicture(lockedAtlas, lockedMesh);
    mLastChangePageButton = Game::Text(MT::kGalleryPrevious);
}

// Opens the gallery on page 0, slot 0, and ignores further calls until Reset. The titles go on the
// HUD before SetMesh, which needs their lock state to choose between the picture and the locked
// one.
void QZ_HudButtonArtGalleryLowResolution::Init()
{
    if (mInit)
        return;
    mCurrentPage = 0;
    mCurrentSlot = 0;
    mPreviousPage = ElementOnHud(MT::kGalleryPrevious);
    mNextPage = ElementOnHud(MT::kGalleryNext);
    AddPageHudElements(0, true);
    if (mSelectorPages)
        mSelectorPages->HasChangedPage(0);
    SetMesh(0, 0, true);
    mInit = true;
}

// Puts a page's arrows and titles on the HUD, chooses the focus and links the neighbours. It only
// adds: an arrow left over from the page before is still up during this call, and
// LinkArrowsAfterPageChange takes it away afterwards. With resetFocus false, focus returns to the
// current slot.
void QZ_HudButtonArtGalleryLowResolution::AddPageHudElements(int32_t aPage, bool resetFocus)
{
    if (aPage != 0)
        AddByName(MT::kGalleryPrevious);
    if (aPage != mMaxPages - 1)
        AddByName(MT::kGalleryNext);
    Ref<QZ_HudElement> slots[kSlotsPerPage];
    for (int32_t s = 0; s < kSlotsPerPage; s++)
    {
        const std::string name = MT::GallerySlotName(aPage, s);
        AddByName(name);
        slots[s] = ElementOnHud(name);
        // Has to follow AddByName, because adding the title settles the lock state that
        // SetUnviewed reads. Opening a page thus counts its first title as viewed if it is
        // unlocked, whichever element gets the focus.
        if (s == 0)
            if (Ref<QZ_HudTextArtGallery> first = ScriptRuntime::As<QZ_HudTextArtGallery>(slots[0]))
                first->SetUnviewed();
    }
    Ref<QZ_HudElement> P = ElementOnHud(MT::kGalleryPrevious);
    Ref<QZ_HudElement> N = ElementOnHud(MT::kGalleryNext);
    Ref<QZ_HudElement> B = ElementOnHud(MT::kExtrasBack);
    if (mHudmanager)
    {
        // Focus goes to the first unlocked title. With none on the page it goes to the only arrow,
        // or, when there are two, to the arrow used last, so a player can keep paging the same way
        // through locked pages. If page 0 is all locked and only the next arrow is up, that arrow
        // gets it.
        Ref<String> focus;
        if (!resetFocus)
            focus = Game::Text(MT::GallerySlotName(aPage, mCurrentSlot));
        else if (Ref<String> first = FindFirstFocusedElement(aPage); first && first->GetLength() > 0)
            focus = first;
        else if (bool(P) != bool(N))
            focus = Game::Text(P ? MT::kGalleryPrevious : MT::kGalleryNext);
        else
            focus = mLastChangePageButton;
        mHudmanager->SetFocus(focus);
    }
    mPreviousPage = P;
    mNextPage = N;

    // The last title is the one next to the arrows, so the arrows lead back to it.
    const Ref<QZ_HudElement>& E5 = slots[kSlotsPerPage - 1];
    // With both arrows up, down from the last title goes to the previous arrow. The next arrow
    // takes that place only when it stands alone.
    if (P)
    {
        P->mUpHudElement = E5;
        P->mLeftHudElement = E5;
        Link(E5, &QZ_HudElement::mDownHudElement, P);
    }
    if (N)
        N->mUpHudElement = E5;
    // Only the next arrow is up, as when the gallery opens on page 0. The return is needed: the
    // loop further down would set the titles' right neighbour to the previous arrow, which is null
    // here, and undo these links.
    if (!P && N)
    {
        N->mLeftHudElement = E5;
        for (const Ref<QZ_HudElement>& e : slots)
            Link(e, &QZ_HudElement::mRightHudElement, N);
        Link(E5, &QZ_HudElement::mDownHudElement, N);
        return;
    }
    if (N)
        N->mLeftHudElement = P;
    // Whenever there is a previous arrow, right from any title goes there first, and the next
    // arrow is reached through it.
    for (const Ref<QZ_HudElement>& e : slots)
        Link(e, &QZ_HudElement::mRightHudElement, P);
    // Completes the row towards the back button. With one arrow it runs titles, previous, back;
    // with both it runs titles, previous, next, back.
    if (P && !N)
    {
        P->mRightHudElement = B;
        Link(B, &QZ_HudElement::mLeftHudElement, P);
        Link(B, &QZ_HudElement::mUpHudElement, P);
    }
    else if (P && N)
    {
        P->mRightHudElement = N;
        Link(B, &QZ_HudElement::mLeftHudElement, N);
        Link(B, &QZ_HudElement::mUpHudElement, N);
    }
}

// Takes off the titles alone. The arrows stay, since the neighbouring page usually needs them as
// well.
void QZ_HudButtonArtGalleryLowResolution::RemovePageHudElements(int32_t aPage)
{
    for (int32_t s = 0; s < kSlotsPerPage; s++)
        RemoveByName(MT::GallerySlotName(aPage, s));
}

// Corrects what AddPageHudElements linked while the former page's arrows were still up. Going from
// page 1 to page 0, that call sees both arrows; this one then removes the previous arrow and
// clears the next arrow's left link. It reads mCurrentPage, so the page has to be changed first.
void QZ_HudButtonArtGalleryLowResolution::LinkArrowsAfterPageChange()
{
    Ref<QZ_HudElement> P = ElementOnHud(MT::kGalleryPrevious);
    Ref<QZ_HudElement> N = ElementOnHud(MT::kGalleryNext);
    Ref<QZ_HudElement> B = ElementOnHud(MT::kExtrasBack);
    if (mCurrentPage == 0)
    {
        RemoveByName(MT::kGalleryPrevious);
        P = nullptr;
        Link(N, &QZ_HudElement::mLeftHudElement, nullptr);
    }
    else if (mCurrentPage == mMaxPages - 1)
    {
        RemoveByName(MT::kGalleryNext);
        N = nullptr;
        Link(P, &QZ_HudElement::mRightHudElement, B);
    }
    else
    {
        Link(P, &QZ_HudElement::mRightHudElement, N);
        Link(N, &QZ_HudElement::mLeftHudElement, P);
    }
    // The back button's left neighbour is the next arrow, except on the last page, where the
    // previous arrow is the one remaining.
    Link(B, &QZ_HudElement::mLeftHudElement, mCurrentPage == mMaxPages - 1 ? P : N);
    // Stored again because one of the arrows may just have been removed, in which case its field
    // becomes null.
    mPreviousPage = P;
    mNextPage = N;
}

// The old titles are removed while mCurrentPage still names their page; advancing first would
// remove the wrong ones. The remainder keeps the number in range, so a call on page mMaxPages - 1
// leads to page 0.
void QZ_HudButtonArtGalleryLowResolution::NextPage()
{
    mCurrentSlot = 0;
    RemovePageHudElements(mCurrentPage);
    mCurrentPage = (mCurrentPage + 1) % mMaxPages;
    AddPageHudElements(mCurrentPage, true);
    LinkArrowsAfterPageChange();
    // Asked only after the new titles are on the HUD, because the answer depends on their lock
    // state.
    mCurrentSlot = GetCurrentSlot(mCurrentPage);
    if (mSelectorPages)
        mSelectorPages->HasChangedPage(mCurrentPage);
    SetMesh(mCurrentPage, mCurrentSlot, true);
}

void QZ_HudButtonArtGalleryLowResolution::PreviousPage()
{
    // The previous arrow is not shown on page 0.
    if (mCurrentPage <= 0)
        return;
    // Same sequence as in NextPage: the old page's titles go before the number changes. There is
    // no wrap here, as page 0 has returned already.
    mCurrentSlot = 0;
    RemovePageHudElements(mCurrentPage);
    mCurrentPage--;
    AddPageHudElements(mCurrentPage, true);
    mCurrentSlot = GetCurrentSlot(mCurrentPage);
    LinkArrowsAfterPageChange();
    if (mSelectorPages)
        mSelectorPages->HasChangedPage(mCurrentPage);
    SetMesh(mCurrentPage, mCurrentSlot, true);
}

// Keeps mCurrentSlot if the page has at least one unlocked title, whichever title that is, and
// gives 0 if all are locked. The slot may have moved since the page change set it to 0, because a
// title selected while the focus was being set reports itself through SetMesh.
int32_t QZ_HudButtonArtGalleryLowResolution::GetCurrentSlot(int32_t page)
{
    for (int32_t s = 0; s < kSlotsPerPage; s++)
        if (!SlotLocked(page, s))
            return mCurrentSlot;
    return 0;
}

// Finds the unlocked title with the lowest slot number. Callers test the length of the result
// before using it as a name, and turn to an arrow when there is nothing to focus.
Ref<String> QZ_HudButtonArtGalleryLowResolution::FindFirstFocusedElement(int32_t page)
{
    for (int32_t s = 0; s < kSlotsPerPage; s++)
        if (!SlotLocked(page, s))
            return Game::Text(MT::GallerySlotName(page, s));
    return Game::Text("");
}

// Makes a picture current and switches to the view that aLowRes asks for, the page with its
// preview or the enlarged picture. The titles are not added here, so a return to the page needs
// AddPageHudElements as well, as HideHighRes does. Page and slot are recorded first, because the
// removals and the picture lookup below read them.
void QZ_HudButtonArtGalleryLowResolution::SetMesh(int32_t aPage, int32_t aSlot, bool aLowRes)
{
    mCurrentPage = aPage;
    mCurrentSlot = aSlot;
    // Comes before the choice of view, so a locked picture cannot be enlarged: even with aLowRes
    // false the locked picture appears in the preview.
    if (SlotLocked(aPage, aSlot))
    {
        SetLockedMesh(aPage, aSlot);
        return;
    }
    const std::string self = Game::Utf8(get_gameObject()->get_name());
    if (aLowRes)
    {
        AddByName(self);
        if (aPage != 0)
            AddByName(MT::kGalleryPrevious);
        if (aPage != mMaxPages - 1)
            AddByName(MT::kGalleryNext);
        AddByName(MT::kExtrasBack);
        AddByName(MT::kExtrasTitle);
        RemoveByName(MT::kGalleryHighResolution);
        RemoveByName(MT::kGalleryHighBackground);
    }
    else
    {
        // The enlarged view stands alone, so the page's controls and titles leave the HUD before
        // its two elements arrive. Focus moves after that, once its target has been added.
        RemoveByName(self);
        RemoveByName(MT::kGalleryPrevious);
        RemoveByName(MT::kGalleryNext);
        RemoveByName(MT::kExtrasBack);
        RemoveByName(MT::kExtrasTitle);
        RemovePageHudElements(mCurrentPage);
        AddByName(MT::kGalleryHighResolution);
        AddByName(MT::kGalleryHighBackground);
        if (mHudmanager)
            mHudmanager->SetFocus(Game::Text(MT::kGalleryHighResolution));
        AddByName(MT::kGalleryBackdrop);
        // The backdrop is looked up after being added, since ElementOnHud finds only what is on
        // the HUD. The background texture type has its own ForceShow; any other element gets the
        // plain Show.
        if (Ref<QZ_HudElement> backdrop = ElementOnHud(MT::kGalleryBackdrop))
        {
            if (Ref<QZ_HudBackgroundTexture> faded = ScriptRuntime::As<QZ_HudBackgroundTexture>(backdrop))
                faded->ForceShow();
            else
                backdrop->Show();
        }
    }
    // With no picture for this slot, the element concerned keeps the one it had.
    if (Ref<TArtImage> picture = Picture(mCurrentPage, mCurrentSlot))
    {
        if (aLowRes)
            ShowOwnPicture(picture->Atlas, picture->LowResImage);
        else if (mHighHudElement)
            mHighHudElement->SetMesh(picture->Atlas, picture->HighResImage);
    }
    Remeasure(*this);
}

// Shows the locked picture in the preview and closes the enlarged view. The slot is still recorded
// as current, so a later release on the preview refers to this title. Arrows, back button and
// titles are left as they are.
void QZ_HudButtonArtGalleryLowResolution::SetLockedMesh(int32_t aPage, int32_t aSlot)
{
    mCurrentPage = aPage;
    mCurrentSlot = aSlot;
    AddByName(Game::Utf8(get_gameObject()->get_name()));
    RemoveByName(MT::kGalleryHighResolution);
    RemoveByName(MT::kGalleryHighBackground);
    ShowOwnPicture(lockedAtlas, lockedMesh);
}

// Returns from the enlarged view to the page it was opened from. The back button is added before
// AddPageHudElements, which links it to the arrows only if it is already on the HUD. Passing false
// there puts the focus back on the title of the picture just closed.
void QZ_HudButtonArtGalleryLowResolution::HideHighRes()
{
    RemoveByName(MT::kGalleryBackdrop);
    AddByName(MT::kExtrasBack);
    AddPageHudElements(mCurrentPage, false);
    SetMesh(mCurrentPage, mCurrentSlot, true);
}

// Covers both views, so it can be called whichever one is up. Only the current page's titles are
// removed, as those of other pages went when their page was left.
void QZ_HudButtonArtGalleryLowResolution::RemoveAllHudElements()
{
    RemoveByName(Game::Utf8(get_gameObject()->get_name()));
    RemoveByName(MT::kGalleryPrevious);
    RemoveByName(MT::kGalleryNext);
    RemoveByName(MT::kExtrasBack);
    RemoveByName(MT::kExtrasTitle);
    RemoveByName(MT::kGalleryHighResolution);
    RemoveByName(MT::kGalleryHighBackground);
    RemovePageHudElements(mCurrentPage);
}

void QZ_HudButtonArtGalleryLowResolution::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressUpAndFingerReleased())
        return;
    // SlotElement can be used without a null check here, because SlotLocked answers true for a
    // missing title.
    if (!SlotLocked(mCurrentPage, mCurrentSlot))
        SlotElement(mCurrentPage, mCurrentSlot)->RemoveEventToClear();
    PlaySound();
    // Asks for the enlarged view without regard to the lock; SetMesh falls back to the locked
    // picture by itself.
    SetMesh(mCurrentPage, mCurrentSlot, false);
}

// ---- A slot's title --------------------------------------------------------------------------

QZ_HudTextArtGallery::~QZ_HudTextArtGallery() = default;

// A dark grey default for locked titles. The field is registered as level data, so a level can
// bring its own colour.
void QZ_HudTextArtGallery::ScriptConstructor()
{
    isLockedColor = Color(0.21875f, 0.21875f, 0.21875f, 1.0f);
}

void QZ_HudTextArtGallery::Initialize()
{
    QZ_HudText::Initialize();
    mArtGalleryImages = Game::FindObject<QZ_HudButtonArtGalleryLowResolution>();
    mWorldManager = Game::FindObject<QZ_GameWorldManager>();
    // The new content mark is an optional child. Without it mNewContent is null and ShowMark does
    // nothing.
    Ref<OrvexEngine::Transform> mark = get_transform()->FindChild(Game::Text(MT::kNewContentMark));
    mNewContent = mark ? mark->get_gameObject() : nullptr;
    hasUnviewed = false;
}

// Switches the mark's renderer and not the object, so the mark object itself stays as it is.
void QZ_HudTextArtGallery::ShowMark(bool on)
{
    if (!Game::Alive(mNewContent))
        return;
    if (Ref<OrvexEngine::Renderer> r = ScriptRuntime::As<OrvexEngine::Renderer>(mNewContent->get_renderer()))
        r->set_enabled(on);
}

// Despite its name, hasUnviewed set to true means that the title has been viewed:
// OnAddedToHudManager shows the mark only while it is false. The event is cleared in the world
// manager as well, so that both records agree.
void QZ_HudTextArtGallery::MarkSeen()
{
    hasUnviewed = true;
    ShowMark(false);
    RemoveEventToClear();
}

void QZ_HudTextArtGallery::RemoveEventToClear()
{
    if (Game::Alive(mWorldManager))
        mWorldManager->RemoveUnviewedArtGalleryHappened(UnviewedArtGalleryEventToClear);
}

// Despite its name, this counts the title as viewed. A locked title is left alone, so its mark can
// still appear once the picture is unlocked.
void QZ_HudTextArtGallery::SetUnviewed()
{
    if (!mLocked)
        MarkSeen();
}

// The lock is decided afresh each time the title goes on the HUD, so a picture unlocked in the
// meantime opens on the next visit to its page. Without a live world manager the title counts as
// locked.
void QZ_HudTextArtGallery::OnAddedToHudManager()
{
    QZ_HudText::OnAddedToHudManager();
    const bool unlocked = Game::Alive(mWorldManager) && mWorldManager->UnlockedArtGalleryHappened(ExtrasEventToUnlock);
    mLocked = !unlocked;
    if (unlocked)
    {
        // The slot's name serves both as the name of its scene object and as the id of its text.
        textID = Game::Text(MT::GallerySlotName(Page, ElementInPage));
        // The mark needs both an event still waiting in the world manager and a title not yet
        // viewed since Initialize. The manager needs no check here, because unlocked is true only
        // when it is alive.
        ShowMark(mWorldManager->UnviewedArtGalleryHappened(UnviewedArtGalleryEventToClear) && !hasUnviewed);
    }
    else
    {
        ShowMark(false);
        textID = Game::Text(MT::kGalleryLockedText);
        HudTexts::SetColor(TextRenderer().Get(), isLockedColor);
    }
}

void QZ_HudTextArtGallery::Reset()
{
    QZ_HudText::Reset();
    // Set after the base Reset, so that the lock has the last word on whether the title can be
    // touched.
    isTouchable = !mLocked;
}

void QZ_HudTextArtGallery::OnRemovedFromHudManager()
{
    QZ_HudText::OnRemovedFromHudManager();
    // The mark is drawn by a renderer of its own, so it is turned off separately from the text.
    ShowMark(false);
}

// The locked colour is applied again after the base has changed the font, so that a change of
// language does not leave a locked title in another colour.
void QZ_HudTextArtGallery::ChangeToCurrentLanguageFont()
{
    QZ_HudText::ChangeToCurrentLanguageFont();
    if (mLocked)
        HudTexts::SetColor(TextRenderer().Get(), isLockedColor);
}

void QZ_HudTextArtGallery::SetTouched(bool touched)
{
    if (!mLocked)
        QZ_HudText::SetTouched(touched);
}

// Selecting a title is enough to preview its picture; no press is needed. A locked title gets no
// selected look but still brings up the locked picture, so the preview matches the selection.
// Losing the selection changes nothing in the preview.
void QZ_HudTextArtGallery::SetSelected(bool selected)
{
    if (!mLocked)
        QZ_HudText::SetSelected(selected);
    if (!selected)
        return;
    MarkSeen();
    if (!mArtGalleryImages)
        return;
    if (mLocked)
        mArtGalleryImages->SetLockedMesh(Page, ElementInPage);
    else
        mArtGalleryImages->SetMesh(Page, ElementInPage, true);
}

// A release on an unlocked title opens the enlarged view, while mere activation shows the small
// preview. The release is tested first, so a frame in which both hold enlarges the picture. A
// locked title skips the base effects and answers only to the release, with the locked picture.
void QZ_HudTextArtGallery::ApplyHudElementEffects()
{
    if (!mLocked)
        QZ_HudText::ApplyHudElementEffects();
    if (!mArtGalleryImages)
        return;
    if (isElementPressUpAndFingerReleased())
    {
        if (mLocked)
        {
            mArtGalleryImages->SetLockedMesh(Page, ElementInPage);
            return;
        }
        MarkSeen();
        mArtGalleryImages->SetMesh(Page, ElementInPage, false);
    }
    else if (isElementActivated() && !mLocked)
    {
        MarkSeen();
        mArtGalleryImages->SetMesh(Page, ElementInPage, true);
    }
}

// A locked title does not keep the focus but passes it on. Down and right carry on in the same
// direction, and any other direction goes up. Where there is no upper neighbour, focus goes to the
// first unlocked title. If the top title is locked and slot 2 is the first unlocked one, moving up
// to the top leads back to slot 2.
void QZ_HudTextArtGallery::OnFocus()
{
    if (!mLocked)
    {
        QZ_HudText::OnFocus();
        return;
    }
    if (!hudManager)
        return;
    const THudDirections last = Game::HudManagerOf(hudManager)->mLastDirection;
    if (last == THudDirections::Down || last == THudDirections::Right)
        Game::HudManagerOf(hudManager)->MoveFocus(last);
    else if (mUpHudElement)
        Game::HudManagerOf(hudManager)->MoveFocus(THudDirections::Up);
    else if (mArtGalleryImages)
    {
        // When the whole page is locked, the arrow focused last takes over, so the focus does not
        // stay on a locked title.
        Ref<String> first = mArtGalleryImages->FindFirstFocusedElement(Page);
        hudManager->SetFocus(first && first->GetLength() > 0 ? first : mArtGalleryImages->GetLastChangePageButton());
    }
}

// ---- The enlarged view ------------------------------------------------------------------------

QZ_HudButtonArtGalleryHighResolution::~QZ_HudButtonArtGalleryHighResolution() = default;

void QZ_HudButtonArtGalleryHighResolution::Initialize()
{
    mLowHudElement = Game::FindObject<QZ_HudButtonArtGalleryLowResolution>();
    QZ_HudButton::Initialize();
}

void QZ_HudButtonArtGalleryHighResolution::Reset()
{
    QZ_HudButton::Reset();
}

// Changes the picture only. Adding this element to the HUD and focusing it is done by the low
// resolution element's SetMesh.
void QZ_HudButtonArtGalleryHighResolution::SetMesh(Ref<OrvexEngine::Material> aAtlas, Ref<OrvexEngine::Mesh> aMesh)
{
    ShowPicture(*this, aAtlas, aMesh);
}

void QZ_HudButtonArtGalleryHighResolution::ApplyHudElementEffects()
{
    LeaveEnlargedViewOnRelease(*this, mLowHudElement);
}

// Leaves by the same way as a release on the picture, but without the button sound.
void QZ_HudButtonArtGalleryHighResolution::OnESCAction()
{
    if (mLowHudElement)
        mLowHudElement->HideHighRes();
}

QZ_HudButtonArtGalleryHighBackground::~QZ_HudButtonArtGalleryHighBackground() = default;

void QZ_HudButtonArtGalleryHighBackground::Initialize()
{
    mLowHudElement = Game::FindObject<QZ_HudButtonArtGalleryLowResolution>();
    const Vector2 basic = QZ_ConfigurationManager::GetInstance().GetBasicGameSize();
    const Vector3 scale = get_transform()->get_localScale();
    // The scale is stored per unit of the basic game size, and read before the base Initialize
    // runs. A scale of 800 at a basic width of 400 gives 2, and at a game width of 600 SetScale
    // turns that into 1200.
    initialLocalScaleUnit = Vector3(scale.x / basic.x, scale.y / basic.y, scale.z);
    QZ_HudButton::Initialize();
}

void QZ_HudButtonArtGalleryHighBackground::Reset()
{
    QZ_HudButton::Reset();
}

// Only the width follows the game size; height and depth are set to 1. Without fixedScale the
// transform keeps the scale it has.
void QZ_HudButtonArtGalleryHighBackground::SetScale()
{
    if (!fixedScale)
        return;
    const Vector2 game = QZ_ConfigurationManager::GetInstance().GetGameSize();
    get_transform()->set_localScale(Vector3(initialLocalScaleUnit.x * game.x, 1.0f, 1.0f));
}

void QZ_HudButtonArtGalleryHighBackground::ApplyHudElementEffects()
{
    LeaveEnlargedViewOnRelease(*this, mLowHudElement);
}

// ---- Page arrows ------------------------------------------------------------------------------

QZ_HudButtonArtGalleryChangePage::~QZ_HudButtonArtGalleryChangePage() = default;

void QZ_HudButtonArtGalleryChangePage::Initialize()
{
    mLowHudElement = Game::FindObject<QZ_HudButtonArtGalleryLowResolution>();
    QZ_HudButton::Initialize();
}

void QZ_HudButtonArtGalleryChangePage::SetRotation()
{
    // The HUD's own turn, the arrow's fixed angle about the view axis.
    FaceView(*get_transform(), HudCameraTransform()->get_rotation(), mRotationZ);
}

// Remembers which arrow was focused last. The hub and the locked titles return to it when a page
// offers no unlocked title.
void QZ_HudButtonArtGalleryChangePage::OnFocus()
{
    QZ_HudButton::OnFocus();
    if (mLowHudElement)
        mLowHudElement->SetLastChangePageButton(get_gameObject()->get_name());
}

// Turns the page on press down, whereas the titles and pictures act on release. Here mNextPage is
// a flag from the level data giving the arrow's direction, not the element of the same name in the
// hub.
void QZ_HudButtonArtGalleryChangePage::ApplyHudElementEffects()
{
    QZ_HudButton::ApplyHudElementEffects();
    if (!isElementPressDown() || !mLowHudElement)
        return;
    if (mNextPage)
        mLowHudElement->NextPage();
    else
        mLowHudElement->PreviousPage();
}

ORVEX_SCRIPT_CLASS(TArtImage, GameRegistration::kModule, "", "TArtImage")
{
    using namespace GameRegistration;
    // These objects sit inside the hub's page arrays, which are level data themselves, so the type
    // is marked serializable and its three fields are level data too.
    c.Attributes(ScriptRuntime::ClassAttr::Public | ScriptRuntime::ClassAttr::Serializable);
    c.Field("LowResImage", &TArtImage::LowResImage, kLevelData);
    c.Field("HighResImage", &TArtImage::HighResImage, kLevelData);
    c.Field("Atlas", &TArtImage::Atlas, kLevelData);
}

ORVEX_SCRIPT_CLASS(QZ_HudArtGalleryPageSelector, GameRegistration::kModule, "", "QZ_HudArtGalleryPageSelector")
{
    using namespace GameRegistration;
    using T = QZ_HudArtGalleryPageSelector;
    c.Field("selectedMesh", &T::selectedMesh, kLevelData);
    c.Field("nonSelectedMesh", &T::nonSelectedMesh, kLevelData);
    c.Field("mPage", &T::mPage, kLevelData);
    // Found by Initialize, so it is registered as runtime state, while the meshes and the page
    // number come from the level.
    c.Field("mMeshFilter", &T::mMeshFilter, kRuntime);
    c.Method<&T::Activate>("Activate");
    c.Method<&T::Disactivate>("Disactivate");
}

ORVEX_SCRIPT_CLASS(QZ_HudArtGallerySelectorPages, GameRegistration::kModule, "", "QZ_HudArtGallerySelectorPages")
{
    using namespace GameRegistration;
    c.Field("mPages", &QZ_HudArtGallerySelectorPages::mPages, kLevelData);
    c.Method<&QZ_HudArtGallerySelectorPages::HasChangedPage>("HasChangedPage");
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonArtGalleryLowResolution, GameRegistration::kModule, "",
                   "QZ_HudButtonArtGalleryLowResolution")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonArtGalleryLowResolution;
    // Each page is a field of its own with its own registered name. A further page needs a field,
    // a line here, an entry in the table in Page and a higher mMaxPages.
    c.Field("GalleryPage0", &T::GalleryPage0, kLevelData);
    c.Field("GalleryPage1", &T::GalleryPage1, kLevelData);
    c.Field("GalleryPage2", &T::GalleryPage2, kLevelData);
    c.Field("GalleryPage3", &T::GalleryPage3, kLevelData);
    c.Field("GalleryPage4", &T::GalleryPage4, kLevelData);
    c.Field("GalleryPage5", &T::GalleryPage5, kLevelData);
    c.Field("GalleryPage6", &T::GalleryPage6, kLevelData);
    c.Field("GalleryPage7", &T::GalleryPage7, kLevelData);
    c.Field("GalleryPage8", &T::GalleryPage8, kLevelData);
    c.Field("mCurrentPage", &T::mCurrentPage, kRuntime);
    c.Field("mCurrentSlot", &T::mCurrentSlot, kRuntime);
    c.Field("mHudmanager", &T::mHudmanager, kRuntime);
    c.Field("mHighHudElement", &T::mHighHudElement, kRuntime);
    c.Field("mPreviousPage", &T::mPreviousPage, kRuntime);
    c.Field("mNextPage", &T::mNextPage, kRuntime);
    c.Field("lockedAtlas", &T::lockedAtlas, kLevelData);
    c.Field("lockedMesh", &T::lockedMesh, kLevelData);
    c.Field("mInit", &T::mInit, kRuntime);
    c.Field("mSelectorPages", &T::mSelectorPages, kRuntime);
    c.Field("mLastChangePageButton", &T::mLastChangePageButton, kRuntime);
    // Init is registered by name and is not called by the hub itself, so whoever opens the gallery
    // has to call it.
    c.Method<&T::Init>("Init");
    c.Method<&T::NextPage>("NextPage");
    c.Method<&T::PreviousPage>("PreviousPage");
    c.Method<&T::HideHighRes>("HideHighRes");
    c.Method<&T::RemoveAllHudElements>("RemoveAllHudElements");
}

ORVEX_SCRIPT_CLASS(QZ_HudTextArtGallery, GameRegistration::kModule, "", "QZ_HudTextArtGallery")
{
    using namespace GameRegistration;
    using T = QZ_HudTextArtGallery;
    // Registers the function that sets the default colour as the script constructor.
    c.Constructor(&T::ScriptConstructor);
    c.Field("mArtGalleryImages", &T::mArtGalleryImages, kRuntime);
    c.Field("Page", &T::Page, kLevelData);
    c.Field("ElementInPage", &T::ElementInPage, kLevelData);
    c.Field("ExtrasEventToUnlock", &T::ExtrasEventToUnlock, kLevelData);
    c.Field("UnviewedArtGalleryEventToClear", &T::UnviewedArtGalleryEventToClear, kLevelData);
    c.Field("mNewContent", &T::mNewContent, kRuntime);
    c.Field("mWorldManager", &T::mWorldManager, kRuntime);
    c.Field("mLocked", &T::mLocked, kRuntime);
    c.Field("isLockedColor", &T::isLockedColor, kLevelData);
    c.Field("hasUnviewed", &T::hasUnviewed, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonArtGalleryHighResolution, GameRegistration::kModule, "",
                   "QZ_HudButtonArtGalleryHighResolution")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonArtGalleryHighResolution;
    c.Field("mLowHudElement", &T::mLowHudElement, kRuntime);
    c.Method<&T::OnESCAction>("OnESCAction");
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonArtGalleryHighBackground, GameRegistration::kModule, "",
                   "QZ_HudButtonArtGalleryHighBackground")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonArtGalleryHighBackground;
    c.Field("mLowHudElement", &T::mLowHudElement, kRuntime);
    c.Field("initialLocalScaleUnit", &T::initialLocalScaleUnit, kRuntime);
}

ORVEX_SCRIPT_CLASS(QZ_HudButtonArtGalleryChangePage, GameRegistration::kModule, "", "QZ_HudButtonArtGalleryChangePage")
{
    using namespace GameRegistration;
    using T = QZ_HudButtonArtGalleryChangePage;
    // The link is runtime state, looked up in Initialize. Angle and direction come from the level,
    // so one class serves both arrows.
    c.Field("mLowHudElement", &T::mLowHudElement, kRuntime);
    c.Field("mRotationZ", &T::mRotationZ, kLevelData);
    c.Field("mNextPage", &T::mNextPage, kLevelData);
    c.Field("keyUp", &T::keyUp, kLevelData);
}
