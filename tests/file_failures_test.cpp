// What the user is told when a table file fails: a full disk, an I/O error,
// a read-only file, a damaged or foreign file, a file that cannot be
// opened, another program's lock. Always Chinese, naming the file and what
// to do, SQLite's own words at most as a detail in brackets; a save the
// message asks to be made again goes in once the cause is gone.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "app/FrmLexaro.h"
#include "store/file_messages.h"
#include "store/store_connection.h"
#include "support/dictionary.h"
#include "support/full_disk.h"
#include "support/opening_shortage.h"

namespace zuvo {
namespace {

using namespace zuvo::testing;

// Whether SQLite's (or the system's) own words may follow in brackets: only
// where the message names no cause of its own in Chinese.
enum class OwnWords { InBrackets, None };

// The Latin letters of a message outside the names of the files in
// `folder` and outside brackets: the program's own asides in brackets (they
// hold Chinese, as "（或 U 盘、网络盘）"), and with OwnWords::InBrackets any
// detail in brackets; "" for none.
std::string latinWords(const Text& told, const std::filesystem::path& folder, OwnWords own) {
  Text rest = told;
  const Text name = fromUtf8(folder.string());
  for (size_t p; (p = rest.find(name)) != Text::npos;) {
    const size_t end = rest.find(u".db", p);
    rest.erase(p, end == Text::npos ? name.size() : end + 3 - p);
  }
  for (size_t open = 0; (open = rest.find(u'（', open)) != Text::npos;) {
    const size_t close = rest.find(u'）', open);
    if (close == Text::npos) return "a bracket left open";
    const auto inside = TextView(rest).substr(open, close - open);
    const bool aside = std::any_of(inside.begin() + 1, inside.end(), [](char16_t c) { return c >= 0x3000; });
    if (aside || own == OwnWords::InBrackets)
      rest.erase(open, close - open + 1);
    else
      open = close;
  }
  std::string latin;
  for (char16_t c : rest)
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) latin += static_cast<char>(c);
  return latin;
}

// "" when the message is Chinese throughout: it begins in Chinese, names
// the file, and has no Latin letter outside the file's name and (where
// `own` lets it have one) the detail in brackets; else what is wrong with it.
std::string notChinese(const Text& told, const std::filesystem::path& file, OwnWords own = OwnWords::InBrackets) {
  if (told.empty() || told[0] < 0x3000) return "does not begin in Chinese: " + toUtf8(told);
  if (told.find(fromUtf8(file.string())) == Text::npos) return "does not name " + file.string() + ": " + toUtf8(told);
  if (const std::string latin = latinWords(told, file.parent_path(), own); !latin.empty())
    return "Latin words (" + latin + ") outside " + (own == OwnWords::None ? "the file names" : "a detail") + ": " +
           toUtf8(told);
  return "";
}

std::string missingWords(const Text& told, const std::vector<Text>& words) {
  std::string out;
  for (const Text& w : words)
    if (told.find(w) == Text::npos) out += " \"" + toUtf8(w) + "\"";
  return out.empty() ? "" : "lacks" + out + ": " + toUtf8(told);
}

// Every message shown, for a failure's report.
std::string prompts(const std::vector<MessageRecord>& messages) {
  std::string out;
  for (const auto& m : messages) out += toUtf8(m.prompt) + "\n";
  return out;
}

bool root() { return ::geteuid() == 0; }

// SQLite's page cache, wrapped for the whole test program: while a
// shortage lasts, each try of a table file's check (on a thread of its own)
// is refused pages past the file's header and list of tables, as when
// memory runs short part way through: only the first it asks for (a
// moment's shortage: SQLite's check names the page and reads on), or every
// one (its read fails). Each file whose check was refused a page is noted.
// The window's thread gets its pages as always, unless the shortage is the
// whole program's: then every connection gets the first page of its file
// alone.
class PageShortage {
 public:
  // Before SQLite's first use.
  static bool install() {
    if (sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &real_) != SQLITE_OK) return false;
    wrapped_ = real_;
    wrapped_.xFetch = fetch;
    wrapped_.xDestroy = destroy;
    return sqlite3_config(SQLITE_CONFIG_PCACHE2, &wrapped_) == SQLITE_OK;
  }
  static void begin(bool everyPage, bool everyThread = false) {
    std::lock_guard lock(m_);
    refused_.clear();
    everyPage_ = everyPage;
    everyThread_ = everyThread;
    checkProgressForTests = &checking;
    on_ = true;
  }
  static void end() { on_ = false; }
  // The files whose check has been refused a page so far.
  static size_t refusedFiles() {
    std::lock_guard lock(m_);
    return refused_.size();
  }
  ~PageShortage() {
    on_ = false;
    checkProgressForTests = nullptr;
  }

 private:
  // The file the check on this thread reads, once it has begun its steps.
  static std::string& checked() {
    thread_local std::string file;
    return file;
  }
  static void checking(const char* file, const std::atomic<bool>&) { checked() = file; }
  static sqlite3_pcache_page* fetch(sqlite3_pcache* cache, unsigned key, int create) {
    if (!create || !on_ || (checked().empty() && !everyThread_) || real_.xPagecount(cache) == 0)
      return real_.xFetch(cache, key, create);
    if (sqlite3_pcache_page* held = real_.xFetch(cache, key, 0)) return held;
    std::lock_guard lock(m_);
    if (checked().empty()) return nullptr;
    if (!short_.insert(cache).second && !everyPage_) return real_.xFetch(cache, key, create);
    refused_.insert(checked());
    return nullptr;
  }
  static void destroy(sqlite3_pcache* cache) {
    {
      std::lock_guard lock(m_);
      short_.erase(cache);
    }
    real_.xDestroy(cache);
  }
  static inline sqlite3_pcache_methods2 real_{}, wrapped_{};
  static inline std::atomic<bool> on_{false};
  static inline std::atomic<bool> everyPage_{false}, everyThread_{false};
  static inline std::mutex m_;
  static inline std::set<std::string> refused_;
  static inline std::set<sqlite3_pcache*> short_;  // the caches refused their page
};
const bool kPageCacheWrapped = PageShortage::install();

