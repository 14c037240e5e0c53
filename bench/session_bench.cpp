// A session of dense use of the main window, as a user works: lookups typed
// key by key, range queries over a tenth of the records, sentence pairs
// saved, pairs corrected in the edit panel and small sentence files
// imported, one after the other, at 100,000 and at 1,000,000 sentence pairs.
// After a warm-up (every gesture made once, every grid loaded, then a
// minute of the session's gestures, ZUVO_SESSION_WARMUP_SECONDS) the
// process's resident memory, the heap the program holds and what the
// allocator keeps free are sampled at intervals, each sample with the median
// of a fixed keystroke (an input found nowhere, which scans every grid).
//
// The session lasts ZUVO_SESSION_SECONDS seconds (600 unless set) and is
// sampled every ZUVO_SESSION_SAMPLE_SECONDS (30 unless set); each sample is
// written to the error stream as it is taken. Counters: the resident memory
// after warm-up, at the end and at its peak, its growth over the session
// and over its second half, the heap in use and kept free at the end, and
// the probe keystroke's median at the start and at the end of the session,
// beside the median of every lookup keystroke of the first and last sample
// intervals. ZUVO_SESSION_ONLY (lookups, saves, edits, range or imports)
// makes that one kind of gesture alone after the warm-up.
//
// With ZUVO_SESSION_FULL_DISK=N, one save gesture in N of each kind (a
// pair saved, a pair corrected in the edit panel, a file imported) meets a
// full disk: the disk fills as the gesture begins, its save is refused and
// told, the disk is freed and the same press is made again, which saves.
// Without it no save fails, as before.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/FrmLexaro.h"
#include "bench_folder.h"
#include "big_dictionary.h"
#include "memory.h"
#include "platform/scripted_dialogs.h"
#include "platform/user.h"
#include "sentence_pair.h"
#include "store/grid_arena.h"
#include "support/full_disk.h"

namespace zuvo {
namespace {

using Clock = std::chrono::steady_clock;

double seconds(const char* name, double otherwise) {
  const char* v = std::getenv(name);
  if (!v || !*v) return otherwise;
  const double s = std::atof(v);
  return s > 0 ? s : otherwise;
}

double msSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Sample {
  double at = 0;  // seconds after warm-up
  double residentMb = 0, heapMb = 0, keptFreeMb = 0, probeMs = 0, keysMs = 0;
  // The allocator's arenas: how many, the memory the main one and the
  // others took from the system; and the grid arenas' chunks.
  int arenas = 0;
  double mainArenaMb = 0, otherArenasMb = 0, gridChunksMb = 0;
  // SQLite's page caches of the main window's stores.
  double pageCachesMb = 0;
  long gestures = 0, refusals = 0;
};

constexpr double kMb = 1024.0 * 1024.0;

// Each arena's memory taken from the system, as malloc_info tells it.
std::vector<double> arenaSystemMb() {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = ::open_memstream(&text, &size);
  if (!out) return {};
  ::malloc_info(0, out);
  std::fclose(out);
  const std::string xml(text, size);
  std::free(text);
  std::vector<double> arenas;
  for (size_t at = 0; (at = xml.find("<heap nr=", at)) != std::string::npos;) {
    const size_t end = xml.find("</heap>", at);
    const size_t current = xml.find("<system type=\"current\" size=\"", at);
    if (current == std::string::npos || current > end) break;
    arenas.push_back(std::atof(xml.c_str() + current + 29) / kMb);
    at = end;
  }
  return arenas;
}

Sample memoryNow(FrmLexaro& f) {
  Sample s;
  // One store of each group: a group's files share a connection.
  for (const DataSource* d : {&f.Data1, &f.Data3, &f.Data6}) s.pageCachesMb += static_cast<double>(d->pageCacheBytes()) / kMb;
  s.residentMb = bench::residentMegabytes();
  const struct mallinfo2 m = ::mallinfo2();
  s.heapMb = static_cast<double>(m.uordblks + m.hblkhd) / kMb;
  s.keptFreeMb = static_cast<double>(m.fordblks) / kMb;
  const std::vector<double> arenas = arenaSystemMb();
  s.arenas = static_cast<int>(arenas.size());
  for (size_t i = 0; i < arenas.size(); ++i) (i ? s.otherArenasMb : s.mainArenaMb) += arenas[i];
  s.gridChunksMb = static_cast<double>(GridArena::mappedInProcess()) / kMb;
  return s;
}

class Session {
 public:
  // With `fullEvery` N, one save gesture in N of each kind meets the full
  // disk `disk`.
  Session(const std::filesystem::path& dir, int pairs, testing::FullDisk* disk = nullptr, int fullEvery = 0)
      : program_(dir), f_(program_.main), pairs_(pairs), files_(bench::benchFolder("session-files")), disk_(disk),
        fullEvery_(disk ? fullEvery : 0) {
    std::filesystem::create_directories(files_);
  }

