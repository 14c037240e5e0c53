/*
 * Builds a table's SQLite file from its schema and fills it with the shipped rows. All the work
 * goes into a sibling file named with ".new", inside one transaction, and that file is renamed
 * over the target only after COMMIT and close. parseSeed turns the tab-separated seed text into
 * optional cells, which createTable binds to one prepared INSERT. Db owns the connection and
 * finalizes any statement left over. On failure the temp file is removed, and failureCode
 * classifies the error for the TableNotCreated thrown.
 */
#include "store/seed.h"

#include <sqlite3.h>

#include <fstream>
#include <new>
#include <sstream>
#include <stdexcept>

#include "store/file_messages.h"

namespace zuvo {

namespace {

// An empty cell is NULL. A backslash takes the next character: n becomes CR LF, t a tab, any other
// stays itself. A lone trailing backslash is kept as is, so "a\nb" gives "a\r\nb".
std::optional<Text> unescape(std::string_view cell) {
  if (cell.empty()) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < cell.size(); ++i) {
    if (cell[i] == '\\' && i + 1 < cell.size()) {
      const char n = cell[++i];
      if (n == 'n') out += "\r\n";
      else if (n == 't') out += '\t';
      else out += n;
    } else {
      out += cell[i];
    }
  }
  return fromUtf8(out);
}

// Always returns at least one piece, and a trailing separator gives a trailing empty piece, so
// "a\tb\t" gives "a", "b", "".
std::vector<std::string_view> split(std::string_view line, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (;;) {
    const size_t p = line.find(sep, start);
    out.push_back(line.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
    if (p == std::string_view::npos) break;
    start = p + 1;
  }
  return out;
}

// Ends in CR LF so that a reason can follow on its own line.
std::string cannotCreateHere(const std::filesystem::path& file) { return "无法创建数据文件：" + file.string() + "\r\n"; }
std::string cannotCreate(const std::filesystem::path& file) {
  return cannotCreateHere(file) + "请确认数据文件夹可以写入、磁盘仍有空间。";
}

// SQLite failed while the file was made: its words and its code.
struct SqliteFailed : std::runtime_error {
  SqliteFailed(const std::string& what, int code) : std::runtime_error(what), code(code) {}
  int code;
};

class Db {
 public:
  // Makes `temp`, to become the table's `file`.
  Db(const std::string& temp, const std::filesystem::path& file) {
    const int rc = sqlite3_open_v2(temp.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      // The handle may be set even when the open fails, so it is closed before throwing.
      sqlite3_close(db_);
      db_ = nullptr;
      throw SqliteFailed(cannotCreate(file), rc);
    }
  }
  // Every statement goes first: a connection with one left stays open, and
  // the journal of its transaction with it.
  ~Db() {
    if (!db_) return;
    while (sqlite3_stmt* st = sqlite3_next_stmt(db_, nullptr)) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  void exec(const std::string& sql) {
    char* err = nullptr;
    if (const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err); rc != SQLITE_OK) {
      std::string m = err ? err : "数据库操作失败";
      sqlite3_free(err);
      throw SqliteFailed(m, rc);
    }
  }
  // Throws SQLite's last failure, with `where` after its words.
  [[noreturn]] void failed(const std::string& where) {
    throw SqliteFailed(sqlite3_errmsg(db_) + where, sqlite3_extended_errcode(db_));
  }
  sqlite3* get() { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

// SQLite's code of what kept a file from being made, a lack of memory
// however it was met.
int failureCode(const std::exception& e) {
  // Any other exception, such as a missing seed file, carries no SQLite code and yields SQLITE_OK.
  if (dynamic_cast<const std::bad_alloc*>(&e)) return SQLITE_NOMEM;
  if (const auto* s = dynamic_cast<const SqliteFailed*>(&e)) return s->code;
  return SQLITE_OK;
}

}  // namespace

// An installed program finds its rows beside it, in ../share/zuvo; a program
// run from its build tree takes them from the source tree.
std::filesystem::path shippedDataDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // For example, /usr/bin/zuvo gives /usr/share/zuvo. If the link can't be read or the folder is
    // missing, the compile-time ZUVO_DATA_DIR is used.
    const auto installed = exe.parent_path().parent_path() / "share" / "zuvo";
    if (std::filesystem::is_directory(installed, ec)) return installed;
  }
  return ZUVO_DATA_DIR;
}

SeedRows parseSeed(std::string_view content) {
  SeedRows out;
  bool header = true;
  for (auto line : split(content, '\n')) {
    // Dropping a trailing CR lets seed files with CR LF line ends parse the same.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The first line is always taken as the header, even if it is empty.
    if (header) {
      for (auto f : split(line, '\t')) out.fields.emplace_back(f);
      header = false;
      continue;
    }
    // Skips blank lines, including the empty piece after a final newline.
    if (line.empty()) continue;
    std::vector<std::optional<Text>> row;
    for (auto cell : split(line, '\t')) row.push_back(unescape(cell));
    // Pads short rows with NULL and drops extra cells. With three fields, "1\tx" becomes {1, x,
    // NULL}.
    row.resize(out.fields.size());
    out.rows.push_back(std::move(row));
  }
  return out;
}

void createTable(const std::filesystem::path& file, const TableSchema& schema) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  if (ec) throw TableNotCreated(cannotCreate(file), SQLITE_OK);
  const auto temp = file.string() + ".new";
  std::filesystem::remove(temp);
  try {
    {
      // Scoped so that the connection closes before the rename.
      Db db(temp, file);
      db.exec("BEGIN");
      std::string cols;
      for (const auto& f : schema.fields) {
        if (!cols.empty()) cols += ", ";
        // ID becomes the rowid alias, and every other field is TEXT.
        cols += f == "ID" ? sqlName(f) + " INTEGER PRIMARY KEY" : sqlName(f) + " TEXT";
      }
      db.exec("CREATE TABLE " + sqlName(schema.table) + " (" + cols + ")");
      for (const auto& ix : schema.indexes) {
        // The primary key already indexes a leading ID, so checkTable skips the same index.
        if (ix == "ID" && !schema.fields.empty() && schema.fields[0] == "ID") continue;
        db.exec("CREATE INDEX " + sqlName(schema.table + "_" + ix) + " ON " + sqlName(schema.table) + " (" +
                sqlName(ix) + ")");
      }
      if (!schema.seedFile.empty()) {
        const auto seedPath = shippedDataDir() / schema.seedFile;
        std::ifstream in(seedPath, std::ios::binary);
        if (!in) throw std::runtime_error("缺少随程序提供的数据：" + seedPath.string() + "\r\n请重新安装本程序。");
        std::stringstream ss;
        ss << in.rdbuf();
        SeedRows seed = parseSeed(ss.str());
        std::string names, params;
        for (size_t i = 0; i < seed.fields.size(); ++i) {
          if (i) names += ", ", params += ", ";
          names += sqlName(seed.fields[i]);
          // Placeholder i+1 matches header field i, and rows were sized to the header, so every
          // parameter is bound.
          params += "?" + std::to_string(i + 1);
        }
        sqlite3_stmt* st = nullptr;
        const std::string sql = "INSERT INTO " + sqlName(schema.table) + " (" + names + ") VALUES (" + params + ")";
        const std::string where = "（随程序提供的数据 " + seedPath.string() + "）";
        if (sqlite3_prepare_v2(db.get(), sql.c_str(), -1, &st, nullptr) != SQLITE_OK) db.failed(where);
        for (const auto& row : seed.rows) {
          // Reset before rebinding, so each row's bindings replace the last row's.
          sqlite3_reset(st);
          for (size_t i = 0; i < row.size(); ++i) {
            if (!row[i]) {
              sqlite3_bind_null(st, static_cast<int>(i) + 1);
              continue;
            }
            const std::string u = toUtf8(*row[i]);
            // SQLITE_TRANSIENT makes SQLite copy the text, since u dies before the step.
            sqlite3_bind_text(st, static_cast<int>(i) + 1, u.data(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
          }
          // On a throw here the statement is still open, and ~Db finalizes it.
          if (sqlite3_step(st) != SQLITE_DONE) db.failed(where);
        }
        sqlite3_finalize(st);
      }
      db.exec("COMMIT");
    }
    // Happens only after COMMIT and close, so the target appears whole or not at all.
    std::filesystem::rename(temp, file);
  } catch (const std::exception& e) {
    // Takes the error_code overload so that cleanup can't replace the original exception.
    std::filesystem::remove(temp, ec);
    const int code = failureCode(e);
    // A lack of memory and a full disk are named in Chinese; SQLite's or the
    // system's words (a folder not writable) follow only otherwise, as a
    // detail.
    if ((code & 0xff) == SQLITE_NOMEM)
      throw TableNotCreated(file_messages::failed(file, SQLITE_NOMEM, "", file_messages::KeptOut::Read), code);
    // Masking with 0xff reduces an extended code to its primary code.
    if ((code & 0xff) == SQLITE_FULL)
      throw TableNotCreated(cannotCreateHere(file) + file_messages::openFailureReason(code, ""), code);
    // Chinese text, such as the missing-seed message, is passed on unchanged.
    if (file_messages::toldInChinese(e.what())) throw TableNotCreated(e.what(), code);
    throw TableNotCreated(cannotCreate(file) + file_messages::detail(e.what()), code);
  }
}

}  // namespace zuvo
