// Which payload version a manuscript is written in: the classic one whenever
// it fits, so that such a document stays byte for byte what it always was.

#include <string>
#include <vector>

#include "document/image_layout.h"
#include "document/payload.h"
#include "document/payload_v2.h"
#include "selfdoc/compile/compiler.h"
#include "selfdoc/compile/content_compiler.h"
#include "selfdoc/compile/payload_bytes.h"

namespace selfdoc::authoring {

namespace {

// Over(300, 250, "sections") gives "300 sections (at most 250)".
std::string Over(std::size_t count, std::size_t limit, const std::string& what) {
  return std::to_string(count) + " " + what + " (at most " + std::to_string(limit) + ")";
}

// The first string of the list longer than limit, as a reason.
void LongString(const std::vector<SourceText>& texts, std::size_t limit, const std::string& what,
                std::vector<std::string>& reasons) {
  // Stops at the first string that is too long, so a list adds at most one reason however many of
  // its strings are.
  for (const SourceText& text : texts) {
    if (text.bytes.size() <= limit) continue;
    reasons.push_back(what + " of " + std::to_string(text.bytes.size()) + " characters on line " +
                      std::to_string(text.sourceLine) + " (at most " + std::to_string(limit) + ")");
    return;
  }
}

}  // namespace

std::string TooLargeReason(bool packed) {
  return "the text does not fit in the two volumes of " + std::to_string(layout::kVolumeSize) + " bytes" +
         (packed ? ", even packed" : "");
}

// Gathers what keeps a manuscript out of the classic format, at most one reason for each kind of
// limit. An empty list does not prove that it fits: whether the text fits the volumes shows only
// when it is compiled.
std::vector<std::string> ClassicReasons(const Manuscript& m, std::size_t most) {
  std::vector<std::string> reasons;
  const std::size_t lines = m.lines.size() + m.menuPictureLines.size();
  if (lines > layout::kMaxLines) reasons.push_back(Over(lines, layout::kMaxLines, "lines"));
  if (m.sections.size() > layout::kMaxSections) reasons.push_back(Over(m.sections.size(), layout::kMaxSections, "sections"));
  // Entries come from two places: three sections of which two have an entry, plus one entry
  // without a section, make three. Their texts are collected with their source lines for the
  // length check further down.
  std::size_t entries = m.entriesWithoutSection.size();
  std::vector<SourceText> entryTexts;
  for (const SectionStart& section : m.sections) {
    if (!section.menuEntry) continue;
    ++entries;
    entryTexts.push_back({*section.menuEntry, section.sourceLine});
  }
  entryTexts.insert(entryTexts.end(), m.entriesWithoutSection.begin(), m.entriesWithoutSection.end());
  if (entries > layout::kMaxMenuEntries) reasons.push_back(Over(entries, layout::kMaxMenuEntries, "menu entries"));
  for (const SectionStart& section : m.sections) {
    if (section.level == 1) continue;
    reasons.push_back("a menu entry at level " + std::to_string(section.level) + " on line " + std::to_string(section.sourceLine) +
                      " (the classic menu has one level)");
    break;
  }
  // A lambda called on the spot, so that one return leaves both loops. The pointer leads into the
  // manuscript and is null when no line has a link.
  const auto linkLine = [&]() -> const TextLine* {
    for (const auto* list : {&m.lines, &m.menuPictureLines}) {
      for (const TextLine& line : *list) {
        if (!line.links.empty()) return &line;
      }
    }
    return nullptr;
  }();
  if (linkLine != nullptr) {
    reasons.push_back("a link on line " + std::to_string(linkLine->sourceLine) + " (the classic format has none)");
  }
  for (const TextLine& line : m.lines) {
    // Picture lines are exempt from the width limit, which is for decoded characters and not for
    // the bytes written.
    if (line.picture) continue;
    const std::size_t width = DecodedWidth(line.bytes);
    if (width <= kMaxDecodedLine) continue;
    reasons.push_back("a line of " + std::to_string(width) + " characters on line " + std::to_string(line.sourceLine) +
                      " (at most " + std::to_string(kMaxDecodedLine) + ")");
    break;
  }
  const Settings& s = m.settings;
  // The title is wrapped in a list of one to share the wording of the other strings.
  if (s.title.bytes.size() > layout::kTitleMax) LongString({s.title}, layout::kTitleMax, "a title", reasons);
  if (s.bannerLines.size() > layout::kMaxTitleLines) reasons.push_back(Over(s.bannerLines.size(), layout::kMaxTitleLines, "banner lines"));
  LongString(s.bannerLines, layout::kTitleLineMax, "a banner line", reasons);
  if (s.infoLines.size() > layout::kMaxInfoLines) reasons.push_back(Over(s.infoLines.size(), layout::kMaxInfoLines, "information lines"));
  LongString(s.infoLines, layout::kInfoLineMax, "an information line", reasons);
  LongString(entryTexts, layout::kMenuEntryMax, "a menu entry", reasons);
  // Cut only at the end, so the reasons kept are the first in the order of the checks above.
  if (reasons.size() > most) reasons.resize(most);
  return reasons;
}

// Tries the classic format first unless version 2 is asked for or the text is UTF-8, and falls
// through to version 2 with the reasons why. A version-2 result is loaded once before it is
// returned, so content that does not load becomes an error here.
CompileResult CompileForFormat(const Manuscript& manuscript, FormatChoice choice, Packing packing) {
  std::vector<std::string> reasons;
  // UTF-8 text is for version 2 alone; the caller names the characters.
  if (manuscript.encoding == TextEncoding::kUtf8) {
    // The requested choice is not consulted on this path, and the list may well be empty.
    reasons = ClassicReasons(manuscript);
  } else if (choice != FormatChoice::kVersion2) {
    reasons = ClassicReasons(manuscript);
    // A demand for the classic format compiles even when there are reasons against it, so the
    // caller gets the classic compiler's own errors.
    if (choice == FormatChoice::kClassic || reasons.empty()) {
      CompileResult classic = Compile(manuscript, packing);
      // Only a text that is too large goes on to version 2, and only when the choice was left
      // open. Any other classic failure is returned as it is.
      if (classic.ok() || choice == FormatChoice::kClassic || !classic.tooLarge) return classic;
      reasons.push_back(TooLargeReason(manuscript.settings.packed || packing == Packing::kWhenNeeded));
    }
  } else {
    reasons.push_back("--format 2 asks for it");
  }
  CompileResult result = CompileContent(manuscript);
  // Set before the success check, so a failed version-2 result also tells why that version was
  // taken.
  result.versionReasons = std::move(reasons);
  if (!result.ok()) return result;
  if (const auto over = CheckContentLimits(*result.content)) {
    result.content.reset();
    result.error = {0, *over};
    result.errors = {result.error};
    return result;
  }
  const LoadResult loaded = LoadCompiled(result);
  if (!loaded.document) {
    result.content.reset();
    result.error = {0, "the compiled document does not load: " + loaded.error};
    result.errors = {result.error};
    return result;
  }
  // Needs the loaded document, so it comes last; until here the result has only the manuscript's
  // own warnings.
  AddDocumentWarnings(manuscript, *loaded.document, result);
  return result;
}

}  // namespace selfdoc::authoring
