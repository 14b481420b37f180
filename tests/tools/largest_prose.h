/*
 * Builds lines of English-looking text that come out the same in every run. ProseWords splits a
 * fixed list into words; ProseLines steps a small generator from a fixed seed and lets each draw
 * decide a line's width, its words or its emphasis. The generator starts anew in each call, so a
 * shorter result is the beginning of a longer one. Adding, dropping or reordering a draw changes
 * all that follows.
 */
#pragma once
// The prose of bench/make_largest_manuscript.py, line for line: the same word
// list and pseudo-random sequence, so that a test and the benchmark speak of
// the same manuscript. ProseLines(4001) is the largest that fits packed.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace selfdoc::authoring::testing {

inline constexpr int kLargestProseLines = 4001;

// Words are picked by their index, so the list's order and length shape every line as much as the
// seed does.
inline std::vector<std::string> ProseWords() {
  std::istringstream text(
    "the of and to in a is that for it as was with be by on not he this are or his from at which but have an "
    "they you were her she there been one all we their has would when if so no will more out up into do any "
    "your what some can time could them than other only then its may these now two over such our man me even "
    "most made after also did many before must through back years where much way well down should because "
    "each just those people how too little state good very make world still own see men work long get here "
    "between both life being under never day same another know while last might us great old year off come "
    "since against go came right used take three himself few house use during without again place around "
    "however home small found thought went say part once general high upon school every don does got united "
    "left number course war until always away something fact though water less public put think almost hand "
    "enough far took head yet government system better set told nothing night end why called didn eyes find "
    "going look asked later knew point next program city business give group toward young days let room "
    "president side social given present several order national possible rather second face per among form "
    "important often things looked early white case john become large big need four within felt along "
    "children saw best church ever least power development light");
  std::vector<std::string> words;
  for (std::string word; text >> word;) words.push_back(word);
  return words;
}

// The manuscript lines (one in five with a word in {1}..{/1}) of the script.
inline std::vector<std::string> ProseLines(int count) {
  const std::vector<std::string> words = ProseWords();
  std::uint32_t state = 12345;
  const auto next = [&state] {
    // Unsigned arithmetic wraps at 32 bits and the mask keeps 31: from 12345 the first state is
    // 1406932606, which returns 5495830 and gives the first line a target of 70.
    state = (state * 1103515245u + 12345u) & 0x7FFFFFFFu;
    // The lowest bits of such a generator repeat after a few steps, which the small remainders
    // taken below would show.
    return state >> 8;
  };
  std::vector<std::string> lines;
  for (int n = 0; n < count; ++n) {
    const std::size_t target = 60 + next() % 20;
    std::vector<std::string> chosen;
    std::size_t length = 0;
    while (true) {
      const std::string& word = words[next() % words.size()];
      const std::size_t extra = word.size() + (chosen.empty() ? 0 : 1);
      // The word that does not fit is dropped, but its draw is spent: at length 57 with target 60,
      // "such" needs 5 more and ends the line.
      if (length + extra > target) break;
      chosen.push_back(word);
      length += extra;
    }
    if (next() % 5 == 0 && chosen.size() > 2) {
      const std::size_t k = next() % chosen.size();
      // The marks come after the measuring, so a line of 79 characters can reach 86 bytes.
      chosen[k] = "{1}" + chosen[k] + "{/1}";
    }
    std::string line;
    for (const std::string& word : chosen) line += (line.empty() ? "" : " ") + word;
    lines.push_back(line);
  }
  return lines;
}

}  // namespace selfdoc::authoring::testing
