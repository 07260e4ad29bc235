/*
 * Builds a GL program from one GLSL text with VERTEX and FRAGMENT sections, lists its uniforms in
 * a parameter table and sets them at draw time. Variant 0 is compiled by the constructor; a fog
 * variant is made on request by patching the saved texts, and takes its attribute locations from
 * variant 0, which must therefore exist first. Apply then picks a variant, makes it current and
 * reads a packed value block whose layout follows the order of the table. A uniform cache per
 * variant and the shared GLESProgramState drop repeated GL calls, so program changes have to go
 * through UseProgramGLES.
 */
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLSLFogPatch.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GLES/GPUProgramBinaryCacheGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <vector>

namespace
{
const char* EmptyShaderName()
{
    return "";
}
// Never null, as SetGlslShaderNameProvider puts the empty default back for a null provider;
// GetGlslShaderName calls it without a check.
const char* (*gShaderNameProvider)() = &EmptyShaderName;

struct AttributeRow
{
    // name is searched for in the vertex text. A location of -1 binds nothing in GL, and a null
    // channel adds no vertex channel; input is the value handed to the channel bindings.
    const char* name;
    int location;
    const char* channel;
    int input;
};

// For the texture coordinates input is location + 2 (TexCoord2: 5 and 7). The tangent search in
// BindGlslAttributeLocations counts on this when it pairs location 5 + k with input 7 + k, so
// change both together.
const AttributeRow kAttributes[] = {
    {"_glesVertex", 0, "Vertex", 1},
    {"_glesColor", 1, "Color", 2},
    {"_glesNormal", 2, "Normal", 3},
    {"_gles_unused__", -1, nullptr, 4},
    {"_glesMultiTexCoord0", 3, "TexCoord", 5},
    {"_glesMultiTexCoord1", 4, "TexCoord1", 6},
    {"_glesMultiTexCoord2", 5, "TexCoord2", 7},
    {"_glesMultiTexCoord3", 6, "TexCoord3", 8},
    {"_glesMultiTexCoord4", 7, "TexCoord4", 9},
    {"_glesMultiTexCoord5", 8, "TexCoord5", 10},
    {"_glesMultiTexCoord6", 9, "TexCoord6", 11},
    {"_glesMultiTexCoord7", 10, "TexCoord7", 12},
};

const char* const kBuiltinNameMap[][2] = {
    {"gl_ProjectionMatrix", "glstate_matrix_projection"},
    {"gl_NormalMatrix", "_glesNormalMatrix"},
    {"gl_ModelViewProjectionMatrix", "glstate_matrix_mvp"},
    {"gl_ModelViewMatrixTranspose", "glstate_matrix_transpose_modelview0"},
    {"gl_ModelViewMatrixInverseTranspose", "glstate_matrix_invtrans_modelview0"},
    {"gl_ModelViewMatrix", "glstate_matrix_modelview0"},
    {"gl_TextureMatrix0", "glstate_matrix_texture0"},
    {"gl_TextureMatrix1", "glstate_matrix_texture1"},
    {"gl_TextureMatrix2", "glstate_matrix_texture2"},
    {"gl_TextureMatrix3", "glstate_matrix_texture3"},
    {"gl_TextureMatrix4", "glstate_matrix_texture4"},
    {"gl_TextureMatrix5", "glstate_matrix_texture5"},
    {"gl_TextureMatrix6", "glstate_matrix_texture6"},
    {"gl_TextureMatrix7", "glstate_matrix_texture7"},
    {"_glesLightSource[0].diffuse", "orvex_LightColor0"},
    {"_glesLightSource[1].diffuse", "orvex_LightColor1"},
    {"_glesLightSource[2].diffuse", "orvex_LightColor2"},
    {"_glesLightSource[3].diffuse", "orvex_LightColor3"},
    {"_glesLightSource[0].position", "orvex_LightPosition0"},
    {"_glesLightSource[1].position", "orvex_LightPosition1"},
    {"_glesLightSource[2].position", "orvex_LightPosition2"},
    {"_glesLightSource[3].position", "orvex_LightPosition3"},
    {"_glesLightSource[0].spotDirection", "orvex_SpotDirection0"},
    {"_glesLightSource[1].spotDirection", "orvex_SpotDirection1"},
    {"_glesLightSource[2].spotDirection", "orvex_SpotDirection2"},
    {"_glesLightSource[3].spotDirection", "orvex_SpotDirection3"},
    {"_glesLightSource[0].atten", "orvex_LightAtten0"},
    {"_glesLightSource[1].atten", "orvex_LightAtten1"},
    {"_glesLightSource[2].atten", "orvex_LightAtten2"},
    {"_glesLightSource[3].atten", "orvex_LightAtten3"},
    {"_glesLightModel.ambient", "glstate_lightmodel_ambient"},
};

// Compares whole names, so "gl_ModelViewMatrix" does not catch "gl_ModelViewMatrixTranspose" and
// the order of the rows is free. An unmapped name comes back as the same pointer, valid as long as
// the caller's buffer.
const char* MapBuiltinName(const char* name)
{
    for (const auto& row : kBuiltinNameMap)
        if (std::strcmp(row[0], name) == 0)
            return row[1];
    return name;
}

int CountOccurrences(const std::string& text, const char* needle)
{
    int count = 0;
    for (size_t pos = text.find(needle); pos != std::string::npos; pos = text.find(needle, pos + 1))
        ++count;
    return count;
}

// Adds one uniform to the table. The second argument of AddVectorParam tells the base type: 0
// float, 1 int, 2 bool; the apply functions send 1 and 2 through the integer GL calls. For a block
// member, location is a byte offset and constantBuffer the block's index. Types without a case,
// such as 2x2 matrices, are left out of the table without a message.
void AddUniform(GpuProgramParamTable& table, const char* name, int location, GLenum type, int& textureUnit,
                bool bindSamplers, const GLFunctions& gl, int constantBuffer = -1)
{
    switch (type)
    {
    case GL_FLOAT:
    case GL_FLOAT_VEC2:
    case GL_FLOAT_VEC3:
    case GL_FLOAT_VEC4:
        // The vec2, vec3 and vec4 enums follow one another, so GL_FLOAT_VEC3 gives 1 + 2 = 3
        // components. The scalar's enum lies elsewhere and needs its own case.
        table.AddVectorParam(location, 0, type == GL_FLOAT ? 1 : int(type - GL_FLOAT_VEC2) + 2, name, constantBuffer,
                             nullptr);
        break;
    case GL_INT:
    case GL_INT_VEC2:
    case GL_INT_VEC3:
    case GL_INT_VEC4:
        table.AddVectorParam(location, 1, type == GL_INT ? 1 : int(type - GL_INT_VEC2) + 2, name, constantBuffer,
                             nullptr);
        break;
    case GL_BOOL:
    case GL_BOOL_VEC2:
    case GL_BOOL_VEC3:
    case GL_BOOL_VEC4:
        table.AddVectorParam(location, 2, type == GL_BOOL ? 1 : int(type - GL_BOOL_VEC2) + 2, name, constantBuffer,
                             nullptr);
        break;
    case GL_FLOAT_MAT3:
        table.AddMatrixParam(location, 0, name, 3, 3, constantBuffer, nullptr);
        break;
    case GL_FLOAT_MAT4:
        table.AddMatrixParam(location, 0, name, 4, 4, constantBuffer, nullptr);
        break;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_2D_SHADOW:
    case GL_SAMPLER_3D:
    case GL_SAMPLER_CUBE:
    case GL_SAMPLER_CUBE_SHADOW:
        if (bindSamplers)
        {
            // The unit is the number of textures the table holds before this one, so the first
            // sampler of an empty table gets unit 0. glUniform1i writes to the program in use,
            // which must be the one being listed.
            int unit = int(table.GetTextureParams().size());
            gl.glUniform1i(location, unit);
            TextureDimension dimension = kTexDim2D;
            if (type == GL_SAMPLER_3D)
                dimension = kTexDim3D;
            else if (type == GL_SAMPLER_CUBE || type == GL_SAMPLER_CUBE_SHADOW)
                dimension = kTexDimCUBE;
            table.AddTextureParam(location, unit, name, dimension, nullptr);
            ++textureUnit;
        }
        break;
    default:
        break;
    }
}
// Every live program, so that a lost context can make them all forget their names.
std::set<GlslGpuProgramGLES*>& LiveGlslPrograms()
{
    // Made at the first call, so it exists before the first program registers itself, even during
    // static initialisation.
    static std::set<GlslGpuProgramGLES*> programs;
    return programs;
}
} // namespace

// For a lost context, whose names mean nothing any more. ForgetGLObjects does not touch the set,
// so the loop's iterators stay valid.
void ForgetAllGlslProgramObjectsGLES()
{
    for (GlslGpuProgramGLES* program : LiveGlslPrograms())
        program->ForgetGLObjects();
}

void SetGlslShaderNameProvider(const char* (*provider)())
{
    gShaderNameProvider = provider != nullptr ? provider : &EmptyShaderName;
}

const char* GetGlslShaderName()
{
    return gShaderNameProvider();
}

// A slot is 16 bytes, room for four floats: 3 locations take 48 bytes. A count of zero or less
// leaves no slots, and SetVector then ignores every location.
void UniformCacheGLES::Create(int locationCount)
{
    m_Count = std::max(locationCount, 0);
    m_Slots.reset(m_Count > 0 ? new uint8_t[size_t(m_Count) * 16] : nullptr);
    // As a float, a slot full of 0xFF bytes is a NaN, so the first ordinary value differs from it
    // and reaches GL. Filling with zeros would swallow a first value of 0.
    if (m_Count > 0)
        std::memset(m_Slots.get(), 0xFF, size_t(m_Count) * 16);
}

// Sends the value only when its bytes differ from the last ones sent to that location. Uniform
// values belong to a program, so the cache must be that of the program in use. The comparison is
// bitwise: 0.0 after -0.0 is sent again, while a repeated NaN with the same bits is not. A
// location of -1, GL's answer for an absent uniform, is dropped here.
void UniformCacheGLES::SetVector(const GLFunctions& gl, int location, const float* value, int components, bool isInt)
{
    if (location < 0 || location >= m_Count || components < 1 || components > 4)
        return;
    uint8_t* slot = m_Slots.get() + size_t(location) * 16;
    const size_t bytes = size_t(components) * 4;
    if (std::memcmp(slot, value, bytes) == 0)
        return;
    std::memcpy(slot, value, bytes);
    if (isInt)
    {
        GLint ints[4];
        // The cache keeps the floats as given; the conversion cuts towards zero, so 2.9 is sent as
        // 2.
        for (int i = 0; i < components; ++i)
            ints[i] = GLint(value[i]);
        switch (components)
        {
        case 1:
            gl.glUniform1iv(location, 1, ints);
            break;
        case 2:
            gl.glUniform2iv(location, 1, ints);
            break;
        case 3:
            gl.glUniform3iv(location, 1, ints);
            break;
        default:
            gl.glUniform4iv(location, 1, ints);
            break;
        }
        return;
    }
    switch (components)
    {
    case 1:
        gl.glUniform1fv(location, 1, value);
        break;
    case 2:
        gl.glUniform2fv(location, 1, value);
        break;
    case 3:
        gl.glUniform3fv(location, 1, value);
        break;
    default:
        gl.glUniform4fv(location, 1, value);
        break;
    }
}

