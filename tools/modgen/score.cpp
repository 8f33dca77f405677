/*
 * Parses score text into a module ready to be written. Each source is read line by line into one
 * shared Score, so names defined in an earlier file can be used in a later one, and a name must be
 * defined before a lane uses it. Lane text is expanded to cells at once, while pattern names in
 * the order list are resolved only after every source is read. Building then synthesizes the
 * samples, numbers the patterns by first use and puts speed, tempo and the loop's jump into free
 * effect slots.
 */
#include "tools/modgen/score.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <stdexcept>

#include "tools/modgen/synth.h"

namespace modgen {
namespace {

// Marks an error in the score text that has no position yet; read_source catches it and adds the
// file name and line number.
struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  for (std::string w; in >> w;) {
    if (w[0] == '#') break;  // a comment; a sharp inside a note is not one
    words.push_back(w);
  }
  return words;
}

// The whole word must be consumed: "12x" stops after 2 of 3 characters and is refused. A failed
// conversion leaves used at 0, which only an empty word would match, hence the second test.
double number(const std::string& w) {
  std::size_t used = 0;
  double v = 0;
  try {
    v = std::stod(w, &used);
  } catch (...) {
    used = 0;
  }
  if (used != w.size() || w.empty()) throw Fault("'" + w + "' is not a number");
  return v;
}

// Accepts a whole value however it is spelled: "6.0" gives 6, "6.5" is a fault. Both bounds are
// inclusive.
int integer(const std::string& w, int lo, int hi) {
  const double v = number(w);
  if (v != static_cast<int>(v) || v < lo || v > hi)
    throw Fault("'" + w + "' must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi));
  return static_cast<int>(v);
}

Wave wave_of(const std::string& w) {
  static const std::map<std::string, Wave> kWaves = {
      {"sine", Wave::Sine},     {"triangle", Wave::Triangle}, {"saw", Wave::Saw},
      {"square", Wave::Square}, {"pulse", Wave::Pulse},       {"noise", Wave::Noise}};
  auto it = kWaves.find(w);
  if (it == kWaves.end()) throw Fault("unknown wave '" + w + "'");
  return it->second;
}

void set_layer(Layer& l, const std::string& key, const std::string& value) {
  // A new numeric setting needs only an entry here; a setting given twice keeps its last value.
  static const std::map<std::string, double Layer::*> kKeys = {
      {"freq", &Layer::freq},     {"to", &Layer::to},     {"sweep", &Layer::sweep},
      {"detune", &Layer::detune}, {"gain", &Layer::gain}, {"width", &Layer::width},
      {"decay", &Layer::decay}};
  auto it = kKeys.find(key);
  if (it == kKeys.end()) throw Fault("unknown layer setting '" + key + "'");
  l.*(it->second) = number(value);
}

void set_recipe(Recipe& r, const std::vector<std::string>& w) {
  if (w[0] == "layer") {
    // The keyword and the wave make two words and each setting adds two, so a valid line has an
    // even count: "layer sine gain 1" has four.
    if (w.size() < 2 || w.size() % 2) throw Fault("layer wants a wave and setting-value pairs");
    Layer l;
    l.wave = wave_of(w[1]);
    for (std::size_t i = 2; i + 1 < w.size(); i += 2) set_layer(l, w[i], w[i + 1]);
    r.layers.push_back(l);
    return;
  }
  if (w[0] == "loop") {
    if (w.size() != 3) throw Fault("loop wants a start and an end in seconds");
    r.loop_from = number(w[1]);
    r.loop_to = number(w[2]);
    return;
  }
  if (w.size() != 2) throw Fault("'" + w[0] + "' wants one value");
  if (w[0] == "volume") {
    r.volume = integer(w[1], 0, 64);
    return;
  }
  if (w[0] == "finetune") {
    r.finetune = integer(w[1], -8, 7);
    return;
  }
  static const std::map<std::string, double Recipe::*> kKeys = {
      {"rate", &Recipe::rate},           {"pitch", &Recipe::pitch},
      {"length", &Recipe::length},       {"attack", &Recipe::attack},
      {"decay", &Recipe::decay},         {"sustain", &Recipe::sustain},
      {"lowpass", &Recipe::lowpass},     {"lowpass_to", &Recipe::lowpass_to},
      {"resonance", &Recipe::resonance}, {"highpass", &Recipe::highpass},
      {"drive", &Recipe::drive},         {"crossfade", &Recipe::crossfade}};
  auto it = kKeys.find(w[0]);
  if (it == kKeys.end()) throw Fault("unknown instrument setting '" + w[0] + "'");
  r.*(it->second) = number(w[1]);
}

struct Drum {
  int instrument;
  int note;
};

// One channel of a pattern as read so far. The instrument stays in force across tokens, phrases
// and further lines of the same lane; 0 means none chosen yet.
struct Lane {
  std::vector<Cell> cells;
  int instrument = 0;
};

// Everything gathered from the sources. Sample numbers in instruments and kit start at 1, so
// number n belongs to recipes[n - 1].
struct Score {
  std::string title;
  int speed = 6, tempo = 125;
  std::vector<Recipe> recipes;
  std::map<std::string, int> instruments;  // name -> sample number
  std::map<std::string, Drum> kit;
  std::map<std::string, std::vector<std::string>> phrases;
  std::map<std::string, std::array<Lane, kChannels>> patterns;
  std::vector<std::string> pattern_order;  // definition order
  std::vector<std::string> orders;
  std::string loop;
};

// Splits the digits into the effect, set through the reference, and the parameter, which is
// returned: "C40" gives effect 12 and parameter 64.
int hex_effect(const std::string& s, int& effect) {
  if (s.size() != 3 || !std::all_of(s.begin(), s.end(), [](char ch) {
        return std::isxdigit(static_cast<unsigned char>(ch)) != 0;
      }))
    throw Fault("effect '" + s + "' wants three hex digits");
  const int v = std::stoi(s, nullptr, 16);
  effect = v >> 8;
  return v & 0xFF;
}

// A cell holds a single effect, so a second one is a fault instead of a silent overwrite. Volume
// set with '!' counts too, as it is stored as effect 0xC.
void put_effect(Cell& c, int effect, int param, const std::string& token) {
  if (c.has_effect()) throw Fault("'" + token + "' gives one row two effects");
  c.effect = effect;
  c.param = param;
}

// Appends the cells of the tokens to the lane, calling itself for phrases. Phrase names,
// instruments and kit names are looked up now, so a later redefinition does not alter cells
// already added.
void add_tokens(Score& score, Lane& lane, const std::vector<std::string>& tokens, int depth) {
  // This also stops a phrase that contains itself, which would otherwise recurse without end.
  if (depth > 8) throw Fault("phrases nest too deep");
  for (const std::string& token : tokens) {
    if (token == "|") continue;
    // The search for modifiers starts past the first character, or at the closing bracket, so that
    // an instrument name may contain modifier characters.
    const std::size_t mods = token.find_first_of("/:~!", token[0] == '[' ? token.find(']') : 1);
    const std::string head = token.substr(0, mods);
    if (head[0] == '$') {
      std::string name = head.substr(1);
      int times = 1;
      // "$riff*3" plays riff three times.
      if (auto star = name.find('*'); star != std::string::npos) {
        times = integer(name.substr(star + 1), 1, 64);
        name = name.substr(0, star);
      }
      auto it = score.phrases.find(name);
      if (it == score.phrases.end()) throw Fault("no phrase named '" + name + "'");
      if (mods != std::string::npos) throw Fault("a phrase takes no modifiers");
      // The same lane is passed down, so an instrument chosen inside the phrase still holds after
      // it.
      for (int i = 0; i < times; ++i) add_tokens(score, lane, it->second, depth + 1);
      continue;
    }
    if (head[0] == '[') {
      const std::string name = head.substr(1, head.size() - 2);
      if (head.back() != ']' || !score.instruments.count(name))
        throw Fault("no instrument named '" + name + "'");
      lane.instrument = score.instruments[name];
      continue;
    }
    Cell first;
    if (head == "=") {
      // The parameter stays 0, making this C00, which sets the volume to 0 without a new note.
      first.effect = 0xC;
    } else if (head != ".") {
      // Notes are tried before kit names, which is why the kit statement refuses a name that
      // parses as a note.
      if (int note = parse_note(head); note >= 0) {
        if (lane.instrument == 0) throw Fault("note '" + head + "' before any [instrument]");
        first.note = note;
        first.sample = lane.instrument;
      } else if (auto drum = score.kit.find(head); drum != score.kit.end()) {
        // A kit hit brings its own instrument and leaves the lane's choice alone, so the next
        // plain note sounds as before.
        first.note = drum->second.note;
        first.sample = drum->second.instrument;
      } else {
        throw Fault("'" + head + "' is neither a note nor a kit name");
      }
    }
    int rows = 1;
    int every_effect = 0, every_param = 0;
    bool every = false;
    // Modifiers may come in any order, and each argument runs up to the next modifier. "c-2/4:A01"
    // makes four rows with the effect on the first alone; "c-2/4~A01" puts it on all four.
    for (std::size_t at = mods; at != std::string::npos && at < token.size();) {
      const char kind = token[at];
      const std::size_t end = token.find_first_of("/:~!", at + 1);
      const std::string arg = token.substr(at + 1, end == std::string::npos ? end : end - at - 1);
      if (kind == '/') {
        rows = integer(arg, 1, kRows);
      } else if (kind == '!') {
        put_effect(first, 0xC, integer(arg, 0, 64), token);
      } else {
        int effect = 0;
        const int param = hex_effect(arg, effect);
        if (kind == ':') {
          put_effect(first, effect, param, token);
        } else {
          every = true;
          every_effect = effect;
          every_param = param;
          put_effect(first, effect, param, token);
        }
      }
      at = end;
    }
    lane.cells.push_back(first);
    // The remaining rows carry no note, so the first one is not struck again.
    for (int i = 1; i < rows; ++i) {
      Cell c;
      if (every) put_effect(c, every_effect, every_param, token);
      lane.cells.push_back(c);
    }
  }
}

// Adds one source to the score. A statement is read according to the block it stands in, and that
// block and the line count start afresh with each source.
void read_source(Score& score, const Source& src) {
  std::istringstream in(src.text);
  std::string line;
  int number_of_line = 0;
  enum { Top, InInstrument, InPattern } where = Top;
  std::string pattern;
  try {
    while (std::getline(in, line)) {
      ++number_of_line;
      const auto w = words_of(line);
      if (w.empty()) continue;
      const std::string& key = w[0];
      const auto rest = std::vector<std::string>(w.begin() + 1, w.end());
      if (key == "title") {
        // Taken from the raw line and not from the words, so spacing and '#' inside a title are
        // kept.
        const auto start = line.find_first_not_of(" \t", line.find("title") + 5);
        score.title = start == std::string::npos ? "" : line.substr(start);
        where = Top;
      } else if (key == "speed" || key == "tempo") {
        if (rest.size() != 1) throw Fault(key + " wants one value");
        (key == "speed" ? score.speed : score.tempo) =
            key == "speed" ? integer(rest[0], 1, 31) : integer(rest[0], 32, 255);
        where = Top;
      } else if (key == "instrument") {
        if (rest.size() != 1) throw Fault("instrument wants a name");
        if (score.instruments.count(rest[0])) throw Fault("instrument '" + rest[0] + "' again");
        if (score.recipes.size() == kSamples) throw Fault("more than 31 instruments");
        score.recipes.push_back({});
        score.recipes.back().name = rest[0];
        // Taken after the push, so the first instrument gets number 1 and 0 stays free to mean
        // none.
        score.instruments[rest[0]] = static_cast<int>(score.recipes.size());
        where = InInstrument;
      } else if (key == "kit") {
        if (rest.size() != 3) throw Fault("kit wants a name, an instrument and a note");
        auto it = score.instruments.find(rest[1]);
        if (it == score.instruments.end()) throw Fault("no instrument named '" + rest[1] + "'");
        const int note = parse_note(rest[2]);
        if (note < 0) throw Fault("'" + rest[2] + "' is not a note");
        // These characters are consumed earlier in add_tokens, so a kit name holding one could be
        // misread in a lane.
        if (parse_note(rest[0]) >= 0 || rest[0].find_first_of("/:~!$[.=|") != std::string::npos)
          throw Fault("kit name '" + rest[0] + "' would read as another token");
        score.kit[rest[0]] = {it->second, note};
        where = Top;
      } else if (key == "define") {
        if (rest.empty()) throw Fault("define wants a name");
        // The tokens are stored unchecked; a mistake in them is reported at the lane line that
        // uses the phrase.
        score.phrases[rest[0]] = std::vector<std::string>(rest.begin() + 1, rest.end());
        where = Top;
      } else if (key == "pattern") {
        if (rest.size() != 1) throw Fault("pattern wants a name");
        if (score.patterns.count(rest[0])) throw Fault("pattern '" + rest[0] + "' again");
        pattern = rest[0];
        // Creates the entry even if no lane follows, so an empty pattern can be ordered as 64
        // silent rows.
        score.patterns[pattern];
        score.pattern_order.push_back(pattern);
        where = InPattern;
      } else if (key == "order") {
        // Several order lines, also from different sources, join into one list.
        score.orders.insert(score.orders.end(), rest.begin(), rest.end());
        where = Top;
      } else if (key == "loop" && where != InInstrument) {
        // Inside an instrument the same word sets the sample's loop points and goes to set_recipe
        // instead.
        if (rest.size() != 1) throw Fault("loop wants a pattern name");
        score.loop = rest[0];
        where = Top;
      } else if (where == InInstrument) {
        set_recipe(score.recipes.back(), w);
      } else if (where == InPattern && key.size() == 2 && key[1] == ':' && key[0] >= '1' &&
                 key[0] <= '4') {
        // Lines for the same channel append, so a lane may be split over several. Only an excess
        // can be detected here; a short lane is found in build_module.
        add_tokens(score, score.patterns[pattern][key[0] - '1'], rest, 0);
        if (score.patterns[pattern][key[0] - '1'].cells.size() > kRows)
          throw Fault("lane " + key.substr(0, 1) + " of pattern '" + pattern + "' passes 64 rows");
      } else {
        throw Fault("unknown statement '" + key + "'");
      }
    }
  } catch (const Fault& f) {
    throw std::runtime_error(src.name + ":" + std::to_string(number_of_line) + ": " + f.what());
  } catch (const std::invalid_argument& f) {
    throw std::runtime_error(src.name + ":" + std::to_string(number_of_line) + ": " + f.what());
  }
}

// Puts an effect into the first channel of the row that has none.
void place(Pattern& p, int row, int effect, int param, const std::string& what) {
  // Channels are tried from the first up, and only effect and parameter change, so a note in the
  // chosen cell survives.
  for (Cell& c : p[row])
    if (!c.has_effect()) {
      c.effect = effect;
      c.param = param;
      return;
    }
  throw std::runtime_error("no free effect slot for " + what);
}

}  // namespace

Module build_module(const std::vector<Source>& sources) {
  Score score;
  for (const Source& s : sources) read_source(score, s);
  if (score.orders.empty()) throw std::runtime_error("the score has no order list");

  Module m;
  m.title = score.title;
  for (std::size_t i = 0; i < score.recipes.size(); ++i) {
    try {
      // Slot i holds sample number i + 1, matching the numbers already stored in the cells.
      m.samples[i] = synthesize(score.recipes[i]);
    } catch (const std::invalid_argument& e) {
      throw std::runtime_error(e.what());
    }
  }

  // Patterns are numbered by first use: the order "a b a" gives 0 1 0 and stores two patterns. One
  // that is never ordered is left out, and its row counts go unchecked.
  std::map<std::string, int> numbers;
  for (const std::string& name : score.orders) {
    auto it = score.patterns.find(name);
    if (it == score.patterns.end())
      throw std::runtime_error("order names no pattern '" + name + "'");
    if (!numbers.count(name)) {
      Pattern p{};
      for (int ch = 0; ch < kChannels; ++ch) {
        const auto& cells = it->second[ch].cells;
        // An empty lane is allowed and leaves its channel silent.
        if (!cells.empty() && cells.size() != kRows)
          throw std::runtime_error("lane " + std::to_string(ch + 1) + " of pattern '" + name +
                                   "' holds " + std::to_string(cells.size()) + " rows, not 64");
        for (std::size_t r = 0; r < cells.size(); ++r) p[r][ch] = cells[r];
      }
      numbers[name] = static_cast<int>(m.patterns.size());
      m.patterns.push_back(p);
    }
    m.orders.push_back(numbers[name]);
  }

  // Both use effect F, which players tell apart by value: below 32 is speed, otherwise tempo. The
  // ranges read_source allows, 1 to 31 and 32 to 255, keep them distinct. Row 0 of the first
  // ordered pattern therefore needs two free effect slots.
  place(m.patterns[m.orders[0]], 0, 0xF, score.speed, "the speed");
  place(m.patterns[m.orders[0]], 0, 0xF, score.tempo, "the tempo");
  if (!score.loop.empty()) {
    // The jump targets a position in the order list, not a pattern number, and takes the first
    // place the pattern appears.
    auto first = std::find(score.orders.begin(), score.orders.end(), score.loop);
    if (first == score.orders.end())
      throw std::runtime_error("loop names '" + score.loop + "', which is not in the order list");
    // The jump belongs to the last place only: a pattern played earlier too
    // gets a copy of its own there.
    const int last = m.orders.back();
    // With the order "a b a" looping to b, pattern 0 is played twice, so its copy becomes pattern
    // 2, the orders become 0 1 2 and only the copy gets the jump to position 1.
    if (std::count(m.orders.begin(), m.orders.end(), last) > 1) {
      m.patterns.push_back(m.patterns[last]);
      m.orders.back() = static_cast<int>(m.patterns.size()) - 1;
    }
    place(m.patterns[m.orders.back()], kRows - 1, 0xB,
          static_cast<int>(first - score.orders.begin()), "the loop's jump");
  }
  return m;
}

}  // namespace modgen
