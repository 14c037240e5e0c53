// A key typed into the sentence batch pane holding a batch file of about
// 16 million UTF-16 units (344,000 lines), each key an event of its own as
// the user types it: at the end of the pane, and in its middle. A key costs
// what its edit costs: the event keeps what the key replaced, not the text.
//
// Reported per key, in ms (manual time): the event of the key alone, the
// caret placed beforehand.

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "app/FrmLexaro.h"
#include "bench_folder.h"
#include "platform/scripted_dialogs.h"
#include "platform/user.h"

namespace zuvo {
namespace {

constexpr int kLines = 344000;

Text sentenceLine(int i) {
  return u"这是第" + NumText(i) + u"个句子。/Esta es la frase número " + NumText(i) + u".";
}

// A fresh program in batch mode with the batch file opened in its pane.
struct PaneProgram {
  PaneProgram() : data(bench::benchFolder("pane-keys")) {
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    const std::filesystem::path file = data.string() + ".txt";
    {
      std::ofstream out(file, std::ios::binary);
      for (int i = 0; i < kLines; ++i) out << toGbk(sentenceLine(i) + u"\r\n");
    }
    app.event([&] {
      f = &app.form<FrmLexaro>();
      f->Data1.AddNew();
      f->Text2.setText(u"你好。");
      f->Text3.setText(u"Hola.");
      f->Data2.AddNew();
      f->Text14.setText(u"你好。/Hola.");
      f->Data1.MoveFirst();
      f->Data2.MoveFirst();
      f->Show();
    });
    app.event([&] { f->Command11.setValue(true); });  // PLT
    dialogs.fileAnswers.push_back(fromUtf8(file.string()));
    app.event([&] { f->Command58.setValue(true); });  // the sentence batch file into the pane
    std::filesystem::remove(file);
  }
  ~PaneProgram() { std::filesystem::remove_all(data); }

  std::filesystem::path data;
  ScriptedDialogs dialogs;
  Application app{data, dialogs};
  FrmLexaro* f = nullptr;
  User user{app};
};

void keys(benchmark::State& state, bool atTheEnd) {
  PaneProgram p;
  RichTextBox& pane = p.f->RichTextBox1;
  if (Len(pane.text()) < int64_t{15} << 20) {
    state.SkipWithError("the batch file did not fill the pane");
    return;
  }
  const int64_t middle = Len(pane.text()) / 2;
  for (auto _ : state) {
    p.user.select(pane, atTheEnd ? Len(pane.text()) : middle, 0);
    const auto start = std::chrono::steady_clock::now();
    p.user.type(pane, u"a");
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["units"] = static_cast<double>(Len(pane.text()));
}

void BM_BatchPaneKeyAtTheEnd(benchmark::State& state) { keys(state, true); }
BENCHMARK(BM_BatchPaneKeyAtTheEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400)->Repetitions(3);

void BM_BatchPaneKeyInTheMiddle(benchmark::State& state) { keys(state, false); }
BENCHMARK(BM_BatchPaneKeyInTheMiddle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(400)->Repetitions(3);

}  // namespace
}  // namespace zuvo