// One state for the whole process, matching the single program GL has in use. Code that calls
// glUseProgram past it leaves current out of date, and the next UseProgramGLES may skip a needed
// change.
GLESProgramState& GetGLESProgramState()
{
    static GLESProgramState state;
    return state;
}

void UseProgramGLES(const GLFunctions& gl, GLESProgramState& state, GLuint program)
{
    if (program != state.current)
    {
        gl.glUseProgram(program);
        state.current = program;
    }
    else if (state.rebindSameProgram)
    {
        // With rebindSameProgram set, asking for the current program goes through 0 and back, so
        // that GL sees a real change of program.
        gl.glUseProgram(0);
        gl.glUseProgram(program);
    }
}

// Cuts the body of "#ifdef name" out of text and counts nested conditionals to find its own
// #endif. For "#ifdef VERTEX a #if X b #endif c #endif" the depth goes 1, 2, 1, 0 and the body is
// " a #if X b #endif c ". Without the section, or without its #endif, the result is empty and
// remainder keeps what it held, so callers should fill it beforehand.
std::string ExtractProgramSection(const std::string& name, const std::string& text, std::string* remainder)
{
    const std::string opener = "#ifdef " + name;
    size_t start = text.find(opener);
    if (start == std::string::npos)
        return std::string();
    const size_t bodyStart = start + opener.size();
    size_t pos = bodyStart;
    int depth = 1;
    while (true)
    {
        size_t endif = text.find("#endif", pos);
        if (endif == std::string::npos)
            return std::string();
        // "#if" also matches #ifdef and #ifndef, which close with an #endif of their own; "#endif"
        // does not contain it.
        size_t nestedIf = text.find("#if", pos);
        if (nestedIf != std::string::npos && nestedIf < endif)
        {
            ++depth;
            pos = nestedIf + 3;
            continue;
        }
        --depth;
        pos = endif + 6;
        if (depth == 0)
        {
            // Body and rest are copied out before remainder is written, because the constructor
            // passes the same string as text and as remainder.
            std::string body = text.substr(bodyStart, endif - bodyStart);
            if (remainder != nullptr)
            {
                std::string rest = text.substr(0, start);
                // #endif is 6 characters long; the seventh, normally its line break, is dropped
                // with it.
                if (endif + 7 < text.size())
                    rest += text.substr(endif + 7);
                *remainder = rest;
            }
            return body;
        }
    }
}

bool CompileGlslShader(const GLFunctions& gl, GLuint shader, int stage, const std::string& text)
{
    const char* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    // Starts at 1, so a query that writes nothing counts as compiled and the link decides.
    GLint status = 1;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0)
        ReportGlslLog(gl, shader, stage, source);
    return status != 0;
}

// kind is 0 for a vertex shader, 1 for a fragment shader and 2 for a program, and it decides which
// log is read, as shaders and programs have separate queries. source is null for link errors,
// which have no single text to print. An empty log prints nothing, not even the source.
void ReportGlslLog(const GLFunctions& gl, GLuint object, int kind, const char* source)
{
    if (kind < 0 || kind > 2)
        return;
    std::vector<char> log(4096, '\0');
    GLsizei length = 0;
    if (kind == 2)
        gl.glGetProgramInfoLog(object, GLsizei(log.size()), &length, log.data());
    else
        gl.glGetShaderInfoLog(object, GLsizei(log.size()), &length, log.data());
    // Ends the text even if the driver fills the whole buffer; a longer log is cut at 4095
    // characters.
    log.back() = '\0';
    if (log[0] == '\0')
        return;
    std::string message;
    if (source != nullptr)
    {
        ErrorString((std::string("-------- ") + GetGlslShaderName() + "\n").c_str());
        ErrorString(
            (std::string("-------- failed compiling ") + (kind == 0 ? "vertex program" : "fragment shader") + ":\n")
                .c_str());
        PrintLinesToConsole(source);
    }
    ErrorString((std::string("-------- GLSL error: ") + log.data() + "\n\n").c_str());
}

// Fixes the locations of the attributes the vertex text mentions and records the matching
// channels. GL applies glBindAttribLocation at the next link, so this has to come before it.
// bindings may be null, in which case the GL side alone is done.
bool BindGlslAttributeLocations(const GLFunctions& gl, const std::string& vertexText, VertexChannelBindings* bindings,
                                GLuint program)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    uint32_t usedLocations = 0;
    for (const AttributeRow& row : kAttributes)
    {
        if (vertexText.find(row.name) == std::string::npos)
            continue;
        // Locations run from 0 to maxAttributes - 1: with a limit of 8, TexCoord5 at location 8 is
        // refused.
        if (row.location >= caps.maxAttributes)
        {
            ErrorString("Shader uses too many vertex attributes for this platform");
            return false;
        }
        if (row.location >= 0)
        {
            gl.glBindAttribLocation(program, GLuint(row.location), row.name);
            usedLocations |= 1u << row.location;
        }
        if (row.channel != nullptr && bindings != nullptr)
        {
            std::string upper(row.channel);
            // The cast keeps a negative char away from toupper, which is undefined for such
            // values.
            for (char& c : upper)
                c = char(std::toupper(static_cast<unsigned char>(c)));
            int channel = GetVertexChannelFromSemantic(upper.c_str());
            if (channel >= 0)
                bindings->Bind(channel, row.input);
        }
    }
    if (CountOccurrences(vertexText, "TANGENT") >= 2)
    {
        // Looks for a free place among inputs 7 to 11 and locations 5 to 9. If the text uses
        // TexCoord2 (location 5, input 7), k = 0 is passed over and the tangent gets location 6
        // and input 8. When all five are taken the tangent stays unbound and the result is still
        // true.
        for (int k = 0; k <= 4; ++k)
        {
            int input = 7 + k;
            // Texture coordinates 2-7 hold these locations without a channel
            // binding; two names on one location would not link.
            if ((bindings != nullptr && (bindings->targetMap >> input & 1u) != 0) ||
                (usedLocations >> (5 + k) & 1u) != 0)
                continue;
            if (bindings != nullptr)
                bindings->Bind(5, input);
            gl.glBindAttribLocation(program, GLuint(5 + k), "_glesTANGENT");
            break;
        }
    }
    return true;
}

