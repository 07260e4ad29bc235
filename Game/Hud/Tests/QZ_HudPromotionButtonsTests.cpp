/*
 * Tests the buttons that lead out of the game: the downloaded banner and the link buttons.
 * OpenedAddresses replaces the platform's URL opener, so an opened address ends up as an entry in
 * gOpened and no browser starts. For the banner, BannerScreen stands in for the download by
 * filling the loader's record, raising its update flag and running one Update; the tests then read
 * the renderer, the button's placement and gOpened.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Base/GameLookup.h"
#include "Game/Hud/MenuTexts.h"
#include "Game/Hud/QZ_HudPromotionButtons.h"
#include "Game/World/QZ_InternetAdLoader.h"
#include "Game/Tests/GameTestWorld.h"
#include "Game/Tests/HudTestContent.h"
#include "ScriptAPI/Application.h"
#include "ScriptAPI/Material.h"
#include "ScriptAPI/Renderer.h"
#include "ScriptAPI/Transform.h"

using OrvexEngine::Color;
using OrvexEngine::Vector3;
using ScriptRuntime::Ref;

namespace HudPromotionButtonsTestsDetail
{
std::vector<std::string> gOpened;

// Addresses handed to the platform, whatever they are.
struct OpenedAddresses
{
    OpenedAddresses()
    {
        // Clearing at the start gives each test, and each table row with a new BannerScreen, an
        // empty list.
        gOpened.clear();
        OrvexEngine::ApplicationPlatformServices services;
        services.openURL = [](const std::string& url, std::string&)
        {
            gOpened.push_back(url);
            return true;
        };
        OrvexEngine::SetApplicationPlatformServices(services);
    }
    // Puts back a default set of services, so the recorder does not stay installed after the test.
    ~OpenedAddresses() { OrvexEngine::SetApplicationPlatformServices({}); }
};

// Works for button types that have the three look meshes and gameStateWhenPressed. The looks share
// one mesh, and a tap leads to MainMenu, which the banner test relies on.
template <class T>
Ref<T> MakeButton(GameTesting::GameWorld& world, const std::string& name)
{
    Ref<OrvexEngine::GameObject> go = world.Make(name, world.hud->get_gameObject());
    HudTestContent::GiveMesh(go, HudTestContent::Quad(name, 1.0f, 1.0f),
                             HudTestContent::FlatMaterial(Color(1, 1, 1, 1)));
    Ref<T> b = world.Add<T>(go);
    b->normalMesh = b->touchedMesh = b->selectedMesh = HudTestContent::Quad(name + "Look", 1.0f, 1.0f);
    b->gameStateWhenPressed = GameState::MainMenu;
    world.hud->AddHudElement(go->get_name());
    return b;
}

// The banner on the HUD and a record with both pictures that asks for it.
struct BannerScreen
{
    BannerScreen()
    {
        world.menu->SetGameState(GameState::MainMenu);
        loader = world.world->GetInternetAdLoader();
        banner = MakeButton<QZ_HudButtonInternetAd>(world, "HudTestBanner");
        idle = OrvexEngine::Texture2D::New(4, 4);
        push = OrvexEngine::Texture2D::New(4, 4);
    }
    // Fills the record as a finished download would. Update runs last, because it takes up the
    // record while isUpdateNeeded is set and clears the flag.
    void Arrive(const std::string& url, bool showAd = true, bool pictures = true)
    {
        InternetAdInfo& info = loader->adInfo;
        info.currentVersion = 2;
        info.showAd = showAd;
        info.sizeX = 120;
        info.sizeY = 40;
        info.positionX = 0.25f;
        info.positionY = 0.75f;
        info.hudAlignment = HudAlignment::TopLeft;
        info.adURL = Game::Text(url);
        info.textureIdle = pictures ? idle : nullptr;
        info.texturePush = pictures ? push : nullptr;
        loader->isUpdateNeeded = true;
        banner->Update();
    }
    bool Drawn() { return ScriptRuntime::As<OrvexEngine::Renderer>(banner->get_renderer())->get_enabled(); }
    Ref<OrvexEngine::Texture> Picture()
    {
        return ScriptRuntime::As<OrvexEngine::Renderer>(banner->get_renderer())
            ->get_sharedMaterial()
            ->get_mainTexture();
    }

    // Declared before opened and so destroyed after it: the services are reset while the world
    // still exists. The loader is a plain pointer obtained from this world and owns nothing.
    GameTesting::GameWorld world;
    OpenedAddresses opened;
    QZ_InternetAdLoader* loader = nullptr;
    Ref<QZ_HudButtonInternetAd> banner;
    Ref<OrvexEngine::Texture2D> idle, push;
};
} // namespace HudPromotionButtonsTestsDetail
using namespace HudPromotionButtonsTestsDetail;

// Shown only with both pictures and the record's consent; a click opens only
// a web address, while the button's state switch always applies.
TEST(QZ_HudButtonInternetAd, ShowsAndOpensOnlyWhatTheRecordAllows)
{
    // Drawing and opening are judged apart. The script and file links are drawn but not opened,
    // capitals in the scheme are accepted, and a scheme alone is not enough.
    const struct
    {
        const char* what;
        bool arrives, showAd, pictures;
        const char* url;
        bool drawn, opens;
    } cases[] = {
        {"nothing downloaded", false, true, true, "https://example.org/", false, false},
        {"pictures missing", true, true, false, "https://example.org/", false, false},
        {"the record says no", true, false, true, "https://example.org/", false, false},
        {"a web address", true, true, true, "https://example.org/game", true, true},
        {"a web address in capitals", true, true, true, "HTTP://EXAMPLE.ORG/", true, true},
        {"a script link", true, true, true, "javascript:alert(1)", true, false},
        {"a file link", true, true, true, "file:///etc/passwd", true, false},
        {"a scheme with nothing after it", true, true, true, "https://", true, false},
    };
    for (const auto& k : cases)
    {
        BannerScreen s;
        // The screen starts in MainMenu, which is also the button's target, so it is moved away
        // first; otherwise the last check would pass without a tap.
        s.world.menu->SetGameState(GameState::ExtrasMenu);
        if (k.arrives)
            s.Arrive(k.url, k.showAd, k.pictures);
        else
            s.banner->Update();
        EXPECT_EQ(k.drawn, s.Drawn()) << k.what;
        HudTestContent::TapByHand(*s.banner);
        EXPECT_EQ(k.opens ? std::vector<std::string>{k.url} : std::vector<std::string>{}, gOpened) << k.what;
        EXPECT_EQ(GameState::MainMenu, s.world.menu->GetGameState()) << k.what;
    }
}

// A record that arrives while the menu is open resizes and moves the banner
// in the next frame, kept on the HUD, and shows the idle picture; a held
// press shows the pushed one and a release away from it opens nothing.
TEST(QZ_HudButtonInternetAd, ARecordPlacesTheBannerOnTheHudAndPressesSwapThePictures)
{
    BannerScreen s;
    s.Arrive("https://example.org/");
    EXPECT_FALSE(s.loader->IsUpdateNeeded());
    EXPECT_EQ(Vector3(120.0f, 40.0f, 1.0f), s.banner->initialScale);
    EXPECT_FLOAT_EQ(120.0f, s.banner->meshDimensions.x);
    EXPECT_EQ(HudAlignment::TopLeft, s.banner->alignment);
    EXPECT_EQ(Ref<OrvexEngine::Texture>(s.idle), s.Picture());

    // The press is set through the fields and applied by one effects call. The release clears
    // isActivated without a tap, so the idle picture returns and gOpened stays empty.
    s.banner->my_enabled = s.banner->isActivated = true;
    s.banner->ApplyHudElementEffects();
    EXPECT_EQ(Ref<OrvexEngine::Texture>(s.push), s.Picture());
    s.banner->isActivated = false;
    s.banner->ApplyHudElementEffects();
    EXPECT_EQ(Ref<OrvexEngine::Texture>(s.idle), s.Picture());
    EXPECT_TRUE(gOpened.empty());

    const float hudWidth = s.banner->AuthoredHudSize().x;
    const float hudHeight = s.banner->AuthoredHudSize().y;
    // Out-of-range records and the values they must be pulled back to. A size of 100000 by 100000
    // ends as the HUD's own size, a width of -50 as 0 with the height 20 kept, and the alignments
    // 42 and -1 as Center. Alignment is a plain integer here so that such numbers can be cast to
    // the enum.
    const struct
    {
        int32_t sizeX, sizeY;
        float x, y;
        int32_t alignment;
        Vector3 scale;
        HudAlignment aligned;
    } hostile[] = {
        {100000, 100000, 0.5f, 0.5f, 3, Vector3(hudWidth, hudHeight, 1.0f), HudAlignment::BottomRight},
        {-50, 20, 0.5f, 0.5f, 42, Vector3(0.0f, 20.0f, 1.0f), HudAlignment::Center},
        {10, 10, -3.0f, 7.0f, -1, Vector3(10.0f, 10.0f, 1.0f), HudAlignment::Center},
    };
    for (const auto& h : hostile)
    {
        InternetAdInfo& info = s.loader->adInfo;
        info.sizeX = h.sizeX;
        info.sizeY = h.sizeY;
        info.positionX = h.x;
        info.positionY = h.y;
        info.hudAlignment = HudAlignment(h.alignment);
        // The previous Update took the flag down, so each row has to raise it again.
        s.loader->isUpdateNeeded = true;
        s.banner->Update();
        EXPECT_EQ(h.scale, s.banner->initialScale) << h.sizeX;
        EXPECT_EQ(h.aligned, s.banner->alignment) << h.alignment;
        // The third row asks for -3 and 7, so x has to end at 0 or above and y at 1 or below.
        EXPECT_GE(s.banner->initialPosition.x, 0.0f);
        EXPECT_LE(s.banner->initialPosition.y, 1.0f);
    }
}

TEST(QZ_HudButtonLink, OpensItsWebAddressAndTheSocialPage)
{
    GameTesting::GameWorld world;
    OpenedAddresses opened;
    Ref<QZ_HudButtonLink> link = MakeButton<QZ_HudButtonLink>(world, "HudTestLink");
    EXPECT_EQ(MenuTexts::kSocialPageAddress, Game::Utf8(link->link)) << "the content's default";
    link->link = Game::Text("https://example.org/news");
    HudTestContent::TapByHand(*link);
    // A mail address is not a web address, so this tap must add nothing: the expected list has two
    // entries for three taps.
    link->link = Game::Text("mailto:someone@example.org");
    HudTestContent::TapByHand(*link);
    Ref<QZ_HudButtonFacebook> social = MakeButton<QZ_HudButtonFacebook>(world, "HudTestSocial");
    HudTestContent::TapByHand(*social);
    EXPECT_EQ((std::vector<std::string>{"https://example.org/news", MenuTexts::kSocialPageAddress}), gOpened);

    // Focus is tried with the renderer off first, as an earlier selection would hide whether the
    // call was ignored.
    ScriptRuntime::As<OrvexEngine::Renderer>(social->get_renderer())->set_enabled(false);
    social->OnFocus();
    EXPECT_FALSE(social->isSelected) << "no focus look without the renderer";
    ScriptRuntime::As<OrvexEngine::Renderer>(social->get_renderer())->set_enabled(true);
    social->OnFocus();
    EXPECT_TRUE(social->isSelected);
}
