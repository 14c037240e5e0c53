// The range query as a user meets it on the desktop (Qt offscreen), at
// 100,000 and 1,000,000 sentence pairs: from the press of "范围查询" with the
// mouse, through the front end's own gesture path, to the window painted
// with the result pane where the query leaves it. Each press shows a result
// the pane did not show before: the input alternates between two that each
// match a tenth of the rows. The first press after the program's start,
// which also waits for the grids the start reads ahead, is reported on its
// own. Beside the times: the model's own part (the button's Click), the
// result's size and the memory the pane took for it at the first press, in
// MB. And a keystroke in the input box.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>
#include <chrono>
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

double msSince(const std::chrono::steady_clock::time_point& t) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// The program on the desktop, its main window on the screen, with the
// range button's Click timed and the views' sync watched.
struct DesktopProgram {
  explicit DesktopProgram(const std::filesystem::path& dir) : d(dir) {
    d.start();
    f = &d.app().form<FrmLexaro>();
    view = d.viewOf(*f);
    QElapsedTimer t;
    t.start();
    while (!(view->windowHandle() && view->windowHandle()->isExposed()) && t.elapsed() < 5000)
      QCoreApplication::processEvents();
    auto click = f->Command17.Click;
    f->Command17.Click = [this, click] {
      const auto start = std::chrono::steady_clock::now();
      click();
      modelMs = msSince(start);
    };
    auto sync = d.app().afterEvent;
    d.app().afterEvent = [this, sync] {
      const double rss = bench::residentMegabytes(), heap = bench::allocatedMegabytes();
      sync();
      syncRssMb = bench::residentMegabytes() - rss;
      syncHeapMb = bench::allocatedMegabytes() - heap;
    };
  }

  // The button pressed and let go as the mouse does, and the window
  // painted; in ms.
  double press() {
    QWidget* button = view->widgetFor(f->Command17);
    const auto start = std::chrono::steady_clock::now();
    bench::click(button);
    view->repaint();
    return msSince(start);
  }

  desktop::Desktop d;
  FrmLexaro* f = nullptr;
  desktop::WindowView* view = nullptr;
  double modelMs = 0, syncRssMb = 0, syncHeapMb = 0;
};

void rangeQueryOnTheDesktop(benchmark::State& state) {
  qtApp();
  const auto dir = state.range(0) >= 1000000 ? bench::millionDictionary() : bench::bigDictionary();
  DesktopProgram p(dir);
  RichTextBox& pane = p.f->RichTextBox3;
  auto& shown = *static_cast<desktop::BoxView*>(p.view->widgetFor(pane));
  const Text inputs[] = {u"grupo3", u"grupo7"};
  int round = 0;
  auto typeNext = [&] { p.d.app().event([&] { p.f->RichTextBox16.setText(inputs[round++ % 2]); }); };
  typeNext();
  const double first = p.press();
  const double firstModel = p.modelMs;
  const double textMb = static_cast<double>(pane.text().size() * sizeof(char16_t)) / (1024.0 * 1024.0);
  const double firstRss = p.syncRssMb, firstHeap = p.syncHeapMb;
  if (!pane.Visible || pane.text().empty()) {
    state.SkipWithError("the first press showed no result");
    return;
  }
  std::vector<double> models;
  for (auto _ : state) {
    typeNext();
    const double ms = p.press();
    state.SetIterationTime(ms / 1e3);
    models.push_back(p.modelMs);
    if (!pane.Visible || !shown.isVisible()) state.SkipWithError("the press showed no result");
  }
  std::sort(models.begin(), models.end());
  state.counters["model_ms"] = models.empty() ? 0 : models[models.size() / 2];
  state.counters["first_press_ms"] = first;
  state.counters["first_model_ms"] = firstModel;
  state.counters["text_mb"] = textMb;
  state.counters["first_pane_rss_mb"] = firstRss;
  state.counters["first_pane_heap_mb"] = firstHeap;
  state.counters["pane_kept_mb"] = static_cast<double>(shown.keptBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(rangeQueryOnTheDesktop)
    ->Name("BM_RangeQueryPressToPainted")
    ->ArgName("pairs")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(8)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The last keystroke of a word of the dictionary in the input box, typed as
// the keyboard sends it, to the window painted: the input's lookup and the
// views' work after it, a fresh word each time.
void lookupKeystrokeOnTheDesktop(benchmark::State& state) {
  qtApp();
  const auto dir = state.range(0) >= 1000000 ? bench::millionDictionary() : bench::bigDictionary();
  DesktopProgram p(dir);
  QWidget* input = p.view->widgetFor(p.f->RichTextBox16);
  int i = 0;
  std::vector<double> models;
  for (auto _ : state) {
    const Text word = u"palabra" + NumText(1000 + 37 * i++);
    p.d.app().event([&] {
      p.f->RichTextBox16.SetFocus();
      p.f->RichTextBox16.setText(Text(word.substr(0, word.size() - 1)));
    });
    // The caret to the end by the keyboard, where the input box remembers it.
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    QKeyEvent endUp(QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier);
    QApplication::sendEvent(input, &end);
    QApplication::sendEvent(input, &endUp);
    const QString last = desktop::toQString(word.substr(word.size() - 1));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_0 + (last[0].unicode() - u'0'), Qt::NoModifier, last);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_0 + (last[0].unicode() - u'0'), Qt::NoModifier, last);
    const auto start = std::chrono::steady_clock::now();
    QApplication::sendEvent(input, &press);
    QApplication::sendEvent(input, &release);
    p.view->repaint();
    state.SetIterationTime(msSince(start) / 1e3);
    if (p.f->RichTextBox16.text() != word) state.SkipWithError("the input box took no keystroke");
  }
}
BENCHMARK(lookupKeystrokeOnTheDesktop)
    ->Name("BM_LookupKeystrokeToPainted")
    ->ArgName("pairs")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuvo
