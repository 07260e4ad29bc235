#pragma once

// OrvexEngine.WWWForm: the fields of an HTTP form, sent by a WWW. Text fields
// only give an URL-encoded body; the first binary field switches the whole
// form to multipart form data with a boundary of 40 random letters and digits.

#include "ScriptAPI/WWWTranscoder.h"

namespace OrvexEngine
{
class WWWForm final : public ScriptRuntime::Object
{
    ORVEX_SCRIPT_OBJECT(WWWForm, ScriptRuntime::Object)
public:
    static Ref<WWWForm> New();
    // The script constructor: empty lists and a new boundary.
    void Construct();

    void AddField(Ref<ScriptRuntime::String> fieldName, Ref<ScriptRuntime::String> value);
    void AddField(Ref<ScriptRuntime::String> fieldName, Ref<ScriptRuntime::String> value,
                  Ref<ScriptRuntime::Encoding> e);
    void AddBinaryData(Ref<ScriptRuntime::String> fieldName, ArrayRef<uint8_t> contents);
    // Null contents raise NullReferenceException (the form is multipart by then).
    void AddBinaryData(Ref<ScriptRuntime::String> fieldName, ArrayRef<uint8_t> contents,
                       Ref<ScriptRuntime::String> fileName, Ref<ScriptRuntime::String> mimeType);
    // One entry: the body's content type.
    Ref<ScriptRuntime::Hashtable> get_headers();
    // A new array at every read.
    ArrayRef<uint8_t> get_data();

    Ref<ScriptRuntime::List<ArrayRef<uint8_t>>> formData;
    Ref<ScriptRuntime::List<Ref<ScriptRuntime::String>>> fieldNames;
    Ref<ScriptRuntime::List<Ref<ScriptRuntime::String>>> fileNames;
    Ref<ScriptRuntime::List<Ref<ScriptRuntime::String>>> types;
    ArrayRef<uint8_t> boundary;
    bool containsFiles;
};
} // namespace OrvexEngine
