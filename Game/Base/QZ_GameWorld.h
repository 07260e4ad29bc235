/*
 * Forms an abstract interface: apart from the destructor and the static helpers, every method is
 * pure virtual, so a call made through a reference to this type lands in the derived world
 * manager. The class declares no data of its own, and whatever a setter here changes is kept by
 * the implementer. The static message walks need no instance and can be called with nothing but a
 * game object.
 */
#pragma once

// What the level's behaviours ask of the world manager: sound effects on a
// game object, the player character, the particle pools, making and recycling
// objects, checkpoints, events and achievements, the level's colours and
// identity. Declared here, below every behaviour, and answered by the world
// manager on top, so a mechanic reaches the world without including it.

#include <cstdint>
#include <vector>

#include "Game/Base/GameState.h"
#include "Game/Base/GameWorldEnums.h"
#include "Game/Base/PhysicsTypes.h"
#include "Game/Base/QZ_Manager.h"
#include "Game/Base/QZ_Quad.h"
#include "Game/Base/TerrainColor.h"
#include "ScriptAPI/ColorTypes.h"
#include "ScriptAPI/MathTypes.h"
#include "ScriptAPI/RotationTypes.h"
#include "ScriptAPI/TextMesh.h"

namespace OrvexEngine
{
// Declared by name only, because the signatures below merely pass references to them. A source
// file that calls a method on one must include that type's own header.
class GameObject;
class Material;
} // namespace OrvexEngine
class QZ_Logic;
class QZ_LogicBorn;
class QZ_LogicCheckPoint;
class QZ_ParticleItem;
class QZ_Physics;
class QZ_PlayerAura;
class QZ_CameraControl;
class QZ_InputManager;
class QZ_ScreenMap;
class QZ_Terrain;

// Cannot be created by itself. A pure virtual added here must be implemented in the concrete world
// manager too, or that class becomes abstract as well.
class QZ_GameWorld : public QZ_Manager
{
    ORVEX_SCRIPT_OBJECT(QZ_GameWorld, QZ_Manager)
public:
    // Class-scope aliases keep the signatures short without putting a using-declaration into each
    // file that includes this header.
    template <class T>
    using Ref = ScriptRuntime::Ref<T>;
    using String = ScriptRuntime::String;

    ~QZ_GameWorld() override;

    // The game's Initialize, and its PreReset, Reset and LateReset, to an
    // object's children first and then to the object.
    static void SendMessageInitialize(const Ref<OrvexEngine::GameObject>& go);
    static void SendMessageReset(const Ref<OrvexEngine::GameObject>& go);

    // ---- Switches of the level's data ------------------------------------------------
    virtual bool IsDebugging() const = 0;
    virtual bool IsCursorHidden() const = 0;
    virtual bool IsJapaneseVersion() const = 0;
    virtual bool IsForcingNoSoundsBetweenLoads() const = 0;
    virtual bool AreSoundVolumeModificationsDisabled() const = 0;
    virtual int32_t GetNumberOfToughUpdateFrames() const = 0;
    virtual float GetBornZ() const = 0;
    // Returned as the general Object type, which is what CreateGameObject takes as its prefab, so
    // the result can be handed over without a cast.
    virtual Ref<OrvexEngine::Object> GetPaintElectricityPrefab() const = 0;

    // ---- The managers it holds ----------------------------------------------------------
    virtual Ref<QZ_InputManager> GetInputManager() const = 0;
    virtual Ref<QZ_ScreenMap> GetScreenManager() const = 0;
    virtual Ref<QZ_CameraControl> GetGameCamera() const = 0;

    // ---- The frame and the level ---------------------------------------------------------
    virtual bool IsLoadingAnotherLevel() const = 0;
    // The next stagger slot; 0 when no slots are configured.
    virtual int32_t GetInitialToughUpdateFrame() = 0;
    // A flag shared between callers through the world: one object sets it, and another reads it
    // with the getter below.
    virtual void SetPlayedZidoruzeShotThisFrame(bool played) = 0;
    virtual bool GetPlayedZidoruzeShotThisFrame() const = 0;
    virtual void LoadLevel(Ref<String> level, bool changeSong) = 0;
    // Both forms are pure virtual overloads. A derived class that declares just one of them hides
    // the other name from calls made through the derived type.
    virtual void LoadLevel(Ref<String> level, bool changeSong, GameState startingGameState) = 0;
    virtual bool IsLastLevel() = 0;
    virtual int32_t GetLevelNumber() const = 0;
    virtual bool IsTutorialLevel() const = 0;
    virtual bool IsChallengeModeActivated() const = 0;
    virtual LevelTemperature GetLevelTemperature() const = 0;
    virtual void ActivateChangeMode() = 0;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
    virtual bool IsPaused() const = 0;
    virtual void ResetAndReturnToLastCheckPoint(bool fading) = 0;
    virtual CameraMode GetCameraMode() = 0;
    virtual void SetCameraMode(CameraMode mode, bool createStuffForCameraMode) = 0;

