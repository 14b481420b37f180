#include "document/line_decoder.h"

#include <array>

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

// Bytes that FetchLine cannot copy as they are, for each way a line is read:
// [dictionary codes in force][control bytes dropped].
constexpr ByteSet SpecialBytes(bool dictionary, bool dropControls) {
  ByteSet set;
  set.Add(kCarriageReturn).Add(kTab);
  if (dictionary) set.Add(kDictionaryCodes);
  if (dropControls) set.Add(kControlBytes);
  return set;
}
constexpr ByteSet kSpecial[2][2] = {{SpecialBytes(false, false), SpecialBytes(false, true)},
                                    {SpecialBytes(true, false), SpecialBytes(true, true)}};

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

LineDecoder::LineDecoder(const Document& document) : document_(document), volume_(document.volume(1)) {}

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
  const std::uint8_t* p = volume_ + position;
  const std::uint8_t* dictionary = document_.blocks().dictionary.data();
  const ByteSet& special = kSpecial[packed && !literalLine][!keepControls];
  char out[LineText::kCapacity];
  std::size_t length = 0;
  for (;; ++p) {
    const std::uint8_t b = *p;
    if (!special.Contains(b)) {
      out[length++] = static_cast<char>(b);
      if (length == LineText::kCapacity) break;
      continue;
    }
    if (b == kCarriageReturn) break;
    if (b == kTab) {
      for (std::size_t i = 0; i < kTabWidth && length < LineText::kCapacity; ++i) out[length++] = ' ';
    } else if (IsDictionaryCode(b) && packed && !literalLine) {
      const std::uint8_t* entry = dictionary + (b - 127) * layout::kDictionaryEntrySize;
      for (std::size_t i = 0; i < entry[0] && length < LineText::kCapacity; ++i) {
        out[length++] = static_cast<char>(entry[1 + i]);
      }
    }
    // What is left is an attribute control byte that the caller drops.
    if (length == LineText::kCapacity) break;
  }
  result.assign(std::string_view(out, length));
  return result;
}

}  // namespace selfdoc
