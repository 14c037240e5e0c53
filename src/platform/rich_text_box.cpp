/*
 * Keeps one format per character beside the text box's text, and edits those formats whenever the
 * text is spliced or replaced. KeptFormats records each event's format changes for putBack. It
 * keeps each splice's removed runs, or switches to a whole copy of the prior runs once too many
 * runs are held or the text is replaced whole. It also keeps the typing format as the event found
 * it. A format set on an empty selection becomes a pending typing format tied to the caret
 * position, and the next splice clears it. Span and UpTo move or grow the selection over a
 * character set.
 */
#include "platform/rich_text_box.h"

#include <algorithm>

namespace zuvo {

namespace {
// A one-character set is compared directly, and a longer one is searched. An empty set matches
// nothing.
bool inSet(TextView set, char16_t c) { return set.size() == 1 ? set[0] == c : set.find(c) != TextView::npos; }
}  // namespace

RichTextBox::RichTextBox(Window& owner, std::string name)
    : TextBox(owner, std::move(name), ControlKind::RichTextBox) {
  MultiLine = true;
}

CharFormat RichTextBox::plainFormat() const {
  CharFormat f;
  f.colour = kWindowText;
  f.bold = false;
  f.size = FontSize;
  return f;
}

CharFormat RichTextBox::formatAt(int64_t pos) const {
  // Positions outside the runs, such as -1 or the caret at the end, read as the plain format.
  if (pos >= 0 && pos < formats_.size()) return formats_.at(pos);
  return plainFormat();
}

bool RichTextBox::KeptFormats::keeping() {
  const EventJournal::Keep k = box.journal().keeps(*this);
  // The first keep in an event saves the typing format so that putBack can restore it.
  if (k == EventJournal::Keep::First) {
    typing = box.typing_;
    typingPos = box.typingPos_;
  }
  // Once `whole` is set, the saved runs already restore the event's start, so later changes are
  // not kept.
  return k != EventJournal::Keep::No && !whole;
}

// As the text does, the formats kept for many changes in one event give
// way to the formats before the event once they would hold more.
void RichTextBox::formatsSplicing(int64_t pos, int64_t removed, int64_t inserted) {
  KeptFormats& k = keptFormats_;
  if (!k.keeping()) return;
  FormatRuns gone;
  gone.append(formats_, pos, pos + removed);
  // Each splice costs its removed runs plus one for itself.
  k.held += static_cast<int64_t>(gone.runCount()) + 1;
  // The limit is the larger of the live run count and 1024. With 200 live runs, the limit is 1024.
  // Past it, the splices are undone on a copy to get the runs before the event, and that copy is
  // kept whole.
  if (k.held > std::max<int64_t>(static_cast<int64_t>(formats_.runCount()), 1024)) {
    FormatRuns before = formats_;
    k.undo(before);
    k.splices.clear();
    k.formats = std::move(before);
    k.whole = true;
    return;
  }
  k.splices.push_back({pos, inserted, std::move(gone)});
}

void RichTextBox::formatsReplacing() {
  if (!keptFormats_.keeping()) return;
  keptFormats_.whole = true;
  // The swap keeps the old runs without copying them. Both callers overwrite formats_ right after
  // it.
  std::swap(keptFormats_.formats, formats_);
}

void RichTextBox::KeptFormats::undo(FormatRuns& f) const {
  // The latest splice is undone first, because each splice's pos is measured after the splices
  // before it.
  for (auto it = splices.rbegin(); it != splices.rend(); ++it) {
    f.erase(it->pos, it->inserted);
    int64_t at = it->pos;
    const std::vector<FormatRuns::Run>& runs = it->removed.runs();
    for (size_t i = 0; i < runs.size(); ++i) {
      const int64_t n = it->removed.runEnd(i) - runs[i].start;
      f.insert(at, n, runs[i].format);
      at += n;
    }
  }
}

void RichTextBox::KeptFormats::putBack() {
  // The swap puts the runs from before the whole replacement back. The splices recorded before
  // that replacement are then undone on them.
  if (whole) std::swap(box.formats_, formats);
  undo(box.formats_);
  box.typing_ = typing;
  box.typingPos_ = typingPos;
}

// As the kept text does, a few runs stay for the next event's first
// replacement to write into; many go (emptied runs keep room for a few
// only), so that a document's runs are not held twice for the rest of the
// session.
void RichTextBox::KeptFormats::letGo() {
  formats.clear();
  splices.clear();
  if (splices.capacity() > 64) std::vector<Splice>().swap(splices);
  held = 0;
  whole = false;
}

size_t RichTextBox::KeptFormats::bytes() const {
  size_t n = formats.capacityBytes() + splices.capacity() * sizeof(Splice);
  for (const Splice& s : splices) n += s.removed.capacityBytes();
  return n;
}

size_t RichTextBox::keptBytes() const { return TextBox::keptBytes() + keptFormats_.bytes(); }

void RichTextBox::textReplaced() {
  TextBox::textReplaced();
  formatsReplacing();
  formats_.assign(Len(text_), plainFormat());
  typing_.reset();
}

void RichTextBox::spliced(int64_t pos, int64_t removed, int64_t inserted) {
  // Text written over a selection takes the format of the selection's first
  // character; inserted text the pending typing format, else the format of
  // the character before it (the first character's at the start).
  const CharFormat f = removed > 0                      ? formats_.at(pos)
                       : typing_ && typingPos_ == pos ? *typing_
                       : pos > 0                        ? formats_.at(pos - 1)
                                                        : formatAt(0);
  // This must run before the erase so that the removed runs can still be copied.
  formatsSplicing(pos, removed, inserted);
  formats_.erase(pos, removed);
  formats_.insert(pos, inserted, f);
  typing_.reset();
}

template <class F>
void RichTextBox::applyToSelection(F&& f) {
  if (selLength_ == 0) {
    // The result is ignored, because only the typing format changes and no runs are spliced.
    keptFormats_.keeping();  // the typing format goes back as the event found it
    CharFormat t = typing_ && typingPos_ == selStart_ ? *typing_
                   : selStart_ > 0                    ? formats_.at(selStart_ - 1)
                                                      : formatAt(0);
    f(t);
    typing_ = t;
    typingPos_ = selStart_;
    return;
  }
  // Recording the range as replaced by the same length lets undo write the old runs back over it.
  formatsSplicing(selStart_, selLength_, selLength_);
  formats_.update(selStart_, selStart_ + selLength_, f);
}

Colour RichTextBox::SelColor() const {
  // A pending format counts only at the caret where it was set. Anywhere else, the character after
  // the caret, or the plain format at the end, is read.
  if (selLength_ == 0 && typing_ && typingPos_ == selStart_) return typing_->colour;
  return formatAt(selStart_).colour;
}
void RichTextBox::setSelColor(Colour c) {
  applyToSelection([c](CharFormat& f) { f.colour = c; });
}

bool RichTextBox::SelBold() const {
  if (selLength_ == 0 && typing_ && typingPos_ == selStart_) return typing_->bold;
  return formatAt(selStart_).bold;
}
void RichTextBox::setSelBold(bool b) {
  applyToSelection([b](CharFormat& f) { f.bold = b; });
}

void RichTextBox::setSelColorBold(Colour c, bool b) {
  applyToSelection([c, b](CharFormat& f) {
    f.colour = c;
    f.bold = b;
  });
}

float RichTextBox::SelFontSize() const {
  if (selLength_ == 0 && typing_ && typingPos_ == selStart_) return typing_->size;
  return formatAt(selStart_).size;
}
void RichTextBox::setSelFontSize(float s) {
  applyToSelection([s](CharFormat& f) { f.size = s; });
}

void RichTextBox::Span(TextView set, bool forward, bool negate) {
  const int64_t n = Len(text_);
  auto take = [&](char16_t c) { return inSet(set, c) != negate; };
  if (forward) {
    int64_t j = selStart_;
    while (j < n && take(text_[j])) ++j;
    selLength_ = j - selStart_;
  } else {
    // Backward, the selection's end stays fixed. In "ab  cd", a set of " " and a caret at 4 give
    // selStart 2 and selLength 2.
    const int64_t end = selStart_ + selLength_;
    int64_t i = selStart_;
    while (i > 0 && take(text_[i - 1])) --i;
    selStart_ = i;
    selLength_ = end - i;
  }
}

void RichTextBox::UpTo(TextView set, bool forward, bool negate) {
  const int64_t n = Len(text_);
  auto stop = [&](char16_t c) { return inSet(set, c) != negate; };
  int64_t i = selStart_;
  if (forward) {
    while (i < n && !stop(text_[i])) ++i;
  } else {
    while (i > 0 && !stop(text_[i - 1])) --i;
  }
  selStart_ = i;
  selLength_ = 0;
}

void RichTextBox::LoadFile(const std::filesystem::path& file) { setDocument(loadRichFile(file, plainFormat())); }

RichDocument RichTextBox::document() const { return RichDocument{text_, formats_}; }

void RichTextBox::setDocument(RichDocument doc) {
  // This is compared before text_ is overwritten.
  const bool differs = !sameText(doc.text, text_);
  textReplacing();
  formatsReplacing();
  text_ = std::move(doc.text);
  formats_ = std::move(doc.formats);
  // Formats shorter than the text are padded with the plain format, and longer ones are cut.
  formats_.resize(Len(text_), plainFormat());
  selStart_ = 0;
  selLength_ = 0;
  typing_.reset();
  if (differs) changed();
}

void RichTextBox::SaveFile(const std::filesystem::path& file) const { saveRichFile(file, document()); }

}  // namespace zuvo
