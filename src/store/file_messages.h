#pragma once
// What the user is told when a table file fails: in Chinese, naming the
// file, saying what the user can do. The cause is taken from SQLite's
// result code; SQLite's own words follow as a detail in brackets only where
// the code names no cause the message can tell in Chinese. Which file
// another program keeps locked is found by the store itself.

#include <filesystem>
#include <string>

namespace zuvo::file_messages {

// SQLite's (or the system's) own words as a detail: "（…）", or "" for none;
// added only to a message that names no cause of its own.
std::string detail(const std::string& own);

// What a failure kept out: a read, a save, or the save of a change the
// gesture itself made. A failed save puts its window back as it was before
// the gesture: a save button's boxes still hold what the user typed, while
// a letter typed into a bound box (the word and verb views) goes back with
// it, to be typed again.
enum class KeptOut {
  Read,
  Save,
  Edit,
};

// An operation on the file failed with SQLite's result code `rc` (primary or
// extended), ending `what`; SQLite's words `own` are told only where the
// code names no cause.
std::string failed(const std::filesystem::path& file, int rc, const std::string& own, KeptOut what);

// The file is damaged (SQLite met a bad page, or it is not a database, or
// the check of the whole file found something wrong): nothing is written
// into it again this run.
std::string damaged(const std::filesystem::path& file);

// The file could not be opened: `why` is SQLite's text, or the store's
// own Chinese reason (see notThisProgramsTable), told as it is.
std::string openFailed(const std::filesystem::path& file, int rc, const std::string& why);
// Why a file that is a database, or empty, is not one of this program's
// tables (`missing`: what it lacks); the reason openFailed and a refused
// save tell.
std::string notThisProgramsTable(const std::string& missing);
// Another program keeps the file in a journal mode of its own (WAL), in
// which it cannot be saved together with the other files of its group.
std::string foreignJournal();
// The reason kept for a file that failed to open, told again when a save
// into it is refused; all but a lack of memory ask for a restart.
std::string openFailureReason(int rc, const std::string& why);

// A save (or an edit, `what`) refused before anything was written, for
// `why` (one of the reasons below, or openFailureReason's).
std::string saveRefused(const std::filesystem::path& file, const std::string& why, KeptOut what);
std::string notOpen();
std::string knownDamaged();
std::string partnerNotOpen(const std::filesystem::path& partner);
std::string partnerDamaged(const std::filesystem::path& partner);
std::string fileReadOnly();
// The data folder takes no new file: told once, when a store opens in it.
std::string folderReadOnlyAtOpen(const std::filesystem::path& dir);
// A save refused while the data folder takes no new file. `restart`: the
// store could not open its file for writing, and opens it again only at the
// next start; else the same save goes in once the folder is writable (an
// edit's refusal says itself that it is typed again).
std::string folderReadOnly(const std::filesystem::path& dir, bool restart, KeptOut what = KeptOut::Save);

// Another program keeps `files` locked past the wait.
std::string inUse(const std::string& files, KeptOut what);

// The store's own words are Chinese; SQLite's and the system's are not.
bool toldInChinese(const std::string& text);

}  // namespace zuvo::file_messages
