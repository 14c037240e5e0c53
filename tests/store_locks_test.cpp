// Another program's locks on the table files, and the file checks a save
// meets. A lock is told as a file in use, never as damage; a save and a
// lookup wait for it; a save that cannot wait long enough stores nothing
// and keeps what the user typed, for the same press to save it later. A
// file is known sound before this run first writes into it, and the checks
// give way to every save they do not have to come before.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <chrono>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "app/FrmLexaro.h"
#include "store/data_source.h"
#include "store/store_connection.h"
#include "store/tables.h"
#include "support/dictionary.h"
#include "support/lock_watch.h"
#include "support/places.h"
#include "support/save_gestures.h"
#include "support/word_files.h"

namespace zuvo {
namespace {

using namespace zuvo::testing;
using Clock = std::chrono::steady_clock;

// What the user is told when a file is in use: never in the words of damage.
bool toldInUse(const Text& prompt) {
  return prompt.find(u"另一个程序") != Text::npos && prompt.find(u"出错") == Text::npos &&
         prompt.find(u"损坏") == Text::npos;
}

// Every file of the program goes through the lock watch, from its first.
const bool kLocksWatched = (LockWatch::install(), true);

// Another program's hold on a table file: a read ("BEGIN; SELECT …") or its
// write lock, kept until released, by the test or, once the program's event
// thread has met a lock, by a thread of its own.
class OtherProgram {
 public:
  enum Hold { Read, Write };
  OtherProgram(const std::filesystem::path& file, Hold hold) {
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, LockWatch::platform()), SQLITE_OK);
    sqlite3_busy_timeout(db_, 20000);
    const char* sql = hold == Read ? "BEGIN; SELECT count(*) FROM \"表1\";" : "BEGIN EXCLUSIVE;";
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~OtherProgram() {
    if (thread_.joinable()) {
      LockWatch::wakeAll();
      thread_.join();
    }
    release();
    sqlite3_close(db_);
  }
  void release() {
    std::lock_guard lock(m_);
    if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    held_ = false;
  }
  // Released once the thread that calls this has met a lock and `after`
  // has passed since; until then the program waits for it.
  void releaseOnceWaitedFor(std::chrono::milliseconds after = {}) {
    LockWatch::watchThisThread();
    thread_ = std::thread([this, after] {
      if (LockWatch::waitForRefusal()) std::this_thread::sleep_for(after);
      release();
    });
  }

 private:
  sqlite3* db_ = nullptr;
  std::mutex m_;
  bool held_ = true;
  std::thread thread_;
};

// --- a file check held under way ---------------------------------------------------

// The checks no save waits for, of files whose name ends so ("" for every
// file): held where they stand until released (`hold`), or read one step at
// a time, slowly, so that an interrupt still stops them. `reached` tells
// that one of them is well into its read.
struct StalledChecks {
  static inline std::atomic<const char*> name{nullptr};
  static inline std::atomic<bool> hold{false};
  static inline std::atomic<bool> reached{false};
  static inline std::atomic<bool> released{false};
  static inline std::atomic<int> steps{0};
  // Set when the program is about to stop its checks: the steps they read
  // after it. Past a few of them a check is let read on at full speed.
  static inline std::atomic<bool> stopping{false};
  static inline std::atomic<int> stepsAfterStop{0};
  static constexpr int kReadOn = 50;
  static void progress(const char* file, const std::atomic<bool>& waitedFor) {
    const char* n = name.load();
    if (!n || released || waitedFor) return;
    const std::string f = file;
    if (f.size() < std::strlen(n) || f.compare(f.size() - std::strlen(n), std::string::npos, n) != 0) return;
    if (stopping && ++stepsAfterStop > kReadOn) return;
    // A slow one well into its read: its file is read-locked by then.
    if (hold || ++steps > 100) reached = true;
    const auto until = Clock::now() + std::chrono::seconds(20);
    do {
      std::this_thread::sleep_for(std::chrono::milliseconds(hold ? 2 : 20));
    } while (hold && !released && !waitedFor && Clock::now() < until);
  }
  StalledChecks(const char* file, bool holdThem) {
    name = file;
    hold = holdThem;
    reached = false;
    released = false;
    steps = 0;
    stopping = false;
    stepsAfterStop = 0;
    checkProgressForTests = &progress;
  }
  // Released before the programs that check go.
  ~StalledChecks() { released = true; }
  // Unset only once no program of the test checks any more.
  static void unset() {
    checkProgressForTests = nullptr;
    name = nullptr;
  }
};

bool waitFor(const std::function<bool()>& done, std::chrono::seconds at_most = std::chrono::seconds(60)) {
  const auto until = Clock::now() + at_most;
  while (!done() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return done();
}

// A word and its search line, saved together.
class WordPair : public WordPairWindow {
 public:
  explicit WordPair(Application& app) : WordPairWindow(app, /*withMeaning=*/false) {}

  void addWord(TextView key, TextView spanish) {
    Data6.AddNew();
    Data7.AddNew();
    Text51.setText(key);
    Text112.setText(spanish);
    Text36.setText(key);
    Text31.setText(Text(spanish) + u"◆" + Text(key));
    Data6.MoveFirst();
    Data7.MoveFirst();
  }
  bool checked() const { return Data6.fileChecked() && Data7.fileChecked(); }
};

Text longKey(int i) { return Text(60, u'词') + NumText(i); }

// Begins the pair "新句子。" / "Frase nueva." in the sentence stores and
// saves it by moving them, as the entry panel's save does.
void saveNewSentence(FrmLexaro& w) {
  w.Data1.AddNew();
  w.Data2.AddNew();
  w.Text2.setText(u"新句子。");
  w.Text3.setText(u"Frase nueva.");
  w.Text14.setText(u"新句子。/Frase nueva.");
  w.Data1.MoveLast();
  w.Data2.MoveLast();
}

void addLongWords(Program& q, int n) {
  q.event([&] {
    for (int i = 1; i <= n; ++i) q.form<WordPair>().addWord(longKey(i), Text(200, u'西') + NumText(i));
  });
}

void damagePage(const std::filesystem::path& file, int64_t page) {
  std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * 4096);
  const std::string noise(4096, '\xA5');
  f.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

class StoreLocksTest : public ::testing::Test {
 protected:
  void TearDown() override { StalledChecks::unset(); }
  TempDir dir;
};

// --- waiting for another program ----------------------------------------------------

// Another program reads the sentence table, or holds its write lock, and
// lets go while the program waits for it: a save, and a lookup, wait for it
// and go through.
TEST_F(StoreLocksTest, ASaveAndALookupWaitForAnotherProgramsLockAndGoThroughOnceItEnds) {
  struct Case {
    const char* name;
    OtherProgram::Hold hold;
    bool save;  // else a lookup
  };
  for (const Case& c : {Case{"a save behind a read", OtherProgram::Read, true},
                        Case{"a save behind a write lock", OtherProgram::Write, true},
                        Case{"a lookup behind a write lock", OtherProgram::Write, false}}) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}});
    Program q(folder.path());
    FrmLexaro& w = startMainWindow(q);
    // Another program's save, so that the lookup reads the file again.
    ASSERT_NO_FATAL_FAILURE(execOn(folder.path() / "XHKA.db", "UPDATE \"表1\" SET rowid = rowid WHERE rowid = 1"));
    {
      OtherProgram other(folder.path() / "XHKA.db", c.hold);
      other.releaseOnceWaitedFor();
      if (c.save) {
        q.event([&] {
          saveNewSentence(w);
        });
      } else {
        q.event([&] {
          w.Data1.setIndex("ID");
          w.Data1.Seek("=", u"1");
        });
        EXPECT_EQ(w.Text2.text(), u"你好。");
      }
      EXPECT_GT(LockWatch::refused(), 0);  // it was kept waiting
    }
    EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages.empty() ? Text() : q.dialogs().messages[0].prompt);
    if (c.save) {
      EXPECT_EQ(onDisk(folder.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
                (std::vector<std::string>{"你好。", "新句子。"}));
    }
  }
}

// Held for longer than the program waits: the lookup and the save are told
// that another program uses the file, and the file is not taken for damaged:
// the next save, once it is free, goes in.
TEST_F(StoreLocksTest, ALockHeldLongerThanTheWaitIsToldAsAFileInUseForReadsAndSaves) {
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}});
  Program q(dir.path());
  FrmLexaro& w = startMainWindow(q);
  {
    OtherProgram other(dir.path() / "XHKA.db", OtherProgram::Write);
    q.event([&] {
      w.Data1.setIndex("ID");
      w.Data1.Seek("=", u"1");
    });
    q.event([&] {
      w.Data1.AddNew();
      w.Text2.setText(u"新句子。");
      w.Data1.MoveLast();
    });
  }
  ASSERT_EQ(q.dialogs().messages.size(), 2u);
  for (const auto& m : q.dialogs().messages) {
    EXPECT_TRUE(toldInUse(m.prompt)) << toUtf8(m.prompt);
    EXPECT_NE(m.prompt.find(fromUtf8((dir.path() / "XHKA.db").string())), Text::npos) << toUtf8(m.prompt);
  }
  EXPECT_EQ(w.Data1.whyNoSave(), "");
  q.event([&] {
    w.Data1.AddNew();
    w.Data2.AddNew();
    w.Text2.setText(u"新句子。");
    w.Text14.setText(u"新句子。/");
    w.Data1.MoveLast();
  });
  EXPECT_EQ(q.dialogs().messages.size(), 2u);
  EXPECT_EQ(onDisk(dir.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
            (std::vector<std::string>{"你好。", "新句子。"}));
}

class LockWaitTest : public SaveGestures {};

// A save waits 6 s for another program's lock, each time anew: kept out for
// longer, it is told once the wait is over, neither sooner nor much later;
// the same press made again goes in when the lock ends 5 s into its wait.
TEST_F(LockWaitTest, ASaveWaitsSixSecondsForAnotherProgramsLockEachTimeItMeetsIt) {
  start({{u"你好。", u"Hola."}});
  fillSentencePanel(u"新句子。", u"Frase nueva.");
  const auto file = dir.path() / "XHKA.db";
  {
    OtherProgram other(file, OtherProgram::Read);
    const auto pressed = Clock::now();
    click(w().Command38);
    const auto waited = Clock::now() - pressed;
    ASSERT_EQ(p->dialogs().messages.size(), 1u);
    EXPECT_TRUE(toldInUse(p->dialogs().messages[0].prompt)) << toUtf8(p->dialogs().messages[0].prompt);
    EXPECT_GE(waited, std::chrono::milliseconds(kLockWaitMs));
    EXPECT_LT(waited, std::chrono::milliseconds(kLockWaitMs + 2000));
  }
  {
    OtherProgram other(file, OtherProgram::Read);
    other.releaseOnceWaitedFor(std::chrono::milliseconds(kLockWaitMs - 1000));
    click(w().Command38);
    EXPECT_GT(LockWatch::refused(), 0);
  }
  EXPECT_EQ(p->dialogs().messages.size(), 1u);
  EXPECT_EQ(onDisk(file, "SELECT ZD3 FROM \"表1\" ORDER BY ID"), (std::vector<std::string>{"你好。", "新句子。"}));
}

// The wait the user sits through is six seconds by the clock, whatever the
// constant behind it reads: a lookup pasted while another program holds the
// word file's write lock, and a save kept out by a read of the sentence
// file, are each told once, neither before six seconds nor much after.
TEST_F(LockWaitTest, ALookupAndASaveKeptOutAreToldAfterSixSecondsByTheClock) {
  using namespace std::chrono_literals;
  struct Case {
    const char* name;
    const char* file;
    OtherProgram::Hold hold;
    std::function<void(LockWaitTest&)> before;  // made while the file is free
    std::function<void(LockWaitTest&)> gesture;
  };
  const std::vector<Case> cases = {
      {"lookup", "CKUB.db", OtherProgram::Write, [](LockWaitTest&) {},
       [](LockWaitTest& t) { t.user().paste(t.w().RichTextBox16, u"casa"); }},
      {"save", "XHKA.db", OtherProgram::Read,
       [](LockWaitTest& t) { t.fillSentencePanel(u"新句子。", u"Frase nueva."); },
       [](LockWaitTest& t) { t.click(t.w().Command38); }},
  };
  start({{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before(*this);
    const size_t before = p->dialogs().messages.size();
    OtherProgram other(dir.path() / c.file, c.hold);
    const auto pressed = Clock::now();
    c.gesture(*this);
    const auto waited = Clock::now() - pressed;
    ASSERT_EQ(p->dialogs().messages.size(), before + 1);
    EXPECT_TRUE(toldInUse(p->dialogs().messages.back().prompt)) << toUtf8(p->dialogs().messages.back().prompt);
    EXPECT_GE(waited, 6s);
    EXPECT_LT(waited, 8s);
  }
}

// --- every save keeps what was typed -------------------------------------------------

class SaveKeptOutTest;
struct SaveCase {
  const char* name;
  const char* file;  // the table file another program reads meanwhile
  std::vector<WordRow> words;
  std::function<void(SaveKeptOutTest&)> type;   // the panel opened and filled in
  std::function<void(SaveKeptOutTest&)> press;  // the save
  std::function<void(SaveKeptOutTest&)> kept;   // what the user typed, as the failed save leaves it
  std::function<void(SaveKeptOutTest&)> again;  // the save made again once the file is free ("": press)
  const char* sql;
  std::vector<std::string> stored;  // `sql` on `file` once saved
  OtherProgram::Hold hold = OtherProgram::Read;
  // An edit typed into the word or verb view: the letter typed goes back
  // with the failed gesture, and is typed again.
  bool viewEdit = false;
  std::vector<VerbRow> verbs = {};
};

void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }

class SaveKeptOutTest : public SaveGestures, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveKeptOutTest, ASaveKeptOutByAnotherProgramStoresNothingKeepsTheBoxesAndGoesInWhenPressedAgain) {
  const SaveCase& c = GetParam();
  start({{u"你好。", u"Hola."}}, c.verbs, c.words);
  c.type(*this);
  const auto file = dir.path() / c.file;
  const auto before = onDisk(file, c.sql);
  p->dialogs().messages.clear();
  {
    OtherProgram other(file, c.hold);
    c.press(*this);
    ASSERT_EQ(p->dialogs().messages.size(), 1u);
    const Text& told = p->dialogs().messages[0].prompt;
    EXPECT_TRUE(toldInUse(told)) << toUtf8(told);
    // The file the other program holds is the one named, whichever of its group it is.
    EXPECT_NE(told.find(fromUtf8(file.string()) + u"\r\n"), Text::npos) << toUtf8(told);
    // What the user finds after the message: the boxes as typed, or the view
    // as it stood before the letter.
    const TextView then = c.viewEdit ? u"\r\n刚才的修改没有存入，请等另一个程序用完后再输入一次。"
                                     : u"\r\n输入的内容都还在，请等另一个程序用完后再保存一次。";
    EXPECT_TRUE(TextView(told).ends_with(then)) << toUtf8(told);
    c.kept(*this);
  }
  EXPECT_EQ(onDisk(file, c.sql), before);
  (c.again ? c.again : c.press)(*this);
  for (const auto& m : p->dialogs().messages) EXPECT_FALSE(toldInUse(m.prompt) && &m != &p->dialogs().messages[0]);
  EXPECT_EQ(onDisk(file, c.sql), c.stored);
}