  // One lookup typed key by key from an empty input, each key timed.
  void lookUp(TextView input) {
    program_.app.event([&] { f_.RichTextBox16.setText(u""); });
    for (size_t i = 0; i < input.size(); ++i) {
      const auto start = Clock::now();
      if (!program_.user.type(f_.RichTextBox16, input.substr(i, 1))) fail("the input box took no keystroke");
      keys_.push_back(msSince(start));
    }
    ++gestures_;
  }

  // The fixed keystroke: "x" after "nada", found nowhere.
  double probe() {
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
      program_.app.event([&] { f_.RichTextBox16.setText(u""); });
      program_.user.type(f_.RichTextBox16, u"nada");
      const auto start = Clock::now();
      if (!program_.user.type(f_.RichTextBox16, u"x")) fail("the input box took no keystroke");
      t.push_back(msSince(start));
    }
    return median(t);
  }

  void rangeQuery(TextView input) {
    program_.app.event([&] {
      f_.RichTextBox16.setText(input);
      f_.RangeQueryGuard = u"0";
    });
    program_.app.event([&] { f_.Command17_Click(); });
    ++gestures_;
  }

  void save() {
    const Text k = NumText(++saved_);
    const Text zh = u"会话中保存的第" + k + u"句。", es = u"Frase guardada en la sesión " + k + u".";
    const bool full = meetsFullDisk(kSave);
    bench::saveSentencePair(program_, zh, es);
    if (full && refused()) bench::saveSentencePair(program_, zh, es);
    ++gestures_;
  }

  // The pair of a lookup corrected in the edit panel: its Spanish sentence
  // typed anew and saved.
  void edit(int pair) {
    const Text n = NumText(pair);
    // A full disk refuses the lookup's keystrokes too where they save an
    // edit still pending (the edit before this one, saved as the sentence
    // store moves).
    const bool full = meetsFullDisk(kEdit);
    lookUp(u"这是第" + n + u"个句子。");
    program_.user.click(f_.Command24);
    if (full && !f_.Text41.Visible && refused()) program_.user.click(f_.Command24);
    if (!f_.Text41.Visible) fail("the edit panel did not open");
    const int64_t length = static_cast<int64_t>(f_.Text41.text().size());
    program_.user.select(f_.Text41, 0, length);
    program_.user.type(f_.Text41, u"Esta es la frase número " + n + u", corregida " + NumText(++edited_) + u".");
    program_.user.click(f_.Command9);
    if (full && f_.Command9.Visible && refused()) program_.user.click(f_.Command9);
    if (f_.Command9.Visible) fail("the edit panel did not close");
    ++gestures_;
  }

  // A file of `lines` sentence pairs imported through the batch buttons.
  void import(int lines) {
    const int k = ++imported_;
    const auto file = files_ / ("lote" + std::to_string(k) + ".txt");
    {
      std::ofstream out(file, std::ios::binary);
      for (int i = 0; i < lines; ++i) {
        const Text n = NumText(k) + u"-" + NumText(i);
        out << toGbk(u"这是导入的第" + n + u"句。/Frase importada " + n + u".\r\n");
      }
    }
    program_.app.event([&] { f_.Command11.setValue(true); });  // PLT
    program_.dialogs.fileAnswers.push_back(fromUtf8(file.string()));
    program_.app.event([&] { f_.Command58.setValue(true); });
    const bool full = meetsFullDisk(kImport);
    program_.app.event([&] { f_.Command58.setValue(true); });
    if (full && refused()) program_.app.event([&] { f_.Command58.setValue(true); });
    if (program_.dialogs.messages.empty() || program_.dialogs.messages.back().prompt.find(u"恭喜您") == Text::npos)
      fail("the import did not succeed");
    program_.dialogs.messages.clear();
    std::filesystem::remove(file);
    ++gestures_;
  }

