/*
 * Gives tests the outside view of files and a set of disk conditions to impose. Table files are
 * read and changed through SQLite on connections of their own, and batch files are built as raw
 * bytes in a chosen encoding. WriteLimit, SmallDisk and ReadOnlyFolder change process or
 * file-system state in their constructors, report through ok() whether the change took, and put it
 * back in their destructors. Fifo runs a thread for as long as it lives.
 */
#include "support/files.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <sstream>

namespace zuvo::testing {

std::vector<std::vector<std::string>> tableCells(const std::filesystem::path& file, const std::string& sql,
                                                 const DiskRead& how) {
  std::vector<std::vector<std::string>> out;
  sqlite3* db = nullptr;
  const int mode = how.writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY;
  const int opened = sqlite3_open_v2(file.c_str(), &db, mode, nullptr);
  // With missingIsEmpty, a file that cannot be opened gives no rows; otherwise the failure is only
  // recorded by EXPECT and reading goes on.
  if (opened != SQLITE_OK && how.missingIsEmpty) {
    sqlite3_close(db);
    return out;
  }
  EXPECT_EQ(opened, SQLITE_OK) << file;
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  // If the statement did not prepare, `st` is null and the loop reads nothing; a NULL column reads
  // as how.null.
  while (st && sqlite3_step(st) == SQLITE_ROW) {
    std::vector<std::string> row;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
      row.emplace_back(t ? t : how.null);
    }
    out.push_back(std::move(row));
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return out;
}

std::vector<std::string> tableRows(const std::filesystem::path& file, const std::string& sql,
                                   std::string_view separator, const DiskRead& how) {
  std::vector<std::string> out;
  for (const auto& cells : tableCells(file, sql, how)) {
    std::string row;
    for (size_t c = 0; c < cells.size(); ++c) {
      // The separator goes only between columns, so {"1","a","NULL"} with ":" gives "1:a:NULL".
      if (c) row += separator;
      row += cells[c];
    }
    out.push_back(std::move(row));
  }
  return out;
}

void execOn(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // The running program may be reading the file (its check of the file):
  // wait for the lock as another program would.
  sqlite3_busy_timeout(db, 5000);
  char* err = nullptr;
  const int done = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  // The message is copied before it is freed, and the check comes after the close, so the
  // connection is closed on failure too.
  const std::string why = err ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(done, SQLITE_OK) << why;
}

std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string fileBytes(const std::vector<Text>& lines, Encoding enc, TextView lineEnd, bool lastLineEnd) {
  Text t;
  for (size_t i = 0; i < lines.size(); ++i) {
    t += lines[i];
    // The line end follows each line but the last, and the last one too only where lastLineEnd is
    // set: {"a","b"} without it gives "a\r\nb".
    if (i + 1 < lines.size() || lastLineEnd) t += lineEnd;
  }
  switch (enc) {
    case Encoding::Gbk:
      return toGbk(t);
    case Encoding::Utf8:
      return toUtf8(t);
    case Encoding::Utf8Bom:
      return "\xEF\xBB\xBF" + toUtf8(t);
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
      break;
  }
  // UTF-16 falls out of the switch: a mark in the chosen byte order, then each 16-bit unit as two
  // bytes, so 'A' is 41 00 little-endian and 00 41 big-endian.
  const bool bigEndian = enc == Encoding::Utf16Be;
  std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t c : t) {
    const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
  }
  return out;
}