// Gives target the locations that source was linked with. The channel bindings were recorded for
// variant 0, so a fog variant whose linker chose other locations would read the wrong vertex data.
// source must be linked, and target must be linked or loaded after this.
void CopyAttributeLocations(const GLFunctions& gl, GLuint target, GLuint source)
{
    GLint count = 0;
    gl.glGetProgramiv(source, GL_ACTIVE_ATTRIBUTES, &count);
    for (GLint i = 0; i < count; ++i)
    {
        char name[257] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveAttrib(source, GLuint(i), 256, &length, &size, &type, name);
        GLint location = gl.glGetAttribLocation(source, name);
        // Built-in inputs such as gl_VertexID are listed as active but have location -1, and names
        // starting with "gl_" may not be bound.
        if (location != -1)
            gl.glBindAttribLocation(target, GLuint(location), name);
    }
}

// Lists the active uniforms of a linked program. Plain uniforms are stored by location, block
// members by byte offset and block index. With bindSamplers the program must be in use, since
// sampler units are written right away.
void FillParamsFromGlslProgram(const GLFunctions& gl, GLuint program, GpuProgramParamTable& table, bool bindSamplers)
{
    // Uniform blocks: block i is bound to point i. A table that has its
    // blocks already keeps them (the texts, and so the blocks, are the same).
    const bool blocks = GetGraphicsCaps().gles.useConstantBuffers;
    const bool newBlocks = blocks && table.GetConstantBuffers().empty();
    if (blocks)
    {
        GLint blockCount = 0;
        gl.glGetProgramiv(program, GL_ACTIVE_UNIFORM_BLOCKS, &blockCount);
        for (GLint b = 0; b < blockCount; ++b)
        {
            char blockName[1025] = {};
            GLsizei length = 0;
            gl.glGetActiveUniformBlockName(program, GLuint(b), 1024, &length, blockName);
            GLint size = 0;
            gl.glGetActiveUniformBlockiv(program, GLuint(b), GL_UNIFORM_BLOCK_DATA_SIZE, &size);
            if (newBlocks)
                table.AddConstantBuffer(blockName, size);
            // Done for every variant, also when the table has its blocks already, because the
            // binding belongs to the program object. Apply uses the same index as binding point.
            gl.glUniformBlockBinding(program, GLuint(b), GLuint(b));
        }
    }
    GLint count = 0;
    gl.glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    int textureUnit = 0;
    for (GLint i = 0; i < count; ++i)
    {
        char glName[1025] = {};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        gl.glGetActiveUniform(program, GLuint(i), 1024, &length, &size, &type, glName);
        // The fog uniforms stay out of the table, so they take no room in the packed values; the
        // fog path keeps their locations and Apply sets them itself.
        if (std::strcmp(glName, "_orvex_FogParams") == 0 || std::strcmp(glName, "_orvex_FogColor") == 0)
            continue;
        const char* name = MapBuiltinName(glName);
        // Tested after the mapping, so gl_ModelViewMatrix stays under its mapped name while
        // unmapped built-ins are skipped.
        if (std::strncmp(name, "gl_", 3) == 0)
            continue;
        // An array becomes one parameter per element, with the index joined to the name:
        // "lights[0]" of size 3 gives lights0, lights1 and lights2. "a[0]" of size 1 becomes a0.
        bool endsWithZero = false;
        if (IsGlslArrayName(glName, int(std::strlen(glName)), size, endsWithZero))
        {
            if (size >= 100)
            {
                ErrorString("GLSL: array sizes larger than 99 not supported");
                size = 99;
            }
            std::string base(glName);
            if (endsWithZero)
                base.resize(base.size() - 3);
            for (int e = 0; e < size; ++e)
            {
                std::string element = base + "[" + std::to_string(e) + "]";
                GLint location = gl.glGetUniformLocation(program, element.c_str());
                std::string paramName = base + std::to_string(e);
                AddUniform(table, paramName.c_str(), location, type, textureUnit, bindSamplers, gl);
            }
            continue;
        }
        GLint location = gl.glGetUniformLocation(program, glName);
        if (location == -1 && blocks)
        {
            // A block member: its place is the byte offset in its block.
            const GLuint index = GLuint(i);
            GLint block = -1;
            GLint offset = -1;
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_BLOCK_INDEX, &block);
            gl.glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
            // The offset stands where a location would, so bindSamplers is false: glUniform1i must
            // not be given a byte offset. A table that kept its blocks has these members already.
            if (block >= 0 && offset >= 0 && newBlocks)
                AddUniform(table, name, offset, type, textureUnit, false, gl, block);
            continue;
        }
        AddUniform(table, name, location, type, textureUnit, bindSamplers, gl);
    }
}