const bool kAllocatorWrapped = OpeningShortOfMemory::wrapAllocator();

// A small file system of its own, where the system lets the test mount one.
class Mount {
 public:
  Mount(const std::filesystem::path& at, const char* options) : at_(at) {
    std::filesystem::create_directories(at);
    ok_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
  }
  ~Mount() {
    if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
  }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path at_;
  bool ok_ = false;
};

// The file made read-only for this program: by its mode, or for root, whom
// modes do not stop, by a read-only mount of the file over itself.
class ReadOnlyFile {
 public:
  explicit ReadOnlyFile(const std::filesystem::path& file) : file_(file) {
    if (root()) {
      bound_ = ::mount(file.c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, file.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
      ok_ = bound_;
    } else {
      ok_ = ::chmod(file.c_str(), 0444) == 0;
    }
  }
  ~ReadOnlyFile() { undo(); }
  void undo() {
    if (bound_) ::umount2(file_.c_str(), MNT_DETACH);
    if (!root()) ::chmod(file_.c_str(), 0644);
    bound_ = false;
  }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path file_;
  bool bound_ = false;
  bool ok_ = false;
};

// Writes a file until the disk is full.
void fillDisk(const std::filesystem::path& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  const std::string block(4096, 'x');
  std::setvbuf(f, nullptr, _IONBF, 0);
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
  }
  std::fclose(f);
}

// Where the user saves on the main window: a pair typed into the add
// panel, or the first pair changed in the edit panel (whose button also
// closes the help window when pressed with the mouse), and the panel's
// button pressed; or a letter typed into the meaning of the word on show,
// saved as the event ends.
enum class Where { AddPanel, EditPanel, WordView };

const char* whereName(Where where) {
  switch (where) {
    case Where::AddPanel: return "the add panel";
    case Where::EditPanel: return "the edit panel";
    case Where::WordView: return "the word view";
  }
  return "";
}

// The table file the save writes first.
const char* savedFile(Where where) { return where == Where::WordView ? "CKUA.db" : "XHKA.db"; }

// The rows the save writes: the sentence pairs, or the words' meanings.
std::vector<std::string> storedRows(Where where, const std::filesystem::path& data) {
  if (where == Where::WordView) return onDisk(data / "CKUA.db", "SELECT ZD3 FROM \"表1\" ORDER BY ID");
  return onDisk(data / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID");
}

// The main window on a dictionary in `data`, ready for the gesture that saves.
struct SaveGesture {
  explicit SaveGesture(const std::filesystem::path& data, Where where = Where::AddPanel)
      : q(data), w(startMainWindow(q)), where(where) {}
  void type() {
    switch (where) {
      case Where::EditPanel:
        ASSERT_TRUE(q.user().click(w.Command24));
        ASSERT_TRUE(q.user().type(w.Text40, u"改"));
        return;
      case Where::WordView:
        ASSERT_TRUE(q.user().type(w.RichTextBox16, u"casa"));
        ASSERT_TRUE(q.user().click(w.RichTextBox15));
        ASSERT_TRUE(w.Text113.Visible);
        return;
      case Where::AddPanel:
        ASSERT_TRUE(q.user().click(w.Command1));
        // With no sentence on show, the first press shows how to add.
        if (!w.Command55.Visible) {
          ASSERT_TRUE(q.user().click(w.Command1));
        }
        ASSERT_TRUE(q.user().click(w.Command55));
        ASSERT_TRUE(q.user().type(w.Text44, u"新句子。"));
        ASSERT_TRUE(q.user().type(w.Text45, u"Frase nueva."));
        return;
    }
  }
  void save() {
    switch (where) {
      case Where::AddPanel: ASSERT_TRUE(q.user().click(w.Command38)); return;
      case Where::EditPanel: ASSERT_TRUE(q.user().click(w.Command9)); return;
      case Where::WordView: ASSERT_TRUE(q.user().type(w.Text113, u"x")); return;
    }
  }
  // What the user typed, as the window still shows it: the view's meaning
  // as it was before the letter.
  Text typed() const {
    switch (where) {
      case Where::AddPanel: return w.Text44.text();
      case Where::EditPanel: return w.Text40.text();
      case Where::WordView: return w.Text113.text();
    }
    return {};
  }
  // What the message says of what was typed: still in the panel, to be
  // saved again; or gone back with the letter, to be typed again.
  std::vector<Text> kept(bool restart) const {
    if (where == Where::WordView) return {u"刚才的修改没有存入", u"再输入一次"};
    if (restart) return {u"输入的内容都还在"};
    return {u"输入的内容都还在", u"再保存一次"};
  }
  // The other gesture's words, which the message must not say.
  std::vector<Text> notKept() const {
    if (where == Where::WordView) return {u"输入的内容", u"再保存一次"};
    return {u"刚才的修改", u"再输入一次"};
  }
  // The rows once the save has gone in.
  std::vector<std::string> saved(std::vector<std::string> before) const {
    switch (where) {
      case Where::EditPanel: before.front() = "改" + before.front(); break;
      case Where::AddPanel: before.push_back("新句子。/Frase nueva."); break;
      case Where::WordView: before.front() += "x"; break;  // typed after the meaning
    }
    return before;
  }
  Program q;
  FrmLexaro& w;
  Where where;
};

// The words of `words` that `told` says.
std::string strayWords(const Text& told, const std::vector<Text>& words) {
  std::string out;
  for (const Text& w : words)
    if (told.find(w) != Text::npos) out += " \"" + toUtf8(w) + "\"";
  return out.empty() ? "" : "says" + out + ": " + toUtf8(told);
}

std::vector<SentencePair> longPairs(int n) {
  std::vector<SentencePair> out;
  for (int i = 1; i <= n; ++i) out.push_back({Text(300, u'句') + NumText(i), u"Frase " + NumText(i)});
  return out;
}

// A save refused by its file: the message says why and what to do, and
// tells of nothing else; what was typed is still in the panel, and the same
// press saves it once the cause is gone (after a restart where the message
// asks for one). A letter typed into the word view goes back with its
// failed save, and the message says so: it is typed again.
TEST(FileFailuresTest, ASaveRefusedByItsFileIsToldInChineseWithWhatToDoAndSavesOnceTheCauseIsGone) {
  struct Case {
    const char* name;
    int pairs;  // in the dictionary before the save
    // Brings the cause about on the table file the gesture saves into, once
    // it is typed: false when this machine cannot (the case is then left
    // out); `cure` takes it away.
    std::function<bool(const std::filesystem::path& file, std::function<void()>& cure)> cause;
    std::vector<Text> words;  // besides what is said of what was typed
    bool restart;  // the message asks for a restart before the save
    bool addOnly = false;  // only the new pair's writes meet the cause
  };
  const std::vector<Case> cases = {
      {"a full disk", 1,
       [](const std::filesystem::path& file, std::function<void()>& cure) {
         const auto filler = file.parent_path().parent_path() / "filler";
         fillDisk(filler);
         cure = [filler] { std::filesystem::remove(filler); };
         return true;
       },
       {u"磁盘已满", u"无法保存", u"腾出"}, false},
      // Past the end of a large file.
      {"an I/O error", 150,
       [](const std::filesystem::path&, std::function<void()>& cure) {
         auto limit = std::make_shared<WriteLimit>(64 * 1024);
         cure = [limit] { limit->lift(); };
         return limit->ok();
       },
       {u"读写数据文件时出错", u"无法保存", u"磁盘"}, false, true},
      // In the journal, the save's first write.
      {"an I/O error in the journal", 1,
       [](const std::filesystem::path&, std::function<void()>& cure) {
         auto limit = std::make_shared<WriteLimit>(1024);
         cure = [limit] { limit->lift(); };
         return limit->ok();
       },
       {u"读写数据文件时出错", u"无法保存", u"磁盘"}, false},
      {"a read-only file", 1,
       [](const std::filesystem::path& file, std::function<void()>& cure) {
         auto ro = std::make_shared<ReadOnlyFile>(file);
         cure = [ro] { ro->undo(); };
         return ro->ok();
       },
       {u"无法保存", u"只读", u"重新启动本程序"}, true},
  };
  for (const Case& c : cases) {
    for (const Where where : {Where::AddPanel, Where::EditPanel, Where::WordView}) {
      if (where != Where::AddPanel && c.addOnly) continue;
      SCOPED_TRACE(std::string(c.name) + ", " + whereName(where));
      TempDir folder;
      Mount disk(folder.path() / "small", "size=1m");
      if (std::string(c.name) == "a full disk" && !disk.ok()) {
        std::cout << "left out: " << c.name << " (no small file system to be had here)\n";
        continue;
      }
      const auto data = folder.path() / "small" / "zuvo";
      writeDictionary(data, c.pairs == 1 ? std::vector<SentencePair>{{u"你好。", u"Hola."}} : longPairs(c.pairs), {},
                      {{u"casa", u"casa", u"房子", u""}});
      std::function<void()> cure;
      // A read-only file is known as such from its opening.
      std::optional<SaveGesture> gesture;
      const auto file = data / savedFile(where);
      const auto before = storedRows(where, data);
      bool caused = false;
      if (c.restart) caused = c.cause(file, cure);
      gesture.emplace(data, where);
      ASSERT_NO_FATAL_FAILURE(gesture->type());
      const Text typed = gesture->typed();
      if (!c.restart) caused = c.cause(file, cure);
      if (!caused) {
        if (cure) cure();
        std::cout << "left out: " << c.name << " (cannot be brought about here)\n";
        continue;
      }
      gesture->save();
      if (cure) cure();
      // Told of the file it saves into, and of nothing else.
      const auto& messages = gesture->q.dialogs().messages;
      ASSERT_EQ(messages.size(), 1u) << prompts(messages);
      EXPECT_EQ(notChinese(messages[0].prompt, file, OwnWords::None), "");  // the cause is named
      EXPECT_EQ(missingWords(messages[0].prompt, c.words), "");
      EXPECT_EQ(missingWords(messages[0].prompt, gesture->kept(c.restart)), "");
      EXPECT_EQ(strayWords(messages[0].prompt, gesture->notKept()), "");
      EXPECT_EQ(gesture->typed(), typed);  // the window as before the gesture
      EXPECT_EQ(storedRows(where, data), before);
      if (c.restart) {
        gesture.reset();
        gesture.emplace(data, where);
        ASSERT_NO_FATAL_FAILURE(gesture->type());
      }
      gesture->save();
      EXPECT_TRUE(gesture->q.dialogs().messages.size() == (c.restart ? 0u : 1u))
          << toUtf8(gesture->q.dialogs().messages.back().prompt);
      EXPECT_EQ(storedRows(where, data), gesture->saved(before));
    }
  }
}

// A file that cannot be used from the start: told when the window opens,
// and again when a save into its group is refused, each time in Chinese
// with what to do; the file is left as it was.
TEST(FileFailuresTest, AFileThatCannotBeUsedIsToldInChineseAtTheStartAndAtTheSaveItRefuses) {
  struct Case {
    const char* name;
    std::function<bool(const std::filesystem::path& file)> make;  // false: cannot be made here
    std::vector<Text> words;                                        // told at the start
  };
  const std::vector<Case> cases = {
      {"a damaged file",
       [](const std::filesystem::path& f) {
         writeBytes(f, std::string(8192, '\x5A'));
         return true;
       },
       {u"数据文件出错", u"已损坏", u"备份"}},
      {"another program's database",
       [&](const std::filesystem::path& f) {
         execOn(f, "CREATE TABLE notes (t TEXT); INSERT INTO notes VALUES ('x')");
         return true;
       },
       {u"数据文件无法打开", u"不是本程序的数据表", u"缺少数据表 表1", u"移到别处", u"重新启动本程序"}},
      {"an empty file",
       [](const std::filesystem::path& f) {
         std::ofstream(f).flush();
         return true;
       },
       {u"数据文件无法打开", u"不是本程序的数据表", u"文件是空的"}},
      {"a folder in the file's place",
       [](const std::filesystem::path& f) {
         std::filesystem::create_directories(f);
         return true;
       },
       {u"数据文件无法打开", u"无法读写", u"权", u"重新启动本程序"}},
      {"a file this program may not read",
       [&](const std::filesystem::path& f) {
         execOn(f, "CREATE TABLE \"表1\" (ID INTEGER PRIMARY KEY, Zd1 TEXT)");
         return !root() && ::chmod(f.c_str(), 0) == 0;
       },
       {u"数据文件无法打开", u"无法读写", u"权", u"重新启动本程序"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}});
    const auto file = folder.path() / "XHKB.db";
    std::filesystem::remove(file);
    if (!c.make(file)) {
      std::cout << "left out: " << c.name << " (cannot be made here)\n";
      continue;
    }
    const std::string bytes = std::filesystem::is_regular_file(file) && !::access(file.c_str(), R_OK) ? readBytes(file) : "";
    {
      SaveGesture panel(folder.path());
      const auto& messages = panel.q.dialogs().messages;
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(notChinese(messages[0].prompt, file, OwnWords::None), "");
      EXPECT_EQ(missingWords(messages[0].prompt, c.words), "");
      ASSERT_NO_FATAL_FAILURE(panel.type());
      panel.save();
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(notChinese(messages[1].prompt, file, OwnWords::None), "");
      EXPECT_EQ(missingWords(messages[1].prompt, {u"无法保存", u"同组的数据文件", u"重新启动本程序", u"输入的内容都还在"}), "");
      EXPECT_EQ(panel.w.Text44.text(), u"新句子。");
    }
    ::chmod(file.c_str(), 0644);
    if (!bytes.empty()) {
      EXPECT_EQ(readBytes(file), bytes);
    }
  }
}