const SaveCase kSaves[] = {
    {"SentencePanel", "XHKA.db", {},
     [](SaveKeptOutTest& t) { t.fillSentencePanel(u"新句子。", u"Frase nueva."); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command38); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().Text44.Visible && t.w().Text45.Visible && t.w().Command38.Visible);
       EXPECT_EQ(t.w().Text44.text(), u"新句子。");
       EXPECT_EQ(t.w().Text45.text(), u"Frase nueva.");
     },
     nullptr, "SELECT ZD3, ZD4 FROM \"表1\" ORDER BY ID", {"你好。:Hola.", "新句子。:Frase nueva."}},
    {"VerbPanel", "DCK1.db", {},
     [](SaveKeptOutTest& t) { t.fillVerbPanel(u"hablar", u"说"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command67); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().Text72.Visible && t.w().Command67.Visible);
       EXPECT_EQ(t.w().Text72.text(), u"hablar");
       EXPECT_EQ(t.w().Text42.text(), u"说");
     },
     nullptr, "SELECT ZD1 FROM \"表1\" ORDER BY ID", {"hablar"}},
    {"WordPanel", "CKUA.db", {},
     [](SaveKeptOutTest& t) { t.fillWordPanel(u"casa", u"casa", u"房子"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command83); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().Text102.Visible && t.w().Command83.Visible);
       EXPECT_EQ(t.w().Text102.text(), u"casa");
       EXPECT_EQ(t.w().Text42.text(), u"房子");
     },
     nullptr, "SELECT ZD1, ZD3 FROM \"表1\" ORDER BY ID", {"casa:房子"}},
    // An edit typed into the word view is saved by the next event.
    {"WordViewEdit", "CKUA.db", {{u"casa", u"casa", u"房子", u""}},
     [](SaveKeptOutTest& t) { t.lookUp(u"casa"); },
     [](SaveKeptOutTest& t) { t.type(t.w().Text112, u"x"); },
     [](SaveKeptOutTest& t) {
       EXPECT_EQ(t.w().Text112.text(), u"casa");
       EXPECT_EQ(t.w().Text31.text(), u"casa◆房子");
     },
     nullptr, "SELECT ZD2 FROM \"表1\" ORDER BY ID", {"xcasa"}, OtherProgram::Read, true},
    {"VerbViewEdit", "DCK1.db", {},
     [](SaveKeptOutTest& t) { t.lookUp(u"vivir"); },
     [](SaveKeptOutTest& t) { t.type(t.w().Text91, u"x"); },
     [](SaveKeptOutTest& t) {
       EXPECT_EQ(t.w().Text91.text(), u"住");
       EXPECT_EQ(t.w().Text73.text(), u"住");
     },
     nullptr, "SELECT ZD5 FROM \"表1\" ORDER BY ID", {"x住"}, OtherProgram::Read, true,
     {{u"vivir", u"住", u"Vivo.我住。"}}},
    {"PlaceEntry", "DMK0.db", {},
     [](SaveKeptOutTest& t) { t.fillPlacePanel(u"里斯本", u"Lisboa"); },
     [](SaveKeptOutTest& t) { t.click(t.places().Command35); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.places().Text12.Visible && t.places().Text13.Visible);
       EXPECT_EQ(t.places().Text12.text(), u"里斯本");
       EXPECT_EQ(t.places().Text13.text(), u"Lisboa");
     },
     nullptr, "SELECT count(*) FROM \"表1\"", {"1"}},
    {"SentenceImport", "XHKA.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command58, "新句子。/Frase nueva.\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command58); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().RichTextBox1.Visible);
       EXPECT_NE(t.w().RichTextBox1.text().find(u"新句子。/Frase nueva."), Text::npos);
       EXPECT_EQ(t.w().Command58.Caption, u"批量句子入库(&C)");
     },
     nullptr, "SELECT ZD3, ZD4 FROM \"表1\" ORDER BY ID", {"你好。:Hola.", "新句子。:Frase nueva."}},
    // The second or third file of a group held: named, not the group's first.
    {"SentencePanelSearchTable", "XHKB.db", {},
     [](SaveKeptOutTest& t) { t.fillSentencePanel(u"新句子。", u"Frase nueva."); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command38); },
     [](SaveKeptOutTest& t) { EXPECT_EQ(t.w().Text44.text(), u"新句子。"); },
     nullptr, "SELECT Zd1 FROM \"表1\" ORDER BY ID", {"你好。/Hola.", "新句子。/Frase nueva."}},
    {"VerbPanelSearchTable", "DCK3.db", {},
     [](SaveKeptOutTest& t) { t.fillVerbPanel(u"hablar", u"说"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command67); },
     [](SaveKeptOutTest& t) { EXPECT_EQ(t.w().Text72.text(), u"hablar"); },
     nullptr, "SELECT ZD3 FROM \"表1\" ORDER BY ID", {"hablar"}},
    {"WordPanelSearchTable", "CKUB.db", {},
     [](SaveKeptOutTest& t) { t.fillWordPanel(u"casa", u"casa", u"房子"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command83); },
     [](SaveKeptOutTest& t) { EXPECT_EQ(t.w().Text102.text(), u"casa"); },
     nullptr, "SELECT ZD2 FROM \"表1\" ORDER BY ID", {"casa"}},
    {"PlaceEntryNameIndex", "DMK2.db", {},
     [](SaveKeptOutTest& t) { t.fillPlacePanel(u"里斯本", u"Lisboa"); },
     [](SaveKeptOutTest& t) { t.click(t.places().Command35); },
     [](SaveKeptOutTest& t) { EXPECT_EQ(t.places().Text13.text(), u"Lisboa"); },
     nullptr, "SELECT count(*) FROM \"表1\"", {"1"}},
    // The imports keep their pane, and the press made again lands.
    {"VerbImport", "DCK1.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command57, "hablar/x/规则/con/说/Hablo.我说。\r\n"); },
     // The press that imports the file ends the program.
     [](SaveKeptOutTest& t) { t.user().click(t.w().Command57); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().RichTextBox1.Visible);
       EXPECT_NE(t.w().RichTextBox1.text().find(u"hablar/x/"), Text::npos);
       EXPECT_EQ(t.w().Command57.Caption, u"批量动词入库(&D)");
     },
     nullptr, "SELECT ZD1 FROM \"表1\" ORDER BY ID", {"hablar"}},
    {"VerbImportSearchTable", "DCK3.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command57, "hablar/x/规则/con/说/Hablo.我说。\r\n"); },
     [](SaveKeptOutTest& t) { t.user().click(t.w().Command57); },
     [](SaveKeptOutTest& t) { EXPECT_NE(t.w().RichTextBox1.text().find(u"hablar/x/"), Text::npos); },
     nullptr, "SELECT ZD3 FROM \"表1\" ORDER BY ID", {"hablar"}},
    // Its merge worker loads at the first import, under the other program's
    // lock; the staging files are not the ones held.
    {"WordImportWriteHeld", "CKUA.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command69, "mesa/桌子\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command69); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.w().RichTextBox1.Visible);
       EXPECT_NE(t.w().RichTextBox1.text().find(u"mesa/桌子"), Text::npos);
       EXPECT_EQ(t.w().Command69.Caption, u"批量单词入库(&E)");
     },
     nullptr, "SELECT ZD1, ZD3 FROM \"表1\" ORDER BY ID", {"mesa:桌子"}, OtherProgram::Write},
    {"WordImportSearchTableWriteHeld", "CKUB.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command69, "mesa/桌子\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command69); },
     [](SaveKeptOutTest& t) { EXPECT_NE(t.w().RichTextBox1.text().find(u"mesa/桌子"), Text::npos); },
     nullptr, "SELECT ZD2 FROM \"表1\" ORDER BY ID", {"mesa"}, OtherProgram::Write},
    {"WordImport", "CKUA.db", {},
     [](SaveKeptOutTest& t) { t.batchFile(t.w().Command69, "mesa/桌子\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.w().Command69); },
     [](SaveKeptOutTest& t) { EXPECT_NE(t.w().RichTextBox1.text().find(u"mesa/桌子"), Text::npos); },
     nullptr, "SELECT ZD1, ZD3 FROM \"表1\" ORDER BY ID", {"mesa:桌子"}},
    {"PlaceImport", "DMK0.db", {},
     [](SaveKeptOutTest& t) { t.placeFile("Lisboa/里斯本\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.places().Command3); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.places().RichTextBox4.Visible);
       EXPECT_NE(t.places().RichTextBox4.text().find(u"Lisboa/里斯本"), Text::npos);
       EXPECT_EQ(t.places().Command3.Caption, u"开始添加(&K)");
     },
     nullptr, "SELECT ZD1 FROM \"表1\" ORDER BY ID", {"Lisboa"}, OtherProgram::Write},
    {"PlaceImportNameIndex", "DMK2.db", {},
     [](SaveKeptOutTest& t) { t.placeFile("Lisboa/里斯本\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.places().Command3); },
     [](SaveKeptOutTest& t) {
       EXPECT_TRUE(t.places().RichTextBox4.Visible);
       EXPECT_EQ(t.places().Command3.Caption, u"开始添加(&K)");
     },
     nullptr, "SELECT count(*) FROM \"表1\"", {"1"}},
    {"PlaceImportNameIndexWriteHeld", "DMK2.db", {},
     [](SaveKeptOutTest& t) { t.placeFile("Lisboa/里斯本\r\n"); },
     [](SaveKeptOutTest& t) { t.click(t.places().Command3); },
     [](SaveKeptOutTest& t) { EXPECT_TRUE(t.places().RichTextBox4.Visible); },
     nullptr, "SELECT count(*) FROM \"表1\"", {"1"}, OtherProgram::Write},
};

INSTANTIATE_TEST_SUITE_P(EverySave, SaveKeptOutTest, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

// --- the file checks and the saves -----------------------------------------------------

// A word file damaged in a middle page (of its table or of an index), the
// program started, a lookup, and a word saved at once, while the checks of
// the files before it in line have not ended: the save checks its files
// first, names the damaged one and writes nothing. The check of another
// file still under way does not hold it up.
TEST_F(StoreLocksTest, ASaveBeforeItsFilesCheckHasRunChecksThemFirstAndNeverWritesADamagedOne) {
  struct Case {
    const char* file;
    const char* tree;
  };
  for (const Case& c : {Case{"CKUA.db", "表1"}, Case{"CKUA.db", "表1_ZD1"}, Case{"CKUB.db", "表1"},
                        Case{"CKUB.db", "表1_ZD2"}}) {
    SCOPED_TRACE(std::string(c.file) + " " + c.tree);
    TempDir folder;
    {
      std::vector<WordRow> words;
      for (int i = 1; i <= 300; ++i) words.push_back({longKey(i), longKey(i), Text(80, u'义') + NumText(i), u""});
      writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, words);
    }
    const auto damaged = folder.path() / c.file;
    damagePage(damaged, leafPage(damaged, c.tree));
    const std::string bytes = readBytes(folder.path() / "CKUA.db"), partnerBytes = readBytes(folder.path() / "CKUB.db");
    Program q(folder.path());
    StalledChecks stalled("", true);  // whichever check is first in line holds the others back
    FrmLexaro& w = startMainWindow(q);
    q.event([&] { w.RichTextBox16.setText(u""); });
    ASSERT_TRUE(q.user().type(w.RichTextBox16, u"你"));
    ASSERT_TRUE(q.user().click(w.Command1));
    ASSERT_TRUE(q.user().click(w.Command81));
    ASSERT_TRUE(q.user().click(w.Label7));
    ASSERT_TRUE(q.user().type(w.Text102, u"nueva"));
    ASSERT_TRUE(q.user().type(w.Text42, u"新"));
    ASSERT_TRUE(waitFor([] { return StalledChecks::reached.load(); }));
    ASSERT_FALSE(w.Data6.fileChecked() || w.Data7.fileChecked());
    ASSERT_TRUE(q.user().click(w.Command83));
    // The checks of the other files are still held.
    EXPECT_FALSE(w.Data1.fileChecked() && w.Data2.fileChecked() && w.Data3.fileChecked() && w.Data4.fileChecked() &&
                 w.Data5.fileChecked());
    ASSERT_FALSE(q.dialogs().messages.empty());
    const Text& told = q.dialogs().messages.back().prompt;
    EXPECT_NE(told.find(fromUtf8(damaged.string())), Text::npos) << toUtf8(told);
    StalledChecks::released = true;
    q.restart();
    EXPECT_EQ(readBytes(folder.path() / "CKUA.db"), bytes);
    EXPECT_EQ(readBytes(folder.path() / "CKUB.db"), partnerBytes);
  }
}

// The word table damaged and known so: an edit of an existing search line
// (the partner's own record, written into its own file only) is refused too.
TEST_F(StoreLocksTest, AnEditOfAPartnersRecordIsRefusedWhileItsGroupHasADamagedFile) {
  {
    Program q(dir.path());
    addLongWords(q, 300);
  }
  const auto file = dir.path() / "CKUA.db", partner = dir.path() / "CKUB.db";
  damagePage(file, leafPage(file, "表1_ZD2"));
  const std::string partnerBytes = readBytes(partner);
  Program q(dir.path());
  WordPair& w = q.form<WordPair>();
  q.event([] {});  // the window has shown: the checks begin
  ASSERT_TRUE(waitFor([&] { return w.checked(); }));
  q.event([] {});  // the damage is told
  ASSERT_EQ(q.dialogs().messages.size(), 1u);
  q.event([&] {
    w.Data7.setIndex("ZD2");
    w.Data7.Seek("=", longKey(7));
    ASSERT_FALSE(w.Data7.NoMatch());
    w.Text31.setText(u"editado");
    w.Data7.MoveFirst();
  });
  ASSERT_EQ(q.dialogs().messages.size(), 2u);
  EXPECT_EQ(q.dialogs().messages[1].prompt.rfind(u"无法保存：", 0), 0u) << toUtf8(q.dialogs().messages[1].prompt);
  EXPECT_NE(q.dialogs().messages[1].prompt.find(u"CKUA.db"), Text::npos);
  q.restart();
  EXPECT_EQ(readBytes(partner), partnerBytes);
}

// One copy of the program checks the word file, slowly; the other saves a
// word into it meanwhile (its own checks have ended): the check gives way,
// and the save goes in without a message.
TEST_F(StoreLocksTest, ASaveIntoAFileAnotherCopyIsCheckingGoesInWithoutWaitingForTheCheck) {
  {
    Program q(dir.path());
    addLongWords(q, 300);
  }
  Program saver(dir.path());
  WordPair& s = saver.form<WordPair>();
  saver.event([] {});
  ASSERT_TRUE(waitFor([&] { return s.checked(); }));
  Program checker(dir.path());
  StalledChecks stalled("CKUA.db", false);
  WordPair& c = checker.form<WordPair>();
  checker.event([] {});
  ASSERT_TRUE(waitFor([] { return StalledChecks::reached.load(); }));
  for (int i = 1; i <= 3; ++i) {
    saver.event([&] { s.addWord(u"nueva" + NumText(i), u"nueva"); });
    EXPECT_FALSE(c.Data6.fileChecked());  // still under way, given way to each save
  }
  EXPECT_TRUE(saver.dialogs().messages.empty()) << toUtf8(saver.dialogs().messages.empty() ? Text() : saver.dialogs().messages[0].prompt);
  EXPECT_EQ(onDisk(dir.path() / "CKUA.db", "SELECT count(*) FROM \"表1\"").front(), "303");
}

// --- a table kept out at the start ------------------------------------------------

// Another program holds a table's write lock while the program starts: told
// as a file in use at the start, the table opens again, with its group, at
// the first event that needs it once the lock has ended.
struct KeptOutCase {
  const char* name;
  const char* file;
  std::function<void(SaveGestures&)> after;  // the lookups and saves made once the lock has ended
};

void PrintTo(const KeptOutCase& c, std::ostream* os) { *os << c.name; }

class KeptOutAtStartTest : public SaveGestures, public ::testing::WithParamInterface<KeptOutCase> {
 public:
  // The program started while the other program holds `file`, and the lock
  // released once the start has told it, or kept in `held`.
  void startWhileHeld(const char* file, std::unique_ptr<OtherProgram>* held = nullptr) {
    writeFiles();
    auto other = std::make_unique<OtherProgram>(dir.path() / file, OtherProgram::Write);
    p = std::make_unique<Program>(dir.path());
    f = &startMainWindow(*p);
    if (held) *held = std::move(other);
    expectToldAtStart(file);
  }
  void writeFiles() {
    writeDictionary(dir.path(), {{u"你好。", u"Hola."}, {u"再见。", u"Adiós."}}, {{u"vivir", u"住", u"Vivo.我住。"}},
                    {{u"casa", u"casa", u"房子", u""}});
  }
  void expectToldAtStart(const char* file) {
    ASSERT_EQ(p->dialogs().messages.size(), 1u);
    const Text& told = p->dialogs().messages[0].prompt;
    EXPECT_TRUE(toldInUse(told)) << toUtf8(told);
    EXPECT_NE(told.find(u"暂时无法读取"), Text::npos) << toUtf8(told);
    EXPECT_NE(told.find(fromUtf8((dir.path() / file).string())), Text::npos) << toUtf8(told);
  }
  void saveSentence() {
    openPanel(w().Command55);
    type(w().Text44, u"新句子。");
    type(w().Text45, u"Frase nueva.");
    click(w().Command38);
  }
  // Nothing told after the message at the start and the one of a use while held.
  void expectNothingMoreTold(size_t told = 1) {
    for (size_t i = told; i < p->dialogs().messages.size(); ++i)
      ADD_FAILURE() << toUtf8(p->dialogs().messages[i].prompt);
  }
};

TEST_P(KeptOutAtStartTest, TheTableOpensAgainAtTheNextEventThatNeedsItOnceTheLockHasEnded) {
  ASSERT_NO_FATAL_FAILURE(startWhileHeld(GetParam().file));
  GetParam().after(*this);
  expectNothingMoreTold();
}

const KeptOutCase kKeptOut[] = {
    {"SentenceTable", "XHKA.db",
     [](SaveGestures& t) {
       static_cast<KeptOutAtStartTest&>(t).saveSentence();
       EXPECT_EQ(onDisk(t.dir.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
                 (std::vector<std::string>{"你好。", "再见。", "新句子。"}));
       EXPECT_EQ(onDisk(t.dir.path() / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID"),
                 (std::vector<std::string>{"你好。/Hola.", "再见。/Adiós.", "新句子。/Frase nueva."}));
     }},
    {"SentenceSearchTable", "XHKB.db",
     [](SaveGestures& t) {
       static_cast<KeptOutAtStartTest&>(t).saveSentence();
       EXPECT_EQ(onDisk(t.dir.path() / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID"),
                 (std::vector<std::string>{"你好。/Hola.", "再见。/Adiós.", "新句子。/Frase nueva."}));
     }},
    {"VerbSearchTable", "DCK3.db",
     [](SaveGestures& t) {
       t.lookUp(u"vivir");
       EXPECT_TRUE(t.w().Text92.Visible);
       EXPECT_EQ(t.w().Text92.text(), u"vivir");
     }},
    {"WordSearchTable", "CKUB.db",
     [](SaveGestures& t) {
       t.lookUp(u"casa");
       EXPECT_NE(t.w().RichTextBox15.text().find(u"房子"), Text::npos);
       t.fillWordPanel(u"mesa", u"mesa", u"桌子");
       t.click(t.w().Command83);
       EXPECT_EQ(onDisk(t.dir.path() / "CKUB.db", "SELECT ZD2 FROM \"表1\" ORDER BY ID"),
                 (std::vector<std::string>{"casa", "mesa"}));
     }},
};

// No gesture needed: once the lock has ended, the program's next turn
// between events opens the group again, and the window shows what a plain
// start over the same files shows (the sentence panes filled with the first
// pair, the stores on their first records). While the lock holds, a turn
// neither waits for it nor tells anything.
TEST_P(KeptOutAtStartTest, OnceTheLockHasEndedAnIdleTurnShowsWhatAPlainStartShows) {
  std::unique_ptr<OtherProgram> other;
  ASSERT_NO_FATAL_FAILURE(startWhileHeld(GetParam().file, &other));
  EXPECT_TRUE(p->app().keptOut());
  const auto t = Clock::now();
  p->app().idle();
  EXPECT_LT(Clock::now() - t, std::chrono::milliseconds(kLockWaitMs / 2)) << "a turn waited for the lock";
  EXPECT_TRUE(p->app().keptOut());
  expectNothingMoreTold();

  other.reset();
  p->app().idle();
  EXPECT_FALSE(p->app().keptOut());
  Program plain(dir.path());
  startMainWindow(plain);
  EXPECT_EQ(differences(windowState(plain.app()), windowState(p->app())), "");
  EXPECT_EQ(w().RichTextBox13.text(), u"你好。");
  EXPECT_EQ(w().RichTextBox7.text(), u"Hola.");
  // The store stands on the first pair: the next one is the second.
  click(w().Command25);
  EXPECT_EQ(w().RichTextBox13.text(), u"再见。");
  expectNothingMoreTold();
}

// The lock ends while the start's message still stands, unanswered: the
// message stands between events, so the program's idle turns go on under
// it, and the window shows what a plain start shows before the user
// answers. While the lock holds, a turn under it changes nothing.
TEST_P(KeptOutAtStartTest, OnceTheLockHasEndedUnderTheStartsMessageAnIdleTurnShowsWhatAPlainStartShows) {
  writeFiles();
  auto other = std::make_unique<OtherProgram>(dir.path() / GetParam().file, OtherProgram::Write);
  p = std::make_unique<Program>(dir.path());
  std::optional<WindowState> whileHeld, released;
  p->dialogs().whileShown = [&](const MessageRecord&) {
    if (released) return;
    p->app().idle();
    whileHeld = windowState(p->app());
    other.reset();
    p->app().idle();
    released = windowState(p->app());
  };
  f = &startMainWindow(*p);
  p->dialogs().whileShown = nullptr;
  ASSERT_NO_FATAL_FAILURE(expectToldAtStart(GetParam().file));
  ASSERT_TRUE(released);
  EXPECT_FALSE(p->app().keptOut());
  Program plain(dir.path());
  startMainWindow(plain);
  EXPECT_NE(differences(windowState(plain.app()), *whileHeld), "");
  EXPECT_EQ(differences(windowState(plain.app()), *released), "");
  EXPECT_EQ(differences(windowState(plain.app()), windowState(p->app())), "");
  EXPECT_EQ(w().RichTextBox13.text(), u"你好。");
  EXPECT_EQ(w().RichTextBox7.text(), u"Hola.");
  click(w().Command25);
  EXPECT_EQ(w().RichTextBox13.text(), u"再见。");
  expectNothingMoreTold();
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, KeptOutAtStartTest, ::testing::ValuesIn(kKeptOut),
                         [](const ::testing::TestParamInfo<KeptOutCase>& info) { return std::string(info.param.name); });

// Still held at the next use: told again as in use, the save as a save that
// keeps what was typed, never as a file that cannot be opened nor as a
// read; once free, the same press saves. The panel's press opens the group
// again: it is a save from its first step.
TEST_F(KeptOutAtStartTest, ATableStillHeldAtItsNextUseIsToldInUseAgainAndOpensOnceFree) {
  struct Case {
    const char* file;
    std::function<void(KeptOutAtStartTest&)> fill;
    CommandButton& (*press)(FrmLexaro&);
    std::function<void(KeptOutAtStartTest&)> kept;  // what the user typed, still in its boxes
    const char* sql;
    std::vector<std::string> saved;
  };
  const Case cases[] = {
      {"CKUB.db",
       [](KeptOutAtStartTest& t) {
         t.openPanel(t.w().Command81);
         t.click(t.w().Label7);
         t.type(t.w().Text102, u"mesa");
         t.type(t.w().Text43, u"mesa");
         t.type(t.w().Text42, u"桌子");
       },
       [](FrmLexaro& w) -> CommandButton& { return w.Command83; },
       [](KeptOutAtStartTest& t) {
         EXPECT_TRUE(t.w().Text102.Visible);
         EXPECT_EQ(t.w().Text102.text(), u"mesa");
       },
       "SELECT ZD2 FROM \"表1\" ORDER BY ID", {"casa", "mesa"}},
      {"XHKA.db",
       [](KeptOutAtStartTest& t) {
         t.click(t.w().Command1);  // shows how to add: no sentence could be read
         t.fillSentencePanel(u"新句子。", u"Frase nueva.");
       },
       [](FrmLexaro& w) -> CommandButton& { return w.Command38; },
       [](KeptOutAtStartTest& t) {
         EXPECT_TRUE(t.w().Text44.Visible && t.w().Text45.Visible);
         EXPECT_EQ(t.w().Text44.text(), u"新句子。");
         EXPECT_EQ(t.w().Text45.text(), u"Frase nueva.");
       },
       "SELECT ZD3 FROM \"表1\" ORDER BY ID", {"你好。", "新句子。"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    TempDir folder;
    struct Ended {
      std::unique_ptr<Program>& p;
      ~Ended() { p.reset(); }  // before its folder goes
    } ended{p};
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
    {
      OtherProgram other(folder.path() / c.file, OtherProgram::Write);
      p = std::make_unique<Program>(folder.path());
      f = &startMainWindow(*p);
      ASSERT_EQ(p->dialogs().messages.size(), 1u);
      c.fill(*this);
      ASSERT_EQ(p->dialogs().messages.size(), 1u);
      click(c.press(w()));
      ASSERT_EQ(p->dialogs().messages.size(), 2u);
      const Text& told = p->dialogs().messages[1].prompt;
      EXPECT_TRUE(toldInUse(told)) << toUtf8(told);
      EXPECT_NE(told.find(u"暂时无法保存"), Text::npos) << toUtf8(told);
      EXPECT_NE(told.find(fromUtf8((folder.path() / c.file).string())), Text::npos) << toUtf8(told);
      c.kept(*this);
    }
    click(c.press(w()));
    expectNothingMoreTold(2);
    EXPECT_EQ(onDisk(folder.path() / c.file, c.sql), c.saved);
  }
}

// The place window opened while another program holds a place table: told,
// not shown; opened again once the lock has ended, on its first place.
TEST_F(StoreLocksTest, ThePlaceWindowOpensOnceAnotherProgramsLockOfAPlaceTableHasEnded) {
  for (const char* file : {"DMK0.db", "DMK2.db"}) {
    SCOPED_TRACE(file);
    TempDir folder;
    writePlaces(folder.path(), {{u"亚洲", u"Asia", u"世界最大的洲"}});
    Program q(folder.path());
    startMainWindow(q);
    {
      OtherProgram other(folder.path() / file, OtherProgram::Write);
      EXPECT_EQ(openPlaces(q), nullptr);
      ASSERT_EQ(q.dialogs().messages.size(), 1u);
      EXPECT_TRUE(toldInUse(q.dialogs().messages[0].prompt)) << toUtf8(q.dialogs().messages[0].prompt);
      EXPECT_NE(q.dialogs().messages[0].prompt.find(fromUtf8((folder.path() / file).string())), Text::npos);
    }
    frm世界地名* pl = openPlaces(q);
    ASSERT_NE(pl, nullptr);
    EXPECT_TRUE(pl->Visible());
    EXPECT_EQ(pl->Data1.value("ZD1"), u"Asia");
    EXPECT_EQ(q.dialogs().messages.size(), 1u);
  }
}

// A lookup kept out by another program's write lock names the file it holds,
// not the first of its group.
TEST_F(StoreLocksTest, ALookupKeptOutNamesTheFileAnotherProgramHolds) {
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}}, {{u"vivir", u"住", u"Vivo.我住。"}},
                  {{u"casa", u"casa", u"房子", u""}});
  Program q(dir.path());
  FrmLexaro& w = startMainWindow(q);
  for (const auto& [file, input] : {std::pair{"DCK3.db", u"vivir"}, std::pair{"CKUB.db", u"casa"}}) {
    SCOPED_TRACE(file);
    q.dialogs().messages.clear();
    {
      OtherProgram other(dir.path() / file, OtherProgram::Write);
      q.event([&] { w.RichTextBox16.setText(input); });
    }
    ASSERT_FALSE(q.dialogs().messages.empty());
    const Text& told = q.dialogs().messages[0].prompt;
    EXPECT_TRUE(toldInUse(told)) << toUtf8(told);
    EXPECT_NE(told.find(fromUtf8((dir.path() / file).string()) + u"\r\n"), Text::npos) << toUtf8(told);
  }
}

// --- two copies saving at once ------------------------------------------------------

// Whether some connection holds the write lock of a file (a save under way,
// or waiting for the file's readers to end).
bool writeLockTaken(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int reserved = 0;
  sqlite3_file* handle = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, LockWatch::platform()) == SQLITE_OK &&
      sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle) == SQLITE_OK && handle && handle->pMethods)
    handle->pMethods->xCheckReservedLock(handle, &reserved);
  sqlite3_close(db);
  return reserved != 0;
}

// Another copy of the program saving a sentence pair, on a thread of its
// own: both files locked for the write at once, each lock waited for as long
// as the program waits.
class AnotherCopySaves {
 public:
  AnotherCopySaves(const std::filesystem::path& dir, const std::string& zh, const std::string& es)
      : thread_([this, dir, zh, es] {
          sqlite3* db = nullptr;
          if (sqlite3_open_v2((dir / "XHKA.db").c_str(), &db, SQLITE_OPEN_READWRITE, LockWatch::platform()) == SQLITE_OK) {
            sqlite3_busy_timeout(db, kLockWaitMs);
            const std::string sql = "ATTACH '" + (dir / "XHKB.db").string() + "' AS b; BEGIN EXCLUSIVE; " +
                                    "INSERT INTO main.\"表1\" (ZD3, ZD4) VALUES ('" + zh + "', '" + es + "'); " +
                                    "INSERT INTO b.\"表1\" (Zd1) VALUES ('" + zh + "/" + es + "'); COMMIT;";
            rc_ = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
            if (rc_ != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
          }
          sqlite3_close(db);
        }) {}
  ~AnotherCopySaves() { result(); }
  int result() {
    if (thread_.joinable()) thread_.join();
    return rc_;
  }

 private:
  int rc_ = SQLITE_ERROR;
  std::thread thread_;
};

// The first save of a run into the sentence files, whose check is still
// reading, while another copy of the program saves into them too: that copy
// waits for this event's reads, and this save for the check, which in turn
// waits for that copy's save. The save lets go of its reads before it waits,
// so both saves go in at once, without a message; and the rest of the event
// sees the other copy's pair, saved between its reads and its write.
TEST_F(StoreLocksTest, TwoCopiesSavingAtOnceNeitherWaitsForTheOther) {
  constexpr int kPairs = 300;  // enough pages for a check to be caught reading
  {
    std::vector<SentencePair> pairs{{u"你好。", u"Hola."}};
    for (int i = 2; i <= kPairs; ++i) pairs.push_back({longKey(i), Text(200, u'句') + NumText(i)});
    writeDictionary(dir.path(), pairs);
  }
  const auto file = dir.path() / "XHKA.db";
  Program q(dir.path());
  StalledChecks slow("XHKA.db", false);
  FrmLexaro& w = startMainWindow(q);
  q.event([&] { ASSERT_EQ(w.MSFlexGrid1.Rows(), kPairs); });  // the checks begin; the grid is read
  ASSERT_TRUE(waitFor([] { return StalledChecks::reached.load(); }));
  ASSERT_FALSE(w.Data1.fileChecked());
  // Another program's save: this event's lookup reads the files again.
  ASSERT_NO_FATAL_FAILURE(execOn(file, "UPDATE \"表1\" SET rowid = rowid WHERE rowid = 1"));
  std::optional<AnotherCopySaves> other;
  q.event([&] {
    w.Data1.setIndex("ID");
    w.Data1.Seek("=", u"1");
    ASSERT_EQ(w.Text2.text(), u"你好。");
    ASSERT_EQ(w.MSFlexGrid1.Rows(), kPairs);
    other.emplace(dir.path(), "别的程序。", "Otro programa.");
    ASSERT_TRUE(waitFor([&] { return writeLockTaken(file); }));  // it waits for this event's reads
    saveNewSentence(w);
    EXPECT_EQ(w.Text23.text(), NumText(kPairs + 2));
    ASSERT_EQ(w.MSFlexGrid1.Rows(), kPairs + 2);
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(kPairs, 1), u"别的程序。/Otro programa.");
    EXPECT_EQ(w.MSFlexGrid1.TextMatrix(kPairs + 1, 1), u"新句子。/Frase nueva.");
  });
  ASSERT_TRUE(other);
  EXPECT_EQ(other->result(), SQLITE_OK);
  EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages.empty() ? Text() : q.dialogs().messages[0].prompt);
  EXPECT_EQ(onDisk(file, "SELECT ZD3 FROM \"表1\" WHERE ID > " + std::to_string(kPairs) + " ORDER BY ID"),
            (std::vector<std::string>{"别的程序。", "新句子。"}));
}

// Another copy reads the sentence files and saves a word, while this event
// has read the word files and saves a pair: that copy waits for this event's
// read of the word files, this save for that copy's read of the sentence
// files. The save lets go of its reads of every group before it waits, so
// both go in without a message.
TEST_F(StoreLocksTest, ASaveLetsGoOfItsReadsOfOtherGroupsBeforeItWaits) {
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
  Program q(dir.path());
  FrmLexaro& w = startMainWindow(q);
  q.event([] {});
  // Another program's save: this event reads the word files again, under a read lock.
  ASSERT_NO_FATAL_FAILURE(execOn(dir.path() / "CKUA.db", "UPDATE \"表1\" SET rowid = rowid WHERE rowid = 1"));
  int otherRc = SQLITE_ERROR;
  std::thread other;
  q.event([&] {
    w.Data6.MoveFirst();
    ASSERT_FALSE(w.Data6.atEOF());
    other = std::thread([&] {
      sqlite3* db = nullptr;
      if (sqlite3_open_v2((dir.path() / "XHKA.db").c_str(), &db, SQLITE_OPEN_READWRITE, LockWatch::platform()) ==
          SQLITE_OK) {
        sqlite3_busy_timeout(db, kLockWaitMs);
        const std::string sql = "ATTACH '" + (dir.path() / "CKUA.db").string() +
                                "' AS w; BEGIN; SELECT count(*) FROM main.\"表1\"; "
                                "INSERT INTO w.\"表1\" (ZD1, ZD2, ZD3) VALUES ('mesa', 'mesa', '桌子'); COMMIT;";
        otherRc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
        if (otherRc != SQLITE_OK) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      }
      sqlite3_close(db);
    });
    ASSERT_TRUE(waitFor([&] { return writeLockTaken(dir.path() / "CKUA.db"); }));  // it waits for this event's read
    saveNewSentence(w);
  });
  if (other.joinable()) other.join();
  EXPECT_EQ(otherRc, SQLITE_OK);
  EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages.empty() ? Text() : q.dialogs().messages[0].prompt);
  EXPECT_EQ(onDisk(dir.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
            (std::vector<std::string>{"你好。", "新句子。"}));
  EXPECT_EQ(onDisk(dir.path() / "CKUA.db", "SELECT ZD1 FROM \"表1\" ORDER BY ID"),
            (std::vector<std::string>{"casa", "mesa"}));
}

// --- this program's own background reads --------------------------------------------

// The program ends while the check of a large file is well into its read
// (made slow): the check stops where it is, rather than read the file to its
// end before the program can go.
TEST_F(StoreLocksTest, AProgramThatEndsStopsTheCheckOfItsFilesAtOnce) {
  {
    Program q(dir.path());
    addLongWords(q, 300);
  }
  Program q(dir.path());
  StalledChecks slow("CKUA.db", false);
  WordPair& w = q.form<WordPair>();
  q.event([] {});
  ASSERT_TRUE(waitFor([] { return StalledChecks::reached.load(); }));
  ASSERT_FALSE(w.Data6.fileChecked());
  StalledChecks::stopping = true;
  q.restart();
  EXPECT_LT(StalledChecks::stepsAfterStop.load(), StalledChecks::kReadOn);
}

// A save of this program that begins stops a read beside the window at once
// through the gate, also a read no watcher of the file's locks stops: one a
// save waits for (urgent), or one whose watcher found no thread to run on.
// Left alone, the read goes on counting for seconds.
TEST_F(StoreLocksTest, ASaveBeginningStopsTheReadsThatPassedTheGate) {
  const auto file = dir.path() / "gate.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  std::atomic<bool> running{false};
  sqlite3_progress_handler(
      db, 1000,
      [](void* on) {
        static_cast<std::atomic<bool>*>(on)->store(true);
        return 0;
      },
      &running);
  CheckGate gate;
  const std::atomic<bool> cancel{false}, urgent{true};
  int rc = SQLITE_OK;
  std::thread read([&] {
    GivingWay way(gate, db, cancel, &urgent);
    ASSERT_TRUE(way.entered());
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 10000000) "
                                 "SELECT count(*) FROM c",
                                 -1, &st, nullptr),
              SQLITE_OK);
    rc = sqlite3_step(st);
    sqlite3_finalize(st);
  });
  ASSERT_TRUE(waitFor([&] { return running.load(); }));
  gate.saving(true);
  read.join();
  gate.saving(false);
  sqlite3_close(db);
  EXPECT_EQ(rc, SQLITE_INTERRUPT);
}