// Makes the program current before filling the table, since the sampler units are written with
// glUniform1i. As this goes through state, a later UseProgramGLES knows which program is in use.
void RegisterGlslProgramParams(const GLFunctions& gl, GLESProgramState& state, GLuint program,
                               GpuProgramParamTable& table)
{
    UseProgramGLES(gl, state, program);
    table.SetLocationsFromProgram(false);
    FillParamsFromGlslProgram(gl, program, table, true);
    table.SetLocationsFromProgram(true);
    // IsGfxDevice is asked first, so the device is not fetched when there is none; the buffers are
    // then not created here.
    if (GfxDevice* device = IsGfxDevice() ? &GetRealGfxDevice() : nullptr)
        for (const GpuProgramParamTable::ConstantBuffer& cb : table.GetConstantBuffers())
            device->CreateConstantBuffer(cb.name, cb.size);
}

// One slot more than the highest location: locations 0, 3 and 7 give 8. extraA and extraB take the
// fog locations, which the table does not list; -1 means none, and a table without any location
// gives 0, an empty cache.
int UniformCacheSizeFor(const GpuProgramParamTable& table, int extraA, int extraB)
{
    int highest = std::max(extraA, extraB);
    for (const GpuProgramParamTable::ValueParameter& param : table.GetValueParams())
        highest = std::max(highest, int(param.location));
    const BuiltinShaderParamIndices& builtins = table.GetBuiltinParams();
    for (const auto& vec : builtins.vec)
        highest = std::max(highest, int(vec.gpuIndex));
    return highest + 1;
}

// Writes the records whose name matches a table parameter into the program in use. Kind 4 is a
// matrix of 16 floats and kind 1 a vector of 1 to 4; other kinds are skipped. A name the program
// does not use has no effect. Vectors go through the cache, matrices straight to GL.
void ApplyShaderPropertiesGLES(const GLFunctions& gl, UniformCacheGLES& cache, const GpuProgramParamTable& table,
                               const GfxPropertyRecord* records, int recordCount, const float* values, int valueCount)
{
    const std::vector<GpuProgramParamTable::ValueParameter>& params = table.GetValueParams();
    for (int i = 0; i < recordCount; ++i)
    {
        const GfxPropertyRecord& record = records[i];
        const bool matrix = record.kind == 4;
        if (!matrix && record.kind != 1)
            continue;
        const int floats = matrix ? 16 : std::clamp(int(record.columnCount), 1, 4);
        // The block comes from script data: its offsets are not trusted.
        if (record.offset < 0 || int64_t(record.offset) + floats > int64_t(valueCount))
            continue;
        const float* value = values + record.offset;
        for (const GpuProgramParamTable::ValueParameter& param : params)
        {
            if (param.name != record.nameID || param.location < 0)
                continue;
            if (matrix && param.rows == 4 && param.cols == 4)
                gl.glUniformMatrix4fv(param.location, 1, GL_FALSE, value);
            else if (!matrix && param.rows == 1 && param.arraySize <= 1)
                cache.SetVector(gl, param.location, value, std::min(floats, int(param.cols)),
                                param.type == 1 || param.type == 2);
            break;
        }
    }
}

// Sets the table's plain uniforms from the packed values or, without those, from the built-in
// values; with neither, nothing is written. A packed vector takes 16 bytes whatever its column
// count, and a matrix takes an int32 count and that many floats. A vec2 followed by a 4x4 matrix
// is 16 + 4 + 64 = 84 bytes. Apply and ApplyConstantBufferValues step through the same layout, so
// a change here has to be made there too.
void ApplyGpuProgramParams(const GLFunctions& gl, UniformCacheGLES& cache, const GpuProgramParamTable& table,
                           const BuiltinShaderParamValues* builtins, const uint8_t* packedValues)
{
    const uint8_t* cursor = packedValues;
    for (const GpuProgramParamTable::ValueParameter& param : table.GetValueParams())
    {
        const bool vector = param.rows == 1 && param.arraySize <= 1;
        if (vector)
        {
            Vector4f value;
            if (cursor != nullptr)
            {
                std::memcpy(&value, cursor, sizeof(value));
                cursor += 16;
            }
            else if (builtins != nullptr &&
                     (uint32_t(param.name) & kFastPropertyNameKindMask) == kFastPropertyNameBuiltinVector)
            {
                value = builtins->GetVectorParam(
                    BuiltinShaderVectorParam(uint32_t(param.name) & kFastPropertyNameIndexMask));
            }
            else
            {
                continue;
            }
            cache.SetVector(gl, param.location, &value.x, param.cols, param.type == 1 || param.type == 2);
            continue;
        }
        const float* floats = nullptr;
        if (cursor != nullptr)
        {
            int32_t count = 0;
            std::memcpy(&count, cursor, sizeof(count));
            floats = reinterpret_cast<const float*>(cursor + sizeof(count));
            cursor += sizeof(count) + size_t(count) * sizeof(float);
        }
        else if (builtins != nullptr &&
                 (uint32_t(param.name) & kFastPropertyNameKindMask) == kFastPropertyNameBuiltinMatrix)
        {
            floats =
                builtins->GetMatrixParam(BuiltinShaderMatrixParam(uint32_t(param.name) & kFastPropertyNameIndexMask))
                    .GetPtr();
        }
        // Tested after the cursor has moved on, as a parameter without a location still takes its
        // place in the packed block.
        if (floats == nullptr || param.location < 0)
            continue;
        if (param.rows == 3 && param.cols == 3)
        {
            // The source has four floats to a column even for a 3x3 matrix, so floats 3 and 7 are
            // left out.
            const float m3[9] = {floats[0], floats[1], floats[2], floats[4], floats[5],
                                 floats[6], floats[8], floats[9], floats[10]};
            gl.glUniformMatrix3fv(param.location, 1, GL_FALSE, m3);
        }
        else
        {
            gl.glUniformMatrix4fv(param.location, 1, GL_FALSE, floats);
        }
    }
}

