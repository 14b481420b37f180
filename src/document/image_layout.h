/*
 * Gives the block sizes, the limits and the place of each field in the document image. A string
 * takes a length byte and then its full room, so strings in a table lie their maximum plus one
 * apart. The offset functions count from 1 and check nothing; the load checks compare the stored
 * counts with the limits first. Offsets are written out as numbers, so raising a limit does not
 * move the fields behind it.
 */
#pragma once
// Byte layout of the document blocks. Reader and writer both use these, so the
// format is stated once. Offsets are decimal, numbers little-endian.

#include <cstddef>

namespace selfdoc::layout {

inline constexpr std::size_t kImageSize = 36960;
inline constexpr std::size_t kVolumeSize = 64512;
inline constexpr std::size_t kDictionaryEntries = 128;
inline constexpr std::size_t kDictionaryEntrySize = 7;  // length byte, 6 characters
inline constexpr std::size_t kDictionarySize = kDictionaryEntries * kDictionaryEntrySize;
inline constexpr std::size_t kDictionaryEntryMax = 6;

inline constexpr std::size_t kMaxLines = 16800;  // menu picture lines included
inline constexpr std::size_t kMaxSections = 140;
inline constexpr std::size_t kMaxMenuEntries = 56;
inline constexpr std::size_t kMaxInfoLines = 10;
inline constexpr std::size_t kMaxTitleLines = 3;

inline constexpr std::size_t kTitleMax = 30;
inline constexpr std::size_t kTitleLineMax = 40;
inline constexpr std::size_t kMenuEntryMax = 40;
inline constexpr std::size_t kInfoLineMax = 58;

inline constexpr std::size_t kLeftMargin = 1;
inline constexpr std::size_t kColourScheme = 2;
inline constexpr std::size_t kOwnStatusAttr = 3;
inline constexpr std::size_t kOwnTextAttr = 4;
inline constexpr std::size_t kOwnEmphasisAttr1 = 5;
inline constexpr std::size_t kOwnEmphasisAttr2 = 6;
inline constexpr std::size_t kOwnEmphasisAttr3 = 7;
inline constexpr std::size_t kCustomMenuAttr = 8;
inline constexpr std::size_t kCustomMenuHighlightAttr = 9;
inline constexpr std::size_t kTitle = 10;                 // string[30]
inline constexpr std::size_t kTitleLineCount = 41;
constexpr std::size_t TitleLineOffset(std::size_t i) { return 1 + 41 * i; }  // i = 1..3, string[40]
inline constexpr std::size_t kMenuStyle = 165;
inline constexpr std::size_t kMenuEntryCount = 166;
// Entry 1 is at 167, and entry 56 at 2422 ends at 2462, just before kVolumeSplit.
constexpr std::size_t MenuEntryOffset(std::size_t i) { return 126 + 41 * i; }  // i = 1..56, string[40]
inline constexpr std::size_t kVolumeSplit = 2463;
inline constexpr std::size_t kReservedLineCountCopy = 2465;
inline constexpr std::size_t kLineCountWord = 2477;
constexpr std::size_t LineIndexOffset(std::size_t n) { return 2477 + 2 * n; }  // n = 1..16800
inline constexpr std::size_t kSectionCount = 36079;
// Section 1 is at 36080; section 140 takes 36358 and 36359, up to kPacked.
constexpr std::size_t SectionStartOffset(std::size_t i) { return 36078 + 2 * i; }  // i = 1..140
inline constexpr std::size_t kPacked = 36360;
inline constexpr std::size_t kInfoLineCount = 36361;
constexpr std::size_t InfoLineOffset(std::size_t i) { return 36362 + 59 * (i - 1); }  // i = 1..10, string[58]
inline constexpr std::size_t kOutputPermission = 36952;
inline constexpr std::size_t kHiddenChar = 36953;
inline constexpr std::size_t kMenuScreenFlag = 36954;
inline constexpr std::size_t kMenuScreenLines = 36955;
inline constexpr std::size_t kMaxMarkedLines = 36956;

inline constexpr unsigned char kFiller = 0x49;  // what the writer puts in unused bytes

}  // namespace selfdoc::layout
