/*
 * Gives scripts a handle on a native web request. Creating a handle flattens the headers into one
 * string array and starts the request through InitWWW; later calls go from the script-side method
 * through an internal call slot to the matching static function, which works on the native object
 * behind m_Ptr. Text and headers are built on top of these calls and demand a finished request,
 * whereas the byte getter answers an unfinished one with an empty array. The handle owns one
 * reference to the request, given back by Dispose or by the destructor, and after that the native
 * getters raise an exception.
 */
#include "ScriptAPI/WWW.h"

#include "Runtime/Mono/InternalCallSlot.h"
#include <strings.h>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureImageLoading.h"
#include "Runtime/Mono/IAudio.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/WebRequest/WWW.h"
#include "ScriptAPI/Debug.h"
#include "ScriptAPI/Texture.h"

namespace SR = ScriptRuntime;

// Declares the script-visible members. An overloaded name needs a cast to the exact signature,
// since the address of an overloaded method is ambiguous without one.
ORVEX_SCRIPT_CLASS(OrvexEngine::WWW, "OrvexEngine.dll", "OrvexEngine", "WWW")
{
    using OrvexEngine::ArrayRef;
    using OrvexEngine::Ref;
    using OrvexEngine::StringDictionary;
    using OrvexEngine::WWW;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Implements<SR::IDisposableInterface>();
    // The native pointer is a declared field but private to scripts; replacing its value would
    // lose the reference that the handle owns.
    c.Field("m_Ptr", &WWW::m_Ptr, SR::FieldAttr::Private);
    c.Method<&WWW::get_isDone>("get_isDone");
    c.Method<&WWW::get_error>("get_error");
    c.Method<&WWW::get_bytes>("get_bytes");
    c.Method<&WWW::get_bytesDownloaded>("get_bytesDownloaded");
    c.Method<&WWW::get_text>("get_text");
    c.Method<&WWW::get_responseHeadersString>("get_responseHeadersString");
    c.Method<&WWW::get_responseHeaders>("get_responseHeaders");
    c.Method<&WWW::get_texture>("get_texture");
    c.Method<&WWW::GetTexture>("GetTexture");
    c.Method<&WWW::get_audioClip>("get_audioClip");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)(bool)>(&WWW::GetAudioClip)>("GetAudioClip");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)(bool, bool)>(&WWW::GetAudioClip)>("GetAudioClip");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)(bool, bool, OrvexEngine::AudioType)>(&WWW::GetAudioClip)>(
        "GetAudioClip");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)()>(&WWW::GetAudioClipCompressed)>(
        "GetAudioClipCompressed");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)(bool)>(&WWW::GetAudioClipCompressed)>(
        "GetAudioClipCompressed");
    c.Method<static_cast<Ref<OrvexEngine::AudioClip> (WWW::*)(bool, OrvexEngine::AudioType)>(
        &WWW::GetAudioClipCompressed)>("GetAudioClipCompressed");
    c.Method<&WWW::GetAudioClipInternal>("GetAudioClipInternal", SR::MethodAttr::Private);
    c.Method<&WWW::Dispose>("Dispose");
    c.Method<static_cast<Ref<SR::String> (*)(Ref<SR::String>)>(&WWW::EscapeURL)>("EscapeURL");
    c.Method<static_cast<Ref<SR::String> (*)(Ref<SR::String>, Ref<SR::Encoding>)>(&WWW::EscapeURL)>("EscapeURL");
    c.Method<&WWW::get_DefaultEncoding>("get_DefaultEncoding");
    c.Method<static_cast<ArrayRef<Ref<SR::String>> (*)(Ref<SR::Hashtable>)>(&WWW::FlattenedHeadersFrom)>(
        "FlattenedHeadersFrom");
    c.Method<static_cast<ArrayRef<Ref<SR::String>> (*)(Ref<StringDictionary>)>(&WWW::FlattenedHeadersFrom)>(
        "FlattenedHeadersFrom");
    c.Method<&WWW::ParseHTTPHeaderString>("ParseHTTPHeaderString");
    c.Method<&WWW::GetTextEncoder>("GetTextEncoder", SR::MethodAttr::Private);
    c.Method<&WWW::InitWWW>("InitWWW", SR::MethodAttr::Private);
    c.Method<&WWW::DestroyWWW>("DestroyWWW", SR::MethodAttr::Private);
}

