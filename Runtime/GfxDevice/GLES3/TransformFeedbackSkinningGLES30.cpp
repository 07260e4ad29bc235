/*
 * Skins vertices on the GPU: they are drawn as points with rasterization off, and transform
 * feedback captures the vertex shader's outputs in a buffer. UpdateSourceData interleaves vertices
 * with bone influences; UpdateSourceBones picks a TFMethod, fills it with matrices and prepares
 * program and vertex array; SkinMesh queues the info and RunPendingJobs draws the queue. Without
 * UpdateSourceBones a queued job draws nothing. Programs, queue and scratch arrays are shared by
 * the whole process, and a generation number tells an info when its GL names are out of date.
 */
#include "Runtime/GfxDevice/GLES3/TransformFeedbackSkinningGLES30.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GlslGpuProgramGLES.h"
#include "Runtime/GfxDevice/GLES3/DataBufferGLES30.h"
#include "Runtime/GfxDevice/GLES3/VertexBufferGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

// One linked program and where its inputs sit. Location -1 means the program has no such input,
// and the vertex array then leaves it out.
struct TransformFeedbackSkinningInfo::ProgramEntry
{
    GLuint program = 0;
    GLuint vertexShader = 0;
    // Uniform location, or the block index for the uniform-block method.
    GLint boneLocation = -1;
    GLint vertexLocation = -1;
    GLint normalLocation = -1;
    GLint tangentLocation = -1;
    GLint indicesLocation = -1;
    GLint weightsLocation = -1;
};

namespace
{
using ProgramEntry = TransformFeedbackSkinningInfo::ProgramEntry;

constexpr uint32_t kChannelPosition = 1u << 0;
constexpr uint32_t kChannelNormal = 1u << 1;
constexpr uint32_t kChannelTangent = 1u << 5;

// Holds what the generated shader text depends on, so equal keys can share a program. The bone
// count is the rounded one: 20 and 24 bones give the same key. A new input of GenerateVertexShader
// needs a field here and in the comparison.
struct ProgramKey
{
    uint32_t channels;
    int bonesPerVertex;
    int method;
    int boneCount;
    bool operator<(const ProgramKey& o) const
    {
        return std::tie(channels, bonesPerVertex, method, boneCount) <
               std::tie(o.channels, o.bonesPerVertex, o.method, o.boneCount);
    }
};

// What every info of the process shares: programs by key, the one fragment
// shader, the queued jobs (sorted so that jobs of one program run together)
// and the staging arrays of two methods.
struct SharedSkinningState
{
    // Infos hold pointers to these entries. A std::map leaves them in place when others are added;
    // only clearing ends them, and that goes with a raised generation.
    std::map<ProgramKey, ProgramEntry> programs;
    GLuint fragmentShader = 0;
    // Keyed by program, then transform feedback object. The infos are not owned; each takes itself
    // out in its destructor.
    std::map<std::pair<GLuint, GLuint>, TransformFeedbackSkinningInfo*> pending;
    std::vector<float> blockScratch;
    std::vector<float> textureScratch;
    int methodOverride = -1;
    // Raised when the shared objects go (device destruction, lost context):
    // infos of an older generation drop their GL names too.
    int generation = 0;
};

// Created on first use and never deleted, so an info destroyed while the process exits can still
// reach it.
SharedSkinningState& Shared()
{
    static SharedSkinningState* state = new SharedSkinningState();
    return *state;
}

const GLFunctions& GL()
{
    return *GetActiveGLFunctions();
}

int InfluenceWords(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 1 : bonesPerVertex == 2 ? 4 : 8;
}

std::string InfoLog(const GLFunctions& gl, GLuint object, bool program)
{
    char log[512] = {};
    GLsizei length = 0;
    if (program)
        gl.glGetProgramInfoLog(object, sizeof(log), &length, log);
    else
        gl.glGetShaderInfoLog(object, sizeof(log), &length, log);
    return std::string(log, size_t(std::clamp(length, 0, GLsizei(sizeof(log)))));
}

bool Compile(const GLFunctions& gl, GLuint shader, const std::string& text)
{
    const char* source = text.c_str();
    gl.glShaderSource(shader, 1, &source, nullptr);
    gl.glCompileShader(shader);
    GLint ok = 0;
    gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok != 0;
}

// For buffers whose context is gone. The wrapper is deleted instead of released, since the pool
// could hand it out again, and it forgets its name first so that the dead name is not used.
void ForgetBuffer(DataBufferGLES30*& buffer)
{
    if (buffer == nullptr)
        return;
    buffer->ForgetName();
    delete buffer;
    buffer = nullptr;
}

// Keeps the matrices on the CPU and sets them as plain uniforms at Bind. Uniform values belong to
// the program, which several infos may share, so Upload does nothing and each job sets its own
// values just before it draws, with the program already in use.
class UniformTFMethod : public TFMethod
{
public:
    UniformTFMethod()
        : TFMethod(kUniformArray)
    {
    }
    float* GetBuffer(int count) override
    {
        m_Data.resize(size_t(count));
        return m_Data.data();
    }
    void Upload() override {}
    void Bind(int location) override { GL().glUniform4fv(location, GLsizei(m_Data.size() / 4), m_Data.data()); }
    void Unbind() override {}
    bool IsSupported(int bones) const override
    {
        // Has to stay the same test as in ChooseMethodKind. If it refused a count that the choice
        // accepts, the method would be thrown away and made anew at each change of count.
        return bones < (GetGraphicsCaps().gles.maxVertexUniformComponents / 4 - 10) / 3;
    }

private:
    std::vector<float> m_Data;
};

// Passes the matrices through a pooled uniform buffer that lives for one job: GetBuffer acquires
// it, Upload fills or unmaps it, Bind attaches it and Unbind gives it back. After Unbind none is
// held, so the bones have to be updated again before the next run.
class UniformBufferTFMethod : public TFMethod
{
public:
    UniformBufferTFMethod()
        : TFMethod(kUniformBlock)
    {
    }
    ~UniformBufferTFMethod() override
    {
        if (m_Buffer != nullptr)
            m_Buffer->Release();
    }
    float* GetBuffer(int count) override
    {
        // A fresh pool buffer per job: the one of an earlier job may still be read.
        if (m_Buffer != nullptr)
            m_Buffer->Release();
        m_Bytes = count * int(sizeof(float));
        m_Buffer = DataBufferPoolGLES30::Get().Acquire(m_Bytes, kDataBufferDynamicUniform);
        m_Mapped = nullptr;
        if (GetGraphicsCaps().gles.mapBuffersForStreams)
        {
            // Storage has to exist before a range of it can be mapped. If mapping is off or fails,
            // the caller gets the scratch array and Upload copies it over.
            m_Buffer->EnsureStorage(m_Bytes);
            m_Mapped =
                static_cast<float*>(m_Buffer->MapRange(0, m_Bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
        }
        if (m_Mapped != nullptr)
            return m_Mapped;
        std::vector<float>& scratch = Shared().blockScratch;
        scratch.assign(size_t(count), 0.0f);
        return scratch.data();
    }
    void Upload() override
    {
        if (m_Buffer == nullptr)
            return;
        // The mapping has to end before the draw, because GL refuses to draw from a buffer mapped
        // this way.
        if (m_Mapped != nullptr)
            m_Buffer->Unmap();
        else
            m_Buffer->Upload(m_Bytes, Shared().blockScratch.data());
        m_Mapped = nullptr;
    }
    void Bind(int) override
    {
        if (m_Buffer != nullptr)
            GL().glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Buffer->GetName());
    }
    void Unbind() override
    {
        if (m_Buffer == nullptr)
            return;
        m_Buffer->RecordUse();
        m_Buffer->Release();
        m_Buffer = nullptr;
    }
    void Forget() override { ForgetBuffer(m_Buffer); }
    bool IsSupported(int bones) const override
    {
        const GraphicsCaps& caps = GetGraphicsCaps();
        return caps.gles.uniformBufferSkinningAllowed && caps.gles.maxUniformBlockSize / 48 >= bones;
    }

private:
    DataBufferGLES30* m_Buffer = nullptr;
    float* m_Mapped = nullptr;
    int m_Bytes = 0;
};

// Stores the matrices in a float texture, three RGBA texels wide with one row per bone. Three
// textures take turns, advancing at Unbind, so the one filled next is not the one the last draw
// reads.
class TextureTFMethod : public TFMethod
{
public:
    TextureTFMethod()
        : TFMethod(kTexture)
    {
        GL().glGenTextures(3, m_Textures);
    }
    ~TextureTFMethod() override
    {
        const GLFunctions* gl = GetActiveGLFunctions();
        if (gl != nullptr && m_Textures[0] != 0)
            gl->glDeleteTextures(3, m_Textures);
    }
    float* GetBuffer(int count) override
    {
        std::vector<float>& scratch = Shared().textureScratch;
        scratch.assign(size_t(count), 0.0f);
        m_Count = count;
        return scratch.data();
    }
    void Upload() override
    {
        const GLFunctions& gl = GL();
        const int rows = m_Count / 12;
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
        const float* data = Shared().textureScratch.data();
        if (m_Heights[m_Current] < rows)
        {
            // Core ES 3.0 cannot filter 32-bit float textures linearly, and the default minifying
            // filter expects mipmaps. Nearest filtering and a single level keep the texture
            // complete.
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 3, rows, 0, GL_RGBA, GL_FLOAT, data);
        }
        else
        {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 3, rows, GL_RGBA, GL_FLOAT, data);
        }
        m_Heights[m_Current] = rows;
    }
    void Bind(int) override
    {
        const GLFunctions& gl = GL();
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, m_Textures[m_Current]);
    }
    void Unbind() override
    {
        GL().glBindTexture(GL_TEXTURE_2D, 0);
        m_Current = (m_Current + 1) % 3;
    }
    void Forget() override
    {
        std::fill(std::begin(m_Textures), std::end(m_Textures), 0u);
        std::fill(std::begin(m_Heights), std::end(m_Heights), 0);
    }
    bool IsSupported(int bones) const override { return bones <= GetGraphicsCaps().maxTextureSize; }