  // One round of gestures: three lookups, a save and an edit; every third
  // round a range query, every fiftieth an import of 200 pairs (the
  // records a user adds stay a small part of what the session keeps, so
  // that what grows is what the program keeps, not the dictionary). With
  // `only` one kind of gesture (0 lookups, 1 saves, 2 edits, 3 range
  // queries, 4 imports) is made, once a round.
  void round(int only = -1) {
    const int r = ++rounds_;
    auto makes = [&](int kind, int every) { return only < 0 ? r % every == 0 : only == kind; };
    std::uniform_int_distribution<int> pick(0, pairs_ - 1);
    if (makes(0, 1))
      timed(0, [&] {
        lookUp(u"frase número " + NumText(pick(random_)) + u".");
        lookUp(u"palabra" + NumText(pick(random_)));
        lookUp(u"词" + NumText(pick(random_)));
      });
    if (makes(1, 1)) timed(1, [&] { save(); });
    if (makes(2, 1)) timed(2, [&] { edit(pick(random_)); });
    if (makes(3, 3)) timed(3, [&] { rangeQuery(u"grupo" + NumText(r % 10)); });
    if (makes(4, 50)) timed(4, [&] { import(200); });
    if (!program_.dialogs.messages.empty()) fail(toUtf8(program_.dialogs.messages.front().prompt));
  }

  // The time each kind of gesture took in all, in seconds: lookups, saves,
  // edits, range queries, imports.
  std::array<double, 5> spent{};

  std::vector<double> takeKeys() { return std::exchange(keys_, {}); }
  // Saves refused by the full disk, each then made again.
  long refusals() const { return refusals_; }
  FrmLexaro& main() { return f_; }
  long gestures() const { return gestures_; }
  const std::string& failed() const { return failed_; }

 private:
  template <class F>
  void timed(size_t kind, F f) {
    const auto start = Clock::now();
    f();
    spent[kind] += msSince(start) / 1000;
  }
  void fail(const std::string& why) {
    if (failed_.empty()) failed_ = why;
  }
  // The kinds of save gesture, each meeting the full disk in its own turn.
  enum SaveKind { kSave, kEdit, kImport };
  // True when this save gesture meets the full disk: the disk is full now.
  bool meetsFullDisk(SaveKind kind) {
    if (!fullEvery_ || ++saveGestures_[kind] % fullEvery_ != 0) return false;
    disk_->fill();
    return true;
  }
  // The disk freed; true when a save was refused meanwhile and told as a
  // full disk, each message taken away as the user closes it.
  bool refused() {
    disk_->free();
    auto& messages = program_.dialogs.messages;
    if (messages.empty()) return false;
    for (const auto& m : messages)
      if (m.prompt.find(u"磁盘已满") == Text::npos) fail("a refused save told otherwise: " + toUtf8(m.prompt));
    messages.clear();
    ++refusals_;
    return true;
  }

