#pragma once

// GLSL programs of the OpenGL ES devices. One "!!GLES" text holds both
// stages ("#ifdef VERTEX" and "#ifdef FRAGMENT" blocks, shared code outside
// them); the program compiles and links them with fixed attribute locations,
// discovers its uniforms into its parameter table and builds fog variants on
// request by patching its texts. The compile step, the error report, uniform
// discovery and the cached uniform upload are shared with the generated
// fixed-function programs. Everything runs on the thread that owns the context.

#include "Runtime/GfxDevice/GLES/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GpuProgram.h"

#include <memory>
#include <string>

class GfxDevice;
struct GfxFogParams;
class BuiltinShaderParamValues;

// One 16-byte slot per uniform location, all bytes 0xFF at first so the
// first upload of every location reaches GL.
class UniformCacheGLES
{
public:
    void Create(int locationCount);
    int GetCount() const { return m_Count; }
    // Uploads 1-4 components (as integers when isInt) when they differ from
    // the slot; other counts and locations outside the cache are ignored.
    void SetVector(const GLFunctions& gl, int location, const float* value, int components, bool isInt);

private:
    std::unique_ptr<uint8_t[]> m_Slots;
    int m_Count = 0;
};

// The glUseProgram cache of a device.
struct GLESProgramState
{
    GLuint current = GLuint(-1);
    // Rebind on a repeated request (a driver workaround flag).
    bool rebindSameProgram = false;
};
// The one cache of the context (the device resets it with its state).
GLESProgramState& GetGLESProgramState();
void UseProgramGLES(const GLFunctions& gl, GLESProgramState& state, GLuint program);

// The shader runtime tells the name of the shader being loaded, for messages.
void SetGlslShaderNameProvider(const char* (*provider)());
const char* GetGlslShaderName();

// Fixed attribute locations of both program kinds.
enum
{
    kGLESAttribVertex = 0,
    kGLESAttribColor = 1,
    kGLESAttribNormal = 2,
    kGLESAttribTexCoord0 = 3,
};

std::string ExtractProgramSection(const std::string& name, const std::string& text, std::string* remainder);
bool CompileGlslShader(const GLFunctions& gl, GLuint shader, int stage, const std::string& text);
// kind 0 vertex shader, 1 fragment shader, 2 program.
void ReportGlslLog(const GLFunctions& gl, GLuint object, int kind, const char* source);
bool BindGlslAttributeLocations(const GLFunctions& gl, const std::string& vertexText, VertexChannelBindings* bindings,
                                GLuint program);
void CopyAttributeLocations(const GLFunctions& gl, GLuint target, GLuint source);
void FillParamsFromGlslProgram(const GLFunctions& gl, GLuint program, GpuProgramParamTable& table, bool bindSamplers);
// Uses the program, discovers its uniforms with samplers bound, creates its
// constant buffers on the device.
void RegisterGlslProgramParams(const GLFunctions& gl, GLESProgramState& state, GLuint program,
                               GpuProgramParamTable& table);
// Uploads the table's values: from packed values when given, else from the
// device's built-in values by built-in index.
void ApplyGpuProgramParams(const GLFunctions& gl, UniformCacheGLES& cache, const GpuProgramParamTable& table,
                           const BuiltinShaderParamValues* builtins, const uint8_t* packedValues);
// Writes the packed values of the table's uniform-block members (they follow
// its plain values) into the active block store and marks every block of
// the table used at its binding point; returns the cursor after them.
const uint8_t* ApplyConstantBufferValues(const GpuProgramParamTable& table, const uint8_t* cursor);
// A column-major matrix into a block at the byte offset (a 3 x 3 one from
// the upper left of the 4 x 4, its columns padded to four floats).
void WriteMatrixToConstantBuffer(ConstantBuffersGLES& store, ConstantBuffersGLES::Buffer& buffer, int offset,
                                 const float* m, bool threeByThree);
// Applies a renderer's property block to the current program: each record
// whose name the program declares as a value of the same shape is set (kind
// 4 a 4 x 4 matrix through glUniformMatrix4fv, kind 1 a vector of its
// column count through the uniform cache). Records the program does not
// declare, of another shape, or whose floats lie outside the block are
// skipped. Both devices call it last in their per-draw set-up.
void ApplyShaderPropertiesGLES(const GLFunctions& gl, UniformCacheGLES& cache, const GpuProgramParamTable& table,
                               const GfxPropertyRecord* records, int recordCount, const float* values, int valueCount);
// Slots the cache needs for the table (and extra locations, -1 for none).
int UniformCacheSizeFor(const GpuProgramParamTable& table, int extraA, int extraB);
// (density / sqrt(ln 2), density / ln 2, -1 / (end - start), end / (end - start)); the last two
// only for linear fog with a range above 0.0001, else 0.
Vector4f ComputeFogParamsGLES(const GfxFogParams& fog);

class GlslGpuProgramGLES : public GpuProgramGL
{
public:
    enum
    {
        kFogVariants = 4
    };

    // text: the program text after its prefix. Sets output's status to 1 and
    // fills its parameter table and channel bindings.
    GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // The device calls ApplyGlslProgram instead.
    void ApplyGpuProgram(const GpuProgramParamTable&, const uint8_t*) override {}

    // Builds the fog variant for the mode once, registering its uniforms in
    // `table` (the variant's own: its locations differ from the plain
    // program's); the mode whose variant is ready, or 0.
    int PatchFog(int fogMode, GpuProgramParamTable& table, VertexChannelBindings* bindings);
    // Whether PatchFog for the mode can still give a variant.
    bool CanPatchFog(int fogMode) const
    {
        return fogMode > 0 && fogMode < kFogVariants && !m_FogFailed[fogMode] && !m_VertexText.empty();
    }
    // Makes the variant of the fog mode current (variant 0 when that one is
    // missing), uploads the values and binds the textures; returns the variant.
    int Apply(GLESProgramState& state, const GpuProgramParamTable& table, const uint8_t* packedValues,
              const GfxFogParams& fog, GfxDevice& device);

    GLuint GetGLProgram(int variant) const { return m_Programs[variant]; }
    UniformCacheGLES& GetUniformCache(int variant) { return m_Caches[variant]; }
    // After a lost context: every GL name is forgotten, not deleted.
    void ForgetGLObjects();
    const std::string& GetVertexText() const { return m_VertexText; }

private:
    bool CompileVariant(int variant, const std::string& vertex, const std::string& fragment,
                        VertexChannelBindings* bindings);

    GLuint m_Programs[kFogVariants] = {};
    UniformCacheGLES m_Caches[kFogVariants];
    std::string m_VertexText;
    GLuint m_VertexShaders[kFogVariants] = {};
    GLuint m_FragmentShaders[kFogVariants] = {};
    GLint m_FogColorLocation[kFogVariants] = {-1, -1, -1, -1};
    GLint m_FogParamsLocation[kFogVariants] = {-1, -1, -1, -1};
    bool m_FogFailed[kFogVariants] = {};
};

// After a lost context: every live program forgets its GL names, so that the
// shaders' reload deletes none of them (the names may belong to new objects).
void ForgetAllGlslProgramObjectsGLES();

// The factory the device registers for "!!GLES" texts.
GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output);
