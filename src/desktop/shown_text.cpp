#include "desktop/shown_text.h"

#include <algorithm>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zuvo::desktop {

// --- LineIndex -------------------------------------------------------------------

// Node i (counted from 1) sums the blocks (i - lowbit(i), i]: with every
// block one line, that is lowbit(i).
void LineIndex::reset(size_t blocks) {
  // A much shorter text than the last one does not keep the last one's memory.
  if (tree_.capacity() > 2 * blocks + 1024) std::vector<int64_t>().swap(tree_);
  tree_.resize(blocks);
  for (size_t i = 1; i <= blocks; ++i) tree_[i - 1] = static_cast<int64_t>(i & (~i + 1));
  total_ = static_cast<int64_t>(blocks);
}

int64_t LineIndex::firstLine(size_t block) const {
  int64_t sum = 0;
  for (size_t i = std::min(block, tree_.size()); i > 0; i &= i - 1) sum += tree_[i - 1];
  return sum;
}

void LineIndex::setLines(size_t block, int64_t lines) {
  const int64_t delta = lines - this->lines(block);
  if (delta == 0) return;
  for (size_t i = block + 1; i <= tree_.size(); i += i & (~i + 1)) tree_[i - 1] += delta;
  total_ += delta;
}

size_t LineIndex::blockOfLine(int64_t line) const {
  if (tree_.empty()) return 0;
  // The most blocks whose lines together come to `line` or fewer.
  size_t pos = 0;
  for (size_t step = std::bit_floor(tree_.size()); step > 0; step >>= 1) {
    if (pos + step <= tree_.size() && tree_[pos + step - 1] <= line) {
      pos += step;
      line -= tree_[pos - 1];
    }
  }
  return std::min(pos, tree_.size() - 1);
}

// --- ShownRuns -------------------------------------------------------------------

size_t ShownRuns::runAt(int64_t pos) const {
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return it == starts_.begin() ? 0 : static_cast<size_t>(it - starts_.begin()) - 1;
}

// Walks both run lists together, one piece of constant formats at a time.
std::pair<int64_t, int64_t> ShownRuns::differences(const FormatRuns& model) const {
  const int64_t n = model.size();
  const int64_t common = std::min(n, size_);
  const auto& runs = model.runs();
  int64_t first = n, last = 0;
  size_t a = 0, b = 0;
  for (int64_t p = 0; p < common;) {
    const int64_t end = std::min({model.runEnd(a), this->end(b), common});
    if (runs[a].format != format(b)) {
      first = std::min(first, p);
      last = end;
    }
    p = end;
    if (p == model.runEnd(a)) ++a;
    if (p == this->end(b)) ++b;
  }
  if (common < n) first = std::min(first, common), last = n;
  return {first, last};
}

void ShownRuns::assign(const FormatRuns& model) {
  const auto& runs = model.runs();
  if (starts_.capacity() > 2 * runs.size() + 1024) clear();
  starts_.clear();
  which_.clear();
  formats_.clear();
  starts_.reserve(runs.size());
  which_.reserve(runs.size());
  // A range result holds a few formats in hundreds of thousands of runs.
  uint32_t last = 0;
  for (const FormatRuns::Run& r : runs) {
    if (formats_.empty() || formats_[last] != r.format) {
      const auto it = std::find(formats_.begin(), formats_.end(), r.format);
      last = static_cast<uint32_t>(it - formats_.begin());
      if (it == formats_.end()) formats_.push_back(r.format);
    }
    starts_.push_back(r.start);
    which_.push_back(last);
  }
  size_ = model.size();
}

void ShownRuns::clear() {
  std::vector<int64_t>().swap(starts_);
  std::vector<uint32_t>().swap(which_);
  formats_.clear();
  size_ = 0;
}

size_t ShownRuns::keptBytes() const {
  return starts_.capacity() * sizeof(int64_t) + which_.capacity() * sizeof(uint32_t) +
         formats_.capacity() * sizeof(CharFormat);
}

// --- ShownText -------------------------------------------------------------------

bool ShownText::take(const Text& t, bool cutLong) {
  if (cutLong == cutLong_ && sameText(t, text_)) return false;
  cutLong_ = cutLong;
  // A much shorter text than the last one does not keep the last one's memory.
  if (text_.capacity() > 4096 && t.size() < text_.capacity() / 2)
    Text(t).swap(text_);
  else
    text_ = t;
  index();
  return true;
}

