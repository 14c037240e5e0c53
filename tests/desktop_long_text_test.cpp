// Long texts in a pane on the desktop (Qt offscreen): a result of tens of
// thousands of coloured lines, or a paragraph of half a million characters
// without a line break, is shown laying out only what comes into sight,
// holding no more than its text, its formats and an index of its lines;
// and the keys move the caret by the lines the pane shows, as in a short
// text.

#include <gtest/gtest.h>
#include <malloc.h>

#include <QScrollBar>
#include <QTest>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of what is allocated (its allocator serves
// every malloc, so the C library's count stays empty).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "app/FrmLexaro.h"
#include "desktop/box_view.h"
#include "support/desktop_support.h"

namespace zuvo::desktop {
namespace {

using zuvo::testing::DesktopTest;
using zuvo::testing::qt;

// The memory the program holds allocated now, in bytes.
size_t allocatedBytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 m = ::mallinfo2();
  return m.uordblks + m.hblkhd;
#endif
}

class DesktopLongTextTest : public DesktopTest {
 protected:
  static void SetUpTestSuite() { qt(); }
  void SetUp() override {
    startDesktop(dir.path());
    main = &d->app().form<FrmLexaro>();
    view = d->viewOf(*main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }
  BoxView& pane() const { return *static_cast<BoxView*>(widget(main->RichTextBox3)); }

  // The range pane over the work area holding `t`, the Chinese part of
  // each line dark blue and its last word red and bold as the range query
  // colours them, the caret at `caret` and the focus in the pane. The text
  // is written while the pane is hidden, and shown by an event of its own:
  // the memory that event allocates is the view's. Returns it, in bytes.
  size_t show(const Text& t, int64_t caret) {
    RichTextBox& p = main->RichTextBox3;
    d->app().event([&] {
      p.Visible = false;
      p.setText(t);
      for (int64_t at = 0, n = Len(t); at < n;) {
        const int64_t slash = std::min(n, InStr(at + 1, t, u"/") == 0 ? n : InStr(at + 1, t, u"/") - 1);
        const int64_t end = InStr(at + 1, t, u"\r\n") == 0 ? n : InStr(at + 1, t, u"\r\n") - 1;
        if (slash < end) {
          p.setSelStart(at);
          p.setSelLength(slash - at);
          p.setSelColor(0xC00000);
          p.setSelStart(end - 6);
          p.setSelLength(6);
          p.setSelColorBold(0xFF, true);
        }
        at = end + 2;
      }
      p.Move(210.02f, 1310, 9490, 3650);
      p.ZOrder();
      p.setSelStart(caret);
      p.setSelLength(0);
    });
    const size_t before = allocatedBytes();
    d->app().event([&] {
      p.Visible = true;
      p.SetFocus();
    });
    const size_t taken = allocatedBytes() - before;
    QCoreApplication::processEvents();
    pane().viewport()->repaint();
    return taken;
  }
  // A key on the pane, as the keyboard sends it.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    ASSERT_EQ(QApplication::focusWidget(), &pane());
    QTest::keyClick(&pane(), k, mods);
  }
  int64_t caret() const { return main->RichTextBox3.SelStart(); }