// A read beside the window ends as soon as its work is done: its watcher of
// other programs' locks, which pauses 20 ms between looks, is woken by the
// read's end rather than sleep its pause out. Fifty reads one after another,
// each ended once its watcher has looked and begun its pause, all end in far
// less than fifty pauses.
TEST_F(StoreLocksTest, AReadsEndIsNotHeldUpByItsWatcher) {
  using namespace std::chrono_literals;
  const auto file = dir.path() / "gate.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE t(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  CheckGate gate;
  const std::atomic<bool> cancel{false};
  Clock::duration ending{};
  for (int i = 0; i < 50; ++i) {
    const int looked = LockWatch::looks();
    std::optional<GivingWay> way;
    way.emplace(gate, db, cancel);
    ASSERT_TRUE(way->entered());
    ASSERT_TRUE(waitFor([&] { return LockWatch::looks() > looked; }));
    std::this_thread::sleep_for(1ms);  // its pause begun
    const auto end = Clock::now();
    way.reset();
    ending += Clock::now() - end;
  }
  sqlite3_close(db);
  EXPECT_LT(ending, 250ms) << std::chrono::duration_cast<std::chrono::milliseconds>(ending).count() << " ms";
}

// Another program commits into the sentence file every 100 ms and holds its
// write lock for all but a few milliseconds of that time. The first save of
// a run waits for the check of its files, and that check waits for the
// other program's lock as the save itself waits for it, trying again every
// millisecond or few: the pair is stored, told nothing, within a few of the
// other program's commits (three seconds at most), at each of ten starts.
TEST_F(StoreLocksTest, TheCheckAFirstSaveWaitsForWaitsForAnotherProgramsCommitsAsTheSaveDoes) {
  using namespace std::chrono_literals;
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}});
  std::atomic<bool> stop{false};
  std::thread other([&] {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir.path() / "XHKA.db").c_str(), &db, SQLITE_OPEN_READWRITE, LockWatch::platform()),
              SQLITE_OK);
    // It takes the lock the moment the file is free.
    sqlite3_busy_handler(
        db,
        [](void*, int count) {
          std::this_thread::sleep_for(100us);
          return count < 200000 ? 1 : 0;
        },
        nullptr);
    while (!stop) {
      EXPECT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE; UPDATE \"表1\" SET ZD4 = ZD4 WHERE ID = 1;", nullptr, nullptr,
                             nullptr),
                SQLITE_OK)
          << sqlite3_errmsg(db);
      std::this_thread::sleep_for(97ms);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
      std::this_thread::sleep_for(3ms);
    }
    sqlite3_close(db);
  });
  for (int start = 1; start <= 10; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    Program q(dir.path());
    FrmLexaro& w = startMainWindow(q);
    const auto pressed = Clock::now();
    q.event([&] { saveNewSentence(w); });
    const auto took = Clock::now() - pressed;
    EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages[0].prompt);
    EXPECT_LT(took, 3s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
  }
  stop = true;
  other.join();
  EXPECT_EQ(onDisk(dir.path() / "XHKA.db", "SELECT count(*) FROM \"表1\" WHERE ZD3 = '新句子。'"),
            std::vector<std::string>{"10"});
}

