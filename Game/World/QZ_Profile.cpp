/*
 * Holds one profile's progress and settings: plain fields next to seven lists used as sets of
 * events, cleared levels, unlocks and unviewed entries. The ProfileRecordSets templates search,
 * change and write these lists, and the short methods of QZ_Profile tie them to one list each.
 * Create gives a profile that is ready for use; the lists come from Initialize, so that has to run
 * before Reset, a record method or a save. Reset returns a profile to starting values while
 * keeping its list objects, and SaveProfileStuff writes it out as XML elements through the
 * caller's writer.
 */
#include "Game/World/QZ_Profile.h"

#include "Game/Base/GameLookup.h"
#include "Game/Base/GameRegistration.h"
#include "Game/Base/ProfileEnumNames.h"
#include "Game/Base/ProfileTables.h"
#include "Game/World/QZ_ConfigurationManager.h"
#include "Game/World/QZ_GameWorldManager.h"
#include "Host/ScriptRuntime/InvariantCulture.h"
#include "Host/ScriptRuntime/XmlTextWriter.h"
#include "ScriptAPI/Screen.h"

namespace ProfileRecordSets
{
using ScriptRuntime::List;
using ScriptRuntime::Ref;

// Linear search from the front; an empty list gives false. The list reference itself must not be
// null, which holds once QZ_Profile::Initialize has run.
template <class T>
bool Contains(const Ref<List<T>>& list, T value)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == value)
            return true;
    return false;
}

// Keeps the list a set: a value already present is refused and the list stays unchanged. Adding 4
// to {2, 4} returns false, adding 5 returns true and gives {2, 4, 5}. The result thus tells a
// caller whether this was the first time.
template <class T>
bool Add(const Ref<List<T>>& list, T value)
{
    if (Contains(list, value))
        return false;
    list->Add(value);
    return true;
}

// Removes the first match and stops, which is enough for values that came in through Add, as they
// occur once. Returns false when there was nothing to remove.
template <class T>
bool Remove(const Ref<List<T>>& list, T value)
{
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == value)
        {
            // Returning right after RemoveAt matters: the later entries have moved down by one, so
            // going on with ++i would step over the next one.
            list->RemoveAt(i);
            return true;
        }
    return false;
}

// Writes one element per value, in the order the values were added, all under the same element
// name. Cleared levels {3, 7} become two elements with the texts 3 and 7, and an empty list leaves
// no trace in the output.
template <class T>
void WriteElements(ScriptRuntime::XmlTextWriter& writer, ProfileTables::ProfileRow row, const Ref<List<T>>& list)
{
    // The row's enum value is used as an index, so kProfileRows has to keep the order of
    // ProfileRow.
    const char* element = ProfileTables::kProfileRows[int32_t(row)].element;
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        // Enums are written by name and integers as numbers. The choice is made at compile time,
        // so each instantiation compiles only the call that fits its type.
        if constexpr (std::is_enum_v<T>)
            writer.WriteElementString(element, ProfileEnumNames::NameOf((*list)[i]));
        else
            writer.WriteElementString(element, ScriptRuntime::InvariantCulture::FormatInt32((*list)[i]));
    }
}
} // namespace ProfileRecordSets

using ScriptRuntime::Ref;
using ScriptRuntime::String;

// Makes a complete profile in one call. New alone is not enough: ScriptConstructor sets the
// starting values and Initialize creates the lists that the record methods dereference.
Ref<QZ_Profile> QZ_Profile::Create()
{
    Ref<QZ_Profile> profile = ScriptRuntime::New<QZ_Profile>();
    profile->ScriptConstructor();
    profile->Initialize();
    return profile;
}

// Marks the slot as unused and gives it the placeholder name. The lists are not created here but
// in Initialize.
void QZ_Profile::ScriptConstructor()
{
    name = Game::Text(ProfileTables::kEmptySlotName);
    isEmpty = true;
    newSongs = true;
}