Fifo::Fifo(std::filesystem::path path) : path_(std::move(path)) {
  // An existing path, or any other mkfifo failure, throws; the FIFO can be read and written by its
  // owner only.
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + path_.string());
  // The thread polls every 10 ms until done_ is set. Opening for writing wakes a reader blocked in
  // its open, and closing at once leaves that reader at end of file.
  releaser_ = std::thread([this] {
    while (!done_) {
      // Succeeds only while a reader has the FIFO open.
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
}

Fifo::~Fifo() {
  done_ = true;
  // The thread is joined before the FIFO is removed, so it has stopped opening the path; the join
  // can wait up to one sleep.
  releaser_.join();
  std::filesystem::remove(path_);
}

int timesNamed(TextView message, const std::filesystem::path& file) {
  const Text name = fromUtf8(file.string());
  int n = 0;
  for (size_t at = message.find(name); at != TextView::npos; at = message.find(name, at + name.size())) ++n;
  return n;
}

namespace {

// Root's right to write past a file's mode, in the effective set of this
// thread: taken away (`on` false) or given back.
bool overrideModes(bool on) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2]{};
  if (::syscall(SYS_capget, &header, data) != 0) return false;
  // CAP_DAC_OVERRIDE is below 32, so its bit lies in the first data word; the right is given back
  // only if it is still in the permitted set.
  const __u32 bit = 1u << CAP_DAC_OVERRIDE;
  if (on && !(data[0].permitted & bit)) return false;
  data[0].effective = on ? data[0].effective | bit : data[0].effective & ~bit;
  return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

WriteLimit::WriteLimit(uint64_t bytes) {
  ::getrlimit(RLIMIT_FSIZE, &old_);
  // SIGXFSZ is ignored, so a write past the limit fails with an error instead of ending the
  // process.
  oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_;
  limit.rlim_cur = bytes;
  ok_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  // Where the limit is refused, the old handler goes back at once and ok_ stays false, so lift
  // does nothing.
  if (!ok_) std::signal(SIGXFSZ, oldHandler_);
}

void WriteLimit::lift() {
  if (!ok_) return;
  ::setrlimit(RLIMIT_FSIZE, &old_);
  std::signal(SIGXFSZ, oldHandler_);
  ok_ = false;
}

SmallDisk::SmallDisk(std::filesystem::path at, const char* options) : at_(std::move(at)) {
  std::filesystem::create_directories(at_);
  // Without the right to mount, ok() is false and the destructor unmounts nothing.
  ok_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, options) == 0;
}

SmallDisk::~SmallDisk() {
  if (ok_) ::umount2(at_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(const std::filesystem::path& file, uint64_t pagesFree) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string block(4096, 'x');
  // Unbuffered, each block reaches the file system as it is written, so the first refused write
  // ends the loop and `size` counts whole blocks only.
  std::setvbuf(f, nullptr, _IONBF, 0);
  uint64_t size = 0;
  while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) size += block.size();
  std::fclose(f);
  // The file is cut back to leave pagesFree pages free: 256 blocks written with pagesFree 2 leave
  // a file of 1048576 − 8192 bytes, and writing no more than that leaves it empty.
  std::filesystem::resize_file(file, size > pagesFree * 4096 ? size - pagesFree * 4096 : 0);
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  mode_ = std::filesystem::status(dir_, ec).permissions();
  // If the mode cannot be read, nothing is changed and ok() stays false.
  if (ec) return;
  using std::filesystem::perms;
  std::filesystem::permissions(dir_, perms::owner_read | perms::owner_exec | perms::group_read | perms::group_exec |
                                         perms::others_read | perms::others_exec, ec);
  if (ec) return;
  chmodded_ = true;
  // Root would pass the r-x mode, so its override right is dropped from this thread's effective
  // set.
  if (::geteuid() == 0) capsDropped_ = overrideModes(false);
  // Taken for read-only only where a new file is refused.
  const auto probe = dir_ / ".probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  // A probe that can be created shows the folder still takes files: it is removed and ok() stays
  // false, though undo still restores the mode.
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return;
  }
  // Only a refusal for permission counts; EEXIST from a probe already there, or any other error,
  // leaves ok() false.
  ok_ = errno == EACCES;
}

void ReadOnlyFolder::undo() {
  if (capsDropped_) overrideModes(true);
  // Both flags are cleared, so the destructor's call after an explicit undo changes nothing.
  capsDropped_ = false;
  std::error_code ec;
  if (chmodded_) std::filesystem::permissions(dir_, mode_, ec);
  chmodded_ = false;
}

}  // namespace zuvo::testing