// x and y scale the density for the exponential modes. Density 0.5 gives y = 0.7213; at depth 2
// the shader gets exp2(-1.4427), about 0.368 or e to the -1. z and w make the linear factor z *
// depth + w, which is 1 at start and 0 at end: start 10 and end 30 give z = -0.05 and w = 1.5, so
// depth 20 yields 0.5.
Vector4f ComputeFogParamsGLES(const GfxFogParams& fog)
{
    float z = 0.0f;
    float w = 0.0f;
    // Keeps the division away from a zero range. z and w then stay 0, and linear fog gets the
    // factor 0, the full fog colour.
    if (fog.mode == kFogLinear && std::fabs(fog.end - fog.start) > 0.0001f)
    {
        z = -1.0f / (fog.end - fog.start);
        w = fog.end / (fog.end - fog.start);
    }
    return Vector4f(fog.density * 1.2011224f, fog.density * 1.442695f, z, w);
}

// Builds variant 0. m_NotSupported is set early and cleared at the very end, so a return after a
// failed step leaves the program marked; an empty text returns before that. GL objects made up to
// a failure stay in the members for the destructor.
GlslGpuProgramGLES::GlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    LiveGlslPrograms().insert(this);
    m_ImplType = kGpuProgramImplGLSL;
    output.status = 1;
    if (text.empty())
        return;
    const GLFunctions* table = GetActiveGLFunctions();
    m_NotSupported = true;
    if (table == nullptr)
        return;
    const GLFunctions& gl = *table;
    VertexChannelBindings& bindings = output.GetOrCreateChannelBindings();
    GpuProgramParamTable& params = output.GetOrCreateParams();

    // Created first, because CompileVariant expects the program name in m_Programs.
    m_Programs[0] = gl.glCreateProgram();
    // Holds the whole text in case a section is missing, as ExtractProgramSection then leaves it
    // alone. What lies outside both sections ends up in front of either stage.
    std::string remainder = text;
    std::string vertexBody = ExtractProgramSection("VERTEX", text, &remainder);
    std::string fragmentBody = ExtractProgramSection("FRAGMENT", remainder, &remainder);
    // ES 3.0 texts may leave out their version line; it must come first.
    if (GetGraphicsCaps().gles.useES3Shaders && remainder.find("#version") == std::string::npos &&
        vertexBody.find("#version") == std::string::npos)
        remainder = "#version 300 es\n" + remainder;
    std::string vertex = remainder + vertexBody;
    std::string fragment = remainder + fragmentBody;
    if (!CompileVariant(0, vertex, fragment, &bindings))
    {
        ReportGlslLog(gl, m_Programs[0], 2, nullptr);
        ConsolePrintf("Warning: Creation of shader '%s' failed.\n", GetGlslShaderName());
        return;
    }
    // Saved without the precision line that CompileVariant adds, as fog variants are patched from
    // these texts and get that line themselves. PatchFog takes an empty vertex text to mean that
    // there is no base program.
    m_VertexText = vertex;
    m_SourceText = fragment;
    RegisterGlslProgramParams(gl, GetGLESProgramState(), m_Programs[0], params);
    params.MakeReady();
    m_Caches[0].Create(UniformCacheSizeFor(params, -1, -1));
    if (int(params.GetTextureParams().size()) > GetGraphicsCaps().maxTexImageUnits)
    {
        ConsolePrintf("Warning: Shader '%s' exceeds the number of texture image units, marking as unsupported.\n",
                      GetGlslShaderName());
        return;
    }
    m_NotSupported = false;
}

// Leaves the live set before anything else, also when no GL table is active. After a lost context
// the names are 0 and nothing is deleted.
GlslGpuProgramGLES::~GlslGpuProgramGLES()
{
    LiveGlslPrograms().erase(this);
    const GLFunctions* table = GetActiveGLFunctions();
    if (table == nullptr)
        return;
    for (int v = 0; v < kFogVariants; ++v)
    {
        if (m_VertexShaders[v] != 0)
            table->glDeleteShader(m_VertexShaders[v]);
        if (m_FragmentShaders[v] != 0)
            table->glDeleteShader(m_FragmentShaders[v]);
        if (m_Programs[v] != 0)
            table->glDeleteProgram(m_Programs[v]);
    }
}

// Clears the names without deleting: a new context may have given the same numbers to other
// objects. Apply then returns 0, since there is no base program.
void GlslGpuProgramGLES::ForgetGLObjects()
{
    for (int v = 0; v < kFogVariants; ++v)
        m_VertexShaders[v] = m_FragmentShaders[v] = m_Programs[v] = 0;
}

