#pragma once
// A lack of memory that meets the opening of one table file, and nothing
// else: while a shortage lasts, every SQLite file the process opens goes
// through a thin layer over the platform's own, and each opening of a file
// named `name` (its last part: "CKUB.db", or "CKUB.db.new-journal", the
// journal of the file made in its place) meets the shortage. From that
// moment every allocation SQLite makes on that thread is refused, until
// that file is closed again (its allocator wrapped, once for the test
// program, before SQLite's first use), so that the opening, or the making,
// of that one file fails as memory running short fails it, at whichever
// step SQLite next asks for memory. Or, given `met`, it is called instead:
// a test that makes the program's own allocations fail has the next one
// fail. One at a time in a process; the platform's layer is the default
// again once it goes.

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "support/vfs_shim.h"

namespace zuvo::testing {

class OpeningShortOfMemory {
 public:
  // Before SQLite's first use.
  static bool wrapAllocator() {
    if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &real_) != SQLITE_OK) return false;
    sqlite3_mem_methods wrapped = real_;
    wrapped.xMalloc = [](int n) { return refusing_ ? nullptr : real_.xMalloc(n); };
    wrapped.xRealloc = [](void* p, int n) { return refusing_ ? nullptr : real_.xRealloc(p, n); };
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK;
  }
  explicit OpeningShortOfMemory(std::string name, void (*met)() = nullptr) {
    name_ = std::move(name);
    onMet_ = met;
    met_ = 0;
    on_ = true;
    platform_ = sqlite3_vfs_find(nullptr);
    layer_ = layerOver(platform_, "shortatopening", open);
    ok_ = sqlite3_vfs_register(&layer_, 1) == SQLITE_OK;
  }
  ~OpeningShortOfMemory() {
    end();
    if (!ok_) return;
    sqlite3_vfs_unregister(&layer_);
    sqlite3_vfs_register(platform_, 1);
  }
  OpeningShortOfMemory(const OpeningShortOfMemory&) = delete;
  OpeningShortOfMemory& operator=(const OpeningShortOfMemory&) = delete;
  bool ok() const { return ok_; }
  // Memory is there again: no opening meets the shortage from now on.
  void end() { on_ = false; }
  // The openings that met the shortage.
  static int met() { return met_; }

 private:
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = openShimFile(platform_, name, f, flags, outFlags, &methods_, [](const sqlite3_io_methods* r) {
      if (methods_.xClose) return;
      methods_ = passThroughMethods(r->iVersion);
      methods_.xClose = [](sqlite3_file* f) {
        if (refusing_ == f) refusing_ = nullptr;
        return realFile(f)->pMethods->xClose(realFile(f));
      };
    });
    if (rc != SQLITE_OK || !on_ || !name || std::filesystem::path(name).filename() != name_) return rc;
    ++met_;
    if (onMet_) {
      onMet_();
    } else {
      refusing_ = f;
    }
    return rc;
  }

  static inline sqlite3_mem_methods real_{};
  static inline sqlite3_vfs* platform_ = nullptr;
  static inline sqlite3_vfs layer_{};
  static inline sqlite3_io_methods methods_{};
  static inline std::string name_;  // set while no file is being opened
  static inline void (*onMet_)() = nullptr;
  static inline std::atomic<bool> on_{false};
  static inline std::atomic<int> met_{0};
  static inline thread_local sqlite3_file* refusing_ = nullptr;
  bool ok_ = false;
};

}  // namespace zuvo::testing