// A data folder that takes no new file from the start is told once, as the
// program starts, as the folder; a save is refused as the folder's, with
// what was typed kept (or, for the word view's letter, to be typed again)
// and no restart asked for, and the same gesture saves once the folder
// takes files again.
TEST(FileFailuresTest, AFolderReadOnlyFromTheStartIsToldOnceAndASaveGoesInOnceItTakesFiles) {
  for (const Where where : {Where::AddPanel, Where::WordView}) {
    SCOPED_TRACE(whereName(where));
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
    const auto before = storedRows(where, folder.path());
    ReadOnlyFolder readOnly(folder.path());
    if (!readOnly.ok()) GTEST_SKIP() << "a folder cannot be made read-only here";
    SaveGesture gesture(folder.path(), where);
    const auto& messages = gesture.q.dialogs().messages;
    ASSERT_EQ(messages.size(), 1u) << prompts(messages);
    EXPECT_EQ(missingWords(messages[0].prompt, {u"数据文件夹是只读的", fromUtf8(folder.path().string())}), "");
    EXPECT_EQ(messages[0].prompt.find(u"重新启动"), Text::npos) << toUtf8(messages[0].prompt);
    ASSERT_NO_FATAL_FAILURE(gesture.type());
    const Text typed = gesture.typed();
    gesture.save();
    ASSERT_EQ(messages.size(), 2u) << prompts(messages);
    EXPECT_EQ(missingWords(messages[1].prompt, {u"无法保存", u"数据文件夹是只读的"}), "");
    EXPECT_EQ(missingWords(messages[1].prompt, gesture.kept(false)), "");
    EXPECT_EQ(strayWords(messages[1].prompt, gesture.notKept()), "");
    EXPECT_EQ(messages[1].prompt.find(u"重新启动"), Text::npos) << toUtf8(messages[1].prompt);
    EXPECT_EQ(gesture.typed(), typed);
    EXPECT_EQ(storedRows(where, folder.path()), before);
    readOnly.undo();
    gesture.save();
    EXPECT_EQ(messages.size(), 2u) << prompts(messages);
    EXPECT_EQ(storedRows(where, folder.path()), gesture.saved(before));
  }
}

