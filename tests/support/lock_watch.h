#pragma once
// Sees the moment the program meets another program's lock: every SQLite
// file of the test process is opened through a thin layer over the
// platform's own, which counts the locks refused (SQLITE_BUSY) on the
// thread that runs the program's events. Another program simulated in the
// test opens its files through the platform's layer itself ("unix"), so its
// own waits are not counted; nor are the program's background reads, which
// run on threads of their own.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/vfs_shim.h"

namespace zuvo::testing {

class LockWatch {
 public:
  // Installed once for the process, before the first file is opened, and
  // kept: files opened through it may outlive any one test.
  static void install() {
    static const bool done = [] {
      sqlite3_initialize();
      real_ = sqlite3_vfs_find(nullptr);
      vfs_ = layerOver(real_, "lockwatch", open);
      return sqlite3_vfs_register(&vfs_, 1) == SQLITE_OK;
    }();
    (void)done;
  }
  // From now on the locks refused on this thread are counted.
  static void watchThisThread() {
    std::lock_guard lock(m_);
    watched_ = std::this_thread::get_id();
    refused_ = 0;
    woken_ = false;
  }
  // Ends every wait for a refusal at once (the test is over).
  static void wakeAll() {
    std::lock_guard lock(m_);
    woken_ = true;
    met_.notify_all();
  }
  static int refused() {
    std::lock_guard lock(m_);
    return refused_;
  }
  // Waits until the watched thread has been refused a lock, at most
  // `atMost` (a bound against a hang, never a figure of the test).
  static bool waitForRefusal(std::chrono::seconds atMost = std::chrono::seconds(60)) {
    std::unique_lock lock(m_);
    return met_.wait_for(lock, atMost, [] { return refused_ > 0 || woken_; }) && refused_ > 0;
  }
  // How often a thread has looked whether a file's write lock is held
  // (as a read's watcher of other programs' saves does), on any file.
  static int looks() { return looks_; }
  // The platform's own layer, for a simulated other program.
  static const char* platform() { return real_ ? real_->zName : nullptr; }

 private:
  static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    return openShimFile(real_, name, f, flags, outFlags, &methods_, methodsFor);
  }

  static void methodsFor(const sqlite3_io_methods* r) {
    std::lock_guard lock(m_);
    if (realMethods_) return;  // one set of methods serves every file of the platform's layer
    realMethods_ = r;
    methods_ = passThroughMethods(r->iVersion);
    methods_.xLock = [](sqlite3_file* f, int level) {
      const int rc = realFile(f)->pMethods->xLock(realFile(f), level);
      if ((rc & 0xff) == SQLITE_BUSY) {
        std::lock_guard lock(m_);
        if (std::this_thread::get_id() == watched_) {
          ++refused_;
          met_.notify_all();
        }
      }
      return rc;
    };
    methods_.xCheckReservedLock = [](sqlite3_file* f, int* out) {
      ++looks_;
      return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
    };
  }

  static inline sqlite3_vfs* real_ = nullptr;
  static inline sqlite3_vfs vfs_{};
  static inline const sqlite3_io_methods* realMethods_ = nullptr;
  static inline sqlite3_io_methods methods_{};
  static inline std::mutex m_;
  static inline std::condition_variable met_;
  static inline std::thread::id watched_{};
  static inline int refused_ = 0;
  static inline bool woken_ = false;
  static inline std::atomic<int> looks_{0};
};

}  // namespace zuvo::testing