private:
    GLuint m_Textures[3] = {};
    int m_Heights[3] = {};
    int m_Current = 0;
    int m_Count = 0;
};

std::unique_ptr<TFMethod> MakeMethod(int kind)
{
    switch (kind)
    {
    case TFMethod::kUniformArray:
        return std::make_unique<UniformTFMethod>();
    case TFMethod::kUniformBlock:
        return std::make_unique<UniformBufferTFMethod>();
    default:
        return std::make_unique<TextureTFMethod>();
    }
}
} // namespace

// Rounding lets infos of similar size share a program: 17 to 24 bones all give 24, and 25 gives
// (25 + 7) / 8 * 8 = 32.
int RoundTFBoneCount(int boneCount)
{
    // A bone array of no element cannot be declared: at least one group of 8.
    return std::max(8, ((boneCount + 7) / 8) * 8);
}

// Expects the rounded count. Uniforms come in vectors of four components; ten vectors are held
// back and a bone needs three, so 1024 components give (256 - 10) / 3 = 82. A block needs 48 bytes
// a bone, three vec4 of 16. What fits neither goes to the texture, whose own limit is not tested
// here.
int TransformFeedbackSkinningInfo::ChooseMethodKind(int rounded)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (rounded < (caps.gles.maxVertexUniformComponents / 4 - 10) / 3)
        return TFMethod::kUniformArray;
    if (caps.gles.uniformBufferSkinningAllowed && caps.gles.maxUniformBlockSize / 48 >= rounded)
        return TFMethod::kUniformBlock;
    return TFMethod::kTexture;
}

void TransformFeedbackSkinningInfo::SetMethodOverride(int kind)
{
    Shared().methodOverride = kind;
}