// Every failure SQLite can report is told in Chinese, with the file and what
// to do; SQLite's words follow in brackets only where the message names no
// cause of its own. A save's message says that what was typed is kept, an
// edit's that the change was not, and is typed again.
TEST(FileFailuresTest, EveryResultCodeIsToldInChineseWithSqlitesWordsOnlyWhereNoCauseIsNamed) {
  using file_messages::KeptOut;
  const std::filesystem::path file = "/data/zuvo/XHKA.db";
  struct Code {
    int rc;
    bool named;  // the message names the cause in Chinese
  };
  for (const auto [rc, named] :
       {Code{SQLITE_FULL, true}, Code{SQLITE_IOERR, true}, Code{SQLITE_IOERR_WRITE, true}, Code{SQLITE_IOERR_FSYNC, true},
        Code{SQLITE_READONLY, true}, Code{SQLITE_READONLY_DIRECTORY, true}, Code{SQLITE_READONLY_DBMOVED, true},
        Code{SQLITE_CANTOPEN, true}, Code{SQLITE_PERM, true}, Code{SQLITE_NOMEM, true}, Code{SQLITE_CORRUPT, true},
        Code{SQLITE_NOTADB, true}, Code{SQLITE_BUSY, false}, Code{SQLITE_CONSTRAINT_TRIGGER, false},
        Code{SQLITE_ERROR, false}, Code{SQLITE_MISUSE, false}}) {
    for (KeptOut what : {KeptOut::Read, KeptOut::Save, KeptOut::Edit}) {
      const char* const whatName[] = {", reading", ", saving", ", saving an edit"};
      SCOPED_TRACE(std::string(sqlite3_errstr(rc)) + whatName[static_cast<int>(what)]);
      const std::string own = sqlite3_errstr(rc);
      const Text told = fromUtf8(file_messages::failed(file, rc, own, what));
      const OwnWords words = named ? OwnWords::None : OwnWords::InBrackets;
      EXPECT_EQ(notChinese(told, file, words), "");
      if (!named) {
        EXPECT_NE(told.find(u"（" + fromUtf8(own) + u"）"), Text::npos) << toUtf8(told);
      }
      EXPECT_NE(told.find(u"请"), Text::npos) << toUtf8(told);  // says what to do
      // At the opening a lock is named as another program's use.
      const Text opened = fromUtf8(file_messages::openFailed(file, rc, own));
      EXPECT_EQ(notChinese(opened, file, named || rc == SQLITE_BUSY ? OwnWords::None : OwnWords::InBrackets), "");
      if (rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB) continue;  // damage: nothing goes into the file again
      if (what == KeptOut::Save) {
        EXPECT_NE(told.find(u"输入的内容"), Text::npos) << toUtf8(told);
        EXPECT_EQ(strayWords(told, {u"刚才的修改", u"再输入一次"}), "");
      }
      if (what == KeptOut::Edit) {
        EXPECT_EQ(missingWords(told, {u"刚才的修改没有存入", u"再输入一次"}), "");
        EXPECT_EQ(strayWords(told, {u"输入的内容", u"再保存一次"}), "");
      }
    }
  }
}

