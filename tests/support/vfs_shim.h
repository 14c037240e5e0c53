#pragma once
// A thin layer over SQLite's own file layer, for tests that watch or cut
// short what the program does with its files: each file opened through it
// wraps the platform's file, and each method passes the call on to it
// unless the test's layer sets one of its own.

#include <sqlite3.h>

namespace zuvo::testing {

struct ShimFile {
  sqlite3_file base;
  sqlite3_file* real;
};

inline sqlite3_file* realFile(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

// The room a file of a layer over `real` takes.
inline int shimFileSize(const sqlite3_vfs* real) { return static_cast<int>(sizeof(ShimFile)) + real->szOsFile; }

// A layer named `name` over the file layer `real`, whose files `open` opens
// (with openShimFile); every other call goes to `real` as it is.
inline sqlite3_vfs layerOver(sqlite3_vfs* real, const char* name,
                             int (*open)(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*)) {
  sqlite3_vfs layer = *real;
  layer.zName = name;
  layer.szOsFile = shimFileSize(real);
  layer.xOpen = open;
  layer.pNext = nullptr;
  return layer;
}

// Methods of version `version` that pass every call on to the wrapped file.
inline sqlite3_io_methods passThroughMethods(int version) {
  sqlite3_io_methods m{};
  m.iVersion = version;
  m.xClose = [](sqlite3_file* f) { return realFile(f)->pMethods->xClose(realFile(f)); };
  m.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return realFile(f)->pMethods->xRead(realFile(f), b, n, o); };
  m.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return realFile(f)->pMethods->xWrite(realFile(f), b, n, o);
  };
  m.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return realFile(f)->pMethods->xTruncate(realFile(f), n); };
  m.xSync = [](sqlite3_file* f, int flags) { return realFile(f)->pMethods->xSync(realFile(f), flags); };
  m.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return realFile(f)->pMethods->xFileSize(realFile(f), n); };
  m.xLock = [](sqlite3_file* f, int level) { return realFile(f)->pMethods->xLock(realFile(f), level); };
  m.xUnlock = [](sqlite3_file* f, int level) { return realFile(f)->pMethods->xUnlock(realFile(f), level); };
  m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
    return realFile(f)->pMethods->xCheckReservedLock(realFile(f), out);
  };
  m.xFileControl = [](sqlite3_file* f, int op, void* arg) { return realFile(f)->pMethods->xFileControl(realFile(f), op, arg); };
  m.xSectorSize = [](sqlite3_file* f) { return realFile(f)->pMethods->xSectorSize(realFile(f)); };
  m.xDeviceCharacteristics = [](sqlite3_file* f) { return realFile(f)->pMethods->xDeviceCharacteristics(realFile(f)); };
  m.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
    return realFile(f)->pMethods->xShmMap(realFile(f), i, n, e, p);
  };
  m.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return realFile(f)->pMethods->xShmLock(realFile(f), o, n, fl); };
  m.xShmBarrier = [](sqlite3_file* f) { realFile(f)->pMethods->xShmBarrier(realFile(f)); };
  m.xShmUnmap = [](sqlite3_file* f, int d) { return realFile(f)->pMethods->xShmUnmap(realFile(f), d); };
  m.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return realFile(f)->pMethods->xFetch(realFile(f), o, n, p); };
  m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return realFile(f)->pMethods->xUnfetch(realFile(f), o, p); };
  return m;
}

// Opens the platform's file inside the layer's file `f`, which `methods`
// serve: `makeMethods` is called with the platform file's methods before
// they are first needed.
template <class MakeMethods>
int openShimFile(sqlite3_vfs* real, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags,
                 const sqlite3_io_methods* methods, MakeMethods makeMethods) {
  auto* w = reinterpret_cast<ShimFile*>(f);
  w->real = reinterpret_cast<sqlite3_file*>(w + 1);
  const int rc = real->xOpen(real, name, w->real, flags, outFlags);
  if (!w->real->pMethods) {
    f->pMethods = nullptr;
    return rc;
  }
  makeMethods(w->real->pMethods);
  f->pMethods = methods;
  return rc;
}

}  // namespace zuvo::testing