// Builds the shader text for one ProgramKey. The output names have to match the varyings, and the
// input names the attribute lookups, in EnsureProgramAndVertexArray. A bones value other than 2 or
// 4 is treated as one bone without weights.
std::string TransformFeedbackSkinningInfo::GenerateVertexShader(uint32_t channels, int bones, int method, int boneCount)
{
    const bool normals = (channels & kChannelNormal) != 0;
    const bool tangents = (channels & kChannelTangent) != 0;
    // half_texel moves the lookup to the middle of a bone's row: with 16 bones, bone 3 is read at
    // 3 / 16 + 1 / 32 = 3.5 / 16, away from the edges to its neighbours.
    std::string s = "#version 300 es\n\nconst int max_bone_count = " + std::to_string(boneCount) +
                    ";\nconst highp float max_bone_count_inv = 1.0 / float(max_bone_count); \n"
                    "const highp float half_texel = 0.5 * max_bone_count_inv; \nin vec3 in_vertex;\n";
    if (normals)
        s += "in vec3 in_normal;\n";
    if (tangents)
        s += "in vec4 in_tangent;\n";
    if (bones == 2)
        s += "in ivec2 in_boneIndices;\nin vec2  in_boneWeights;\n";
    else if (bones == 4)
        s += "in ivec4 in_boneIndices;\nin vec4  in_boneWeights;\n";
    else
        s += "in int in_boneIndices;\n";
    s += "out vec3 out_pos;\n";
    if (normals)
        s += "out vec3 out_normal;\n";
    if (tangents)
        s += "out vec4 out_tangent;\n";
    s += "\n";
    if (method == TFMethod::kUniformBlock)
        s += "uniform MtxBlock { vec4 bones[max_bone_count*3]; } Matrices;\n";
    else if (method == TFMethod::kTexture)
        // Samplers of a vertex shader default to low precision, which may
        // return the bone rows rounded to half floats: ask for full precision.
        s += "uniform highp sampler2D bones;\n";
    else
        s += "uniform vec4 bones[max_bone_count*3];\n";
    // Each fetched vector is a row of the bone matrix, but mat4 takes columns, so the result is
    // transposed. That is why main writes the vector on the left: the product is then the dot
    // product with each row. For the texture, 0.166, 0.5 and 0.833 are the middles of its three
    // texels.
    s += "#define GET_MATRIX(idx) ";
    if (method == TFMethod::kUniformBlock)
        s += "mat4( Matrices.bones[int(idx)*3 + 0], Matrices.bones[int(idx)*3 + 1], Matrices.bones[int(idx)*3 + 2]";
    else if (method == TFMethod::kTexture)
        s += "mat4(textureLod(bones, vec2(0.166, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.5, (float(idx) * max_bone_count_inv) + half_texel), 0.0), "
             "textureLod(bones, vec2(0.833, (float(idx) * max_bone_count_inv) + half_texel), 0.0) ";
    else
        s += "mat4( bones[int(idx)*3 + 0], bones[int(idx)*3 + 1], bones[int(idx)*3 + 2]";
    s += ", vec4(0.0, 0.0, 0.0, 1.0))\n\nvoid main(void)\n{\n\tvec4 inpos = vec4(in_vertex.xyz, 1.0);\n";
    if (bones == 2 || bones == 4)
    {
        // Blends the matrices first and transforms once. Weights past the first are tested, which
        // spares the lookup for unused influences. Nothing divides by their sum, so the weights
        // have to add up to 1 or the vertex is scaled.
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices.x) * in_boneWeights[0];\n"
             "\tif(in_boneWeights[1] > 0.0)\n"
             "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.y) * in_boneWeights[1] ;\n ";
        if (bones == 4)
            s += "\tif(in_boneWeights[2] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.z) * in_boneWeights[2] ;\n "
                 "\tif(in_boneWeights[3] > 0.0)\n"
                 "\t\tlocalToWorldMatrix += GET_MATRIX(in_boneIndices.w) * in_boneWeights[3] ;\n ";
    }
    else
    {
        s += " mat4 localToWorldMatrix = GET_MATRIX(in_boneIndices);\n";
    }
    s += "\tout_pos = (inpos * localToWorldMatrix).xyz;\n\tgl_Position = vec4(out_pos.xyz, 1.0);\n";
    // With w at 0 the translation drops out, and the fixed row (0, 0, 0, 1) gives 0 for w, so
    // normalize measures just the three components.
    if (normals)
        s += "\tout_normal = normalize( ( vec4(in_normal.xyz, 0.0) * localToWorldMatrix)).xyz;\n";
    if (tangents)
        s +=
            "\tout_tangent = vec4( normalize( ( vec4(in_tangent.xyz, 0.0) * localToWorldMatrix)).xyz, in_tangent.w);\n";
    s += "}\n";
    return s;
}

TransformFeedbackSkinningInfo::TransformFeedbackSkinningInfo()
    : m_Generation(Shared().generation)
{
}

TransformFeedbackSkinningInfo::~TransformFeedbackSkinningInfo()
{
    // Names of an older context have to be dropped before the deletes below, which could otherwise
    // hit objects of a new one.
    if (m_Generation != Shared().generation)
        CheckGeneration();
    auto& pending = Shared().pending;
    // The queue holds raw pointers. An info whose program changed between two SkinMesh calls can
    // be in it twice, so the loop goes through all entries.
    for (auto it = pending.begin(); it != pending.end();)
        it = it->second == this ? pending.erase(it) : std::next(it);
    m_Method.reset();
    for (DataBufferGLES30*& output : m_Output)
        if (output != nullptr)
            output->Release();
    const GLFunctions* gl = GetActiveGLFunctions();
    if (gl == nullptr)
        return;
    if (m_SourceBuffer != 0)
        gl->glDeleteBuffers(1, &m_SourceBuffer);
    if (m_VertexArray != 0)
        gl->glDeleteVertexArrays(1, &m_VertexArray);
    if (m_TransformFeedback != 0)
        gl->glDeleteTransformFeedbacks(1, &m_TransformFeedback);
}

// Brings an info up to date after the shared objects went. m_SourceCopy survives, so
// EnsureSourceBuffer can refill a new buffer; the method is dropped, so the matrices have to come
// again through UpdateSourceBones.
void TransformFeedbackSkinningInfo::CheckGeneration()
{
    if (m_Generation == Shared().generation)
        return;
    m_Generation = Shared().generation;
    // The objects went with the context: names are forgotten, never deleted.
    m_SourceBuffer = 0;
    m_SourceBufferSize = 0;
    m_VertexArray = 0;
    m_TransformFeedback = 0;
    m_Program = nullptr;
    if (m_Method)
    {
        m_Method->Forget();
        m_Method.reset();
    }
    for (DataBufferGLES30*& output : m_Output)
        ForgetBuffer(output);
    m_LastOutput = 0;
}

