#pragma once
// A disk that is full while the test says so: every SQLite file the process
// opens after `FullDisk` is made goes through a thin layer over the
// platform's own file layer, whose writes are refused meanwhile as a disk
// with no free block refuses them (SQLite hears SQLITE_FULL, its "database
// or disk is full"). Reads, syncs, truncations and deletions go through.
// One at a time in a process; the platform's layer is the default again
// once it goes, so open no file through it after that.

#include <sqlite3.h>

#include <atomic>

#include "support/vfs_shim.h"

namespace zuvo::testing {

class FullDisk {
 public:
  FullDisk() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = layerOver(real_, "fulldisk", open);
    ok_ = sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
  }
  ~FullDisk() {
    if (!ok_) return;
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  bool ok() const { return ok_; }

  // Every write refused from now on, or taken again.
  void fill() {
    refused_ = 0;
    full_ = true;
  }
  void free() { full_ = false; }
  // The writes refused since the disk last filled.
  long refused() const { return refused_; }

 private:
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    return openShimFile(real_, name, f, flags, outFlags, &methods_, [](const sqlite3_io_methods* r) {
      if (methods_.xClose) return;
      methods_ = passThroughMethods(r->iVersion);
      methods_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (full_) {
          ++refused_;
          return SQLITE_FULL;
        }
        return realFile(f)->pMethods->xWrite(realFile(f), b, n, o);
      };
    });
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline sqlite3_io_methods methods_{};
  static inline std::atomic<bool> full_{false};
  static inline std::atomic<long> refused_{0};
  bool ok_ = false;
};

}  // namespace zuvo::testing