// Gives the profile fresh, empty lists. Calling it again drops the recorded progress, and anyone
// still holding one of the old lists is left with a list the profile no longer uses.
void QZ_Profile::Initialize()
{
    happenedEvents = ScriptRuntime::New<ScriptRuntime::List<GameEvent>>();
    clearedLevelsInChallengeMode = ScriptRuntime::New<ScriptRuntime::List<int32_t>>();
    mUnlockedArtGallery = ScriptRuntime::New<ScriptRuntime::List<UnlockedArtGallery>>();
    mUnlockedMinigames = ScriptRuntime::New<ScriptRuntime::List<UnlockedMinigames>>();
    mExtrasUnviewedMinigame = ScriptRuntime::New<ScriptRuntime::List<ExtrasUnviewedMinigameEvents>>();
    mExtrasUnviewedArtGallery = ScriptRuntime::New<ScriptRuntime::List<ExtrasUnviewedArtGalleryEvents>>();
    mSettingsUnviewedElements = ScriptRuntime::New<ScriptRuntime::List<SettingsUnviewedElements>>();
}

// Clears the lists in place, so references to them stay valid, but it needs Initialize to have
// created them. Language, HUD mode, song and effects volume and VSync are not touched and keep
// their current values. The default brush and the internet language fact come from the caller,
// since the profile forgets both here.
void QZ_Profile::Reset(TerrainColor defaultBrush, bool hasSeenInternetLanguage)
{
    happenedEvents->Clear();
    clearedLevelsInChallengeMode->Clear();
    mUnlockedArtGallery->Clear();
    mUnlockedMinigames->Clear();
    mExtrasUnviewedMinigame->Clear();
    mExtrasUnviewedArtGallery->Clear();
    mSettingsUnviewedElements->Clear();
    name = Game::Text("");
    // The profile counts as empty again, and recording an event or unlock through the methods
    // below does not change that flag.
    isEmpty = true;
    isCorrupted = false;
    newSongs = true;
    level = 0;
    lastLevelPlayed = 0;
    voiceVolume = 1.0f;
    mouseSensibility = 0.5f;
    challengeModeActivated = false;
    timePlayed = 0.0f;
    selectedBrushManagerColor = defaultBrush;
    // One string object is shared by the five trophy fields; a later change assigns a new
    // reference to a single field and leaves the others alone.
    const Ref<String> noTrophy = Game::Text(ProfileTables::kNoTrophy);
    DevuradiduPoints = RudozovozPoints = VadizudadaPoints = VizozuzPoints = DuvozovazPoints = 0;
    DevuradiduTrophy = RudozovozTrophy = VadizudadaTrophy = VizozuzTrophy = DuvozovazTrophy = noTrophy;
    // Takes the screen size at the moment of the reset, while fullscreen is turned on whatever the
    // current mode is.
    lWidth = float(OrvexEngine::Screen::get_width());
    lHeight = float(OrvexEngine::Screen::get_height());
    lFullscreen = true;
    // Has to come after happenedEvents is cleared above, or the event carried over would be wiped
    // with the rest.
    if (hasSeenInternetLanguage)
        SetGameEventHappened(GameEvent::TriedInternetLanguage);
}

