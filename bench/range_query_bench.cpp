// One range query at 100,000 sentence pairs, 10,000 verbs with example
// texts and 100,000 words, and at ten times that: an input that matches a
// single pair, and one that matches a tenth of every table; clean-up and
// colouring included. The search should cost what its rows cost, so the
// larger dictionary takes about ten times as long. The
// program's start-up work (the grids read ahead, each file's check) is done
// before the first timed query, as it is long before a user's query: each
// run opens a fresh program, and timing the first query's wait for the
// grids spread that wait over however many iterations the run chose.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

#include "app/FrmLexaro.h"
#include "big_dictionary.h"
#include "platform/scripted_dialogs.h"

namespace zuvo {
namespace {

// Waits until the grids are read and every file's check has ended.
bool settle(Application& app, FrmLexaro& f) {
  app.event([&] {
    for (FlexGrid* g : {&f.MSFlexGrid1, &f.MSFlexGrid2, &f.MSFlexGrid3}) g->Rows();
  });
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  for (DataSource* d : {&f.Data1, &f.Data2, &f.Data3, &f.Data4, &f.Data5, &f.Data6, &f.Data7}) {
    while (!d->fileChecked()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return true;
}

// A fingerprint of the result, to tell that a change of the search left the
// result as it was.
double fingerprint(TextView text) {
  uint32_t h = 2166136261u;
  for (const char16_t u : text) h = (h ^ u) * 16777619u;
  return h;
}

void rangeQuery(benchmark::State& state, TextView input) {
  bench::BigProgram program(state.range(0) >= 1000000 ? bench::millionDictionary() : bench::bigDictionary());
  Application& app = program.app;
  FrmLexaro* f = &program.main;
  if (!settle(app, *f)) {
    state.SkipWithError("the files' checks did not end");
    return;
  }
  int64_t faults = 0;
  for (auto _ : state) {
    state.PauseTiming();
    app.event([&] {
      f->RichTextBox16.setText(input);
      f->RangeQueryGuard = u"0";
    });
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    state.ResumeTiming();
    app.event([&] { f->Command17_Click(); });
    state.PauseTiming();
    getrusage(RUSAGE_SELF, &after);
    faults += after.ru_minflt - before.ru_minflt;
    state.ResumeTiming();
  }
  state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
  state.counters["result_chars"] = static_cast<double>(f->RichTextBox3.text().size());
  state.counters["result_fingerprint"] = fingerprint(f->RichTextBox3.text());
  if (!program.dialogs.messages.empty()) state.SkipWithError("the query found nothing");
}

void BM_RangeQueryFewMatches(benchmark::State& state) { rangeQuery(state, u"número 4242."); }
BENCHMARK(BM_RangeQueryFewMatches)->ArgName("pairs")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_RangeQueryTenthMatches(benchmark::State& state) { rangeQuery(state, u"grupo3"); }
BENCHMARK(BM_RangeQueryTenthMatches)->ArgName("pairs")->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuvo
