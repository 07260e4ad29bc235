// The names offered for a misspelt one: near ones nearest first, a case slip
// before a letter's, nothing for a name far from all.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tools/DataBuilder/NearestNames.h"

using DataBuilder::DidYouMean;

TEST(NearestNames, OffersTheNearestKnownNames)
{
    const std::vector<std::string> known = {"Rigidbody", "Rigidbody2D", "MeshFilter",  "MeshRenderer",
                                            "Camera",    "Light",       "BoxCollider", "BoxCollider2D"};
    const struct
    {
        const char* name;
        const char* suggestion;
    } cases[] = {
        {"Rigidbdy", " (did you mean 'Rigidbody'?)"},                   // a letter left out
        {"rigidbody", " (did you mean 'Rigidbody' or 'Rigidbody2D'?)"}, // a case slip counts half
        {"Rigdibody", " (did you mean 'Rigidbody' or 'Rigidbody2D'?)"}, // two letters swapped
        {"Camra", " (did you mean 'Camera'?)"},
        {"BoxColider", " (did you mean 'BoxCollider' or 'BoxCollider2D'?)"},
        {"Teapot", ""}, // nothing near
        {"Lamp", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.suggestion, DidYouMean(c.name, known)) << c.name;
}

TEST(NearestNames, OffersAtMostThreeAndNeverTheNameItself)
{
    const std::vector<std::string> known = {"Cube1", "Cube2", "Cube3", "Cube4", "Cube"};
    EXPECT_EQ(" (did you mean 'Cube1', 'Cube2' or 'Cube3'?)", DidYouMean("Cube", known));
    EXPECT_EQ(std::vector<std::string>{"Cube"}, DataBuilder::NearestNames("Cube0", {"Cube0", "Cube"}));
}