namespace OrvexEngine
{
namespace
{
const char kDisposedText[] = "WWW class has already been disposed.";
const char kTextNotReady[] = "WWW.text is not available: the request has not finished yet.";
const char kHeadersNotReady[] = "WWW.responseHeaders are not available: the request has not finished yet.";
const char kNullHeaderText[] = "There are no header texts to parse.";
// The status line of a response, and the key it is kept under.
const char kStatusLinePrefix[] = "HTTP/";
// Upper case like the other keys that ParseHTTPHeaderString stores, so one spelling rule covers
// lookups.
const char kStatusKey[] = "STATUS";
// Two characters long; the parser skips exactly 2 to reach the value, so both must change
// together.
const char kWWWSeparator[] = ": ";
// Must stay upper case, because the parser upper-cases header names before storing them.
const char kWWWContentTypeKey[] = "CONTENT-TYPE";
// Must stay lower case, because it is searched for in a lower-cased copy of the header value.
const char kCharsetName[] = "charset";

Ref<SR::String> WWWText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

::WWW& Request(const WWW& handle)
{
    // Entry check of the native getters: a disposed handle has a null pointer and raises here
    // instead of being dereferenced.
    if (handle.m_Ptr == nullptr)
        SR::RaiseNullReferenceException(kDisposedText);
    return *static_cast<::WWW*>(handle.m_Ptr);
}

std::string WWWTrim(const std::string& text, const char* characters)
{
    // If nothing but trimmed characters is found, the result is empty. Past this check the search
    // from the end must succeed, so the length is at least 1.
    const size_t first = text.find_first_not_of(characters);
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(characters) - first + 1);
}

// Works on its own copy and changes ASCII letters only, so the bytes of other UTF-8 characters
// pass through and the locale plays no part.
std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

// Lays names and values out alternately, the form InitWWW reads: pairs (A, 1) and (B, 2) become A,
// 1, B, 2, with pair i at 2i and 2i + 1.
ArrayRef<Ref<SR::String>> FlattenPairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    ArrayRef<Ref<SR::String>> flat = ArrayRef<Ref<SR::String>>::New(pairs.size() * 2);
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        flat[2 * i] = WWWText(pairs[i].first);
        flat[2 * i + 1] = WWWText(pairs[i].second);
    }
    return flat;
}

// The text form of a header key or value from a hashtable (strings as they are).
std::string TextOf(const Ref<SR::Object>& value)
{
    // A null key or value becomes empty text, so the array still has two entries for the pair.
    if (!value)
        return std::string();
    if (Ref<SR::String> text = SR::As<SR::String>(value))
        return SR::ToUtf8(text);
    return value->GetClass().GetName();
}
} // namespace

// Request without a body or extra headers; the two nulls reach InitWWW as length -1 and a header
// count of 0.
Ref<WWW> WWW::New(Ref<SR::String> url)
{
    Ref<WWW> handle = SR::New<WWW>();
    handle->InitWWW(std::move(url), nullptr, nullptr);
    return handle;
}

Ref<WWW> WWW::New(Ref<SR::String> url, Ref<WWWForm> form)
{
    Ref<WWW> handle = SR::New<WWW>();
    // The form supplies both the body and the headers that go with it, so they should be taken
    // from the same form.
    handle->InitWWW(std::move(url), form->get_data(), FlattenedHeadersFrom(form->get_headers()));
    return handle;
}

Ref<WWW> WWW::New(Ref<SR::String> url, ArrayRef<uint8_t> postData, Ref<StringDictionary> headers)
{
    Ref<WWW> handle = SR::New<WWW>();
    handle->InitWWW(std::move(url), std::move(postData), FlattenedHeadersFrom(std::move(headers)));
    return handle;
}