  FrmLexaro* main = nullptr;
};

Text resultLines(int lines) {
  Text t;
  for (int i = 0; i < lines; ++i)
    t += u"这是第" + NumText(i) + u"个句子。/Esta es la frase número " + NumText(i) + u". grupo3\r\n";
  return t;
}

// The last lines of the result in sight at once, its start after Ctrl+Home:
// each time only the few blocks the screen shows (and those that tell the
// scroll bar's end) are laid out, and the view holds its copy of the text,
// its format runs and its index of lines, nothing a character beside them;
// emptied, it holds none of them.
TEST_F(DesktopLongTextTest, ALongResultShowsItsEndLayingOutOnlyWhatComesIntoSight) {
  const Text t = resultLines(40000);
  const int64_t laid = pane().layoutsMade(), characters = pane().charactersLaidOut();
  const size_t taken = show(t, Len(t));
  EXPECT_LE(pane().layoutsMade() - laid, 80) << "laid out beyond the screen";
  EXPECT_LE(pane().charactersLaidOut() - characters, 80 * 60) << "laid out beyond the screen";
  EXPECT_LE(taken, 2 * t.size() * sizeof(char16_t)) << "the view took " << taken << " bytes for a text of "
                                                    << t.size() * sizeof(char16_t);
  EXPECT_LE(pane().layoutsKept(), 600u);

  ASSERT_TRUE(pane().caretRect()) << "the caret at the end is in sight";
  EXPECT_TRUE(pane().viewport()->rect().contains(*pane().caretRect()));
  const std::vector<BoxView::ShownLine> lines = pane().shownLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().end, Len(t)) << "the last line shows";
  EXPECT_EQ(pane().firstShownLine() + static_cast<int64_t>(lines.size()), pane().lineCount());
  EXPECT_EQ(pane().verticalScrollBar()->value(), pane().verticalScrollBar()->maximum());
  EXPECT_TRUE(pane().verticalScrollBar()->isVisible());
  // The colours and weight of the last lines, drawn.
  const int64_t lastLine = Len(t) - 2 - Len(u"这是第39999个句子。/Esta es la frase número 39999. grupo3");
  EXPECT_EQ(pane().formatShownAt(lastLine).foreground().color(), QColor(0, 0, 0xC0));
  EXPECT_EQ(pane().formatShownAt(Len(t) - 3).fontWeight(), QFont::Bold);
  const QImage shot = pane().viewport()->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) red += shot.pixelColor(x, y) == QColor(Qt::red);
  EXPECT_GT(red, 0) << "the red words are drawn";

  const int64_t before = pane().layoutsMade();
  key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(pane().firstShownLine(), 0);
  EXPECT_EQ(pane().shownLines().front().start, 0);
  EXPECT_LE(pane().layoutsMade() - before, 40);

  // Emptied, the pane lets the long text's memory go.
  d->app().event([&] { main->RichTextBox3.setText(u""); });
  EXPECT_LE(pane().keptBytes(), 64u * 1024);
}

// A paragraph of more than half a million characters with no line break
// is laid out a piece at a time: its end shows at once, and the keys step
// through its lines.
TEST_F(DesktopLongTextTest, AParagraphWithoutALineBreakIsLaidOutAPieceAtATime) {
  Text t;
  for (int i = 0; i < 40000; ++i) t += u"palabra " + NumText(i) + u" ";
  const int64_t laid = pane().layoutsMade(), characters = pane().charactersLaidOut();
  show(t, Len(t));
  EXPECT_LE(pane().layoutsMade() - laid, 12) << "laid out beyond the screen";
  EXPECT_LE(pane().charactersLaidOut() - characters, 12 * 4096) << "laid out beyond the screen";
  ASSERT_TRUE(pane().caretRect()) << "the caret at the end is in sight";
  const std::vector<BoxView::ShownLine> lines = pane().shownLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().end, Len(t));
  EXPECT_EQ(pane().paragraphCount(), 1);
  // Every line wraps at the pane's width.
  for (const BoxView::ShownLine& l : lines) EXPECT_LE(l.rect.right(), pane().viewport()->geometry().right());

  // Up goes to the line above, Down back to the end; Home and End stay on
  // the line.
  key(Qt::Key_Up);
  const BoxView::ShownLine above = lines[lines.size() - 2];
  EXPECT_GE(caret(), above.start);
  EXPECT_LE(caret(), above.end);
  key(Qt::Key_Home);
  EXPECT_EQ(caret(), above.start);
  key(Qt::Key_End);
  EXPECT_EQ(caret(), above.end - 1) << "before the blank the line breaks at";
  key(Qt::Key_Down);
  EXPECT_GE(caret(), lines.back().start);
  key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(pane().shownLines().front().start, 0);
  EXPECT_LE(pane().layoutsMade() - laid, 24);
  EXPECT_LE(pane().charactersLaidOut() - characters, 24 * 4096);
}

