#pragma once

// The sprite kit's pieces the game core names before the kit lands: the
// animation driver (its object is persistent), a packed sprite's size and the
// names of the animations it has (none listed: it answers to any name).

#include "ScriptAPI/MonoBehaviour.h"

class SpriteAnimationPump : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SpriteAnimationPump, OrvexEngine::MonoBehaviour)
};

class PackedSprite : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(PackedSprite, OrvexEngine::MonoBehaviour)
public:
    float width;  // level data, world units
    float height; // level data
    float defaultWidth;
    float defaultHeight;
    ScriptRuntime::ArrayRef<ScriptRuntime::Ref<ScriptRuntime::String>> animationNames; // level data

    void ScriptConstructor();
    // The engine's first message: the loaded size becomes the default one.
    void Awake() { RememberDefaultDimensions(); }
    // The size the sprite was made with (before anything resized it).
    void RememberDefaultDimensions();
    void ResetToDefaultDimensions();
    bool HasAnimation(const ScriptRuntime::Ref<ScriptRuntime::String>& name) const;
};
