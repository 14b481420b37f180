#include "document/line_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace selfdoc {

namespace {

constexpr std::uint8_t kCarriageReturn = 13;
constexpr std::uint8_t kTab = 9;
constexpr std::uint8_t kLiteralMarker = 1;
constexpr std::uint8_t kPictureAttrMarker = 27;
constexpr std::uint8_t kPictureCharMarker = 0;
constexpr std::size_t kTabWidth = 8;

// A set of byte values, tested bit by bit.
class ByteSet {
 public:
  constexpr ByteSet() = default;
  constexpr ByteSet& Add(std::uint8_t b) {
    bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    return *this;
  }
  constexpr ByteSet& AddRange(std::uint8_t first, std::uint8_t last) {
    for (unsigned b = first; b <= last; ++b) Add(static_cast<std::uint8_t>(b));
    return *this;
  }
  constexpr ByteSet& Add(const ByteSet& other) {
    for (std::size_t i = 0; i < bits_.size(); ++i) bits_[i] |= other.bits_[i];
    return *this;
  }
  constexpr bool Contains(std::uint8_t b) const { return (bits_[b >> 6] >> (b & 63)) & 1; }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

constexpr ByteSet kControlBytes = ByteSet().Add(3).Add(4).Add(5).Add(6).Add(16).Add(17);
constexpr ByteSet kDictionaryCodes = ByteSet().AddRange(127, 254);

constexpr ByteSet kNoBytes;

// Bytes of a text line that are neither a character nor a dictionary code:
// the carriage return, the tab and, when dropped, the control bytes.
// [control bytes dropped]
constexpr ByteSet kRareBytes[2] = {ByteSet().Add(kCarriageReturn).Add(kTab),
                                   ByteSet().Add(kCarriageReturn).Add(kTab).Add(kControlBytes)};

// A plain byte as the 8 bytes FetchLine stores: the byte first in memory.
constexpr std::uint64_t PlainWord(std::uint8_t b) {
  return std::endian::native == std::endian::little ? std::uint64_t{b} : std::uint64_t{b} << 56;
}

std::uint8_t EscapeValue(std::uint8_t digit) {
  switch (digit) {
    case '1': return 9;
    case '2': return 10;
    case '3': return 13;
    case '4': return 26;
    case '5': return 27;
    default: return 0;
  }
}

}  // namespace

bool IsAttributeControl(std::uint8_t b) { return kControlBytes.Contains(b); }
bool IsDictionaryCode(std::uint8_t b) { return kDictionaryCodes.Contains(b); }

LineDecoder::LineDecoder(const Document& document) : document_(document), volume_(document.volume(1)) {
  // Each entry as 8 bytes that FetchLine can store at once (Load has checked
  // that no entry is longer than 6).
  for (std::size_t i = 0; i < layout::kDictionaryEntries; ++i) {
    const std::string_view text = document.dictionaryEntry(static_cast<std::uint8_t>(127 + i));
    char bytes[8] = {};
    std::memcpy(bytes, text.data(), text.size());
    std::memcpy(&entryWords_[i], bytes, sizeof bytes);
    entryLengths_[i] = static_cast<std::uint8_t>(text.size());
  }
}

int LineDecoder::SelectVolume(int n) {
  currentVolume = n <= document_.volumeSplit() ? 1 : 2;
  volume_ = document_.volume(currentVolume);
  return n;
}

std::size_t LineDecoder::LineStart(int n) const { return document_.lineIndex(n); }

void LineDecoder::ClassifyLine(std::size_t position) {
  const std::uint8_t first = ByteAt(position);
  pictureAttrLine = first == kPictureAttrMarker;
  pictureCharLine = first == kPictureCharMarker;
  pictureLine = pictureAttrLine || pictureCharLine;
}

void LineDecoder::ClearPictureFlags() {
  pictureAttrLine = false;
  pictureCharLine = false;
  pictureLine = false;
}

bool LineDecoder::IsEscape(std::size_t position) const {
  return ByteAt(position) == 0 && ByteAt(position + 1) == 0;
}

std::uint8_t LineDecoder::ReadEscape(std::size_t& position) {
  const std::uint8_t digit = ByteAt(position + 2);
  if (digit == kCarriageReturn) {
    position += 2;
    return 0;
  }
  position += 3;
  return EscapeValue(digit);
}

// One item of a run: an escape or a value byte. False when the carriage
// return comes first; the item then keeps its value and position rests on it.
bool LineDecoder::ReadItem(std::size_t& position, std::uint8_t& item) {
  const std::uint8_t b = ByteAt(position);
  if (b == kCarriageReturn) return false;
  if (IsEscape(position)) {
    const std::size_t before = position;
    const bool cut = ByteAt(position + 2) == kCarriageReturn;
    const std::uint8_t value = ReadEscape(position);
    runBytes = static_cast<std::uint8_t>(runBytes + (position - before));
    if (cut) return false;
    item = value;
    return true;
  }
  item = b;
  ++position;
  ++runBytes;
  return true;
}

void LineDecoder::ReadRun(std::size_t& position, std::uint8_t textAttr) {
  runBytes = 0;
  runComplete = false;
  if (ByteAt(position) == kCarriageReturn) return;
  if (pictureAttrLine) {
    if (!ReadItem(position, runAttr)) return;
  } else {
    runAttr = textAttr;
  }
  if (!ReadItem(position, runChar)) return;
  if (!ReadItem(position, runCount)) return;
  runComplete = true;
}

LineText LineDecoder::FetchLine(int n, bool keepControls) {
  LineText result;
  if (n < 1 || n > document_.lineCount()) return result;
  SelectVolume(n);
  std::size_t position = LineStart(n);
  ClassifyLine(position);

  if (pictureLine) {
    literalLine = false;
    ++position;
    while (ByteAt(position) != kCarriageReturn && result.size() < LineText::kCapacity) {
      ReadRun(position, runAttr);
      if (runComplete) result.append(runCount, RunChar(runChar));
    }
    return result;
  }

  const bool packed = document_.packed() != 0;
  literalLine = packed && ByteAt(position) == kLiteralMarker;
  if (literalLine) ++position;

  // Load guarantees a carriage return between position and the volume's end.
  // Every byte stores 8 bytes into out and counts the ones that belong to
  // the text: a plain byte 1, a dictionary code its entry's length. Choosing
  // between them without a branch keeps packed prose fast, where codes and
  // plain bytes alternate at random.
  const std::uint8_t* p = volume_ + position;
  const ByteSet& rare = kRareBytes[!keepControls];
  const ByteSet& codes = packed && !literalLine ? kDictionaryCodes : kNoBytes;
  char out[LineText::kCapacity + 8];
  std::size_t length = 0;
  while (length < LineText::kCapacity) {
    const std::uint8_t b = *p++;
    if (rare.Contains(b)) {
      if (b == kCarriageReturn) break;
      if (b == kTab) {
        std::memcpy(out + length, "        ", kTabWidth);
        length += kTabWidth;
      }
      continue;  // else an attribute control byte that the caller drops
    }
    const std::size_t entry = (b - 127u) & 127u;
    const bool isCode = codes.Contains(b);
    const std::uint64_t word = isCode ? entryWords_[entry] : PlainWord(b);
    const std::size_t take = isCode ? entryLengths_[entry] : 1;
    std::memcpy(out + length, &word, sizeof word);
    length += take;
  }
  result.assign(std::string_view(out, std::min(length, LineText::kCapacity)));
  return result;
}

}  // namespace selfdoc
