#pragma once

// OrvexEngine.Shader and OrvexEngine.Material: shaders found by name, and
// materials made, tinted and textured from scripts. Property names become
// ids once (Shader.PropertyToID); the name forms only look the id up.

#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/Object.h"
#include "ScriptAPI/Texture.h"

namespace OrvexEngine
{
class Shader : public Object
{
    ORVEX_SCRIPT_OBJECT(Shader, Object)
public:
    // Null when no loaded or built-in shader has the name.
    static Ref<Shader> Find(Ref<ScriptRuntime::String> name);
    // The same id for the same name within a run; -1 for null.
    static int32_t PropertyToID(Ref<ScriptRuntime::String> name);
};

class Material : public Object
{
    ORVEX_SCRIPT_OBJECT(Material, Object)
public:
    void Construct(Ref<Shader> shader);
    void Construct(Ref<Material> source);
    static Ref<Material> New(Ref<Shader> shader);
    static Ref<Material> New(Ref<Material> source);
    static void Internal_CreateWithShader(Ref<Material> mono, Ref<Shader> shader);
    static void Internal_CreateWithMaterial(Ref<Material> mono, Ref<Material> source);

    void set_shader(Ref<Shader> shader);

    Color GetColor(int32_t nameID);
    void SetColor(int32_t nameID, Color color);
    Color GetColor(Ref<ScriptRuntime::String> name) { return GetColor(Shader::PropertyToID(name)); }
    void SetColor(Ref<ScriptRuntime::String> name, Color color) { SetColor(Shader::PropertyToID(name), color); }
    Color get_color();
    void set_color(Color color);

    // 0 when the material has no such float.
    float GetFloat(int32_t nameID);
    void SetFloat(int32_t nameID, float value);
    float GetFloat(Ref<ScriptRuntime::String> name) { return GetFloat(Shader::PropertyToID(name)); }
    void SetFloat(Ref<ScriptRuntime::String> name, float value) { SetFloat(Shader::PropertyToID(name), value); }
    void SetInt(Ref<ScriptRuntime::String> name, int32_t value) { SetFloat(name, float(value)); }

    // Null when the material has no such texture.
    Ref<Texture> GetTexture(int32_t nameID);
    void SetTexture(int32_t nameID, Ref<Texture> texture);
    Ref<Texture> GetTexture(Ref<ScriptRuntime::String> name) { return GetTexture(Shader::PropertyToID(name)); }
    void SetTexture(Ref<ScriptRuntime::String> name, Ref<Texture> texture)
    {
        SetTexture(Shader::PropertyToID(name), texture);
    }
    Ref<Texture> get_mainTexture();
    void set_mainTexture(Ref<Texture> texture);

    Vector2 GetTextureOffset(Ref<ScriptRuntime::String> name);
    void SetTextureOffset(Ref<ScriptRuntime::String> name, Vector2 offset);
    // By a PropertyToID id: no name look-up at each call.
    Vector2 GetTextureOffset(int32_t nameID);
    void SetTextureOffset(int32_t nameID, Vector2 offset);
    void SetTextureScale(Ref<ScriptRuntime::String> name, Vector2 scale);
    Vector2 get_mainTextureOffset();
    void set_mainTextureOffset(Vector2 offset);

    bool HasProperty(int32_t nameID);
    bool HasProperty(Ref<ScriptRuntime::String> name) { return HasProperty(Shader::PropertyToID(name)); }
};
} // namespace OrvexEngine
