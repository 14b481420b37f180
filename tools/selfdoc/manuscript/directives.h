#pragma once
// The manuscript's directives ("@name argument"), named once: the manuscript
// reader takes them in, the decompiler writes them out.

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfdoc::authoring {

namespace directive {
inline constexpr std::string_view kTitle = "title";
inline constexpr std::string_view kColourScheme = "colour-scheme";
inline constexpr std::string_view kOwnColours = "own-colours";
inline constexpr std::string_view kLeftMargin = "left-margin";
inline constexpr std::string_view kOutput = "output";
inline constexpr std::string_view kMenuStyle = "menu-style";
inline constexpr std::string_view kMenuColours = "menu-colours";
inline constexpr std::string_view kBanner = "banner";
inline constexpr std::string_view kInfo = "info";
inline constexpr std::string_view kPageBreak = "page-break";
inline constexpr std::string_view kPacked = "packed";
inline constexpr std::string_view kBody = "body";
inline constexpr std::string_view kSection = "section";
inline constexpr std::string_view kPicture = "picture";
inline constexpr std::string_view kPictureChars = "picture-chars";
inline constexpr std::string_view kMenuPicture = "menu-picture";
inline constexpr std::string_view kMenuEntry = "menu-entry";
// The next text line is meant to be wider than the screen.
inline constexpr std::string_view kWide = "wide";
// Stands for the lines of another file; the tool puts them in its place
// before the manuscript is read.
inline constexpr std::string_view kInclude = "include";
}  // namespace directive

// "@section:2 ENTRY": the level of a section's entry follows the name.
inline constexpr char kLevelSeparator = ':';

// Where a directive stands in a manuscript.
enum class DirectivePlace : std::uint8_t {
  kSetting,          // in the header, at most once
  kRepeatedSetting,  // in the header, any number of times
  kHeaderEnd,        // ends the header before a text line does
  kBody,             // among the text lines; the first one ends the header
};

struct DirectiveEntry {
  std::string_view name;
  DirectivePlace place;
};

inline constexpr DirectiveEntry kDirectives[] = {
    {directive::kTitle, DirectivePlace::kSetting},
    {directive::kColourScheme, DirectivePlace::kSetting},
    {directive::kOwnColours, DirectivePlace::kSetting},
    {directive::kLeftMargin, DirectivePlace::kSetting},
    {directive::kOutput, DirectivePlace::kSetting},
    {directive::kMenuStyle, DirectivePlace::kSetting},
    {directive::kMenuColours, DirectivePlace::kSetting},
    {directive::kBanner, DirectivePlace::kRepeatedSetting},
    {directive::kInfo, DirectivePlace::kRepeatedSetting},
    {directive::kPageBreak, DirectivePlace::kSetting},
    {directive::kPacked, DirectivePlace::kSetting},
    {directive::kBody, DirectivePlace::kHeaderEnd},
    {directive::kSection, DirectivePlace::kBody},
    {directive::kPicture, DirectivePlace::kBody},
    {directive::kPictureChars, DirectivePlace::kBody},
    {directive::kMenuPicture, DirectivePlace::kBody},
    {directive::kMenuEntry, DirectivePlace::kBody},
    {directive::kWide, DirectivePlace::kBody},
};

// Where the directive called name stands; nullopt when there is none.
constexpr std::optional<DirectivePlace> PlaceOfDirective(std::string_view name) {
  for (const DirectiveEntry& entry : kDirectives) {
    if (entry.name == name) return entry.place;
  }
  return std::nullopt;
}

constexpr bool IsSetting(std::string_view name) {
  const std::optional<DirectivePlace> place = PlaceOfDirective(name);
  return place == DirectivePlace::kSetting || place == DirectivePlace::kRepeatedSetting;
}

}  // namespace selfdoc::authoring