// A read ahead made to fail at its first block, as a lack of memory fails
// it, whether it reads the table in one pass (few rows, large ones) or in
// parts side by side. Nothing is told of it. The reads in line behind it
// (the files' checks) go on at once, without a save to hurry them; the
// first lookup that needs the table reads it whole; and a save into the
// table goes in at once, told nothing: nothing of the failed read holds the
// file any more.
struct FailingReadAhead {
  static inline std::atomic<bool> armed{false}, failed{false};
  static void block() {
    if (!armed.exchange(false)) return;
    failed = true;
    throw std::bad_alloc();
  }
  FailingReadAhead() {
    failed = false;
    armed = true;
    readAheadBlockForTests = &block;
  }
  ~FailingReadAhead() {
    armed = false;
    readAheadBlockForTests = nullptr;
  }
};

TEST_F(StoreLocksTest, AReadAheadThatFailsPartWayGivesBackItsTurnAndLetsGoOfItsFile) {
  struct Case {
    const char* name;
    int pairs;
    int bytes;  // of each sentence
  };
  // Each table over 4 MB, so that it is read ahead.
  for (const Case c : {Case{"in one pass", 12000, 400}, Case{"in parts", 41000, 120}}) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    ASSERT_NO_FATAL_FAILURE(writeSentenceTables(folder.path(), c.pairs, [&](int i) {
      std::string zh = "第" + std::to_string(i) + "句";
      while (zh.size() < static_cast<size_t>(c.bytes)) zh += "很长";
      return zh + "/Frase " + std::to_string(i) + ".";
    }));
    FailingReadAhead failing;
    Program q(folder.path());
    FrmLexaro& w = startMainWindow(q);
    q.event([] {});  // the checks begin, in line behind the read ahead
    ASSERT_TRUE(waitFor([] { return FailingReadAhead::failed.load(); }));
    const std::vector<DataSource*> stores = {&w.Data1, &w.Data2, &w.Data3, &w.Data4, &w.Data5, &w.Data6, &w.Data7};
    EXPECT_TRUE(waitFor([&] {
      return std::all_of(stores.begin(), stores.end(), [](DataSource* s) { return s->fileChecked(); });
    })) << "the checks never had their turn";
    q.event([&] { w.RichTextBox16.setText(u""); });
    ASSERT_TRUE(q.user().type(w.RichTextBox16, u"nad"));
    int64_t rows = -1;
    q.event([&] { rows = w.Data2.gridRows(); });
    EXPECT_EQ(rows, c.pairs);
    const auto pressed = Clock::now();
    q.event([&] { saveNewSentence(w); });
    EXPECT_LT(Clock::now() - pressed, std::chrono::seconds(3));
    for (const auto& m : q.dialogs().messages) ADD_FAILURE() << toUtf8(m.prompt);
    EXPECT_EQ(onDisk(folder.path() / "XHKB.db", "SELECT count(*) FROM \"表1\""),
              std::vector<std::string>{std::to_string(c.pairs + 1)});
  }
}