// The checks of the table files run short of memory, for a moment (SQLite's
// check names the page it could not get, "unable to get the page. error
// code=7", and reads on) or for every page past the first (the check's
// read fails). No file is told damaged for it. A save meanwhile is refused
// as short of memory and keeps what was typed; once memory is there again
// the checks are made again and find every file sound, and the same press
// saves the pair.
TEST(FileFailuresTest, AFileCheckShortOfMemoryIsNeverToldAsDamageAndIsMadeAgainLater) {
  ASSERT_TRUE(kPageCacheWrapped);
  for (const bool everyPage : {false, true}) {
    SCOPED_TRACE(everyPage ? "every page refused" : "one page refused");
    TempDir folder;
    writeDictionary(folder.path(), longPairs(150), {{u"vivir", u"住", u"Vivo.我住。"}},
                    {{u"casa", u"casa", u"房子", u""}});
    const auto before = onDisk(folder.path() / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID");
    PageShortage shortage;
    shortage.begin(everyPage);
    SaveGesture panel(folder.path());
    Program& q = panel.q;
    FrmLexaro& w = panel.w;
    const std::vector<DataSource*> stores = {&w.Data1, &w.Data2, &w.Data3, &w.Data4, &w.Data5, &w.Data6, &w.Data7};
    // Events go on meanwhile, as the user's do: each tells what a check found.
    auto eventsUntil = [&](const std::function<bool()>& done) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
      while (!done() && std::chrono::steady_clock::now() < until) {
        q.event([] {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      return done();
    };
    ASSERT_TRUE(eventsUntil([&] { return PageShortage::refusedFiles() >= stores.size(); }))
        << PageShortage::refusedFiles() << " files' checks refused a page";
    ASSERT_NO_FATAL_FAILURE(panel.type());
    const Text typed = panel.typed();
    panel.save();
    ASSERT_FALSE(q.dialogs().messages.empty());
    const Text& refused = q.dialogs().messages.back().prompt;
    EXPECT_EQ(missingWords(refused, {u"内存不足", u"无法保存", u"输入的内容都还在"}), "");
    EXPECT_EQ(panel.typed(), typed);
    EXPECT_EQ(storedRows(Where::AddPanel, folder.path()), before);
    PageShortage::end();
    ASSERT_TRUE(eventsUntil([&] {
      return std::all_of(stores.begin(), stores.end(), [](DataSource* s) { return s->fileChecked(); });
    }));
    q.event([] {});
    for (const auto& m : q.dialogs().messages) {
      EXPECT_EQ(m.prompt.find(u"损坏"), Text::npos) << toUtf8(m.prompt);
      EXPECT_EQ(m.prompt.find(u"出错"), Text::npos) << toUtf8(m.prompt);
    }
    EXPECT_EQ(q.dialogs().messages.size(), 1u) << prompts(q.dialogs().messages);
    const size_t told = q.dialogs().messages.size();
    panel.save();
    EXPECT_EQ(q.dialogs().messages.size(), told) << prompts(q.dialogs().messages);
    EXPECT_EQ(storedRows(Where::AddPanel, folder.path()), panel.saved(before));
    for (const char* file : {"XHKA.db", "XHKB.db", "DCK1.db", "DCK2.db", "DCK3.db", "CKUA.db", "CKUB.db"})
      EXPECT_EQ(onDisk(folder.path() / file, "PRAGMA quick_check"), std::vector<std::string>{"ok"}) << file;
  }
}

// The pauses of the files' checks between their tries, each as the steps
// the check asked to sleep: seen, and let pass at once.
class CheckPauses {
 public:
  CheckPauses() {
    std::lock_guard lock(m_);
    pauses_.clear();
    checkPauseForTests = &step;
  }
  ~CheckPauses() { checkPauseForTests = nullptr; }
  // The pauses made so far by the check of `file`, in milliseconds.
  static std::vector<int64_t> of(const std::filesystem::path& file) {
    std::lock_guard lock(m_);
    return pauses_[file.string()];
  }

 private:
  static void step(const char* file, std::chrono::milliseconds slept, std::chrono::milliseconds step) {
    std::lock_guard lock(m_);
    auto& pauses = pauses_[file];
    if (slept.count() == 0 || pauses.empty()) pauses.push_back(0);  // a pause begins
    pauses.back() += step.count();
  }
  static inline std::mutex m_;
  static inline std::map<std::string, std::vector<int64_t>> pauses_;
};

// A file's check that cannot read the whole file (short of memory, with no
// save waiting for it) tries again on its own, after a pause that doubles
// from 1 s up to 32 s and stays there, for as long as the shortage lasts;
// once memory is there the next try finds the file sound.
TEST(FileFailuresTest, AFileCheckThatFailsTriesAgainAfterPausesThatDoubleFromOneSecondToThirtyTwo) {
  ASSERT_TRUE(kPageCacheWrapped);
  TempDir folder;
  writeDictionary(folder.path(), longPairs(150));
  const auto file = folder.path() / "XHKA.db";
  CheckPauses pauses;
  PageShortage shortage;
  shortage.begin(true);
  Program q(folder.path());
  FrmLexaro& w = startMainWindow(q);
  q.event([] {});  // the first event after the window has shown begins the checks
  const std::vector<int64_t> expected = {1000, 2000, 4000, 8000, 16000, 32000, 32000, 32000, 32000};
  // Until the pause after them has begun, so that each is whole; a bound
  // against a hang, as the pauses pass at once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CheckPauses::of(file).size() <= expected.size() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::vector<int64_t> seen = CheckPauses::of(file);
  ASSERT_GT(seen.size(), expected.size()) << "the check gave up, or made no pause between its tries";
  seen.resize(expected.size());
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(w.Data1.fileChecked());
  PageShortage::end();
  const auto checked = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!w.Data1.fileChecked() && std::chrono::steady_clock::now() < checked)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(w.Data1.fileChecked());
  q.event([] {});
  EXPECT_TRUE(q.dialogs().messages.empty()) << prompts(q.dialogs().messages);
}

// The program starts while memory is short: each table's first record
// cannot be read. Told as a lack of memory, never as a file that cannot be
// used; the tables stay open, and once memory is there again a lookup finds
// its word and a pair is saved, told nothing more.
TEST(FileFailuresTest, ATableWhoseFirstRecordFindsNoMemoryAtTheStartIsReadOnceThereIsMemory) {
  ASSERT_TRUE(kPageCacheWrapped);
  TempDir folder;
  writeDictionary(folder.path(), longPairs(150), {}, {{u"casa", u"casa", u"房子", u""}});
  const auto before = onDisk(folder.path() / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID");
  std::optional<SaveGesture> panel;
  {
    PageShortage shortage;
    shortage.begin(true, true);
    panel.emplace(folder.path());
  }
  Program& q = panel->q;
  FrmLexaro& w = panel->w;
  ASSERT_FALSE(q.dialogs().messages.empty());
  for (const auto& m : q.dialogs().messages) {
    EXPECT_EQ(m.prompt.rfind(u"内存不足", 0), 0u) << toUtf8(m.prompt);
    EXPECT_EQ(latinWords(m.prompt, folder.path(), OwnWords::None), "") << toUtf8(m.prompt);
    EXPECT_EQ(m.prompt.find(u"重新启动"), Text::npos) << toUtf8(m.prompt);
  }
  const size_t told = q.dialogs().messages.size();
  ASSERT_TRUE(q.user().type(w.RichTextBox16, u"casa"));
  EXPECT_EQ(w.RichTextBox15.text(), u"房子");
  ASSERT_NO_FATAL_FAILURE(panel->type());
  panel->save();
  for (size_t i = told; i < q.dialogs().messages.size(); ++i) ADD_FAILURE() << toUtf8(q.dialogs().messages[i].prompt);
  EXPECT_TRUE(storedRows(Where::AddPanel, folder.path()) == panel->saved(before)) << "the pair was not saved";
}

// The stores of the group a table's file belongs to.
std::vector<DataSource*> groupOf(FrmLexaro& w, const std::string& file) {
  if (file.starts_with("XHK")) return {&w.Data1, &w.Data2};
  if (file.starts_with("DCK")) return {&w.Data3, &w.Data4, &w.Data5};
  return {&w.Data6, &w.Data7};
}

// What a file made part way leaves beside the table: "" for nothing.
std::string halfMade(const std::filesystem::path& file) {
  std::string out;
  for (const char* end : {".new", ".new-journal"})
    if (std::filesystem::exists(file.string() + end)) out += file.filename().string() + end + " ";
  return out;
}

// A table's file runs short of memory as it opens (as the group's first
// file, or attached beside it), or as the program makes it where it is
// missing (as the making begins, or part way, its journal under way): told
// as a lack of memory, in Chinese alone, naming the table, never as a file
// that cannot be used nor as a restart to make. Its group stays closed as a
// whole meanwhile, the others open, and nothing of a file half made is in
// the folder. Once memory is there, the next use opens the group with the
// file (made where it was missing): the lookup and the save work, told
// nothing more.
TEST(FileFailuresTest, ATableShortOfMemoryAsItOpensIsToldSoAndOpensWithItsGroupAtItsNextUse) {
  ASSERT_TRUE(kAllocatorWrapped);
  struct Case {
    const char* name;
    const char* file;
    const char* meets;  // the file whose opening runs short
    Where where;        // the use once there is memory
  };
  const Case cases[] = {
      {"the group's first file opening", "XHKA.db", "XHKA.db", Where::AddPanel},
      {"a file attached to its group", "CKUB.db", "CKUB.db", Where::WordView},
      {"a missing file as its making begins", "XHKA.db", "XHKA.db.new", Where::AddPanel},
      {"a missing file made part way", "XHKB.db", "XHKB.db.new-journal", Where::AddPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
    const auto file = folder.path() / c.file;
    const bool made = std::string(c.meets) != c.file;
    if (made) std::filesystem::remove(file);
    const std::string bytes = made ? "" : readBytes(file);
    const bool rowsThere = c.where == Where::WordView || std::filesystem::exists(folder.path() / "XHKB.db");
    const auto before = rowsThere ? storedRows(c.where, folder.path()) : std::vector<std::string>{};
    std::optional<SaveGesture> gesture;
    {
      OpeningShortOfMemory shortage(c.meets);
      ASSERT_TRUE(shortage.ok());
      gesture.emplace(folder.path(), c.where);
      EXPECT_GE(shortage.met(), 1) << "the shortage never met the opening";
    }
    Program& q = gesture->q;
    FrmLexaro& w = gesture->w;
    const auto& messages = q.dialogs().messages;
    ASSERT_EQ(messages.size(), 1u) << prompts(messages);
    EXPECT_EQ(messages[0].prompt.rfind(u"内存不足", 0), 0u) << toUtf8(messages[0].prompt);
    EXPECT_EQ(notChinese(messages[0].prompt, file, OwnWords::None), "");
    EXPECT_EQ(strayWords(messages[0].prompt, {u"重新启动", u"损坏", u"另一个程序", u"只读", u"磁盘"}), "");
    for (DataSource* d : groupOf(w, c.file)) EXPECT_FALSE(d->isOpen()) << d->name();
    EXPECT_TRUE(w.Data3.isOpen());
    EXPECT_EQ(halfMade(file), "");
    if (made) {
      EXPECT_FALSE(std::filesystem::exists(file));
    } else {
      EXPECT_EQ(readBytes(file), bytes);
    }
    ASSERT_NO_FATAL_FAILURE(gesture->type());
    gesture->save();
    for (size_t i = 1; i < messages.size(); ++i) ADD_FAILURE() << toUtf8(messages[i].prompt);
    for (DataSource* d : groupOf(w, c.file)) EXPECT_TRUE(d->isOpen()) << d->name();
    EXPECT_EQ(halfMade(file), "");
    EXPECT_EQ(storedRows(c.where, folder.path()), gesture->saved(before));
  }
}

// While memory stays short, the program's turns between events try the
// group again and tell nothing; once memory is there, a turn opens it, and
// the window shows what a plain start shows.
TEST(FileFailuresTest, OnceThereIsMemoryAgainAnIdleTurnOpensTheGroupAndShowsWhatAPlainStartShows) {
  ASSERT_TRUE(kAllocatorWrapped);
  TempDir folder;
  writeDictionary(folder.path(), {{u"你好。", u"Hola."}, {u"再见。", u"Adiós."}});
  OpeningShortOfMemory shortage("XHKB.db");
  ASSERT_TRUE(shortage.ok());
  Program q(folder.path());
  FrmLexaro& w = startMainWindow(q);
  ASSERT_EQ(q.dialogs().messages.size(), 1u);
  EXPECT_TRUE(q.app().keptOut());
  q.app().idle();
  EXPECT_TRUE(q.app().keptOut());
  EXPECT_FALSE(w.Data1.isOpen());
  EXPECT_EQ(q.dialogs().messages.size(), 1u) << prompts(q.dialogs().messages);

  shortage.end();
  q.app().idle();
  EXPECT_FALSE(q.app().keptOut());
  Program plain(folder.path());
  startMainWindow(plain);
  EXPECT_EQ(differences(windowState(plain.app()), windowState(q.app())), "");
  EXPECT_EQ(w.RichTextBox13.text(), u"你好。");
  ASSERT_TRUE(q.user().click(w.Command25));
  EXPECT_EQ(w.RichTextBox13.text(), u"再见。");
  EXPECT_EQ(q.dialogs().messages.size(), 1u) << prompts(q.dialogs().messages);
}

// Memory still short at the group's next use: a save is refused as short
// of memory, what was typed kept and nothing written, and a lookup is told
// so; never as a file that cannot be used. Once memory is there the same
// press saves, and the same lookup finds its word.
TEST(FileFailuresTest, AGroupStillShortOfMemoryAtItsNextUseIsToldSoAndTheSameGestureWorksOnceThereIsMemory) {
  ASSERT_TRUE(kAllocatorWrapped);
  struct Case {
    const char* name;
    const char* meets;
    std::function<void(Program&, FrmLexaro&)> prepare;
    std::function<void(Program&, FrmLexaro&)> press;
    std::vector<Text> told;
    Text panel;  // what the sentence panel holds, kept through the refusal
    std::function<void(const std::filesystem::path&, FrmLexaro&)> done;
  };
  const Case cases[] = {
      {"the sentence panel's save", "XHKB.db",
       [](Program& q, FrmLexaro& w) {
         // No sentence is on show: the first press shows how to add.
         ASSERT_TRUE(q.user().click(w.Command1));
         ASSERT_TRUE(q.user().click(w.Command1));
         ASSERT_TRUE(q.user().click(w.Command55));
         ASSERT_TRUE(q.user().type(w.Text44, u"新句子。"));
         ASSERT_TRUE(q.user().type(w.Text45, u"Frase nueva."));
       },
       [](Program& q, FrmLexaro& w) { ASSERT_TRUE(q.user().click(w.Command38)); },
       {u"内存不足", u"无法保存", u"输入的内容都还在"}, u"新句子。",
       [](const std::filesystem::path& data, FrmLexaro& w) {
         EXPECT_EQ(onDisk(data / "XHKB.db", "SELECT Zd1 FROM \"表1\" ORDER BY ID"),
                   (std::vector<std::string>{"你好。/Hola.", "新句子。/Frase nueva."}));
         EXPECT_TRUE(w.Data1.isOpen());
       }},
      {"a word's lookup", "CKUB.db", [](Program&, FrmLexaro&) {},
       [](Program& q, FrmLexaro& w) {
         q.event([&] { w.RichTextBox16.setText(u""); });
         ASSERT_TRUE(q.user().type(w.RichTextBox16, u"casa"));
       },
       {u"内存不足", u"这一步没有完成"}, u"",
       [](const std::filesystem::path&, FrmLexaro& w) {
         EXPECT_EQ(w.RichTextBox15.text(), u"房子");
         EXPECT_TRUE(w.Data6.isOpen());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    writeDictionary(folder.path(), {{u"你好。", u"Hola."}}, {}, {{u"casa", u"casa", u"房子", u""}});
    const auto file = folder.path() / c.meets;
    const std::string bytes = readBytes(file);
    OpeningShortOfMemory shortage(c.meets);
    ASSERT_TRUE(shortage.ok());
    Program q(folder.path());
    FrmLexaro& w = startMainWindow(q);
    const auto& messages = q.dialogs().messages;
    ASSERT_EQ(messages.size(), 1u) << prompts(messages);
    ASSERT_NO_FATAL_FAILURE(c.prepare(q, w));
    ASSERT_EQ(messages.size(), 1u) << prompts(messages);
    ASSERT_NO_FATAL_FAILURE(c.press(q, w));
    ASSERT_EQ(messages.size(), 2u) << prompts(messages);
    EXPECT_EQ(missingWords(messages[1].prompt, c.told), "");
    EXPECT_EQ(messages[1].prompt.rfind(u"内存不足", 0), 0u) << toUtf8(messages[1].prompt);
    EXPECT_EQ(notChinese(messages[1].prompt, file, OwnWords::None), "");
    EXPECT_EQ(strayWords(messages[1].prompt, {u"重新启动", u"无法打开", u"另一个程序"}), "");
    EXPECT_EQ(w.Text44.text(), c.panel);
    EXPECT_EQ(readBytes(file), bytes);
    shortage.end();
    ASSERT_NO_FATAL_FAILURE(c.press(q, w));
    EXPECT_EQ(messages.size(), 2u) << prompts(messages);
    c.done(folder.path(), w);
  }
}

// A missing table that cannot be made for a full disk is told as a full
// disk, in Chinese alone; nothing of it is left in the folder, and after
// a restart with room on the disk it is made.
TEST(FileFailuresTest, AMissingTableThatAFullDiskKeepsFromBeingMadeIsToldAsAFullDiskAndLeavesNothingBehind) {
  TempDir folder;
  writeDictionary(folder.path(), {{u"你好。", u"Hola."}});
  const auto file = folder.path() / "XHKB.db";
  std::filesystem::remove(file);
  {
    FullDisk disk;
    ASSERT_TRUE(disk.ok());
    disk.fill();
    Program q(folder.path());
    startMainWindow(q);
    disk.free();
    const auto& messages = q.dialogs().messages;
    ASSERT_EQ(messages.size(), 1u) << prompts(messages);
    EXPECT_EQ(notChinese(messages[0].prompt, file, OwnWords::None), "");
    EXPECT_EQ(missingWords(messages[0].prompt, {u"无法创建数据文件", u"磁盘已满", u"请腾出一些磁盘空间", u"重新启动本程序"}), "");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(halfMade(file), "");
  }
  Program q(folder.path());
  startMainWindow(q);
  EXPECT_EQ(q.dialogs().messages.size(), 0u) << prompts(q.dialogs().messages);
  EXPECT_EQ(onDisk(file, "SELECT count(*) FROM \"表1\""), std::vector<std::string>{"0"});
}

// Another program keeps the number-word table locked: the number typed is
// told as a file in use, never as SQLite's "database is locked", and once
// the lock is gone the next number is spelled.
TEST(FileFailuresTest, AReadKeptOutByAnotherProgramsLockIsToldAsAFileInUse) {
  TempDir folder;
  writeDictionary(folder.path(), {{u"你好。", u"Hola."}});
  Program q(folder.path());
  FrmLexaro& w = startMainWindow(q);
  ASSERT_TRUE(q.user().type(w.RichTextBox16, u"1"));
  ASSERT_TRUE(q.dialogs().messages.empty());
  const Text one = w.Text33.text();
  const auto file = folder.path() / "SZK1.db";
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  ASSERT_TRUE(q.user().type(w.RichTextBox16, u"5"));
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  ASSERT_EQ(q.dialogs().messages.size(), 1u);
  const Text& told = q.dialogs().messages[0].prompt;
  EXPECT_EQ(notChinese(told, file, OwnWords::None), "");
  EXPECT_EQ(missingWords(told, {u"另一个程序", u"稍后再试"}), "");
  EXPECT_EQ(told.find(u"出错"), Text::npos) << toUtf8(told);
  EXPECT_EQ(told.find(u"损坏"), Text::npos) << toUtf8(told);
  ASSERT_TRUE(q.user().type(w.RichTextBox16, u"7"));
  EXPECT_EQ(q.dialogs().messages.size(), 1u);
  EXPECT_NE(w.Text33.text(), u"");
  EXPECT_NE(w.Text33.text(), one);
}

}  // namespace
}  // namespace zuvo