// Links m_Programs[v], which must have been created, from a cached binary or else from the texts.
// With a cached binary the shader names stay 0. On failure the objects are left to the caller:
// PatchFog deletes those of a fog variant, the destructor those of variant 0.
bool GlslGpuProgramGLES::CompileVariant(int v, const std::string& vertex, const std::string& fragment,
                                        VertexChannelBindings* bindings)
{
    const GLFunctions& gl = *GetActiveGLFunctions();
    const GraphicsCaps& caps = GetGraphicsCaps();
    GLuint program = m_Programs[v];

    if (caps.gles.hasProgramBinary &&
        LoadCachedProgramBinaryGLES(gl, program, vertex, fragment,
                                    [&]()
                                    {
                                        if (v > 0)
                                        {
                                            CopyAttributeLocations(gl, program, m_Programs[0]);
                                            return true;
                                        }
                                        return BindGlslAttributeLocations(gl, vertex, bindings, program);
                                    }))
        return true;

    if (caps.maxVertexTextureUnits == 0 &&
        (vertex.find("texture2D") != std::string::npos || vertex.find("tex2D") != std::string::npos))
    {
        ErrorString((std::string("GLES20: ") + GetGlslShaderName() + ":\n").c_str());
        ErrorString("GLES20: vprog textures are used, but not supported.\n");
        return false;
    }
    m_VertexShaders[v] = gl.glCreateShader(GL_VERTEX_SHADER);
    // Comes before glLinkProgram, as bound locations take effect only at a link.
    if (v > 0)
        CopyAttributeLocations(gl, program, m_Programs[0]);
    else
        BindGlslAttributeLocations(gl, vertex, bindings, program);
    if (!CompileGlslShader(gl, m_VertexShaders[v], 0, vertex))
        return false;

    m_FragmentShaders[v] = gl.glCreateShader(GL_FRAGMENT_SHADER);
    // GLSL ES gives fragment floats no default precision, so one is added. It goes after the '#'
    // lines, because #version has to come first, and ahead of the first declaration that needs it.
    size_t head = SkipPreprocessorLines(fragment, 0);
    std::string compiled = fragment.substr(0, head);
    compiled += caps.gles.highPrecisionFragmentShaders ? "precision highp float;\n" : "precision mediump float;\n";
    compiled += fragment.substr(head);
    if (!CompileGlslShader(gl, m_FragmentShaders[v], 1, compiled))
        return false;

    gl.glAttachShader(program, m_VertexShaders[v]);
    gl.glAttachShader(program, m_FragmentShaders[v]);
    gl.glLinkProgram(program);
    GLint linked = 0;
    gl.glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == 0)
    {
        ReportGlslLog(gl, program, 2, nullptr);
        return false;
    }
    // Stored under the fragment text as passed in, not the one with the precision line, since the
    // lookup above uses the same text for its key.
    if (caps.gles.hasProgramBinary)
        StoreProgramBinaryGLES(gl, program, vertex, fragment);
    return true;
}

// Returns the variant to draw with: fogMode once it is built, or 0 for no fog. A built variant is
// returned at once, and a failed one is remembered, so neither is patched or compiled again on a
// later call.
int GlslGpuProgramGLES::PatchFog(int fogMode, GpuProgramParamTable& table, VertexChannelBindings* bindings)
{
    if (fogMode <= 0 || fogMode >= kFogVariants || m_FogFailed[fogMode] || m_VertexText.empty())
        return 0;
    if (m_Programs[fogMode] != 0)
        return fogMode;
    const GLFunctions& gl = *GetActiveGLFunctions();
    std::string vertex = m_VertexText;
    std::string fragment = m_SourceText;
    // The "::" is needed, as the method hides the free function of the same name. Copies are
    // patched because a failure can leave them half edited while the saved texts must serve other
    // modes.
    if (!::PatchFog(vertex, fragment, fogMode, HasRoomForFogVaryings(vertex, GetGraphicsCaps().maxVaryings)))
    {
        ConsolePrintf("failed to patch fog code into shader\n");
        m_FogFailed[fogMode] = true;
        return 0;
    }
    m_Programs[fogMode] = gl.glCreateProgram();
    if (!CompileVariant(fogMode, vertex, fragment, bindings))
    {
        if (m_VertexShaders[fogMode] != 0)
            gl.glDeleteShader(m_VertexShaders[fogMode]);
        if (m_FragmentShaders[fogMode] != 0)
            gl.glDeleteShader(m_FragmentShaders[fogMode]);
        gl.glDeleteProgram(m_Programs[fogMode]);
        // The names are cleared along with the objects, so that Apply falls back to variant 0 and
        // the destructor does not delete them twice.
        m_VertexShaders[fogMode] = m_FragmentShaders[fogMode] = m_Programs[fogMode] = 0;
        m_FogFailed[fogMode] = true;
        return 0;
    }
    RegisterGlslProgramParams(gl, GetGLESProgramState(), m_Programs[fogMode], table);
    m_FogParamsLocation[fogMode] = gl.glGetUniformLocation(m_Programs[fogMode], "_orvex_FogParams");
    m_FogColorLocation[fogMode] = gl.glGetUniformLocation(m_Programs[fogMode], "_orvex_FogColor");
    table.MakeReady();
    // The fog locations are passed in because the table does not list them; a cache too small for
    // them would make SetVector ignore the fog values.
    m_Caches[fogMode].Create(UniformCacheSizeFor(table, m_FogParamsLocation[fogMode], m_FogColorLocation[fogMode]));
    return fogMode;
}

