/*
 * Defines the set of GL functions the engine can call, as three macro lists that are expanded
 * wherever something is needed for each function. Here they produce the typed members of
 * GLFunctions; the loader expands them into its lookup entries, and checking mode into its
 * wrappers. The usual order is to load a table while a context is current, test the result,
 * optionally put a checking table over it, and make one of them active. Tables are passed by
 * reference or borrowed by pointer, so whoever creates one keeps it alive for as long as it is in
 * use.
 */
#pragma once

// The one table every GL call of the engine goes through. A real table is
// loaded from a context (entry points by name through the platform); a
// recording fake (GLRecorder.h) and a checking table that tests glGetError
// after each call stand behind the same type. Whether an optional entry
// point exists is decided by the context's version and extension string,
// never by a non-null address: the platform hands out an address for any
// name, even a made-up one. An absent entry point is null.

#include "Host/EAGL/GLESHeaders.h"
#include "Host/EAGL/GLESHost.h"

#include <functional>
#include <string>

// Core OpenGL ES 2.0.
#define ORVEX_GLES2_FUNCTIONS(X)                                                                                       \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                                         \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                           \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                               \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                               \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                                     \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                                   \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                             \
    X(glBlendColor, PFNGLBLENDCOLORPROC)                                                                               \
    X(glBlendEquation, PFNGLBLENDEQUATIONPROC)                                                                         \
    X(glBlendEquationSeparate, PFNGLBLENDEQUATIONSEPARATEPROC)                                                         \
    X(glBlendFunc, PFNGLBLENDFUNCPROC)                                                                                 \
    X(glBlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)                                                                 \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                               \
    X(glBufferSubData, PFNGLBUFFERSUBDATAPROC)                                                                         \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                                       \
    X(glClear, PFNGLCLEARPROC)                                                                                         \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                                               \
    X(glClearDepthf, PFNGLCLEARDEPTHFPROC)                                                                             \
    X(glClearStencil, PFNGLCLEARSTENCILPROC)                                                                           \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                                                 \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                                         \
    X(glCompressedTexImage2D, PFNGLCOMPRESSEDTEXIMAGE2DPROC)                                                           \
    X(glCompressedTexSubImage2D, PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC)                                                     \
    X(glCopyTexImage2D, PFNGLCOPYTEXIMAGE2DPROC)                                                                       \
    X(glCopyTexSubImage2D, PFNGLCOPYTEXSUBIMAGE2DPROC)                                                                 \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                                         \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                           \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                                   \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                                         \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                               \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                                         \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                             \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                           \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                                       \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                                                 \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                                                 \
    X(glDepthRangef, PFNGLDEPTHRANGEFPROC)                                                                             \
    X(glDetachShader, PFNGLDETACHSHADERPROC)                                                                           \
    X(glDisable, PFNGLDISABLEPROC)                                                                                     \
    X(glDisableVertexAttribArray, PFNGLDISABLEVERTEXATTRIBARRAYPROC)                                                   \
    X(glDrawArrays, PFNGLDRAWARRAYSPROC)                                                                               \
    X(glDrawElements, PFNGLDRAWELEMENTSPROC)                                                                           \
    X(glEnable, PFNGLENABLEPROC)                                                                                       \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                                     \
    X(glFinish, PFNGLFINISHPROC)                                                                                       \
    X(glFlush, PFNGLFLUSHPROC)                                                                                         \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                                     \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                           \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                                                 \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                               \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                                       \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                                     \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                                   \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                             \
    X(glGetActiveAttrib, PFNGLGETACTIVEATTRIBPROC)                                                                     \
    X(glGetActiveUniform, PFNGLGETACTIVEUNIFORMPROC)                                                                   \
    X(glGetAttachedShaders, PFNGLGETATTACHEDSHADERSPROC)                                                               \
    X(glGetAttribLocation, PFNGLGETATTRIBLOCATIONPROC)                                                                 \
    X(glGetBooleanv, PFNGLGETBOOLEANVPROC)                                                                             \
    X(glGetBufferParameteriv, PFNGLGETBUFFERPARAMETERIVPROC)                                                           \
    X(glGetError, PFNGLGETERRORPROC)                                                                                   \
    X(glGetFloatv, PFNGLGETFLOATVPROC)                                                                                 \
    X(glGetFramebufferAttachmentParameteriv, PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC)                             \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                             \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                           \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                                 \
    X(glGetRenderbufferParameteriv, PFNGLGETRENDERBUFFERPARAMETERIVPROC)                                               \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                             \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                                   \
    X(glGetShaderPrecisionFormat, PFNGLGETSHADERPRECISIONFORMATPROC)                                                   \
    X(glGetShaderSource, PFNGLGETSHADERSOURCEPROC)                                                                     \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                                 \
    X(glGetTexParameterfv, PFNGLGETTEXPARAMETERFVPROC)                                                                 \
    X(glGetTexParameteriv, PFNGLGETTEXPARAMETERIVPROC)                                                                 \
    X(glGetUniformfv, PFNGLGETUNIFORMFVPROC)                                                                           \
    X(glGetUniformiv, PFNGLGETUNIFORMIVPROC)                                                                           \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                               \
    X(glGetVertexAttribfv, PFNGLGETVERTEXATTRIBFVPROC)                                                                 \
    X(glGetVertexAttribiv, PFNGLGETVERTEXATTRIBIVPROC)                                                                 \
    X(glGetVertexAttribPointerv, PFNGLGETVERTEXATTRIBPOINTERVPROC)                                                     \
    X(glHint, PFNGLHINTPROC)                                                                                           \
    X(glIsBuffer, PFNGLISBUFFERPROC)                                                                                   \
    X(glIsEnabled, PFNGLISENABLEDPROC)                                                                                 \
    X(glIsFramebuffer, PFNGLISFRAMEBUFFERPROC)                                                                         \
    X(glIsProgram, PFNGLISPROGRAMPROC)                                                                                 \
    X(glIsRenderbuffer, PFNGLISRENDERBUFFERPROC)                                                                       \
    X(glIsShader, PFNGLISSHADERPROC)                                                                                   \
    X(glIsTexture, PFNGLISTEXTUREPROC)                                                                                 \
    X(glLineWidth, PFNGLLINEWIDTHPROC)                                                                                 \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                             \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                             \
    X(glPolygonOffset, PFNGLPOLYGONOFFSETPROC)                                                                         \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                                               \
    X(glReleaseShaderCompiler, PFNGLRELEASESHADERCOMPILERPROC)                                                         \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                             \
    X(glSampleCoverage, PFNGLSAMPLECOVERAGEPROC)                                                                       \
    X(glScissor, PFNGLSCISSORPROC)                                                                                     \
    X(glShaderBinary, PFNGLSHADERBINARYPROC)                                                                           \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                           \
    X(glStencilFunc, PFNGLSTENCILFUNCPROC)                                                                             \
    X(glStencilFuncSeparate, PFNGLSTENCILFUNCSEPARATEPROC)                                                             \
    X(glStencilMask, PFNGLSTENCILMASKPROC)                                                                             \
    X(glStencilMaskSeparate, PFNGLSTENCILMASKSEPARATEPROC)                                                             \
    X(glStencilOp, PFNGLSTENCILOPPROC)                                                                                 \
    X(glStencilOpSeparate, PFNGLSTENCILOPSEPARATEPROC)                                                                 \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                               \
    X(glTexParameterf, PFNGLTEXPARAMETERFPROC)                                                                         \
    X(glTexParameterfv, PFNGLTEXPARAMETERFVPROC)                                                                       \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                                         \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC)                                                                       \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                                         \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                                                 \
    X(glUniform1fv, PFNGLUNIFORM1FVPROC)                                                                               \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                                 \
    X(glUniform1iv, PFNGLUNIFORM1IVPROC)                                                                               \
    X(glUniform2f, PFNGLUNIFORM2FPROC)                                                                                 \
    X(glUniform2fv, PFNGLUNIFORM2FVPROC)                                                                               \
    X(glUniform2i, PFNGLUNIFORM2IPROC)                                                                                 \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC)                                                                               \
    X(glUniform3f, PFNGLUNIFORM3FPROC)                                                                                 \
    X(glUniform3fv, PFNGLUNIFORM3FVPROC)                                                                               \
    X(glUniform3i, PFNGLUNIFORM3IPROC)                                                                                 \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC)                                                                               \
    X(glUniform4f, PFNGLUNIFORM4FPROC)                                                                                 \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                                               \
    X(glUniform4i, PFNGLUNIFORM4IPROC)                                                                                 \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC)                                                                               \
    X(glUniformMatrix2fv, PFNGLUNIFORMMATRIX2FVPROC)                                                                   \
    X(glUniformMatrix3fv, PFNGLUNIFORMMATRIX3FVPROC)                                                                   \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                                   \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                               \
    X(glValidateProgram, PFNGLVALIDATEPROGRAMPROC)                                                                     \
    X(glVertexAttrib1f, PFNGLVERTEXATTRIB1FPROC)                                                                       \
    X(glVertexAttrib1fv, PFNGLVERTEXATTRIB1FVPROC)                                                                     \
    X(glVertexAttrib2f, PFNGLVERTEXATTRIB2FPROC)                                                                       \
    X(glVertexAttrib2fv, PFNGLVERTEXATTRIB2FVPROC)                                                                     \
    X(glVertexAttrib3f, PFNGLVERTEXATTRIB3FPROC)                                                                       \
    X(glVertexAttrib3fv, PFNGLVERTEXATTRIB3FVPROC)                                                                     \
    X(glVertexAttrib4f, PFNGLVERTEXATTRIB4FPROC)                                                                       \
    X(glVertexAttrib4fv, PFNGLVERTEXATTRIB4FVPROC)                                                                     \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                             \
    X(glViewport, PFNGLVIEWPORTPROC)

// Core in OpenGL ES 3.0; on an ES 2.0 context some come from extensions.
#define ORVEX_GLES3_FUNCTIONS(X)                                                                                       \
    X(glReadBuffer, PFNGLREADBUFFERPROC)                                                                               \
    X(glDrawRangeElements, PFNGLDRAWRANGEELEMENTSPROC)                                                                 \
    X(glTexImage3D, PFNGLTEXIMAGE3DPROC)                                                                               \
    X(glTexSubImage3D, PFNGLTEXSUBIMAGE3DPROC)                                                                         \
    X(glCopyTexSubImage3D, PFNGLCOPYTEXSUBIMAGE3DPROC)                                                                 \
    X(glCompressedTexImage3D, PFNGLCOMPRESSEDTEXIMAGE3DPROC)                                                           \
    X(glCompressedTexSubImage3D, PFNGLCOMPRESSEDTEXSUBIMAGE3DPROC)                                                     \
    X(glGenQueries, PFNGLGENQUERIESPROC)                                                                               \
    X(glDeleteQueries, PFNGLDELETEQUERIESPROC)                                                                         \
    X(glIsQuery, PFNGLISQUERYPROC)                                                                                     \
    X(glBeginQuery, PFNGLBEGINQUERYPROC)                                                                               \
    X(glEndQuery, PFNGLENDQUERYPROC)                                                                                   \
    X(glGetQueryiv, PFNGLGETQUERYIVPROC)                                                                               \
    X(glGetQueryObjectuiv, PFNGLGETQUERYOBJECTUIVPROC)                                                                 \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                             \
    X(glGetBufferPointerv, PFNGLGETBUFFERPOINTERVPROC)                                                                 \
    X(glDrawBuffers, PFNGLDRAWBUFFERSPROC)                                                                             \
    X(glUniformMatrix2x3fv, PFNGLUNIFORMMATRIX2X3FVPROC)                                                               \
    X(glUniformMatrix3x2fv, PFNGLUNIFORMMATRIX3X2FVPROC)                                                               \
    X(glUniformMatrix2x4fv, PFNGLUNIFORMMATRIX2X4FVPROC)                                                               \
    X(glUniformMatrix4x2fv, PFNGLUNIFORMMATRIX4X2FVPROC)                                                               \
    X(glUniformMatrix3x4fv, PFNGLUNIFORMMATRIX3X4FVPROC)                                                               \
    X(glUniformMatrix4x3fv, PFNGLUNIFORMMATRIX4X3FVPROC)                                                               \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                                     \
    X(glRenderbufferStorageMultisample, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC)                                       \
    X(glFramebufferTextureLayer, PFNGLFRAMEBUFFERTEXTURELAYERPROC)                                                     \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                                       \
    X(glFlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC)                                                       \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                                     \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                               \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                                     \
    X(glIsVertexArray, PFNGLISVERTEXARRAYPROC)                                                                         \
    X(glGetIntegeri_v, PFNGLGETINTEGERI_VPROC)                                                                         \
    X(glBeginTransformFeedback, PFNGLBEGINTRANSFORMFEEDBACKPROC)                                                       \
    X(glEndTransformFeedback, PFNGLENDTRANSFORMFEEDBACKPROC)                                                           \
    X(glBindBufferRange, PFNGLBINDBUFFERRANGEPROC)                                                                     \
    X(glBindBufferBase, PFNGLBINDBUFFERBASEPROC)                                                                       \
    X(glTransformFeedbackVaryings, PFNGLTRANSFORMFEEDBACKVARYINGSPROC)                                                 \
    X(glGetTransformFeedbackVarying, PFNGLGETTRANSFORMFEEDBACKVARYINGPROC)                                             \
    X(glVertexAttribIPointer, PFNGLVERTEXATTRIBIPOINTERPROC)                                                           \
    X(glGetVertexAttribIiv, PFNGLGETVERTEXATTRIBIIVPROC)                                                               \
    X(glGetVertexAttribIuiv, PFNGLGETVERTEXATTRIBIUIVPROC)                                                             \
    X(glVertexAttribI4i, PFNGLVERTEXATTRIBI4IPROC)                                                                     \
    X(glVertexAttribI4ui, PFNGLVERTEXATTRIBI4UIPROC)                                                                   \
    X(glVertexAttribI4iv, PFNGLVERTEXATTRIBI4IVPROC)                                                                   \
    X(glVertexAttribI4uiv, PFNGLVERTEXATTRIBI4UIVPROC)                                                                 \
    X(glGetUniformuiv, PFNGLGETUNIFORMUIVPROC)                                                                         \
    X(glGetFragDataLocation, PFNGLGETFRAGDATALOCATIONPROC)                                                             \
    X(glUniform1ui, PFNGLUNIFORM1UIPROC)                                                                               \
    X(glUniform2ui, PFNGLUNIFORM2UIPROC)                                                                               \
    X(glUniform3ui, PFNGLUNIFORM3UIPROC)                                                                               \
    X(glUniform4ui, PFNGLUNIFORM4UIPROC)                                                                               \
    X(glUniform1uiv, PFNGLUNIFORM1UIVPROC)                                                                             \
    X(glUniform2uiv, PFNGLUNIFORM2UIVPROC)                                                                             \
    X(glUniform3uiv, PFNGLUNIFORM3UIVPROC)                                                                             \
    X(glUniform4uiv, PFNGLUNIFORM4UIVPROC)                                                                             \
    X(glClearBufferiv, PFNGLCLEARBUFFERIVPROC)                                                                         \
    X(glClearBufferuiv, PFNGLCLEARBUFFERUIVPROC)                                                                       \
    X(glClearBufferfv, PFNGLCLEARBUFFERFVPROC)                                                                         \
    X(glClearBufferfi, PFNGLCLEARBUFFERFIPROC)                                                                         \
    X(glGetStringi, PFNGLGETSTRINGIPROC)                                                                               \
    X(glCopyBufferSubData, PFNGLCOPYBUFFERSUBDATAPROC)                                                                 \
    X(glGetUniformIndices, PFNGLGETUNIFORMINDICESPROC)                                                                 \
    X(glGetActiveUniformsiv, PFNGLGETACTIVEUNIFORMSIVPROC)                                                             \
    X(glGetUniformBlockIndex, PFNGLGETUNIFORMBLOCKINDEXPROC)                                                           \
    X(glGetActiveUniformBlockiv, PFNGLGETACTIVEUNIFORMBLOCKIVPROC)                                                     \
    X(glGetActiveUniformBlockName, PFNGLGETACTIVEUNIFORMBLOCKNAMEPROC)                                                 \
    X(glUniformBlockBinding, PFNGLUNIFORMBLOCKBINDINGPROC)                                                             \
    X(glDrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)                                                             \
    X(glDrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)                                                         \
    X(glFenceSync, PFNGLFENCESYNCPROC)                                                                                 \
    X(glIsSync, PFNGLISSYNCPROC)                                                                                       \
    X(glDeleteSync, PFNGLDELETESYNCPROC)                                                                               \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                                       \
    X(glWaitSync, PFNGLWAITSYNCPROC)                                                                                   \
    X(glGetInteger64v, PFNGLGETINTEGER64VPROC)                                                                         \
    X(glGetSynciv, PFNGLGETSYNCIVPROC)                                                                                 \
    X(glGetInteger64i_v, PFNGLGETINTEGER64I_VPROC)                                                                     \
    X(glGetBufferParameteri64v, PFNGLGETBUFFERPARAMETERI64VPROC)                                                       \
    X(glGenSamplers, PFNGLGENSAMPLERSPROC)                                                                             \
    X(glDeleteSamplers, PFNGLDELETESAMPLERSPROC)                                                                       \
    X(glIsSampler, PFNGLISSAMPLERPROC)                                                                                 \
    X(glBindSampler, PFNGLBINDSAMPLERPROC)                                                                             \
    X(glSamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)                                                                 \
    X(glSamplerParameteriv, PFNGLSAMPLERPARAMETERIVPROC)                                                               \
    X(glSamplerParameterf, PFNGLSAMPLERPARAMETERFPROC)                                                                 \
    X(glSamplerParameterfv, PFNGLSAMPLERPARAMETERFVPROC)                                                               \
    X(glGetSamplerParameteriv, PFNGLGETSAMPLERPARAMETERIVPROC)                                                         \
    X(glGetSamplerParameterfv, PFNGLGETSAMPLERPARAMETERFVPROC)                                                         \
    X(glVertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)                                                             \
    X(glBindTransformFeedback, PFNGLBINDTRANSFORMFEEDBACKPROC)                                                         \
    X(glDeleteTransformFeedbacks, PFNGLDELETETRANSFORMFEEDBACKSPROC)                                                   \
    X(glGenTransformFeedbacks, PFNGLGENTRANSFORMFEEDBACKSPROC)                                                         \
    X(glIsTransformFeedback, PFNGLISTRANSFORMFEEDBACKPROC)                                                             \
    X(glPauseTransformFeedback, PFNGLPAUSETRANSFORMFEEDBACKPROC)                                                       \
    X(glResumeTransformFeedback, PFNGLRESUMETRANSFORMFEEDBACKPROC)                                                     \
    X(glGetProgramBinary, PFNGLGETPROGRAMBINARYPROC)                                                                   \
    X(glProgramBinary, PFNGLPROGRAMBINARYPROC)                                                                         \
    X(glProgramParameteri, PFNGLPROGRAMPARAMETERIPROC)                                                                 \
    X(glInvalidateFramebuffer, PFNGLINVALIDATEFRAMEBUFFERPROC)                                                         \
    X(glInvalidateSubFramebuffer, PFNGLINVALIDATESUBFRAMEBUFFERPROC)                                                   \
    X(glTexStorage2D, PFNGLTEXSTORAGE2DPROC)                                                                           \
    X(glTexStorage3D, PFNGLTEXSTORAGE3DPROC)                                                                           \
    X(glGetInternalformativ, PFNGLGETINTERNALFORMATIVPROC)

