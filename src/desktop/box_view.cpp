#include "desktop/box_view.h"

#include <QApplication>
#include <QClipboard>
#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>
#include <cmath>

#include "desktop/control_views.h"
#include "platform/rich_text_box.h"
#include "tools/conversion_window.h"

namespace zuvo::desktop {

namespace {

bool isLetterKey(int key) { return key >= Qt::Key_A && key <= Qt::Key_Z; }

// Between the frame and the text: at the left 4 pixels at 96 DPI, so that
// the caret at the start of a line, in an empty box above all, stands clear
// of the frame and is not taken for a second line of it; at the right 2.
constexpr float kLeftMarginTwips = 60;
constexpr float kRightMarginTwips = 30;

// Pixels kept free between a widened box and what is drawn beside it.
constexpr int kWideningGap = 2;

// The laid-out blocks kept once an event is done: as many as the screen
// needs, and beyond that a few hundred, of a quarter of a million
// characters at most. A layout costs some tens of bytes a character.
constexpr int64_t kKeptChars = 256 * 1024;
constexpr size_t kKeptBlocks = 512;
constexpr size_t kAlwaysKept = 16;

// A line is this many pixels high at least, whatever its font: a text of
// more blocks than such lines fill its box needs a scroll bar.
constexpr int kThinnestLine = 4;

// What the input method is told around the caret, at most, on each side.
constexpr int64_t kAroundCaret = 1024;
constexpr int64_t kLongestSelectionTold = 65536;

// The conversion window's result box: a result the program writes there is
// read whole, whatever its length.
bool showsWholeResult(const TextBox& box) {
  const auto* w = dynamic_cast<const Frm计量换算*>(&box.window());
  return w && &box == &w->Text2;
}

// A line without wrapping is as wide as its text.
constexpr qreal kUnwrapped = 1e7;

}  // namespace

BoxView::BoxView(TextBox& box, WindowView& view) : QAbstractScrollArea(&view), ControlView(box, view), box_(box) {
  setAcceptDrops(false);
  setFocusPolicy(Qt::NoFocus);  // the model decides where the focus is
  setAttribute(Qt::WA_InputMethodEnabled);
  setContextMenuPolicy(Qt::NoContextMenu);
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  setLineWidth(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  verticalScrollBar()->setSingleStep(1);
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::IBeamCursor);
  rich_ = box.kind() == ControlKind::RichTextBox;
  multiLine_ = !box.MultiLine;  // so that the first sync sets the wrapping
  widens_ = showsWholeResult(box);
  lines_.reset(text_.blocks());
}

BoxView::~BoxView() = default;

void BoxView::sync() {
  if (!syncCommon(widened())) return;
  const bool wraps = box_.MultiLine;
  if (multiLine_ != wraps) {
    multiLine_ = wraps;
    forgetAll(true);
    viewport()->update();
  }
  syncMargins();
  syncColours();
  const std::pair<int64_t, int64_t> selection{box_.SelStart(), box_.SelLength()};
  const bool moved = selection != selection_;
  selection_ = selection;
  const int64_t scrolledLine = firstShownLine();
  const int scrolledX = horizontalScrollBar()->value();
  const bool written = syncText();
  syncSelection();
  // A box of a few lines or more scrolls with a bar, shown when its text
  // is longer than the box; a one-line box has no room for one.
  const bool scrolls = multiLine_ && height() >= 3 * fontMetrics().lineSpacing();
  if (!outgrows_) outgrows_ = scrolls && outgrows();
  const auto bar = *outgrows_ ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
  if (verticalScrollBarPolicy() != bar) setVerticalScrollBarPolicy(bar);
  placeView(written, moved, scrolledLine, scrolledX);
  if (holdsOneLine()) setTop({0, 0});
  updateScrollRange();
  if (written || moved) {
    restartBlink();
    if (hasFocus()) updateMicroFocus();
  }
  evict();
}

// A box whose text must show whole keeps its design place while its text
// fits there. A longer text widens it into the free space beside it: first
// to the left, up to a gap after what is drawn there (the caption of the
// unit label), then, if that is not room enough, to the right, up to a gap
// before the next control. Controls that hold the box (frames) and labels'
// blank parts are free space; the font stays the box's own.
std::optional<QRect> BoxView::widened() const {
  if (!widens_ || !box_.Visible || box_.MultiLine) return std::nullopt;
  const QRect design = scale().rect(box_);
  const QString text = toQString(box_.text());
  const int frame = frameWidth() > 0 ? 2 * frameWidth() : 2;
  const int needed =
      static_cast<int>(std::ceil(QFontMetricsF(qfont(box_)).horizontalAdvance(text))) + leftMargin_ + rightMargin_ + frame + 1;
  if (needed <= design.width()) return std::nullopt;
  int leftmost = 0;
  int rightmost = scale().px(box_.window().Width);
  for (const Control* c : box_.window().controls()) {
    if (c == &box_ || !c->Visible || c->kind() == ControlKind::DataSource || c->kind() == ControlKind::CommonDialog)
      continue;
    const QRect r = c->kind() == ControlKind::Label ? LabelView::captionRect(static_cast<const Label&>(*c), scale())
                                                    : scale().rect(*c);
    if (r.isEmpty() || r.bottom() < design.top() || r.top() > design.bottom()) continue;
    if (r.right() < design.left()) leftmost = std::max(leftmost, r.right() + 1 + kWideningGap);
    if (r.left() > design.right()) rightmost = std::min(rightmost, r.left() - kWideningGap);
  }
  const int right = design.left() + design.width();
  const int left = std::min(design.left(), std::max(leftmost, right - needed));
  const int newRight = std::max(right, std::min(rightmost, left + needed));
  return QRect(left, design.top(), newRight - left, design.height());
}

// A box with the focus, or one that shows its selection without it, brings
// its caret into view when it gets the focus, a new text or a caret move.
// One that hides its selection while another control has the focus stays
// where it was scrolled, whatever its caret does: a text newly written into
// it shows from its start, so that a list a handler has marked through to
// its end is read from its first line.
void BoxView::placeView(bool written, bool moved, int64_t scrolledLine, int scrolledX) {
  const bool follows = box_.hasFocus() || !box_.HideSelection;
  const bool started = follows && !followsCaret_;
  followsCaret_ = follows;
  if (follows) {
    if (written || moved || started) scrollToCaret();
    return;
  }
  if (written) {
    setTop({0, 0});
    horizontalScrollBar()->setValue(0);
    return;
  }
  if (scrolledLine != firstShownLine()) {
    const size_t b = lines_.blockOfLine(scrolledLine);
    setTop({b, scrolledLine - lines_.firstLine(b)});
  }
  horizontalScrollBar()->setValue(scrolledX);
}

QRect BoxView::focusSpot() const {
  const std::optional<QRect> at = caretRect(box_.SelStart());
  if (!at) return rect();
  QRect caret = at->translated(viewport()->pos());
  caret.setWidth(std::max(caret.width(), 1));
  caret &= viewport()->geometry();
  return caret.isEmpty() ? rect() : caret;
}

bool BoxView::holdsOneLine() const {
  return oneLineHigh_ && text_.blocks() == 1 && laidOut(0).layout->lineCount() <= 1;
}

// A margin at the sides of the text, and a pixel above and below it; a
// box one line high with no room for them gives its top and bottom pixels
// to the line, which stays whole.
void BoxView::syncMargins() {
  const QFontMetrics fm(font());
  const int height = contentsRect().height();
  oneLineHigh_ = !multiLine_ || height < 2 * fm.lineSpacing();
  const int vertical = oneLineHigh_ ? std::clamp((height - fm.height()) / 2, 0, 1) : 1;
  const int left = scale().px(kLeftMarginTwips);
  const int right = scale().px(kRightMarginTwips);
  if (vertical == verticalMargin_ && left == leftMargin_ && right == rightMargin_) return;
  verticalMargin_ = vertical;
  leftMargin_ = left;
  rightMargin_ = right;
  viewport()->update();
}

void BoxView::syncColours() {
  const QColor back = qcolour(box_.BackColor, view().palette());
  const QColor fore = qcolour(box_.ForeColor, view().palette());
  if (back == shownBack_ && fore == shownFore_) return;
  QPalette pal = palette();
  pal.setColor(QPalette::Base, back);
  pal.setColor(QPalette::Active, QPalette::Text, fore);
  pal.setColor(QPalette::Inactive, QPalette::Text, fore);
  shownBack_ = back;
  shownFore_ = fore;
  setPalette(pal);  // automatic colour runs follow the fore colour: laid out anew
}

// The text, and a rich box's formats: a new text is taken whole, in one
// copy and one scan for its line breaks; formats that changed on the same
// text are taken whole too, and only the blocks they touch are laid out
// anew. Nothing is laid out here.
bool BoxView::syncText() {
  const bool written = text_.take(box_.text(), multiLine_);
  if (written) {
    // Qt's word wrap takes time quadratic in the length of a run it cannot
    // break at a word (a pasted string of digits froze the window for
    // seconds); such a run is broken anywhere, as word wrap would end up
    // doing.
    wrap_ = text_.longUnbreakableRun() ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
    forgetAll(true);
    top_ = {};
    viewport()->update();
  }
  if (rich_) syncFormats(static_cast<const RichTextBox&>(box_), written);
  else if (written)
    runs_.clear();
  return written;
}

void BoxView::syncFormats(const RichTextBox& rich, bool written) {
  const FormatRuns& f = rich.formats();
  if (written) {
    runs_.assign(f);
    return;
  }
  const auto [from, to] = runs_.differences(f);
  if (from >= to) return;
  runs_.assign(f);
  outgrows_.reset();
  const size_t first = text_.blockAt(from), last = text_.blockAt(to - 1);
  for (auto it = laid_.begin(); it != laid_.end();) {
    if (it->first >= first && it->first <= last) {
      laidChars_ -= text_.blockEnd(it->first) - text_.blockStart(it->first);
      it = laid_.erase(it);
    } else {
      ++it;
    }
  }
  viewport()->update();
}

void BoxView::syncSelection() {
  const int64_t s = box_.SelStart();
  // An unfocused box hides its selection, unless told to keep it shown.
  const int64_t e = box_.hasFocus() || !box_.HideSelection ? s + box_.SelLength() : s;
  const bool backwards = e != s && caret_ == s;
  const int64_t anchor = backwards ? e : s;
  const int64_t caret = backwards ? s : e;
  if (anchor == anchorShown_ && caret == caretShown_) return;
  // The composition moves with the caret.
  if (!preedit_.isEmpty() && caret != caretShown_) {
    forget(text_.blockAt(clampShown(caretShown_)));
    forget(text_.blockAt(clampShown(caret)));
  }
  anchorShown_ = anchor;
  caretShown_ = caret;
  viewport()->update();
}

std::pair<int64_t, int64_t> BoxView::shownSelection() const {
  return {std::min(anchorShown_, caretShown_), std::max(anchorShown_, caretShown_)};
}

// --- layout ------------------------------------------------------------------------

qreal BoxView::wrapWidth() const {
  if (!multiLine_) return kUnwrapped;
  return std::max(1, viewport()->width() - leftMargin_ - rightMargin_);
}

QTextCharFormat BoxView::charFormat(const CharFormat& f) const {
  QTextCharFormat cf;
  cf.setForeground(f.colour == kWindowText ? shownFore_ : qcolour(f.colour, view().palette()));
  cf.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
  cf.setFontPointSize(f.size > 0 ? f.size : box_.FontSize);
  return cf;
}

QList<QTextLayout::FormatRange> BoxView::formatsOf(int64_t from, int64_t to) const {
  QList<QTextLayout::FormatRange> out;
  const int64_t end = std::min(to, runs_.size());
  for (size_t r = from < end ? runs_.runAt(from) : runs_.count(); r < runs_.count() && runs_.start(r) < end; ++r) {
    const int64_t a = std::max(runs_.start(r), from), b = std::min(runs_.end(r), end);
    out.push_back({static_cast<int>(a - from), static_cast<int>(b - a), charFormat(runs_.format(r))});
  }
  return out;
}

int64_t BoxView::clampShown(int64_t pos) const { return std::clamp<int64_t>(pos, 0, text_.length()); }

int BoxView::layoutPos(size_t block, int64_t modelPos) const {
  const int64_t from = text_.blockStart(block);
  const int64_t at = std::clamp(modelPos, from, text_.blockEnd(block)) - from;
  if (!preedit_.isEmpty() && text_.blockAt(clampShown(caretShown_)) == block) {
    const int64_t composing = std::clamp(caretShown_, from, text_.blockEnd(block)) - from;
    if (at > composing) return static_cast<int>(at + preedit_.size());
  }
  return static_cast<int>(at);
}

int64_t BoxView::modelPosOf(size_t block, int layoutPos) const {
  const int64_t from = text_.blockStart(block);
  int64_t at = layoutPos;
  if (!preedit_.isEmpty() && text_.blockAt(clampShown(caretShown_)) == block) {
    const int64_t composing = std::clamp(caretShown_, from, text_.blockEnd(block)) - from;
    if (at > composing) at = std::max(composing, at - static_cast<int64_t>(preedit_.size()));
  }
  return std::clamp(from + at, from, text_.blockEnd(block));
}

// A block laid out as a paragraph of the document Qt's text box lays out:
// its lines stacked by their ascent, descent and leading, `width` wide, in
// the box's font with the block's formats, and the composition at the
// caret.
std::unique_ptr<QTextLayout> BoxView::layOut(size_t block, qreal width, qreal* height) const {
  const int64_t from = text_.blockStart(block), to = text_.blockEnd(block);
  auto layout = std::make_unique<QTextLayout>(
      QString::fromUtf16(text_.text().data() + from, static_cast<qsizetype>(to - from)), font());
  QTextOption option;
  option.setWrapMode(multiLine_ ? wrap_ : QTextOption::NoWrap);
  layout->setTextOption(option);
  layout->setCacheEnabled(true);
  QList<QTextLayout::FormatRange> formats;
  if (rich_) formats = formatsOf(from, to);
  if (!preedit_.isEmpty() && text_.blockAt(clampShown(caretShown_)) == block) {
    const int at = static_cast<int>(std::clamp(caretShown_, from, to) - from);
    const int n = static_cast<int>(preedit_.size());
    layout->setPreeditArea(at, preedit_);
    // The composition takes the format of the text before it.
    for (QTextLayout::FormatRange& r : formats) {
      if (r.start >= at)
        r.start += n;
      else if (r.start + r.length >= at)
        r.length += n;
    }
    for (const QInputMethodEvent::Attribute& a : preeditAttributes_) {
      if (a.type != QInputMethodEvent::TextFormat) continue;
      const QTextCharFormat f = qvariant_cast<QTextFormat>(a.value).toCharFormat();
      if (f.isValid()) formats.push_back({at + a.start, a.length, f});
    }
  }
  layout->setFormats(formats);
  layout->beginLayout();
  qreal y = 0;
  *height = 0;
  for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
    line.setLeadingIncluded(true);
    line.setLineWidth(width);
    line.setPosition(QPointF(0, y));
    *height = y + line.height();
    y += line.ascent() + line.descent() + line.leading();
  }
  layout->endLayout();
  return layout;
}

