#pragma once

// The cross-promotion loader's texts: where on its server it looks and the
// words its record is written in.

namespace PromotionTexts
{
// The cross-promotion server's layout: a platform folder under the server
// prefix holding the record and the two pictures.
inline constexpr const char* kAdPlatformIPhone = "iphone/";
inline constexpr const char* kAdPlatformAndroid = "android/";
inline constexpr const char* kAdPlatformOther = "other/";
inline constexpr const char* kAdInfoFile = "promotion.xml";
inline constexpr const char* kAdIdlePicture = "promotion_idle.png";
inline constexpr const char* kAdPushPicture = "promotion_push.png";
// The record's elements: version, show flag, width, height, x, y, alignment, address.
inline constexpr const char* kAdElements[8] = {"version", "show", "width", "height", "x", "y", "alignment", "url"};
// The alignment words for Center, BottomLeft, BottomRight, TopLeft and TopRight.
inline constexpr const char* kAdAlignmentWords[5] = {"center", "bottomleft", "bottomright", "topleft", "topright"};
} // namespace PromotionTexts
