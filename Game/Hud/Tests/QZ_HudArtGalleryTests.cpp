/*
 * Drives an art gallery of nine pages with six slots each through its display, its arrows and the
 * menu's states, and checks what is then on the HUD. Each test builds its own GalleryScene,
 * unlocks pictures in the selected profile, and opens the gallery either by the display's Init or
 * by entering GameState::ArtGallery. It then turns pages, selects, taps or leaves, and reads the
 * outcome from the HUD, the mesh names and the profile's events. The unlocks come before the
 * opening in every test. The display's mCurrentPage and mCurrentSlot carry the state from one step
 * to the next.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudArtGallery.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "Game/World/QZ_Profile.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/TextMesh.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using ScriptRuntime::Ref;
namespace MT = MenuTexts;

namespace HudArtGalleryTestsDetail
{
using Display = QZ_HudButtonArtGalleryLowResolution;
constexpr int kPages = MT::kGalleryPages;
constexpr int kSlots = MT::kGallerySlotsPerPage;

// The gallery scene: the display over pictures for pages 0 and 1 (each a
// preview and an enlarged quad of its own name), both arrows, the back button
// and title, the enlarged view with its background and backdrop, the 54 slots
// (a text child and a new-content mark each), nine page marks, and a text
// pack with the titles of page 0 and the locked text. A selected profile
// unlocks nothing until a test says so.
struct GalleryScene
{
    // The order matters for changes here: the objects and their components come first, then the
    // world's start, then the text pack and the selected profile, and the HUD's level
    // initialisation last.
    GalleryScene()
    {
        using namespace HudTestContent;
        Ref<OrvexEngine::GameObject> hudObject = world.hud->get_gameObject();
        // The quad takes the object's own name and each call makes a new flat material, so two
        // elements made here do not share one.
        auto mesh = [&](const std::string& name, const Ref<OrvexEngine::GameObject>& parent)
        {
            Ref<OrvexEngine::GameObject> go = world.Make(name, parent);
            GiveMesh(go, Quad(name, 40.0f, 30.0f), FlatMaterial(Color(1, 1, 1, 1)));
            return go;
        };
        display = world.Add<Display>(mesh(MT::kGalleryLowResolution, hudObject));
        display->lockedMesh = Quad("LockedPicture", 40.0f, 30.0f);
        display->lockedAtlas = FlatMaterial(Color(0.5f, 0.5f, 0.5f, 1));
        // Pages from 2 up get no pictures, so a test that compares picture names has to stay on
        // page 0 or 1.
        for (int page = 0; page < 2; page++)
        {
            auto pictures = ScriptRuntime::ArrayRef<Ref<TArtImage>>::New(kSlots);
            for (int s = 0; s < kSlots; s++)
            {
                // The id makes a picture recognisable by its mesh name alone: page 1, slot 4 gives
                // P1S4Low for the preview and P1S4High for the enlarged quad, which the tests read
                // back through MeshOf.
                const std::string id = "P" + std::to_string(page) + "S" + std::to_string(s);
                pictures[size_t(s)] = TArtImage::New(Quad(id + "Low", 40.0f, 30.0f), Quad(id + "High", 80.0f, 60.0f),
                                                     FlatMaterial(Color(0.1f * float(s), 0.5f, 1, 1)));
            }
            *display->Page(page) = pictures;
        }
        // The first pass makes the previous arrow, turned by 180 degrees, and the second the next
        // arrow, unturned.
        for (bool next : {false, true})
        {
            Ref<QZ_HudButtonArtGalleryChangePage> arrow = world.Add<QZ_HudButtonArtGalleryChangePage>(
                mesh(next ? MT::kGalleryNext : MT::kGalleryPrevious, hudObject));
            arrow->mNextPage = next;
            arrow->mRotationZ = next ? 0.0f : 180.0f;
        }
        world.Add<QZ_HudButton>(mesh(MT::kExtrasBack, hudObject));
        world.Add<QZ_HudElementTextured>(mesh(MT::kExtrasTitle, hudObject));
        high = world.Add<QZ_HudButtonArtGalleryHighResolution>(mesh(MT::kGalleryHighResolution, hudObject));
        world.Add<QZ_HudButtonArtGalleryHighBackground>(mesh(MT::kGalleryHighBackground, hudObject));
        world.Add<QZ_HudElementTextured>(mesh(MT::kGalleryBackdrop, hudObject));
        for (int page = 0; page < kPages; page++)
            for (int s = 0; s < kSlots; s++)
            {
                Ref<OrvexEngine::GameObject> go = world.Make(MT::GallerySlotName(page, s), hudObject);
                Ref<QZ_HudTextArtGallery> slot = world.Add<QZ_HudTextArtGallery>(go);
                slot->Page = page;
                slot->ElementInPage = s;
                // Events are numbered through all pages: page 1, slot 4 is 1 * 6 + 4 = 10. The
                // unlock event and the unviewed event of a slot use the same number, and Unlock
                // relies on that.
                slot->ExtrasEventToUnlock = UnlockedArtGallery(page * kSlots + s);
                slot->UnviewedArtGalleryEventToClear = ExtrasUnviewedArtGalleryEvents(page * kSlots + s);
                slot->useCustomTextPack = true;
                // This has to be the same name under which the pack is added to textPacks further
                // down, or the slots would ask for a pack that is not there.
                slot->textPackID = Game::Text(MT::kGalleryTextPack);
                // The title's child needs a renderer with a material besides its TextMesh, because
                // the locked colour is read back from that material.
                Ref<OrvexEngine::GameObject> text = world.Make(GameTexts::kHudTextChild, go);
                text->AddComponent(Game::Text("MeshRenderer"));
                text->GetComponent<OrvexEngine::Renderer>()->set_sharedMaterial(FlatMaterial(Color(1, 1, 1, 1)));
                world.Add<OrvexEngine::TextMesh>(text)->set_font(BoxFont());
                // Every slot's mark has the same name, so a mark can only be told apart through
                // its parent slot, as MarkOn does.
                mesh(MT::kNewContentMark, go);
            }
        marks = world.Add<QZ_HudArtGallerySelectorPages>(world.Make("HudGalleryMarks"));
        marks->mPages = ScriptRuntime::ArrayRef<Ref<QZ_HudArtGalleryPageSelector>>::New(kPages);
        for (int page = 0; page < kPages; page++)
        {
            Ref<QZ_HudArtGalleryPageSelector> mark =
                world.Add<QZ_HudArtGalleryPageSelector>(mesh("HudGalleryMark" + std::to_string(page), hudObject));
            mark->mPage = page;
            // LitMark tells a lit page mark from an unlit one by these two mesh names, so they
            // must stay different.
            mark->selectedMesh = Quad("MarkOn", 8.0f, 8.0f);
            mark->nonSelectedMesh = Quad("MarkOff", 6.0f, 6.0f);
            marks->mPages[size_t(page)] = mark;
        }
        world.InitializeAndStart();
        LoadTextPack(world);
        Ref<QZ_TextPack> pack = ScriptRuntime::New<QZ_TextPack>();
        pack->Initialize(Game::Text(MT::kGalleryTextPack), world.text, nullptr);
        // The slot's object name is also the key of its title. Only page 0 has titles here, so a
        // check of an unlocked slot's own text must use that page.
        for (int s = 0; s < kSlots; s++)
            pack->SetText(Game::Text(MT::GallerySlotName(0, s)), Language::English,
                          Game::Text("Picture " + std::to_string(s)));
        pack->SetText(Game::Text(MT::kGalleryLockedText), Language::English, Game::Text("Locked"));
        world.text->textPacks->Add(Game::Text(MT::kGalleryTextPack), pack);
        Profile().isEmpty = false;
        world.profile->SetSelectedProfile(0, false);
        world.hud->InitializeLevel();
    }

    QZ_Profile& Profile() { return world.profile->Profile(0); }
    // The slot runs from 0 to 5. It is not checked: page 0 with slot 6 would give event 6, which
    // is slot 0 of page 1. With unviewed false an unviewed event that is already set stays set.
    void Unlock(int page, int slot, bool unviewed)
    {
        Profile().SetUnlockedArtGalleryHappened(UnlockedArtGallery(page * kSlots + slot));
        if (unviewed)
            Profile().SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents(page * kSlots + slot));
    }
    bool OnHud(const std::string& name) const { return world.hud->HasHudElement(Game::Text(name)); }
    // Looks in the whole scene and not on the HUD, so it also returns elements that are off the
    // HUD at the moment, such as the previous arrow on page 0. The name must exist, as the found
    // object is used without a check.
    Ref<QZ_HudElement> E(const std::string& name) const
    {
        return OrvexEngine::GameObject::Find(Game::Text(name))->GetComponent<QZ_HudElement>();
    }
    Ref<QZ_HudTextArtGallery> Slot(int page, int s) const
    {
        return ScriptRuntime::As<QZ_HudTextArtGallery>(E(MT::GallerySlotName(page, s)));
    }
    // The slots of every page on the HUD.
    std::set<std::string> SlotsOnHud() const
    {
        // Asks for all 54 names, not just those of the current page, so a slot left behind by a
        // page change shows up as an extra name when the sets are compared.
        std::set<std::string> on;
        for (int page = 0; page < kPages; page++)
            for (int s = 0; s < kSlots; s++)
                if (OnHud(MT::GallerySlotName(page, s)))
                    on.insert(MT::GallerySlotName(page, s));
        return on;
    }
    static std::set<std::string> PageSlots(int page)
    {
        std::set<std::string> names;
        for (int s = 0; s < kSlots; s++)
            names.insert(MT::GallerySlotName(page, s));
        return names;
    }
    static std::string MeshOf(QZ_HudElement& e)
    {
        // Reads the mesh the filter holds now, which is how a test sees which picture or page mark
        // is shown. An empty filter gives "none".
        Ref<OrvexEngine::Mesh> m = e.GetComponent<OrvexEngine::MeshFilter>()->get_sharedMesh();
        return m ? Game::Utf8(m->get_name()) : "none";
    }
    static bool MarkOn(QZ_HudElement& slot)
    {
        // The mark counts as shown when its renderer is enabled; whether the slot itself is on the
        // HUD plays no part.
        Ref<OrvexEngine::Transform> mark = slot.get_transform()->FindChild(Game::Text(MT::kNewContentMark));
        return ScriptRuntime::As<OrvexEngine::Renderer>(mark->get_gameObject()->get_renderer())->get_enabled();
    }
    static std::string TitleOf(QZ_HudTextArtGallery& slot) { return Game::Utf8(slot.textMesh->get_text()); }
    static std::string NameOf(const Ref<QZ_HudElement>& e)
    {
        return e ? Game::Utf8(e->get_gameObject()->get_name()) : "none";
    }
    // The page mark that is lit, -1 for none, -2 for more than one.
    int LitMark() const
    {
        // With marks 2 and 5 lit the value goes from -1 to 2 and then to -2, and it stays -2
        // however many more are lit, because only -1 lets a page number in.
        int lit = -1;
        for (int page = 0; page < kPages; page++)
            if (MeshOf(*marks->mPages[size_t(page)]) == "MarkOn")
                lit = lit == -1 ? page : -2;
        return lit;
    }

    // Declared before the refs below, so it is built before them and destroyed after they are
    // gone.
    GameTesting::GameWorld world{false};
    Ref<Display> display;
    Ref<QZ_HudButtonArtGalleryHighResolution> high;
    Ref<QZ_HudArtGallerySelectorPages> marks;
};
} // namespace HudArtGalleryTestsDetail
using namespace HudArtGalleryTestsDetail;

// Each page shows only its own six slots, the arrows it can use, the lit mark
// of its page and the keyboard links between the slots' last one, the arrows
// and the back button.
TEST(QZ_HudArtGallery, PagesShowTheirArrowsSlotsMarksAndLinks)
{
    GalleryScene scene;
    // One unlocked slot on every page, the last one, which is where the arrows' links are expected
    // to lead back to.
    for (int page = 0; page < kPages; page++)
        scene.Unlock(page, 5, false);
    // This test calls Init itself instead of entering the gallery's game state, so it puts the
    // back button on the HUD by hand.
    scene.world.hud->AddHudElement(Game::Text(MT::kExtrasBack));
    ASSERT_TRUE(scene.OnHud(MT::kGalleryLowResolution)) << "the display puts itself on the HUD";
    scene.display->Init();
    const Ref<QZ_HudElement> P = scene.E(MT::kGalleryPrevious), N = scene.E(MT::kGalleryNext),
                             B = scene.E(MT::kExtrasBack);
    // Goes forward through all nine pages and then back by two, so pages 7 and 6 are checked when
    // reached from either side. Page 0 is checked only as the opening page.
    const struct
    {
        const char* move; // "" the opening page, ">" next, "<" previous
        int page;
    } steps[] = {{"", 0},  {">", 1}, {">", 2}, {">", 3}, {">", 4}, {">", 5},
                 {">", 6}, {">", 7}, {">", 8}, {"<", 7}, {"<", 6}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(std::string("page ") + std::to_string(step.page) + " after '" + step.move + "'");
        // The empty move calls nothing, so the first round checks what Init alone has set up.
        if (std::string(step.move) == ">")
            scene.display->NextPage();
        else if (std::string(step.move) == "<")
            scene.display->PreviousPage();
        ASSERT_EQ(scene.display->mCurrentPage, step.page);
        EXPECT_EQ(scene.SlotsOnHud(), GalleryScene::PageSlots(step.page));
        // Page 0 has only the next arrow, page 8 only the previous one, and pages 1 to 7 have
        // both. All link expectations below follow from these two flags.
        const bool hasP = step.page != 0, hasN = step.page != kPages - 1;
        EXPECT_EQ(scene.OnHud(MT::kGalleryPrevious), hasP);
        EXPECT_EQ(scene.OnHud(MT::kGalleryNext), hasN);
        // The field must hold the arrow exactly when the arrow can be used, so on page 0 a
        // leftover link to the previous arrow fails too.
        EXPECT_EQ(scene.display->mPreviousPage == P, hasP);
        EXPECT_EQ(scene.display->mNextPage == N, hasN);
        EXPECT_EQ(scene.LitMark(), step.page);
        const Ref<QZ_HudElement> E5 = scene.E(MT::GallerySlotName(step.page, 5));
        // Where both arrows are there, the previous one wins: slot 5 leads down to the next arrow
        // on page 0 only. Names are compared instead of refs so that a failure prints readable
        // text, with "none" for a missing link.
        EXPECT_EQ(GalleryScene::NameOf(E5->mDownHudElement), GalleryScene::NameOf(hasP ? P : N));
        EXPECT_EQ(GalleryScene::NameOf(scene.E(MT::GallerySlotName(step.page, 2))->mRightHudElement),
                  GalleryScene::NameOf(hasP ? P : N));
        if (hasP)
        {
            EXPECT_EQ(P->mUpHudElement, E5);
            EXPECT_EQ(P->mLeftHudElement, E5);
            // On pages 1 to 7 the right link goes to the next arrow; on page 8, which has none, it
            // goes to the back button.
            EXPECT_EQ(GalleryScene::NameOf(P->mRightHudElement), GalleryScene::NameOf(hasN ? N : B));
        }
        if (hasN)
        {
            EXPECT_EQ(N->mUpHudElement, E5);
            // Page 0 has no previous arrow to its left, so there the link goes back to slot 5.
            EXPECT_EQ(GalleryScene::NameOf(N->mLeftHudElement), GalleryScene::NameOf(hasP ? P : E5));
        }
        // The opening page links the back button to nothing; a page change does.
        EXPECT_EQ(GalleryScene::NameOf(B->mLeftHudElement),
                  *step.move ? GalleryScene::NameOf(hasN ? N : P) : std::string("none"));
    }
}

// A page with every slot locked opens on slot 0 with the locked picture; its
// titles read the locked text in the locked colour and take no touch, and a
// press on a locked slot or on the display over it never opens the enlarged
// view. An unlocked slot's title is its own text.
TEST(QZ_HudArtGallery, LockedSlotsShowTheLockedPictureAndNeverOpen)
{
    GalleryScene scene;
    scene.Unlock(0, 3, false);
    scene.display->Init();
    EXPECT_EQ(GalleryScene::TitleOf(*scene.Slot(0, 3)), "Picture 3");
    EXPECT_TRUE(scene.Slot(0, 3)->isTouchable);
    EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "LockedPicture") << "slot 0 of page 0 is locked";

    // Moved away from 0 on purpose, so that the 0 expected after NextPage must come from the page
    // change.
    scene.display->mCurrentSlot = 3;
    scene.display->NextPage();
    EXPECT_EQ(scene.display->mCurrentSlot, 0);
    EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "LockedPicture");
    for (int s = 0; s < kSlots; s++)
    {
        QZ_HudTextArtGallery& slot = *scene.Slot(1, s);
        EXPECT_TRUE(slot.IsLocked());
        EXPECT_FALSE(slot.isTouchable);
        EXPECT_EQ(GalleryScene::TitleOf(slot), "Locked");
        const Color c = slot.textMesh->GetComponent<OrvexEngine::Renderer>()->get_material()->get_color();
        EXPECT_EQ(c, slot.isLockedColor) << "slot " << s;
    }
    // Page 1 has no unlocked slot to focus. The answer is then an empty string and not null, since
    // its length is read straight away.
    EXPECT_EQ(scene.display->FindFirstFocusedElement(1)->GetLength(), 0u);

    // A tap on a locked slot still makes it the current one, so the tap on the display that
    // follows is over locked slot 4 and not over the slot the page opened with.
    HudTestContent::TapByHand(*scene.Slot(1, 4));
    EXPECT_EQ(scene.display->mCurrentSlot, 4);
    HudTestContent::TapByHand(*scene.display);
    for (const char* name : {MT::kGalleryHighResolution, MT::kGalleryHighBackground, MT::kGalleryBackdrop})
        EXPECT_FALSE(scene.OnHud(name)) << name;
    EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "LockedPicture");
    EXPECT_EQ(scene.SlotsOnHud(), GalleryScene::PageSlots(1));
}

// Slot 0's mark goes as soon as its page opens (and its unviewed event is
// cleared and saved); the others keep theirs until they are selected, touched
// or opened; a locked picture never shows a mark.
TEST(QZ_HudArtGallery, NewContentMarksClearOnceSeen)
{
    GalleryScene scene;
    // Slots 0 to 3 are unlocked and unviewed, slot 4 is unviewed but locked, and slot 5 is
    // neither. Slots 0, 1 and 2 each lose their mark in a different way, while slot 3 is left
    // alone for comparison.
    for (int s = 0; s < 4; s++)
        scene.Unlock(0, s, true);
    scene.Profile().SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents(4)); // unviewed but still locked
    scene.display->Init();
    // Asks the world manager and not the slot, so a mark that is hidden while its event is still
    // set would be noticed. The number given is the slot on page 0, where event and slot numbers
    // are equal.
    auto unviewed = [&](int s)
    { return scene.world.world->UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents(s)); };
    EXPECT_FALSE(GalleryScene::MarkOn(*scene.Slot(0, 0)));
    EXPECT_FALSE(unviewed(0));
    EXPECT_TRUE(scene.world.profile->doSaveGame) << "a cleared event is saved";
    // Put back to false so that the next check proves that selecting slot 1 asks for a save of its
    // own.
    scene.world.profile->doSaveGame = false;
    for (int s = 1; s < 4; s++)
        EXPECT_TRUE(GalleryScene::MarkOn(*scene.Slot(0, s))) << s;
    EXPECT_FALSE(GalleryScene::MarkOn(*scene.Slot(0, 4)));

    scene.Slot(0, 1)->SetSelected(true);
    EXPECT_FALSE(GalleryScene::MarkOn(*scene.Slot(0, 1)));
    EXPECT_FALSE(unviewed(1));
    EXPECT_TRUE(scene.world.profile->doSaveGame);
    EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "P0S1Low");

    QZ_HudTextArtGallery& touched = *scene.Slot(0, 2);
    // Stands in for a touch: the flag is raised for one run of the effects and dropped again, so
    // that the slot does not stay activated.
    touched.my_enabled = touched.isActivated = true;
    touched.ApplyHudElementEffects();
    touched.isActivated = false;
    EXPECT_FALSE(GalleryScene::MarkOn(touched));
    EXPECT_FALSE(unviewed(2));
    EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "P0S2Low");
    EXPECT_FALSE(scene.OnHud(MT::kGalleryHighResolution)) << "a touch previews, it does not open";

    EXPECT_TRUE(GalleryScene::MarkOn(*scene.Slot(0, 3)));
    EXPECT_TRUE(unviewed(3));
    EXPECT_TRUE(unviewed(4)) << "a locked slot's event stays for when it unlocks";
}

// Opening a picture (from its slot or from the display) swaps the page view
// for the enlarged picture; each way back (the picture, its background,
// Escape) restores the same page and slot.
TEST(QZ_HudArtGallery, TheEnlargedViewReturnsToTheSamePageAndSlot)
{
    enum Way
    {
        TapPicture,
        TapBackground,
        Escape
    };
    // Both ways in and all three ways back occur, but not every pairing of them: three cases out
    // of six.
    const struct
    {
        const char* what;
        bool fromDisplay;
        Way way;
    } cases[] = {
        {"slot, tap the picture", false, TapPicture},
        {"display, tap the background", true, TapBackground},
        {"slot, Escape", false, Escape},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        GalleryScene scene;
        for (int s = 0; s < kSlots; s++)
            scene.Unlock(1, s, false);
        // Enters through the menu and not through Init, because Escape is handled by the menu
        // manager and the game state is checked after the return.
        scene.world.menu->SetGameState(GameState::ArtGallery);
        scene.display->NextPage();
        ASSERT_EQ(scene.display->mCurrentPage, 1);
        if (c.fromDisplay)
        {
            // The display opens the picture of the current slot, so slot 4 has to be selected
            // before the display is tapped.
            scene.Slot(1, 4)->SetSelected(true);
            HudTestContent::TapByHand(*scene.display);
        }
        else
            HudTestContent::TapByHand(*scene.Slot(1, 4));
        for (const char* name : {MT::kGalleryHighResolution, MT::kGalleryHighBackground, MT::kGalleryBackdrop})
            EXPECT_TRUE(scene.OnHud(name)) << name;
        for (const char* name :
             {MT::kGalleryLowResolution, MT::kGalleryPrevious, MT::kGalleryNext, MT::kExtrasBack, MT::kExtrasTitle})
            EXPECT_FALSE(scene.OnHud(name)) << name;
        EXPECT_TRUE(scene.SlotsOnHud().empty());
        EXPECT_EQ(GalleryScene::MeshOf(*scene.high), "P1S4High");
        // The enlarged view must use the very material object of the picture, not one that merely
        // looks the same; a picture's small and large mesh share that one atlas.
        EXPECT_EQ(ScriptRuntime::As<OrvexEngine::Renderer>(scene.high->get_renderer())->get_sharedMaterial(),
                  scene.display->Picture(1, 4)->Atlas);

        if (c.way == TapPicture)
            HudTestContent::TapByHand(*scene.high);
        else if (c.way == TapBackground)
            HudTestContent::TapByHand(*scene.E(MT::kGalleryHighBackground));
        else
            scene.world.menu->OnESCAction();
        // Escape closes only the enlarged view here; the menu must still be in the gallery and not
        // one screen further back.
        EXPECT_EQ(scene.world.menu->GetGameState(), GameState::ArtGallery);
        EXPECT_EQ(scene.display->mCurrentPage, 1);
        EXPECT_EQ(scene.display->mCurrentSlot, 4);
        EXPECT_EQ(GalleryScene::MeshOf(*scene.display), "P1S4Low");
        EXPECT_EQ(scene.SlotsOnHud(), GalleryScene::PageSlots(1));
        for (const char* name :
             {MT::kGalleryLowResolution, MT::kGalleryPrevious, MT::kGalleryNext, MT::kExtrasBack, MT::kExtrasTitle})
            EXPECT_TRUE(scene.OnHud(name)) << name;
        for (const char* name : {MT::kGalleryHighResolution, MT::kGalleryHighBackground, MT::kGalleryBackdrop})
            EXPECT_FALSE(scene.OnHud(name)) << name;
    }
}

// The arrows turn the page on their press, and leaving the gallery from any
// page or from the enlarged view leaves nothing of it on the HUD.
TEST(QZ_HudArtGallery, ArrowsTurnPagesAndLeavingClearsTheGallery)
{
    for (bool enlarged : {false, true})
    {
        SCOPED_TRACE(enlarged ? "from the enlarged view" : "from page 2");
        GalleryScene scene;
        // Slot 0 of page 2 must be unlocked, since a tap on a locked slot does not open the
        // enlarged view.
        scene.Unlock(2, 0, false);
        scene.world.menu->SetGameState(GameState::ArtGallery);
        // Two presses lead from page 0 to page 2. The press flag is dropped after each run of the
        // effects, so that one press turns one page.
        for (int k = 0; k < 2; k++)
        {
            Ref<QZ_HudElement> next = scene.E(MT::kGalleryNext);
            next->my_enabled = next->isPressDown = true;
            next->ApplyHudElementEffects();
            next->isPressDown = false;
        }
        ASSERT_EQ(scene.display->mCurrentPage, 2);
        Ref<QZ_HudElement> previous = scene.E(MT::kGalleryPrevious);
        // Focus alone, without a press, is enough for the display to remember this arrow as the
        // last one used; the page stays as it is.
        previous->OnFocus();
        EXPECT_EQ(Game::Utf8(scene.display->GetLastChangePageButton()), MT::kGalleryPrevious);
        if (enlarged)
            HudTestContent::TapByHand(*scene.Slot(2, 0));
        // In the second round the gallery is left while the picture is still enlarged, without
        // closing it first, so the one state change has to clear both views.
        scene.world.menu->SetGameState(GameState::ExtrasMenu);
        EXPECT_TRUE(scene.SlotsOnHud().empty());
        for (const char* name :
             {MT::kGalleryLowResolution, MT::kGalleryPrevious, MT::kGalleryNext, MT::kGalleryHighResolution,
              MT::kGalleryHighBackground, MT::kGalleryBackdrop, MT::kGalleryPanel})
            EXPECT_FALSE(scene.OnHud(name)) << name;
    }
}
