/*
 * Checks that a minimal shader with one empty pass gives a non-null parse result.
 */
#include <gtest/gtest.h>
#include "Runtime/Shaders/Parser/ShaderParser.h"
#include "Runtime/Shaders/ShaderErrors.h"
TEST(Smoke, Parses)
{
    const char text[] = "Shader \"A\" { SubShader { Pass { } } }";
    ShaderErrors errors;
    // The length leaves out the literal's terminating zero.
    auto shader = Tintforge::ParseShader(text, sizeof(text) - 1, 8, errors);
    ASSERT_TRUE(shader != nullptr);
}
