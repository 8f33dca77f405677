// Bytes sent to the terminal for the same screen changes: our renderer
// against ncurses. The screen states are the real reader's (the first
// volume's build, on the shipped data file), captured at every moment the
// terminal back end would show them while a headless run plays a user's
// keys. Both sides are fed the same states in the same order; ncurses gets
// each state's changed cells through mvadd_wch with the same colours (pairs
// of the same xterm-256 indices) and one refresh per state, writing to a
// file, whose growth is the count. ncurses's set-up and first clear are left
// out; our first frame's clear is counted.
//
// bench_screen_bytes [NAME]   (only the changes whose name starts with NAME;
//                              run from anywhere: it reads the shipped files)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/curses_sink.h"
#include "dos/conio.h"
#include "dos/cp437.h"
#include "dos/headless.h"
#include "dos/palette.h"
#include "dos/renderer.h"
#include "issue/QMR7.h"
#include "reader/reader.h"

namespace {

struct State {
  std::vector<uint16_t> cells;
  dos::Screen screen;  // cells point into `cells`
  unsigned delay = 0;  // the delay that began right after it was shown, 0 none
  size_t raw = 0;      // its place among all the states recorded
  std::chrono::steady_clock::time_point at;  // when it was shown
  bool waited = false;  // the program waited (a delay, idle, for a key) after it
};

// A headless back end that keeps every state presented to it.
class Recorder : public dos::Headless {
 public:
  explicit Recorder(std::vector<State>& states) : states_(states) {
    on_delay([this](unsigned ms) {
      if (!states_.empty()) states_.back().delay = ms;
    });
  }
  void present(const dos::Screen& screen) override {
    State s;
    s.cells.assign(screen.cells, screen.cells + VIDEO_COLS * VIDEO_ROWS);
    s.screen = screen;
    // A state equal to the one before shows nothing new to either side.
    if (states_.empty() || !Same(states_.back(), s)) {
      s.raw = states_.size();
      s.at = std::chrono::steady_clock::now();
      states_.push_back(std::move(s));
    }
    Headless::present(screen);
  }

 protected:
  void wait(int timeout_ms) override {
    if (timeout_ms != 0 && !states_.empty()) states_.back().waited = true;
    Headless::wait(timeout_ms);
  }

 private:
  static bool Same(const State& a, const State& b) {
    const dos::Screen &x = a.screen, &y = b.screen;
    return a.cells == b.cells && x.rows == y.rows && x.cursor_col == y.cursor_col &&
           x.cursor_row == y.cursor_row && x.cursor_shape == y.cursor_shape &&
           x.pointer_shown == y.pointer_shown &&
           (!x.pointer_shown || (x.pointer_col == y.pointer_col && x.pointer_row == y.pointer_row));
  }
  std::vector<State>& states_;
};

using Script = std::function<void(dos::Headless&)>;

std::vector<State> Record(const Script& script) {
  std::vector<State> states;
  {
    Recorder h(states);
    script(h);
    h.run(reader_main);
  }
  for (State& s : states) s.screen.cells = s.cells.data();
  return states;
}

// The states as the terminal back end sends them: a frame at most every
// 10 ms of the run's real time, the last one pending sent before the
// program waits.
std::vector<State> Merged(const std::vector<State>& states) {
  constexpr auto kFrame = std::chrono::milliseconds(10);
  std::vector<State> sent;
  std::chrono::steady_clock::time_point next{};
  const State* pending = nullptr;
  for (const State& s : states) {
    if (s.at >= next) {
      sent.push_back(s);
      next = s.at + kFrame;
      pending = nullptr;
    } else {
      pending = &s;
    }
    if (s.waited && pending) {
      sent.push_back(*pending);
      pending = nullptr;
    }
  }
  if (pending) sent.push_back(*pending);
  for (State& s : sent) s.screen.cells = s.cells.data();
  return sent;
}

// Our renderer, as the terminal back end drives it on an 80x50 terminal.
class Ours {
 public:
  explicit Ours(dos::ColorDepth depth) : renderer_(Options(depth)) {
    renderer_.set_terminal_size(VIDEO_COLS, VIDEO_ROWS);
  }
  size_t Feed(const State& s) {
    out_.clear();
    renderer_.frame(s.screen, out_);
    return out_.size();
  }
  const std::string& Last() const { return out_; }

 private:
  static dos::Renderer::Options Options(dos::ColorDepth depth) {
    dos::Renderer::Options o;
    o.colors = depth;
    return o;
  }
  dos::Renderer renderer_;
  std::string out_;
};

struct Figures {
  size_t truecolor = 0, xterm256 = 0, ncurses = 0;
  int states = 0;
};

// Feeds all states to each side and adds up the bytes of the states with
// index >= first (those the action under test produced) that `pick` accepts.
Figures Measure(const std::vector<State>& states, size_t first,
                const std::function<bool(const State&)>& pick = nullptr) {
  Figures f;
  Ours tc(dos::ColorDepth::kTrueColor), x256(dos::ColorDepth::kXterm256);
  CursesSink nc;
  for (size_t i = 0; i < states.size(); ++i) {
    const dos::Screen& sc = states[i].screen;
    const size_t a = tc.Feed(states[i]), b = x256.Feed(states[i]),
                 c = nc.Feed(sc, sc.cursor_shape == _NOCURSOR, sc.cursor_shape == _SOLIDCURSOR);
    if (i < first || (pick && !pick(states[i]))) continue;
    // BENCH_DUMP=PREFIX keeps the counted bytes of each side, to see where they differ.
    if (const char* dump = std::getenv("BENCH_DUMP")) {
      std::FILE* o = std::fopen((std::string(dump) + ".ours").c_str(), "ab");
      std::FILE* n = std::fopen((std::string(dump) + ".ncurses").c_str(), "ab");
      if (o && n) {
        std::fwrite(x256.Last().data(), 1, x256.Last().size(), o);
        const std::string theirs = nc.Last();
        std::fwrite(theirs.data(), 1, theirs.size(), n);
      }
      if (o) std::fclose(o);
      if (n) std::fclose(n);
    }
    f.truecolor += a;
    f.xterm256 += b;
    f.ncurses += c;
    ++f.states;
  }
  return f;
}

// The states of a prefix of the script with an action after it, and how
// many of them the prefix alone shows: the run is deterministic, so the
// longer run begins with the shorter one's states.
std::pair<std::vector<State>, size_t> RecordAfter(const Script& prefix, const Script& action) {
  const size_t before = Record(prefix).size();
  return {Record([&](dos::Headless& h) {
            prefix(h);
            action(h);
          }),
          before};
}

// The states an action adds after a prefix of the script.
// merged: the states as the terminal back end sends them (see Merged).
Figures Action(const Script& prefix, const Script& action,
               const std::function<bool(const State&)>& pick = nullptr, bool merged = false) {
  auto [all, before] = RecordAfter(prefix, action);
  if (!merged) return Measure(all, before, pick);
  all = Merged(all);
  size_t first = 0;
  while (first < all.size() && all[first].raw < before) ++first;
  return Measure(all, first, pick);
}

const char* only = "";

// One line of the table. per: the figures are divided by it (0: by the
// number of states counted). Skipped unless its name starts with `only`.
void Row(const char* what, const std::function<Figures()>& measure, int per = 1) {
  const char* name = what;
  while (*name == ' ') ++name;
  if (std::strncmp(name, only, std::strlen(only)) != 0) return;
  const Figures f = measure();
  const double n = per ? per : std::max(f.states, 1);
  std::printf("%-34s %6d %10.0f %10.0f %10.0f %8.2f\n", what, f.states, f.truecolor / n,
              f.xterm256 / n, f.ncurses / n,
              f.ncurses ? double(f.xterm256) / double(f.ncurses) : 0.0);
  std::fflush(stdout);
}

// The renderer's own cost for one screen change: frames alternating between
// the state before a change and the state after it (a step and the step
// back, each a frame of the same kind), best of five rounds, in µs a frame;
// with a checksum of every byte written, which a change of the renderer's
// speed must keep.
void Cost(const char* what, const Script& prefix, const Script& action) {
  if (std::strncmp(what, only, std::strlen(only)) != 0) return;
  const auto [states, before] = RecordAfter(prefix, action);
  if (before == 0 || before >= states.size()) return;
  const State &a = states[before - 1], &b = states.back();
  constexpr int kFrames = 20000;
  double best = 1e9;
  uint64_t sum = 0;
  size_t bytes = 0;
  // Round 0 takes the checksum, untimed; the others are timed.
  for (int round = 0; round <= 5; ++round) {
    dos::Renderer r(dos::Renderer::Options{dos::ColorDepth::kXterm256});
    r.set_terminal_size(VIDEO_COLS, VIDEO_ROWS);
    std::string out;
    r.frame(a.screen, out);
    uint64_t h = 1469598103934665603ull;
    bytes = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      out.clear();
      r.frame((i % 2 ? a : b).screen, out);
      bytes += out.size();
      if (round == 0)
        for (const char c : out) h = (h ^ uint8_t(c)) * 1099511628211ull;
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (round == 0) {
      sum = h;
      continue;
    }
    best = std::min(best, std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames);
  }
  std::printf("%-34s %8.2f µs a frame, %6.1f bytes a frame (bytes out: %016llx)\n", what, best,
              double(bytes) / kFrames, static_cast<unsigned long long>(sum));
}

void GoTo(dos::Headless& h, int menu, int item) {
  for (int m = 1; m < menu; ++m) h.ext(77);
  for (int s = 1; s < item; ++s) h.ext(80);
}

}  // namespace