// Packs each vertex as its own words, then its influences. With position and normal (24 bytes) and
// four bones that is 6 + 8 = 14 words, 56 bytes. m_Stride is expected to be a multiple of 4. New
// storage has undefined contents, so it is filled even when mustUpload is false; null input leaves
// it unfilled.
void TransformFeedbackSkinningInfo::UpdateSourceData(const void* vertices, const BoneInfluence* influences,
                                                     bool mustUpload)
{
    CheckGeneration();
    const GLFunctions& gl = GL();
    const int vertexWords = m_Stride / 4;
    const int words = vertexWords + InfluenceWords(m_BonesPerVertex);
    const int needed = words * 4 * m_VertexCount;
    bool changed = false;
    if (m_SourceBuffer == 0)
    {
        gl.glGenBuffers(1, &m_SourceBuffer);
        changed = true;
        // A vertex array made before reads another buffer: made again on use.
        if (m_VertexArray != 0)
            gl.glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
    }
    if (m_SourceBufferSize < needed)
    {
        gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
        gl.glBufferData(GL_ARRAY_BUFFER, needed, nullptr, GL_STATIC_DRAW);
        gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
        m_SourceBufferSize = needed;
        changed = true;
    }
    if ((!changed && !mustUpload) || vertices == nullptr || influences == nullptr)
        return;
    std::vector<uint32_t>& interleaved = m_SourceCopy;
    interleaved.assign(size_t(words) * size_t(m_VertexCount), 0);
    for (int i = 0; i < m_VertexCount; ++i)
    {
        uint32_t* out = interleaved.data() + size_t(i) * size_t(words);
        std::memcpy(out, static_cast<const uint8_t*>(vertices) + size_t(i) * size_t(m_Stride), size_t(vertexWords) * 4);
        out += vertexWords;
        const BoneInfluence& influence = influences[i];
        const int bones = m_BonesPerVertex == 1 ? 1 : m_BonesPerVertex == 2 ? 2 : 4;
        // A single bone has an implied weight of 1, so just its index is stored. The order,
        // weights before indices, is repeated by the offsets in EnsureProgramAndVertexArray.
        if (bones > 1)
        {
            std::memcpy(out, influence.weight, size_t(bones) * 4);
            out += bones;
        }
        std::memcpy(out, influence.boneIndex, size_t(bones) * 4);
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    gl.glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(interleaved.size() * 4), interleaved.data());
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Chooses the method, writes and uploads the matrices and readies the program. A method of the
// wanted kind is kept across a change of count as long as it supports the new one.
void TransformFeedbackSkinningInfo::UpdateSourceBones(int boneCount, const Matrix4x4f* matrices)
{
    CheckGeneration();
    const int rounded = RoundTFBoneCount(boneCount);
    const int wanted = Shared().methodOverride >= 0 ? Shared().methodOverride : ChooseMethodKind(rounded);
    if (rounded != m_BoneCount || (m_Method && m_Method->GetKind() != wanted))
    {
        if (m_Method && (!m_Method->IsSupported(rounded) || m_Method->GetKind() != wanted))
            m_Method.reset();
        // EnsureProgramAndVertexArray returns at once while a vertex array exists, so it is
        // deleted to have the program for the new count or kind looked up.
        if (m_VertexArray != 0)
            GL().glDeleteVertexArrays(1, &m_VertexArray);
        m_VertexArray = 0;
        m_BoneCount = rounded;
    }
    if (!m_Method)
        m_Method = MakeMethod(wanted);
    // This may be mapped, write-only memory: write to it and do not read it back.
    float* rows = m_Method->GetBuffer(rounded * 12);
    for (int b = 0; b < boneCount; ++b)
    {
        const float* m = matrices[b].GetPtr();
        // Turns the column-major matrix into three rows and leaves out the fourth. For bone 2, row
        // 1, column 3, the y translation m[13] goes to rows[2 * 12 + 1 * 4 + 3] = rows[31].
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                rows[b * 12 + r * 4 + c] = m[c * 4 + r];
    }
    m_Method->Upload();
    EnsureProgramAndVertexArray();
}

// Refills the buffer a lost context took, from the copy kept by UpdateSourceData. Does nothing
// while a buffer exists or before any data came.
void TransformFeedbackSkinningInfo::EnsureSourceBuffer()
{
    if (m_SourceBuffer != 0 || m_SourceCopy.empty())
        return;
    const GLFunctions& gl = GL();
    const GLsizeiptr bytes = GLsizeiptr(m_SourceCopy.size() * 4);
    gl.glGenBuffers(1, &m_SourceBuffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    gl.glBufferData(GL_ARRAY_BUFFER, bytes, m_SourceCopy.data(), GL_STATIC_DRAW);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_SourceBufferSize = int(bytes);
}

// A nonzero vertex array means that program and layout are current, so code that changes either
// sets it to 0 first. Programs are built once per key. A failed vertex shader or link is stored
// with program 0, so the same key is not compiled again and its jobs draw nothing.
void TransformFeedbackSkinningInfo::EnsureProgramAndVertexArray()
{
    if (m_VertexArray != 0)
        return;
    EnsureSourceBuffer();
    const GLFunctions& gl = GL();
    SharedSkinningState& shared = Shared();
    const int method = m_Method ? m_Method->GetKind() : TFMethod::kUniformArray;
    const ProgramKey key{m_ChannelMap, m_BonesPerVertex, method, m_BoneCount};
    auto found = shared.programs.find(key);
    if (found == shared.programs.end())
    {
        ProgramEntry entry;
        // One fragment shader serves all programs; linking needs it although nothing is
        // rasterized. If it fails to compile, no entry is stored and the next call tries again.
        if (shared.fragmentShader == 0)
        {
            shared.fragmentShader = gl.glCreateShader(GL_FRAGMENT_SHADER);
            if (!Compile(gl, shared.fragmentShader,
                         "#version 300 es\n\nprecision lowp float;\nout vec4 outcol;\nvoid main(void) { outcol = "
                         "vec4(1.0, 1.0, 1.0, 1.0); }\n"))
            {
                ConsolePrintf("ERROR: Unable to compile Transform Feedback fragment shader!\n Error log:\n%s",
                              InfoLog(gl, shared.fragmentShader, false).c_str());
                gl.glDeleteShader(shared.fragmentShader);
                shared.fragmentShader = 0;
                m_Program = nullptr;
                return;
            }
        }
        entry.program = gl.glCreateProgram();
        entry.vertexShader = gl.glCreateShader(GL_VERTEX_SHADER);
        bool ok =
            Compile(gl, entry.vertexShader, GenerateVertexShader(m_ChannelMap, m_BonesPerVertex, method, m_BoneCount));
        if (!ok)
            ConsolePrintf("ERROR: Unable to compile Transform Feedback vertex shader!\n Error log:\n%s",
                          InfoLog(gl, entry.vertexShader, false).c_str());
        gl.glAttachShader(entry.program, entry.vertexShader);
        gl.glAttachShader(entry.program, shared.fragmentShader);
        const char* varyings[3];
        int count = 0;
        if (m_ChannelMap & kChannelPosition)
            varyings[count++] = "out_pos";
        if (m_ChannelMap & kChannelNormal)
            varyings[count++] = "out_normal";
        if (m_ChannelMap & kChannelTangent)
            varyings[count++] = "out_tangent";
        // The varyings take effect at the next link, so they are set before it. Interleaved mode
        // packs them without gaps: position, normal and tangent make 40 bytes, which
        // GetOutputStride has to match.
        gl.glTransformFeedbackVaryings(entry.program, count, varyings, GL_INTERLEAVED_ATTRIBS);
        gl.glLinkProgram(entry.program);
        GLint linked = 0;
        gl.glGetProgramiv(entry.program, GL_LINK_STATUS, &linked);
        if (!linked)
        {
            ConsolePrintf("ERROR: Unable to link Transform Feedback shader! Error: \n%s",
                          InfoLog(gl, entry.program, true).c_str());
            ok = false;
        }
        if (ok)
        {
            if (method == TFMethod::kUniformBlock)
            {
                entry.boneLocation = GLint(gl.glGetUniformBlockIndex(entry.program, "MtxBlock"));
                gl.glUniformBlockBinding(entry.program, GLuint(entry.boneLocation), 0);
            }
            else
            {
                entry.boneLocation = gl.glGetUniformLocation(entry.program, "bones");
                if (method == TFMethod::kTexture)
                {
                    // A sampler uniform is set on the program in use, so the program is made
                    // current first. Unit 0 is where TextureTFMethod binds; the value then stays
                    // with the program.
                    UseProgramGLES(gl, GetGLESProgramState(), entry.program);
                    gl.glUniform1i(entry.boneLocation, 0);
                }
            }
            entry.vertexLocation = gl.glGetAttribLocation(entry.program, "in_vertex");
            entry.normalLocation = gl.glGetAttribLocation(entry.program, "in_normal");
            entry.tangentLocation = gl.glGetAttribLocation(entry.program, "in_tangent");
            entry.indicesLocation = gl.glGetAttribLocation(entry.program, "in_boneIndices");
            entry.weightsLocation = gl.glGetAttribLocation(entry.program, "in_boneWeights");
        }
        else
        {
            gl.glDeleteProgram(entry.program);
            entry.program = 0;
        }
        for (int i = 0; i < 16 && gl.glGetError() != GL_NO_ERROR; ++i)
        {
        }
        found = shared.programs.emplace(key, entry).first;
    }
    m_Program = found->second.program != 0 ? &found->second : nullptr;
    if (m_Program == nullptr)
        return;

    gl.glGenVertexArrays(1, &m_VertexArray);
    gl.glBindVertexArray(m_VertexArray);
    // The attribute pointers record the buffer bound here, so it is bound before them and can be
    // unbound at the end.
    gl.glBindBuffer(GL_ARRAY_BUFFER, m_SourceBuffer);
    const GLsizei stride = GLsizei((m_Stride / 4 + InfluenceWords(m_BonesPerVertex)) * 4);
    auto attribute = [&](GLint location, int components, size_t offset)
    {
        if (location < 0)
            return;
        gl.glVertexAttribPointer(GLuint(location), components, GL_FLOAT, GL_FALSE, stride,
                                 reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(GLuint(location));
    };
    // The offsets assume tightly packed channels: normal at 12, tangent at 24 after a normal and
    // at 12 without one.
    attribute(m_Program->vertexLocation, 3, 0);
    size_t offset = 12;
    if (m_ChannelMap & kChannelNormal)
    {
        attribute(m_Program->normalLocation, 3, 12);
        offset = 24;
    }
    if (m_ChannelMap & kChannelTangent)
    {
        attribute(m_Program->tangentLocation, 4, offset);
        offset += 16;
    }
    // The influences follow the vertex as the source buffer packs it.
    offset = size_t(m_Stride / 4) * 4;
    const int bones = m_BonesPerVertex == 1 ? 1 : m_BonesPerVertex == 2 ? 2 : 4;
    // With a stride of 40 and four bones the weights sit at 40 and the indices at 56, in a packed
    // vertex of 72 bytes.
    if (bones > 1)
    {
        attribute(m_Program->weightsLocation, bones, offset);
        offset += size_t(bones) * 4;
    }
    if (m_Program->indicesLocation >= 0)
    {
        gl.glVertexAttribIPointer(GLuint(m_Program->indicesLocation), bones, GL_INT, stride,
                                  reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(GLuint(m_Program->indicesLocation));
    }
    gl.glBindVertexArray(0);
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Queues the info and draws only if flush is set; otherwise the jobs wait for a later run.
// Queueing again under the same program and feedback object replaces the entry instead of drawing
// twice. An info without a program is queued under 0.
void TransformFeedbackSkinningInfo::SkinMesh(bool flush)
{
    CheckGeneration();
    if (m_Method)
        EnsureProgramAndVertexArray();
    const GLFunctions& gl = GL();
    if (m_TransformFeedback == 0)
        gl.glGenTransformFeedbacks(1, &m_TransformFeedback);
    Shared().pending[{m_Program != nullptr ? m_Program->program : 0, m_TransformFeedback}] = this;
    if (flush)
        RunPendingJobs();
}

int TransformFeedbackSkinningInfo::GetOutputStride() const
{
    int floats = 0;
    if (m_ChannelMap & kChannelPosition)
        floats += 3;
    if (m_ChannelMap & kChannelNormal)
        floats += 3;
    if (m_ChannelMap & kChannelTangent)
        floats += 4;
    return floats * 4;
}

GLuint TransformFeedbackSkinningInfo::GetOutputBuffer() const
{
    return m_LastOutput;
}

// Returns a buffer from a ring of three that is large enough for the whole output. The index moves
// on only while the current buffer is in flight. At least one byte is asked for, so an empty mesh
// gets a buffer too.
DataBufferGLES30* TransformFeedbackSkinningInfo::AcquireOutput()
{
    DataBufferPoolGLES30& pool = DataBufferPoolGLES30::Get();
    const int bytes = std::max(1, m_VertexCount * GetOutputStride());
    DataBufferGLES30*& current = m_Output[m_OutputIndex];
    if (current != nullptr && current->IsInFlight())
    {
        // The GPU may still read what the last pass wrote: the next of three.
        m_OutputIndex = (m_OutputIndex + 1) % 3;
    }
    DataBufferGLES30*& slot = m_Output[m_OutputIndex];
    // An idle buffer that is too small grows in place; a busy one goes back to the pool and a
    // larger one takes its slot.
    if (slot != nullptr && slot->GetSize() < bytes && !slot->IsInFlight())
        slot->EnsureStorage(bytes);
    else if (slot != nullptr && slot->GetSize() < bytes)
    {
        slot->Release();
        slot = nullptr;
    }
    if (slot == nullptr)
    {
        slot = pool.Acquire(bytes, kDataBufferTransformFeedback);
        slot->EnsureStorage(bytes);
    }
    slot->RecordUpdate();
    return slot;
}

void TransformFeedbackSkinningInfo::RunJob()
{
    if (m_Program == nullptr || m_Program->program == 0 || m_VertexArray == 0 || !m_Method)
        return;
    const GLFunctions& gl = GL();
    if (GetGraphicsCaps().rendererString.find("Mali OpenGL ES Emulator") != std::string::npos)
        gl.glFlush();
    // A destination mesh whose first stream holds exactly the skinned
    // channels is written in place; otherwise the info's own buffers.
    auto* mesh = dynamic_cast<GLES3VBO*>(GetDestVBO());
    if (mesh != nullptr && static_cast<int>(mesh->GetStreamStride(0)) != GetOutputStride())
        mesh = nullptr;
    DataBufferGLES30* output = mesh == nullptr ? AcquireOutput() : nullptr;
    const GLuint outputName = mesh != nullptr ? mesh->GetTransformFeedbackBuffer() : output->GetName();
    m_LastOutput = outputName;
    // The feedback object is bound first, because it stores the indexed buffer binding. The
    // program comes before Bind, which may set uniforms on it. All of this precedes
    // glBeginTransformFeedback, since neither program nor capture buffer may change while feedback
    // is active.
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, m_TransformFeedback);
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, outputName);
    UseProgramGLES(gl, GetGLESProgramState(), m_Program->program);
    m_Method->Bind(m_Program->boneLocation);
    gl.glBindVertexArray(m_VertexArray);
    gl.glBeginTransformFeedback(GL_POINTS);
    gl.glDrawArrays(GL_POINTS, 0, m_VertexCount);
    gl.glEndTransformFeedback();
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
    m_Method->Unbind();
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    // Recorded after the draw, so that the next AcquireOutput can tell that the GPU may still use
    // the buffer.
    if (output != nullptr)
        output->RecordUse();
    else
        mesh->RecordStreamUse(0);
}

// Runs the queue with rasterization off, then clears the bindings the jobs left, so that later
// draws do not meet them. Discard has to be switched off again, or ordinary drawing would produce
// nothing.
void TransformFeedbackSkinningInfo::RunPendingJobs()
{
    SharedSkinningState& shared = Shared();
    if (shared.pending.empty())
        return;
    const GLFunctions& gl = GL();
    gl.glEnable(GL_RASTERIZER_DISCARD);
    for (auto& job : shared.pending)
        job.second->RunJob();
    shared.pending.clear();
    gl.glDisable(GL_RASTERIZER_DISCARD);
    gl.glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    gl.glBindVertexArray(0);
    gl.glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
    gl.glBindTransformFeedback(GL_TRANSFORM_FEEDBACK, 0);
}

// Deletes the shared objects if GL functions are still there and otherwise just drops the names.
// Raising the generation is essential: infos keep pointers into the cleared map until
// CheckGeneration resets them.
void TransformFeedbackSkinningInfo::DeleteSharedObjects()
{
    SharedSkinningState& shared = Shared();
    const GLFunctions* gl = GetActiveGLFunctions();
    for (auto& entry : shared.programs)
    {
        if (gl != nullptr && entry.second.program != 0)
            gl->glDeleteProgram(entry.second.program);
        if (gl != nullptr && entry.second.vertexShader != 0)
            gl->glDeleteShader(entry.second.vertexShader);
    }
    if (gl != nullptr && shared.fragmentShader != 0)
        gl->glDeleteShader(shared.fragmentShader);
    shared.programs.clear();
    shared.fragmentShader = 0;
    shared.pending.clear();
    ++shared.generation;
}

// For a lost context: the names are dead, and deleting them could hit objects of the new context,
// so GL is not called. Scratch arrays and the method override stay.
void TransformFeedbackSkinningInfo::ForgetSharedObjects()
{
    SharedSkinningState& shared = Shared();
    shared.programs.clear();
    shared.fragmentShader = 0;
    shared.pending.clear();
    ++shared.generation;
}
