// A save that cannot be made: every save gesture of the program, kept out by
// another program's read or write lock, refused by its file as a full disk
// refuses it, or by a data folder made read-only meanwhile, leaves every
// window as it was before the gesture (texts, captions, visibility, enabled
// state, focus, the stores' records), stores nothing, tells why in Chinese,
// and the same gesture saves once the cause is gone. While it waits for the
// other program, the busy sign shows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "app/FrmLexaro.h"
#include "support/files.h"
#include "support/dictionary.h"
#include "support/places.h"
#include "support/save_gestures.h"

namespace zuvo {
namespace {

using namespace zuvo::testing;

// Another program's hold on a table file for as long as the object lives: a
// read ("BEGIN; SELECT …") or its write lock.
class HeldFile {
 public:
  enum Hold { Read, Write };
  HeldFile(const std::filesystem::path& file, Hold hold) {
    EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    sqlite3_busy_timeout(db_, 20000);
    const char* sql = hold == Read ? "BEGIN; SELECT count(*) FROM \"表1\";" : "BEGIN EXCLUSIVE;";
    EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
  }
  ~HeldFile() {
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// Why the save cannot be made.
enum class Cause {
  ReadHeld,   // another program reads the file for longer than a save waits
  WriteHeld,  // another program holds the file's write lock as long
  Refused,    // every write into the file is refused, as a full disk refuses it
  FolderReadOnly,  // the data folder takes no new file (the journal beside a table)
};

const char* causeName(Cause c) {
  switch (c) {
    case Cause::ReadHeld:
      return "ReadHeld";
    case Cause::WriteHeld:
      return "WriteHeld";
    case Cause::Refused:
      return "Refused";
    case Cause::FolderReadOnly:
      return "FolderReadOnly";
  }
  return "";
}

class FailedSaveTest;

struct Gesture {
  const char* name;
  const char* file;                                   // the table file the cause lies on
  std::function<void(FailedSaveTest&)> prepare;       // what the user did before the gesture
  std::function<void(FailedSaveTest&)> press;         // the gesture that saves
  const char* sql;                                    // on `file`
  std::vector<std::string> saved;                     // `sql` once the gesture has saved
  // A letter typed into the word or verb view: it goes back with the failed
  // gesture, and is typed again.
  bool viewEdit = false;
};

void PrintTo(const Gesture& g, std::ostream* os) { *os << g.name; }

const std::vector<PlaceRow> kPlaces = {
    {u"亚洲", u"Asia", u"世界最大的洲"},
    {u"马德里", u"Madrid", u"西班牙的首都"},
};

class FailedSaveTest : public SaveGestures, public ::testing::WithParamInterface<std::tuple<Gesture, Cause>> {
 public:
  void SetUp() override {
    writePlaces(dir.path(), kPlaces);
    start({{u"你好。", u"Hola."}}, {{u"vivir", u"住", u"Vivo.我住。"}}, {{u"casa", u"casa", u"房子", u""}});
  }
  std::vector<Text> prompts() const {
    std::vector<Text> out;
    for (const auto& m : p->dialogs().messages) out.push_back(m.prompt);
    return out;
  }
};

// Refuses every new and rewritten row of the file's table, with the words
// SQLite gives a full disk.
void refuseWrites(const std::filesystem::path& file) {
  execOn(file,
         "CREATE TRIGGER refuse_insert BEFORE INSERT ON \"表1\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;"
         "CREATE TRIGGER refuse_update BEFORE UPDATE ON \"表1\" BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
}

void acceptWrites(const std::filesystem::path& file) {
  execOn(file, "DROP TRIGGER refuse_insert; DROP TRIGGER refuse_update;");
}

TEST_P(FailedSaveTest, TheWindowIsAsBeforeTheGestureNothingIsStoredAndTheSameGestureSavesLater) {
  const auto& [g, cause] = GetParam();
  ASSERT_NO_FATAL_FAILURE(g.prepare(*this));
  const auto file = dir.path() / g.file;
  const auto stored = onDisk(file, g.sql);
  p->dialogs().messages.clear();
  const WindowState before = windowState(p->app());
  // Whether the busy sign shows or goes, and the messages told by then.
  std::vector<std::pair<bool, size_t>> heard;
  p->app().onBusy = [&](bool on) { heard.emplace_back(on, prompts().size()); };
  {
    std::optional<HeldFile> held;
    std::optional<ReadOnlyFolder> readOnly;
    if (cause == Cause::ReadHeld) held.emplace(file, HeldFile::Read);
    if (cause == Cause::WriteHeld) held.emplace(file, HeldFile::Write);
    if (cause == Cause::Refused) {
      ASSERT_NO_FATAL_FAILURE(refuseWrites(file));
    }
    if (cause == Cause::FolderReadOnly && !readOnly.emplace(dir.path()).ok()) {
      GTEST_SKIP() << "a folder cannot be made read-only here";
    }
    g.press(*this);
    EXPECT_EQ(differences(before, windowState(p->app())), "");
  }
  p->app().onBusy = nullptr;
  // The wait for another program showed the busy sign, gone before the
  // message, wherever the gesture waited.
  if (cause == Cause::ReadHeld || cause == Cause::WriteHeld) {
    EXPECT_EQ(heard, (std::vector<std::pair<bool, size_t>>{{true, 0}, {false, 0}}));
  }
  ASSERT_EQ(prompts().size(), 1u) << [&] {
    std::string all;
    for (const Text& t : prompts()) all += toUtf8(t) + "\n";
    return all;
  }();
  const Text told = prompts()[0];
  if (cause == Cause::Refused) {
    EXPECT_NE(told.find(u"disk is full"), Text::npos) << toUtf8(told);
  } else if (cause == Cause::FolderReadOnly) {
    // The folder is told, in the one message, and no restart is asked for:
    // the same gesture saves once the folder takes files again. A word
    // import's staging tables are its own: a word table is named.
    EXPECT_NE(told.find(u"数据文件夹是只读的"), Text::npos) << toUtf8(told);
    EXPECT_NE(told.find(fromUtf8(dir.path().string())), Text::npos) << toUtf8(told);
    EXPECT_EQ(told.find(u"重新启动"), Text::npos) << toUtf8(told);
    EXPECT_EQ(told.find(u"0F.db"), Text::npos) << toUtf8(told);
  } else {
    // Told as the save it was, also when the save's own read met the lock.
    EXPECT_NE(told.find(u"另一个程序"), Text::npos) << toUtf8(told);
    EXPECT_NE(told.find(u"暂时无法保存"), Text::npos) << toUtf8(told);
  }
  EXPECT_EQ(told.find(u"无法读取"), Text::npos) << toUtf8(told);
  // What the message says of what was typed: still in its boxes, to be
  // saved again; or, for a view's own edit, gone back, to be typed again.
  const std::vector<TextView> kept = {u"输入的内容", u"再保存一次"};
  const std::vector<TextView> edited = {u"刚才的修改没有存入", u"再输入一次"};
  for (TextView said : g.viewEdit ? edited : kept) EXPECT_NE(told.find(said), Text::npos) << toUtf8(told);
  for (TextView unsaid : g.viewEdit ? kept : edited) EXPECT_EQ(told.find(unsaid), Text::npos) << toUtf8(told);
  EXPECT_EQ(onDisk(file, g.sql), stored);

  if (cause == Cause::Refused) {
    ASSERT_NO_FATAL_FAILURE(acceptWrites(file));
  }
  g.press(*this);
  EXPECT_EQ(onDisk(file, g.sql), g.saved);
  // Saved without another word of failure.
  for (size_t i = 1; i < prompts().size(); ++i) EXPECT_EQ(prompts()[i].find(u"无法"), Text::npos) << toUtf8(prompts()[i]);
}

const Gesture kGestures[] = {
    {"SentencePanel", "XHKA.db",
     [](FailedSaveTest& t) { t.fillSentencePanel(u"新句子。", u"Frase nueva."); },
     [](FailedSaveTest& t) { t.click(t.w().Command38); }, "SELECT ZD3, ZD4 FROM \"表1\" ORDER BY ID",
     {"你好。:Hola.", "新句子。:Frase nueva."}},
    // The pair's second table fails after the first has taken its record.
    {"SentencePanelSearchTable", "XHKB.db",
     [](FailedSaveTest& t) { t.fillSentencePanel(u"新句子。", u"Frase nueva."); },
     [](FailedSaveTest& t) { t.click(t.w().Command38); }, "SELECT Zd1 FROM \"表1\" ORDER BY ID",
     {"你好。/Hola.", "新句子。/Frase nueva."}},
    // The edited pair is written at the end of the press.
    {"SentenceEdit", "XHKA.db",
     [](FailedSaveTest& t) {
       t.click(t.w().Command24);
       t.type(t.w().Text40, u"改");
     },
     [](FailedSaveTest& t) { t.click(t.w().Command9); }, "SELECT ZD3 FROM \"表1\" ORDER BY ID", {"改你好。"}},
    {"VerbPanel", "DCK1.db",
     [](FailedSaveTest& t) { t.fillVerbPanel(u"hablar", u"说"); },
     [](FailedSaveTest& t) { t.click(t.w().Command67); }, "SELECT ZD1 FROM \"表1\" ORDER BY ID", {"vivir", "hablar"}},
    {"WordPanel", "CKUA.db",
     [](FailedSaveTest& t) { t.fillWordPanel(u"mesa", u"mesa", u"桌子"); },
     [](FailedSaveTest& t) { t.click(t.w().Command83); }, "SELECT ZD1, ZD3 FROM \"表1\" ORDER BY ID",
     {"casa:房子", "mesa:桌子"}},
    // A letter typed into the word view is the edit, saved as the event ends.
    {"WordViewEdit", "CKUA.db", [](FailedSaveTest& t) { t.lookUp(u"casa"); },
     [](FailedSaveTest& t) { t.type(t.w().Text112, u"x"); }, "SELECT ZD2 FROM \"表1\" ORDER BY ID", {"xcasa"}, true},
    // The same in the verb view.
    {"VerbViewEdit", "DCK1.db", [](FailedSaveTest& t) { t.lookUp(u"vivir"); },
     [](FailedSaveTest& t) { t.type(t.w().Text91, u"x"); }, "SELECT ZD5 FROM \"表1\" ORDER BY ID", {"x住"}, true},
    {"PlaceEntry", "DMK0.db",
     [](FailedSaveTest& t) { t.fillPlacePanel(u"里斯本", u"Lisboa"); },
     [](FailedSaveTest& t) { t.click(t.places().Command35); }, "SELECT ZD1 FROM \"表1\" ORDER BY ID",
     {"Asia", "Madrid", "Lisboa"}},
    {"PlaceModify", "DMK0.db",
     [](FailedSaveTest& t) {
       frm世界地名& pl = t.places();
       ASSERT_TRUE(t.user().mouseDown(pl.DBGrid1, {}, 1));
       t.click(pl.Command28);
       ASSERT_TRUE(t.user().pressKey(pl.Text4, kKeyEnd));
       t.type(pl.Text4, u" (capital)");
     },
     [](FailedSaveTest& t) { t.click(t.places().Command28); }, "SELECT ZD1 FROM \"表1\" ORDER BY ID",
     {"Asia", "Madrid (capital)"}},
    {"SentenceImport", "XHKA.db", [](FailedSaveTest& t) { t.batchFile(t.w().Command58, "新句子。/Frase nueva.\r\n"); },
     [](FailedSaveTest& t) { t.click(t.w().Command58); }, "SELECT ZD3, ZD4 FROM \"表1\" ORDER BY ID",
     {"你好。:Hola.", "新句子。:Frase nueva."}},
    {"VerbImport", "DCK1.db",
     [](FailedSaveTest& t) { t.batchFile(t.w().Command57, "hablar/x/规则/con/说/Hablo.我说。\r\n"); },
     // The press that imports the file ends the program.
     [](FailedSaveTest& t) { t.user().click(t.w().Command57); }, "SELECT ZD1 FROM \"表1\" ORDER BY ID", {"vivir", "hablar"}},
    {"WordImport", "CKUA.db", [](FailedSaveTest& t) { t.batchFile(t.w().Command69, "mesa/桌子\r\n"); },
     [](FailedSaveTest& t) { t.click(t.w().Command69); }, "SELECT ZD1, ZD3 FROM \"表1\" ORDER BY ID",
     {"casa:房子", "mesa:桌子"}},
    {"PlaceImport", "DMK0.db", [](FailedSaveTest& t) { t.placeFile("Lisboa/里斯本\r\n"); },
     [](FailedSaveTest& t) { t.click(t.places().Command3); }, "SELECT ZD1 FROM \"表1\" ORDER BY ID",
     {"Asia", "Madrid", "Lisboa"}},
};

INSTANTIATE_TEST_SUITE_P(EverySave, FailedSaveTest,
                         ::testing::Combine(::testing::ValuesIn(kGestures),
                                            ::testing::Values(Cause::ReadHeld, Cause::WriteHeld, Cause::Refused,
                                                              Cause::FolderReadOnly)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" + causeName(std::get<1>(info.param));
                         });

// The names of the files in a folder.
std::set<std::string> folderFiles(const std::filesystem::path& dir) {
  std::set<std::string> out;
  for (const auto& f : std::filesystem::directory_iterator(dir)) out.insert(f.path().filename().string());
  return out;
}

std::string listed(const std::set<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += " " + n;
  return out;
}

// One press of a gesture in a data folder of its own.
struct Round : FailedSaveTest {
  void TestBody() override {}
};

// How a save is cut off part way.
enum class Cutoff {
  FileSizeLimit,  // the files this program writes may not grow past a size
  FullDisk,       // the data folder's file system has a few pages left
};

void PrintTo(Cutoff c, std::ostream* os) { *os << (c == Cutoff::FileSizeLimit ? "FileSizeLimit" : "FullDisk"); }

class GroupSaveCutOffTest : public ::testing::TestWithParam<std::tuple<Gesture, Cutoff>> {};

// A save into a record group cut off at every step of its writes (its
// journals, the super-journal that names them, the table files) by a limit
// on the size of the files the program writes, or by a full disk: the press
// is told once, the window stands as before it, the data folder holds the
// files it held before the press, no more and no fewer, and the same press
// then stores the record once.
TEST_P(GroupSaveCutOffTest, LeavesTheFolderAsBeforeThePressAndTheSamePressSavesLater) {
  const auto& [g, cutoff] = GetParam();
  // Sizes from nothing at all to past the end of the largest table file, or
  // pages left free on the disk from none to enough for the save.
  std::vector<uint64_t> steps;
  if (cutoff == Cutoff::FileSizeLimit) {
    uint64_t largest = 0;
    Round t;
    t.SetUp();
    for (const auto& f : std::filesystem::directory_iterator(t.dir.path())) largest = std::max(largest, uint64_t{f.file_size()});
    for (uint64_t bytes = 0; bytes <= largest + 4096; bytes += 512) steps.push_back(bytes);
  } else {
    for (uint64_t pages = 0; pages <= 24; ++pages) steps.push_back(pages);
  }
  int refused = 0, saved = 0, leftBehind = 0;
  for (const uint64_t step : steps) {
    SCOPED_TRACE(cutoff == Cutoff::FileSizeLimit ? "files up to " + std::to_string(step) + " bytes"
                                                 : std::to_string(step) + " pages free");
    Round t;
    std::optional<SmallDisk> disk;
    if (cutoff == Cutoff::FullDisk && !disk.emplace(t.dir.path(), "size=1m").ok())
      GTEST_SKIP() << "no small file system to be had here";
    t.SetUp();
    ASSERT_NO_FATAL_FAILURE(g.prepare(t));
    const auto file = t.dir.path() / g.file, filler = t.dir.path() / "filler";
    const auto stored = onDisk(file, g.sql);
    if (disk) {
      ASSERT_NO_FATAL_FAILURE(disk->fill(filler, step));
    }
    auto files = folderFiles(t.dir.path());
    t.p->dialogs().messages.clear();
    const WindowState before = windowState(t.p->app());
    {
      std::optional<WriteLimit> limit;
      if (!disk) ASSERT_TRUE(limit.emplace(step).ok());
      g.press(t);
    }
    const auto after = folderFiles(t.dir.path());
    if (t.prompts().empty()) {
      ++saved;
      EXPECT_EQ(listed(after), listed(files));
      EXPECT_EQ(onDisk(file, g.sql), g.saved);
      continue;
    }
    ++refused;
    ASSERT_EQ(t.prompts().size(), 1u);
    leftBehind += after != files;
    EXPECT_EQ(listed(after), listed(files));
    EXPECT_EQ(differences(before, windowState(t.p->app())), "");
    EXPECT_EQ(onDisk(file, g.sql), stored);
    if (disk) {
      std::filesystem::remove(filler);
      files.erase("filler");
    }
    g.press(t);
    EXPECT_EQ(t.prompts().size(), 1u) << toUtf8(t.prompts().back());
    EXPECT_EQ(onDisk(file, g.sql), g.saved);
    EXPECT_EQ(listed(folderFiles(t.dir.path())), listed(files));
  }
  std::cout << g.name << ", " << (cutoff == Cutoff::FileSizeLimit ? "file-size limit" : "full disk") << ": " << refused
            << " refused, " << saved << " saved, " << leftBehind << " left the folder changed\n";
  EXPECT_GT(refused, 0);
  EXPECT_GT(saved, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryGroup, GroupSaveCutOffTest,
                         ::testing::Combine(::testing::Values(kGestures[0], kGestures[3], kGestures[4], kGestures[7]),
                                            ::testing::Values(Cutoff::FileSizeLimit, Cutoff::FullDisk)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  ::testing::PrintToString(std::get<1>(info.param));
                         });

// A program started on a copy of a pristine folder's files.
struct CopiedRound : SaveGestures {
  void TestBody() override {}
  void startOn(const std::filesystem::path& pristine) {
    for (const auto& f : std::filesystem::directory_iterator(pristine))
      std::filesystem::copy_file(f.path(), dir.path() / f.path().filename());
    start();
  }
};

// A save into a group of a few hundred rows, the gesture made once before
// the press that is cut off.
struct CutSave {
  const char* name;
  std::vector<const char*> files;                            // the group's table files
  std::function<void(const std::filesystem::path&)> write;   // the folder's rows
  std::function<void(CopiedRound&)> prepare;                 // a save before; the gesture up to the press
  std::function<void(CopiedRound&)> press;
  std::function<void(CopiedRound&)> another;                 // an event that reads another table
  std::function<void(CopiedRound&)> stored;                  // checks that the press stored its record once
};

void PrintTo(const CutSave& c, std::ostream* os) { *os << c.name; }

enum class Moment { AnIdleTurn, TheNextEvent };

void PrintTo(Moment m, std::ostream* os) { *os << (m == Moment::AnIdleTurn ? "AnIdleTurn" : "TheNextEvent"); }

class CutCommitTest : public ::testing::TestWithParam<std::tuple<CutSave, Moment>> {};

// A commit cut off inside a table file of a few hundred rows, by a limit on
// file sizes that falls past the journal's end: the rollback cannot write
// back the pages either, and the journal (with the super-journal it names,
// where the commit wrote two files) stands beside the files, which hold
// pages of the cut commit. While the limit holds, idle turns leave that as
// it is and tell nothing; at the first moment a write goes in again (an
// idle turn, or the next event) the journal is played back: the folder
// holds the files it held before the press, each byte for byte, and the
// same press then stores its record once.
TEST_P(CutCommitTest, TheJournalIsPlayedBackAtTheFirstMomentAWriteGoesInAgain) {
  namespace fs = std::filesystem;
  const auto& [save, moment] = GetParam();
  TempDir pristine;
  save.write(pristine.path());
  uint64_t end = 0;
  for (const char* f : save.files) end = std::max(end, uint64_t{fs::file_size(pristine.path() / f)});
  ASSERT_GT(end, 16384u);
  auto bytesOf = [&](const fs::path& dir) {
    std::string out;
    for (const char* f : save.files) out += readBytes(dir / f);
    return out;
  };
  int cut = 0, leftBeside = 0;
  for (uint64_t limit = 4096; limit < end; limit += 1024) {
    SCOPED_TRACE("files up to " + std::to_string(limit) + " bytes");
    CopiedRound t;
    t.startOn(pristine.path());
    ASSERT_NO_FATAL_FAILURE(save.prepare(t));
    ASSERT_TRUE(t.p->dialogs().messages.empty());
    const auto files = folderFiles(t.dir.path());
    const std::string bytes = bytesOf(t.dir.path());
    const WindowState before = windowState(t.p->app());
    {
      WriteLimit cap(limit);
      ASSERT_TRUE(cap.ok());
      save.press(t);
      if (t.p->dialogs().messages.empty()) continue;  // the limit fell past what the save writes
      ++cut;
      ASSERT_EQ(t.p->dialogs().messages.size(), 1u);
      EXPECT_EQ(differences(before, windowState(t.p->app())), "");
      const bool left = folderFiles(t.dir.path()) != files;
      leftBeside += left;
      // No write goes in yet: idle turns keep trying, and tell nothing.
      t.p->app().idle();
      t.p->app().idle();
      EXPECT_EQ(t.p->dialogs().messages.size(), 1u);
      EXPECT_EQ(t.p->app().keptOut(), left);  // the front end goes on giving idle turns
    }
    if (moment == Moment::AnIdleTurn) {
      t.p->app().idle();
    } else {
      save.another(t);
    }
    EXPECT_EQ(listed(folderFiles(t.dir.path())), listed(files));
    EXPECT_TRUE(bytesOf(t.dir.path()) == bytes);
    EXPECT_EQ(t.p->dialogs().messages.size(), 1u);
    EXPECT_FALSE(t.p->app().keptOut());
    save.press(t);
    EXPECT_EQ(t.p->dialogs().messages.size(), 1u);
    save.stored(t);
    EXPECT_EQ(listed(folderFiles(t.dir.path())), listed(files));
  }
  std::cout << save.name << ": " << cut << " presses cut off, " << leftBeside
            << " of them left a journal beside the files\n";
  EXPECT_GT(leftBeside, 0);
}

// The `i`th of a run of infinitives made of letters alone.
Text lettersVerb(int i) {
  Text t = u"c";
  for (int k = 0; k < 3; ++k, i /= 26) t += static_cast<char16_t>(u'a' + i % 26);
  return t + u"ar";
}

const CutSave kCutSaves[] = {
    // A new pair, in two files.
    {"SentencePanel", {"XHKA.db", "XHKB.db"},
     [](const std::filesystem::path& dir) {
       std::vector<SentencePair> pairs;
       for (int i = 1; i <= 300; ++i) pairs.push_back({u"第" + NumText(i) + u"句话。", u"Frase número " + NumText(i) + u"."});
       writeDictionary(dir, pairs);
     },
     [](CopiedRound& t) {
       t.fillSentencePanel(u"先存的句子。", u"Frase guardada antes.");
       t.click(t.w().Command15);  // the help window's table is made; the window opened and closed
       t.click(t.w().Command15);
       t.click(t.w().Command38);
       t.fillSentencePanel(u"新句子。", u"Frase nueva.");
     },
     [](CopiedRound& t) { t.click(t.w().Command38); },
     [](CopiedRound& t) { t.click(t.w().Command15); },
     [](CopiedRound& t) {
       const auto zh = onDisk(t.dir.path() / "XHKA.db", "SELECT ID, ZD3 FROM \"表1\" ORDER BY ID");
       const auto joined = onDisk(t.dir.path() / "XHKB.db", "SELECT ID, Zd1 FROM \"表1\" ORDER BY ID");
       ASSERT_EQ(zh.size(), 302u);
       ASSERT_EQ(joined.size(), 302u);
       EXPECT_EQ(zh.back(), "302:新句子。");
       EXPECT_EQ(joined.back(), "302:新句子。/Frase nueva.");
     }},
    // A letter typed into the verb view's synonyms: an edit of one file of
    // a group of three.
    {"VerbSynonymsEdit", {"DCK1.db", "DCK2.db", "DCK3.db"},
     [](const std::filesystem::path& dir) {
       std::vector<VerbRow> verbs;
       for (int i = 0; i < 300; ++i) verbs.push_back({lettersVerb(i), u"意思" + NumText(i), u"Un ejemplo.一个例子。"});
       writeDictionary(dir, {{u"你好。", u"Hola."}}, verbs);
     },
     [](CopiedRound& t) {
       t.click(t.w().Command27);  // the help window's table is made; the window opened and closed
       t.click(t.w().Command27);
       t.lookUp(lettersVerb(299));
       t.type(t.w().Text26, u"a");
     },
     [](CopiedRound& t) { t.type(t.w().Text26, u"x"); },
     [](CopiedRound& t) { t.click(t.w().Command27); },
     [](CopiedRound& t) {
       EXPECT_EQ(onDisk(t.dir.path() / "DCK1.db", "SELECT ZD10 FROM \"表1\" WHERE ZD1 = '" + toUtf8(lettersVerb(299)) + "'"),
                 std::vector<std::string>{"ax"});
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryMoment, CutCommitTest,
                         ::testing::Combine(::testing::ValuesIn(kCutSaves),
                                            ::testing::Values(Moment::AnIdleTurn, Moment::TheNextEvent)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  ::testing::PrintToString(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace zuvo