    // ---- Checkpoints and painting ------------------------------------------------------
    virtual void SetCurrentCheckPoint(Ref<QZ_LogicCheckPoint> cp) = 0;
    virtual Ref<QZ_LogicCheckPoint> GetCurrentCheckPoint() const = 0;
    virtual bool IsCurrentCheckPointStartingCheckPoint() = 0;
    // Returned by value, so the result itself cannot say that there is no checkpoint. A caller
    // that needs to know asks GetCurrentCheckPoint and tests the reference.
    virtual OrvexEngine::Vector3 GetCurrentCheckPointRespawnPosition() = 0;
    virtual bool IsPerformingCheckPointRemoveAllPaintings() const = 0;
    // The id given here is of the same kind as the one EndCheckPointEffect takes, so a caller
    // keeps it until the end call; the update between them takes none.
    virtual void StartCheckPointEffect(int32_t id, Ref<QZ_LogicCheckPoint> cp) = 0;
    virtual void UpdateCheckPointEffect() = 0;
    virtual void EndCheckPointEffect(int32_t id) = 0;
    // There are two results: the returned bool and spritePaintingColor, a non-const reference the
    // implementer may write. The caller must therefore pass a variable of its own, while paintQuad
    // is const and comes back unchanged.
    virtual bool CheckPaintingStuff(TerrainColor paintingColor, const QZ_Quad& paintQuad, bool ignoreAutoPaints,
                                    TerrainColor& spritePaintingColor, bool ignoreBackgorunds) = 0;
    // The quad is passed by non-const reference, here and in the next method, so the caller owns
    // it and should give it a defined value first. The same quad can be passed through several
    // calls.
    virtual void RepaintMarkedAutoPaints(Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad) = 0;
    virtual void RepaintAutoPaintsOfTerrain(Ref<QZ_Terrain> terrain, QZ_Quad& totalRemovedPaintQuad) = 0;
    virtual bool HasActivatedBackGorundsLastFrame() = 0;
    virtual void SetHasPaintedOnMagentaSpriteColor(TerrainColor color) = 0;
    virtual TerrainColor GetHasPaintedOnMagentaSpriteColor() const = 0;

