// A copy of the program started beside another copy that saves a sentence
// pair every 100 ms, on a folder of 100,000 pairs: the started copy saves a
// pair as soon as its window shows, before the check of its files has run,
// and ends. Fifty starts, one after the other, beside the same saving copy.
// Reported: the first save's time of each start (slowest, median, the
// starts over 2 s), the first saves told as failed, and the saving copy's
// saves and slowest save meanwhile.

#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>
#include <vector>

#include "app/FrmLexaro.h"
#include "big_dictionary.h"
#include "platform/scripted_dialogs.h"
#include "sentence_pair.h"

namespace zuvo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kStarts = 50;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

struct SaverFigures {
  double saves = 0;
  double failed = 0;
  double slowestMs = 0;
};

struct FirstSave {
  double ms = 0;
  double failed = 0;
};

// Whether the parent has written to `fd` (its end closed counts too).
bool told(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

// The copy that saves every 100 ms until told to stop.
[[noreturn]] void saver(const std::filesystem::path& dir, int readyFd, int stopFd, int outFd) {
  SaverFigures f;
  try {
    bench::BigProgram program(dir);
    const char c = 1;
    if (::write(readyFd, &c, 1) != 1) ::_exit(3);
    int64_t n = 0;
    for (auto next = Clock::now(); !told(stopFd); next += std::chrono::milliseconds(100)) {
      std::this_thread::sleep_until(next);
      const size_t before = program.dialogs.messages.size();
      const auto start = Clock::now();
      const Text k = u"s-" + NumText(n++);
      bench::saveSentencePair(program, u"一直保存" + k, u"guarda siempre " + k);
      f.slowestMs = std::max(f.slowestMs, msSince(start));
      ++f.saves;
      f.failed += program.dialogs.messages.size() > before;
    }
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(::write(outFd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 4);
}

// A copy started: its window shown, its first save made at once.
[[noreturn]] void starter(const std::filesystem::path& dir, int start, int outFd) {
  FirstSave f;
  try {
    bench::BigProgram program(dir);
    const size_t before = program.dialogs.messages.size();
    const auto t = Clock::now();
    const Text k = u"b-" + NumText(start);
    bench::saveSentencePair(program, u"刚开的程序" + k, u"recién abierto " + k);
    f.ms = msSince(t);
    f.failed = program.dialogs.messages.size() > before;
  } catch (...) {
    ::_exit(2);
  }
  ::_exit(::write(outFd, &f, sizeof f) == static_cast<ssize_t>(sizeof f) ? 0 : 4);
}

std::filesystem::path copyOf(const std::filesystem::path& from) {
  const auto to = bench::benchFolder("save-beside");
  std::filesystem::create_directories(to);
  for (const auto& e : std::filesystem::directory_iterator(from))
    if (e.path().extension() == ".db")
      std::filesystem::copy_file(e.path(), to / e.path().filename(), std::filesystem::copy_options::overwrite_existing);
  return to;
}

bool exitedWell(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_FirstSaveOfACopyStartedBesideASavingCopy(benchmark::State& state) {
  const auto source = bench::bigDictionary();
  for (auto _ : state) {
    state.PauseTiming();
    const auto dir = copyOf(source);
    int readyPipe[2], stopPipe[2], saverOut[2], startOut[2];
    if (::pipe(readyPipe) || ::pipe(stopPipe) || ::pipe(saverOut) || ::pipe(startOut)) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t saving = ::fork();
    if (saving == 0) saver(dir, readyPipe[1], stopPipe[0], saverOut[1]);
    char c = 0;
    if (::read(readyPipe[0], &c, 1) != 1) {
      state.SkipWithError("the saving copy did not start");
      return;
    }
    // The starts fall at every moment of the saver's round.
    std::mt19937 spread(7);
    std::uniform_int_distribution<int> pause(0, 100);
    std::vector<double> ms;
    double failed = 0, broken = 0;
    state.ResumeTiming();
    for (int s = 0; s < kStarts; ++s) {
      std::this_thread::sleep_for(std::chrono::milliseconds(pause(spread)));
      const pid_t pid = ::fork();
      if (pid == 0) starter(dir, s, startOut[1]);
      FirstSave f;
      const bool read = ::read(startOut[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
      if (!exitedWell(pid) || !read) {
        ++broken;
        continue;
      }
      ms.push_back(f.ms);
      failed += f.failed;
    }
    state.PauseTiming();
    const char stop = 1;
    SaverFigures saver;
    const bool saverDone = ::write(stopPipe[1], &stop, 1) == 1 &&
                           ::read(saverOut[0], &saver, sizeof saver) == static_cast<ssize_t>(sizeof saver);
    const bool saverWell = exitedWell(saving);
    for (int fd : {readyPipe[0], readyPipe[1], stopPipe[0], stopPipe[1], saverOut[0], saverOut[1], startOut[0], startOut[1]})
      ::close(fd);
    if (!saverDone || !saverWell || ms.empty()) {
      state.SkipWithError("a copy of the program did not run to its end");
      return;
    }
    std::sort(ms.begin(), ms.end());
    std::fprintf(stderr, "first saves (ms):");
    for (double m : ms) std::fprintf(stderr, " %.0f", m);
    std::fprintf(stderr, "\n");
    state.counters["starts"] = static_cast<double>(ms.size());
    state.counters["starts_broken"] = broken;
    state.counters["first_save_slowest_ms"] = ms.back();
    state.counters["first_save_median_ms"] = ms[ms.size() / 2];
    state.counters["first_saves_over_2s"] =
        static_cast<double>(std::count_if(ms.begin(), ms.end(), [](double m) { return m >= 2000; }));
    state.counters["first_saves_told_failed"] = failed;
    state.counters["saver_saves"] = saver.saves;
    state.counters["saver_saves_told_failed"] = saver.failed;
    state.counters["saver_slowest_save_ms"] = saver.slowestMs;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstSaveOfACopyStartedBesideASavingCopy)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace zuvo
