#include <gtest/gtest.h>

#include <cmath>

#include "Host/Tess/Tessellator.h"

namespace
{
double TessellatorTestArea(const Tess::Tessellator& tess, int maxSize)
{
    double total = 0.0;
    const float* v = tess.GetVertices();
    for (int e = 0; e < tess.GetElementCount(); e++)
    {
        const int* element = tess.GetElements() + e * maxSize;
        int n = 0;
        while (n < maxSize && element[n] != -1)
            n++;
        for (int i = 0; i < n; i++)
        {
            const int a = element[i], b = element[(i + 1) % n];
            total += 0.5 * (double(v[2 * a]) * v[2 * b + 1] - double(v[2 * b]) * v[2 * a + 1]);
        }
    }
    return total;
}

TEST(Tessellator, PiecesCoverTheSolidRegionUnderTheOddRule)
{
    struct Case
    {
        const char* name;
        std::vector<std::vector<float>> contours;
        double area;
        int minPieces, maxPieces;
    };
    const Case cases[] = {
        {"square", {{0, 0, 1, 0, 1, 1, 0, 1}}, 1.0, 1, 1},
        {"L", {{0, 0, 2, 0, 2, 1, 1, 1, 1, 2, 0, 2}}, 3.0, 2, 3},
        {"ring", {{0, 0, 4, 0, 4, 4, 0, 4}, {1, 1, 3, 1, 3, 3, 1, 3}}, 12.0, 4, 8},
        {"overlap is a hole", {{0, 0, 2, 0, 2, 2, 0, 2}, {1, 1, 3, 1, 3, 3, 1, 3}}, 6.0, 2, 8},
        {"figure eight", {{0, 0, 2, 2, 2, 0, 0, 2}}, 2.0, 2, 2},
        {"octagon in one piece", {{2, 0, 4, 0, 6, 2, 6, 4, 4, 6, 2, 6, 0, 4, 0, 2}}, 28.0, 1, 1},
    };
    for (const Case& c : cases)
    {
        Tess::Tessellator tess;
        for (const std::vector<float>& contour : c.contours)
            tess.AddContour(contour.data(), int(contour.size() / 2));
        ASSERT_TRUE(tess.Tessellate(Tess::kWindingOdd, 8)) << c.name;
        EXPECT_NEAR(TessellatorTestArea(tess, 8), c.area, 1e-4) << c.name << ": pieces do not cover the region";
        EXPECT_GE(tess.GetElementCount(), c.minPieces) << c.name;
        EXPECT_LE(tess.GetElementCount(), c.maxPieces) << c.name;
    }
}

TEST(Tessellator, PiecesAreConvexAndWithinTheLimit)
{
    // A 12-point star: concave, so several pieces of at most 4 vertices.
    std::vector<float> star;
    for (int i = 0; i < 12; i++)
    {
        const float r = i % 2 == 0 ? 3.0f : 1.0f;
        const float a = float(i) * 3.1415927f / 6.0f;
        star.push_back(r * std::cos(a));
        star.push_back(r * std::sin(a));
    }
    Tess::Tessellator tess;
    tess.AddContour(star.data(), 12);
    ASSERT_TRUE(tess.Tessellate(Tess::kWindingOdd, 4));
    const float* v = tess.GetVertices();
    for (int e = 0; e < tess.GetElementCount(); e++)
    {
        const int* element = tess.GetElements() + e * 4;
        int n = 0;
        while (n < 4 && element[n] != -1)
            n++;
        ASSERT_GE(n, 3);
        for (int i = 0; i < n; i++)
        {
            const int o = element[i], a = element[(i + 1) % n], b = element[(i + 2) % n];
            const double cross = (double(v[2 * a]) - v[2 * o]) * (double(v[2 * b + 1]) - v[2 * o + 1]) -
                                 (double(v[2 * a + 1]) - v[2 * o + 1]) * (double(v[2 * b]) - v[2 * o]);
            EXPECT_GE(cross, 0.0) << "piece " << e << " is not convex and counter-clockwise";
        }
    }
    EXPECT_NEAR(TessellatorTestArea(tess, 4), 12.0 * 0.5 * 3.0 * 1.0 * std::sin(3.1415927 / 6.0), 1e-3);
}

TEST(Tessellator, EmptyAndDegenerateContoursGiveNothing)
{
    Tess::Tessellator tess;
    EXPECT_TRUE(tess.Tessellate(Tess::kWindingOdd, 8));
    EXPECT_EQ(tess.GetElementCount(), 0);
    const float line[] = {0, 0, 1, 1};
    tess.AddContour(line, 2);
    tess.AddContour(nullptr, 0);
    EXPECT_TRUE(tess.Tessellate(Tess::kWindingOdd, 8));
    EXPECT_EQ(tess.GetElementCount(), 0);
}
} // namespace