// Native side of creation. The handle must not hold a request yet, because m_Ptr is overwritten
// without releasing what was there.
static void WWW_InitWWW(WWW* self, Ref<SR::String> url, ArrayRef<uint8_t> postData, ArrayRef<Ref<SR::String>> iHeaders)
{
    ::WWW::HeaderMap headers;
    // A null array counts as no headers. With three entries the loop takes 0 and 1 and stops at i
    // = 2, since 3 < 3 is false.
    const size_t count = iHeaders ? iHeaders.Length() : 0;
    // An unpaired last name is ignored; a later duplicate replaces an earlier one.
    for (size_t i = 0; i + 1 < count; i += 2)
        headers[SR::ToUtf8(iHeaders[i])] = SR::ToUtf8(iHeaders[i + 1]);
    const std::string address = SR::ToUtf8(url);
    const uint8_t* data = postData ? static_cast<const uint8_t*>(postData->GetData()) : nullptr;
    // Keeps "no body" apart from "empty body": a null array gives -1, an array of no bytes gives
    // 0.
    const int length = postData ? int(postData.Length()) : -1;
    self->m_Ptr = ::WWW::Create(address.c_str(), data, length, headers);
}

// Gives the handle's reference back. Calling it again does nothing, so a Dispose followed by the
// destructor releases once.
static void WWW_DestroyWWW(WWW* self, bool cancel)
{
    ::WWW* request = static_cast<::WWW*>(self->m_Ptr);
    // Cleared before the request is touched, so the handle no longer points at it while it is
    // cancelled and released.
    self->m_Ptr = nullptr;
    if (request == nullptr)
        return;
    // An explicit Dispose stops the transfer; the destructor passes false and merely drops the
    // reference.
    if (cancel)
        request->Cancel();
    request->Release();
}

static bool WWW_get_isDone(WWW* self)
{
    return Request(*self).IsDone();
}

static Ref<SR::String> WWW_get_error(WWW* self)
{
    const char* error = Request(*self).GetError();
    // No error is reported as a null string, not as an empty one.
    return error != nullptr ? WWWText(error) : nullptr;
}

// The policy check comes first, so a refused request raises before its type or state is looked at.
// The remaining cases without data return an empty array, never null.
static ArrayRef<uint8_t> WWW_get_bytes(WWW* self)
{
    ::WWW& request = Request(*self);
    if (request.GetSecurityPolicy() != ::WWW::kSecurityPolicyAllowed)
        SR::RaiseSecurityException("No valid crossdomain policy available to allow access");
    if (request.GetType() == ::WWW::kTypeCached)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return ArrayRef<uint8_t>::New(0);
    }
    // An unfinished download is not an error here; callers who need to tell it from an empty body
    // must ask get_isDone.
    if (!request.IsDownloadingDone())
        return ArrayRef<uint8_t>::New(0);
    const uint8_t* data = request.GetData();
    if (data == nullptr)
        return ArrayRef<uint8_t>::New(0);
    // The string is built with an explicit size, so zero bytes inside the body are kept.
    return ScriptRuntime::NewByteArray(std::string(reinterpret_cast<const char*>(data), request.GetSize()));
}

static int WWW_get_bytesDownloaded(WWW* self)
{
    const size_t received = Request(*self).GetPartialSize();
    // Limits the count to what a script int can hold: 3,000,000,000 bytes received are reported as
    // 2,147,483,647.
    return received > size_t(INT32_MAX) ? INT32_MAX : int(received);
}

// Once the policy check has passed, a texture object is created whether or not there is data to
// load into it.
static Ref<Texture2D> WWW_GetTexture(WWW* self, bool markNonReadable)
{
    ::WWW& request = Request(*self);
    if (request.GetSecurityPolicy() != ::WWW::kSecurityPolicyAllowed)
        SR::RaiseSecurityException("No valid crossdomain policy available to allow access");
    ::Texture2D* texture = static_cast<::Texture2D*>(
        ::Object::CreateObjectOfClass(ClassID(Texture2D), 0, kMemTexture, kCreateObjectDefault));
    // The new object is reset and awakened before the image is loaded, so loading works on an
    // initialised texture.
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Unfinished and cached requests are both treated as having no data; the loader then gets a
    // null pointer with size 0. Unlike get_bytes, nothing is logged for a cached request.
    const bool done = request.IsDownloadingDone() && request.GetType() != ::WWW::kTypeCached;
    const uint8_t* data = done ? request.GetData() : nullptr;
    LoadImageIntoTexture(*texture, data, data != nullptr ? request.GetSize() : 0, false, markNonReadable);
    return SR::As<Texture2D>(Ref<SR::Object>(GetOrCreateScriptingWrapper(texture)));
}

