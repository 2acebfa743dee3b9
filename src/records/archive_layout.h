// Where everything lies in the content file "tl#2.exe": fixed offsets from its start, and the
// picture area, found from its end.
#pragma once

#include <cstdint>
#include <string_view>

namespace tl2 {

inline constexpr std::string_view kArchiveFileName = "tl#2.exe";
inline constexpr int32_t kArchiveFileSize = 1'774'549;

inline constexpr int32_t kProgramImageSize = 90'544;
inline constexpr int32_t kIntroAnimationOffset = 90'544;
inline constexpr int32_t kIntroAnimationLength = 122'952;
inline constexpr int32_t kFirstModuleOffset = 213'496;
inline constexpr int32_t kFirstModuleLength = 225'512;
inline constexpr int32_t kSampleModuleOffset = 439'008;
inline constexpr int32_t kSampleModuleLength = 201'678;
inline constexpr int32_t kFillerOffset = 640'686;  // the bytes 13, 10; nothing reads them
inline constexpr int32_t kTextAreaBase = 640'688;
inline constexpr int32_t kTextAreaSize = 428'808;
inline constexpr int32_t kPageTableOffset = 1'069'496;
inline constexpr int32_t kPageCount = 566;
inline constexpr int32_t kPageTableSize = kPageCount * 4;
inline constexpr int32_t kUtilityAreaOffset = 1'071'760;
inline constexpr int32_t kPictureAreaOffset = 1'141'764;  // in a file of the standard size
inline constexpr int32_t kPictureAreaSize = 632'785;

// Pictures of the interface, relative to the picture area's start.
inline constexpr int32_t kSpriteSheetPicture = 0;
inline constexpr int32_t kCardPicture = 38'246;
inline constexpr int32_t kTitleBarPicture = 68'395;
inline constexpr int32_t kFirstItemPicture = 81'052;

inline constexpr int32_t kCopyBlockSize = 10'000;
inline constexpr int kItemCount = 157;

// Pages are this long, at least and at most, in the magazine as published.
inline constexpr int32_t kShortestPage = 32;
inline constexpr int32_t kLongestPage = 1'613;

}  // namespace tl2