const BoxView::Laid& BoxView::laidOut(size_t block) const {
  const qreal width = wrapWidth();
  if (width != laidWidth_) {
    forgetAll(true);
    laidWidth_ = width;
  }
  if (auto it = laid_.find(block); it != laid_.end()) {
    it->second.used = ++uses_;
    return it->second;
  }
  qreal height = 0;
  std::unique_ptr<QTextLayout> layout = layOut(block, width, &height);
  ++layoutsMade_;
  charactersLaidOut_ += text_.blockEnd(block) - text_.blockStart(block);
  laidChars_ += text_.blockEnd(block) - text_.blockStart(block);
  if (lines_.lines(block) != layout->lineCount()) {
    lines_.setLines(block, layout->lineCount());
    barStale_ = true;
  }
  Laid& l = laid_[block];
  l.layout = std::move(layout);
  l.height = height;
  l.used = ++uses_;
  return l;
}

void BoxView::forget(size_t block) const {
  if (auto it = laid_.find(block); it != laid_.end()) {
    laidChars_ -= text_.blockEnd(block) - text_.blockStart(block);
    laid_.erase(it);
  }
}

// Dropped layouts keep the lines they were found to have, unless the
// lines are to be counted anew (a new text, width or font).
void BoxView::forgetAll(bool linesToo) const {
  laid_.clear();
  laidChars_ = 0;
  if (linesToo) {
    outgrows_.reset();
    lines_.reset(text_.blocks());
    if (top_.block >= text_.blocks()) top_ = {};
    top_.line = 0;
    barStale_ = true;
  }
}

// The layouts used longest ago go first.
void BoxView::evict() const {
  if (laid_.size() <= kAlwaysKept || (laidChars_ <= kKeptChars && laid_.size() <= kKeptBlocks)) return;
  std::vector<std::pair<uint64_t, size_t>> byUse;
  byUse.reserve(laid_.size());
  for (const auto& [block, l] : laid_) byUse.emplace_back(l.used, block);
  std::sort(byUse.begin(), byUse.end());
  for (const auto& [used, block] : byUse) {
    if (laid_.size() <= kAlwaysKept || (laidChars_ <= kKeptChars && laid_.size() <= kKeptBlocks)) break;
    forget(block);
  }
}

qreal BoxView::topOffset() const {
  const Laid& l = laidOut(top_.block);
  top_.line = std::clamp<int64_t>(top_.line, 0, l.layout->lineCount() - 1);
  return verticalMargin_ - l.layout->lineAt(static_cast<int>(top_.line)).y();
}

template <class F>
void BoxView::walkDown(qreal bottom, F&& f) const {
  qreal y = topOffset();
  for (size_t b = top_.block; b < text_.blocks(); ++b) {
    const Laid& l = laidOut(b);
    for (int i = b == top_.block ? static_cast<int>(top_.line) : 0; i < l.layout->lineCount(); ++i) {
      if (y + l.layout->lineAt(i).y() >= bottom) return;
      if (!f(Found{b, &l, i, y})) return;
    }
    y += l.height;
  }
}

void BoxView::setTop(LinePlace p) const {
  p.block = std::min(p.block, text_.blocks() - 1);
  p.line = std::clamp<int64_t>(p.line, 0, lines_.lines(p.block) - 1);
  if (p.block == top_.block && p.line == top_.line) return;
  top_ = p;
  barStale_ = true;
  viewport()->update();
}

// Lines from the text's end upward, as many as the box shows whole: the
// scroll bar's range stops where the last line stands at the bottom. Only
// those lines are laid out.
void BoxView::updateScrollRange() const {
  const qreal room = viewport()->height() - verticalMargin_;
  int64_t fromBottom = 0;
  qreal depth = 0;
  for (size_t b = text_.blocks(); b-- > 0;) {
    const Laid& l = laidOut(b);
    const int n = l.layout->lineCount();
    depth += l.height;
    int fit = 0;
    for (int i = n - 1; i >= 0 && depth - l.layout->lineAt(i).y() <= room; --i) ++fit;
    fromBottom += fit;
    if (fit < n) break;
  }
  const int64_t most = std::max<int64_t>(0, lines_.total() - std::max<int64_t>(fromBottom, 1));
  if (holdsOneLine()) top_ = {};
  if (firstShownLine() > most) {
    const size_t b = lines_.blockOfLine(most);
    top_ = {b, most - lines_.firstLine(b)};
  }
  placing_ = true;
  QScrollBar& bar = *verticalScrollBar();
  bar.setRange(0, static_cast<int>(std::min<int64_t>(most, INT_MAX)));
  bar.setPageStep(static_cast<int>(std::clamp<int64_t>(fromBottom, 1, INT_MAX)));
  bar.setValue(static_cast<int>(std::min<int64_t>(firstShownLine(), INT_MAX)));
  QScrollBar& across = *horizontalScrollBar();
  const int wide = multiLine_ ? 0 : std::max(0, static_cast<int>(std::ceil(shownWidth())) + cursorWidth_ - viewport()->width());
  across.setRange(0, std::max(wide, multiLine_ ? 0 : across.value()));
  placing_ = false;
  barStale_ = false;
}

// Whether the text needs more room than the box has, with a scroll bar
// taking its width: only a text of few blocks is laid out to tell.
bool BoxView::outgrows() const {
  const qreal room = viewport()->height() - verticalMargin_;
  if (static_cast<qreal>(text_.blocks()) * kThinnestLine > room) return true;
  const int bar = verticalScrollBar()->isVisibleTo(this) ? 0 : verticalScrollBar()->sizeHint().width();
  if (bar == 0) {
    qreal height = 0;
    for (size_t b = 0; b < text_.blocks() && height <= room; ++b) height += laidOut(b).height;
    return height > room;
  }
  // Laid out at the narrower width for this test alone.
  qreal height = 0;
  const qreal width = std::max<qreal>(1, wrapWidth() - bar);
  for (size_t b = 0; b < text_.blocks() && height <= room; ++b) {
    qreal h = 0;
    layOut(b, width, &h);
    height += h;
  }
  return height > room;
}

// Brought into view as Qt's text box brings its caret: the caret's line
// whole in the box, moved as little as can be; in a box of one line, its
// place with five pixels at each side.
void BoxView::scrollToCaret() {
  size_t block = 0;
  const Laid* laid = nullptr;
  const int64_t caretLine = lineOf(caretShown_, &laid, &block);
  const int inBlock = static_cast<int>(caretLine - lines_.firstLine(block));
  const QTextLine line = laid->layout->lineAt(inBlock);
  if (caretLine < firstShownLine()) {
    setTop({block, inBlock});
  } else {
    const qreal bottom = viewport()->height();
    bool whole = false;
    walkDown(bottom, [&](const Found& f) {
      if (f.block != block || f.line != inBlock) return true;
      whole = f.y + line.y() + line.height() <= bottom;
      return false;
    });
    if (!whole) {
      // The caret's line at the bottom, and as many lines above it as fit.
      qreal room = viewport()->height() - verticalMargin_ - line.height();
      LinePlace p{block, inBlock};
      for (LinePlace q = p; stepLine(q, -1) && spacing(q) <= room; p = q) room -= spacing(q);
      setTop(p);
    }
  }
  if (multiLine_) return;
  const int x = static_cast<int>(leftMargin_ + line.cursorToX(layoutPos(block, caretShown_)));
  QScrollBar& across = *horizontalScrollBar();
  const int left = x - 5, right = x + cursorWidth_ + 5;
  int to = across.value();
  if (left < to)
    to = left;
  else if (right > to + viewport()->width())
    to = right - viewport()->width();
  to = std::max(0, to);
  placing_ = true;
  across.setRange(0, std::max(across.maximum(), to));
  across.setValue(to);
  placing_ = false;
  viewport()->update();
}