// Shared end of the GetAudioClip calls. A refused policy raises, while a cached request logs an
// error and gives null.
static Ref<AudioClip> WWW_GetAudioClipInternal(WWW* self, bool threeD, bool stream, bool compressed,
                                               AudioType audioType)
{
    ::WWW& request = Request(*self);
    if (request.GetSecurityPolicy() != ::WWW::kSecurityPolicyAllowed)
        SR::RaiseSecurityException("No valid crossdomain policy available to allow access");
    if (request.GetType() == ::WWW::kTypeCached)
    {
        ErrorString("WWWCached data can only be accessed using the assetBundle property!");
        return nullptr;
    }
    IAudio& audio = GetModule<IAudio>();
    int soundType = int(audioType);
    // The guess from the URL serves to choose between the two calls below; the second of them
    // still receives the caller's own type.
    if (soundType == SoundEngine::kSoundTypeUnknown)
        soundType = SoundTypeFromExtension(request.GetUrl());
    // Ogg Vorbis plays from its whole bytes; any other sound reads the download as it arrives.
    ::AudioClip* clip = soundType == SoundEngine::kSoundTypeOggVorbis && request.IsDownloadingDone()
                            ? audio.ClipFromDownloadData(&request)
                            : audio.ClipFromDownload(&request, threeD, stream, compressed, int(audioType));
    // No clip could be made, so there is nothing to wrap and the script receives null.
    if (clip == nullptr)
        return nullptr;
    return SR::As<AudioClip>(Ref<SR::Object>(GetOrCreateScriptingWrapper(clip)));
}

// Decodes the body with the encoding named in the response headers. The check at the top also
// covers GetTextEncoder, which reads those headers and would raise for an unfinished request.
Ref<SR::String> WWW::get_text()
{
    if (!get_isDone())
        SR::RaiseOrvexException(kTextNotReady);
    return GetTextEncoder()->GetString(get_bytes());
}

static Ref<SR::String> WWW_get_responseHeadersString(WWW* self)
{
    return WWWText(Request(*self).GetResponseHeaders());
}

// Parses the header text afresh on every call, so changes a script makes to the returned
// dictionary are gone at the next call. Keep the result when reading several headers.
Ref<StringDictionary> WWW::get_responseHeaders()
{
    if (!get_isDone())
        SR::RaiseOrvexException(kHeadersNotReady);
    return ParseHTTPHeaderString(get_responseHeadersString());
}

void WWW::Dispose()
{
    // True cancels a transfer still under way. A second Dispose finds the pointer cleared and does
    // nothing.
    DestroyWWW(true);
}

Ref<SR::String> WWW::EscapeURL(Ref<SR::String> s)
{
    return EscapeURL(std::move(s), SR::Encoding::get_UTF8());
}

// The order of the checks decides the result: null text gives null, empty text gives empty text
// even when the encoding is null, and a null encoding gives null for any other text.
Ref<SR::String> WWW::EscapeURL(Ref<SR::String> s, Ref<SR::Encoding> e)
{
    if (!s)
        return nullptr;
    if (s->GetLength() == 0)
        return WWWText("");
    if (!e)
        return nullptr;
    return WWWTranscoder::URLEncode(s, e);
}

Ref<SR::Encoding> WWW::get_DefaultEncoding()
{
    // Separate from the fallback in GetTextEncoder, which is UTF-8.
    return SR::Encoding::get_ASCII();
}

// Null stays null, which InitWWW reads as no headers; an empty table gives an array of length 0
// with the same effect.
ArrayRef<Ref<SR::String>> WWW::FlattenedHeadersFrom(Ref<SR::Hashtable> headers)
{
    if (!headers)
        return nullptr;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : headers->Entries())
        pairs.emplace_back(TextOf(entry.first), TextOf(entry.second));
    return FlattenPairs(pairs);
}

