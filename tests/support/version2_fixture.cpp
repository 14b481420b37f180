/*
 * Carries a fixture from its description to a loaded Document. ContentOf copies the description
 * into a DocumentContent, which a test may still change; both builders then encode it through
 * Version2Payload and pass the loader's answer through Loaded, so a refusal at either end surfaces
 * as an exception.
 */
#include "support/version2_fixture.h"

#include <fstream>
#include <stdexcept>

#include "document/payload.h"
#include "document/payload_v2.h"

namespace selfdoc::fixtures {

namespace {

Document Loaded(LoadResult result) {
  if (!result.document) throw std::runtime_error("version-2 fixture refused: " + result.error);
  return std::move(*result.document);
}

}  // namespace

DocumentContent ContentOf(const FixtureDocument& doc) {
  DocumentContent c;
  c.leftMargin = doc.leftMargin;
  c.colourScheme = doc.colourScheme;
  c.ownStatusAttr = doc.ownStatusAttr;
  c.ownTextAttr = doc.ownTextAttr;
  c.ownEmphasisAttr1 = doc.ownEmphasisAttr1;
  c.ownEmphasisAttr2 = doc.ownEmphasisAttr2;
  c.ownEmphasisAttr3 = doc.ownEmphasisAttr3;
  c.customMenuAttr = doc.customMenuAttr;
  c.customMenuHighlightAttr = doc.customMenuHighlightAttr;
  c.menuStyle = doc.menuStyle;
  c.storedOutputPermission = doc.outputPermission;
  c.hiddenChar = doc.hiddenChar;
  c.maxMarkedLines = doc.maxMarkedLines;
  c.title = doc.title;
  c.bannerLines = doc.bannerLines;
  c.infoLines = doc.infoLines;
  for (const std::string& entry : doc.menuEntries) c.menuEntries.push_back({entry, 1});
  c.sectionStarts.assign(doc.sections.begin(), doc.sections.end());
  for (const std::string& line : doc.lines) c.lines.Add(line);
  // The flag follows from the lines, so a fixture without menu screen lines never claims a
  // picture.
  c.menuPicture = !doc.menuScreenLines.empty();
  for (const std::string& line : doc.menuScreenLines) c.menuPictureLines.Add(line);
  return c;
}

void AddLines(DocumentContent& content, int count, const std::string& prefix) {
  for (int i = 0; i < count; ++i) content.lines.Add(prefix + std::to_string(content.lines.size() + 1));
}

std::vector<std::uint8_t> Version2Payload(const DocumentContent& content) {
  if (const auto error = CheckContentLimits(content)) throw std::runtime_error("version-2 fixture: " + *error);
  return EncodePayloadV2(content);
}

Document BuildVersion2(const DocumentContent& content) { return Loaded(LoadPayload(Version2Payload(content))); }

Document BuildVersion2File(const DocumentContent& content, const std::string& path, const RandomAccessOpener& open) {
  const std::vector<std::uint8_t> payload = Version2Payload(content);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // These 28 bytes go out without a terminating null, so the payload starts at offset 28 and not
    // at the start of the file.
    out << "a program's bytes come first";
    out.write(reinterpret_cast<const char*>(payload.data()), static_cast<std::streamsize>(payload.size()));
    if (!out) throw std::runtime_error("version-2 fixture: cannot write " + path);
  }
  return Loaded(LoadPayloadFromFile(path, open));
}

}  // namespace selfdoc::fixtures