// The keys on a pane of wrapped paragraphs: Home and End of the line shown,
// Up and Down by the lines shown, Left and Right over a line break (CR LF,
// two characters), Ctrl with the arrows by words, PageDown and PageUp by a
// screen of lines, Ctrl+End and Ctrl+Home; Shift selects.
TEST_F(DesktopLongTextTest, TheKeysMoveTheCaretByTheLinesThePaneShows) {
  Text t;
  for (int i = 0; i < 60; ++i) {
    for (int w = 0; w < 30; ++w) t += u"palabra" + NumText(w) + (w + 1 < 30 ? u" " : u"");
    t += u"\r\n";
  }
  show(t, 0);
  ASSERT_TRUE(pane().wraps());
  std::vector<BoxView::ShownLine> lines = pane().shownLines();
  ASSERT_GE(lines.size(), 6u);
  ASSERT_LT(lines[0].end, lines[1].end) << "the first paragraph wraps";
  const int64_t secondParagraph = Len(t) / 60;
  int firstLineOfSecond = 0;
  while (lines[firstLineOfSecond].start != secondParagraph) ++firstLineOfSecond;

  key(Qt::Key_End);
  EXPECT_EQ(caret(), lines[0].end - 1);
  key(Qt::Key_Home);
  EXPECT_EQ(caret(), 0);
  key(Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(caret(), Len(u"palabra0 "));
  for (int i = 0; i < firstLineOfSecond; ++i) key(Qt::Key_Down);
  EXPECT_GE(caret(), secondParagraph);
  EXPECT_LE(caret(), lines[firstLineOfSecond].end);
  key(Qt::Key_Home);
  EXPECT_EQ(caret(), secondParagraph);
  key(Qt::Key_Left);
  EXPECT_EQ(caret(), secondParagraph - 2) << "before the CR LF";
  key(Qt::Key_Right);
  EXPECT_EQ(caret(), secondParagraph);
  key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(caret(), secondParagraph - 2) << "a word back from a paragraph's start: the end of the one before";
  key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(caret(), secondParagraph - 2 - Len(u"palabra29"));
  key(Qt::Key_Up);
  EXPECT_LE(caret(), lines[firstLineOfSecond - 1].start);
  EXPECT_GE(caret(), lines[firstLineOfSecond - 2].start);
  key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(main->RichTextBox3.SelLength(), 1);
  EXPECT_EQ(pane().shownSelection().second - pane().shownSelection().first, 1);

  // A screen down and up again; the pane follows the caret.
  key(Qt::Key_Home, Qt::ControlModifier);
  const int64_t page = static_cast<int64_t>(pane().shownLines().size());
  key(Qt::Key_PageDown);
  EXPECT_GE(pane().shownLines().size(), 2u);
  const int64_t down = caret();
  EXPECT_GT(down, lines[page - 2].start) << "a screen of lines down";
  ASSERT_TRUE(pane().caretRect());
  key(Qt::Key_PageUp);
  EXPECT_LT(caret(), lines[1].end);
  key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(caret(), Len(t));
  ASSERT_TRUE(pane().caretRect());
  EXPECT_GT(pane().firstShownLine(), 0);
  key(Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(pane().firstShownLine(), 0);

  // A click on a word puts the caret there.
  lines = pane().shownLines();
  const QPoint at = lines[1].rect.topLeft() - pane().viewport()->pos() + QPoint(2, lines[1].rect.height() / 2);
  QTest::mouseClick(pane().viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(caret(), lines[1].start);
}

// A box of one line that does not wrap scrolls sideways to keep its caret
// in sight, five pixels clear of its edge, and back to its start.
TEST_F(DesktopLongTextTest, AOneLineBoxScrollsSidewaysToItsCaret) {
  // The word panel's head-word box, shown as the panel shows it.
  TextBox& head = main->Text102;
  ASSERT_FALSE(head.MultiLine);
  auto& box = *static_cast<BoxView*>(widget(head));
  Text t;
  for (int i = 0; i < 200; ++i) t += u"palabra" + NumText(i) + u" ";
  d->app().event([&] {
    head.Move(220.02f, 1320, 4720, 350);
    head.ZOrder();
    head.Visible = true;
    head.SetFocus();
    head.setText(t);
    head.setSelStart(Len(t));
  });
  ASSERT_FALSE(box.wraps());
  EXPECT_EQ(box.lineCount(), 1);
  ASSERT_TRUE(box.caretRect());
  const QRect port = box.viewport()->rect();
  EXPECT_TRUE(port.contains(*box.caretRect())) << "the caret at the end is in sight";
  EXPECT_LE(box.caretRect()->right() + 5, port.right() + 1);
  EXPECT_GT(box.horizontalScrollBar()->value(), 0);
  EXPECT_EQ(box.shownLines().front().end, Len(t));
  QTest::keyClick(&box, Qt::Key_Home);
  EXPECT_EQ(head.SelStart(), 0);
  EXPECT_EQ(box.horizontalScrollBar()->value(), 0);
  ASSERT_TRUE(box.caretRect());
  EXPECT_EQ(box.caretRect()->left(), box.shownLines().front().rect.left() - box.viewport()->x());
}

}  // namespace
}  // namespace zuvo::desktop