ArrayRef<Ref<SR::String>> WWW::FlattenedHeadersFrom(Ref<StringDictionary> headers)
{
    if (!headers)
        return nullptr;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& entry : headers->Entries())
        pairs.emplace_back(SR::ToUtf8(entry.first), SR::ToUtf8(entry.second));
    return FlattenPairs(pairs);
}

// Splits the raw header text into lines and files each under its upper-cased name. "HTTP/1.1 200
// OK" followed by "Content-Type: text/html" gives STATUS = "HTTP/1.1 200 OK" and CONTENT-TYPE =
// "text/html".
Ref<StringDictionary> WWW::ParseHTTPHeaderString(Ref<SR::String> input)
{
    if (!input)
        SR::RaiseArgumentException(kNullHeaderText);
    Ref<StringDictionary> headers = SR::New<StringDictionary>();
    const std::string text = SR::ToUtf8(input);
    size_t start = 0;
    bool first = true;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Lines may end in CR LF or a bare LF; without this a CR would stay at the end of the
        // value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        // The status line is recognised on the first line alone. The sizeof includes the closing
        // zero, hence the -1 that compares 5 characters.
        if (first && line.compare(0, sizeof(kStatusLinePrefix) - 1, kStatusLinePrefix) == 0)
        {
            first = false;
            headers->set_Item(WWWText(kStatusKey), WWWText(line));
            continue;
        }
        first = false;
        // The first separator splits the line, so a value may contain ": " itself. Blank lines
        // have none and are skipped.
        const size_t separator = line.find(kWWWSeparator);
        if (separator == std::string::npos)
            continue;
        // For "Content-Type: text/html" the separator is at 12, so the name is characters 0 to 11
        // and the value starts at 14. When a name repeats, the later value replaces the earlier.
        headers->set_Item(WWWText(Upper(line.substr(0, separator))), WWWText(line.substr(separator + 2)));
    }
    return headers;
}

// Picks the encoding from the charset part of the content type. A missing header, a missing
// charset or a name that the runtime does not know leads to UTF-8, so decoding can go on.
Ref<SR::Encoding> WWW::GetTextEncoder()
{
    Ref<SR::String> contentType;
    if (!get_responseHeaders()->TryGetValue(WWWText(kWWWContentTypeKey), contentType))
        return SR::Encoding::get_UTF8();
    const std::string value = SR::ToUtf8(contentType);
    // Lets "Charset" or "CHARSET" match too. Changing ASCII letters one for one keeps the length,
    // so a position found in this copy is valid in the original value.
    const std::string lower = [&]
    {
        std::string text = value;
        for (char& c : text)
            if (c >= 'A' && c <= 'Z')
                c = char(c - 'A' + 'a');
        return text;
    }();
    const size_t charset = lower.find(kCharsetName);
    if (charset == std::string::npos)
        return SR::Encoding::get_UTF8();
    // In "text/html; charset=utf-8" charset is at 11 and the equals sign at 18, so the name starts
    // at 19. Searching from charset passes over equals signs of earlier parameters.
    const size_t equals = value.find('=', charset);
    if (equals == std::string::npos)
        return SR::Encoding::get_UTF8();
    // Three trims from the inside out: blanks around the value, then quotes, then blanks that
    // stood inside the quotes.
    std::string name = WWWTrim(WWWTrim(WWWTrim(value.substr(equals + 1), " \t\r\n"), "'\""), " \t\r\n");
    const size_t semicolon = name.find(';');
    // Cuts off parameters that follow: "utf-8; x=1" becomes "utf-8".
    if (semicolon != std::string::npos)
        name = name.substr(0, semicolon);
    // An unknown name makes the lookup throw; catching it here turns a bad header into a log entry
    // instead of a failed get_text.
    try
    {
        return SR::Encoding::GetEncoding(WWWText(name));
    }
    catch (const SR::ScriptException&)
    {
        Debug::Log(WWWText("Unsupported encoding: '" + name + "'; the text is read as UTF-8."));
        return SR::Encoding::get_UTF8();
    }
}
// ---- Internal calls, and the script side bound to them --------------------------

ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::InitWWW", WWW_InitWWW);
// The names carry no parameter list, while the slots below spell out the full signature. The class
// and method parts must agree for a slot to find its function.
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::DestroyWWW", WWW_DestroyWWW);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::get_isDone", WWW_get_isDone);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::get_error", WWW_get_error);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::get_bytes", WWW_get_bytes);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::get_bytesDownloaded", WWW_get_bytesDownloaded);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::get_responseHeadersString", WWW_get_responseHeadersString);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::GetTexture", WWW_GetTexture);
ORVEX_ENGINE_INTERNAL_CALL("OrvexEngine.WWW::GetAudioClipInternal", WWW_GetAudioClipInternal);
// The slot's type is taken from the native function itself, so a changed parameter list reaches
// the call below at compile time; the signature text has to be updated by hand.
static InternalCallSlot<decltype(&WWW_GetAudioClipInternal)> gWWWGetAudioClipInternal(
    "OrvexEngine.WWW::GetAudioClipInternal(System.Boolean,System.Boolean,System.Boolean,OrvexEngine.AudioType)");
