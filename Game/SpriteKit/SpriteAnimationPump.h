#pragma once

// The kit's clock: once per frame, in its LateUpdate, the pump steps every
// enabled sprite by the scaled frame time (Time.deltaTime), which advances
// the animations and brings the quads up to date. Sprites join the pump's
// list when they are enabled and leave it when disabled or destroyed. One
// pump works at a time (the first enabled one); a sprite that is enabled
// while there is none makes one, kept across level loads.

#include <vector>

#include "Game/SpriteKit/SpriteKitRegistration.h"
#include "ScriptAPI/MonoBehaviour.h"

class SpriteBase;

class SpriteAnimationPump : public OrvexEngine::MonoBehaviour
{
    ORVEX_SCRIPT_OBJECT(SpriteAnimationPump, OrvexEngine::MonoBehaviour)
public:
    ~SpriteAnimationPump() override;
    void OnEnable();
    void OnDisable();
    void LateUpdate();
    // Steps every enabled sprite by dt seconds, as LateUpdate does with the frame time.
    static void StepAll(float dt);

    // The working pump, made when there is none (main thread).
    static SpriteAnimationPump& Instance();
    static bool HasInstance() { return s_Instance != nullptr; }

    static void Add(SpriteBase* sprite);
    static void Remove(SpriteBase* sprite);
    // Sprites the pump steps, for tests and benchmarks.
    static size_t GetSpriteCount();

private:
    static SpriteAnimationPump* s_Instance;
};