int64_t BoxView::lineOf(int64_t modelPos, const Laid** laid, size_t* block) const {
  const size_t b = text_.blockAt(clampShown(modelPos));
  const Laid& l = laidOut(b);
  int at = layoutPos(b, modelPos);
  if (!preedit_.isEmpty() && clampShown(modelPos) == clampShown(caretShown_)) at += preeditCaret_;
  const QTextLine line = l.layout->lineForTextPosition(at);
  if (laid) *laid = &l;
  if (block) *block = b;
  return lines_.firstLine(b) + (line.isValid() ? line.lineNumber() : 0);
}

std::optional<QRect> BoxView::caretRect(int64_t modelPos) const {
  const size_t b = text_.blockAt(clampShown(modelPos));
  int at = layoutPos(b, modelPos);
  if (!preedit_.isEmpty() && clampShown(modelPos) == clampShown(caretShown_)) at += preeditCaret_;
  std::optional<QRect> out;
  const qreal x = leftMargin_ - horizontalScrollBar()->value();
  walkDown(viewport()->height(), [&](const Found& f) {
    if (f.block < b) return true;
    if (f.block > b) return false;
    const QTextLine line = f.laid->layout->lineForTextPosition(at);
    if (!line.isValid() || line.lineNumber() != f.line) return true;
    out = QRectF(x + line.cursorToX(at), f.y + line.y(), cursorWidth_, line.height()).toRect();
    return false;
  });
  return out;
}

std::optional<QRect> BoxView::caretRect() const { return caretRect(caretShown_); }

std::vector<BoxView::ShownLine> BoxView::shownLines() const {
  std::vector<ShownLine> out;
  const QPointF origin(viewport()->pos().x() + leftMargin_ - horizontalScrollBar()->value(), viewport()->pos().y());
  walkDown(viewport()->height(), [&](const Found& f) {
    const QTextLine line = f.laid->layout->lineAt(f.line);
    const QRectF r(origin + QPointF(line.x(), f.y + line.y()), QSizeF(line.naturalTextWidth(), line.height()));
    const int64_t from = modelPosOf(f.block, line.textStart());
    out.push_back({r.toAlignedRect(), line.ascent(), from, modelPosOf(f.block, line.textStart() + line.textLength())});
    return true;
  });
  return out;
}

qreal BoxView::shownWidth() const {
  qreal widest = 0;
  walkDown(viewport()->height(), [&](const Found& f) {
    const QTextLine line = f.laid->layout->lineAt(f.line);
    widest = std::max(widest, line.x() + line.naturalTextWidth());
    return true;
  });
  return widest + leftMargin_ + rightMargin_;
}

QList<QGlyphRun> BoxView::shownGlyphRuns() const {
  QList<QGlyphRun> out;
  walkDown(viewport()->height(), [&](const Found& f) {
    out += f.laid->layout->lineAt(f.line).glyphRuns();
    return true;
  });
  return out;
}

QTextCharFormat BoxView::formatShownAt(int64_t pos) const {
  if (rich_ && pos >= 0 && pos < runs_.size()) return charFormat(runs_.format(runs_.runAt(pos)));
  QTextCharFormat plain;
  plain.setForeground(shownFore_);
  plain.setFontWeight(QFont::Normal);
  plain.setFontPointSize(font().pointSizeF());
  return plain;
}

QString BoxView::shownText() const {
  const Text& t = text_.text();
  QString s;
  s.reserve(static_cast<qsizetype>(t.size()));
  for (size_t i = 0; i < t.size(); ++i) {
    const char16_t c = t[i];
    if (c == CR && i + 1 < t.size() && t[i + 1] == LF) continue;
    s += (c == CR || c == LF) ? QChar(u'\n') : QChar(c);
  }
  return s;
}

void BoxView::setCursorWidth(int w) {
  cursorWidth_ = w;
  viewport()->update();
}

size_t BoxView::keptBytes() const { return text_.keptBytes() + runs_.keptBytes() + lines_.keptBytes(); }

// --- painting ------------------------------------------------------------------------

bool BoxView::caretShown() const { return hasFocus() && isEnabled() && caretOn_ && !preeditHidesCaret_; }

void BoxView::restartBlink() {
  caretOn_ = true;
  const int flash = QApplication::cursorFlashTime();
  if (hasFocus() && flash > 0)
    blink_.start(flash / 2, this);
  else
    blink_.stop();
  updateCaret();
}

void BoxView::updateCaret() { viewport()->update(); }

void BoxView::timerEvent(QTimerEvent* e) {
  if (e->timerId() != blink_.timerId()) return QAbstractScrollArea::timerEvent(e);
  caretOn_ = !caretOn_;
  updateCaret();
}

// The lines in the viewport, each block with its part of the selection
// (and the width of a blank past a line break it takes in) and the caret.
void BoxView::paintEvent(QPaintEvent* e) {
  evict();
  if (barStale_) updateScrollRange();
  QPainter p(viewport());
  const QPalette& pal = palette();
  p.setPen(pal.color(QPalette::Text));
  const QRect clip = e->rect();
  const qreal x = leftMargin_ - horizontalScrollBar()->value();
  const auto [selFrom, selTo] = preedit_.isEmpty() ? shownSelection() : std::pair<int64_t, int64_t>{0, 0};
  QTextCharFormat selected;
  const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
  selected.setBackground(pal.brush(group, QPalette::Highlight));
  selected.setForeground(pal.brush(group, QPalette::HighlightedText));
  const int64_t caret = clampShown(caretShown_);
  const size_t caretBlock = text_.blockAt(caret);
  const bool drawCaret = caretShown();
  qreal y = topOffset();
  for (size_t b = top_.block; b < text_.blocks() && y < clip.bottom() + 1; ++b) {
    const Laid& l = laidOut(b);
    if (y + l.height > clip.top()) {
      QList<QTextLayout::FormatRange> selections;
      const int64_t from = text_.blockStart(b), to = text_.blockEnd(b);
      if (selFrom < selTo && selFrom <= to && selTo > from) {
        const int start = layoutPos(b, std::max(selFrom, from));
        int end = layoutPos(b, std::min(selTo, to));
        if (selTo > to && b + 1 < text_.blocks() && text_.startsParagraph(b + 1)) ++end;
        if (end > start) selections.push_back({start, end - start, selected});
      }
      l.layout->draw(&p, QPointF(x, y), selections, clip);
      if (drawCaret && b == caretBlock)
        l.layout->drawCursor(&p, QPointF(x, y), layoutPos(b, caret) + (preedit_.isEmpty() ? 0 : preeditCaret_),
                             cursorWidth_);
    }
    y += l.height;
  }
}

