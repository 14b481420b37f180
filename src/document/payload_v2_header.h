#pragma once
// The header part of a version-2 payload read into its tables: every count,
// size and offset in it checked before it is used, every string, section,
// link and block entry checked against the rest.

#include <cstdint>
#include <string>
#include <vector>

#include "document/version2_tables.h"

namespace selfdoc {

// Reads header (whose checksum holds) into tables, for blocks of blocksSize
// bytes before it. What is wrong, or empty; tables.source is left to the
// caller.
std::string ReadHeaderPart(std::vector<std::uint8_t> header, std::uint64_t blocksSize, Version2Tables& tables);

}  // namespace selfdoc
