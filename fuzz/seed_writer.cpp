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

namespace {

bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

std::vector<std::uint8_t> SmallPayload() {
  selfdoc::BlockWriter w;
  w.setTitle("Seed");
  w.setPacked(true);
  w.setDictionaryEntry(130, "the ");
  w.setDictionaryEntry(131, "");
  w.addMenuEntry("One");
  w.addMenuEntry("Two");
  w.addInfoLine("Information");
  w.addTitleLine("Banner");
  w.addSection(1);
  w.addSection(3);
  w.addLine("Plain \x06" "emphasis\x10 and\ttab \x82" "end");
  w.addLine(std::string("\x01literal \xc4\xcd", 11));
  w.BreakVolume();
  w.addLine(std::string("\x1b\x1f\xdb\x05\x00\x00" "5*\x00\x00" "3", 11));
  w.addLine(std::string("\x00#\x04\x00\x05", 5));
  w.addMenuScreenLine(std::string("\x1b\x4e\xb0\x50", 4));
  return selfdoc::EncodePayload(w.blocks());
}

std::vector<std::uint8_t> UnpackedPayload() {
  selfdoc::BlockWriter w;
  w.setTitle("Unpacked");
  for (int i = 1; i <= 20; ++i) w.addLine("Line " + std::to_string(i) + "\t\x81\x01");
  w.addSection(1);
  w.addSection(10);
  return selfdoc::EncodePayload(w.blocks());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seed_writer SEED_DIRECTORY\n");
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = WriteFile(dir + "/payload/small.bin", SmallPayload());
  ok = WriteFile(dir + "/payload/unpacked.bin", UnpackedPayload()) && ok;
  // decoder_fuzzer: flags, dictionary entries, lines separated by CR.
  const std::string packedLines = std::string("\x02\x03\x04the \x05\x02of", 10) + "a \x82 b\ttab\r\x01lit\x82\r" +
                                  std::string("\x1b\x1f#\x03\x00\x00" "1x\x02\r\x00-\x00\x00" "4\r", 16) + "\x06" "c\x10";
  const std::string plainLines = std::string("\x00", 1) + "one\rtwo\t2\r\x81\x01\r\r";
  ok = WriteFile(dir + "/decoder/packed.bin", Bytes("\x03" + packedLines)) && ok;
  ok = WriteFile(dir + "/decoder/plain.bin", Bytes(std::string("\x00", 1) + plainLines)) && ok;
  // drawer_fuzzer: flags (with a marked block), left margin, column offset,
  // hidden character, then the same as decoder_fuzzer.
  for (const auto& [name, view] : {std::pair{"", std::string("\x02\x00~", 3)}, std::pair{"-offset", std::string("\x00\x09~", 3)}}) {
    ok = WriteFile(dir + "/drawer/packed" + name + ".bin", Bytes("\x07" + view + packedLines)) && ok;
    ok = WriteFile(dir + "/drawer/plain" + name + ".bin", Bytes("\x04" + view + plainLines)) && ok;
  }
  if (!ok) std::fprintf(stderr, "fuzz_seed_writer: cannot write the seeds under %s\n", dir.c_str());
  return ok ? 0 : 1;
}