// Writes a flat run of elements without a parent of its own, so the caller opens and closes the
// surrounding element. Both references are dereferenced without a test and must be set. The flags
// isEmpty and isCorrupted are not written.
void QZ_Profile::SaveProfileStuff(Ref<ScriptRuntime::XmlTextWriter> xmlWriter,
                                  Ref<QZ_GameWorldManager> gameWorldManager)
{
    using ProfileTables::ProfileRow;
    using ScriptRuntime::InvariantCulture::FormatBoolean;
    using ScriptRuntime::InvariantCulture::FormatInt32;
    using ScriptRuntime::InvariantCulture::FormatSingle;
    ScriptRuntime::XmlTextWriter& writer = *xmlWriter;
    // Looks up the element name by row, with the same index rule as WriteElements, so a name is
    // changed in the table and not here.
    auto row = [&](ProfileRow r, const std::string& text)
    { writer.WriteElementString(ProfileTables::kProfileRows[int32_t(r)].element, text); };
    const QZ_ConfigurationManager& configuration = QZ_ConfigurationManager::GetInstance();
    row(ProfileRow::Name, Game::Utf8(name));
    row(ProfileRow::Language, ProfileEnumNames::NameOf(selectedLanguage));
    row(ProfileRow::NewSongs, FormatBoolean(newSongs));
    row(ProfileRow::HudMode, ProfileEnumNames::NameOf(hudMode));
    // Numbers go through the invariant culture, so 0.5 is written with a point even on a system
    // that uses a decimal comma, and the file reads the same on any machine.
    row(ProfileRow::SongVolume, FormatSingle(songVolume));
    row(ProfileRow::MouseSensibility, FormatSingle(mouseSensibility));
    row(ProfileRow::FxVolume, FormatSingle(fxVolume));
    row(ProfileRow::VoiceVolume, FormatSingle(voiceVolume));
    row(ProfileRow::Level, FormatInt32(level));
    row(ProfileRow::LastLevelPlayed, FormatInt32(lastLevelPlayed));
    row(ProfileRow::ChallengeMode, FormatBoolean(challengeModeActivated));
    row(ProfileRow::TimePlayed, FormatSingle(timePlayed));
    row(ProfileRow::BrushColor, ProfileEnumNames::NameOf(selectedBrushManagerColor));
    // Size and fullscreen are taken from the configuration in use, not from lWidth, lHeight and
    // lFullscreen, so a save records the actual display settings even when the profile's own
    // copies are out of date.
    row(ProfileRow::ScreenWidth, FormatSingle(configuration.GetScreenWidth()));
    row(ProfileRow::ScreenHeight, FormatSingle(configuration.GetScreenHeight()));
    row(ProfileRow::FullScreen, FormatBoolean(configuration.GetFullscreen()));
    // These two switches live in the world manager and have no field in the profile, whereas VSync
    // below comes from the profile itself.
    row(ProfileRow::RenderToTexturePaintings, FormatBoolean(gameWorldManager->GetRenderToTexturePaintingsActive()));
    row(ProfileRow::HDTextures, FormatBoolean(gameWorldManager->GetHDTexturesActive()));
    row(ProfileRow::VSync, FormatBoolean(lVSync));
    // The lists repeat their element once per entry, so the number of elements between VSync and
    // the points varies from save to save.
    ProfileRecordSets::WriteElements(writer, ProfileRow::HappenedEvent, happenedEvents);
    ProfileRecordSets::WriteElements(writer, ProfileRow::ClearedLevelInChallengeMode, clearedLevelsInChallengeMode);
    ProfileRecordSets::WriteElements(writer, ProfileRow::UnlockedMinigame, mUnlockedMinigames);
    ProfileRecordSets::WriteElements(writer, ProfileRow::UnlockedArtGallery, mUnlockedArtGallery);
    ProfileRecordSets::WriteElements(writer, ProfileRow::UnviewedMinigame, mExtrasUnviewedMinigame);
    ProfileRecordSets::WriteElements(writer, ProfileRow::UnviewedArtGallery, mExtrasUnviewedArtGallery);
    ProfileRecordSets::WriteElements(writer, ProfileRow::UnviewedSetting, mSettingsUnviewedElements);
    row(ProfileRow::DevuradiduPoints, FormatInt32(DevuradiduPoints));
    row(ProfileRow::DevuradiduTrophy, Game::Utf8(DevuradiduTrophy));
    row(ProfileRow::RudozovozPoints, FormatInt32(RudozovozPoints));
    row(ProfileRow::RudozovozTrophy, Game::Utf8(RudozovozTrophy));
    row(ProfileRow::VadizudadaPoints, FormatInt32(VadizudadaPoints));
    row(ProfileRow::VadizudadaTrophy, Game::Utf8(VadizudadaTrophy));
    row(ProfileRow::VizozuzPoints, FormatInt32(VizozuzPoints));
    row(ProfileRow::VizozuzTrophy, Game::Utf8(VizozuzTrophy));
    row(ProfileRow::DuvozovazPoints, FormatInt32(DuvozovazPoints));
    row(ProfileRow::DuvozovazTrophy, Game::Utf8(DuvozovazTrophy));
}