void BoxView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  if (e->size().height() != e->oldSize().height()) outgrows_.reset();
  updateScrollRange();
}

void BoxView::scrollContentsBy(int, int dy) {
  if (!placing_ && dy != 0) {
    // Moved by the user: the bar, the wheel.
    const int64_t v = verticalScrollBar()->value();
    if (v != 0 && holdsOneLine()) {
      placing_ = true;
      verticalScrollBar()->setValue(0);
      placing_ = false;
      top_ = {};
    } else {
      const size_t b = lines_.blockOfLine(v);
      top_ = {b, v - lines_.firstLine(b)};
    }
  }
  viewport()->update();
}

void BoxView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  restartBlink();
}

void BoxView::focusOutEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusOutEvent(e);
  blink_.stop();
  caretOn_ = false;
  if (!preedit_.isEmpty()) {
    forget(text_.blockAt(clampShown(caretShown_)));
    preedit_.clear();
    preeditAttributes_.clear();
    preeditHidesCaret_ = false;
  }
  viewport()->update();
}

void BoxView::changeEvent(QEvent* e) {
  if (e->type() == QEvent::FontChange) forgetAll(true);
  if (e->type() == QEvent::PaletteChange) forgetAll(false);
  QAbstractScrollArea::changeEvent(e);
}

// --- hit tests and navigation ----------------------------------------------------

// As Qt's text box finds a point: above the text, its start; below it, its
// end; beside a line, the line's start or end.
int64_t BoxView::modelPosAt(QPoint viewportPos) const {
  const qreal x = viewportPos.x() - (leftMargin_ - horizontalScrollBar()->value());
  const qreal y = viewportPos.y();
  std::optional<int64_t> hit;
  if (y >= verticalMargin_) {
    walkDown(y + 1, [&](const Found& f) {
      const QTextLine line = f.laid->layout->lineAt(f.line);
      if (y >= f.y + line.y() + spacing({f.block, f.line})) return true;
      hit = modelPosOf(f.block, line.xToCursor(x));
      return false;
    });
    return hit.value_or(text_.length());
  }
  // Above the top line: the lines above it, upward.
  const qreal top = verticalMargin_;
  return modelPosBeside(modelPosOf(top_.block, laidOut(top_.block).layout->lineAt(static_cast<int>(top_.line)).textStart()),
                        y - top - 0.5, x);
}

// The line after or before p, across blocks; false at the text's end or start.
bool BoxView::stepLine(LinePlace& p, int direction) const {
  if (direction > 0) {
    if (p.line + 1 < laidOut(p.block).layout->lineCount()) {
      ++p.line;
    } else if (p.block + 1 < text_.blocks()) {
      p = {p.block + 1, 0};
    } else {
      return false;
    }
  } else if (p.line > 0) {
    --p.line;
  } else if (p.block > 0) {
    --p.block;
    p.line = laidOut(p.block).layout->lineCount() - 1;
  } else {
    return false;
  }
  return true;
}

// The distance from the top of a line to the top of the next one.
qreal BoxView::spacing(LinePlace p) const {
  const Laid& l = laidOut(p.block);
  const int i = static_cast<int>(p.line);
  const qreal next = i + 1 < l.layout->lineCount() ? l.layout->lineAt(i + 1).y() : l.height;
  return next - l.layout->lineAt(i).y();
}

int64_t BoxView::modelPosBeside(int64_t pos, qreal dy, std::optional<qreal> atX) const {
  size_t b = 0;
  const Laid* l = nullptr;
  const int64_t global = lineOf(pos, &l, &b);
  LinePlace p{b, global - lines_.firstLine(b)};
  const QTextLine from = l->layout->lineAt(static_cast<int>(p.line));
  const qreal x = atX ? *atX : from.cursorToX(layoutPos(b, pos));
  // How far into the line the point lies, from the line's top.
  qreal t = from.height() / 2 + dy;
  while (t >= spacing(p)) {
    t -= spacing(p);
    if (!stepLine(p, 1)) return text_.length();
  }
  while (t < 0) {
    if (!stepLine(p, -1)) return 0;
    t += spacing(p);
  }
  return modelPosOf(p.block, laidOut(p.block).layout->lineAt(static_cast<int>(p.line)).xToCursor(x));
}

int64_t BoxView::nextPos(int64_t pos, QTextLayout::CursorMode mode) const {
  pos = clampShown(pos);
  if (pos >= text_.length()) return text_.length();
  const size_t b = text_.blockAt(pos);
  if (pos >= text_.blockEnd(b)) return b + 1 < text_.blocks() ? text_.blockStart(b + 1) : text_.length();
  return modelPosOf(b, laidOut(b).layout->nextCursorPosition(layoutPos(b, pos), mode));
}

int64_t BoxView::previousPos(int64_t pos, QTextLayout::CursorMode mode) const {
  pos = clampShown(pos);
  if (pos <= 0) return 0;
  const size_t b = text_.blockAt(pos);
  pos = std::min(pos, text_.blockEnd(b));
  if (pos == text_.blockStart(b)) {
    if (text_.startsParagraph(b)) return text_.blockEnd(b - 1);
    return modelPosOf(b - 1, laidOut(b - 1).layout->previousCursorPosition(layoutPos(b - 1, pos), mode));
  }
  return modelPosOf(b, laidOut(b).layout->previousCursorPosition(layoutPos(b, pos), mode));
}

