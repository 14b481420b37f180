#include "selfdoc/compile/pack_dictionary_builder.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace selfdoc::authoring {

namespace {

// Measured on the largest prose manuscript that fits (bench/pack_bench.cpp):
// more first candidates or swap rounds gain little for the time they take.
constexpr std::size_t kFirstCandidates = 2048;
constexpr std::size_t kPruneDivisor = 5;  // a fifth of the entries goes each round
constexpr int kSwapRounds = 12;
constexpr std::size_t kFirstSwapBatch = 16;  // swaps tried at once; halved when they make the text larger

// The packable text as distinct runs of packable characters (entries never
// cross anything else), each with the number of times it occurs, laid end to
// end in one string: run r is text[starts[r] .. starts[r + 1]).
struct Corpus {
  std::string text;
  std::vector<std::size_t> starts{0};
  std::vector<long> weights;

  std::size_t runs() const { return weights.size(); }
  std::string_view Run(std::size_t r) const { return std::string_view(text).substr(starts[r], starts[r + 1] - starts[r]); }
};

Corpus PackableRuns(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  Corpus corpus;
  std::unordered_map<std::string, std::size_t> seen;
  const auto add = [&](std::string& run) {
    if (run.size() >= kPackEntryMin) {
      const auto [it, fresh] = seen.emplace(run, corpus.runs());
      if (fresh) {
        corpus.text += run;
        corpus.starts.push_back(corpus.text.size());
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
// isEntry(i, length, key) holds of the substring at i) that code text, found
// from the end backwards.
// cost[i] is the fewest for text[i..], choice[i] the length of the token
// taken at i (1 for the character). Of equal codings the one with the
// shorter token first is taken, so that the parse is the same on every run.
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
      if (cost[i + length] + 1 < best && isEntry(i, length, key)) {
        best = cost[i + length] + 1;
        take = static_cast<std::uint8_t>(length);
      }
    });
    cost[i] = best;
    choice[i] = take;
  }
  return cost[0];
}

// Every substring of 2 to 6 characters of the corpus, numbered once: the
// rounds below parse the whole text some 25 times, and look each substring
// up by its number in flat arrays instead of hashing it again each time.
using SubstringId = std::uint32_t;

class SubstringIndex {
 public:
  static constexpr std::size_t kLengths = kPackEntryMax - kPackEntryMin + 1;

  explicit SubstringIndex(const Corpus& corpus) : ids_(kLengths * corpus.text.size(), 0) {
    SubstringTable<SubstringId> numbers(corpus.text.size());
    for (std::size_t r = 0; r < corpus.runs(); ++r) {
      const std::string_view run = corpus.Run(r);
      const std::size_t start = corpus.starts[r];
      for (std::size_t i = 0; i < run.size(); ++i) {
        ForEachSubstringAt(run, i, [&](std::size_t length, SubstringKey key) {
          SubstringId& number = numbers[key];
          if (number == 0) {
            keys_.push_back(key);
            number = static_cast<SubstringId>(keys_.size());
          }
          ids_[kLengths * (start + i) + length - kPackEntryMin] = number - 1;
        });
      }
    }
  }

  std::size_t size() const { return keys_.size(); }
  SubstringKey Key(SubstringId id) const { return keys_[id]; }
  // The substring of `length` characters at position p of the corpus's text.
  SubstringId At(std::size_t p, std::size_t length) const { return ids_[kLengths * p + length - kPackEntryMin]; }

 private:
  std::vector<SubstringKey> keys_;  // by number
  std::vector<SubstringId> ids_;    // kLengths to a position; 0 past its run's end (never read)
};

// A substring of the corpus with its number.
struct Substring {
  SubstringKey key;
  SubstringId id;
};

// The entries being chosen, with their places for lookups: by number for
// the corpus's substrings, by key for the parse of an entry's own text.
class Dictionary {
 public:
  Dictionary(const SubstringIndex& index, std::vector<Substring> entries)
      : entries_(std::move(entries)), places_(entries_.size()), placeOfId_(index.size(), 0) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      places_[entries_[i].key] = i + 1;
      placeOfId_[entries_[i].id] = static_cast<std::uint16_t>(i + 1);
    }
  }
  const std::vector<Substring>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  SubstringKey Key(std::size_t e) const { return entries_[e].key; }
  // 1 + the entry's index, 0 for a substring that is no entry.
  std::size_t Place(SubstringId id) const { return placeOfId_[id]; }
  bool Contains(SubstringId id) const { return placeOfId_[id] != 0; }
  bool ContainsKey(SubstringKey key) const { return places_.Contains(key); }

 private:
  std::vector<Substring> entries_;
  SubstringTable<std::size_t> places_;
  std::vector<std::uint16_t> placeOfId_;  // at most kFirstCandidates entries
};