// True only the first time an event is recorded, so a caller can tie a one-time reaction to the
// result.
bool QZ_Profile::SetGameEventHappened(GameEvent e)
{
    return ProfileRecordSets::Add(happenedEvents, e);
}
bool QZ_Profile::RemoveEventHappened(GameEvent e)
{
    return ProfileRecordSets::Remove(happenedEvents, e);
}
bool QZ_Profile::EventHappened(GameEvent e) const
{
    return ProfileRecordSets::Contains(happenedEvents, e);
}
// Has no removing counterpart among these methods: a cleared challenge level stays recorded until
// Reset or a new Initialize empties the list.
bool QZ_Profile::SetClearedLevelInChallengeMode(int32_t levelNumber)
{
    return ProfileRecordSets::Add(clearedLevelsInChallengeMode, levelNumber);
}
bool QZ_Profile::HasClearedLevelInChallengeMode(int32_t levelNumber) const
{
    return ProfileRecordSets::Contains(clearedLevelsInChallengeMode, levelNumber);
}
// Records the unlock only. The unviewed mark is a separate list with its own enum, so a caller
// that wants both has to set both.
bool QZ_Profile::SetUnlockedMinigameHappened(UnlockedMinigames e)
{
    return ProfileRecordSets::Add(mUnlockedMinigames, e);
}
bool QZ_Profile::RemoveUnlockedMinigameHappened(UnlockedMinigames e)
{
    return ProfileRecordSets::Remove(mUnlockedMinigames, e);
}
bool QZ_Profile::UnlockedMinigameHappened(UnlockedMinigames e) const
{
    return ProfileRecordSets::Contains(mUnlockedMinigames, e);
}
// Equals the number of different minigames unlocked, as long as entries come in through
// SetUnlockedMinigameHappened, which refuses duplicates.
int32_t QZ_Profile::GetUnlockedMinigameCount() const
{
    return mUnlockedMinigames->Count();
}
bool QZ_Profile::SetUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    return ProfileRecordSets::Add(mUnlockedArtGallery, e);
}
bool QZ_Profile::RemoveUnlockedArtGalleryHappened(UnlockedArtGallery e)
{
    return ProfileRecordSets::Remove(mUnlockedArtGallery, e);
}
bool QZ_Profile::UnlockedArtGalleryHappened(UnlockedArtGallery e) const
{
    return ProfileRecordSets::Contains(mUnlockedArtGallery, e);
}
int32_t QZ_Profile::GetUnlockedArtGalleryCount() const
{
    return mUnlockedArtGallery->Count();
}
// Being in the list means not yet viewed. Setting a mark twice has no further effect, so a single
// removal clears it.
bool QZ_Profile::SetUnviewedMinigame(ExtrasUnviewedMinigameEvents e)
{
    return ProfileRecordSets::Add(mExtrasUnviewedMinigame, e);
}
// Called to mark an entry as viewed; false means it carried no mark.
bool QZ_Profile::RemoveUnviewedMinigame(ExtrasUnviewedMinigameEvents e)
{
    return ProfileRecordSets::Remove(mExtrasUnviewedMinigame, e);
}
// True while the entry is still unviewed, not once it has been seen.
bool QZ_Profile::UnviewedMinigameHappened(ExtrasUnviewedMinigameEvents e) const
{
    return ProfileRecordSets::Contains(mExtrasUnviewedMinigame, e);
}
int32_t QZ_Profile::GetUnviewedMinigameCount() const
{
    return mExtrasUnviewedMinigame->Count();
}
bool QZ_Profile::SetUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e)
{
    return ProfileRecordSets::Add(mExtrasUnviewedArtGallery, e);
}
bool QZ_Profile::RemoveUnviewedArtGallery(ExtrasUnviewedArtGalleryEvents e)
{
    return ProfileRecordSets::Remove(mExtrasUnviewedArtGallery, e);
}
bool QZ_Profile::UnviewedArtGalleryHappened(ExtrasUnviewedArtGalleryEvents e) const
{
    return ProfileRecordSets::Contains(mExtrasUnviewedArtGallery, e);
}
// Zero means no gallery entry is waiting to be viewed.
int32_t QZ_Profile::GetUnviewedArtGalleryCount() const
{
    return mExtrasUnviewedArtGallery->Count();
}
// Follows the same rule as the minigame and gallery marks, for elements of the settings: present
// means unviewed.
bool QZ_Profile::SetUnviewedSettings(SettingsUnviewedElements e)
{
    return ProfileRecordSets::Add(mSettingsUnviewedElements, e);
}
bool QZ_Profile::RemoveUnviewedSettings(SettingsUnviewedElements e)
{
    return ProfileRecordSets::Remove(mSettingsUnviewedElements, e);
}
bool QZ_Profile::UnviewedSettingsHappened(SettingsUnviewedElements e) const
{
    return ProfileRecordSets::Contains(mSettingsUnviewedElements, e);
}
int32_t QZ_Profile::GetUnviewedSettingsCount() const
{
    return mSettingsUnviewedElements->Count();
}

