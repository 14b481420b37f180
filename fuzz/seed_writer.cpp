// Writes the fuzz seeds: small valid payloads for payload_fuzzer, and line
// inputs for decoder_fuzzer and drawer_fuzzer. Run as:
// fuzz_seed_writer fuzz/seeds

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "document/block_writer.h"
#include "document/payload.h"
#include "document/payload_v2.h"

namespace {

// Directories are not created here: when the one in path is missing, the open fails, the write
// then does nothing, and the result is false.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Takes the string by its length, so NUL bytes inside it reach the file.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A string literal as it stands, NUL bytes included.
template <std::size_t N>
std::string Raw(const char (&literal)[N]) {
  // N counts the literal's closing NUL, which N - 1 drops. Raw("\xfe\x50") has N = 3 and gives two
  // bytes. Building the string from a plain pointer would stop at the first NUL instead.
  return std::string(literal, N - 1);
}

std::vector<std::uint8_t> SmallPayload() {
  selfdoc::BlockWriter w;
  w.setTitle("Seed");
  w.setPacked(true);
  // 130 is 0x82, the byte used in the first line below, so that line has a dictionary code to
  // expand. The next entry is empty and covers an expansion to nothing.
  w.setDictionaryEntry(130, "the ");
  w.setDictionaryEntry(131, "");
  w.addMenuEntry("One");
  w.addMenuEntry("Two");
  w.addInfoLine("Information");
  w.addTitleLine("Banner");
  w.addSection(1);
  w.addSection(3);
  // The literals are split because a hex escape takes in all hex digits that follow: \x06 directly
  // before "emphasis" would swallow its first e.
  w.addLine("Plain \x06" "emphasis\x10 and\ttab \x82" "end");
  w.addLine(std::string("\x01literal \xc4\xcd", 11));
  // Puts the following lines in volume 2, so that five short lines are enough to have text in both
  // volumes.
  w.BreakVolume();
  // The length is given because the bytes hold NULs: 6 + 2 + 2 + 1 = 11.
  w.addLine(std::string("\x1b\x1f\xdb\x05\x00\x00" "5*\x00\x00" "3", 11));
  w.addLine(std::string("\x00#\x04\x00\x05", 5));
  // Menu picture lines come last, since the writer refuses a manuscript line after one.
  w.addMenuScreenLine(std::string("\x1b\x4e\xb0\x50", 4));
  return selfdoc::EncodePayload(w.blocks());
}

std::vector<std::uint8_t> UnpackedPayload() {
  selfdoc::BlockWriter w;
  w.setTitle("Unpacked");
  // setPacked is not called, so the packed byte keeps the 0 that the writer's constructor stores.
  for (int i = 1; i <= 20; ++i) w.addLine("Line " + std::to_string(i) + "\t\x81\x01");
  w.addSection(1);
  w.addSection(10);
  return selfdoc::EncodePayload(w.blocks());
}

// A version-2 document with something of each table: levels, links of both
// kinds, a menu picture, and three blocks.
std::vector<std::uint8_t> Version2Payload() {
  selfdoc::DocumentContent c;
  c.title = "A title longer than the classic thirty characters";
  c.bannerLines = {"Banner", "Second banner"};
  c.infoLines = {"Information"};
  c.menuEntries = {{"One", 1}, {"One point one", 2}, {"Two", 1}};
  // Every third line also gets a tab and a control byte, so plain and marked lines alternate
  // within a block.
  for (int i = 1; i <= 2100; ++i) c.lines.Add("Line " + std::to_string(i) + (i % 3 == 0 ? "\t\x06" "e" : ""));
  c.lines.Add(Raw("\x1b\x1f\xdb\x05\x00\x00" "5*\x00\x00" "3"));
  c.sectionStarts = {1, 10, 1500};
  c.menuPicture = true;
  c.menuPictureLines.Add(Raw("\x1b\x4e\xb0\x50"));
  c.links = {{1, 1, 4, 2, ""}, {1, 6, 9, 0, "https://example.org"}, {2050, 1, 3, 3, ""}};
  return selfdoc::EncodePayloadV2(c);
}

std::vector<std::uint8_t> EmptyVersion2Payload() { return selfdoc::EncodePayloadV2(selfdoc::DocumentContent{}); }

}  // namespace