static_assert(kFirstCandidates < 65536, "an entry's place is stored in 16 bits");

// The corpus's run r parsed with a dictionary.
long ParseRun(const Corpus& corpus, const SubstringIndex& index, const Dictionary& d, std::size_t r,
              std::vector<long>& cost, std::vector<std::uint8_t>& choice) {
  const std::size_t start = corpus.starts[r];
  const auto isEntry = [&](std::size_t i, std::size_t length, SubstringKey) { return d.Contains(index.At(start + i, length)); };
  return ParseText(corpus.Run(r), isEntry, cost, choice);
}

// The whole text parsed with a dictionary: its size in bytes and how often
// each entry is used.
struct Parse {
  long total = 0;
  std::vector<long> uses;
};

void CountUses(const Corpus& corpus, const SubstringIndex& index, const Dictionary& d, std::size_t r,
               const std::vector<std::uint8_t>& choice, long best, Parse& parse) {
  const long weight = corpus.weights[r];
  const std::size_t start = corpus.starts[r];
  parse.total += weight * best;
  const std::size_t size = corpus.starts[r + 1] - start;
  for (std::size_t i = 0; i < size; i += choice[i]) {
    if (choice[i] > 1) parse.uses[d.Place(index.At(start + i, choice[i])) - 1] += weight;
  }
}

Parse ParseCorpus(const Corpus& corpus, const SubstringIndex& index, const Dictionary& d) {
  Parse parse;
  parse.uses.assign(d.size(), 0);
  std::vector<long> cost;
  std::vector<std::uint8_t> choice;
  for (std::size_t r = 0; r < corpus.runs(); ++r) {
    CountUses(corpus, index, d, r, choice, ParseRun(corpus, index, d, r, cost, choice), parse);
  }
  return parse;
}

// What losing each entry would cost: its uses times what the best coding of
// its own characters without it takes beyond its one byte. The parse around
// it might do better, so this is at most the true cost.
std::vector<long> Losses(const Dictionary& d, const Parse& parse) {
  std::vector<long> losses(d.size(), 0);
  std::vector<long> cost;
  std::vector<std::uint8_t> choice;
  for (std::size_t e = 0; e < d.size(); ++e) {
    if (parse.uses[e] == 0) continue;
    const std::string text = TextOfKey(d.Key(e));
    const auto shorter = [&](std::size_t, std::size_t length, SubstringKey key) {
      return length < text.size() && d.ContainsKey(key);
    };
    losses[e] = parse.uses[e] * (ParseText(text, shorter, cost, choice) - 1);
  }
  return losses;
}

// A substring's score, and the substrings in the order of their scores,
// highest first; equal scores by key.
struct Scored {
  long score;
  Substring substring;
};

std::vector<Substring> ByScore(std::vector<Scored> scored, std::size_t count) {
  count = std::min(count, scored.size());
  const auto better = [](const Scored& a, const Scored& b) {
    return a.score != b.score ? a.score > b.score : a.substring.key < b.substring.key;
  };
  std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(count), scored.end(), better);
  std::vector<Substring> best;
  best.reserve(count);
  for (std::size_t i = 0; i < count; ++i) best.push_back(scored[i].substring);
  return best;
}

// A score summed over the occurrences of a substring that do not overlap:
// an occurrence that starts before the last counted one ended is not
// counted. Positions are the corpus's, so occurrences in different runs
// never overlap.
struct Tally {
  long score = 0;
  std::size_t lastEnd = 0;
  void Add(std::size_t start, std::size_t length, long value) {
    if (start < lastEnd) return;
    score += value;
    lastEnd = start + length;
  }
};