// Copies the packed values of the uniform blocks into their buffers and returns the position
// behind them, where the texture records start. cursor must point just past the plain uniforms.
// Without a store nothing is written, but the cursor still advances, so the textures are read from
// the right place.
const uint8_t* ApplyConstantBufferValues(const GpuProgramParamTable& table, const uint8_t* cursor)
{
    ConstantBuffersGLES* store = ActiveConstantBuffersGLES();
    const std::vector<GpuProgramParamTable::ConstantBuffer>& buffers = table.GetConstantBuffers();
    for (size_t b = 0; b < buffers.size(); ++b)
    {
        const GpuProgramParamTable::ConstantBuffer& cb = buffers[b];
        ConstantBuffersGLES::Buffer* buffer = store != nullptr ? &store->Get(cb.name, cb.size) : nullptr;
        // Index b is the binding point that FillParamsFromGlslProgram gave block b.
        if (buffer != nullptr)
            store->Use(*buffer, int(b));
        for (const GpuProgramParamTable::ValueParameter& param : cb.values)
        {
            if (param.rows == 1 && param.arraySize <= 1)
            {
                if (buffer != nullptr)
                {
                    float floats[4];
                    std::memcpy(floats, cursor, sizeof(floats));
                    if (param.type == 1 || param.type == 2)
                    {
                        // Integer and bool members need integer bits in the buffer, while the
                        // packed block holds floats.
                        int32_t ints[4];
                        for (int c = 0; c < 4; ++c)
                            ints[c] = int32_t(floats[c]);
                        store->Write(*buffer, param.location, ints, param.cols * 4);
                    }
                    else
                    {
                        store->Write(*buffer, param.location, floats, param.cols * 4);
                    }
                }
                cursor += 16;
                continue;
            }
            int32_t count = 0;
            std::memcpy(&count, cursor, sizeof(count));
            const float* floats = reinterpret_cast<const float*>(cursor + sizeof(count));
            if (buffer != nullptr)
                WriteMatrixToConstantBuffer(*store, *buffer, param.location, floats,
                                            param.rows == 3 && param.cols == 3);
            cursor += sizeof(count) + size_t(count) * sizeof(float);
        }
    }
    return cursor;
}

// offset counts bytes from the start of the block. m has four floats to a column for both sizes.
void WriteMatrixToConstantBuffer(ConstantBuffersGLES& store, ConstantBuffersGLES::Buffer& buffer, int offset,
                                 const float* m, bool threeByThree)
{
    if (!threeByThree)
    {
        store.Write(buffer, offset, m, 64);
        return;
    }
    // Block layout: each column of a 3x3 matrix takes four floats.
    const float columns[12] = {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0};
    // 44 bytes are 11 floats: the twelfth, behind the last column, is not written.
    store.Write(buffer, offset, columns, 44);
}

// Draw-time entry: selects the variant, sets uniforms, blocks, textures and fog, and returns the
// variant used, or 0 when there is no base program. The packed block holds the plain uniforms,
// then the block members, then one TextureBindingRecord per texture, in table order; it must have
// been made for this very table, as it carries no names to check.
int GlslGpuProgramGLES::Apply(GLESProgramState& state, const GpuProgramParamTable& table, const uint8_t* packedValues,
                              const GfxFogParams& fog, GfxDevice& device)
{
    if (m_Programs[0] == 0)
        return 0;
    const GLFunctions& gl = *GetActiveGLFunctions();
    int v = fog.mode > 0 && fog.mode < kFogVariants ? fog.mode : 0;
    // A fog variant that was never built (or failed) draws without fog
    // rather than with no program at all.
    if (m_Programs[v] == 0)
        v = 0;
    // Has to precede the uniform calls, which write to the program in use; m_Caches[v] mirrors
    // that same program.
    UseProgramGLES(gl, state, m_Programs[v]);
    ApplyGpuProgramParams(gl, m_Caches[v], table, nullptr, packedValues);
    // Without packed values the block buffers are still attached, so the draw uses what they
    // already hold.
    if (packedValues == nullptr && ActiveConstantBuffersGLES() != nullptr)
    {
        const std::vector<GpuProgramParamTable::ConstantBuffer>& buffers = table.GetConstantBuffers();
        for (size_t b = 0; b < buffers.size(); ++b)
            ActiveConstantBuffersGLES()->Use(ActiveConstantBuffersGLES()->Get(buffers[b].name, buffers[b].size),
                                             int(b));
    }
    if (packedValues != nullptr)
    {
        // Walks over the plain uniforms a second time just to find their end, since
        // ApplyGpuProgramParams does not return its cursor. The step sizes must equal the ones
        // used there.
        const uint8_t* cursor = packedValues;
        for (const GpuProgramParamTable::ValueParameter& param : table.GetValueParams())
        {
            if (param.rows == 1 && param.arraySize <= 1)
            {
                cursor += 16;
            }
            else
            {
                int32_t count = 0;
                std::memcpy(&count, cursor, sizeof(count));
                cursor += sizeof(count) + size_t(count) * sizeof(float);
            }
        }
        cursor = ApplyConstantBufferValues(table, cursor);
        for (const GpuProgramParamTable::TextureParameter& texture : table.GetTextureParams())
        {
            TextureBindingRecord binding;
            std::memcpy(&binding, cursor, sizeof(binding));
            cursor += sizeof(binding);
            device.SetTexture(kShaderFragment, texture.samplerUnit, texture.samplerUnit, binding.textureID,
                              TextureDimension(texture.dimension), INFINITY);
        }
    }
    // Fog comes from the fog argument and not from the packed block. The cache drops both calls
    // while colour and parameters stay the same.
    if (v > 0)
    {
        const Vector4f color(fog.color.r, fog.color.g, fog.color.b, fog.color.a);
        m_Caches[v].SetVector(gl, m_FogColorLocation[v], &color.x, 4, false);
        const Vector4f params = ComputeFogParamsGLES(fog);
        m_Caches[v].SetVector(gl, m_FogParamsLocation[v], &params.x, 4, false);
    }
    return v;
}

// The caller gets a new object even when creation failed; m_NotSupported then tells.
GpuProgram* CreateGlslGpuProgramGLES(const std::string& text, CreateGpuProgramOutput& output)
{
    return new GlslGpuProgramGLES(text, output);
}