// Returns 2 for wrong usage, 1 when a seed could not be written, 0 otherwise.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_writer SEED_DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = WriteFile(dir + "/payload/small.bin", SmallPayload());
  // WriteFile stands before "&& ok" so that it runs even after an earlier failure; with ok first,
  // one failed seed would skip the rest.
  ok = WriteFile(dir + "/payload/unpacked.bin", UnpackedPayload()) && ok;
  ok = WriteFile(dir + "/payload_v2/tables.bin", Version2Payload()) && ok;
  ok = WriteFile(dir + "/payload_v2/empty.bin", EmptyVersion2Payload()) && ok;
  // decoder_fuzzer: flags, dictionary entries, lines separated by CR.
  const std::string packedLines = std::string("\x02\x03\x04the \x05\x02of", 10) + "a \x82 b\ttab\r\x01lit\x82\r" +
                                  std::string("\x1b\x1f#\x03\x00\x00" "1x\x02\r\x00-\x00\x00" "4\r", 16) + "\x06" "c\x10";
  // The leading zero byte means no dictionary entries. It needs its length, as "\x00" alone would
  // make an empty string. The two returns at the end add an empty line.
  const std::string plainLines = std::string("\x00", 1) + "one\rtwo\t2\r\x81\x01\r\r";
  ok = WriteFile(dir + "/decoder/packed.bin", Bytes("\x03" + packedLines)) && ok;
  ok = WriteFile(dir + "/decoder/plain.bin", Bytes(std::string("\x00", 1) + plainLines)) && ok;
  // drawer_fuzzer: flags (with a marked block), left margin, column offset,
  // hidden character, then the same as decoder_fuzzer.
  for (const auto& [name, view] : {std::pair{"", std::string("\x02\x00~", 3)}, std::pair{"-offset", std::string("\x00\x09~", 3)}}) {
    // The flags are the decoder seeds' 3 and 0 with 4 added, giving 7 for packed and 4 for plain.
    // With two views this makes four files: margin 2 without an offset, and margin 0 with column
    // offset 9.
    ok = WriteFile(dir + "/drawer/packed" + name + ".bin", Bytes("\x07" + view + packedLines)) && ok;
    ok = WriteFile(dir + "/drawer/plain" + name + ".bin", Bytes("\x04" + view + plainLines)) && ok;
  }
  // keys_fuzzer: flags, left margin, hidden character, generated lines / 8,
  // dictionary, line bytes, then keys (0xFE n extended, 0xFD a pause, 0xFF n
  // a resize).
  const std::string down = Raw("\xfe\x50"), right = Raw("\xfe\x4d"), pgDn = Raw("\xfe\x51"), f1 = Raw("\xfe\x3b");
  // The literal is broken after \xfd and \x1b where an F follows, since F is a hex digit and would
  // join the escape.
  const std::string findKeys = "Fneedle\rG" + Raw("\xfd") + "Rr\r\x0c" + right + right + "Fline 3\rL\xfd" +
                               "F\x1b" + "Fmore\r\x1b" + "F\rG";
  // The word needle, which findKeys searches for, stands in three of these lines.
  const std::string lines = Raw("-C-screen needle\r[Xprog]run needle\r\tneedle\x06 here^x\r") +
                            Raw("\x1b\x1f\xdb\x05\x00\x00" "5*\r\x82" "cat");
  // The length goes in a single byte, so text may hold at most 255 bytes; 256 would be written as
  // 0. The lines above come to 64.
  const auto lineBytes = [](const std::string& text) { return std::string(1, static_cast<char>(text.size())) + text; };
  const std::string dictionary = Raw("\x01\x03\x04the ");
  // 0x32 is 50, which asks for 50 * 8 = 400 generated lines. The hidden character ^ occurs in the
  // line bytes as well.
  ok = WriteFile(dir + "/keys/find.bin",
                 Bytes(Raw("\x01\x02^\x32") + dictionary + lineBytes(lines) + findKeys + "Q")) && ok;
  // The two zero bytes after 0x20 stand for no dictionary and no line bytes, so this seed runs on
  // its 32 * 8 = 256 generated lines.
  ok = WriteFile(dir + "/keys/menus.bin",
                 Bytes(Raw("\x26\x00~\x20\x00\x00") + "C" + "M" + down + "\r" + "Hx" + f1 + "xIx" + "B" +
                       pgDn + "Fmore\rG" + Raw("\xff\x12") + "\x1bN" + findKeys + "\x1bY")) && ok;
  ok = WriteFile(dir + "/keys/mono-escapes.bin",
                 Bytes(Raw("\x19\x04.\x40") + dictionary + lineBytes(lines) + "Fneedle\rG\x1b" +
                       "Fline\rG" + pgDn + down + Raw("\xfc"))) && ok;
  if (!ok) std::fprintf(stderr, "fuzz_seed_writer: cannot write the seeds under %s\n", dir.c_str());
  return ok ? 0 : 1;
}