// --- the sign that the program waits ------------------------------------------------

// A file check held at its first step until the test lets it go.
struct HeldCheck {
  static inline std::atomic<bool> released{false};
  static void progress(const char* file, const std::atomic<bool>&) {
    if (!std::string_view(file).ends_with("XHKA.db")) return;
    const auto until = Clock::now() + std::chrono::seconds(20);
    while (!released && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
};

// While the window's thread waits for another program, or for a file check
// a save must see first, the front end hears that the program is busy, and
// hears it end once the event has ended, before any message is shown. An
// edit typed into the word or the verb view is saved as its event ends:
// that wait is shown too. The other program lets go when the sign is shown,
// so no case hangs on the clock: the sign's delay is set to nothing, or to
// an hour for a wait that must show nothing.
TEST_F(StoreLocksTest, AWaitIsShownBusyFromWhileItLastsToTheEndOfItsEvent) {
  enum class Wait { WriteLock, Read, Check, Never };
  enum class Gesture { Save, Lookup, WordViewEdit, VerbViewEdit };
  struct Case {
    const char* name;
    Wait wait;
    Gesture gesture;
    std::chrono::steady_clock::duration busyAfter;
    bool shown;
    const char* file = "XHKA.db";
  };
  const auto now = std::chrono::milliseconds(0);
  const auto hour = std::chrono::hours(1);
  for (const Case& c : {Case{"a save behind a write lock", Wait::WriteLock, Gesture::Save, now, true},
                        Case{"a lookup behind a write lock", Wait::WriteLock, Gesture::Lookup, now, true},
                        Case{"a save behind another program's read", Wait::Read, Gesture::Save, now, true},
                        Case{"a first save waiting for its file's check", Wait::Check, Gesture::Save, now, true},
                        Case{"a wait shorter than the sign's delay", Wait::WriteLock, Gesture::Save, hour, false},
                        Case{"a lock held past the wait", Wait::Never, Gesture::Save, now, true},
                        Case{"a word view edit behind a write lock", Wait::WriteLock, Gesture::WordViewEdit, now, true,
                             "CKUA.db"},
                        Case{"a verb view edit behind a write lock", Wait::WriteLock, Gesture::VerbViewEdit, now, true,
                             "DCK1.db"},
                        Case{"a word view edit held past the wait", Wait::Never, Gesture::WordViewEdit, now, true,
                             "CKUA.db"}}) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {{u"vivir", u"住", u"Vivo.我住。"}},
                    {{u"casa", u"casa", u"房子", u""}});
    HeldCheck::released = c.wait != Wait::Check;
    checkProgressForTests = &HeldCheck::progress;
    Program q(folder.path());
    FrmLexaro& w = startMainWindow(q);
    // The entry on show whose view is edited, and its meaning's editor open.
    const bool viewEdit = c.gesture == Gesture::WordViewEdit || c.gesture == Gesture::VerbViewEdit;
    if (viewEdit) {
      ASSERT_TRUE(q.user().type(w.RichTextBox16, c.gesture == Gesture::WordViewEdit ? u"casa" : u"vivir"));
      if (c.gesture == Gesture::WordViewEdit) {
        ASSERT_TRUE(q.user().click(w.RichTextBox15, 1));
        ASSERT_TRUE(w.Text113.Visible);
      } else {
        ASSERT_EQ(w.Text91.text(), u"住");
      }
    }
    std::optional<OtherProgram> other;
    if (c.wait != Wait::Check)
      other.emplace(folder.path() / c.file, c.wait == Wait::Read ? OtherProgram::Read : OtherProgram::Write);
    struct Heard {
      bool on, inEvent, bodyDone;
      size_t messages;
    };
    std::vector<Heard> heard;
    bool bodyDone = false;
    q.app().busyAfter = c.busyAfter;
    q.app().onBusy = [&](bool on) {
      heard.push_back({on, q.app().inEvent(), bodyDone, q.dialogs().messages.size()});
      if (!on || c.wait == Wait::Never) return;
      HeldCheck::released = true;
      if (other) other->release();
    };
    // A wait far shorter than the sign's delay of an hour: let go shortly
    // after the event begins.
    std::thread letGo;
    if (!c.shown)
      letGo = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        other->release();
      });
    switch (c.gesture) {
      case Gesture::Save:
        q.event([&] {
          saveNewSentence(w);
          bodyDone = true;
        });
        break;
      case Gesture::Lookup:
        q.event([&] {
          w.Data1.setIndex("ID");
          w.Data1.Seek("=", u"1");
          EXPECT_EQ(w.Text2.text(), u"你好。");
          bodyDone = true;
        });
        break;
      case Gesture::WordViewEdit:
      case Gesture::VerbViewEdit:
        // The letter typed is the whole event; it is saved as the event ends.
        EXPECT_TRUE(q.user().type(c.gesture == Gesture::WordViewEdit ? static_cast<Control&>(w.Text113) : w.Text91, u"x"));
        break;
    }
    if (letGo.joinable()) letGo.join();
    other.reset();
    HeldCheck::released = true;
    if (!c.shown) {
      EXPECT_TRUE(heard.empty());
    } else {
      ASSERT_EQ(heard.size(), 2u);
      EXPECT_TRUE(heard[0].on);
      EXPECT_EQ(heard[0].inEvent, !viewEdit);  // else in the save that ends the event
      EXPECT_FALSE(heard[0].bodyDone);  // shown while it waits
      EXPECT_EQ(heard[0].messages, 0u);
      EXPECT_FALSE(heard[1].on);
      EXPECT_EQ(heard[1].messages, 0u);  // ended before the message
      if (c.wait != Wait::Never && !viewEdit) {
        EXPECT_TRUE(heard[1].bodyDone);
      }
      EXPECT_FALSE(q.app().busy());
    }
    if (c.wait == Wait::Never) {
      ASSERT_EQ(q.dialogs().messages.size(), 1u);
      EXPECT_TRUE(toldInUse(q.dialogs().messages[0].prompt)) << toUtf8(q.dialogs().messages[0].prompt);
    } else {
      EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages[0].prompt);
      if (c.gesture == Gesture::Save) {
        EXPECT_EQ(onDisk(folder.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
                  (std::vector<std::string>{"你好。", "新句子。"}));
      }
      if (c.gesture == Gesture::WordViewEdit) {
        EXPECT_EQ(onDisk(folder.path() / "CKUA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
                  std::vector<std::string>{"房子x"});
      }
      if (c.gesture == Gesture::VerbViewEdit) {
        EXPECT_EQ(onDisk(folder.path() / "DCK1.db", "SELECT ZD5 FROM \"表1\" ORDER BY ID"),
                  std::vector<std::string>{"x住"});
      }
    }
    q.app().onBusy = nullptr;
  }
}

