/*
 * Fills and inspects the table of GL function pointers that the engine calls through. The macro
 * lists of the header are expanded into an array of entries that can each set or test one table
 * member, and loading walks this array for core functions and then a second array for functions
 * that come from extensions. Checking mode builds a second table of generated wrappers, which
 * forward to the first table and then read glGetError. The active table, the table behind the
 * wrappers and the error handler are file-wide pointers; the tables are borrowed, so their owners
 * must keep them alive.
 */
#include "Runtime/GfxDevice/GLES/GLFunctions.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GLES/GLFunctionTemplates.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include <cstdio>
#include <cstring>

namespace
{
// Decides how an entry is loaded: the ES 2.0 group always by its own name, the ES 3.0 group by its
// own name only on a 3.x context, and the extension group only through kCandidates.
enum EntryGroup
{
    kGroupES2,
    kGroupES3,
    kGroupExtension,
};

// One row for each table member. The members have different function types, so a row reaches its
// member through a pair of small functions instead of an offset or a common pointer type.
struct Entry
{
    // Serves both as the name given to the platform lookup and as the key FindEntry compares.
    const char* name;
    EntryGroup group;
    // Casts the untyped address to the member's own function type. Storing null leaves the entry
    // absent.
    void (*set)(GLFunctions& table, GLESProcAddress address);
    bool (*isSet)(const GLFunctions& table);
};

// The name is used twice: as text through the # operator and as the member in t.name, so the two
// cannot drift apart. The lambdas capture nothing, which is what lets them convert to the plain
// function pointers in Entry. The trailing comma makes each expansion one array element.
#define ORVEX_GL_ES2_ENTRY(name, type)                                                                                 \
    {#name, kGroupES2, [](GLFunctions& t, GLESProcAddress a) { t.name = reinterpret_cast<type>(a); },                  \
     [](const GLFunctions& t) { return t.name != nullptr; }},
#define ORVEX_GL_ES3_ENTRY(name, type)                                                                                 \
    {#name, kGroupES3, [](GLFunctions& t, GLESProcAddress a) { t.name = reinterpret_cast<type>(a); },                  \
     [](const GLFunctions& t) { return t.name != nullptr; }},
#define ORVEX_GL_EXT_ENTRY(name, type)                                                                                 \
    {#name, kGroupExtension, [](GLFunctions& t, GLESProcAddress a) { t.name = reinterpret_cast<type>(a); },            \
     [](const GLFunctions& t) { return t.name != nullptr; }},

// The order here is the index order seen through GetGLFunctionName, and it follows
// ORVEX_GL_ALL_FUNCTIONS: ES 2.0, then ES 3.0, then extensions.
const Entry kEntries[] = {ORVEX_GLES2_FUNCTIONS(ORVEX_GL_ES2_ENTRY) ORVEX_GLES3_FUNCTIONS(ORVEX_GL_ES3_ENTRY)
                              ORVEX_GL_EXTENSION_FUNCTIONS(ORVEX_GL_EXT_ENTRY)};
const int kEntryCount = int(sizeof(kEntries) / sizeof(kEntries[0]));

#undef ORVEX_GL_ES2_ENTRY
#undef ORVEX_GL_ES3_ENTRY
#undef ORVEX_GL_EXT_ENTRY

// Where an entry comes from when the core version does not give it: the
// first candidate whose extension the context lists wins.
struct Candidate
{
    // The entry to fill, named as in kEntries. It differs from proc when an extension offers a
    // core function under a suffixed name: slot glBindVertexArray is filled from
    // glBindVertexArrayOES, so callers use one member on either version.
    const char* slot;
    const char* proc;
    const char* extension;
};

// Order matters where a slot has several rows, because a slot that is already set is skipped. If a
// context lists both the IMG and the EXT multisampled render-to-texture extensions, the IMG rows
// come first and win. The query functions appear under two extensions since either one alone is
// enough to supply them on ES 2.0.
const Candidate kCandidates[] = {
    // ES 3.0 entry points an ES 2.0 context may offer.
    {"glGenQueries", "glGenQueriesEXT", "GL_EXT_occlusion_query_boolean"},
    {"glDeleteQueries", "glDeleteQueriesEXT", "GL_EXT_occlusion_query_boolean"},
    {"glIsQuery", "glIsQueryEXT", "GL_EXT_occlusion_query_boolean"},
    {"glBeginQuery", "glBeginQueryEXT", "GL_EXT_occlusion_query_boolean"},
    {"glEndQuery", "glEndQueryEXT", "GL_EXT_occlusion_query_boolean"},
    {"glGetQueryiv", "glGetQueryivEXT", "GL_EXT_occlusion_query_boolean"},
    {"glGetQueryObjectuiv", "glGetQueryObjectuivEXT", "GL_EXT_occlusion_query_boolean"},
    {"glGenQueries", "glGenQueriesEXT", "GL_EXT_disjoint_timer_query"},
    {"glDeleteQueries", "glDeleteQueriesEXT", "GL_EXT_disjoint_timer_query"},
    {"glIsQuery", "glIsQueryEXT", "GL_EXT_disjoint_timer_query"},
    {"glBeginQuery", "glBeginQueryEXT", "GL_EXT_disjoint_timer_query"},
    {"glEndQuery", "glEndQueryEXT", "GL_EXT_disjoint_timer_query"},
    {"glGetQueryiv", "glGetQueryivEXT", "GL_EXT_disjoint_timer_query"},
    {"glGetQueryObjectuiv", "glGetQueryObjectuivEXT", "GL_EXT_disjoint_timer_query"},
    {"glMapBufferRange", "glMapBufferRangeEXT", "GL_EXT_map_buffer_range"},
    {"glFlushMappedBufferRange", "glFlushMappedBufferRangeEXT", "GL_EXT_map_buffer_range"},
    {"glUnmapBuffer", "glUnmapBufferOES", "GL_OES_mapbuffer"},
    {"glGetBufferPointerv", "glGetBufferPointervOES", "GL_OES_mapbuffer"},
    {"glGetProgramBinary", "glGetProgramBinaryOES", "GL_OES_get_program_binary"},
    {"glProgramBinary", "glProgramBinaryOES", "GL_OES_get_program_binary"},
    {"glBindVertexArray", "glBindVertexArrayOES", "GL_OES_vertex_array_object"},
    {"glDeleteVertexArrays", "glDeleteVertexArraysOES", "GL_OES_vertex_array_object"},
    {"glGenVertexArrays", "glGenVertexArraysOES", "GL_OES_vertex_array_object"},
    {"glIsVertexArray", "glIsVertexArrayOES", "GL_OES_vertex_array_object"},
    {"glDrawBuffers", "glDrawBuffersEXT", "GL_EXT_draw_buffers"},
    // Extension-only entry points.
    {"glPushGroupMarkerEXT", "glPushGroupMarkerEXT", "GL_EXT_debug_marker"},
    {"glPopGroupMarkerEXT", "glPopGroupMarkerEXT", "GL_EXT_debug_marker"},
    {"glAlphaFuncQCOM", "glAlphaFuncQCOM", "GL_QCOM_alpha_test"},
    {"glQueryCounterEXT", "glQueryCounterEXT", "GL_EXT_disjoint_timer_query"},
    {"glQueryCounterEXT", "glQueryCounterNV", "GL_NV_timer_query"},
    {"glGetQueryObjectui64vEXT", "glGetQueryObjectui64vEXT", "GL_EXT_disjoint_timer_query"},
    {"glGetQueryObjectui64vEXT", "glGetQueryObjectui64vNV", "GL_NV_timer_query"},
    {"glDebugMessageControlKHR", "glDebugMessageControlKHR", "GL_KHR_debug"},
    {"glDebugMessageCallbackKHR", "glDebugMessageCallbackKHR", "GL_KHR_debug"},
    {"glDiscardFramebufferEXT", "glDiscardFramebufferEXT", "GL_EXT_discard_framebuffer"},
    {"glMapBufferOES", "glMapBufferOES", "GL_OES_mapbuffer"},
    {"glDrawBuffersNV", "glDrawBuffersNV", "GL_NV_draw_buffers"},
    {"glRenderbufferStorageMultisampleAPPLE", "glRenderbufferStorageMultisampleAPPLE",
     "GL_APPLE_framebuffer_multisample"},
    {"glResolveMultisampleFramebufferAPPLE", "glResolveMultisampleFramebufferAPPLE",
     "GL_APPLE_framebuffer_multisample"},
    {"glRenderbufferStorageMultisampleEXT", "glRenderbufferStorageMultisampleIMG",
     "GL_IMG_multisampled_render_to_texture"},
    {"glFramebufferTexture2DMultisampleEXT", "glFramebufferTexture2DMultisampleIMG",
     "GL_IMG_multisampled_render_to_texture"},
    {"glRenderbufferStorageMultisampleEXT", "glRenderbufferStorageMultisampleEXT",
     "GL_EXT_multisampled_render_to_texture"},
    {"glFramebufferTexture2DMultisampleEXT", "glFramebufferTexture2DMultisampleEXT",
     "GL_EXT_multisampled_render_to_texture"},
};

// Linear search by exact, case-sensitive name; the name must not be null, as strcmp would read
// through it.
const Entry* FindEntry(const char* name)
{
    for (const Entry& entry : kEntries)
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

// The major number of "OpenGL ES M.m ..."; 0 when the text is not that.
int ParseESMajorVersion(const char* version)
{
    // sizeof counts the closing null, so the prefix length is sizeof minus 1, here 10, and the
    // major digit is expected at index 10. "OpenGL ES 3.0" gives 3, while "OpenGL ES-CM 1.1"
    // differs at index 9 and gives 0.
    static const char kPrefix[] = "OpenGL ES ";
    // Null is accepted because glGetString returns null on an error; it becomes 0, which the
    // loader rejects as a version below 2.
    if (version == nullptr || std::strncmp(version, kPrefix, sizeof(kPrefix) - 1) != 0)
        return 0;
    // Reading this index is within bounds even when the text ends right after the prefix: the
    // character is then the closing null, which the digit test turns into 0.
    const char c = version[sizeof(kPrefix) - 1];
    return c >= '1' && c <= '9' ? c - '0' : 0;
}

// Borrowed: the table has to outlive its time as the active one, or be replaced before it goes
// away.
const GLFunctions* gActiveTable = nullptr;

// Checking mode.
const GLFunctions* gCheckedInner = nullptr;
// Null stands for LogGLError; the choice is made at the moment of reporting, so a new handler also
// applies to checking tables made earlier.
GLErrorHandler gErrorHandler = nullptr;

// The default handler. GL_INVALID_ENUM, which is 0x0500, after glEnable is logged as "OpenGL error
// 0x0500 after glEnable".
void LogGLError(const char* function, unsigned error)
{
    char buffer[128];
    // snprintf cuts text that would not fit and still ends it with a null.
    std::snprintf(buffer, sizeof(buffer), "OpenGL error 0x%04X after %s", error, function);
    ErrorString(buffer);
}

// Does its work in the destructor so that one wrapper body serves functions with and without a
// result: the GL call is finished and its result held before the errors are read.
struct CheckAfterCall
{
    const char* function;
    // A destructor is noexcept by default, so a handler that throws from here ends the program.
    ~CheckAfterCall()
    {
        // A lost context keeps reporting; a handful is all there is to say.
        for (int i = 0; i < 8; ++i)
        {
            // Read through the inner table, as a wrapped call here would start another check.
            // glGetError hands out one recorded error and clears it, and several can be pending,
            // hence the loop until GL_NO_ERROR.
            const GLenum error = gCheckedInner->glGetError();
            if (error == GL_NO_ERROR)
                break;
            (gErrorHandler != nullptr ? gErrorHandler : LogGLError)(function, error);
        }
    }
};

// Left undefined on purpose of matching: only the specialization below, for plain function pointer
// types, can be used, so a table type of another shape fails to compile.
template <GLFunctionName Name, auto Member, typename Signature>
struct CheckedCall;

// Each name and member pair yields its own static function, so the wrapper needs no object and its
// address fits the table member. The price is that the inner table has to be found through the
// global gCheckedInner.
template <GLFunctionName Name, auto Member, typename Result, typename... Args>
struct CheckedCall<Name, Member, Result (*)(Args...)>
{
    static Result GL_APIENTRY Call(Args... args)
    {
        // Must be declared before the call so that it is destroyed after the return expression has
        // been evaluated. Name is a template argument with static storage, so the text pointer
        // stays valid for a handler that keeps it.
        CheckAfterCall check{Name.text};
        // Member is a pointer to a data member, so the function address is read from the inner
        // table at each call and not fixed when the checking table was made.
        return (gCheckedInner->*Member)(args...);
    }
};
} // namespace

bool GLFunctions::HasExtension(const char* name) const
{
    return FindExtensionInList(extensions.c_str(), name);
}

// Works in two passes after finding the version: core entries by their own names, then empty slots
// through kCandidates. On failure ok stays false and error holds the reason; the table may be
// partly filled by then and should not be made active. The lookup must hold a callable, since
// calling an empty std::function throws.
GLLoadResult LoadGLFunctions(GLFunctions& table, const GLProcLookup& lookup)
{
    GLLoadResult result;
    // Clears what an earlier load left. Without this an old address would make isSet true in the
    // second pass and would outlive the context it came from.
    table = GLFunctions();
    // Fetched ahead of the table because the version text decides which entries count as core. The
    // first pass then loads glGetString again as an ordinary entry.
    auto getString = reinterpret_cast<PFNGLGETSTRINGPROC>(lookup("glGetString"));
    if (getString == nullptr)
    {
        result.error = "glGetString is missing";
        return result;
    }
    const int major = ParseESMajorVersion(reinterpret_cast<const char*>(getString(GL_VERSION)));
    if (major < 2)
    {
        result.error = "no OpenGL ES 2.0 or later context is current";
        return result;
    }
    // Narrowed to 2 or 3, so a 3.2 context is treated as 3 and gets the ES 3.0 entries.
    table.majorVersion = major >= 3 ? 3 : 2;
    const char* extensions = reinterpret_cast<const char*>(getString(GL_EXTENSIONS));
    // std::string cannot be built from a null pointer, so a failed query is stored as empty text.
    table.extensions = extensions != nullptr ? extensions : "";

    for (const Entry& entry : kEntries)
    {
        // On ES 2.0 the ES 3.0 entries are passed over here without an error; those with a
        // matching candidate may be filled below and the others, such as glReadBuffer, stay null.
        const bool core = entry.group == kGroupES2 || (entry.group == kGroupES3 && table.majorVersion >= 3);
        if (!core)
            continue;
        GLESProcAddress address = lookup(entry.name);
        // One missing core function fails the whole load, so code using a successfully loaded
        // table can call core entries without testing them.
        if (address == nullptr)
        {
            result.error = std::string("core entry point ") + entry.name + " is missing";
            return result;
        }
        entry.set(table, address);
    }
    for (const Candidate& candidate : kCandidates)
    {
        const Entry* entry = FindEntry(candidate.slot);
        // The isSet test keeps core addresses ahead of extension ones and earlier candidates ahead
        // of later ones. On ES 3.0 glGenQueries is already set, so both of its rows are skipped;
        // on ES 2.0 with only GL_EXT_disjoint_timer_query listed, the first row is refused and the
        // second fills it. A slot name that matches no entry is passed over silently.
        if (entry == nullptr || entry->isSet(table) || !table.HasExtension(candidate.extension))
            continue;
        // A null address here is not an error: the slot stays empty, and a later candidate for it
        // can still be tried.
        entry->set(table, lookup(candidate.proc));
    }
    result.ok = true;
    return result;
}

// Stores the pointer and copies nothing. Pass null before destroying the table that is active.
void SetActiveGLFunctions(const GLFunctions* table)
{
    gActiveTable = table;
}

const GLFunctions* GetActiveGLFunctions()
{
    return gActiveTable;
}

int GetGLFunctionCount()
{
    return kEntryCount;
}

const char* GetGLFunctionName(int index)
{
    // An index below 0 or at the count and beyond gives null, so a caller may also loop until
    // null.
    return index >= 0 && index < kEntryCount ? kEntries[index].name : nullptr;
}

// Tells whether the pointer is non-null; it does not call the function or ask the context again.
bool IsGLFunctionLoaded(const GLFunctions& table, const char* name)
{
    const Entry* entry = FindEntry(name);
    return entry != nullptr && entry->isSet(table);
}

// The two arguments must be different tables, because out is cleared before the entries of inner
// are read. The version and extension text are copied so that feature tests give the same answers
// on either table.
void MakeCheckingGLFunctions(const GLFunctions& inner, GLFunctions& out)
{
    // Only the address is kept, so inner must stay alive and in place while any wrapper can be
    // called. A second call redirects the wrappers of earlier checking tables too, since all of
    // them read this one pointer.
    gCheckedInner = &inner;
    out = GLFunctions();
    out.majorVersion = inner.majorVersion;
    out.extensions = inner.extensions;
// Absent entries stay null instead of getting a wrapper, so a test for an optional function still
// works and no wrapper leads to a null call.
#define ORVEX_GL_CHECKED(name, type)                                                                                   \
    out.name = inner.name != nullptr ? &CheckedCall<#name, &GLFunctions::name, type>::Call : nullptr;
    ORVEX_GL_ALL_FUNCTIONS(ORVEX_GL_CHECKED)
#undef ORVEX_GL_CHECKED
    // Reading the error must not itself read the error.
    out.glGetError = inner.glGetError;
}

// Takes effect at the next reported error. The handler runs inside the check after a GL call, so a
// GL call it makes through the checking table is itself checked.
void SetGLErrorHandler(GLErrorHandler handler)
{
    gErrorHandler = handler;
}
