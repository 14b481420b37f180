#pragma once
// The inline markup of a manuscript line, both ways: the six attribute
// control bytes as {1} {2} {3} and {/1} {/2} {/3}, {{ for a literal brace,
// {#0} and {#12} for the two bytes that have no glyph of their own, and {#N}
// for any byte N by its number.

#include <cstdint>
#include <optional>
#include <string_view>

#include "document/text_encoding.h"

namespace selfdoc::authoring {

inline constexpr char kMarkupOpen = '{';
inline constexpr char kByteMarkup = '#';

// The markup (without braces) that stands for stored byte b, if b is written
// as markup: "1" for 6, "/1" for 5, "2" for 16, "/2" for 17, "3" for 3, "/3"
// for 4, "#0" for 0, "#12" for 12.
std::optional<std::string_view> MarkupFor(std::uint8_t b);

// The stored byte that markup name stands for ("1", "#12", "#200").
std::optional<std::uint8_t> ByteForMarkup(std::string_view name);

bool IsAttributeControlByte(std::uint8_t b);

// A link in a text line: {link 3}text{/link} leads to section 3,
// {link https://example.org/}text{/link} to the address.
inline constexpr std::string_view kLinkOpen = "link ";
inline constexpr std::string_view kLinkClose = "/link";

// The columns a stored byte takes on screen: a tab 8, an attribute control
// byte none, any other character one. Links count their columns so.
int ColumnsOf(std::uint8_t b);

// The columns of a text line's stored bytes: each byte's, where in UTF-8 a
// character takes one column whatever its length (its continuation bytes none).
int ColumnsOfText(std::string_view bytes, TextEncoding encoding);

}  // namespace selfdoc::authoring
