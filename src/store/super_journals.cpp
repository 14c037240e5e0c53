// The super-journals SQLite leaves beside the files of a record group.
//
// A commit that wrote several files of one connection first writes a
// super-journal, "<main file>-mj" and nine hex digits, holding the names of
// the files' journals; each journal then names the super-journal, and the
// commit takes effect when SQLite deletes it. A commit cut off part way (a
// full disk, a file-size limit) can leave the super-journal behind with no
// journal naming it: SQLite never reads it again, nor removes it. Removed
// here is only such a one (also in a folder moved or copied since), and
// only while this program holds the write lock of every file of the group,
// so no commit of any program is under way in them; a super-journal that a
// journal still names stays, as SQLite keeps it: a commit killed part way
// may need it for the rollback of that journal.

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "store/store_connection.h"

namespace zuvo {

namespace {

namespace fs = std::filesystem;

// A name SQLite gives a super-journal of a file named `file`: the file's
// name, "-mj", and eight or nine upper-case hex digits.
bool superJournalName(std::string_view name, const std::string& file) {
  if (!name.starts_with(file) || !name.substr(file.size()).starts_with("-mj")) return false;
  const std::string_view digits = name.substr(file.size() + 3);
  if (digits.size() < 8 || digits.size() > 9) return false;
  return std::all_of(digits.begin(), digits.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Up to `limit` bytes of a file; nullopt when it cannot be read whole.
std::optional<std::string> readAll(const fs::path& file, uintmax_t limit) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  if (ec || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string bytes(size, '\0');
  if (!in.read(bytes.data(), static_cast<std::streamsize>(size))) return std::nullopt;
  return bytes;
}

// The super-journal a rollback journal names, from the record SQLite puts
// at its end: the name, its length, a checksum and the journal's magic.
// "" when it names none; the checksum is not asked, so a name that may be
// torn still counts as named.
std::string namedSuperJournal(const fs::path& journal) {
  static constexpr std::array<unsigned char, 8> kMagic = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};
  std::error_code ec;
  const uintmax_t size = fs::file_size(journal, ec);
  if (ec || size < 16) return {};
  std::ifstream in(journal, std::ios::binary);
  unsigned char tail[16];
  if (!in.seekg(static_cast<std::streamoff>(size - 16)) || !in.read(reinterpret_cast<char*>(tail), 16)) return {};
  if (std::memcmp(tail + 8, kMagic.data(), kMagic.size()) != 0) return {};
  const uint32_t length = uint32_t{tail[0]} << 24 | uint32_t{tail[1]} << 16 | uint32_t{tail[2]} << 8 | tail[3];
  if (length == 0 || length > size - 16 || length > 65536) return {};
  std::string name(length, '\0');
  if (!in.seekg(static_cast<std::streamoff>(size - 16 - length)) || !in.read(name.data(), length)) return {};
  return name.substr(0, name.find('\0'));
}

// The journals a super-journal lists, each ended by a NUL; nullopt when
// its bytes are not such a list.
std::optional<std::vector<std::string>> listedJournals(const std::string& bytes) {
  std::vector<std::string> out;
  if (bytes.empty()) return out;  // made, and cut off before its first name
  if (bytes.back() != '\0') return std::nullopt;
  for (size_t at = 0; at < bytes.size();) {
    const size_t end = bytes.find('\0', at);
    if (end == at) return std::nullopt;
    out.push_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Whether the journal named is the journal of one of the files `names`,
// judged by its file name alone: the name holds the path SQLite opened the
// file by, where the folder stood when the commit wrote it, which is not
// where it stands now once it has been moved or copied.
bool journalOfOne(const std::string& journal, const std::vector<std::string>& names) {
  const std::string file = fs::path(journal).filename().string();
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return file == n + "-journal"; });
}

// A super-journal of the group's files (`names`) that no journal names:
// every journal it lists is one of the group's, and no journal in the
// folder (where the journals it lists stand, if they stand anywhere) names
// it; a journal names it by its file name too.
bool unneeded(const fs::path& candidate, const std::vector<std::string>& names) {
  const auto bytes = readAll(candidate, 65536);
  if (!bytes) return false;
  const auto listed = listedJournals(*bytes);
  if (!listed) return false;
  for (const std::string& j : *listed)
    if (!journalOfOne(j, names)) return false;
  std::error_code ec;
  fs::directory_iterator folder(candidate.parent_path(), ec);
  if (ec) return false;
  const std::string name = candidate.filename().string();
  for (const auto& entry : folder) {
    const fs::path& j = entry.path();
    if (j.filename().string().ends_with("-journal") && fs::path(namedSuperJournal(j)).filename() == name) return false;
  }
  return true;
}

// Every file of the group write-locked by a connection of its own, at once
// and without waiting, in the order a save locks them; SQLite rolls back
// on the way any journal a commit killed part way left in them. Null when
// another connection holds a lock that keeps a write out.
struct GroupLock {
  explicit GroupLock(const std::vector<fs::path>& files) {
    if (!take(files)) release();
  }
  ~GroupLock() { release(); }
  GroupLock(const GroupLock&) = delete;
  GroupLock& operator=(const GroupLock&) = delete;
  void release() {
    if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
  }
  sqlite3* db = nullptr;

 private:
  bool take(const std::vector<fs::path>& files) {
    if (sqlite3_open_v2(files.front().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
      return false;
    for (size_t i = 1; i < files.size(); ++i) {
      sqlite3_stmt* st = nullptr;
      const std::string sql = "ATTACH DATABASE ?1 AS f" + std::to_string(i);
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return false;
      sqlite3_bind_text(st, 1, files[i].c_str(), -1, SQLITE_TRANSIENT);
      const int rc = sqlite3_step(st);
      sqlite3_finalize(st);
      if (rc != SQLITE_DONE) return false;
    }
    return sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
};

}  // namespace

void StoreConnection::settleGroupFiles() {
  // Left set only where the lock could not be had: what a cut commit left
  // is then tried again at the next idle turn or event.
  const bool cutCommit = std::exchange(commitFailed, false);
  if (!grouped()) return;
  std::vector<fs::path> files;
  std::vector<std::string> names;
  for (const DataSource* m : members) {
    if (!m->db_ || m->fileReadOnly_ || m->folderReadOnly_) return;  // a file this program cannot lock for a write
    files.push_back(m->path());
    names.push_back(files.back().filename().string());
  }
  // A look that fails (the folder unreadable meanwhile) leaves the files to
  // the next one.
  try {
    std::vector<fs::path> candidates;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(files.front().parent_path(), ec)) {
      const std::string& name = entry.path().native();
      const std::string_view base = std::string_view(name).substr(name.rfind('/') + 1);
      const bool ours = std::any_of(names.begin(), names.end(), [&](const std::string& f) { return superJournalName(base, f); });
      if (ours && entry.is_regular_file(ec) && !entry.is_symlink(ec)) candidates.push_back(entry.path());
    }
    // A commit of the group names a super-journal before it writes a table
    // file: with none, no journal of a cut commit waits to be played back.
    if (candidates.empty()) return;
    // Taking the lock plays back every journal a cut commit left, as SQLite
    // does before any read of a file with one.
    const GroupLock lock(files);
    if (!lock.db) {  // another program saves, or the disk takes no write yet
      commitFailed = cutCommit;
      return;
    }
    for (const fs::path& c : candidates)
      if (unneeded(c, names)) fs::remove(c, ec);
  } catch (const std::exception&) {
    commitFailed = cutCommit;
  }
}

}  // namespace zuvo
