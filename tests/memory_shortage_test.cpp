// A read that runs short of memory: told in Chinese, it lets go of every
// statement and lock it held, so that the program never takes its own lock
// for another program's, and the next gesture works once there is memory
// again. A table whose IDs spread far apart is read in the memory its rows
// take, not in memory for every ID between.
//
// Each case runs in a child process whose address space is limited
// (RLIMIT_AS). AddressSanitizer reserves terabytes of address space for its
// shadow memory, so a sanitized build skips these cases: they run in the
// release build (build/release).

#include <gtest/gtest.h>
#include <malloc.h>
#include <poll.h>
#include <sqlite3.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "store/grid_arena.h"
#include "store/seed.h"
#include "store/store_connection.h"
#include "store/tables.h"
#include "support/opening_shortage.h"
#include "support/save_gestures.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZUVO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZUVO_SANITIZED 1
#endif
#endif

namespace zuvo {
namespace {

using namespace zuvo::testing;
using namespace std::chrono_literals;

#if defined(ZUVO_SANITIZED)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// The allocations of this test program can be made to fail one at a time:
// the next on this thread, once asked for (not in a sanitized build, whose
// allocator is the sanitizer's).
thread_local bool failNextAllocation = false;

}  // namespace
}  // namespace zuvo

#if !defined(ZUVO_SANITIZED)
void* operator new(std::size_t bytes) {
  if (zuvo::failNextAllocation) {
    zuvo::failNextAllocation = false;
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
// The memory of the allocation above goes back as it came.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
#endif

namespace zuvo {
namespace {

// The process's address space now, in bytes.
size_t addressSpace() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// The address space limited to `bytes`, or let free again: the hard limit
// stays as it is, so that the process can lift its own limit.
void limitAddressSpace(rlim_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_AS, &limit);
}
void freeAddressSpace() { limitAddressSpace(RLIM_INFINITY); }

// Runs `body` in a child process: what it returned, or, after it, what
// went wrong where the child died or ran past `atMost`.
std::string inChild(const std::function<std::string()>& body, std::chrono::seconds atMost = 120s) {
  int fds[2];
  if (::pipe(fds) != 0) return "[no pipe]";
  const pid_t pid = ::fork();
  if (pid < 0) return "[no child]";
  if (pid == 0) {
    ::close(fds[0]);
    // Every thread takes its memory from one arena, which grows only by
    // taking address space: without it, a thread's arena reserved earlier
    // would serve what the limit is there to refuse.
    ::mallopt(M_ARENA_MAX, 1);
    std::string out;
    try {
      out = body();
    } catch (const std::exception& e) {
      out = std::string("[the child failed: ") + e.what() + "]";
    }
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = ::write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(fds[1]);
  std::string out;
  const auto giveUp = std::chrono::steady_clock::now() + atMost;
  bool late = false;
  for (char buf[4096];;) {
    pollfd in{fds[0], POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      late = true;
      break;
    }
    if (::poll(&in, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fds[0]);
  if (late) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (late) out += "[the child ran past its time]";
  else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    out += "[the child died: status " + std::to_string(status) + "]";
  return out;
}

// The lines of `out` that begin with `key`, without it.
std::vector<std::string> linesOf(const std::string& out, const std::string& key) {
  std::vector<std::string> found;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.starts_with(key)) found.push_back(line.substr(key.size()));
  return found;
}

class ShortOfMemory : public SaveGestures {
 protected:
  void SetUp() override {
    if (kSanitized) GTEST_SKIP() << "the address space of a sanitized build cannot be limited";
  }
  // The messages told since the `from`th, a line each after `key`.
  std::string toldSince(size_t from, const std::string& key) {
    std::string out;
    const auto& messages = p->dialogs().messages;
    for (size_t i = from; i < messages.size(); ++i) {
      Text one = messages[i].prompt;
      std::replace(one.begin(), one.end(), u'\n', u' ');
      out += key + toUtf8(one) + "\n";
    }
    return out;
  }
};

// A long Chinese and Spanish text for sentence pair `i`.
std::string longPair(int i) {
  return "这是第" + std::to_string(i) + "个很长很长的中文句子，里面有汉字、标点符号和一些数字。/Esta es la frase número " +
         std::to_string(i) + " de una lista bastante larga de frases que llenan la memoria.";
}

// The sentence tables far larger than the memory the program is given over
// what it takes before it opens them: the read ahead of the sentence grid
// runs short, or finds no memory for a thread to read on and leaves the
// table to its first use, which runs short. Its message is Chinese, tells
// of memory and names no other program; then, with memory there again, the
// lookup reads the grid whole and the sentence panel's save goes in at
// once, as no lock of the program's own is left behind. Every other table
// is there already and the read ahead waits for the start to be over, so
// that the limit bites in the read ahead (or the thread it looks for),
// however fast either goes: a table's opening short of memory has cases
// of its own.
struct Shortage {
  const char* name;
  size_t more;  // the address space given over what the program takes before it starts
};
class ShortOfMemoryAtStart : public ShortOfMemory, public ::testing::WithParamInterface<Shortage> {};

TEST_P(ShortOfMemoryAtStart, AReadShortOfMemoryIsToldInChineseAndTheNextGestureWorksOnceMemoryIsThere) {
  constexpr int kPairs = 200000;
  ASSERT_NO_FATAL_FAILURE(writeSentenceTables(dir.path(), kPairs, longPair));
  for (const TableSchema& t : {tables::verbs(), tables::verbForms(), tables::verbSearch(), tables::words(),
                               tables::wordSearch(), tables::wordStagingKeys(), tables::wordStagingPool()})
    createTable(dir.path() / t.file, t);
  const std::string out = inChild([&] {
    static std::atomic<bool> started{false};
    readAheadBlockForTests = [] {
      for (int i = 0; i < 60000 && !started; ++i) std::this_thread::sleep_for(1ms);
    };
    limitAddressSpace(addressSpace() + GetParam().more);
    start();
    started = true;
    std::this_thread::sleep_for(300ms);  // the read ahead has begun
    p->event([&] { w().RichTextBox16.setText(u""); });
    user().type(w().RichTextBox16, u"nad");
    std::string lines = toldSince(0, "short: ");
    const size_t told = p->dialogs().messages.size();
    freeAddressSpace();
    int64_t rows = -1;
    p->event([&] { w().RichTextBox16.setText(u""); });
    user().type(w().RichTextBox16, u"nad");
    p->event([&] { rows = w().Data2.gridRows(); });
    lines += "rows: " + std::to_string(rows) + "\n";
    fillSentencePanel(u"新句子。", u"Frase nueva.");
    const auto pressed = std::chrono::steady_clock::now();
    user().click(w().Command38);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed);
    lines += "save ms: " + std::to_string(took.count()) + "\n";
    lines += toldSince(told, "after: ");
    lines += "saved: " + std::to_string(onDisk(dir.path() / "XHKA.db", "SELECT ZD4 FROM \"表1\" WHERE ZD3 = '新句子。'").size()) + "\n";
    return lines;
  });
  const std::vector<std::string> shortTold = linesOf(out, "short: ");
  ASSERT_FALSE(shortTold.empty()) << "the read did not run short of memory, so the case shows nothing:\n" << out;
  for (const std::string& told : shortTold) {
    EXPECT_TRUE(told.starts_with("内存不足")) << told;
    EXPECT_EQ(told.find("另一个程序"), std::string::npos) << told;
  }
  EXPECT_EQ(linesOf(out, "after: "), std::vector<std::string>{}) << out;
  EXPECT_EQ(linesOf(out, "rows: "), std::vector<std::string>{std::to_string(kPairs)}) << out;
  EXPECT_EQ(linesOf(out, "saved: "), std::vector<std::string>{"1"}) << out;
  const std::vector<std::string> saveMs = linesOf(out, "save ms: ");
  ASSERT_EQ(saveMs.size(), 1u) << out;
  EXPECT_LT(std::stoi(saveMs[0]), 3000) << "the save waited for a lock";
}

INSTANTIATE_TEST_SUITE_P(Shortages, ShortOfMemoryAtStart,
                         ::testing::Values(Shortage{"TheReadAheadRunsShort", 96u << 20},
                                           Shortage{"NoThreadToReadAheadOn", 4u << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// A save whose files' check finds no thread to run on, short of memory:
// nothing is written into files left unchecked. The save is refused as
// short of memory, and the same gesture saves once there is memory again:
// the pair stays in the panel, or the letter typed into the word view goes
// back with the gesture, as the message says, and is typed again.
TEST_F(ShortOfMemory, ASaveWithNoThreadToCheckItsFilesOnIsRefusedAndTheSameGestureSavesOnceThereIsMemory) {
  ASSERT_NO_FATAL_FAILURE(writeSentenceTables(dir.path(), 100, longPair));
  // Written by a run of its own: the stacks its threads leave cached would
  // give the check below a thread to run on.
  EXPECT_EQ(inChild([&] {
              writeDictionary(dir.path(), {}, {}, {{u"casa", u"casa", u"房子", u""}});
              return std::string();
            }),
            "");
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> press;
    const char* file;
    const char* sql;  // one row once saved
    const char* told;  // what the message says of what was typed
  };
  const Case cases[] = {
      {"the sentence panel", [&] { fillSentencePanel(u"新句子。", u"Frase nueva."); }, [&] { user().click(w().Command38); },
       "XHKA.db", "SELECT ZD4 FROM \"表1\" WHERE ZD3 = '新句子。'", "没有存入任何内容，输入的内容都还在"},
      {"a letter typed into the word view", [&] { lookUp(u"casa"); }, [&] { user().type(w().Text112, u"x"); },
       "CKUA.db", "SELECT ZD2 FROM \"表1\" WHERE ZD2 = 'xcasa'", "刚才的修改没有存入，可以稍后再输入一次"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = inChild([&] {
      limitAddressSpace(addressSpace() + (4u << 20));
      start();
      c.prepare();
      c.press();
      std::string lines = toldSince(0, "short: ");
      lines += "saved short: " + std::to_string(onDisk(dir.path() / c.file, c.sql).size()) + "\n";
      const size_t told = p->dialogs().messages.size();
      freeAddressSpace();
      c.press();
      lines += toldSince(told, "after: ");
      return lines + "saved: " + std::to_string(onDisk(dir.path() / c.file, c.sql).size()) + "\n";
    });
    const std::vector<std::string> shortTold = linesOf(out, "short: ");
    ASSERT_EQ(shortTold.size(), 1u) << out;
    EXPECT_TRUE(shortTold[0].starts_with("内存不足")) << out;
    EXPECT_NE(shortTold[0].find(c.told), std::string::npos) << out;
    EXPECT_EQ(linesOf(out, "saved short: "), std::vector<std::string>{"0"}) << out;
    EXPECT_EQ(linesOf(out, "after: "), std::vector<std::string>{}) << out;
    EXPECT_EQ(linesOf(out, "saved: "), std::vector<std::string>{"1"}) << out;
  }
}

// The program's own allocation fails as a table opens: the next it makes
// once SQLite has opened the file of the word group's second table, or the
// file made in its place where it is missing. Told as a lack of memory,
// never as a file to restart for; the group stays closed as a whole and
// nothing of a file half made is left. Once there is memory, the next use
// opens the group with the file, and a word is saved into both tables.
TEST_F(ShortOfMemory, AnAllocationThatFailsAsATableOpensIsToldSoAndTheNextUseOpensTheGroup) {
  for (const char* meets : {"CKUB.db", "CKUB.db.new"}) {
    SCOPED_TRACE(meets);
    TempDir folder;
    // Written by a run of its own, as the program's threads leave memory
    // behind that would serve what the limit is there to refuse.
    EXPECT_EQ(inChild([&] {
                writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
                return std::string();
              }),
              "");
    const auto file = folder.path() / "CKUB.db";
    const bool made = std::string(meets) != "CKUB.db";
    if (made) std::filesystem::remove(file);
    const std::string out = inChild([&] {
      struct Ended {
        std::unique_ptr<Program>& p;
        ~Ended() { p.reset(); }  // before its folder goes
      } ended{p};
      {
        OpeningShortOfMemory shortage(meets, [] { failNextAllocation = true; });
        p = std::make_unique<Program>(folder.path());
        f = &startMainWindow(*p);
        if (shortage.met() != 1) return "met: " + std::to_string(shortage.met()) + "\n";
      }
      failNextAllocation = false;
      std::string lines = toldSince(0, "short: ");
      lines += "open: " + std::to_string(w().Data6.isOpen()) + std::to_string(w().Data7.isOpen()) + "\n";
      lines += "left: " + std::to_string(std::filesystem::exists(file.string() + ".new")) +
               std::to_string(std::filesystem::exists(file)) + "\n";
      const size_t told = p->dialogs().messages.size();
      fillWordPanel(u"mesa", u"mesa", u"桌子");
      click(w().Command83);
      lines += toldSince(told, "after: ");
      lines += "open after: " + std::to_string(w().Data6.isOpen()) + std::to_string(w().Data7.isOpen()) + "\n";
      for (const std::string& word : onDisk(file, "SELECT ZD2 FROM \"表1\" ORDER BY ID")) lines += "word: " + word + "\n";
      return lines;
    });
    const std::vector<std::string> shortTold = linesOf(out, "short: ");
    ASSERT_EQ(shortTold.size(), 1u) << out;
    EXPECT_TRUE(shortTold[0].starts_with("内存不足")) << out;
    EXPECT_NE(shortTold[0].find(file.string()), std::string::npos) << out;
    EXPECT_EQ(shortTold[0].find("重新启动"), std::string::npos) << out;
    EXPECT_EQ(linesOf(out, "open: "), std::vector<std::string>{"00"}) << out;
    EXPECT_EQ(linesOf(out, "left: "), std::vector<std::string>{made ? "00" : "01"}) << out;
    EXPECT_EQ(linesOf(out, "after: "), std::vector<std::string>{}) << out;
    EXPECT_EQ(linesOf(out, "open after: "), std::vector<std::string>{"11"}) << out;
    const std::vector<std::string> words = made ? std::vector<std::string>{"mesa"} : std::vector<std::string>{"casa", "mesa"};
    EXPECT_EQ(linesOf(out, "word: "), words) << out;
  }
}

// Another program's save into a table file, waiting for a lock up to 2 s:
// SQLite's code ("database is locked" where a lock is left behind). With
// `copied`, the save adds copies of the table's first rows of the search
// text (Zd1), so that the table grows.
int anotherProgramSaves(const std::filesystem::path& file, int copied = 0) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open(file.c_str(), &db);
  if (rc == SQLITE_OK) {
    sqlite3_busy_timeout(db, 2000);
    const std::string sql = copied ? "INSERT INTO \"表1\" (Zd1) SELECT Zd1 FROM \"表1\" WHERE ID <= " + std::to_string(copied)
                                   : "UPDATE \"表1\" SET ID = ID WHERE ID = 1";
    rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_close(db);
  return rc;
}

// The sentence grid read again at a keystroke, in the event's own
// transaction, after another program doubled the table read ahead (the
// memory of the mirror before is not room enough, nor a page cache's):
// once with less memory than the program had, and again with none to
// spare, so that the grid runs short part way through the table. The event
// that ends with it lets go of the file: another program saves into it at
// once. With memory there again the next lookup reads the grid whole.
TEST_F(ShortOfMemory, AReadShortOfMemoryInAnEventLeavesNoLockOfTheFileBehind) {
  constexpr int kPairs = 200000, kAdded = kPairs;
  ASSERT_NO_FATAL_FAILURE(writeSentenceTables(dir.path(), kPairs, longPair));
  const std::string out = inChild([&] {
    start();
    // The read ahead is over once the checks of the files, which read after
    // it, are over.
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (!(w().Data1.fileChecked() && w().Data2.fileChecked()) && std::chrono::steady_clock::now() < giveUp) {
      p->event([] {});
      std::this_thread::sleep_for(10ms);
    }
    std::string lines =
        "another program before: " + std::to_string(anotherProgramSaves(dir.path() / "XHKB.db", kAdded)) + "\n";
    for (const size_t less : {size_t{16} << 20, size_t{0}}) {
      p->event([&] { w().RichTextBox16.setText(u""); });
      user().type(w().RichTextBox16, u"na");
      limitAddressSpace(addressSpace() - less);
      user().type(w().RichTextBox16, u"d");
      freeAddressSpace();
    }
    lines += toldSince(0, "short: ");
    const size_t told = p->dialogs().messages.size();
    lines += "another program: " + std::to_string(anotherProgramSaves(dir.path() / "XHKB.db")) + "\n";
    int64_t rows = -1;
    p->event([&] { rows = w().Data2.gridRows(); });
    lines += "rows: " + std::to_string(rows) + "\n";
    return lines + toldSince(told, "after: ");
  });
  EXPECT_EQ(linesOf(out, "another program before: "), std::vector<std::string>{std::to_string(SQLITE_OK)}) << out;
  const std::vector<std::string> shortTold = linesOf(out, "short: ");
  ASSERT_EQ(shortTold.size(), 2u) << "each read should have run short of memory:\n" << out;
  for (const std::string& told : shortTold) EXPECT_TRUE(fromUtf8(told)[0] >= 0x3000) << told;
  EXPECT_EQ(linesOf(out, "another program: "), std::vector<std::string>{std::to_string(SQLITE_OK)}) << out;
  EXPECT_EQ(linesOf(out, "rows: "), std::vector<std::string>{std::to_string(kPairs + kAdded)}) << out;
  EXPECT_EQ(linesOf(out, "after: "), std::vector<std::string>{}) << out;
}

// Sentence tables whose last ID lies near 2^28 (the widest spread a read in
// parts takes on), read under an address space of 1 GiB over what the
// program takes before it opens them: memory for a rowid for every ID of
// the spread would be 2 GiB. Read ahead as the window opens (a table of
// more than 4 MB) or at its first use: every row of the grid is there, and
// nothing is told.
TEST_F(ShortOfMemory, ATableWhoseIdsSpreadFarApartIsReadInTheMemoryItsRowsTake) {
  constexpr int64_t kLastId = (int64_t{1} << 28) - 1;
  struct Case {
    const char* name;
    int pairs;
  };
  for (const Case c : {Case{"read ahead", 41000}, Case{"read at its first use", 2000}}) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    const std::string change = "UPDATE \"表1\" SET ID = " + std::to_string(kLastId) + " WHERE ID = " + std::to_string(c.pairs);
    ASSERT_NO_FATAL_FAILURE(writeSentenceTables(folder.path(), c.pairs, longPair, change.c_str()));
    const std::string out = inChild([&] {
      limitAddressSpace(addressSpace() + (size_t{1} << 30));
      Program program(folder.path());
      FrmLexaro& f = startMainWindow(program);
      std::this_thread::sleep_for(300ms);  // the read ahead has begun
      std::string lines;
      program.event([&] {
        const int64_t rows = f.Data2.gridRows();
        lines += "rows: " + std::to_string(rows) + "\n";
        if (rows > 0) lines += "last: " + toUtf8(f.Data2.gridCell(rows - 1, 0)) + " " + toUtf8(f.Data2.gridCell(rows - 1, 1)) + "\n";
      });
      for (const auto& m : program.dialogs().messages) lines += "told: " + toUtf8(m.prompt) + "\n";
      return lines;
    });
    EXPECT_EQ(linesOf(out, "told: "), std::vector<std::string>{}) << out;
    EXPECT_EQ(linesOf(out, "rows: "), std::vector<std::string>{std::to_string(c.pairs)}) << out;
    EXPECT_EQ(linesOf(out, "last: "), std::vector<std::string>{std::to_string(kLastId) + " " + longPair(c.pairs)}) << out;
  }
}

// A read beside the window whose watcher of other programs' locks finds no
// memory for its thread: the read leaves the gate whatever is thrown, so
// that the gate goes idle and a save's interrupt never reaches the read's
// connection once it is closed.
TEST(GateShortOfMemory, AReadWhoseWatcherCannotStartLeavesTheGate) {
  if (kSanitized) GTEST_SKIP() << "the allocations of a sanitized build cannot be made to fail";
  TempDir folder;
  const std::string out = inChild([&] {
    sqlite3* db = nullptr;
    if (sqlite3_open((folder.path() / "gate.db").c_str(), &db) != SQLITE_OK) return std::string("[no database]");
    CheckGate gate;
    const std::atomic<bool> cancel{false};
    { GivingWay earlier(gate, db, cancel); }  // the gate's list has room for a read since
    failNextAllocation = true;  // the watcher's thread
    try {
      GivingWay way(gate, db, cancel);
    } catch (const std::bad_alloc&) {
    }
    failNextAllocation = false;
    const bool idle = gate.idle();
    sqlite3_close(db);
    return std::string(idle ? "idle" : "still holds the closed connection");
  });
  EXPECT_EQ(out, "idle");
}

// A grid arena with no memory to note what it maps or what is given back:
// a chunk it cannot note goes back to the system at once, and a block
// given back that it cannot note is left unused, the program going on,
// until its chunk goes back with the last block handed out from it.
TEST(GridArenaShortOfMemory, WhatItCannotNoteItLetsGoOfAndTheProgramGoesOn) {
  if (kSanitized) GTEST_SKIP() << "the allocations of a sanitized build cannot be made to fail";
  const std::string out = inChild([] {
    std::string lines;
    GridArena arena;
    const size_t before = addressSpace();
    failNextAllocation = true;
    try {
      arena.allocate(1000, 8);
      lines += "allocated\n";
    } catch (const std::bad_alloc&) {
      lines += "mapped and kept: " + std::to_string(addressSpace() - before) + " chunks: " + std::to_string(arena.chunks()) + "\n";
    }
    void* a = arena.allocate(1000, 8);
    void* b = arena.allocate(1000, 8);
    void* c = arena.allocate(1000, 8);
    failNextAllocation = true;
    arena.release(b, 1000, 8);
    arena.release(a, 1000, 8);
    arena.release(c, 1000, 8);
    return lines + "chunks at the end: " + std::to_string(arena.chunks()) + "\n";
  });
  EXPECT_EQ(out, "mapped and kept: 0 chunks: 0\nchunks at the end: 0\n");
}

}  // namespace
}  // namespace zuvo
