// A sentence batch file of 10 MB opened into the batch pane on the desktop
// (Qt offscreen): the batch button pressed with the mouse, the file chosen
// in the real open dialog, the window painted with the pane. The time runs
// from the dialog's acceptance to the window painted; beside it the whole
// press (the dialog's own opening included) and the file's text, in
// characters. And a key typed into the opened file.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/FrmLexaro.h"
#include "bench_folder.h"
#include "desktop/desktop.h"
#include "desktop_app.h"
#include "sentence_pair.h"

namespace zuvo {
namespace {

using bench::click;
using bench::qtApp;

// Lines of about 50 bytes in GBK up to `bytes` in all.
std::filesystem::path writeBatchFile(const std::filesystem::path& dir, int64_t bytes) {
  const auto file = dir / "frases.TXT";
  std::ofstream out(file, std::ios::binary);
  int64_t written = 0;
  for (int i = 0; written < bytes; ++i) {
    const std::string line = toGbk(u"这是第" + NumText(i) + u"个句子。/Esta es la frase número " + NumText(i) + u".\r\n");
    out << line;
    written += static_cast<int64_t>(line.size());
  }
  return file;
}

// Answers the next open dialog with `file` once it shows, noting when.
void chooseWhenAsked(const std::filesystem::path& file, std::chrono::steady_clock::time_point* accepted) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    if (!dialog || !dialog->isVisible()) continue;
    dialog->selectFile(QString::fromStdString(file.string()));
    *accepted = std::chrono::steady_clock::now();
    QMetaObject::invokeMethod(dialog, "accept");
    return;
  }
  QTimer::singleShot(1, [file, accepted] { chooseWhenAsked(file, accepted); });
}

// The program on the desktop over a dictionary of one sentence pair, its
// main window on the screen, and a batch file of `megabytes` MB.
struct BatchProgram {
  explicit BatchProgram(int64_t megabytes)
      : dir(bench::benchFolder("batch-pane")), files(dir.string() + "-files"), file(prepare(megabytes)), d(dir) {
    d.start();
    f = &d.app().form<FrmLexaro>();
    bench::saveSentencePair(d.app(), *f, u"你好。", u"Hola.");
    view = d.viewOf(*f);
    QElapsedTimer t;
    t.start();
    while (!(view->windowHandle() && view->windowHandle()->isExposed()) && t.elapsed() < 5000)
      QCoreApplication::processEvents();
  }
  ~BatchProgram() { std::filesystem::remove_all(files); }
  std::filesystem::path prepare(int64_t megabytes) {
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(files);
    return writeBatchFile(files, megabytes << 20);
  }
  // Batch mode entered afresh and the file opened with the sentence batch
  // button, chosen in the dialog (noted at `accepted`); the window painted.
  void open(std::chrono::steady_clock::time_point* accepted) {
    if (f->Command58.Visible) d.user().click(f->Command11);  // out of batch mode, the pane emptied
    d.user().click(f->Command11);                            // PLT: the batch buttons
    QTimer::singleShot(0, [this, accepted] { chooseWhenAsked(file, accepted); });
    click(view->widgetFor(f->Command58));
    view->repaint();
  }
  bool opened() const { return f->RichTextBox1.Visible && view->widgetFor(f->RichTextBox1)->isVisible(); }

  std::filesystem::path dir, files, file;
  desktop::Desktop d;
  FrmLexaro* f = nullptr;
  desktop::WindowView* view = nullptr;
};

void BM_BatchFileOpenedToPainted(benchmark::State& state) {
  qtApp();
  BatchProgram p(state.range(0));
  std::chrono::steady_clock::time_point accepted;
  double whole = 0;
  for (auto _ : state) {
    const auto pressed = std::chrono::steady_clock::now();
    p.open(&accepted);
    const auto painted = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(painted - accepted).count());
    whole = std::chrono::duration<double, std::milli>(painted - pressed).count();
    if (!p.opened()) state.SkipWithError("the file did not open into the pane");
  }
  state.counters["press_to_painted_ms"] = whole;
  state.counters["chars"] = static_cast<double>(p.f->RichTextBox1.text().size());
}

// A key typed at the end of the opened file, each key an event of its own,
// to the window painted.
void BM_BatchPaneKeyToPainted(benchmark::State& state) {
  qtApp();
  BatchProgram p(state.range(0));
  std::chrono::steady_clock::time_point accepted;
  p.open(&accepted);
  if (!p.opened()) {
    state.SkipWithError("the file did not open into the pane");
    return;
  }
  p.d.app().event([&] {
    p.f->RichTextBox1.SetFocus();
    p.f->RichTextBox1.setSelStart(Len(p.f->RichTextBox1.text()));
  });
  QWidget* pane = p.view->widgetFor(p.f->RichTextBox1);
  for (auto _ : state) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a");
    QApplication::sendEvent(pane, &press);
    QApplication::sendEvent(pane, &release);
    p.view->repaint();
  }
  state.counters["chars"] = static_cast<double>(p.f->RichTextBox1.text().size());
}
BENCHMARK(BM_BatchPaneKeyToPainted)->ArgName("MB")->Arg(10)->Iterations(20)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_BatchFileOpenedToPainted)
    ->ArgName("MB")
    ->Arg(10)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zuvo