int main(int argc, char** argv) {
  // With an argument: only the screen changes whose name starts with it.
  only = argc > 1 ? argv[1] : "";
  reader::volume = &QMR7;
  std::setlocale(LC_ALL, "C.UTF-8");
  if (chdir(QM_ISSUE_DIR) != 0) {
    std::perror(QM_ISSUE_DIR);
    return 1;
  }
  if (access(QMR7.datafile1, R_OK) != 0) {
    std::fprintf(stderr, "%s/%s is missing: build the volumes first\n", QM_ISSUE_DIR,
                 QMR7.datafile1);
    return 1;
  }
  const Script none = [](dos::Headless&) {};

  std::printf("Bytes to an 80x50 terminal, reader %s on its shipped data file.\n", QMR7.datafile1);
  std::printf(
      "ratio = ours (xterm-256) / ncurses (xterm-256color); at or below 1 is the goal.\n\n");
  std::printf("%-34s %6s %10s %10s %10s %8s\n", "screen change", "states", "ours 24bit", "ours 256",
              "ncurses", "ratio");

  // The pager's article and the first piece of the build.
  std::pair<int, int> article{0, 0}, piece{0, 0};
  for (int m = 0; m < QMR7.MENUS; ++m)
    for (int s = 0; s < QMR7.NumSelect[m]; ++s) {
      if (QMR7.Kinds[m][s] == ItemKind::Article && !article.first) article = {m + 1, s + 1};
      if (QMR7.Kinds[m][s] == ItemKind::Ansi && !piece.first) piece = {m + 1, s + 1};
    }
  const Script right = [](dos::Headless& h) { h.ext(77); };
  const Script down = [](dos::Headless& h) { h.ext(80); };
  const Script enter = [](dos::Headless& h) { h.key(13); };
  const Script to_article = [&](dos::Headless& h) { GoTo(h, article.first, article.second); };
  const Script open_article = [&](dos::Headless& h) {
    to_article(h);
    h.key(13);
  };
  auto to = [](int m, int s) -> Script { return [=](dos::Headless& h) { GoTo(h, m, s); }; };

  // The settled menu screen drawn on a blank terminal.
  Row("whole menu screen", [&] { return Measure({Record(none).back()}, 0); });
  Row("start-up to the settled menu", [&] { return Measure(Record(none), 0); });
  Row("highlight move (Down)", [&] { return Action(none, down); });
  // Round a menu of eight items.
  Row(
      "  mean of 8 moves round menu 2",
      [&] {
        return Action(right, [](dos::Headless& h) {
          for (int i = 0; i < 8; ++i) h.ext(80);
        });
      },
      8);
  // A menu change: erase, the wait, the box growing from the centre.
  Row("menu change (Right), whole", [&] { return Action(none, right); });
  Row(
      "  one frame of the growing box",
      [&] { return Action(none, right, [](const State& st) { return st.delay == 8; }); }, 0);
  Row("pager opened (from the menu)", [&] { return Action(to_article, enter); });
  Row("pager line step (Down)", [&] { return Action(open_article, down); });
  Row("pager page step (PgDn)",
      [&] { return Action(open_article, [](dos::Headless& h) { h.ext(81); }); });
  Row("pager back to the menu (Esc)",
      [&] { return Action(open_article, [](dos::Headless& h) { h.key(27); }); });
  // An ANSI piece shows a state after every byte; the terminal receives
  // them merged (one frame per 10 ms at most, the last before a wait).
  Row("first ANSI piece, to its prompt",
      [&] { return Action(to(piece.first, piece.second), enter, nullptr, true); });
  Row("every ANSI piece, to its prompt", [&] {
    Figures all;
    for (int m = 0; m < QMR7.MENUS; ++m)
      for (int s = 0; s < QMR7.NumSelect[m]; ++s) {
        if (QMR7.Kinds[m][s] != ItemKind::Ansi) continue;
        const Figures f = Action(to(m + 1, s + 1), enter, nullptr, true);
        all.truecolor += f.truecolor;
        all.xterm256 += f.xterm256;
        all.ncurses += f.ncurses;
        all.states += f.states;
      }
    return all;
  });
  Row("  (first piece, a frame per byte)",
      [&] { return Action(to(piece.first, piece.second), enter); });

  std::printf("\nThe renderer's cost (256 colours; the checksum is of the bytes written)\n");
  Cost("pager line step (Down, Up)", open_article, down);
  Cost("pager page step (PgDn, PgUp)", open_article, [](dos::Headless& h) { h.ext(81); });
  Cost("highlight move (Down, Up)", none, down);
  return 0;
}