int64_t ShownText::blockEnd(size_t b) const {
  if (b + 1 >= starts_.size()) return length();
  const int64_t next = starts_[b + 1];
  if (!startsParagraph(b + 1)) return next;
  const bool crlf = text_[next - 1] == LF && next >= 2 && text_[next - 2] == CR;
  return next - (crlf ? 2 : 1);
}

bool ShownText::startsParagraph(size_t b) const {
  if (b == 0) return true;
  const char16_t c = text_[starts_[b] - 1];
  return c == CR || c == LF;
}

size_t ShownText::blockAt(int64_t pos) const {
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return it == starts_.begin() ? 0 : static_cast<size_t>(it - starts_.begin()) - 1;
}

size_t ShownText::keptBytes() const { return text_.capacity() * sizeof(char16_t) + starts_.capacity() * sizeof(int64_t); }

namespace {

constexpr int64_t kLongRun = 1000;

// A place where a line may break at a word: a blank or a tab after it, or
// a character of the scripts from CJK on, which break anywhere.
bool breakable(char16_t c) { return c == u' ' || c == u'\t' || c >= 0x2E80; }

}  // namespace

// One pass over the text finds its line breaks and its longest run with no
// place to break a line, eight characters at a time where the processor
// allows; a paragraph too long to lay out at once is cut into pieces, each
// after a place where a line may break where there is one near its end.
void ShownText::index() {
  starts_.assign(1, 0);
  paragraphs_ = 1;
  longRun_ = false;
  const char16_t* t = text_.data();
  const int64_t n = length();
  int64_t paragraph = 0;     // where the current paragraph starts
  int64_t lastBreakable = -1;
  auto cutPieces = [&](int64_t end) {
    if (!cutLong_) return;
    for (int64_t from = paragraph; end - from > kPieceLength;) {
      int64_t cut = from + kPieceLength;
      for (int64_t k = cut; k > from + kPieceLength / 2; --k) {
        if (breakable(t[k - 1])) {
          cut = k;
          break;
        }
      }
      if (t[cut - 1] >= 0xD800 && t[cut - 1] < 0xDC00) --cut;  // never between the halves of a pair
      starts_.push_back(cut);
      from = cut;
    }
  };
  // A line break at j, unless it is the LF of a CR LF already taken.
  auto lineBreak = [&](int64_t j) {
    if (j < paragraph) return;
    cutPieces(j);
    paragraph = j + (t[j] == CR && j + 1 < n && t[j + 1] == LF ? 2 : 1);
    starts_.push_back(paragraph);
    ++paragraphs_;
  };
  auto scalar = [&](int64_t i) {
    const char16_t c = t[i];
    if (c == CR || c == LF) {
      lastBreakable = i;
      lineBreak(i);
    } else if (breakable(c)) {
      lastBreakable = i;
    } else if (i - lastBreakable > kLongRun) {
      longRun_ = true;
    }
  };
  int64_t i = 0;
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi16(CR), lf = _mm_set1_epi16(LF), blank = _mm_set1_epi16(u' '),
                tab = _mm_set1_epi16(u'\t'), belowCjk = _mm_set1_epi16(0x2E7F), zero = _mm_setzero_si128();
  for (; i + 8 <= n; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
    const __m128i breaks = _mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf));
    if (!longRun_) {
      // Characters above U+2E7F leave something after the saturated subtraction.
      const __m128i cjk = _mm_xor_si128(_mm_cmpeq_epi16(_mm_subs_epu16(v, belowCjk), zero), _mm_set1_epi16(-1));
      const __m128i places =
          _mm_or_si128(_mm_or_si128(breaks, cjk), _mm_or_si128(_mm_cmpeq_epi16(v, blank), _mm_cmpeq_epi16(v, tab)));
      const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(places));
      if (mask == 0) {
        if (i + 8 - lastBreakable - 1 > kLongRun) longRun_ = true;
      } else {
        if (i + std::countr_zero(mask) / 2 - lastBreakable - 1 > kLongRun) longRun_ = true;
        lastBreakable = i + (31 - std::countl_zero(mask)) / 2;
      }
    }
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(breaks)); m != 0; m &= m - 1)
      if (!(std::countr_zero(m) & 1)) lineBreak(i + std::countr_zero(m) / 2);
  }
#endif
  for (; i < n; ++i) scalar(i);
  cutPieces(n);
  if (starts_.capacity() > starts_.size() + starts_.size() / 4 + 16) starts_.shrink_to_fit();
}

}  // namespace zuvo::desktop