// Up and Down go to the line above or below at the caret's x.
int64_t BoxView::verticalStep(int64_t pos, int direction) const {
  size_t b = 0;
  const Laid* l = nullptr;
  const int64_t global = lineOf(pos, &l, &b);
  LinePlace p{b, global - lines_.firstLine(b)};
  const qreal x = l->layout->lineAt(static_cast<int>(p.line)).cursorToX(layoutPos(b, pos));
  if (!stepLine(p, direction)) return pos;
  return modelPosOf(p.block, laidOut(p.block).layout->lineAt(static_cast<int>(p.line)).xToCursor(x));
}

// Home and End: the start of the caret's line, and its end before the
// blank the line was broken at.
int64_t BoxView::lineEdge(int64_t pos, bool end) const {
  size_t b = 0;
  const Laid* l = nullptr;
  const int i = static_cast<int>(lineOf(pos, &l, &b) - lines_.firstLine(b));
  const QTextLine line = l->layout->lineAt(i);
  if (!end) return modelPosOf(b, line.textStart());
  if (line.textLength() == 0) return text_.blockEnd(b);
  int at = line.textStart() + line.textLength();
  if (i + 1 < l->layout->lineCount() && l->layout->text().at(at - 1).isSpace()) --at;
  return modelPosOf(b, at);
}

int64_t BoxView::navigationTarget(const QKeyEvent& e) const {
  const bool shift = e.modifiers() & Qt::ShiftModifier;
  const bool ctrl = e.modifiers() & Qt::ControlModifier;
  const auto [selFrom, selTo] = shownSelection();
  // An arrow without Shift first drops the selection at its edge.
  if (!shift && selFrom != selTo && (e.key() == Qt::Key_Left || e.key() == Qt::Key_Right))
    return e.key() == Qt::Key_Left ? selFrom : selTo;
  const int64_t pos = clampShown(caretShown_);
  const auto characters = QTextLayout::SkipCharacters;
  switch (e.key()) {
    case Qt::Key_Left: return previousPos(pos, ctrl ? QTextLayout::SkipWords : characters);
    case Qt::Key_Right: return nextPos(pos, ctrl ? QTextLayout::SkipWords : characters);
    // A single-line box takes Up and Down as Left and Right.
    case Qt::Key_Up: return multiLine_ ? verticalStep(pos, -1) : previousPos(pos, characters);
    case Qt::Key_Down: return multiLine_ ? verticalStep(pos, 1) : nextPos(pos, characters);
    case Qt::Key_Home: return ctrl ? 0 : lineEdge(pos, false);
    case Qt::Key_End: return ctrl ? text_.length() : lineEdge(pos, true);
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      if (!multiLine_) return e.key() == Qt::Key_PageUp ? 0 : text_.length();
      return modelPosBeside(pos, viewport()->height() * (e.key() == Qt::Key_PageUp ? -1 : 1));
    }
    default: return pos;
  }
}

User::Mouse BoxView::mouse(const QMouseEvent& e, Qt::MouseButtons buttons) const {
  return modelMouse(e, e.pos() + viewport()->pos(), buttons, scale());
}

void BoxView::copySelection() const {
  QString s = toQString(box_.SelText());
  s.replace("\r\n", "\n");
  if (!s.isEmpty()) QApplication::clipboard()->setText(s);
}

// --- events ------------------------------------------------------------------------

bool BoxView::event(QEvent* e) {
  if (tabKey(e)) return true;
  // Keys the box takes itself come to keyPressEvent, never to a shortcut:
  // Ctrl with a letter writes an accented letter in the model. Alt with a
  // letter stays free for the buttons' access keys.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    const auto mods = k->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlLetter = (mods & Qt::ControlModifier) && !(mods & Qt::AltModifier) && isLetterKey(k->key());
    const bool plain = !(mods & (Qt::ControlModifier | Qt::AltModifier));
    if (ctrlLetter || plain)
      k->accept();
    else
      k->ignore();
    return true;
  }
  return QAbstractScrollArea::event(e);
}

void BoxView::keyPressEvent(QKeyEvent* e) {
  User* u = user();
  if (!u) return;
  const auto mods = e->modifiers();
  const int shift = modelShift(mods);
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int64_t to = navigationTarget(*e);
      caret_ = to;
      u->navigate(box_, modelKeyCode(e->key()), shift, to);
      return;
    }
    case Qt::Key_Insert:
      if (mods == Qt::ShiftModifier)
        u->paste(box_, clipboardText(QApplication::clipboard()->text()), modelKeyCode(e->key()), shift);
      else if (ctrl)
        copySelection();
      else
        u->pressKey(box_, modelKeyCode(e->key()), shift);
      return;
    case Qt::Key_Delete:
      if (mods == Qt::ShiftModifier) {
        copySelection();
        u->cut(box_, kKeyDelete, shift);
      } else {
        u->pressKey(box_, kKeyDelete, shift);
      }
      return;
    default: break;
  }
  if (ctrl && !alt && isLetterKey(e->key())) {
    switch (e->key()) {
      case Qt::Key_C: copySelection(); return;
      case Qt::Key_X:
        copySelection();
        u->cut(box_, 'X', shift);
        return;
      case Qt::Key_V: u->paste(box_, clipboardText(QApplication::clipboard()->text()), 'V', shift); return;
      default: u->pressKey(box_, 'A' + (e->key() - Qt::Key_A), shift); return;
    }
  }
  if (const int code = modelKeyCode(e->key())) {
    u->pressKey(box_, code, shift);
    return;
  }
  // Text comes without Ctrl and Alt, or with both (AltGr on some keyboards).
  const QString text = e->text();
  if (!text.isEmpty() && text[0].isPrint() && ctrl == alt) {
    u->type(box_, keyboardText(text));
    return;
  }
  // Alt with a key that no button's access key took.
  if (alt && ((e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9) || isLetterKey(e->key())))
    u->pressKey(box_, e->key(), shift);
}