// Only from extensions, on either version.
#define ORVEX_GL_EXTENSION_FUNCTIONS(X)                                                                                \
    X(glPushGroupMarkerEXT, PFNGLPUSHGROUPMARKEREXTPROC)                                                               \
    X(glPopGroupMarkerEXT, PFNGLPOPGROUPMARKEREXTPROC)                                                                 \
    X(glAlphaFuncQCOM, PFNGLALPHAFUNCQCOMPROC)                                                                         \
    X(glQueryCounterEXT, PFNGLQUERYCOUNTEREXTPROC)                                                                     \
    X(glGetQueryObjectui64vEXT, PFNGLGETQUERYOBJECTUI64VEXTPROC)                                                       \
    X(glDebugMessageControlKHR, PFNGLDEBUGMESSAGECONTROLKHRPROC)                                                       \
    X(glDebugMessageCallbackKHR, PFNGLDEBUGMESSAGECALLBACKKHRPROC)                                                     \
    X(glDiscardFramebufferEXT, PFNGLDISCARDFRAMEBUFFEREXTPROC)                                                         \
    X(glMapBufferOES, PFNGLMAPBUFFEROESPROC)                                                                           \
    X(glDrawBuffersNV, PFNGLDRAWBUFFERSNVPROC)                                                                         \
    X(glRenderbufferStorageMultisampleAPPLE, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEAPPLEPROC)                             \
    X(glResolveMultisampleFramebufferAPPLE, PFNGLRESOLVEMULTISAMPLEFRAMEBUFFERAPPLEPROC)                               \
    X(glRenderbufferStorageMultisampleEXT, PFNGLRENDERBUFFERSTORAGEMULTISAMPLEEXTPROC)                                 \
    X(glFramebufferTexture2DMultisampleEXT, PFNGLFRAMEBUFFERTEXTURE2DMULTISAMPLEEXTPROC)

// Joins the lists for uses that do not care which group a function belongs to, namely the members
// below and the checking wrappers. X is the name of a macro taking a function name and its pointer
// type, and it is expanded once per row. A row added to one of the lists therefore gains a member,
// a loader entry and a wrapper together. In the ES 2.0 and ES 3.0 lists the name has to be the
// exact exported one, as it is also the text passed to the lookup; a row in the extension list
// needs a candidate in the loader too, or it stays null.
#define ORVEX_GL_ALL_FUNCTIONS(X) ORVEX_GLES2_FUNCTIONS(X) ORVEX_GLES3_FUNCTIONS(X) ORVEX_GL_EXTENSION_FUNCTIONS(X)

// A plain value type: copying it copies the addresses, the version and the extension text, with no
// tie to the table it came from. A default-made table has null entries and version 0, which is
// also the state the loader starts from. After a successful load the ES 2.0 entries are set, and
// so are the ES 3.0 ones when majorVersion is 3. Any other entry must be tested for null before it
// is called, as calling through a null pointer is undefined.
struct GLFunctions
{
// Turns a row into a member with the GL name itself, so a call reads table.glClear(mask) and is
// checked against the real signature by the compiler. The null initializer matters: it is how an
// entry that was never loaded is told from one that was.
#define ORVEX_GL_MEMBER(name, type) type name = nullptr;
    // A function that ES 2.0 gets from an extension sits in the member with the core name. With
    // GL_OES_vertex_array_object, for instance, glBindVertexArray holds the address of
    // glBindVertexArrayOES, and the calling code is the same as on ES 3.0. Functions from the
    // extension list keep their suffix and depend on their extension even on a 3.x context.
    ORVEX_GL_ALL_FUNCTIONS(ORVEX_GL_MEMBER)
#undef ORVEX_GL_MEMBER

