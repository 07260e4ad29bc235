#include <gtest/gtest.h>

#include <string>

#include "Game/Base/GameLookup.h"
#include "Game/Base/QZ_AchievementBanner.h"
#include "Game/Base/QZ_FocusDarkness.h"
#include "Game/Base/QZ_LoadingScreen.h"
#include "Game/Base/QZ_PaletteControl.h"
#include "Game/Hud/QZ_HudAchievements.h"
#include "Game/Hud/QZ_HudFocusPointDarkness.h"
#include "Game/Hud/QZ_HudLoading.h"
#include "Game/Hud/QZ_HudPalette.h"
#include "Game/Tests/GameTestWorld.h"

using ScriptRuntime::Ref;

// The lower folders hold these screens as HUD elements found by a class name
// written below the HUD, and ask them through an interface: a renamed class
// or one that stops answering would leave a creature, a level exit or the
// world manager holding nothing, or raising, with no include to break.
TEST(QZ_HudAnswersBelow, EachScreenIsFoundByItsClassNameAndAnswersWhatItIsAsked)
{
    GameTesting::GameWorld world;
    struct Case
    {
        const char* className;
        Ref<QZ_HudItem> element;
        bool loading, comic, darkness, banner;
    };
    const Case cases[] = {
        {QZ_LoadingScreen::kClassName, world.loading, true, false, false, false},
        {QZ_LoadingScreen::kMinigameClassName, world.MakeWith<QZ_HudBackgroundTextureMinigame>("flash"), true, false,
         false, false},
        {QZ_ComicScreen::kClassName, world.MakeWith<QZ_HudFlowerComic>(QZ_ComicScreen::kElementName), true, true, false,
         false},
        {QZ_FocusDarkness::kClassName, world.MakeWith<QZ_HudFocusPointDarkness>("darkness"), false, false, true, false},
        {QZ_AchievementBanner::kClassName, world.MakeWith<QZ_HudAchievementUnlocked>("banner"), false, false, false,
         true},
    };
    for (const Case& c : cases)
    {
        const std::string what = c.className;
        EXPECT_EQ(c.element,
                  ScriptRuntime::As<QZ_HudItem>(Game::ComponentNamed(c.element->get_gameObject(), c.className)))
            << what << " is not found by its name";
        EXPECT_EQ(c.loading, dynamic_cast<QZ_LoadingScreen*>(c.element.Get()) != nullptr) << what;
        EXPECT_EQ(c.comic, dynamic_cast<QZ_ComicScreen*>(c.element.Get()) != nullptr) << what;
        EXPECT_EQ(c.darkness, dynamic_cast<QZ_FocusDarkness*>(c.element.Get()) != nullptr) << what;
        EXPECT_EQ(c.banner, dynamic_cast<QZ_AchievementBanner*>(c.element.Get()) != nullptr) << what;
    }
    // The loading screen's name finds the screens derived from it too, as
    // the lookup by its class did; and only a HUD element of one of them.
    EXPECT_EQ(cases[2].element, QZ_LoadingScreen::On(cases[2].element->get_gameObject()));
    EXPECT_FALSE(QZ_LoadingScreen::On(cases[3].element->get_gameObject())) << "the darkness is no loading screen";
}

// Asking a missing element, or one that answers something else, raises the
// managed null reference, as a call through the missing reference did.
TEST(QZ_HudAnswersBelow, AMissingOrOtherElementRaisesTheNullReference)
{
    GameTesting::GameWorld world;
    EXPECT_THROW(Game::InterfaceOf<QZ_LoadingScreen>(Ref<QZ_HudItem>()), ScriptRuntime::ScriptException);
    Ref<QZ_HudItem> darkness = world.MakeWith<QZ_HudFocusPointDarkness>("darkness");
    EXPECT_THROW(Game::InterfaceOf<QZ_LoadingScreen>(darkness), ScriptRuntime::ScriptException);
    EXPECT_EQ(static_cast<QZ_FocusDarkness*>(dynamic_cast<QZ_HudFocusPointDarkness*>(darkness.Get())),
              &Game::InterfaceOf<QZ_FocusDarkness>(darkness));
}

// The brush, the input and the world ask the palette through Of: a missing
// one raises as a call on the missing field does, and an element found as the
// palette that is something else says so in the log's exception line.
TEST(QZ_HudAnswersBelow, ThePaletteIsAskedThroughItsInterfaceAndAWrongOneIsNamed)
{
    GameTesting::GameWorld world;
    Ref<QZ_HudItem> palette = world.MakeWith<QZ_HudPalette>("Palette");
    EXPECT_EQ(static_cast<QZ_PaletteControl*>(dynamic_cast<QZ_HudPalette*>(palette.Get())),
              &QZ_PaletteControl::Of(palette));
    struct Case
    {
        Ref<QZ_HudItem> element;
        const char* message;
    };
    const Case cases[] = {
        {Ref<QZ_HudItem>(), "Object reference not set to an instance of an object"},
        {world.MakeWith<QZ_HudFocusPointDarkness>("darkness"), "the HUD item found as the palette is no palette"},
    };
    for (const Case& c : cases)
    {
        try
        {
            QZ_PaletteControl::Of(c.element);
            ADD_FAILURE() << "no exception for " << c.message;
        }
        catch (const ScriptRuntime::ScriptException& e)
        {
            EXPECT_EQ("System.NullReferenceException: " + std::string(c.message), e.what());
        }
    }
}
