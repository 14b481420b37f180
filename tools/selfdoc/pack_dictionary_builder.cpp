/*
 * Chooses the substrings worth a dictionary code and codes text with them. BuildPackDictionary
 * cuts the texts into runs of packable characters, then repeatedly counts all candidate
 * substrings, takes the one that saves most and replaces it in the runs by a token, so that each
 * later round sees only what is still uncoded. PackEncoder takes the finished list, gives each
 * entry a code by its position, and finds the cheapest coding of a text by working back from its
 * end. The order of the entries therefore matters: a decoder must use the same one.
 */
#include "selfdoc/pack_dictionary_builder.h"

#include <algorithm>
#include <limits>

namespace selfdoc::authoring {

namespace {

// Text as tokens: a character (0..255) or an entry already chosen (256 + k).
using Token = int;
// Above every byte value, so an entry's token can never be mistaken for a character.
constexpr Token kEntryToken = 256;

// A substring of up to 6 characters as one number: its bytes and its length.
std::uint64_t KeyOf(const std::vector<Token>& tokens, std::size_t start, std::size_t length) {
  // The length goes in first and ends up above the characters: "ab" becomes 0x026162. Six
  // characters and the length take 56 bits, and every token must be below 256 or it would spill
  // into its neighbour.
  std::uint64_t key = length;
  for (std::size_t i = 0; i < length; ++i) key = (key << 8) | static_cast<std::uint64_t>(tokens[start + i]);
  return key;
}

std::string TextOf(std::uint64_t key) {
  std::string text;
  // Characters come off the low end until only the length, at most 6, is left; that is why the
  // loop stops at 0xFF.
  while (key > 0xFF) {
    text.insert(text.begin(), static_cast<char>(key & 0xFF));
    key >>= 8;
  }
  return text;
}

struct Count {
  long occurrences = 0;
  // Starts as a value no run index reaches, so the first occurrence is always counted.
  std::size_t lastRun = std::numeric_limits<std::size_t>::max();
  std::size_t lastEnd = 0;  // where the last counted occurrence ended, so counts never overlap
};

// Runs of packable characters: entries never cross anything else.
std::vector<std::vector<Token>> PackableRuns(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  std::vector<std::vector<Token>> runs;
  for (const auto& text : texts) {
    std::vector<Token> run;
    for (const char c : text) {
      const auto byte = static_cast<std::uint8_t>(c);
      if (PackableChar(byte, hiddenChar)) {
        run.push_back(byte);
      } else if (!run.empty()) {
        runs.push_back(std::move(run));
        // A moved-from vector has no specified content, so it is emptied before it is used again.
        run.clear();
      }
    }
    // A shorter run holds no candidate, so leaving it out loses nothing.
    if (run.size() >= kPackEntryMin) runs.push_back(std::move(run));
  }
  return runs;
}

void Replace(std::vector<Token>& run, const std::string& entry, Token token) {
  std::vector<Token> out;
  out.reserve(run.size());
  std::size_t i = 0;
  while (i < run.size()) {
    bool match = i + entry.size() <= run.size();
    for (std::size_t k = 0; match && k < entry.size(); ++k) {
      match = run[i + k] == static_cast<std::uint8_t>(entry[k]);
    }
    if (match) {
      out.push_back(token);
      i += entry.size();
    } else {
      out.push_back(run[i++]);
    }
  }
  run = std::move(out);
}

}  // namespace

bool PackableChar(std::uint8_t c, std::uint8_t hiddenChar) { return c >= 32 && c <= 126 && c != hiddenChar; }

std::vector<std::string> BuildPackDictionary(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  std::vector<std::vector<Token>> runs = PackableRuns(texts, hiddenChar);
  std::vector<std::string> entries;
  while (entries.size() < kPackEntries) {
    std::unordered_map<std::uint64_t, Count> counts;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const auto& run = runs[r];
      for (std::size_t start = 0; start < run.size(); ++start) {
        for (std::size_t length = kPackEntryMin; length <= kPackEntryMax && start + length <= run.size(); ++length) {
          // Longer candidates from this start would contain the same token, so the search stops
          // here instead of skipping one length. Characters further in were tested as the last one
          // of a shorter length.
          if (run[start + length - 1] >= kEntryToken) break;
          if (run[start] >= kEntryToken) break;
          Count& count = counts[KeyOf(run, start, length)];
          // In "aaaa" the pair "aa" counts at 0 and 2 but not at 1. Replace also scans from the
          // left and takes the same occurrences, so the saving computed below is the one obtained.
          if (count.lastRun == r && start < count.lastEnd) continue;
          ++count.occurrences;
          count.lastRun = r;
          count.lastEnd = start + length;
        }
      }
    }
    // Each occurrence of an entry of length n shrinks by n - 1 bytes.
    long bestSaving = 1;
    std::uint64_t bestKey = 0;
    for (const auto& [key, count] : counts) {
      const long length = static_cast<long>(TextOf(key).size());
      const long saving = count.occurrences * (length - 1);
      // The map's order is unspecified, so a tie goes to the smaller key, which makes the result
      // repeatable. With bestSaving starting at 1, an entry must save at least 2 bytes: "ab" has
      // to occur twice, while "abc" seen four times saves 8.
      if (saving > bestSaving || (saving == bestSaving && bestKey != 0 && key < bestKey)) {
        bestSaving = saving;
        bestKey = key;
      }
    }
    if (bestKey == 0) break;
    entries.push_back(TextOf(bestKey));
    const Token token = kEntryToken + static_cast<Token>(entries.size() - 1);
    for (auto& run : runs) Replace(run, entries.back(), token);
  }
  return entries;
}

PackEncoder::PackEncoder(const std::vector<std::string>& entries) {
  // Entries past the limit get no code, which keeps the last one at kFirstPackCode + 127.
  for (std::size_t i = 0; i < entries.size() && i < kPackEntries; ++i) {
    codes_.emplace(entries[i], static_cast<std::uint8_t>(kFirstPackCode + i));
  }
}

std::string PackEncoder::Pack(std::string_view text) const {
  // cost[i]: the fewest bytes that code text[i..]; choice[i]: the length taken
  // at i (1 for the character itself).
  const std::size_t n = text.size();
  std::vector<std::size_t> cost(n + 1, 0);
  std::vector<std::size_t> choice(n + 1, 1);
  // Going backwards, the cost of every shorter rest is known when it is needed. With entries "ab"
  // and "bcde", "abcde" costs 2 as "a" plus a code, where taking "ab" first would cost 4.
  for (std::size_t i = n; i-- > 0;) {
    cost[i] = cost[i + 1] + 1;
    choice[i] = 1;
    for (std::size_t length = kPackEntryMin; length <= kPackEntryMax && i + length <= n; ++length) {
      // Only a strictly lower cost replaces the choice, so on a tie the plain character or the
      // shorter entry stays.
      if (codes_.count(std::string(text.substr(i, length))) && cost[i + length] + 1 < cost[i]) {
        cost[i] = cost[i + length] + 1;
        choice[i] = length;
      }
    }
  }
  std::string packed;
  packed.reserve(cost[0]);
  for (std::size_t i = 0; i < n; i += choice[i]) {
    if (choice[i] == 1) {
      packed.push_back(text[i]);
    } else {
      packed.push_back(static_cast<char>(codes_.at(std::string(text.substr(i, choice[i])))));
    }
  }
  return packed;
}

}  // namespace selfdoc::authoring
