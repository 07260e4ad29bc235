#pragma once
// The script runtime's names as this folder's sources use them. Included by
// the .cpp files here only, never by a header.

#include "Host/ScriptRuntime/ScriptRuntime.h"

using ScriptRuntime::Array;
using ScriptRuntime::Class;
using ScriptRuntime::Exception;
using ScriptRuntime::Field;
using ScriptRuntime::kObjectHeaderSize;
using ScriptRuntime::Method;
using ScriptRuntime::Module;
using ScriptRuntime::Ref;
using ScriptRuntime::Registry;
using ScriptRuntime::Type;
using ScriptRuntime::TypeKind;
namespace ClassAttr = ScriptRuntime::ClassAttr;
namespace FieldAttr = ScriptRuntime::FieldAttr;
namespace SearchOptions = ScriptRuntime::SearchOptions;
using SObject = ScriptRuntime::Object;
