#pragma once
// Files as another program sees them: the rows of a table file read straight
// from disk, and the bytes of the user's own files.

#include <sys/resource.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <string_view>
#include <vector>

#include "platform/text.h"

namespace zuvo::testing {

// How a table file is read from outside the program.
struct DiskRead {
  const char* null = "NULL";      // the text a NULL column reads as
  bool missingIsEmpty = false;    // a file that cannot be opened reads as no rows
  bool writable = false;          // opened for writing, so SQLite rolls back what a killed run left
};

// The rows of `sql` on `file`, each a list of its columns.
std::vector<std::vector<std::string>> tableCells(const std::filesystem::path& file, const std::string& sql,
                                                 const DiskRead& how = {});

// The rows of `sql` on `file`, the columns of each row joined by `separator`.
std::vector<std::string> tableRows(const std::filesystem::path& file, const std::string& sql,
                                   std::string_view separator, const DiskRead& how = {});

// Runs `sql` on the table file, as another program changing it would; a
// failure is fatal to the caller under ASSERT_NO_FATAL_FAILURE.
void execOn(const std::filesystem::path& file, const std::string& sql);

// How often a message names the file (its whole path).
int timesNamed(TextView message, const std::filesystem::path& file);

std::string readBytes(const std::filesystem::path& file);
void writeBytes(const std::filesystem::path& file, std::string_view bytes);

// A batch file's bytes: lines joined by the line end, in GBK, UTF-8, or
// UTF-8 or UTF-16 behind a byte-order mark.
enum class Encoding { Gbk, Utf8, Utf8Bom, Utf16Le, Utf16Be };
std::string fileBytes(const std::vector<Text>& lines, Encoding enc = Encoding::Gbk, TextView lineEnd = u"\r\n",
                      bool lastLineEnd = true);

// A FIFO that lives as long as the object. Whoever opens it to read and
// waits for a writer is let go at once with nothing to read: a writer opens
// and closes it whenever a reader is there. So a program that blocks on the
// FIFO instead of refusing it reads an empty file rather than stalling the
// run, and its test fails on what it then does.
class Fifo {
 public:
  explicit Fifo(std::filesystem::path path);
  ~Fifo();
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::atomic<bool> done_{false};
  std::thread releaser_;
};

// Every write of this process past `bytes` into any file fails while the
// object lives, as a device that takes no more refuses it (SQLite hears an
// I/O error or a full disk); ok() is false where the limit cannot be set.
class WriteLimit {
 public:
  explicit WriteLimit(uint64_t bytes);
  ~WriteLimit() { lift(); }
  WriteLimit(const WriteLimit&) = delete;
  WriteLimit& operator=(const WriteLimit&) = delete;
  void lift();
  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
  bool ok_ = false;
};

// A small file system of its own (tmpfs) mounted on a folder while the
// object lives, where the system lets the test mount one; `fill` writes a
// file in it until no more than `pagesFree` pages are left free.
class SmallDisk {
 public:
  SmallDisk(std::filesystem::path at, const char* options);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool ok() const { return ok_; }
  void fill(const std::filesystem::path& file, uint64_t pagesFree);

 private:
  std::filesystem::path at_;
  bool ok_ = false;
};

// The folder takes no new file for this thread while the object lives, as a
// folder a user made read-only refuses one: its mode is made r-x, and a
// root, whom modes do not stop, writes meanwhile without its right to write
// past them (the files in it stay writable). ok() is false where that
// cannot be had here.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::filesystem::path dir);
  ~ReadOnlyFolder() { undo(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  // The folder takes files again.
  void undo();
  bool ok() const { return ok_; }

 private:
  std::filesystem::path dir_;
  std::filesystem::perms mode_{};
  bool chmodded_ = false;
  bool capsDropped_ = false;
  bool ok_ = false;
};

}  // namespace zuvo::testing