    // The context's version (2 or 3) and extension string, as loaded.
    int majorVersion = 0;
    // The text of glGetString(GL_EXTENSIONS), copied so that it does not depend on the driver's
    // memory. It is empty when the driver returned null. The loader stores it before it looks at
    // the candidates, because HasExtension searches this member and would otherwise find nothing.
    std::string extensions;

    // Answers from the stored text without a GL call, so it works with no context current and
    // gives the same answer for the life of the table. Pass the full name with its prefix, as in
    // "GL_EXT_debug_marker". A listed extension is a condition for loading its functions and not
    // proof of them, so test the member itself before calling it.
    bool HasExtension(const char* name) const;
};

// The platform's way of turning a function name into an address. A null answer for a core name
// makes the load fail, while for an extension name it leaves the slot empty. As it is a
// std::function, a lambda with captures will do, so a test can supply its own addresses. The
// loader calls it only during LoadGLFunctions and keeps no copy.
typedef std::function<GLESProcAddress(const char* name)> GLProcLookup;

// Starts out as a failure, so each early return in the loader only has to fill in the reason. On
// success error stays empty. A missing core function is reported by name, for example "core entry
// point glFenceSync is missing" on an ES 3.0 context whose lookup gives null for it; loading stops
// at the first such function, so others may be missing as well.
struct GLLoadResult
{
    // Set as the last step of loading, once both passes are done. Test this and not the table:
    // after a failure the table can hold a version and some valid-looking entries.
    bool ok = false;
    // Why loading failed.
    std::string error;
};

