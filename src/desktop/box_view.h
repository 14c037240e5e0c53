#pragma once
// The widget of a text box or rich-text box: it shows the model's text,
// caret, selection and character formats, and sends every key, input-method
// text, click and drag to the model instead of editing itself.
//
// It draws what is on the screen and no more: it keeps a copy of the
// model's text and format runs and lays out a block of it (a paragraph, or a
// piece of a very long one) only when the block is drawn, hit or stepped
// through, keeping a few such layouts. It scrolls up and down by lines; a
// block not yet laid out counts one line until it is.

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QTextLayout>
#include <memory>
#include <optional>
#include <unordered_map>

#include "desktop/shown_text.h"
#include "desktop/window_view.h"
#include "platform/rich_text_box.h"

namespace zuvo::desktop {

class BoxView : public QAbstractScrollArea, public ControlView {
  Q_OBJECT
 public:
  BoxView(TextBox& box, WindowView& view);
  ~BoxView() override;
  QWidget& widget() override { return *this; }
  void sync() override;
  // The caret at the model's caret position; the whole box when the caret
  // lies outside the shown part (the box scrolls to it with the focus).
  QRect focusSpot() const override;
  // The caret's place, its stretch of text and the font there, for the
  // input method.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // --- What the view shows, as a person sees it (tests read it) ---------------
  // The text with each line break (CR LF, CR or LF) as one "\n".
  QString shownText() const;
  int64_t paragraphCount() const { return text_.paragraphs(); }
  // The caret's place at a model position, in the viewport's pixels, when
  // its line is in the viewport.
  std::optional<QRect> caretRect(int64_t modelPos) const;
  // The same at the model's caret.
  std::optional<QRect> caretRect() const;
  struct ShownLine {
    QRect rect;  // the line's text, in the box's own pixels
    qreal ascent;
    int64_t start, end;  // model positions
  };
  // The lines in the viewport, top to bottom, wholly or partly.
  std::vector<ShownLine> shownLines() const;
  // The lines of the text as counted now: a block not laid out counts one.
  int64_t lineCount() const { return lines_.total(); }
  // The first line at the top of the viewport, counted from 0.
  int64_t firstShownLine() const { return lines_.firstLine(top_.block) + top_.line; }
  // The model's selection as shown: start and end, equal when none shows.
  std::pair<int64_t, int64_t> shownSelection() const;
  // The format the character at pos is drawn in.
  QTextCharFormat formatShownAt(int64_t pos) const;
  // The faces and sizes the lines in the viewport are drawn with.
  QList<QGlyphRun> shownGlyphRuns() const;
  QTextOption::WrapMode wrapMode() const { return wrap_; }
  bool wraps() const { return multiLine_; }
  // The widest line in the viewport with the margins at its sides.
  qreal shownWidth() const;
  int cursorWidth() const { return cursorWidth_; }
  void setCursorWidth(int w);
  // Blocks laid out since the view was made, the characters they held, and
  // the blocks it keeps laid out.
  int64_t layoutsMade() const { return layoutsMade_; }
  int64_t charactersLaidOut() const { return charactersLaidOut_; }
  size_t layoutsKept() const { return laid_.size(); }
  // The memory the view keeps for its text, formats and line index.
  size_t keptBytes() const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void timerEvent(QTimerEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent*) override {}
  void wheelEvent(QWheelEvent* e) override { QAbstractScrollArea::wheelEvent(e); }

 private:
  // A place in the text by lines: a block and a line of it.
  struct LinePlace {
    size_t block = 0;
    int64_t line = 0;
  };
  struct Laid {
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    uint64_t used = 0;
  };
  // A line of a laid-out block, found by a walk through the lines.
  struct Found {
    size_t block;
    const Laid* laid;
    int line;
    qreal y;  // the top of the block, in the viewport's pixels
  };

  // The place of a box widened to show its whole text, or none.
  std::optional<QRect> widened() const;
  bool syncText();
  void syncFormats(const RichTextBox& rich, bool written);
  void syncMargins();
  bool holdsOneLine() const;
  void syncColours();
  void syncSelection();
  // Scrolls to the caret or keeps the place `scrolled` (see the definition).
  void placeView(bool written, bool moved, int64_t scrolledLine, int scrolledX);

