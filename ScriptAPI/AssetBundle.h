#pragma once

// OrvexEngine.AssetBundle: the script face of a downloaded bundle.

#include <string>

#include "ScriptAPI/Object.h"

class AssetBundle;

namespace OrvexEngine
{
class AssetBundle : public Object
{
    ORVEX_SCRIPT_OBJECT(AssetBundle, Object)
public:
    // The first asset added under the name (any letter case) whose script
    // class is the type or derives from it, or the first component of that
    // type of a game object added under the name; null when none. A null type,
    // or a bundle whose native object is gone, raises a null-reference exception.
    Ref<Object> Load(Ref<ScriptRuntime::String> name, Ref<ScriptRuntime::TypeObject> type) const;
};

// The native search behind Load: the native object found, or null. Main thread.
::Object* LoadAssetFromBundle(::AssetBundle& bundle, const std::string& name, ScriptRuntime::TypeObject& type);
} // namespace OrvexEngine
