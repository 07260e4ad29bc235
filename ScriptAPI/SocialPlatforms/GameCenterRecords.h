#pragma once

// The fixed-layout records in which the game-service layer delivers users,
// achievement descriptions, achievements and scores
// (OrvexEngine.SocialPlatforms.GameCenter), and their conversions into the
// data objects. The field order and widths are the contract with the layer,
// which fills them by field name.

#include "ScriptAPI/SocialPlatforms/SocialDataObjects.h"

namespace OrvexEngine
{
namespace SocialPlatforms
{
namespace GameCenter
{
struct GcUserProfileData
{
    ORVEX_SCRIPT_VALUE(GcUserProfileData)
    Ref<String> userName;
    Ref<String> userID;
    int32_t isFriend; // 1 = friend
    Ref<ScriptRuntime::Object> image;

    Ref<UserProfile> ToUserProfile() const;
    // A number outside the array only logs.
    void AddToArray(ArrayRef<Ref<UserProfile>>& array, int32_t number) const;
};

struct GcAchievementDescriptionData
{
    ORVEX_SCRIPT_VALUE(GcAchievementDescriptionData)
    Ref<String> m_Identifier;
    Ref<String> m_Title;
    Ref<ScriptRuntime::Object> m_Image;
    Ref<String> m_AchievedDescription;
    Ref<String> m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;

    Ref<AchievementDescription> ToAchievementDescription() const;
};

struct GcAchievementData
{
    ORVEX_SCRIPT_VALUE(GcAchievementData)
    Ref<String> m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate; // seconds since 1970

    Ref<Achievement> ToAchievement() const;
};

struct GcScoreData
{
    ORVEX_SCRIPT_VALUE(GcScoreData)
    Ref<String> m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date; // seconds since 1970
    Ref<String> m_FormattedValue;
    Ref<String> m_PlayerID;
    int32_t m_Rank;

    // The value is the high word times 2^32 plus the low word taken unsigned.
    Ref<Score> ToScore() const;
};
} // namespace GameCenter
} // namespace SocialPlatforms
} // namespace OrvexEngine
