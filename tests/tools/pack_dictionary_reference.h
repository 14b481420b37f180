#pragma once
// The dictionary builder as it was first written, kept unchanged as the
// yardstick of the faster one: both must choose the same entries in the same
// order, so that a packed document stays the same byte for byte. Slow on a
// large text (it hashes every substring in every round); for the tests only.

#include <algorithm>
#include <limits>
#include <numeric>
#include <string>
#include <unordered_map>
#include <vector>

#include "selfdoc/compile/pack_dictionary_builder.h"
#include "selfdoc/compile/substring_table.h"

namespace selfdoc::authoring::reference {


// Measured on the largest prose manuscript that fits (bench/pack_bench.cpp):
// more first candidates or swap rounds gain little for the time they take.
constexpr std::size_t kFirstCandidates = 2048;
constexpr std::size_t kPruneDivisor = 5;  // a fifth of the entries goes each round
constexpr int kSwapRounds = 12;
constexpr std::size_t kFirstSwapBatch = 16;  // swaps tried at once; halved when they make the text larger

// The packable text as distinct runs of packable characters (entries never
// cross anything else), each with the number of times it occurs.
struct Corpus {
  std::vector<std::string> runs;
  std::vector<long> weights;
};

inline Corpus PackableRuns(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  Corpus corpus;
  std::unordered_map<std::string, std::size_t> seen;
  const auto add = [&](std::string& run) {
    if (run.size() >= kPackEntryMin) {
      const auto [it, fresh] = seen.emplace(run, corpus.runs.size());
      if (fresh) {
        corpus.runs.push_back(run);
        corpus.weights.push_back(0);
      }
      ++corpus.weights[it->second];
    }
    run.clear();
  };
  std::string run;
  for (const std::string& text : texts) {
    for (const char c : text) {
      if (PackableChar(static_cast<std::uint8_t>(c), hiddenChar)) {
        run.push_back(c);
      } else {
        add(run);
      }
    }
    add(run);
  }
  return corpus;
}

// Calls f(length, key) for the substrings of 2 to 6 characters at text[i].
template <typename F>
void ForEachSubstringAt(std::string_view text, std::size_t i, F&& f) {
  std::uint64_t characters = static_cast<std::uint8_t>(text[i]);
  const std::size_t longest = std::min(kPackEntryMax, text.size() - i);
  for (std::size_t length = kPackEntryMin; length <= longest; ++length) {
    characters |= std::uint64_t{static_cast<std::uint8_t>(text[i + length - 1])} << (8 * (length - 1));
    f(length, KeyWithLength(characters, length));
  }
}

// The optimal parse: the fewest tokens (a character, or an entry for which
// isEntry(key) holds) that code text, found from the end backwards. cost[i]
// is the fewest for text[i..], choice[i] the length of the token taken at i
// (1 for the character). Of equal codings the one with the shorter token
// first is taken, so that the parse is the same on every run.
template <typename IsEntry>
long ParseText(std::string_view text, const IsEntry& isEntry, std::vector<long>& cost,
               std::vector<std::uint8_t>& choice) {
  const std::size_t n = text.size();
  cost.assign(n + 1, 0);
  choice.assign(n + 1, 1);
  for (std::size_t i = n; i-- > 0;) {
    long best = cost[i + 1] + 1;
    std::uint8_t take = 1;
    ForEachSubstringAt(text, i, [&](std::size_t length, SubstringKey key) {
      if (cost[i + length] + 1 < best && isEntry(key)) {
        best = cost[i + length] + 1;
        take = static_cast<std::uint8_t>(length);
      }
    });
    cost[i] = best;
    choice[i] = take;
  }
  return cost[0];
}

// The entries being chosen, with their places for lookups.
class Dictionary {
 public:
  explicit Dictionary(std::vector<SubstringKey> keys)
      : keys_(std::move(keys)), places_(keys_.size()), firstPairs_(kPairs / 64, 0) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      places_[keys_[i]] = i + 1;
      const std::size_t pair = keys_[i] & 0xFFFF;
      firstPairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
  }
  const std::vector<SubstringKey>& keys() const { return keys_; }
  // 1 + the entry's index, 0 for a substring that is no entry.
  std::size_t Place(SubstringKey key) const {
    const std::size_t* place = places_.Find(key);
    return place == nullptr ? 0 : *place;
  }
  // Most substrings begin with two characters that begin no entry: one bit
  // says so before any lookup.
  bool Contains(SubstringKey key) const {
    const std::size_t pair = key & 0xFFFF;
    return ((firstPairs_[pair / 64] >> (pair % 64)) & 1) != 0 && Place(key) != 0;
  }

 private:
  static constexpr std::size_t kPairs = std::size_t{1} << 16;
  std::vector<SubstringKey> keys_;
  SubstringTable<std::size_t> places_;
  std::vector<std::uint64_t> firstPairs_;
};

