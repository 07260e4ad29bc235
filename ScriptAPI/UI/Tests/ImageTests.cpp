/*
 * Checks the geometry, preferred and native sizes, dirty flags and raycast answers of Image and
 * RawImage. A typical test creates an element, adds the component, sets a sprite or texture and a
 * drawing mode, then compares Fill with quads worked out by hand. Fill asks the graphic for
 * vertices directly, so no canvas or frame is needed for it; Frame is called where a dirty flag
 * has to be cleared before a setter is tested. Expected lists follow the component's own quad
 * order, because the comparison goes index by index.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ScriptAPI/UI/Image.h"
#include "ScriptAPI/UI/RawImage.h"
#include "ScriptAPI/UI/Tests/GraphicsTestSupport.h"

namespace ImageTestsCpp
{

namespace
{
using namespace UIGraphicsTesting;
using OrvexEngine::Vector2;
using Image = UIS::Image;

class UIGraphicsImage : public UIGraphicsFixture
{
protected:
    // A 100 x 100 image centred on the origin (no canvas: one pixel per unit).
    Ref<Image> NewImage(float w = 100, float h = 100)
    {
        m_Rect = NewElement("image", w, h);
        return Add<Image>(m_Rect);
    }
    // The rect of the latest image, kept so that a test can change its pivot or read its size.
    // Another NewImage call replaces it.
    Ref<ScriptRect> m_Rect;
};

TEST_F(UIGraphicsImage, SimpleDrawsTheSpriteOverTheRectLessItsTransparentMargins)
{
    Ref<Image> image = NewImage();
    // Without a sprite the image still fills its rect, with UVs running from 0 to 1.
    EXPECT_TRUE(SameCorners(Quad(-50, -50, 50, 50, 0, 0, 1, 1), Fill(*image))) << "no sprite: the plain quad";

    image->set_sprite(NewSprite(64, 64));
    EXPECT_TRUE(SameCorners(Quad(-50, -50, 50, 50, 0, 0, 1, 1), Fill(*image)));

    // Trimmed 4 pixels left and right: the quad shrinks by 4/64 of the rect on each side.
    image->set_sprite(
        NewSprite(64, 64, Rectf(0, 0, 64, 64), Vector4f(0, 0, 0, 0), Rectf(4, 0, 56, 64), Vector2f(4, 0)));
    // 4/64 of 100 units is 6.25, so the left edge moves from -50 to -43.75. The UVs follow the
    // kept texels: 4/64 = 0.0625 and 60/64 = 0.9375.
    EXPECT_TRUE(SameCorners(Quad(-43.75f, -50, 43.75f, 50, 0.0625f, 0, 0.9375f, 1), Fill(*image)));
}

TEST_F(UIGraphicsImage, PreserveAspectKeepsTheSpriteRatioAroundThePivot)
{
    Ref<Image> image = NewImage();
    image->set_sprite(NewSprite(64, 32));
    image->set_preserveAspect(true);
    // A ratio of 64:32 over a width of 100 gives a height of 50. The default centre pivot splits
    // the spare height evenly, leaving -25 to 25.
    EXPECT_TRUE(SameCorners(Quad(-50, -25, 50, 25, 0, 0, 1, 1), Fill(*image))) << "2:1 in a square: half as high";
    image->set_sprite(NewSprite(32, 64));
    // With the pivot in the bottom-left corner the local rect runs from 0 to 100. The 50-unit
    // width of the 1:2 sprite then stays against the left edge instead of being centred.
    m_Rect->set_pivot(Vector2(0, 0));
    EXPECT_TRUE(SameCorners(Quad(0, 0, 50, 100, 0, 0, 1, 1), Fill(*image))) << "1:2 from pivot (0, 0)";
}

TEST_F(UIGraphicsImage, SlicedCutsNineQuadsColumnByColumn)
{
    Ref<Image> image = NewImage();
    image->set_sprite(NewSprite(64, 64, Vector4f(8, 8, 8, 8)));
    image->set_type(Image::Type::Sliced);
    // An 8-pixel border at one pixel per unit puts the inner edges at -50 + 8 = -42 and 50 - 8 =
    // 42; in UV they lie at 8/64 = 0.125 and 56/64 = 0.875. The same arrays serve both axes
    // because the rect, the sprite and the borders are square.
    const float x[4] = {-50, -42, 42, 50};
    const float u[4] = {0, 0.125f, 0.875f, 1};
    std::vector<Corner> nine, eight;
    // The outer index is the column and the inner one the row, from the bottom up. Swapping them
    // would give the same quads in an order that fails the comparison.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const std::vector<Corner> q = Quad(x[i], x[j], x[i + 1], x[j + 1], u[i], u[j], u[i + 1], u[j + 1]);
            nine.insert(nine.end(), q.begin(), q.end());
            // Column 1, row 1 is the centre, the one quad that goes away when fillCenter is off.
            if (i != 1 || j != 1)
                eight.insert(eight.end(), q.begin(), q.end());
        }
    EXPECT_TRUE(SameCorners(nine, Fill(*image)));
    image->set_fillCenter(false);
    EXPECT_TRUE(SameCorners(eight, Fill(*image))) << "without the centre: eight quads";
}

TEST_F(UIGraphicsImage, SlicedShrinksBordersThatDoNotFit)
{
    // 10 wide for borders of 8 + 8: both become 5 and the middle column is empty.
    Ref<Image> image = NewImage(10, 100);
    image->set_sprite(NewSprite(64, 64, Vector4f(8, 8, 8, 8)));
    image->set_type(Image::Type::Sliced);
    const std::vector<Corner> corners = Fill(*image);
    // Nine quads of four corners: the empty middle column still emits its three quads, with zero
    // width.
    ASSERT_EQ(36u, corners.size());
    const float columns[4] = {-5, 0, 0, 5};
    for (int i = 0; i < 3; ++i)
    {
        // A column holds three quads, hence 12 corners, so i * 12 is the first corner of column i.
        // Corner 0 gives the left edge and corner 2 the right one; for the middle column both are
        // 0.
        EXPECT_FLOAT_EQ(columns[i], corners[size_t(i) * 12].x) << "column " << i;
        EXPECT_FLOAT_EQ(columns[i + 1], corners[size_t(i) * 12 + 2].x) << "column " << i;
    }
    // Corner 1 is the top-left of the bottom-left quad. The height of 100 has room for both
    // borders, so its y is -50 + 8 = -42.
    EXPECT_FLOAT_EQ(-42, corners[1].y) << "the vertical borders keep their size";
}

TEST_F(UIGraphicsImage, TiledRepeatsTheCentreAndCutsTheLastTile)
{
    // Centre 48 px; a centre span of 10.5 tiles.
    Ref<Image> image = NewImage(8 + 48 * 10.5f + 8, 64);
    image->set_sprite(NewSprite(64, 64, Vector4f(8, 8, 8, 8)));
    image->set_type(Image::Type::Tiled);
    const std::vector<Corner> corners = Fill(*image);
    // 11 centre tiles, left and right edges of the one row, bottom and top
    // edges of the 11 columns, four corners.
    ASSERT_EQ(size_t(11 + 2 + 22 + 4) * 4, corners.size());
    // The width is 8 + 504 + 8 = 520, so left is -260 and the first tile runs from -252 to -204.
    // The height of 64 less two borders is 48, exactly one row from -24 to 24. The 11th tile
    // starts 10 * 48 = 480 into the centre and is 24 wide, so its u ends at 0.125 + 0.5 * 0.75 =
    // 0.5.
    const float left = -(8 + 48 * 10.5f + 8) / 2;
    EXPECT_TRUE(SameCorners(Quad(left + 8, -24, left + 56, 24, 0.125f, 0.125f, 0.875f, 0.875f),
                            std::vector<Corner>(corners.begin(), corners.begin() + 4)));
    // The 11th tile spans half a tile, its UV x halfway between inner min and max.
    EXPECT_TRUE(SameCorners(Quad(left + 8 + 480, -24, left + 8 + 504, 24, 0.125f, 0.125f, 0.5f, 0.875f),
                            std::vector<Corner>(corners.begin() + 40, corners.begin() + 44)));
    // Last: the top-right corner.
    EXPECT_TRUE(SameCorners(Quad(-left - 8, 24, -left, 32, 0.875f, 0.875f, 1, 1),
                            std::vector<Corner>(corners.end() - 4, corners.end())));
}

TEST_F(UIGraphicsImage, TiledCapsTilesAtAHundredPerAxis)
{
    // A 1-pixel centre over 1000 units: tiles 10 wide. The rect is as high as
    // its borders, so only the bottom and top edges repeat.
    Ref<Image> image = NewImage(1016, 16);
    image->set_sprite(NewSprite(17, 17, Vector4f(8, 8, 8, 8)));
    image->set_type(Image::Type::Tiled);
    const std::vector<Corner> corners = Fill(*image);
    // 100 bottom and 100 top edge tiles plus four corners make 204 quads. The height of 16 is used
    // up by the two borders, so no centre, left or right edge quads appear.
    ASSERT_EQ(size_t(100 * 2 + 4) * 4, corners.size());
    // Bottom and top tiles alternate column by column, so a step of 2 visits the bottom ones. The
    // span of 1000 units divided by the cap of 100 gives the width of 10.
    for (size_t quad = 0; quad < 200; quad += 2)
        ASSERT_FLOAT_EQ(10.0f, corners[quad * 4 + 2].x - corners[quad * 4].x) << "bottom edge tile " << quad / 2;
}

// One fill setting with the vertices it must give. What origin means depends on the method: for
// horizontal bars 0 is left and 1 right, for vertical bars 0 is bottom and 1 top.
struct FillCase
{
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    std::vector<Corner> expected;
};

TEST_F(UIGraphicsImage, FilledBarsAndWedges)
{
    using M = Image::FillMethod;
    const std::vector<Corner> whole = Quad(-50, -50, 50, 50, 0, 0, 1, 1);
    // A bar is cut by its share of the rect: a quarter from the right starts at 50 - 25 = 25 with
    // u = 0.75. Half of a 90-degree sweep is the diagonal, so the cut lands on the top-right
    // corner and two vertices coincide; the triangle is still sent as four vertices. For radial
    // 360, 0.75 covers three quadrants fully, clockwise from the lower left, and the fourth adds
    // no quad.
    const FillCase cases[] = {
        {"horizontal from the right, a quarter", M::Horizontal, 1, true, 0.25f, Quad(25, -50, 50, 50, 0.75f, 0, 1, 1)},
        {"horizontal from the left, a quarter", M::Horizontal, 0, true, 0.25f, Quad(-50, -50, -25, 50, 0, 0, 0.25f, 1)},
        {"vertical from the top, a half", M::Vertical, 1, true, 0.5f, Quad(-50, 0, 50, 50, 0, 0.5f, 1, 1)},
        {"vertical from the bottom, a tenth", M::Vertical, 0, true, 0.1f, Quad(-50, -50, 50, -40, 0, 0, 1, 0.1f)},
        {"radial 90 from bottom-left, half, clockwise: the upper-left triangle",
         M::Radial90,
         0,
         true,
         0.5f,
         {{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, 50, 1, 1}}},
        {"radial 90 from bottom-left, half, counter-clockwise: the lower-right triangle",
         M::Radial90,
         0,
         false,
         0.5f,
         {{-50, -50, 0, 0}, {50, 50, 1, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}},
        {"radial 180 from the bottom, half: the left half whole", M::Radial180, 0, true, 0.5f,
         Quad(-50, -50, 0, 50, 0, 0, 0.5f, 1)},
        {"radial 180 from the left, half: the upper half whole", M::Radial180, 1, true, 0.5f,
         Quad(-50, 0, 50, 50, 0, 0.5f, 1, 1)},
        {"radial 360, a quarter: one quarter uncut", M::Radial360, 0, true, 0.25f,
         Quad(-50, -50, 0, 0, 0, 0, 0.5f, 0.5f)},
        {"radial 360, three quarters: three quarters uncut", M::Radial360, 0, true, 0.75f,
         Join({Quad(-50, -50, 0, 0, 0, 0, 0.5f, 0.5f), Quad(-50, 0, 0, 50, 0, 0.5f, 0.5f, 1),
               Quad(0, 0, 50, 50, 0.5f, 0.5f, 1, 1)})},
    };
    for (const FillCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new image for each case keeps settings from leaking into the next.
        Ref<Image> image = NewImage();
        image->set_sprite(NewSprite(64, 64));
        image->set_type(Image::Type::Filled);
        // The method goes first because changing it resets the origin to 0, which would discard an
        // origin set earlier.
        image->set_fillMethod(c.method);
        image->set_fillOrigin(c.origin);
        image->set_fillClockwise(c.clockwise);
        image->set_fillAmount(c.amount);
        EXPECT_TRUE(SameCorners(c.expected, Fill(*image)));
    }
    // Checks both ends of the range for all five methods. Origin and direction keep their
    // defaults, since an empty or whole fill should look the same for each.
    for (M method : {M::Horizontal, M::Vertical, M::Radial90, M::Radial180, M::Radial360})
    {
        SCOPED_TRACE(static_cast<int>(method));
        Ref<Image> image = NewImage();
        image->set_sprite(NewSprite(64, 64));
        image->set_type(Image::Type::Filled);
        image->set_fillMethod(method);
        image->set_fillAmount(0.0005f);
        EXPECT_TRUE(Fill(*image).empty()) << "an amount below 0.001 draws nothing";
        image->set_fillAmount(1.0f);
        EXPECT_TRUE(SameCorners(whole, Fill(*image))) << "the whole amount draws the whole quad";
    }
}

TEST_F(UIGraphicsImage, RadialCutLeavesOutEmptyQuadsAndKeepsFullOnes)
{
    // Both arrays start as the same unit square, in Quad's corner order, so a position and its UV
    // can be compared directly later on. RadialCut changes them in place.
    Vector2 xy[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    // False means that there is nothing to draw. The amount is just under the 0.001 limit.
    EXPECT_FALSE(Image::RadialCut(xy, uv, 0.0009f, false, 0));
    // A full quad returns true with its corners untouched, which is why the same arrays can be
    // used for the next cut.
    EXPECT_TRUE(Image::RadialCut(xy, uv, 1.0f, false, 0));
    EXPECT_FLOAT_EQ(1.0f, xy[2].x) << "a full quad is not moved";
    // A quarter of 90 degrees from corner 0 counter-clockwise: the cut ends at tan(22.5) up the right edge.
    EXPECT_TRUE(Image::RadialCut(xy, uv, 0.25f, false, 0));
    // 0.39269908 radians is 22.5 degrees, a quarter of 90, and its tangent is about 0.4142.
    // Corners 1 and 2 both come down from 1 to that height.
    EXPECT_NEAR(std::tan(0.39269908f), xy[1].y, 1e-5f);
    EXPECT_NEAR(xy[1].y, xy[2].y, 1e-6f);
    EXPECT_NEAR(xy[1].y, uv[1].y, 1e-6f) << "the UVs are cut with the positions";
}

TEST_F(UIGraphicsImage, SettersMarkOnlyRealChanges)
{
    Ref<Image> image = NewImage();
    // Clears the dirty flag raised by creating the image, so the next check sees the effect of the
    // setter alone.
    Frame();
    // Radial360 is already the method of a new image, so this call changes nothing.
    image->set_fillMethod(Image::FillMethod::Radial360);
    EXPECT_FALSE(image->verticesDirty()) << "the same fill method";
    image->set_fillOrigin(2);
    ASSERT_TRUE(image->verticesDirty());
    Frame();
    // The origin is 2 at this point, so a setter that reset it without comparing methods would be
    // noticed.
    image->set_fillMethod(Image::FillMethod::Radial360);
    EXPECT_EQ(2, image->get_fillOrigin()) << "the same method leaves the origin";
    image->set_fillMethod(Image::FillMethod::Horizontal);
    EXPECT_EQ(0, image->get_fillOrigin()) << "a new method resets the origin";
    // Values outside 0 to 1 are clamped, so 7 is stored as 1.
    image->set_fillAmount(7.0f);
    EXPECT_FLOAT_EQ(1.0f, image->get_fillAmount());
    // The method and amount changes above left the vertices dirty; without this frame the last
    // check could not pass.
    Frame();
    image->set_eventAlphaThreshold(0.5f);
    EXPECT_FALSE(image->verticesDirty()) << "the alpha threshold is a plain field";
}

TEST_F(UIGraphicsImage, StoredFillValuesAreRepaired)
{
    // An origin that the method does not have becomes 0 instead of the nearest valid one: 2 for a
    // horizontal bar gives 0, not 1. Radial90 has four origins, so 3 is kept. Amounts are clamped
    // to the range 0 to 1.
    struct Case
    {
        Image::FillMethod method;
        int origin;
        float amount;
        int expectedOrigin;
        float expectedAmount;
    } cases[] = {
        {Image::FillMethod::Horizontal, 2, 0.5f, 0, 0.5f}, {Image::FillMethod::Vertical, 1, 2.0f, 1, 1.0f},
        {Image::FillMethod::Radial90, 3, -1.0f, 3, 0.0f},  {Image::FillMethod::Radial360, 4, 0.5f, 0, 0.5f},
        {Image::FillMethod::Radial180, -1, 0.5f, 0, 0.5f},
    };
    Ref<Image> image = NewImage();
    for (const Case& c : cases)
    {
        // Writing the fields directly goes around the setters, which would already have corrected
        // the values. One image serves all cases because all three fields are overwritten each
        // time.
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.origin;
        image->m_FillAmount = c.amount;
        image->OnAfterDeserialize();
        EXPECT_EQ(c.expectedOrigin, image->m_FillOrigin) << int(c.method) << " " << c.origin;
        EXPECT_FLOAT_EQ(c.expectedAmount, image->m_FillAmount);
    }
}

TEST_F(UIGraphicsImage, PreferredAndNativeSizeFollowTheSprite)
{
    Ref<Image> image = NewImage();
    EXPECT_FLOAT_EQ(0.0f, image->get_preferredWidth()) << "no sprite";
    image->set_sprite(NewSprite(40, 30, Vector4f(4, 3, 2, 1)));
    EXPECT_FLOAT_EQ(40.0f, image->get_preferredWidth());
    EXPECT_FLOAT_EQ(30.0f, image->get_preferredHeight());
    image->set_type(Image::Type::Sliced);
    // The border is ordered left, bottom, right, top, so the width is 4 + 2 = 6 and the height 3 +
    // 1 = 4.
    EXPECT_FLOAT_EQ(6.0f, image->get_preferredWidth()) << "sliced: the borders";
    EXPECT_FLOAT_EQ(4.0f, image->get_preferredHeight());
    // The native size is that of the whole sprite even while the type is Sliced, unlike the
    // preferred size just checked.
    image->SetNativeSize();
    EXPECT_FLOAT_EQ(40.0f, m_Rect->get_rect().get_width());
    EXPECT_FLOAT_EQ(30.0f, m_Rect->get_rect().get_height());
}

TEST_F(UIGraphicsImage, AlphaThresholdRefusesTransparentPixels)
{
    // Left half of the texture at alpha 0.2, right half opaque.
    Ref<OrvexEngine::Sprite> sprite = NewSprite(8, 8);
    Ref<OrvexEngine::Texture2D> texture = sprite->get_texture();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, OrvexEngine::Color(1, 1, 1, x < 4 ? 0.2f : 1.0f));
    texture->Apply();
    // The sprite is shared by both passes; the image is new in each, so the second one really has
    // no ordinary sprite.
    for (bool asOverride : {false, true})
    {
        SCOPED_TRACE(asOverride ? "an override sprite with no sprite" : "the sprite");
        Ref<Image> image = NewImage();
        EXPECT_TRUE(image->IsRaycastLocationValid(Vector2(-25, 0), nullptr)) << "threshold 1 takes every point";
        image->set_eventAlphaThreshold(0.5f);
        EXPECT_TRUE(image->IsRaycastLocationValid(Vector2(-25, 0), nullptr)) << "no sprite takes every point";
        if (asOverride)
            image->set_overrideSprite(sprite);
        else
            image->set_sprite(sprite);
        // On the 100-wide rect x = -25 is a quarter of the way across, which is texel 2 of 8,
        // where alpha 0.2 is below the threshold of 0.5. x = 25 falls on texel 6, in the opaque
        // half.
        EXPECT_FALSE(image->IsRaycastLocationValid(Vector2(-25, 0), nullptr)) << "alpha 0.2 under the point";
        EXPECT_TRUE(image->IsRaycastLocationValid(Vector2(25, 0), nullptr)) << "opaque under the point";
    }
}

class UIGraphicsRawImage : public UIGraphicsFixture
{
};

TEST_F(UIGraphicsRawImage, OddTextureSizesLeaveOneTexelShareUncovered)
{
    Ref<ScriptRect> rect = NewElement("raw", 200, 100);
    Ref<UIS::RawImage> raw = Add<UIS::RawImage>(rect);
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(101, 64);
    // A texture created directly must be tracked by the test; NewSprite does this for its own.
    Track(texture->GetInstanceID());
    raw->set_texture(texture);
    // The odd width of 101 counts as 102, so the quad ends at 200 * (101/102 - 0.5), about 98.04,
    // and leaves 200/102, about 1.96 units, bare on the right. The height of 64 is even, so the
    // top stays at 50.
    const float right = 200 * (101.0f / 102.0f - 0.5f);
    EXPECT_TRUE(SameCorners(Quad(-100, -50, right, 50, 0, 0, 1, 1), Fill(*raw)));

    raw->set_uvRect(OrvexEngine::Rect(0.5f, 0, 0.5f, 1));
    // The size is asserted first because the next checks index into the list. With x = 0.5 and
    // width 0.5, u runs from 0.5 on the left to 1 on the right.
    ASSERT_EQ(4u, Fill(*raw).size());
    EXPECT_FLOAT_EQ(0.5f, Fill(*raw)[0].u);
    EXPECT_FLOAT_EQ(1.0f, Fill(*raw)[2].u);
}

TEST_F(UIGraphicsRawImage, NativeSizeAndEmptyTextures)
{
    Ref<ScriptRect> rect = NewElement("raw", 10, 10);
    Ref<UIS::RawImage> raw = Add<UIS::RawImage>(rect);
    Ref<OrvexEngine::Texture2D> texture = OrvexEngine::Texture2D::New(256, 64);
    Track(texture->GetInstanceID());
    raw->set_texture(texture);
    raw->set_uvRect(OrvexEngine::Rect(0.5f, 0, 0.5f, 1));
    raw->SetNativeSize();
    // The native size counts the texels inside the UV rect: 256 * 0.5 = 128 wide and 64 * 1 = 64
    // high.
    EXPECT_FLOAT_EQ(128.0f, rect->get_rect().get_width());
    EXPECT_FLOAT_EQ(64.0f, rect->get_rect().get_height());

    // Clears the flag left by the earlier setters, so that setting an equal UV rect can be seen to
    // leave it clear.
    Frame();
    raw->set_uvRect(OrvexEngine::Rect(0.5f, 0, 0.5f, 1));
    EXPECT_FALSE(raw->verticesDirty()) << "the same UV rect";

    // A UV rect that rounds to no texel: nothing is drawn rather than 0 / 0.
    raw->set_uvRect(OrvexEngine::Rect(0, 0, 0.001f, 1));
    // 0.001 of 256 texels is 0.256, which rounds to 0.
    const std::vector<Corner> corners = Fill(*raw);
    EXPECT_TRUE(corners.empty());
    // Has something to visit just when the check above failed, which does not stop the test; it
    // then reports whether the stray vertices are NaN.
    for (const Corner& c : corners)
        EXPECT_FALSE(std::isnan(c.x));
}
} // namespace
} // namespace ImageTestsCpp
