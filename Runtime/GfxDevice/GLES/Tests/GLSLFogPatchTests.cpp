/*
 * Fixes the exact text that PatchFog writes into a vertex and fragment shader, and the behaviour
 * of the GLSL scanners tested beside it. PatchFog edits both strings in place: the vertex shader
 * gets a fog factor after its gl_Position statement, and the fragment shader has its colour writes
 * sent to a local variable that is mixed with fog at the end of main. One test compares whole
 * outputs; the table looks for key parts and for inputs that must be refused. The comparisons are
 * literal, so a changed space in the patch breaks them.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GLSLFogPatch.h"

#include <string>

namespace
{
int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t pos = text.find(part); pos != std::string::npos; pos = text.find(part, pos + 1))
        ++n;
    return n;
}

const char* const kVertex = "attribute vec4 _glesVertex;\n"
                            "void main() {\n"
                            "  gl_Position = _glesVertex;\n"
                            "}\n";
const char* const kFragment = "void main() {\n"
                              "  gl_FragColor = vec4(1.0);\n"
                              "}\n";

TEST(GLSLFogPatch, FullLinearPatchOfASimpleProgram)
{
    std::string vertex = kVertex;
    std::string fragment = kFragment;
    ASSERT_TRUE(PatchFog(vertex, fragment, 1, true));
    // Alpha of the fog factor is forced to 1, which makes the premultiplied fog colour's alpha 0,
    // so the final alpha is unchanged. With a factor of 0.25, the colour becomes 0.25 of the
    // shader's output plus 0.75 of the fog colour.
    EXPECT_EQ("uniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 _orvex_FogColor;\n"
              "varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n"
              "attribute vec4 _glesVertex;\n"
              "void main() {\n"
              "  gl_Position = _glesVertex;\n"
              "  _orvex_FogVar = vec4(clamp (_orvex_FogParams.z * gl_Position.z + _orvex_FogParams.w, 0.0, 1.0)); "
              "_orvex_FogVar.a = 1.0;\n"
              "  _orvex_FogColorPreMul = _orvex_FogColor * (vec4(1.0)-_orvex_FogVar);\n"
              "}\n",
              vertex);
    // The fragment shader needs no fog uniform in the full form, since the vertex shader has
    // already multiplied the fog colour by one minus the factor.
    EXPECT_EQ("varying lowp vec4 _orvex_FogColorPreMul;\nvarying lowp vec4 _orvex_FogVar;\n"
              "void main() {\n"
              "lowp vec4 _patchFragColor;\n"
              "\n  _patchFragColor = vec4(1.0);"
              "\n  gl_FragColor = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;\n"
              "\n}\n",
              fragment);
}

TEST(GLSLFogPatch, EdgeCases)
{
    struct Case
    {
        const char* what;
        std::string vertex;
        std::string fragment;
        int mode;
        // True gives a vec4 factor plus a premultiplied colour varying; false gives one float
        // factor and a mix with the fog colour uniform in the fragment shader.
        bool full;
        bool ok;
        // Parts the patched texts must hold (vertex, then fragment); empty: no check.
        std::string vertexHas;
        std::string fragmentHas;
    };
    // GLSL wants #version first and extensions before other code, so declarations go below the
    // last # line. Only whole identifiers outside comments count: remain is not main, and a
    // commented gl_Position is passed over. With an output array, index 0 gets fog and index 1
    // keeps its own write. Refused inputs are a vertex shader without gl_Position, one whose text
    // ends after that statement without a closing brace, and a fragment shader with no colour
    // write.
    const Case cases[] = {
        {"version 300: declarations after the # lines, in/out",
         "#version 300 es\n#extension GL_OES_foo : enable\nin vec4 v;\nvoid main() { gl_Position = v;\n}\n",
         "#version 300 es\nout lowp vec4 _glesFragColor;\nvoid main() { _glesFragColor = vec4(1.0); }\n", 2, true, true,
         "#extension GL_OES_foo : enable\nuniform highp vec4 _orvex_FogParams;\nuniform lowp vec4 "
         "_orvex_FogColor;\nout lowp vec4 _orvex_FogColorPreMul;",
         "out lowp vec4 _glesFragColor;\nvoid main() {\nlowp vec4 _patchFragColor;\n _patchFragColor = vec4(1.0); "
         "\n  _glesFragColor = _patchFragColor * _orvex_FogVar + _orvex_FogColorPreMul;\n}"},
        {"single ES 3.0 output: uses after main's brace redirected, the declaration kept",
         "#version 300 es\nin vec4 v;\nvoid main() { gl_Position = v;\n}\n",
         "#version 300 es\nout mediump vec4 _glesFragData;\nvoid main() { _glesFragData = vec4(1.0); }\n", 1, false,
         true, "out lowp float _orvex_FogVar;",
         "out mediump vec4 _glesFragData;\nvoid main() {\nlowp vec4 _patchFragColor;\n _patchFragColor = vec4(1.0); "
         "\n  _patchFragColor.rgb = mix (_orvex_FogColor.rgb, _patchFragColor.rgb, _orvex_FogVar); _glesFragData = "
         "_patchFragColor;\n}"},
        {"an output array keeps its index", kVertex,
         "out mediump vec4 _glesFragData[2];\nvoid main() { _glesFragData[0] = vec4(1.0); _glesFragData[1] = "
         "vec4(0.0); }\n",
         1, true, true, "", "_glesFragData[1] = vec4(0.0); \n  _glesFragData[0] = _patchFragColor * _orvex_FogVar"},
        {"compact exp2 form", kVertex, kFragment, 3, false, true,
         "  _patchFog = _patchFog * _patchFog;\n  _orvex_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n",
         "uniform lowp vec4 _orvex_FogColor;\nvarying lowp float _orvex_FogVar;\n"},
        {"gl_Position statement last in the text", "void main() { gl_Position = vec4(0.0);\n\n", kFragment, 1, true,
         false, "", ""},
        {"no gl_Position", "void main() { }\n", kFragment, 1, true, false, "", ""},
        {"no colour output", kVertex, "void main() { }\n", 1, true, false, "", ""},
        {"gl_Position in a comment first",
         "// gl_Position is written below;\nvoid main() {\n  gl_Position = vec4(1.0);\n  float x = 1.0;\n}\n",
         kFragment, 2, true, true, "  gl_Position = vec4(1.0);\n  float _patchFog", ""},
        {"an identifier containing main before main", "void main() {\n  gl_Position = vec4(1.0);\n}\n",
         "lowp vec4 remain() { return vec4(0.5); }\nvoid main() {\n  gl_FragColor = remain();\n}\n", 1, true, true, "",
         "lowp vec4 remain() { return vec4(0.5); }\nvoid main() {\nlowp vec4 _patchFragColor;\n"},
        {"fragment without a final newline", kVertex, "void main(){gl_FragColor=vec4(1.0);}", 1, true, true, "",
         "_patchFragColor=vec4(1.0);\n  gl_FragColor = _patchFragColor * _orvex_FogVar + "
         "_orvex_FogColorPreMul;\n}"},
        {"vertex without a final newline", "void main(){gl_Position=vec4(1.0);}", kFragment, 1, false, true,
         "gl_Position=vec4(1.0);  _orvex_FogVar = clamp", ""},
    };
    for (const Case& c : cases)
    {
        std::string vertex = c.vertex;
        std::string fragment = c.fragment;
        EXPECT_EQ(c.ok, PatchFog(vertex, fragment, c.mode, c.full)) << c.what;
        if (!c.ok)
            continue;
        if (!c.vertexHas.empty())
        {
            EXPECT_NE(std::string::npos, vertex.find(c.vertexHas)) << c.what << "\n" << vertex;
        }
        if (!c.fragmentHas.empty())
        {
            EXPECT_NE(std::string::npos, fragment.find(c.fragmentHas)) << c.what << "\n" << fragment;
        }
    }
}

TEST(GLSLFogPatch, EveryColourWriteIsRedirected)
{
    std::string vertex = kVertex;
    std::string fragment = "out lowp vec4 _glesFragColor;\n"
                           "void main() {\n"
                           "  _glesFragColor = vec4(1.0);\n"
                           "  _glesFragColor *= 0.5;\n"
                           "  _glesFragColor.a = 1.0;\n"
                           "}\n";
    ASSERT_TRUE(PatchFog(vertex, fragment, 1, false));
    // The pattern has two leading spaces, so the declaration of the local, with one space before
    // the name, is not counted: three writes plus the mix line give 4.
    EXPECT_EQ(4, Count(fragment, "  _patchFragColor")) << "three writes and the final mix";
    EXPECT_EQ(2, Count(fragment, "_glesFragColor")) << "the declaration and the final write:\n" << fragment;
    EXPECT_NE(std::string::npos, fragment.find("out lowp vec4 _glesFragColor;\n"));
}

TEST(GLSLFogPatch, RoomForVaryings)
{
    // Two slots must be left for fog: 6 varyings plus 2 fit in 8, and a seventh makes 9.
    std::string six;
    for (int i = 0; i < 6; ++i)
        six += "varying vec4 v" + std::to_string(i) + ";\n";
    EXPECT_TRUE(HasRoomForFogVaryings(six, 8));
    EXPECT_FALSE(HasRoomForFogVaryings(six + "varying vec4 v6;\n", 8));
}

TEST(GLSLFogPatch, Scanners)
{
    EXPECT_EQ(300, ParseGlslVersion("  #  version   300 es\n", 0));
    // Zero means no version was found; the directive has to come before other code, and a cut-off
    // word at the end of the text is no match.
    EXPECT_EQ(0, ParseGlslVersion("void main() {}\n#version 100\n", 0));
    EXPECT_EQ(0, ParseGlslVersion("#versio", 0));
    // The result is the position of x, index 9 of a 10-character text, past an indented directive
    // and a CRLF line end.
    EXPECT_EQ(std::string("#a\n  #b\r\nx").size() - 1, SkipPreprocessorLines("#a\n  #b\r\nx", 0));
    bool zero = false;
    EXPECT_TRUE(IsGlslArrayName("abc[0]", 6, 1, zero));
    EXPECT_TRUE(zero);
    EXPECT_FALSE(IsGlslArrayName("[0]", 3, 1, zero));
    EXPECT_TRUE(IsGlslArrayName("abcd", 4, 2, zero));
    EXPECT_FALSE(zero);
    std::string text = "aaa";
    // Starting at 1, the first a stays and the other two double, giving 5. Searching the inserted
    // text again would find a without end.
    ReplaceAllFrom(text, "a", "aa", 1);
    EXPECT_EQ("aaaaa", text) << "the search resumes after each replacement";
    ReplaceAllFrom(text, "", "x", 0);
    EXPECT_EQ("aaaaa", text);
    EXPECT_EQ(std::string::npos, FindGlslIdentifier("/* main */ domain", "main", 0));
    EXPECT_EQ(5u, FindGlslIdentifier("// x\nmain", "main", 0));
}
} // namespace