// Fills the table from the current context: every ES 2.0 entry point, the
// ES 3.0 ones on an ES 3.x context or, on ES 2.0, those an extension offers
// (queries, buffer mapping, program binaries, vertex arrays, draw buffers),
// and the extension-only entry points whose extension is listed. Fails when
// no context is current or a core entry point is missing.
GLLoadResult LoadGLFunctions(GLFunctions& table, const GLProcLookup& lookup);

// The table the engine's GL code uses (borrowed; null when none).
void SetActiveGLFunctions(const GLFunctions* table);
// Gives back the very pointer that was set, so its lifetime is the setter's concern. It is null
// before the first SetActiveGLFunctions call and after one that passed null, and a caller that can
// run at those times has to test it. Fetch it again instead of keeping it for long, since
// switching to a checking table or to another context's table changes the answer.
const GLFunctions* GetActiveGLFunctions();

// Number of entries and their names, in table order.
int GetGLFunctionCount();
// Valid indices run from 0 to the count minus 1: index 0 is glActiveTexture, the first row of the
// ES 2.0 list, and an index outside the range gives null. The text is a string literal and needs
// no freeing. Together with IsGLFunctionLoaded this lets code list which functions a table has.
// Indices shift when a row is added to a list, so store names and not numbers.
const char* GetGLFunctionName(int index);
// Whether the entry of that name is set in the table (false for unknown names).
bool IsGLFunctionLoaded(const GLFunctions& table, const char* name);

// Checking mode: out becomes a table whose every entry calls inner's and then
// reads glGetError, reporting each error with the name of the call. One
// checking table works at a time (the last one made).
typedef void (*GLErrorHandler)(const char* function, unsigned error);
// Inner is borrowed and must outlive the use of out, whereas out belongs to the caller and can be
// made active like any other table. Load inner first: an entry that is null at this moment is null
// in out and stays so even if inner is filled later. Errors are drained after each wrapped call,
// so code that calls glGetError through out will normally find none left and should rely on the
// handler. Reading errors after every call can be slow, as it may make the driver wait.
void MakeCheckingGLFunctions(const GLFunctions& inner, GLFunctions& out);
// Null restores the default, which logs "OpenGL error 0x%04X after %s".
void SetGLErrorHandler(GLErrorHandler handler);
