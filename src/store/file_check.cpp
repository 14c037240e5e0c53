// Checking a store's whole file with SQLite's own check, once per run, on a
// thread and a read-only connection of its own, so that damage in pages
// ordinary use never reads is found without delaying the window. The check
// gives way to every save, this program's or another's: a commit into a
// file with a rollback journal waits for its readers.

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/window.h"
#include "store/data_source.h"
#include "store/file_messages.h"
#include "store/store_connection.h"

namespace zuvo {

void CheckGate::saving(bool on) {
  std::lock_guard lock(m_);
  if (saving_ == on) return;
  saving_ = on;
  if (on) {
    for (sqlite3* db : running_) sqlite3_interrupt(db);
  } else {
    quiet_.notify_all();
  }
}

void CheckGate::interruptAll() {
  std::lock_guard lock(m_);
  for (sqlite3* db : running_) sqlite3_interrupt(db);
}

bool CheckGate::enter(sqlite3* db, const std::atomic<bool>& cancel) {
  std::unique_lock lock(m_);
  while (saving_ && !cancel) quiet_.wait_for(lock, std::chrono::milliseconds(50));
  if (cancel) return false;
  running_.push_back(db);
  return true;
}

void CheckGate::leave(sqlite3* db) {
  std::lock_guard lock(m_);
  std::erase(running_, db);
}

GivingWay::GivingWay(CheckGate& gate, sqlite3* db, const std::atomic<bool>& cancel, const std::atomic<bool>* urgent)
    : gate_(gate), db_(db), entered_(gate.enter(db, cancel)) {
  if (!entered_) return;
  sqlite3_file* handle = nullptr;
  sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &handle);
  // Another program's save shows as a write lock on the file. Interrupted
  // again while the lock stays: an interrupt before the read's statement
  // has started is lost.
  try {
    watch_ = std::thread([this, handle, urgent] {
      while (reading_ && handle && handle->pMethods) {
        int reserved = 0;
        if (!(urgent && *urgent) && handle->pMethods->xCheckReservedLock(handle, &reserved) == SQLITE_OK && reserved)
          sqlite3_interrupt(db_);
        std::unique_lock lock(pause_);
        ended_.wait_for(lock, std::chrono::milliseconds(20), [this] { return !reading_; });
      }
    });
  } catch (const std::system_error&) {
    // No thread to be had: the read gives way to this program's saves only.
  } catch (...) {
    // No memory for it: the read does not begin, and no save waits for it.
    gate_.leave(db_);
    throw;
  }
}

GivingWay::~GivingWay() {
  if (!entered_) return;
  {
    // Under the watcher's lock, so that it cannot miss the end and sleep
    // out its pause: a read's end is not held up by its watcher.
    std::lock_guard lock(pause_);
    reading_ = false;
  }
  ended_.notify_all();
  if (watch_.joinable()) watch_.join();
  gate_.leave(db_);
}

DataSource::FileCheck::~FileCheck() {
  cancel = true;
  gate->interruptAll();
  readTurns().wake();
  if (thread.valid()) thread.wait();
}