// Every field is registered as runtime state, none as level data, because a profile gets its
// values from code. Of the record methods, only those for game events and cleared challenge levels
// are registered by name; the unlock and unviewed ones are reached from C++ alone.
ORVEX_SCRIPT_CLASS(QZ_Profile, GameRegistration::kModule, "", "QZ_Profile")
{
    using namespace GameRegistration;
    using T = QZ_Profile;
    c.Constructor(&T::ScriptConstructor);
    c.Field("name", &T::name, kRuntime);
    c.Field("isEmpty", &T::isEmpty, kRuntime);
    c.Field("isCorrupted", &T::isCorrupted, kRuntime);
    c.Field("newSongs", &T::newSongs, kRuntime);
    c.Field("selectedLanguage", &T::selectedLanguage, kRuntime);
    c.Field("level", &T::level, kRuntime);
    c.Field("lastLevelPlayed", &T::lastLevelPlayed, kRuntime);
    c.Field("hudMode", &T::hudMode, kRuntime);
    c.Field("fxVolume", &T::fxVolume, kRuntime);
    c.Field("songVolume", &T::songVolume, kRuntime);
    c.Field("voiceVolume", &T::voiceVolume, kRuntime);
    c.Field("mouseSensibility", &T::mouseSensibility, kRuntime);
    c.Field("challengeModeActivated", &T::challengeModeActivated, kRuntime);
    c.Field("timePlayed", &T::timePlayed, kRuntime);
    c.Field("selectedBrushManagerColor", &T::selectedBrushManagerColor, kRuntime);
    c.Field("DevuradiduPoints", &T::DevuradiduPoints, kRuntime);
    c.Field("DevuradiduTrophy", &T::DevuradiduTrophy, kRuntime);
    c.Field("RudozovozPoints", &T::RudozovozPoints, kRuntime);
    c.Field("RudozovozTrophy", &T::RudozovozTrophy, kRuntime);
    c.Field("VadizudadaPoints", &T::VadizudadaPoints, kRuntime);
    c.Field("VadizudadaTrophy", &T::VadizudadaTrophy, kRuntime);
    c.Field("VizozuzPoints", &T::VizozuzPoints, kRuntime);
    c.Field("VizozuzTrophy", &T::VizozuzTrophy, kRuntime);
    c.Field("DuvozovazPoints", &T::DuvozovazPoints, kRuntime);
    c.Field("DuvozovazTrophy", &T::DuvozovazTrophy, kRuntime);
    c.Field("happenedEvents", &T::happenedEvents, kRuntime);
    c.Field("clearedLevelsInChallengeMode", &T::clearedLevelsInChallengeMode, kRuntime);
    c.Field("mUnlockedArtGallery", &T::mUnlockedArtGallery, kRuntime);
    c.Field("mUnlockedMinigames", &T::mUnlockedMinigames, kRuntime);
    c.Field("mExtrasUnviewedMinigame", &T::mExtrasUnviewedMinigame, kRuntime);
    c.Field("mExtrasUnviewedArtGallery", &T::mExtrasUnviewedArtGallery, kRuntime);
    c.Field("mSettingsUnviewedElements", &T::mSettingsUnviewedElements, kRuntime);
    c.Field("lWidth", &T::lWidth, kRuntime);
    c.Field("lHeight", &T::lHeight, kRuntime);
    c.Field("lFullscreen", &T::lFullscreen, kRuntime);
    c.Field("lVSync", &T::lVSync, kRuntime);
    // Registered by name next to Reset, which depends on the lists made here, so a caller using
    // these names has to keep the same order.
    c.Method<&T::Initialize>("Initialize");
    c.Method<&T::Reset>("Reset");
    c.Method<&T::SaveProfileStuff>("SaveProfileStuff");
    c.Method<&T::SetGameEventHappened>("SetGameEventHappened");
    c.Method<&T::RemoveEventHappened>("RemoveEventHappened");
    c.Method<&T::EventHappened>("EventHappened");
    c.Method<&T::SetClearedLevelInChallengeMode>("SetClearedLevelInChallengeMode");
    c.Method<&T::HasClearedLevelInChallengeMode>("HasClearedLevelInChallengeMode");
}