  // --- layout --------------------------------------------------------------------
  std::unique_ptr<QTextLayout> layOut(size_t block, qreal width, qreal* height) const;
  const Laid& laidOut(size_t block) const;
  void forget(size_t block) const;
  void forgetAll(bool linesToo) const;
  void evict() const;
  qreal wrapWidth() const;
  QTextCharFormat charFormat(const CharFormat& f) const;
  QList<QTextLayout::FormatRange> formatsOf(int64_t from, int64_t to) const;
  // The block's layout position of a model position, the composition counted in.
  int layoutPos(size_t block, int64_t modelPos) const;
  int64_t modelPosOf(size_t block, int layoutPos) const;
  int64_t clampShown(int64_t pos) const;
  // The first line in the viewport and the vertical place it is drawn at.
  qreal topOffset() const;
  // Calls `f` for each line from the top of the viewport down while it
  // returns true and the lines last (a line at or below `bottom` ends it).
  template <class F>
  void walkDown(qreal bottom, F&& f) const;
  void setTop(LinePlace p) const;
  void updateScrollRange() const;
  bool outgrows() const;
  void scrollToCaret();
  int64_t lineOf(int64_t modelPos, const Laid** laid = nullptr, size_t* block = nullptr) const;
  int64_t modelPosAt(QPoint viewportPos) const;
  // The position `dy` pixels above or below the caret's line, at its x.
  int64_t modelPosBeside(int64_t pos, qreal dy, std::optional<qreal> atX = std::nullopt) const;

  // --- keys, mouse and the input method -----------------------------------------
  // Where a navigation key puts the caret, by the view's layout.
  int64_t navigationTarget(const QKeyEvent& e) const;
  int64_t nextPos(int64_t pos, QTextLayout::CursorMode mode) const;
  int64_t previousPos(int64_t pos, QTextLayout::CursorMode mode) const;
  int64_t verticalStep(int64_t pos, int direction) const;
  bool stepLine(LinePlace& p, int direction) const;
  qreal spacing(LinePlace p) const;
  int64_t lineEdge(int64_t pos, bool end) const;
  User::Mouse mouse(const QMouseEvent& e, Qt::MouseButtons buttons) const;
  void copySelection() const;
  void commit(const Text& text);
  void restartBlink();
  void updateCaret();
  bool caretShown() const;

  TextBox& box_;
  bool rich_ = false;
  ShownText text_;
  ShownRuns runs_;
  QTextOption::WrapMode wrap_ = QTextOption::WrapAtWordBoundaryOrAnywhere;
  QColor shownBack_, shownFore_;
  bool multiLine_ = false;
  // The box widens to show its whole text (see widened()).
  bool widens_ = false;
  // Pixels above and below the text, and at its sides.
  int verticalMargin_ = 1;
  int leftMargin_ = 4, rightMargin_ = 2;
  bool oneLineHigh_ = false;
  // The caret end of the selection the view last asked for: a selection
  // made backwards keeps its caret at its start.
  int64_t caret_ = -1;
  // The model's selection as last shown, and whether the view kept the
  // caret in sight then.
  std::pair<int64_t, int64_t> selection_{0, 0};
  // The selection drawn: anchor and caret, in model positions.
  int64_t anchorShown_ = 0, caretShown_ = 0;
  bool followsCaret_ = false;
  // The input method's composition, shown at the caret.
  QString preedit_;
  QList<QInputMethodEvent::Attribute> preeditAttributes_;
  int preeditCaret_ = 0;
  bool preeditHidesCaret_ = false;

  int cursorWidth_ = 1;
  bool caretOn_ = true;
  QBasicTimer blink_;

  // The laid-out blocks, and what they were laid out for.
  mutable std::unordered_map<size_t, Laid> laid_;
  mutable int64_t laidChars_ = 0;
  mutable uint64_t uses_ = 0;
  mutable LineIndex lines_;
  mutable qreal laidWidth_ = -1;
  mutable int64_t layoutsMade_ = 0;
  mutable int64_t charactersLaidOut_ = 0;
  mutable LinePlace top_;
  // The scroll bar is being set by the view, not moved by the user.
  mutable bool placing_ = false;
  // Lines were counted anew or the top moved: the scroll bar is set again.
  mutable bool barStale_ = true;
  // Whether the text needs more room than the box has, while the text, its
  // formats, the box's size and font stay as they are.
  mutable std::optional<bool> outgrows_;
};

}  // namespace zuvo::desktop