std::vector<Scored> Scores(const SubstringIndex& index, const std::vector<Tally>& tallies) {
  std::vector<Scored> scored;
  for (SubstringId id = 0; id < tallies.size(); ++id) {
    if (tallies[id].score > 0) scored.push_back({tallies[id].score, {index.Key(id), id}});
  }
  return scored;
}

// The substrings that would save most on their own: occurrences times the
// bytes each saves.
std::vector<Substring> FirstCandidates(const Corpus& corpus, const SubstringIndex& index) {
  std::vector<Tally> tallies(index.size());
  for (std::size_t r = 0; r < corpus.runs(); ++r) {
    const std::size_t start = corpus.starts[r];
    const std::size_t size = corpus.starts[r + 1] - start;
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t longest = std::min(kPackEntryMax, size - i);
      for (std::size_t length = kPackEntryMin; length <= longest; ++length) {
        tallies[index.At(start + i, length)].Add(start + i, length, corpus.weights[r] * static_cast<long>(length - 1));
      }
    }
  }
  return ByScore(Scores(index, tallies), kFirstCandidates);
}

// Entries ordered by loss, the most useful first; those never used are left out.
std::vector<Substring> UsefulByLoss(const Dictionary& d, const std::vector<long>& losses, std::size_t count) {
  std::vector<Scored> scored;
  for (std::size_t e = 0; e < d.size(); ++e) {
    if (losses[e] > 0) scored.push_back({losses[e], d.entries()[e]});
  }
  return ByScore(std::move(scored), count);
}

// The whole text parsed with a dictionary, and for each substring that is no
// entry, what adding it would save in that parse: at each occurrence, the
// bytes of the best coding of the run less those of the best coding that
// takes the substring there as one byte (prefix cost + 1 + suffix cost).
struct Evaluation {
  Parse parse;
  std::vector<Substring> newcomers;  // the best, highest saving first
  std::vector<long> gains;           // what each would save
};

Evaluation Evaluate(const Corpus& corpus, const SubstringIndex& index, const Dictionary& d, std::size_t count) {
  Evaluation evaluation;
  Parse& parse = evaluation.parse;
  parse.uses.assign(d.size(), 0);
  std::vector<Tally> tallies(index.size());
  std::vector<long> suffix;
  std::vector<std::uint8_t> choice;
  std::vector<long> prefix;
  for (std::size_t r = 0; r < corpus.runs(); ++r) {
    const long best = ParseRun(corpus, index, d, r, suffix, choice);
    CountUses(corpus, index, d, r, choice, best, parse);
    const long weight = corpus.weights[r];
    const std::size_t start = corpus.starts[r];
    const std::size_t size = corpus.starts[r + 1] - start;
    prefix.assign(size + 1, std::numeric_limits<long>::max());
    prefix[0] = 0;
    for (std::size_t i = 0; i < size; ++i) {
      prefix[i + 1] = std::min(prefix[i + 1], prefix[i] + 1);
      const std::size_t longest = std::min(kPackEntryMax, size - i);
      for (std::size_t length = kPackEntryMin; length <= longest; ++length) {
        const SubstringId id = index.At(start + i, length);
        if (d.Contains(id)) {
          prefix[i + length] = std::min(prefix[i + length], prefix[i] + 1);
        } else if (const long saved = best - (prefix[i] + 1 + suffix[i + length]); saved > 0) {
          tallies[id].Add(start + i, length, weight * saved);
        }
      }
    }
  }
  evaluation.newcomers = ByScore(Scores(index, tallies), count);
  for (const Substring& s : evaluation.newcomers) evaluation.gains.push_back(tallies[s.id].score);
  return evaluation;
}

// Prunes the first candidates down to the dictionary's size.
std::vector<Substring> Prune(const Corpus& corpus, const SubstringIndex& index, std::vector<Substring> entries) {
  while (true) {
    const Dictionary d(index, std::move(entries));
    const std::vector<long> losses = Losses(d, ParseCorpus(corpus, index, d));
    const std::size_t size = d.size();
    const std::size_t keep =
        size > kPackEntries ? std::max(kPackEntries, size - std::max<std::size_t>(1, size / kPruneDivisor)) : size;
    entries = UsefulByLoss(d, losses, keep);
    if (size <= kPackEntries && entries.size() == size) return entries;
  }
}

// Swaps the weakest entries for the best newcomers while the text shrinks.
std::vector<Substring> Refine(const Corpus& corpus, const SubstringIndex& index, std::vector<Substring> entries) {
  std::size_t batch = kFirstSwapBatch;
  Dictionary d(index, std::move(entries));
  Evaluation current = Evaluate(corpus, index, d, kFirstSwapBatch);
  for (int round = 0; round < kSwapRounds && batch > 0; ++round) {
    const std::vector<long> losses = Losses(d, current.parse);
    // Entries weakest first.
    std::vector<std::size_t> order(d.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      return losses[a] != losses[b] ? losses[a] < losses[b] : d.Key(a) < d.Key(b);
    });
    std::vector<bool> dropped(d.size(), false);
    std::vector<Substring> added;
    std::size_t weakest = 0;
    for (std::size_t k = 0; k < current.newcomers.size() && k < batch; ++k) {
      if (d.size() + added.size() - weakest < kPackEntries) {
        added.push_back(current.newcomers[k]);  // room for one more
        continue;
      }
      if (weakest == order.size() || current.gains[k] <= losses[order[weakest]]) break;
      dropped[order[weakest++]] = true;
      added.push_back(current.newcomers[k]);
    }
    if (added.empty()) break;
    std::vector<Substring> next;
    for (std::size_t i = 0; i < d.size(); ++i) {
      if (!dropped[i]) next.push_back(d.entries()[i]);
    }
    next.insert(next.end(), added.begin(), added.end());
    Dictionary candidate(index, std::move(next));
    Evaluation tried = Evaluate(corpus, index, candidate, kFirstSwapBatch);
    if (tried.parse.total < current.parse.total) {
      d = std::move(candidate);
      current = std::move(tried);
    } else {
      batch /= 2;
    }
  }
  return UsefulByLoss(d, Losses(d, current.parse), kPackEntries);
}

}  // namespace

bool PackableChar(std::uint8_t c, std::uint8_t hiddenChar) { return c >= 32 && c <= 126 && c != hiddenChar; }

std::vector<std::string> BuildPackDictionary(const std::vector<std::string>& texts, std::uint8_t hiddenChar) {
  const Corpus corpus = PackableRuns(texts, hiddenChar);
  const SubstringIndex index(corpus);
  const std::vector<Substring> chosen = Refine(corpus, index, Prune(corpus, index, FirstCandidates(corpus, index)));
  std::vector<std::string> entries;
  entries.reserve(chosen.size());
  for (const Substring& s : chosen) entries.push_back(TextOfKey(s.key));
  return entries;
}

PackEncoder::PackEncoder(const std::vector<std::string>& entries) : codes_(entries.size()) {
  for (std::size_t i = 0; i < entries.size() && i < kPackEntries; ++i) {
    const auto code = static_cast<std::uint8_t>(kFirstPackCode + i);
    if (entries[i].size() == 1) singles_[static_cast<std::uint8_t>(entries[i][0])] = code;
    if (entries[i].size() >= kPackEntryMin && entries[i].size() <= kPackEntryMax) codes_[KeyOf(entries[i])] = code;
  }
}

std::string PackEncoder::Pack(std::string_view text) const {
  std::vector<long> cost;
  std::vector<std::uint8_t> choice;
  ParseText(text, [&](std::size_t, std::size_t, SubstringKey key) { return codes_.Contains(key); }, cost, choice);
  std::string packed;
  packed.reserve(static_cast<std::size_t>(cost[0]));
  for (std::size_t i = 0; i < text.size(); i += choice[i]) {
    if (choice[i] > 1) {
      packed.push_back(static_cast<char>(*codes_.Find(KeyOf(text.substr(i, choice[i])))));
      continue;
    }
    // A character that would read as a code stands as its one-character entry.
    const auto c = static_cast<std::uint8_t>(text[i]);
    packed.push_back(line_format::IsDictionaryCode(c) && singles_[c] != 0 ? static_cast<char>(singles_[c]) : text[i]);
  }
  return packed;
}

}  // namespace selfdoc::authoring