// Every other key's release came with its press; a modifier key's comes on
// its own, and the box's KeyUp runs for it (the release of Ctrl after an
// accent key is the one its handlers see last).
void BoxView::keyReleaseEvent(QKeyEvent* e) {
  const int code = modelModifierKey(e->key());
  if (User* u = user(); u && code && !e->isAutoRepeat()) u->releaseKey(box_, code, shiftAfterRelease(code, e->modifiers()));
}

void BoxView::inputMethodEvent(QInputMethodEvent* e) {
  e->accept();
  if (!user()) return;
  if (!e->commitString().isEmpty()) commit(keyboardText(e->commitString()));
  // The composition in progress is shown at the caret, in place of the
  // selection; the view's text itself stays as the model has it.
  forget(text_.blockAt(clampShown(caretShown_)));
  anchorShown_ = caretShown_;
  preedit_ = e->preeditString();
  preeditAttributes_ = e->attributes();
  preeditCaret_ = static_cast<int>(preedit_.size());
  preeditHidesCaret_ = false;
  for (const QInputMethodEvent::Attribute& a : preeditAttributes_) {
    if (a.type != QInputMethodEvent::Cursor) continue;
    preeditCaret_ = a.start;
    preeditHidesCaret_ = a.length == 0;
  }
  if (preedit_.isEmpty()) preeditHidesCaret_ = false, preeditCaret_ = 0;
  viewport()->update();
  updateMicroFocus();
}

// What the input method commits goes into the box it was composed in, and
// the focus stays where the model has it: Qt has the composition committed
// as the focus moves on (a click into another box), and the clicked box
// keeps the focus. A commit that comes while the view follows the model's
// focus is typed once that is done.
void BoxView::commit(const Text& text) {
  auto typeIt = [this, text] {
    if (User* u = user()) u->typeComposed(box_, text);
  };
  if (view().syncing())
    QMetaObject::invokeMethod(this, typeIt, Qt::QueuedConnection);
  else
    typeIt();
}

// The caret's paragraph, or a stretch of it around the caret, stands for
// the text around it.
QVariant BoxView::inputMethodQuery(Qt::InputMethodQuery query) const {
  const int64_t caret = clampShown(caretShown_);
  const size_t b = text_.blockAt(caret);
  const int64_t from = std::max(text_.blockStart(b), caret - kAroundCaret);
  const int64_t to = std::clamp(caret + kAroundCaret, caret, text_.blockEnd(b));
  const char16_t* t = text_.text().data();
  auto part = [&](int64_t a, int64_t z) { return QString::fromUtf16(t + a, static_cast<qsizetype>(std::max<int64_t>(0, z - a))); };
  switch (query) {
    case Qt::ImEnabled: return true;
    case Qt::ImHints: return static_cast<int>(inputMethodHints());
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle: {
      const std::optional<QRect> r = caretRect(query == Qt::ImCursorRectangle ? caretShown_ : anchorShown_);
      const QRect at = r ? *r : QRect(leftMargin_, verticalMargin_, cursorWidth_, fontMetrics().height());
      return at.translated(viewport()->pos());
    }
    case Qt::ImFont: {
      if (!rich_) return font();
      QFont f = font();
      const QTextCharFormat cf = formatShownAt(caret > 0 ? caret - 1 : caret);
      f.setPointSizeF(cf.fontPointSize());
      f.setWeight(static_cast<QFont::Weight>(cf.fontWeight()));
      return f;
    }
    case Qt::ImCursorPosition: return static_cast<int>(caret - from);
    case Qt::ImAnchorPosition: return static_cast<int>(std::clamp(clampShown(anchorShown_), from, to) - from);
    case Qt::ImSurroundingText: return part(from, to);
    case Qt::ImTextBeforeCursor: return part(from, caret);
    case Qt::ImTextAfterCursor: return part(caret, to);
    case Qt::ImAbsolutePosition: return static_cast<qlonglong>(caret);
    case Qt::ImCurrentSelection: {
      const auto [s, e] = shownSelection();
      return part(clampShown(s), std::min(clampShown(e), clampShown(s) + kLongestSelectionTold));
    }
    default: return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void BoxView::mousePressEvent(QMouseEvent* e) {
  User* u = user();
  if (!u) return;
  const bool left = e->button() == Qt::LeftButton;
  const int64_t at = left ? modelPosAt(e->pos()) : -1;
  if (left) caret_ = at;
  u->mouseDown(box_, mouse(*e, e->button()), at);
}

void BoxView::mouseMoveEvent(QMouseEvent* e) {
  User* u = user();
  if (!u) return;
  const bool dragging = e->buttons() & Qt::LeftButton;
  const int64_t at = dragging ? modelPosAt(e->pos()) : -1;
  if (dragging) caret_ = at;
  u->mouseMove(box_, mouse(*e, e->buttons()), at);
}

void BoxView::mouseReleaseEvent(QMouseEvent* e) {
  User* u = user();
  if (!u) return;
  const bool left = e->button() == Qt::LeftButton;
  const int64_t at = left ? modelPosAt(e->pos()) : -1;
  u->mouseUp(box_, mouse(*e, e->button()), at);
}

void BoxView::mouseDoubleClickEvent(QMouseEvent* e) {
  User* u = user();
  if (!u) return;
  const bool left = e->button() == Qt::LeftButton;
  u->mouseDoubleClick(box_, mouse(*e, e->button()), left ? modelPosAt(e->pos()) : -1);
}

}  // namespace zuvo::desktop
