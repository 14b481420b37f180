#pragma once
// Turns a stored line into text. Each line is decoded on demand in one forward
// pass over its bytes; nothing is cached. The decoder's flags and run fields
// keep their values between calls: the line drawer relies on them.

#include <array>
#include <cstddef>
#include <cstdint>

#include "document/document.h"
#include "document/image_layout.h"
#include "platform/bounded_string.h"

namespace selfdoc {

class LineDecoder {
 public:
  explicit LineDecoder(const Document& document);

  // Classification of the line last looked at.
  bool pictureAttrLine = false;
  bool pictureCharLine = false;
  bool pictureLine = false;
  bool literalLine = false;
  // The run last read, and how many bytes it took (at most 9).
  std::uint8_t runAttr = 0;
  std::uint8_t runChar = ' ';
  std::uint8_t runCount = 0;
  std::uint8_t runBytes = 0;
  // The run last read had every item; a run cut short by the line's carriage
  // return leaves the items it could not read at their previous values and
  // adds nothing to the line.
  bool runComplete = false;
  // The volume (1 or 2) of the line last looked at.
  int currentVolume = 1;

  // Makes currentVolume the one that holds line n; gives back n.
  int SelectVolume(int n);
  // The text of line n; empty above lineCount. keepControls keeps the
  // attribute control bytes.
  LineText FetchLine(int n, bool keepControls);
  // Sets the picture flags from the byte at position (a line's first byte).
  void ClassifyLine(std::size_t position);
  void ClearPictureFlags();
  // Reads one run of the current picture line at position and advances past
  // it; a character-run line takes textAttr as the run's attribute.
  void ReadRun(std::size_t& position, std::uint8_t textAttr);
  bool IsEscape(std::size_t position) const;
  // The value of the escape at position; advances by 3. An escape cut short
  // by the carriage return (0, 0, 13) gives 0 and stops on the carriage
  // return, which is never stepped over.
  std::uint8_t ReadEscape(std::size_t& position);
  static char RunChar(std::uint8_t c) { return c >= 32 ? static_cast<char>(c) : ' '; }

  // Byte at position in currentVolume; past the volume's end it reads as a
  // carriage return, so that no walk can leave the volume.
  std::uint8_t ByteAt(std::size_t position) const {
    return position < layout::kVolumeSize ? volume_[position] : std::uint8_t{13};
  }
  // First byte of line n (after SelectVolume(n)); 0 for a line the index
  // does not hold.
  std::size_t LineStart(int n) const;

  const Document& document() const { return document_; }

 private:
  bool ReadItem(std::size_t& position, std::uint8_t& item);

  const Document& document_;
  const std::uint8_t* volume_;
  // The PackDictionary's entries, code - 127 first, padded to 8 bytes for
  // FetchLine's word stores.
  std::array<std::uint64_t, layout::kDictionaryEntries> entryWords_{};
  std::array<std::uint8_t, layout::kDictionaryEntries> entryLengths_{};
};

// The byte classes a line can hold, as bit tests.
bool IsAttributeControl(std::uint8_t b);
bool IsDictionaryCode(std::uint8_t b);

// Shortens s while its last character is a blank.
template <std::size_t N>
void TrimTrailingBlanks(BoundedString<N>& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

}  // namespace selfdoc