namespace {

struct TestProgress {
  const std::string& file;
  const std::atomic<bool>& urgent;
};
int testProgress(void* check) {
  const auto& c = *static_cast<const TestProgress*>(check);
  if (const auto hook = checkProgressForTests.load()) hook(c.file.c_str(), c.urgent);
  return 0;
}

// The wait of a check a save waits for, for another program's lock: tried
// again as often as the save tries, for as long.
int waitAsASaveWaits(void* wait, int count) {
  auto& w = *static_cast<LockWait*>(wait);
  if (w.over(count)) return 0;
  LockWait::pause(count);
  return 1;
}

// What a file's check came to.
struct CheckEnd {
  std::string damage;       // what SQLite found wrong in the file; "" when nothing
  int failure = SQLITE_OK;  // what kept it from reading the whole file, SQLite's code
  std::string failureWhy;   // ... and SQLite's words
};

// SQLite's code for a cause of the moment that kept the check from reading
// the file (memory, the disk): a later try may not meet it.
bool failedToRead(int rc) { return (rc & 0xff) == SQLITE_NOMEM || (rc & 0xff) == SQLITE_IOERR; }

// A line of SQLite's check that tells of a page it could not read, not of
// one it read and found wrong: the code it failed with, else SQLITE_OK. A
// page it could not get for damage (SQLITE_CORRUPT) is damage.
int readFailure(std::string_view line) {
  constexpr std::string_view kUnable = "unable to get the page. error code=";
  if (const size_t at = line.find(kUnable); at != std::string_view::npos) {
    int rc = SQLITE_ERROR;
    std::from_chars(line.data() + at + kUnable.size(), line.data() + line.size(), rc);
    return isDamage(rc) ? SQLITE_OK : rc;
  }
  // A page of a list (the free pages, a long record's overflow) or of the
  // pointer map it could not get, for whatever cause.
  if (line.find("failed to get page") != std::string_view::npos ||
      line.find("Failed to read ptrmap") != std::string_view::npos)
    return SQLITE_ERROR;
  return SQLITE_OK;
}

// What SQLite's check reported, each row one or more lines: the file is
// sound ("ok"), or damaged, unless a page went unread. Then nothing it says
// of the file holds (the pages under the one it could not get show as
// never used): the check failed.
CheckEnd verdict(const std::vector<std::string>& rows) {
  if (rows.size() == 1 && rows[0] == "ok") return {};
  for (const std::string& row : rows) {
    std::string_view rest = row;
    while (!rest.empty()) {
      const size_t eol = std::min(rest.find('\n'), rest.size());
      const std::string_view line = rest.substr(0, eol);
      if (const int rc = readFailure(line)) return {"", rc, std::string(line)};
      rest.remove_prefix(std::min(eol + 1, rest.size()));
    }
  }
  return {rows.empty() ? "quick_check" : rows[0]};
}

// One try of the check, on a connection of its own. `gaveWay` when it gave
// way to a save (this program's or another's) before its end.
CheckEnd tryCheck(const std::string& file, CheckGate& gate, const std::atomic<bool>& cancel,
                  const std::atomic<bool>& urgent, std::atomic<int>& lockedOut, bool& gaveWay) {
  gaveWay = false;
  // Closed however the check ends, a lack of memory included.
  ReadConnection c;
  sqlite3*& db = c.db;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    const int rc = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (isDamage(rc)) return {why};
    // Not there, or not to be read at all: no damage of its own.
    return failedToRead(rc) ? CheckEnd{"", rc, why} : CheckEnd{};
  }
  // A check a save waits for waits for another program's save in turn.
  const bool waitedFor = urgent;
  LockWait lockWait;
  if (waitedFor) sqlite3_busy_handler(db, waitAsASaveWaits, &lockWait);
  TestProgress progress{file, urgent};
  if (checkProgressForTests.load()) sqlite3_progress_handler(db, 1, testProgress, &progress);
  std::vector<std::string> rows;
  int rc = SQLITE_INTERRUPT;
  if (GivingWay read(gate, db, cancel, &urgent); read.entered()) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        if (const auto* t = sqlite3_column_text(st, 0)) rows.emplace_back(reinterpret_cast<const char*>(t));
    }
    c.endRead();  // before the check leaves the gate
  }
  const std::string why = sqlite3_errmsg(db);
  c.close();
  if (rc == SQLITE_DONE) return verdict(rows);
  if (isDamage(rc)) return {why};
  if (failedToRead(rc)) return {"", rc, why};
  gaveWay = (rc & 0xff) == SQLITE_INTERRUPT || isLock(rc);
  // The save waiting for the check hears that another program keeps the
  // file; the check goes on trying.
  if (waitedFor && isLock(rc)) ++lockedOut;
  return {};
}

// The pause of a check between two tries, in steps, cut short once the
// check is cancelled or a save waits for it.
void pauseBetweenTries(const std::string& file, std::chrono::milliseconds pause, const std::atomic<bool>& cancel,
                       const std::atomic<bool>& urgent) {
  using namespace std::chrono_literals;
  constexpr auto kStep = 50ms;
  for (auto slept = 0ms; slept < pause && !cancel && !urgent; slept += kStep) {
    if (const auto hook = checkPauseForTests.load())
      hook(file.c_str(), slept, kStep);
    else
      std::this_thread::sleep_for(kStep);
  }
}