// The start waits for another program's lock on the sentence file as any
// event does: the busy sign shows while it waits, and the window fills
// once the other program lets go.
TEST_F(StoreLocksTest, AStartBehindAnotherProgramsLockShowsTheBusySign) {
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}});
  Program q(dir.path());
  OtherProgram other(dir.path() / "XHKA.db", OtherProgram::Write);
  std::vector<bool> heard;
  q.app().busyAfter = std::chrono::milliseconds(0);
  q.app().onBusy = [&](bool on) {
    heard.push_back(on);
    if (on) other.release();
  };
  FrmLexaro& w = startMainWindow(q);
  q.app().onBusy = nullptr;
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages[0].prompt);
  EXPECT_EQ(w.Text2.text(), u"你好。");
}

// Two waits for other programs in one event, each far shorter than the
// sign's delay, with more work than the delay between them: no sign shows,
// since each wait counts from its own start.
TEST_F(StoreLocksTest, TwoShortWaitsWithWorkBetweenThemShowNoBusySign) {
  using namespace std::chrono_literals;
  writeDictionary(dir.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
  Program q(dir.path());
  FrmLexaro& w = startMainWindow(q);
  // The files' checks are through: the saves wait for the other programs alone.
  q.event([] {});
  ASSERT_TRUE(waitFor([&] {
    return w.Data1.fileChecked() && w.Data2.fileChecked() && w.Data6.fileChecked() && w.Data7.fileChecked();
  }));
  q.app().busyAfter = 1s;
  int heard = 0;
  q.app().onBusy = [&](bool) { ++heard; };
  q.event([&] {
    {
      OtherProgram sentences(dir.path() / "XHKA.db", OtherProgram::Write);
      sentences.releaseOnceWaitedFor();
      w.Data1.AddNew();
      w.Data2.AddNew();
      w.Text2.setText(u"新句子。");
      w.Text14.setText(u"新句子。/");
      EXPECT_GT(LockWatch::refused(), 0);  // it waited
    }
    std::this_thread::sleep_for(1200ms);  // the work between the waits
    {
      OtherProgram words(dir.path() / "CKUA.db", OtherProgram::Write);
      words.releaseOnceWaitedFor();
      w.Data6.AddNew();
      w.Data7.AddNew();
      w.Text51.setText(u"mesa");
      w.Text112.setText(u"mesa");
      w.Text36.setText(u"mesa");
      w.Text31.setText(u"mesa◆桌子");
      EXPECT_GT(LockWatch::refused(), 0);  // it waited again
    }
  });
  q.app().onBusy = nullptr;
  EXPECT_EQ(heard, 0);
  EXPECT_TRUE(q.dialogs().messages.empty()) << toUtf8(q.dialogs().messages[0].prompt);
  EXPECT_EQ(onDisk(dir.path() / "XHKA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID"),
            (std::vector<std::string>{"你好。", "新句子。"}));
  EXPECT_EQ(onDisk(dir.path() / "CKUA.db", "SELECT ZD2 FROM \"表1\" ORDER BY ID"),
            (std::vector<std::string>{"casa", "mesa"}));
}

}  // namespace
}  // namespace zuvo
