#pragma once

// OrvexEngine.WWW: the script handle of one HTTP request. Making one starts
// the download; the script polls isDone or yields the handle from a coroutine,
// then reads the body as bytes or text, the response headers and the error.
// The handle owns one reference to the engine's request: Dispose cancels an
// unfinished request and lets go of it, the finaliser lets go without
// cancelling; after either, every accessor raises the disposed-handle error.

#include "ScriptAPI/Audio.h"
#include "ScriptAPI/Texture.h"
#include "ScriptAPI/WWWForm.h"

namespace OrvexEngine
{
typedef ScriptRuntime::Dictionary<Ref<ScriptRuntime::String>, Ref<ScriptRuntime::String>> StringDictionary;

class WWW final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(WWW, ScriptRuntime::Object)
public:
    ~WWW() override;

    static Ref<WWW> New(Ref<ScriptRuntime::String> url);
    static Ref<WWW> New(Ref<ScriptRuntime::String> url, Ref<WWWForm> form);
    static Ref<WWW> New(Ref<ScriptRuntime::String> url, ArrayRef<uint8_t> postData, Ref<StringDictionary> headers);

    bool get_isDone();
    // Null while there is no error.
    Ref<ScriptRuntime::String> get_error();
    // Empty until the request is done.
    ArrayRef<uint8_t> get_bytes();
    // The body's bytes received so far, also while the request runs.
    int get_bytesDownloaded();
    Ref<ScriptRuntime::String> get_text();
    Ref<ScriptRuntime::String> get_responseHeadersString();
    // Header names in upper case.
    Ref<StringDictionary> get_responseHeaders();
    // A new texture on every call: the body read as PNG or JPEG (the error
    // picture for anything else), or the error picture while not done.
    Ref<Texture2D> get_texture() { return GetTexture(false); }
    Ref<Texture2D> GetTexture(bool markNonReadable);
    // A new clip over the download on every call (null when the download
    // cannot give one, with the reason logged). Not streamed, a clip sounds
    // once the download has finished; streamed, while it arrives. Ogg Vorbis
    // is never streamed: it is read as a whole once it has arrived.
    Ref<AudioClip> get_audioClip() { return GetAudioClip(true); }
    Ref<AudioClip> GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
    Ref<AudioClip> GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType::UNKNOWN); }
    Ref<AudioClip> GetAudioClip(bool threeD, bool stream, AudioType audioType)
    {
        return GetAudioClipInternal(threeD, stream, false, audioType);
    }
    // The same, kept compressed in memory once it has arrived.
    Ref<AudioClip> GetAudioClipCompressed() { return GetAudioClipCompressed(true); }
    Ref<AudioClip> GetAudioClipCompressed(bool threeD) { return GetAudioClipCompressed(threeD, AudioType::UNKNOWN); }
    Ref<AudioClip> GetAudioClipCompressed(bool threeD, AudioType audioType)
    {
        return GetAudioClipInternal(threeD, false, true, audioType);
    }
    Ref<AudioClip> GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType);
    void Dispose();

    static Ref<ScriptRuntime::String> EscapeURL(Ref<ScriptRuntime::String> s);
    static Ref<ScriptRuntime::String> EscapeURL(Ref<ScriptRuntime::String> s, Ref<ScriptRuntime::Encoding> e);
    static Ref<ScriptRuntime::Encoding> get_DefaultEncoding();

    // [name0, value0, name1, value1, ...]; null for null.
    static ArrayRef<Ref<ScriptRuntime::String>> FlattenedHeadersFrom(Ref<ScriptRuntime::Hashtable> headers);
    static ArrayRef<Ref<ScriptRuntime::String>> FlattenedHeadersFrom(Ref<StringDictionary> headers);
    // Null raises ArgumentException.
    static Ref<StringDictionary> ParseHTTPHeaderString(Ref<ScriptRuntime::String> input);
    // The response's charset, UTF-8 when it names none or one not known.
    Ref<ScriptRuntime::Encoding> GetTextEncoder();

    // The native half (internal calls).
    void InitWWW(Ref<ScriptRuntime::String> url, ArrayRef<uint8_t> postData,
                 ArrayRef<Ref<ScriptRuntime::String>> iHeaders);
    void DestroyWWW(bool cancel);

    void* m_Ptr; // the engine's request (::WWW)
};
} // namespace OrvexEngine
