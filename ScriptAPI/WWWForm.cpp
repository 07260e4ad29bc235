/*
 * Gathers the fields of a form and turns them into a request body and its matching Content-Type
 * header. Each added field puts one entry in each of four parallel lists (name, file name, bytes,
 * type), and the same index ties them together when the body is built. Text values are turned into
 * bytes as they are added, binary data goes in as given. The header and the body are both worked
 * out at the time of reading from the same flag and boundary, so read them after the last field
 * has been added; a binary field added between the two reads would make them disagree.
 */
#include "ScriptAPI/WWWForm.h"

#include "ScriptAPI/Random.h"

namespace SR = ScriptRuntime;

ORVEX_SCRIPT_CLASS(OrvexEngine::WWWForm, "OrvexEngine.dll", "OrvexEngine", "WWWForm")
{
    using OrvexEngine::ArrayRef;
    using OrvexEngine::Ref;
    using OrvexEngine::WWWForm;
    using SR::FieldAttr::Private;
    c.Attributes(SR::ClassAttr::Sealed);
    c.Field("formData", &WWWForm::formData, Private);
    c.Field("fieldNames", &WWWForm::fieldNames, Private);
    c.Field("fileNames", &WWWForm::fileNames, Private);
    c.Field("types", &WWWForm::types, Private);
    c.Field("boundary", &WWWForm::boundary, Private);
    c.Field("containsFiles", &WWWForm::containsFiles, Private);
    c.Constructor(&WWWForm::Construct);
    // The casts pick one overload by its signature; the bare address of an overloaded method would
    // be ambiguous as a template argument.
    c.Method<static_cast<void (WWWForm::*)(Ref<SR::String>, Ref<SR::String>)>(&WWWForm::AddField)>("AddField");
    c.Method<static_cast<void (WWWForm::*)(Ref<SR::String>, Ref<SR::String>, Ref<SR::Encoding>)>(&WWWForm::AddField)>(
        "AddField");
    c.Method<static_cast<void (WWWForm::*)(Ref<SR::String>, ArrayRef<uint8_t>)>(&WWWForm::AddBinaryData)>(
        "AddBinaryData");
    c.Method<static_cast<void (WWWForm::*)(Ref<SR::String>, ArrayRef<uint8_t>, Ref<SR::String>, Ref<SR::String>)>(
        &WWWForm::AddBinaryData)>("AddBinaryData");
    c.Method<&WWWForm::get_headers>("get_headers");
    c.Method<&WWWForm::get_data>("get_data");
}

namespace OrvexEngine
{
namespace
{
// The texts of the two body forms (multipart form data and URL-encoded
// fields) and of MIME encoded words.
const char kTextTypePrefix[] = "text/plain; charset=\"";
const char kQuote[] = "\"";
const char kPNGSuffix[] = ".png";
const char kDataSuffix[] = ".dat";
const char kPNGType[] = "image/png";
const char kBinaryType[] = "application/octet-stream";
const char kWWWFormContentTypeKey[] = "Content-Type";
const char kMultipartType[] = "multipart/form-data; boundary=\"";
const char kURLEncodedType[] = "application/x-www-form-urlencoded";
const char kDelimiter[] = "--";
const char kLineBreak[] = "\r\n";
const char kContentTypeLabel[] = "Content-Type: ";
const char kDisposition[] = "Content-disposition: form-data; name=\"";
const char kFileNameParameter[] = "; filename=\"";
const char kWordStart[] = "=?";
const char kUTF8Name[] = "utf-8";
const char kQMarker[] = "?Q?";
const char kWordEnd[] = "?=";
const char kPairSeparator[] = "&";
const char kValueSeparator[] = "=";

const uint8_t kPNGSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};

Ref<SR::String> WWWFormText(const std::string& utf8)
{
    return SR::String::FromUtf8(utf8);
}

// A name as the multipart header carries it between quotes: an encoded word
// when it is not plain printable ASCII, could be taken for one, or holds a
// quote or a backslash, which would end the quoted text early or escape its
// closing quote.
std::string HeaderName(const Ref<SR::String>& name)
{
    const Ref<SR::Encoding> utf8 = SR::Encoding::get_UTF8();
    const std::string text = SR::ToUtf8(name);
    // The test runs on the UTF-8 bytes, so a carriage return or line feed also fails it and can't
    // break the header line. An empty name passes and is written as it is.
    if (WWWTranscoder::SevenBitClean(name, utf8) && text.find(kWordStart) == std::string::npos &&
        text.find_first_of("\"\\") == std::string::npos)
        return text;
    // For example, a name of one e with an acute accent (bytes C3 A9) becomes =?utf-8?Q?=C3=A9?=,
    // and a"b becomes =?utf-8?Q?a=22b?=.
    return std::string(kWordStart) + kUTF8Name + kQMarker + SR::ToUtf8(WWWTranscoder::QPEncode(name, utf8)) + kWordEnd;
}
} // namespace

Ref<WWWForm> WWWForm::New()
{
    Ref<WWWForm> form = SR::New<WWWForm>();
    // Construct makes the lists and the boundary that the other methods use without checking, so
    // it has to run before the form is handed out.
    form->Construct();
    return form;
}