// The whole text parsed with a dictionary: its size in bytes and how often
// each entry is used.
struct Parse {
  long total = 0;
  std::vector<long> uses;
};

inline Parse ParseCorpus(const Corpus& corpus, const Dictionary& d) {
  Parse parse;
  parse.uses.assign(d.keys().size(), 0);
  std::vector<long> cost;
  std::vector<std::uint8_t> choice;
  const auto isEntry = [&](SubstringKey key) { return d.Contains(key); };
  for (std::size_t r = 0; r < corpus.runs.size(); ++r) {
    const std::string_view run = corpus.runs[r];
    const long weight = corpus.weights[r];
    parse.total += weight * ParseText(run, isEntry, cost, choice);
    for (std::size_t i = 0; i < run.size(); i += choice[i]) {
      if (choice[i] > 1) parse.uses[d.Place(KeyOf(run.substr(i, choice[i]))) - 1] += weight;
    }
  }
  return parse;
}

// What losing each entry would cost: its uses times what the best coding of
// its own characters without it takes beyond its one byte. The parse around
// it might do better, so this is at most the true cost.
inline std::vector<long> Losses(const Dictionary& d, const Parse& parse) {
  std::vector<long> losses(d.keys().size(), 0);
  std::vector<long> cost;
  std::vector<std::uint8_t> choice;
  for (std::size_t e = 0; e < d.keys().size(); ++e) {
    if (parse.uses[e] == 0) continue;
    const std::string text = TextOfKey(d.keys()[e]);
    const auto shorter = [&](SubstringKey key) { return KeyLength(key) < text.size() && d.Contains(key); };
    losses[e] = parse.uses[e] * (ParseText(text, shorter, cost, choice) - 1);
  }
  return losses;
}

// Keys in the order of their scores, highest first; equal scores by key.
inline std::vector<SubstringKey> ByScore(std::vector<std::pair<long, SubstringKey>> scored, std::size_t count) {
  count = std::min(count, scored.size());
  const auto better = [](const auto& a, const auto& b) { return a.first != b.first ? a.first > b.first : a.second < b.second; };
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(count), scored.end(), better);
  std::vector<SubstringKey> keys;
  keys.reserve(count);
  for (std::size_t i = 0; i < count; ++i) keys.push_back(scored[i].second);
  return keys;
}

// A score summed over the occurrences of substrings that do not overlap
// (within one run, an occurrence that starts before the last counted one
// ended is not counted).
struct Tally {
  long score = 0;
  std::size_t lastRun = std::numeric_limits<std::size_t>::max();
  std::size_t lastEnd = 0;
  void Add(std::size_t run, std::size_t start, std::size_t length, long value) {
    if (run == lastRun && start < lastEnd) return;
    score += value;
    lastRun = run;
    lastEnd = start + length;
  }
};

inline std::vector<std::pair<long, SubstringKey>> Scores(const SubstringTable<Tally>& tallies) {
  std::vector<std::pair<long, SubstringKey>> scored;
  scored.reserve(tallies.size());
  tallies.ForEach([&](SubstringKey key, const Tally& tally) {
    if (tally.score > 0) scored.emplace_back(tally.score, key);
  });
  return scored;
}

// The substrings that would save most on their own: occurrences times the
// bytes each saves.
inline std::vector<SubstringKey> FirstCandidates(const Corpus& corpus) {
  std::size_t characters = 0;
  for (const auto& run : corpus.runs) characters += run.size();
  SubstringTable<Tally> tallies(characters);
  for (std::size_t r = 0; r < corpus.runs.size(); ++r) {
    const std::string_view run = corpus.runs[r];
    for (std::size_t i = 0; i < run.size(); ++i) {
      ForEachSubstringAt(run, i, [&](std::size_t length, SubstringKey key) {
        tallies[key].Add(r, i, length, corpus.weights[r] * static_cast<long>(length - 1));
      });
    }
  }
  return ByScore(Scores(tallies), kFirstCandidates);
}

// Entries ordered by loss, the most useful first; those never used are left out.
inline std::vector<SubstringKey> UsefulByLoss(const Dictionary& d, const std::vector<long>& losses, std::size_t count) {
  std::vector<std::pair<long, SubstringKey>> scored;
  for (std::size_t e = 0; e < d.keys().size(); ++e) {
    if (losses[e] > 0) scored.emplace_back(losses[e], d.keys()[e]);
  }
  return ByScore(std::move(scored), count);
}

// The whole text parsed with a dictionary, and for each substring that is no
// entry, what adding it would save in that parse: at each occurrence, the
// bytes of the best coding of the run less those of the best coding that
// takes the substring there as one byte (prefix cost + 1 + suffix cost).
struct Evaluation {
  Parse parse;
  std::vector<SubstringKey> newcomers;  // the best, highest saving first
  std::vector<long> gains;              // what each would save
};