    // ---- Events, achievements and what the extras show as new ----------------------------
    virtual bool EventHappened(GameEvent e) = 0;
    // Not const, unlike a plain query: this is the call that records an event, while EventHappened
    // asks about one.
    virtual bool SetGameEventHappened(GameEvent e) = 0;
    virtual bool SetAchievement(Achievements a) = 0;
    virtual void DoClearedLevelInChallengeModeAnimation(int32_t n) = 0;
    virtual bool SetUnlockedMinigameHappened(UnlockedMinigames e) = 0;
    virtual bool SetUnlockedArtGalleryHappened(UnlockedArtGallery e) = 0;
    virtual bool SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e) = 0;
    virtual bool SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e) = 0;

    // ---- Colours ---------------------------------------------------------------------------
    virtual TerrainColor GetWorldColor() const = 0;
    virtual OrvexEngine::Color GetWorldAssetColor() = 0;
    // Maps the game's own colour category, a TerrainColor, to the Color value used for drawing.
    // GetWorldColor answers with the category and GetWorldAssetColor with the drawing colour.
    virtual OrvexEngine::Color GetAssetColor(TerrainColor color) = 0;
    virtual OrvexEngine::Color GetBornAuraColor(TerrainColor color) = 0;
    virtual OrvexEngine::Color GetBurningColor(float perc) const = 0;

    // ---- Sound ---------------------------------------------------------------------------------
    virtual bool PlayFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool ignorePosition = false,
                        bool fadeIn = false) = 0;
    // Takes the same name and source pair as PlayFx, so a caller that wants to stop a sound later
    // must still have both. Default arguments of virtual methods come from the static type at the
    // call, not from the override, so an override that repeats them should use the same values.
    virtual void StopFx(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut = false) = 0;
    virtual bool IsFxPlaying(Ref<String> name, Ref<OrvexEngine::GameObject> source) = 0;
    virtual void StopVoice(Ref<String> name, Ref<OrvexEngine::GameObject> source, bool fadeOut = false) = 0;
    virtual void FadeOutSong() = 0;
    virtual bool IsPlayFXEnabled() = 0;
    virtual void ActivateRamble(RambleType ramble, bool gamepadIf2players, bool controller2, float timeToPlay) = 0;

    // ---- Particle pools ------------------------------------------------------------------------
    virtual Ref<QZ_ParticleItem> InitParticle(ParticleType type, OrvexEngine::TextAnchor anchor,
                                              OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation,
                                              float scale) = 0;
    // The animation name has no default, so a call with five arguments can only mean the form
    // above, and forceCreate can be given only together with a name.
    virtual Ref<QZ_ParticleItem> InitParticle(ParticleType type, OrvexEngine::TextAnchor anchor,
                                              OrvexEngine::Vector3 position, OrvexEngine::Quaternion rotation,
                                              float scale, Ref<String> particleAnimation, bool forceCreate = false) = 0;
    virtual Ref<OrvexEngine::Material> GetWorldPaintParticleMaterial() const = 0;
    virtual void FinishAllCursorParticles() = 0;
    virtual int32_t GetNumberOfPaintParticles() = 0;

    // ---- The player character ----------------------------------------------------------------
    virtual Ref<QZ_LogicBorn> GetBorn() const = 0;
    // The player's aura; null without a live player.
    virtual Ref<QZ_PlayerAura> GetBornAura() const = 0;
    virtual BornType GetBornType() const = 0;
    virtual void SetBornType(BornType bornType) = 0;
    virtual void SetReusedBorn(Ref<OrvexEngine::GameObject> go, BornType type) = 0;
    virtual void SetBornEnabled(bool enabled) = 0;
    // Names the player's logic explicitly; the form above has only the flag to go by.
    virtual void SetBornEnabled(bool enabled, Ref<QZ_LogicBorn> logicBorn) = 0;
    virtual bool IsBornEnabled() const = 0;
    virtual bool IsBorn(Ref<QZ_Physics> phys) = 0;
    // A plain vector cannot express a missing player. Test the reference from GetBorn first where
    // the player may be absent.
    virtual OrvexEngine::Vector3 GetBornPosition() = 0;
    virtual Ref<QZ_Terrain> GetCurrentTerrain() = 0;
    virtual void SetGodMode(bool activated) = 0;
    virtual bool IsGodModeActivated() const = 0;
    virtual void TeleportToScreen(int32_t id) = 0;
    virtual void TeleportToNextScreen() = 0;

    // ---- Objects -------------------------------------------------------------------------------
    virtual Ref<OrvexEngine::GameObject> CreateGameObject(Ref<OrvexEngine::Object> prefab) = 0;
    // The three forms are told apart by argument count alone: prefab, prefab with position, or
    // prefab with position and rotation.
    virtual Ref<OrvexEngine::GameObject> CreateGameObject(Ref<OrvexEngine::Object> prefab,
                                                          OrvexEngine::Vector3 pos) = 0;
    // The rotation has no default, so a call with two arguments stays unambiguous. The reset flag
    // exists in this form only and is true unless the caller says otherwise.
    virtual Ref<OrvexEngine::GameObject> CreateGameObject(Ref<OrvexEngine::Object> prefab, OrvexEngine::Vector3 pos,
                                                          OrvexEngine::Quaternion rot, bool reset = true) = 0;
    // Takes an existing game object and not a prefab, and returns nothing: the caller goes on
    // using the reference it already has.
    virtual void RecycleGameObject(Ref<OrvexEngine::GameObject> go, OrvexEngine::Vector3 position,
                                   OrvexEngine::Quaternion rotation) = 0;
    virtual void AddLogicObject(Ref<QZ_Logic> logic, bool hasToSort) = 0;
    virtual void DestroyGameObject(Ref<OrvexEngine::GameObject> go, bool immediate) = 0;
    // Whether the object outlives a level load (the camera, the persistent
    // managers, songs, voices, pooled particles and the like).
    virtual bool IsKeptAcrossLevels(const Ref<OrvexEngine::GameObject>& go) const = 0;

protected:
    // The object's children, in the transform's order.
    static std::vector<Ref<OrvexEngine::GameObject>> ChildrenOf(const Ref<OrvexEngine::GameObject>& go);
};