void WWWForm::Construct()
{
    formData = SR::New<SR::List<ArrayRef<uint8_t>>>();
    fieldNames = SR::New<SR::List<Ref<SR::String>>>();
    fileNames = SR::New<SR::List<Ref<SR::String>>>();
    types = SR::New<SR::List<Ref<SR::String>>>();
    boundary = ArrayRef<uint8_t>::New(40);
    for (size_t i = 0; i < 40; ++i)
    {
        // 62 equally likely values onto "0".."9", "A".."Z", "a".."z".
        int32_t r = Random::Range(48, 110);
        // Steps over the seven characters between "9" (57) and "A" (65): 58 becomes 65.
        if (r >= 58)
            r += 7;
        // Tests the value already shifted above and steps over the six characters between "Z" (90)
        // and "a" (97): 84 became 91 and now becomes 97, and 109 goes through 116 to 122, "z".
        // Swapping the two steps would let 91 to 96 through.
        if (r > 90)
            r += 6;
        boundary[i] = uint8_t(r);
    }
}

void WWWForm::AddField(Ref<SR::String> fieldName, Ref<SR::String> value)
{
    AddField(std::move(fieldName), std::move(value), SR::Encoding::get_UTF8());
}

void WWWForm::AddField(Ref<SR::String> fieldName, Ref<SR::String> value, Ref<SR::Encoding> e)
{
    fieldNames->Add(fieldName);
    // The null keeps the lists in step and later tells get_data to leave out the filename
    // parameter.
    fileNames->Add(nullptr);
    formData->Add(e->GetBytes(value));
    // Only the multipart body uses this type, for example text/plain; charset="utf-8"; the
    // URL-encoded body has no place for a charset.
    types->Add(WWWFormText(kTextTypePrefix + SR::ToUtf8(e->get_WebName()) + kQuote));
}

void WWWForm::AddBinaryData(Ref<SR::String> fieldName, ArrayRef<uint8_t> contents)
{
    AddBinaryData(std::move(fieldName), std::move(contents), nullptr, nullptr);
}

void WWWForm::AddBinaryData(Ref<SR::String> fieldName, ArrayRef<uint8_t> contents, Ref<SR::String> fileName,
                            Ref<SR::String> mimeType)
{
    containsFiles = true;
    // Reading the length before any list is touched means that null contents leave all four lists
    // equally long.
    const size_t length = SR::CheckNotNull(contents.Get())->GetLength();
    // Data counts as PNG only if it is longer than the eight signature bytes and starts with them;
    // the length test also keeps the loop within the array.
    bool png = length > 8;
    for (size_t i = 0; png && i < 8; ++i)
        png = contents[i] == kPNGSignature[i];
    // A missing name is built from the field name and the detected kind: field "shot" holding PNG
    // data gives shot.png, otherwise shot.dat. A name or type passed by the caller is kept,
    // whatever the data looks like.
    if (!fileName)
        fileName = WWWFormText(SR::ToUtf8(fieldName) + (png ? kPNGSuffix : kDataSuffix));
    if (!mimeType)
        mimeType = WWWFormText(png ? kPNGType : kBinaryType);
    fieldNames->Add(fieldName);
    fileNames->Add(fileName);
    formData->Add(contents);
    types->Add(mimeType);
}

Ref<SR::Hashtable> WWWForm::get_headers()
{
    Ref<SR::Hashtable> headers = SR::New<SR::Hashtable>();
    if (containsFiles)
        headers->set_Item(
            WWWFormText(kWWWFormContentTypeKey),
            WWWFormText(kMultipartType + std::string(ScriptRuntime::ByteArrayToString(boundary)) + kQuote));
    else
        headers->set_Item(WWWFormText(kWWWFormContentTypeKey), WWWFormText(kURLEncodedType));
    return headers;
}

ArrayRef<uint8_t> WWWForm::get_data()
{
    std::string body;
    if (containsFiles)
    {
        body.reserve(1024);
        const std::string delimiter = ScriptRuntime::ByteArrayToString(boundary);
        for (int32_t i = 0; i < formData->Count(); ++i)
        {
            // The leading line break belongs to the delimiter and not to the data before it, so a
            // part's bytes end exactly where they should.
            body += std::string(kLineBreak) + kDelimiter + delimiter + kLineBreak;
            body += kContentTypeLabel + SR::ToUtf8((*types)[i]) + kLineBreak;
            body += kDisposition + HeaderName((*fieldNames)[i]) + kQuote;
            if ((*fileNames)[i])
                body += kFileNameParameter + HeaderName((*fileNames)[i]) + kQuote;
            // The first break ends the disposition line, the second makes the empty line that
            // separates headers from data.
            body += std::string(kLineBreak) + kLineBreak;
            body += ScriptRuntime::ByteArrayToString((*formData)[i]);
        }
        // The two extra dashes after the boundary mark the end of the last part.
        body += std::string(kLineBreak) + kDelimiter + delimiter + kDelimiter + kLineBreak;
        return ScriptRuntime::NewByteArray(body);
    }
    const Ref<SR::Encoding> utf8 = SR::Encoding::get_UTF8();
    for (int32_t i = 0; i < formData->Count(); ++i)
    {
        if (i > 0)
            body += kPairSeparator;
        // Names are encoded as UTF-8, while values keep the encoding given to AddField. Escaping
        // both keeps "&" and "=" free as separators: name "a b" with value "1&2" gives a+b=1%262.
        body += ScriptRuntime::ByteArrayToString(WWWTranscoder::URLEncode(utf8->GetBytes((*fieldNames)[i])));
        body += kValueSeparator;
        body += ScriptRuntime::ByteArrayToString(WWWTranscoder::URLEncode((*formData)[i]));
    }
    return ScriptRuntime::NewByteArray(body);
}
} // namespace OrvexEngine