// Runs the check until it ends on its own: damage found, or nothing where
// the file is sound or could not be checked (not there, locked for good).
// A try that could not read the whole file (short of memory, an I/O error)
// is made again after a pause, unless a save waits for the check: the save
// then hears the failure. `urgent` and `lockedOut` as in
// DataSource::FileCheck.
CheckEnd checkFile(const std::string& file, CheckGate& gate, const std::atomic<bool>& cancel,
                   const std::atomic<bool>& urgent, std::atomic<int>& lockedOut) {
  using namespace std::chrono_literals;
  // The pause after a failed try, longer after each: the lack of memory
  // may last, and a try costs a read of the file.
  auto pauseAfterFailure = 1s;
  while (!cancel) {
    // The check waits for the grids read ahead before it, and for the
    // checks of other files: at most one whole file is read beside the
    // window at a time, and the first keystroke's table is read first.
    // A save waiting for it lets it read at once.
    const uint64_t ticket = readTurns().take();
    if (!readTurns().wait(ticket, cancel, &urgent)) return {};
    struct Turn {
      uint64_t ticket;
      ~Turn() {
        if (ticket) readTurns().done(ticket);
      }
    } turn{ticket};
    CheckEnd end;
    bool gaveWay = false;
    try {
      end = tryCheck(file, gate, cancel, urgent, lockedOut, gaveWay);
    } catch (const std::bad_alloc&) {
      end = {"", SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM)};
    }
    if (end.failure == SQLITE_OK && !gaveWay) return end;
    if (end.failure != SQLITE_OK && urgent) return end;
    // The check starts again once saves have paused, or after the pause of
    // a failed try, behind the reads asked for meanwhile.
    readTurns().done(turn.ticket);
    turn.ticket = 0;
    const auto pause = end.failure == SQLITE_OK ? 500ms : std::chrono::milliseconds(pauseAfterFailure);
    if (end.failure != SQLITE_OK) pauseAfterFailure = std::min(pauseAfterFailure * 2, std::chrono::seconds(32));
    pauseBetweenTries(file, pause, cancel, urgent);
    if (urgent) std::this_thread::sleep_for(2ms);
  }
  return {};
}

}  // namespace

// Begun with the first event after the window has shown; a check that
// finds no thread to run on (short of memory) is begun by a later event.
void DataSource::startCheck() {
  if (checkStarted_ || !db_) return;
  auto c = std::make_unique<FileCheck>();
  c->gate = conn_->gate;
  FileCheck* raw = c.get();
  try {
    c->thread = std::async(std::launch::async, [file = path().string(), raw] {
      try {
        CheckEnd end = checkFile(file, *raw->gate, raw->cancel, raw->urgent, raw->lockedOut);
        raw->damage = std::move(end.damage);
        raw->failure = end.failure;
        raw->failureWhy = std::move(end.failureWhy);
      } catch (const std::bad_alloc&) {
        raw->failure = SQLITE_NOMEM;
      }
      raw->done = true;
    });
  } catch (const std::system_error&) {
    return;
  }
  checkStarted_ = true;
  check_ = std::move(c);
}

// The saving thread waits: a file of this run's first write is read whole
// first, however long the line of reads beside the window. Another
// program's lock that keeps the check out keeps the save out too.
void DataSource::awaitCheck() {
  if (!db_) return;
  takeCheckFailure();
  if (!checkStarted_) startCheck();
  // Nothing is written into a file left unchecked: a save that finds no
  // thread to check it on is short of memory.
  if (!checkStarted_) throw std::bad_alloc();
  if (check_ && !check_->done) {
    const int lockedOut = check_->lockedOut;
    const auto since = std::chrono::steady_clock::now();
    check_->urgent = true;
    readTurns().wake();
    while (check_->thread.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) {
      if (check_->lockedOut != lockedOut) inUse(true);
      window().app().waiting(since);  // the window shows it waits
    }
  }
  // The check could not read the file: the save is refused for what kept
  // it (a lack of memory, an I/O error), and the next save checks again.
  if (check_ && check_->failure != SQLITE_OK) {
    const std::string message = file_messages::failed(path(), check_->failure, check_->failureWhy, keptOutOf(window().app(), true));
    takeCheckFailure();
    throw StoreError(message, *this);
  }
}

bool DataSource::fileChecked() const {
  return checkStarted_ && (!check_ || (check_->done && check_->failure == SQLITE_OK));
}

// A check that ended without reading the whole file is begun again by the
// next event or save.
void DataSource::takeCheckFailure() {
  if (!check_ || !check_->done || check_->failure == SQLITE_OK) return;
  check_.reset();
  checkStarted_ = false;
}

bool DataSource::takeCheckResult() {
  takeCheckFailure();
  if (!check_ || !check_->done) return false;
  const std::string damage = check_->damage;
  check_.reset();
  if (damage.empty() || !damage_.empty()) return false;
  damage_ = damage;
  return true;
}

}  // namespace zuvo
