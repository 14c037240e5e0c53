#pragma once
// The text a box's view shows, as the model had it at the last sync: its
// characters, where each of its blocks starts, and its character formats as
// runs. A block is a paragraph (ended by CR LF, a lone CR or a lone LF), or a
// bounded piece of a paragraph too long to lay out at once. Every position is
// the model's: a CR LF counts two characters. Nothing here is kept per
// character but the characters themselves.

#include <cstdint>
#include <vector>

#include "platform/format_runs.h"
#include "platform/text.h"

namespace zuvo::desktop {

// The lines of each block, summed in a Fenwick tree: the line a block starts
// at, and the block that holds a line, in logarithmic time. A block not laid
// out counts one line.
class LineIndex {
 public:
  // Every one of `blocks` blocks one line.
  void reset(size_t blocks);
  size_t blocks() const { return tree_.size(); }
  int64_t total() const { return total_; }
  int64_t lines(size_t block) const { return firstLine(block + 1) - firstLine(block); }
  void setLines(size_t block, int64_t lines);
  // The lines of the blocks before `block`.
  int64_t firstLine(size_t block) const;
  // The block that holds `line` (0 <= line < total()).
  size_t blockOfLine(int64_t line) const;
  size_t keptBytes() const { return tree_.capacity() * sizeof(int64_t); }

 private:
  std::vector<int64_t> tree_;
  int64_t total_ = 0;
};

// A copy of a rich box's format runs: each run's start, and an index into
// the few distinct formats the runs use.
class ShownRuns {
 public:
  int64_t size() const { return size_; }
  size_t count() const { return starts_.size(); }
  int64_t start(size_t i) const { return starts_[i]; }
  int64_t end(size_t i) const { return i + 1 < starts_.size() ? starts_[i + 1] : size_; }
  const CharFormat& format(size_t i) const { return formats_[which_[i]]; }
  // The run holding pos (0 <= pos < size()).
  size_t runAt(int64_t pos) const;
  // The model's range whose formats differ from these; empty when none do.
  std::pair<int64_t, int64_t> differences(const FormatRuns& model) const;
  void assign(const FormatRuns& model);
  void clear();
  size_t keptBytes() const;

 private:
  std::vector<int64_t> starts_;
  std::vector<uint32_t> which_;
  std::vector<CharFormat> formats_;
  int64_t size_ = 0;
};

class ShownText {
 public:
  // Paragraphs longer than this are laid out in pieces of about this many
  // characters, each piece starting a line of its own.
  static constexpr int64_t kPieceLength = 4096;

  // Takes the model's text when it differs, or when the paragraphs are to
  // be cut into pieces (for a box that wraps its lines) and were not, or
  // the other way round; true when it did.
  bool take(const Text& t, bool cutLong);
  const Text& text() const { return text_; }
  int64_t length() const { return static_cast<int64_t>(text_.size()); }
  // The text holds a run of more than a thousand characters with no place
  // to break a line at a word (no blank, tab, line break or character of a
  // script that breaks anywhere).
  bool longUnbreakableRun() const { return longRun_; }

  size_t blocks() const { return starts_.size(); }
  int64_t blockStart(size_t b) const { return starts_[b]; }
  // Where the block's characters end: at its paragraph's line break, or
  // where the next piece of its paragraph starts.
  int64_t blockEnd(size_t b) const;
  // The block starts a paragraph (it is not a later piece of one).
  bool startsParagraph(size_t b) const;
  // The block that shows pos: the later of two pieces that meet there, and
  // the paragraph whose line break pos lies in.
  size_t blockAt(int64_t pos) const;
  int64_t paragraphs() const { return paragraphs_; }
  size_t keptBytes() const;

 private:
  void index();

  Text text_;
  std::vector<int64_t> starts_{0};
  int64_t paragraphs_ = 1;
  bool longRun_ = false;
  bool cutLong_ = false;
};

}  // namespace zuvo::desktop
