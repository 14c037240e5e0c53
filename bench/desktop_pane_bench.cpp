// A range result shown in the desktop's rich-text pane: the view's text and
// character formats set from the model and the pane painted once, for
// results of 100,000 up to 30,000,000 characters, a line of about 60
// characters with three format runs each (a dark blue Chinese part, the
// plain Spanish part, the input red and bold); and a text of one paragraph
// without a line break. The resident memory the pane adds is reported
// beside the text's own size.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <memory>

#include "app/FrmLexaro.h"
#include "big_dictionary.h"
#include "desktop/box_view.h"
#include "desktop/desktop.h"
#include "desktop_app.h"
#include "memory.h"

namespace zuvo {
namespace {

using bench::qtApp;

// Lines as the range query leaves them, about `chars` characters in all;
// or, with `oneParagraph`, the same words with no line break.
void writeResult(RichTextBox& pane, int64_t chars, int64_t caret, bool oneParagraph = false) {
  Text t;
  t.reserve(static_cast<size_t>(chars) + 100);
  struct Run {
    int64_t start, length;
    Colour colour;
    bool bold;
  };
  std::vector<Run> runs;
  for (int i = 0; Len(t) < chars; ++i) {
    const int64_t start = Len(t);
    const Text n = NumText(i * 10 + 3);
    const Text chinese = u"这是第" + n + u"个句子。";
    t += chinese + u"/Esta es la frase número " + n + (oneParagraph ? u". grupo3  " : u". grupo3\r\n");
    runs.push_back({start, Len(chinese), 0xC00000, false});
    runs.push_back({Len(t) - 8, 6, 0xFF, true});
  }
  pane.setText(t);
  for (const Run& r : runs) {
    pane.setSelStart(r.start);
    pane.setSelLength(r.length);
    pane.setSelColor(r.colour);
    pane.setSelBold(r.bold);
  }
  pane.setSelStart(caret < 0 ? Len(t) : caret);
}

struct Pane {
  desktop::Desktop d{bench::benchFolder("pane")};
  FrmLexaro& f = [this]() -> FrmLexaro& {
    d.start();
    return d.app().form<FrmLexaro>();
  }();
  RichTextBox& pane = f.RichTextBox3;
  desktop::BoxView& widget = *static_cast<desktop::BoxView*>(d.viewOf(f)->widgetFor(pane));

  // The caret at `caret`, or at the end when negative. The pane is emptied
  // while shown, so that the view lets its last text go, and written while
  // hidden, so that the view has not taken it yet.
  void show(int64_t chars, int64_t caret = 0, bool oneParagraph = false) {
    d.app().event([&] {
      pane.setText(u"");
      pane.Move(210.02f, 1310, 9490, 3650);
      pane.ZOrder();
      pane.Visible = true;
    });
    d.app().event([&] {
      pane.Visible = false;
      writeResult(pane, chars, caret, oneParagraph);
    });
  }
};

// The result set and the pane's first paint. The range query leaves the
// caret after the last match, near the end: with the focus, the pane
// scrolls there. Reported beside the time, in MB: the memory the pane
// allocated to show the text and the resident memory it added (the most
// any run took; freed pages the heap reuses make the second read low), and
// the text's own size.
void showResult(benchmark::State& state, int64_t caret, bool focused, bool oneParagraph = false) {
  qtApp();
  Pane p;
  double added = 0, allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    p.show(state.range(0), caret, oneParagraph);
    const double before = bench::residentMegabytes();
    const double heapBefore = bench::allocatedMegabytes();
    state.ResumeTiming();
    p.d.app().event([&] {
      p.pane.Visible = true;
      if (focused) p.pane.SetFocus();
    });
    benchmark::DoNotOptimize(p.widget.viewport()->grab());
    state.PauseTiming();
    added = std::max(added, bench::residentMegabytes() - before);
    allocated = std::max(allocated, bench::allocatedMegabytes() - heapBefore);
    if (focused && !p.widget.caretRect()) state.SkipWithError("the caret is not in sight");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["pane_rss_mb"] = added;
  state.counters["pane_heap_mb"] = allocated;
  state.counters["text_mb"] = static_cast<double>(p.pane.text().size() * sizeof(char16_t)) / (1024.0 * 1024.0);
  state.counters["layouts"] = static_cast<double>(p.widget.layoutsKept());
}
void BM_RangeResultShown(benchmark::State& state) { showResult(state, 0, false); }
BENCHMARK(BM_RangeResultShown)->Arg(100000)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);
void BM_RangeResultShownAtItsEnd(benchmark::State& state) { showResult(state, -1, true); }
BENCHMARK(BM_RangeResultShownAtItsEnd)
    ->Arg(100000)
    ->Arg(1000000)
    ->Arg(8000000)
    ->Arg(30000000)
    ->Unit(benchmark::kMillisecond);
// The same words with no line break: one paragraph of millions of characters.
void BM_OneParagraphShownAtItsEnd(benchmark::State& state) { showResult(state, -1, true, true); }
BENCHMARK(BM_OneParagraphShownAtItsEnd)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);

// A shown result recoloured: one word, or the whole text made plain.
void recolour(benchmark::State& state, bool whole) {
  qtApp();
  Pane p;
  p.show(state.range(0));
  p.d.app().event([&] { p.pane.Visible = true; });
  bool plain = false;
  for (auto _ : state) {
    plain = !plain;
    p.d.app().event([&] {
      p.pane.setSelStart(whole ? 0 : 200);
      p.pane.setSelLength(whole ? Len(p.pane.text()) : 6);
      p.pane.setSelColor(plain ? kWindowText : 0xFF);
      p.pane.setSelStart(0);
    });
    benchmark::DoNotOptimize(p.widget.viewport()->grab());
  }
}
void BM_RangeResultOneWordRecoloured(benchmark::State& state) { recolour(state, false); }
BENCHMARK(BM_RangeResultOneWordRecoloured)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
void BM_RangeResultAllRecoloured(benchmark::State& state) { recolour(state, true); }
BENCHMARK(BM_RangeResultAllRecoloured)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Any other event while a large result is shown: the view finds the pane
// unchanged.
void BM_EventBesideAShownResult(benchmark::State& state) {
  qtApp();
  Pane p;
  p.show(state.range(0));
  p.d.app().event([&] { p.pane.Visible = true; });
  int i = 0;
  for (auto _ : state) p.d.app().event([&] { p.f.Text1.setText(NumText(++i)); });
}
BENCHMARK(BM_EventBesideAShownResult)->Arg(1000000)->Arg(8000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuvo
