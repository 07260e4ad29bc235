#pragma once

// The art gallery: 54 pictures on nine pages of six. A page shows six slot
// titles, a display that previews the slot under the finger, two page arrows
// and the page marks; pressing the display or a slot opens the enlarged
// picture over a backdrop, and pressing it (or Escape) comes back to the same
// page and slot. Locked pictures show the locked picture and never open;
// unlocked ones carry a new-content mark until they were looked at once. The
// profile's unlock events are only read here; unviewed events are cleared.

#include <string>

#include "Game/Base/GameWorldEnums.h"
#include "Game/Widgets/QZ_HudButton.h"
#include "Game/Widgets/QZ_HudText.h"
#include "Game/World/QZ_GameWorldManager.h"

class QZ_HudButtonArtGalleryHighResolution;
class QZ_HudArtGallerySelectorPages;

// One picture: its preview, its enlarged form and the atlas both use.
class TArtImage final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(TArtImage, ScriptRuntime::Object)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> LowResImage;
    ScriptRuntime::Ref<OrvexEngine::Mesh> HighResImage;
    ScriptRuntime::Ref<OrvexEngine::Material> Atlas;

    ~TArtImage() override;
    static ScriptRuntime::Ref<TArtImage> New(ScriptRuntime::Ref<OrvexEngine::Mesh> aLowRes,
                                             ScriptRuntime::Ref<OrvexEngine::Mesh> aHighRes,
                                             ScriptRuntime::Ref<OrvexEngine::Material> aAtlas);
};

// One page mark: lit while its page is shown.
class QZ_HudArtGalleryPageSelector : public QZ_HudElementTextured
{
    ORVEX_SCRIPT_OBJECT(QZ_HudArtGalleryPageSelector, QZ_HudElementTextured)
public:
    ScriptRuntime::Ref<OrvexEngine::Mesh> selectedMesh;
    ScriptRuntime::Ref<OrvexEngine::Mesh> nonSelectedMesh;
    int32_t mPage;
    ScriptRuntime::Ref<OrvexEngine::MeshFilter> mMeshFilter;

    ~QZ_HudArtGalleryPageSelector() override;
    void Initialize() override;
    void Activate();
    void Disactivate();

private:
    void ShowMark(const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
};

// The page marks together.
class QZ_HudArtGallerySelectorPages : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(QZ_HudArtGallerySelectorPages, OrvexEngine::MonoBehaviour)
public:
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<QZ_HudArtGalleryPageSelector>> mPages;

    ~QZ_HudArtGallerySelectorPages() override;
    void HasChangedPage(int32_t aPage);
};

// The picture display of the page view; it also runs the gallery's pages.
class QZ_HudButtonArtGalleryLowResolution : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonArtGalleryLowResolution, QZ_HudButton)
public:
    static constexpr int32_t mMaxPages = 9;
    static constexpr int32_t kSlotsPerPage = 6;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage0;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage1;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage2;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage3;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage4;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage5;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage6;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage7;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>> GalleryPage8;
    int32_t mCurrentPage;
    int32_t mCurrentSlot;
    ScriptRuntime::Ref<QZ_HudManager> mHudmanager;
    ScriptRuntime::Ref<QZ_HudButtonArtGalleryHighResolution> mHighHudElement;
    ScriptRuntime::Ref<QZ_HudElement> mPreviousPage;
    ScriptRuntime::Ref<QZ_HudElement> mNextPage;
    ScriptRuntime::Ref<OrvexEngine::Material> lockedAtlas;
    ScriptRuntime::Ref<OrvexEngine::Mesh> lockedMesh;
    bool mInit;
    ScriptRuntime::Ref<QZ_HudArtGallerySelectorPages> mSelectorPages;
    ScriptRuntime::Ref<ScriptRuntime::String> mLastChangePageButton;

    ~QZ_HudButtonArtGalleryLowResolution() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool) override {}
    void SetSelected(bool) override {}

    void Init();
    void NextPage();
    void PreviousPage();
    void HideHighRes();
    void AddPageHudElements(int32_t aPage, bool resetFocus);
    void RemovePageHudElements(int32_t aPage);
    void RemoveAllHudElements();
    void SetMesh(int32_t aPage, int32_t aSlot, bool aLowRes);
    void SetLockedMesh(int32_t aPage, int32_t aSlot);
    int32_t GetCurrentSlot(int32_t page);
    ScriptRuntime::Ref<ScriptRuntime::String> FindFirstFocusedElement(int32_t page);
    bool IsLowResSame(int32_t aPage, int32_t aSlot) const { return mCurrentPage == aPage && mCurrentSlot == aSlot; }
    ScriptRuntime::Ref<ScriptRuntime::String> GetLastChangePageButton() const { return mLastChangePageButton; }
    void SetLastChangePageButton(ScriptRuntime::Ref<ScriptRuntime::String> lastChangePageButton)
    {
        mLastChangePageButton = lastChangePageButton;
    }

    // The picture of a page's slot, or null when the scene gave none.
    ScriptRuntime::Ref<TArtImage> Picture(int32_t aPage, int32_t aSlot) const;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<TArtImage>>* Page(int32_t aPage);

private:
    void AddByName(const std::string& name);
    void RemoveByName(const std::string& name);
    bool OnHud(const std::string& name);
    ScriptRuntime::Ref<QZ_HudElement> ElementOnHud(const std::string& name);
    bool SlotLocked(int32_t aPage, int32_t aSlot);
    void ShowOwnPicture(const ScriptRuntime::Ref<OrvexEngine::Material>& atlas,
                        const ScriptRuntime::Ref<OrvexEngine::Mesh>& mesh);
    // A page change's arrows: none before page 0 or after the last, linked to each other and the back button.
    void LinkArrowsAfterPageChange();
};

// A slot of a page: the picture's title, or the locked text.
class QZ_HudTextArtGallery : public QZ_HudText
{
    ORVEX_SCRIPT_OBJECT(QZ_HudTextArtGallery, QZ_HudText)
public:
    ScriptRuntime::Ref<QZ_HudButtonArtGalleryLowResolution> mArtGalleryImages;
    int32_t Page;
    int32_t ElementInPage;
    UnlockedArtGallery ExtrasEventToUnlock;
    ExtrasUnviewedArtGalleryEvents UnviewedArtGalleryEventToClear;
    ScriptRuntime::Ref<OrvexEngine::GameObject> mNewContent;
    ScriptRuntime::Ref<QZ_GameWorldManager> mWorldManager;
    bool mLocked;
    OrvexEngine::Color isLockedColor;
    bool hasUnviewed;

    ~QZ_HudTextArtGallery() override;
    void ScriptConstructor();
    void Initialize() override;
    void Reset() override;
    void OnFocus() override;
    void SetSelected(bool selected) override;
    void SetTouched(bool touched) override;
    void ChangeToCurrentLanguageFont() override;
    void OnAddedToHudManager() override;
    void OnRemovedFromHudManager() override;
    void ApplyHudElementEffects() override;

    bool IsLocked() const { return mLocked; }
    bool GetLockedImage() const { return mLocked; }
    void RemoveEventToClear();
    void SetUnviewed();

private:
    void ShowMark(bool on);
    // Seen: the mark goes and the unviewed event is cleared for good.
    void MarkSeen();
};

// The enlarged picture.
class QZ_HudButtonArtGalleryHighResolution : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonArtGalleryHighResolution, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_HudButtonArtGalleryLowResolution> mLowHudElement;

    ~QZ_HudButtonArtGalleryHighResolution() override;
    void Initialize() override;
    void Reset() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool) override {}
    void SetSelected(bool) override {}
    void SetMesh(ScriptRuntime::Ref<OrvexEngine::Material> aAtlas, ScriptRuntime::Ref<OrvexEngine::Mesh> aMesh);
    void OnESCAction();
};

// The enlarged view's background button, as wide as the game.
class QZ_HudButtonArtGalleryHighBackground : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonArtGalleryHighBackground, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_HudButtonArtGalleryLowResolution> mLowHudElement;
    OrvexEngine::Vector3 initialLocalScaleUnit;

    ~QZ_HudButtonArtGalleryHighBackground() override;
    void Initialize() override;
    void Reset() override;
    void SetScale() override;
    void ApplyHudElementEffects() override;
    void SetTouched(bool) override {}
    void SetSelected(bool) override {}
};

// A page arrow.
class QZ_HudButtonArtGalleryChangePage : public QZ_HudButton
{
    ORVEX_SCRIPT_OBJECT(QZ_HudButtonArtGalleryChangePage, QZ_HudButton)
public:
    ScriptRuntime::Ref<QZ_HudButtonArtGalleryLowResolution> mLowHudElement;
    float mRotationZ;
    bool mNextPage;
    bool keyUp; // stored only

    ~QZ_HudButtonArtGalleryChangePage() override;
    void Initialize() override;
    void SetRotation() override;
    void OnFocus() override;
    void ApplyHudElementEffects() override;
};
