// Keys typed into the input box through the desktop's views, on Qt's
// offscreen platform: each key's event reaches the model, which looks the
// input up, and the views are brought in step and painted, as when a user
// types. Over an empty dictionary, so that what the desktop adds to every
// event weighs the most.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/FrmLexaro.h"
#include "bench_folder.h"
#include "desktop_app.h"
#include "desktop/desktop.h"

namespace zuvo {
namespace {

using bench::qtApp;

void key(QWidget& to, Qt::Key k, const QString& text) {
  for (auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
    QKeyEvent e(type, k, Qt::NoModifier, text);
    QApplication::sendEvent(&to, &e);
  }
}

// One iteration: "a" typed and taken back with Backspace, each key painted.
void BM_DesktopKeystroke(benchmark::State& state) {
  qtApp();
  desktop::Desktop d{bench::benchFolder("keys")};
  d.start();
  FrmLexaro& f = d.app().form<FrmLexaro>();
  QWidget& input = *d.viewOf(f)->widgetFor(f.RichTextBox16);
  QApplication::processEvents();
  for (auto _ : state) {
    key(input, Qt::Key_A, "a");
    QApplication::processEvents();
    key(input, Qt::Key_Backspace, "\b");
    QApplication::processEvents();
  }
  if (!f.RichTextBox16.text().empty()) state.SkipWithError("the keys did not reach the input box");
}
BENCHMARK(BM_DesktopKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace zuvo
