/*
 * Fills a data folder with test rows, either through the main window's own stores and boxes inside
 * one program event, or straight into the sentence table files with SQLite, as another program
 * would write them. onDisk reads rows back with the columns joined by ":", and startMainWindow
 * reaches and shows the form inside an event before returning it.
 */
#include "support/dictionary.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "store/seed.h"
#include "store/tables.h"

namespace zuvo::testing {

void writeDictionary(const std::filesystem::path& dataDir, const std::vector<SentencePair>& sentences,
                     const std::vector<VerbRow>& verbs, const std::vector<WordRow>& words) {
  Program p(dataDir);
  p.event([&] {
    FrmLexaro& f = p.form<FrmLexaro>();
    // Each sentence adds a row to Data1 and one to Data2, whose single box holds both texts as
    // zh/es, so ("你好", "hola") stores "你好/hola".
    for (const auto& s : sentences) {
      f.Data1.AddNew();
      f.Text2.setText(s.zh);
      f.Text3.setText(s.es);
      f.Data2.AddNew();
      f.Text14.setText(s.zh + u"/" + s.es);
    }
    for (const auto& v : verbs) {
      f.Data3.AddNew();
      f.Text92.setText(v.infinitive);
      // The stem is the infinitive less its last two characters, so "hablar" gives "habl".
      f.Text64.setText(Left(v.infinitive, Len(v.infinitive) - 2));
      f.Text91.setText(v.meaning);
      f.Text90.setText(v.examples);
      f.Data4.AddNew();
      f.Text63.setText(v.infinitive);
      f.Text108.setText(Left(v.infinitive, Len(v.infinitive) - 2));
      f.Text73.setText(v.meaning);
      f.Data5.AddNew();
      f.Text107.setText(v.meaning);
      f.Text9.setText(v.examples);
      f.Text87.setText(v.infinitive);
    }
    for (const auto& w : words) {
      f.Data6.AddNew();
      f.Text51.setText(w.key);
      f.Text112.setText(w.spanish);
      f.Text113.setText(w.meaning);
      f.Text39.setText(w.phrases);
      f.Data7.AddNew();
      // Data7 keeps the Spanish and the meaning in one text, joined by ◆.
      f.Text31.setText(w.spanish + u"◆" + w.meaning);
      f.Text36.setText(w.key);
    }
    for (DataSource* d : {&f.Data1, &f.Data2, &f.Data3, &f.Data4, &f.Data5, &f.Data6, &f.Data7}) d->MoveFirst();
  });
}

void writeSentenceTables(const std::filesystem::path& dir, int pairs, const std::function<std::string(int)>& text,
                         const char* change) {
  for (const TableSchema& t : {tables::sentences(), tables::sentenceSearch()}) {
    createTable(dir / t.file, t);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / t.file).c_str(), &db), SQLITE_OK);
    // A three-field table gets the same text in ZD3 and ZD4 through the one parameter; any other
    // table gets it in Zd1 alone.
    const std::string sql = t.fields.size() == 3 ? "INSERT INTO \"表1\" (ZD3, ZD4) VALUES (?1, ?1)"
                                                 : "INSERT INTO \"表1\" (Zd1) VALUES (?1)";
    sqlite3_stmt* st = nullptr;
    // The rows and the optional change go into one transaction, committed only after the change
    // has run.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), SQLITE_OK);
    for (int i = 1; i <= pairs; ++i) {
      const std::string row = text(i);
      // SQLITE_TRANSIENT makes SQLite copy the text, because `row` is gone at the end of each
      // pass.
      sqlite3_bind_text(st, 1, row.c_str(), -1, SQLITE_TRANSIENT);
      ASSERT_EQ(sqlite3_step(st), SQLITE_DONE);
      sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    if (change) {
      ASSERT_EQ(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}

std::vector<std::string> onDisk(const std::filesystem::path& file, const std::string& sql) {
  return tableRows(file, sql, ":");
}

FrmLexaro& startMainWindow(Program& p) {
  FrmLexaro* f = nullptr;
  p.event([&] {
    f = &p.form<FrmLexaro>();
    f->Show();
  });
  return *f;
}

}  // namespace zuvo::testing