inline Evaluation Evaluate(const Corpus& corpus, const Dictionary& d, std::size_t count) {
  Evaluation evaluation;
  Parse& parse = evaluation.parse;
  parse.uses.assign(d.keys().size(), 0);
  SubstringTable<Tally> tallies(1024);
  std::vector<long> suffix;
  std::vector<std::uint8_t> choice;
  std::vector<long> prefix;
  const auto isEntry = [&](SubstringKey key) { return d.Contains(key); };
  for (std::size_t r = 0; r < corpus.runs.size(); ++r) {
    const std::string_view run = corpus.runs[r];
    const long weight = corpus.weights[r];
    const long best = ParseText(run, isEntry, suffix, choice);
    parse.total += weight * best;
    for (std::size_t i = 0; i < run.size(); i += choice[i]) {
      if (choice[i] > 1) parse.uses[d.Place(KeyOf(run.substr(i, choice[i]))) - 1] += weight;
    }
    prefix.assign(run.size() + 1, std::numeric_limits<long>::max());
    prefix[0] = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
      prefix[i + 1] = std::min(prefix[i + 1], prefix[i] + 1);
      ForEachSubstringAt(run, i, [&](std::size_t length, SubstringKey key) {
        if (d.Contains(key)) {
          prefix[i + length] = std::min(prefix[i + length], prefix[i] + 1);
        } else if (const long saved = best - (prefix[i] + 1 + suffix[i + length]); saved > 0) {
          tallies[key].Add(r, i, length, weight * saved);
        }
      });
    }
  }
  evaluation.newcomers = ByScore(Scores(tallies), count);
  for (const SubstringKey key : evaluation.newcomers) evaluation.gains.push_back(tallies.Find(key)->score);
  return evaluation;
}

// Prunes the first candidates down to the dictionary's size.
inline std::vector<SubstringKey> Prune(const Corpus& corpus, std::vector<SubstringKey> keys) {
  while (true) {
    const Dictionary d(std::move(keys));
    const std::vector<long> losses = Losses(d, ParseCorpus(corpus, d));
    const std::size_t size = d.keys().size();
    const std::size_t keep =
        size > kPackEntries ? std::max(kPackEntries, size - std::max<std::size_t>(1, size / kPruneDivisor)) : size;
    keys = UsefulByLoss(d, losses, keep);
    if (size <= kPackEntries && keys.size() == size) return keys;
  }
}

// Swaps the weakest entries for the best newcomers while the text shrinks.
inline std::vector<SubstringKey> Refine(const Corpus& corpus, std::vector<SubstringKey> keys) {
  std::size_t batch = kFirstSwapBatch;
  Dictionary d(std::move(keys));
  Evaluation current = Evaluate(corpus, d, kFirstSwapBatch);
  for (int round = 0; round < kSwapRounds && batch > 0; ++round) {
    const std::vector<long> losses = Losses(d, current.parse);
    // Entries weakest first.
    std::vector<std::size_t> order(d.keys().size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return losses[a] != losses[b] ? losses[a] < losses[b] : d.keys()[a] < d.keys()[b];
    });
    std::vector<bool> dropped(d.keys().size(), false);
    std::vector<SubstringKey> added;
    std::size_t weakest = 0;
    for (std::size_t k = 0; k < current.newcomers.size() && k < batch; ++k) {
      if (d.keys().size() + added.size() - weakest < kPackEntries) {
        added.push_back(current.newcomers[k]);  // room for one more
        continue;
      }
      if (weakest == order.size() || current.gains[k] <= losses[order[weakest]]) break;
      dropped[order[weakest++]] = true;
      added.push_back(current.newcomers[k]);
    }
    if (added.empty()) break;
    std::vector<SubstringKey> next;
    for (std::size_t i = 0; i < d.keys().size(); ++i) {
      if (!dropped[i]) next.push_back(d.keys()[i]);
    }
    next.insert(next.end(), added.begin(), added.end());
    Dictionary candidate(std::move(next));
    Evaluation tried = Evaluate(corpus, candidate, kFirstSwapBatch);
    if (tried.parse.total < current.parse.total) {
      d = std::move(candidate);
      current = std::move(tried);
    } else {
      batch /= 2;
    }
  }
  return UsefulByLoss(d, Losses(d, current.parse), kPackEntries);
}


inline std::vector<std::string> ReferencePackDictionary(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  const Corpus corpus = PackableRuns(texts, hiddenChar);
  const std::vector<SubstringKey> keys = Refine(corpus, Prune(corpus, FirstCandidates(corpus)));
  std::vector<std::string> entries;
  entries.reserve(keys.size());
  for (const SubstringKey key : keys) entries.push_back(TextOfKey(key));
  return entries;
}

}  // namespace selfdoc::authoring::reference