static InternalCallSlot<decltype(&WWW_GetTexture)> gWWWGetTexture("OrvexEngine.WWW::GetTexture(System.Boolean)");
static InternalCallSlot<decltype(&WWW_InitWWW)> gInitWWW(
    "OrvexEngine.WWW::InitWWW(System.String,System.Byte[],System.String[])");
static InternalCallSlot<decltype(&WWW_DestroyWWW)> gDestroyWWW("OrvexEngine.WWW::DestroyWWW(System.Boolean)");
static InternalCallSlot<decltype(&WWW_get_isDone)> gGetIsDone("OrvexEngine.WWW::get_isDone()");
static InternalCallSlot<decltype(&WWW_get_error)> gGetError("OrvexEngine.WWW::get_error()");
static InternalCallSlot<decltype(&WWW_get_bytes)> gGetBytes("OrvexEngine.WWW::get_bytes()");
static InternalCallSlot<decltype(&WWW_get_bytesDownloaded)> gGetBytesDownloaded(
    "OrvexEngine.WWW::get_bytesDownloaded()");
static InternalCallSlot<decltype(&WWW_get_responseHeadersString)> gGetResponseHeadersString(
    "OrvexEngine.WWW::get_responseHeadersString()");

// Like the other members below, this one passes the handle as the first argument and leaves the
// work to the bound native function.
void WWW::InitWWW(Ref<SR::String> url, ArrayRef<uint8_t> postData, ArrayRef<Ref<SR::String>> iHeaders)
{
    gInitWWW.Get()(this, url, postData, iHeaders);
}

void WWW::DestroyWWW(bool cancel)
{
    gDestroyWWW.Get()(this, cancel);
}

bool WWW::get_isDone()
{
    return gGetIsDone.Get()(this);
}

Ref<SR::String> WWW::get_error()
{
    return gGetError.Get()(this);
}

ArrayRef<uint8_t> WWW::get_bytes()
{
    return gGetBytes.Get()(this);
}

Ref<AudioClip> WWW::GetAudioClipInternal(bool threeD, bool stream, bool compressed, AudioType audioType)
{
    return gWWWGetAudioClipInternal.Get()(this, threeD, stream, compressed, audioType);
}

int WWW::get_bytesDownloaded()
{
    return gGetBytesDownloaded.Get()(this);
}

Ref<Texture2D> WWW::GetTexture(bool markNonReadable)
{
    return gWWWGetTexture.Get()(this, markNonReadable);
}

Ref<SR::String> WWW::get_responseHeadersString()
{
    return gGetResponseHeadersString.Get()(this);
}
WWW::~WWW()
{
    // A finaliser must not throw: without the binding the request goes back directly.
    if (m_Ptr == nullptr)
        return;
    // False releases without cancelling. TryGet is used because it reports a missing binding as an
    // empty result that can be tested.
    if (auto destroy = gDestroyWWW.TryGet())
        destroy(this, false);
    else
        WWW_DestroyWWW(this, false);
}

} // namespace OrvexEngine
