#pragma once
// Version-2 fixture documents: a DocumentContent encoded by the real writer
// (EncodePayloadV2) and loaded by the real loader, in one call.
//
//   DocumentContent content = fixtures::ContentOf(doc);   // a FixtureDocument's settings and lines
//   content.menuEntries[1].level = 2;                      // what only version 2 holds
//   Document document = fixtures::BuildVersion2(content);  // throws if refused
//
// BuildVersion2 loads from a copy of the payload in memory (every block
// checked); BuildVersion2File writes it to a file and loads it as the viewer
// does, reading blocks on demand.

#include <cstdint>
#include <string>
#include <vector>

#include "document/document.h"
#include "document/document_content.h"
#include "platform/random_access_file.h"
#include "support/image_builder.h"

namespace selfdoc::fixtures {

// The content a fixture document describes: its settings, strings, sections
// (each entry at level 1) and lines. Version 2 is never packed: a packed
// fixture's dictionary codes stay as they are.
DocumentContent ContentOf(const FixtureDocument& doc);

// Adds count lines "<prefix><number>" to content.lines.
void AddLines(DocumentContent& content, int count, const std::string& prefix = "Line ");

// The payload with its trailer; throws std::runtime_error with the limits
// check's words when content cannot be stored.
std::vector<std::uint8_t> Version2Payload(const DocumentContent& content);

// The loaded document; throws std::runtime_error when it is refused.
Document BuildVersion2(const DocumentContent& content);
// The same, written after a few bytes of program to path and loaded from
// there through the host's file (open: OpenRandomAccessFile).
Document BuildVersion2File(const DocumentContent& content, const std::string& path, const RandomAccessOpener& open);

}  // namespace selfdoc::fixtures