  bench::BigProgram program_;
  FrmLexaro& f_;
  int pairs_;
  std::filesystem::path files_;
  std::mt19937 random_{42};
  std::vector<double> keys_;
  long gestures_ = 0;
  int rounds_ = 0, saved_ = 0, edited_ = 0, imported_ = 0;
  std::string failed_;
  testing::FullDisk* disk_;
  int fullEvery_;
  std::array<long, 3> saveGestures_{};  // of each kind
  long refusals_ = 0;
};

// The dictionary a session works on. With ZUVO_SESSION_KEEP set to a
// folder, the dictionary is kept there once written (one folder for each
// size) and later runs start on a copy of it, which saves writing it anew.
std::filesystem::path dictionary(int pairs) {
  const char* keep = std::getenv("ZUVO_SESSION_KEEP");
  if (!keep || !*keep) return pairs >= 1000000 ? bench::millionDictionary() : bench::bigDictionary();
  const auto kept = std::filesystem::path(keep) / std::to_string(pairs);
  if (!std::filesystem::exists(kept)) {
    std::filesystem::create_directories(kept.parent_path());
    std::filesystem::copy(pairs >= 1000000 ? bench::millionDictionary() : bench::bigDictionary(), kept,
                          std::filesystem::copy_options::recursive);
  }
  const auto copy = bench::benchFolder("session-" + std::to_string(pairs));
  std::filesystem::copy(kept, copy, std::filesystem::copy_options::recursive);
  return copy;
}

void BM_Session(benchmark::State& state) {
  const int pairs = static_cast<int>(state.range(0));
  const auto dir = dictionary(pairs);
  const double length = seconds("ZUVO_SESSION_SECONDS", 600), every = seconds("ZUVO_SESSION_SAMPLE_SECONDS", 30);
  const double warm = seconds("ZUVO_SESSION_WARMUP_SECONDS", 60);
  // ZUVO_SESSION_ONLY names the one kind of gesture to make after the
  // warm-up, to tell where memory goes.
  int only = -1;
  if (const char* o = std::getenv("ZUVO_SESSION_ONLY"))
    for (int k = 0; const char* name : {"lookups", "saves", "edits", "range", "imports"}) {
      if (std::string_view(o) == name) only = k;
      ++k;
    }
  // ZUVO_SESSION_FULL_DISK=N: one save gesture in N of each kind meets a
  // full disk.
  const char* full = std::getenv("ZUVO_SESSION_FULL_DISK");
  const int fullEvery = full ? std::max(0, std::atoi(full)) : 0;
  std::optional<testing::FullDisk> disk;
  if (fullEvery && !disk.emplace().ok()) {
    state.SkipWithError("no layer over the file system to fill the disk with");
    return;
  }
  for (auto _ : state) {
    const auto warmUp = Clock::now();
    Session session(dir, pairs, disk ? &*disk : nullptr, fullEvery);
    // Warm-up: every gesture once, every grid loaded, a range query's
    // result shown; then the same mix of gestures as the session's until
    // the bounded caches (the page caches, the seek memos) have filled and
    // the heap holds what a round of gestures needs.
    session.round();
    session.round();
    session.round();
    session.rangeQuery(u"grupo1");
    session.import(200);
    for (const auto until = Clock::now() + std::chrono::duration<double>(warm); Clock::now() < until;) session.round(only);
    session.takeKeys();
    std::fprintf(stderr, "session %d pairs: warm-up %.0f s\n", pairs, msSince(warmUp) / 1000);
    session.spent = {};
    std::vector<Sample> samples;
    // Each sample after the probe, which empties the input: the memory of
    // the program as it stands between gestures, a range query's result
    // no longer shown.
    auto sample = [&](double at) {
      const double probeMs = session.probe();
      Sample s = memoryNow(session.main());
      s.at = at;
      s.probeMs = probeMs;
      s.keysMs = median(session.takeKeys());
      s.gestures = session.gestures();
      s.refusals = session.refusals();
      samples.push_back(s);
      std::fprintf(stderr,
                   "session %d pairs, %5.0f s: resident %6.1f MB, heap in use %6.1f MB, kept free %6.1f MB, "
                   "%d arenas (main %6.1f MB, others %6.1f MB), grid chunks %6.1f MB, page caches %5.1f MB; "
                   "probe keystroke %6.1f ms, lookup keystrokes %5.1f ms, %ld gestures, %ld refused\n",
                   pairs, s.at, s.residentMb, s.heapMb, s.keptFreeMb, s.arenas, s.mainArenaMb, s.otherArenasMb,
                   s.gridChunksMb, s.pageCachesMb, s.probeMs, s.keysMs, s.gestures, s.refusals);
    };
    sample(0);
    const auto start = Clock::now();
    double next = every;
    for (double now = 0; now < length; now = msSince(start) / 1000) {
      session.round(only);
      if (!session.failed().empty()) break;
      if (const double at = msSince(start) / 1000; at >= next) {
        sample(at);
        while (next <= at) next += every;
      }
    }
    if (samples.back().at < msSince(start) / 1000 - 1) sample(msSince(start) / 1000);
    std::fprintf(stderr, "session %d pairs: seconds spent in lookups %.0f, saves %.0f, edits %.0f, range queries %.0f, imports %.0f\n",
                 pairs, session.spent[0], session.spent[1], session.spent[2], session.spent[3], session.spent[4]);
    if (!session.failed().empty()) {
      state.SkipWithError(session.failed().c_str());
      break;
    }
    const Sample& first = samples.front();
    const Sample& last = samples.back();
    const Sample& middle = samples[samples.size() / 2];
    double peak = 0;
    for (const Sample& s : samples) peak = std::max(peak, s.residentMb);
    state.counters["resident_start_MB"] = first.residentMb;
    state.counters["resident_end_MB"] = last.residentMb;
    state.counters["resident_peak_MB"] = peak;
    state.counters["growth_pct"] = 100 * (last.residentMb - first.residentMb) / first.residentMb;
    state.counters["growth_second_half_pct"] = 100 * (last.residentMb - middle.residentMb) / first.residentMb;
    state.counters["growth_peak_pct"] = 100 * (peak - first.residentMb) / first.residentMb;
    state.counters["heap_end_MB"] = last.heapMb;
    state.counters["kept_free_end_MB"] = last.keptFreeMb;
    state.counters["probe_start_ms"] = first.probeMs;
    state.counters["probe_end_ms"] = last.probeMs;
    state.counters["keys_start_ms"] = samples.size() > 1 ? samples[1].keysMs : 0;
    state.counters["keys_end_ms"] = last.keysMs;
    state.counters["gestures"] = static_cast<double>(last.gestures);
    state.counters["refused_saves"] = static_cast<double>(last.refusals);
    state.counters["grid_chunks_start_MB"] = first.gridChunksMb;
    state.counters["grid_chunks_end_MB"] = last.gridChunksMb;
  }
}
BENCHMARK(BM_Session)->Arg(100000)->Arg(1000000)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace zuvo
