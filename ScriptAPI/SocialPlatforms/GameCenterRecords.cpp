/*
 * Registers the Game Center records with the script runtime and turns each record into the data
 * object that scripts work with. The To methods read the record's fields, convert the plain
 * integers to booleans, dates or a 64-bit value, and pass everything to the New function of the
 * target class. AddToArray builds on ToUserProfile to put one user into an array its caller has
 * already sized. The records are only read, so a conversion can be repeated and creates another
 * object each time.
 */
#include "ScriptAPI/SocialPlatforms/GameCenterRecords.h"

#include "ScriptAPI/Debug.h"

namespace SR = ScriptRuntime;

namespace OrvexEngine::SocialPlatforms::GameCenter
{
ORVEX_SCRIPT_CLASS(GcUserProfileData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcUserProfileData")
{
    c.Field("userName", &GcUserProfileData::userName);
    c.Field("userID", &GcUserProfileData::userID);
    c.Field("isFriend", &GcUserProfileData::isFriend);
    c.Field("image", &GcUserProfileData::image);
    c.Method<&GcUserProfileData::ToUserProfile>("ToUserProfile");
    c.Method<&GcUserProfileData::AddToArray>("AddToArray");
}

ORVEX_SCRIPT_CLASS(GcAchievementDescriptionData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter",
                   "GcAchievementDescriptionData")
{
    c.Field("m_Identifier", &GcAchievementDescriptionData::m_Identifier);
    c.Field("m_Title", &GcAchievementDescriptionData::m_Title);
    c.Field("m_Image", &GcAchievementDescriptionData::m_Image);
    c.Field("m_AchievedDescription", &GcAchievementDescriptionData::m_AchievedDescription);
    c.Field("m_UnachievedDescription", &GcAchievementDescriptionData::m_UnachievedDescription);
    c.Field("m_Hidden", &GcAchievementDescriptionData::m_Hidden);
    c.Field("m_Points", &GcAchievementDescriptionData::m_Points);
    c.Method<&GcAchievementDescriptionData::ToAchievementDescription>("ToAchievementDescription");
}

ORVEX_SCRIPT_CLASS(GcAchievementData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcAchievementData")
{
    c.Field("m_Identifier", &GcAchievementData::m_Identifier);
    c.Field("m_PercentCompleted", &GcAchievementData::m_PercentCompleted);
    c.Field("m_Completed", &GcAchievementData::m_Completed);
    c.Field("m_Hidden", &GcAchievementData::m_Hidden);
    c.Field("m_LastReportedDate", &GcAchievementData::m_LastReportedDate);
    c.Method<&GcAchievementData::ToAchievement>("ToAchievement");
}

ORVEX_SCRIPT_CLASS(GcScoreData, "OrvexEngine.dll", "OrvexEngine.SocialPlatforms.GameCenter", "GcScoreData")
{
    c.Field("m_Category", &GcScoreData::m_Category);
    c.Field("m_ValueLow", &GcScoreData::m_ValueLow);
    c.Field("m_ValueHigh", &GcScoreData::m_ValueHigh);
    c.Field("m_Date", &GcScoreData::m_Date);
    c.Field("m_FormattedValue", &GcScoreData::m_FormattedValue);
    c.Field("m_PlayerID", &GcScoreData::m_PlayerID);
    c.Field("m_Rank", &GcScoreData::m_Rank);
    c.Method<&GcScoreData::ToScore>("ToScore");
}

} // namespace OrvexEngine::SocialPlatforms::GameCenter

namespace OrvexEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
Ref<UserProfile> GcUserProfileData::ToUserProfile() const
{
    // Only the exact value 1 makes a friend; 2 would give false, unlike the flags in the other
    // records, where anything but 0 is true. The record carries no presence, so the profile starts
    // as Offline.
    return UserProfile::New(userName, userID, isFriend == 1, UserState::Offline, image);
}

void GcUserProfileData::AddToArray(ArrayRef<Ref<UserProfile>>& array, int32_t number) const
{
    // A null array counts as length 0, so every number then takes the logging path.
    const int32_t length = array ? int32_t(array.Length()) : 0;
    // With 3 slots the numbers 0 to 2 pass, while -1 and 3 are logged and the array stays as it
    // was. The size_t cast below needs the sign test first, as it would turn -1 into a huge index.
    if (number < 0 || number >= length)
    {
        Debug::Log(String::FromUtf8("Index number " + std::to_string(number) +
                                    " is outside the user profile array of " + std::to_string(length) + "."));
        return;
    }
    array[size_t(number)] = ToUserProfile();
}

Ref<AchievementDescription> GcAchievementDescriptionData::ToAchievementDescription() const
{
    return AchievementDescription::New(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription,
                                       m_Hidden != 0, m_Points);
}

Ref<Achievement> GcAchievementData::ToAchievement() const
{
    // Percentage and completed flag are passed on separately: 100 percent with a flag of 0 stays
    // not completed.
    return Achievement::New(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0,
                            SR::DateTime::FromUnixSeconds(m_LastReportedDate));
}

Ref<Score> GcScoreData::ToScore() const
{
    // Widening the high word first keeps the product from overflowing 32 bits. High 1 and low -1
    // give 4294967296 + 4294967295 = 8589934591; high -1 and low -1 give -1.
    const int64_t value = int64_t(m_ValueHigh) * (int64_t(1) << 32) + int64_t(uint32_t(m_ValueLow));
    return Score::New(m_Category, value, m_PlayerID, SR::DateTime::FromUnixSeconds(m_Date), m_FormattedValue, m_Rank);
}
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace OrvexEngine
