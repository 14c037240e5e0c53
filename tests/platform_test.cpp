// The control and window model: Change only on a real change, nested and
// synchronous; caret and selection rules; formats of rich text; the window
// registry; user gestures on hidden, disabled and covered controls.

#include <gtest/gtest.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/design.h"
#include "platform/heap.h"
#include "platform/grid.h"
#include "platform/rich_text_box.h"
#include "support/test_support.h"

namespace zuvo {
namespace {

using testing::Program;
using testing::TempDir;

// A small window with the kinds of controls the handlers use.
class Probe : public Window {
 public:
  explicit Probe(Application& app) : Window(app, "Probe") {
    static constexpr DesignRow design[] = {
        {.name = "Text1", .left = 100, .top = 100, .width = 2000, .height = 300, .text = u"start"},
        {.name = "Text2", .left = 100, .top = 500, .width = 2000, .height = 300},
        {.name = "Rich1", .left = 100, .top = 900, .width = 4000, .height = 1000},
        {.name = "Cover", .left = 100, .top = 900, .width = 4000, .height = 1000, .visible = false},
        {.name = "Label1", .left = 3000, .top = 100, .width = 500, .height = 200, .text = u"L"},
        {.name = "Command1", .left = 3000, .top = 500, .width = 800, .height = 300, .text = u"&OK"},
    };
    applyDesign(*this, design);
    Text1.Change = [this] { log += u"T1(" + Text1.text() + u")"; };
    Text2.Change = [this] {
      log += u"T2(" + Text2.text() + u")";
      // A handler that writes its own box runs once more, nested.
      if (Text2.text().find(u'?') != Text::npos) Text2.setText(ReplaceAll(Text2.text(), u"?", u"ň"));
    };
    Label1.Change = [this] { log += u"L1"; };
    Command1.Click = [this] {
      log += u"C1";
      Text1.setText(u"clicked");
    };
    Text1.GotFocus = [this] { log += u"+T1"; };
    Text1.LostFocus = [this] { log += u"-T1"; };
    Text2.GotFocus = [this] { log += u"+T2"; };
    Rich1.KeyPress = [this](int& ascii) {
      if (ascii == 'x') ascii = 0;  // swallowed
      if (ascii == 'q') ascii = 'Q';
    };
  }
  TextBox Text1{*this, "Text1"};
  TextBox Text2{*this, "Text2"};
  RichTextBox Rich1{*this, "Rich1"};
  TextBox Cover{*this, "Cover"};
  Label Label1{*this, "Label1"};
  CommandButton Command1{*this, "Command1"};
  Text log;
};

class PlatformTest : public ::testing::Test {
 protected:
  TempDir dir;
  Program p{dir.path()};
  Probe& w() { return p.form<Probe>(); }
};

TEST_F(PlatformTest, DesignTextsRunNothingAndWritesRunChangeOnlyOnARealChange) {
  EXPECT_EQ(w().Text1.text(), u"start");
  EXPECT_EQ(w().log, u"");
  w().Text1.setText(u"start");
  EXPECT_EQ(w().log, u"");
  w().Text1.setText(u"next");
  w().Label1.setCaption(u"L");
  w().Label1.setCaption(u"M");
  EXPECT_EQ(w().log, u"T1(next)L1");
}

TEST_F(PlatformTest, AHandlerThatRewritesItsOwnBoxRunsAgainNested) {
  w().Text2.setText(u"a?b?");
  EXPECT_EQ(w().Text2.text(), u"aňbň");
  EXPECT_EQ(w().log, u"T2(a?b?)T2(aňbň)");
}

TEST_F(PlatformTest, CaretAndSelectionRules) {
  TextBox& t = w().Text1;
  t.setText(u"hello world");
  t.setSelStart(6);
  t.setSelLength(100);  // clamped at the end
  EXPECT_EQ(t.SelLength(), 5);
  EXPECT_EQ(t.SelText(), u"world");
  t.setSelText(u"there");
  EXPECT_EQ(t.text(), u"hello there");
  EXPECT_EQ(t.SelStart(), 11);
  EXPECT_EQ(t.SelLength(), 0);
  t.setSelStart(-5);
  EXPECT_EQ(t.SelStart(), 0);
  t.setSelStart(99);
  EXPECT_EQ(t.SelStart(), 11);
  // A write of a different text puts the caret at 0; the same text keeps it.
  t.setSelStart(4);
  t.setText(u"hello there");
  EXPECT_EQ(t.SelStart(), 4);
  t.setText(u"other");
  EXPECT_EQ(t.SelStart(), 0);
}

TEST_F(PlatformTest, ButtonValueRunsClickAtOnce) {
  w().Command1.setValue(true);
  EXPECT_EQ(w().log, u"C1T1(clicked)");
}

TEST_F(PlatformTest, RichTextFormatsFollowSelectionAndResetOnANewText) {
  RichTextBox& r = w().Rich1;
  r.setText(u"abc def");
  r.setSelStart(4);
  r.setSelLength(3);
  r.setSelColor(255);
  r.setSelBold(true);
  EXPECT_EQ(r.formatAt(3).colour, kWindowText);
  EXPECT_EQ(r.formatAt(4).colour, 255u);
  EXPECT_TRUE(r.formatAt(6).bold);
  // An empty selection sets the format of what is written next.
  r.setSelStart(0);
  r.setSelColor(192);
  r.setSelText(u"XY");
  EXPECT_EQ(r.text(), u"XYabc def");
  EXPECT_EQ(r.formatAt(0).colour, 192u);
  EXPECT_EQ(r.formatAt(1).colour, 192u);
  EXPECT_EQ(r.formatAt(2).colour, kWindowText);
  // Writing the same text keeps the formats, a different one drops them.
  r.setText(u"XYabc def");
  EXPECT_EQ(r.formatAt(0).colour, 192u);
  r.setText(u"new");
  EXPECT_EQ(r.formatAt(0).colour, kWindowText);
}

// Colour and boldness set in one call leave the same formats as the two
// setters one after the other: over a selection across runs, and at a caret
// for what is written there next.
TEST_F(PlatformTest, ColourAndBoldAtOnceEqualTheTwoSettersInTurn) {
  RichTextBox& r = w().Rich1;
  auto run = [&](bool together) {
    r.setText(u"");
    r.setText(u"abcdefgh");
    r.setSelStart(2);
    r.setSelLength(3);
    r.setSelColor(192);  // a run of another colour under part of the selection
    r.setSelStart(1);
    r.setSelLength(5);
    if (together) {
      r.setSelColorBold(255, true);
    } else {
      r.setSelColor(255);
      r.setSelBold(true);
    }
    r.setSelStart(6);
    if (together) {
      r.setSelColorBold(kWindowText, false);
    } else {
      r.setSelColor(kWindowText);
      r.setSelBold(false);
    }
    r.setSelText(u"XY");
    return r.formats();
  };
  const FormatRuns inTurn = run(false);
  const FormatRuns atOnce = run(true);
  EXPECT_EQ(atOnce, inTurn);
  EXPECT_EQ(r.text(), u"abcdefXYgh");
  EXPECT_EQ(r.formatAt(5).colour, 255u);
  EXPECT_TRUE(r.formatAt(5).bold);
  EXPECT_EQ(r.formatAt(6).colour, kWindowText);
  EXPECT_FALSE(r.formatAt(6).bold);
}

TEST_F(PlatformTest, SpanAndUpTo) {
  RichTextBox& r = w().Rich1;
  r.setText(u"uno dos\r\ntres");
  // Span forward, negated: up to the first character of the set.
  r.setSelStart(4);
  r.Span(u"\r", true, true);
  EXPECT_EQ(r.SelText(), u"dos");
  r.setSelStart(10);
  r.Span(u"/", true, true);
  EXPECT_EQ(r.SelText(), u"res");  // to the end of the text
  // UpTo backward, not negated: just after the nearest blank before the caret.
  r.setSelStart(6);
  r.UpTo(u" ", false, false);
  EXPECT_EQ(r.SelStart(), 4);
  r.setSelStart(4);
  r.UpTo(u" ", false, false);
  EXPECT_EQ(r.SelStart(), 4);  // the character before it is a blank
  r.setSelStart(2);
  r.UpTo(u" ", false, false);
  EXPECT_EQ(r.SelStart(), 0);
}

TEST_F(PlatformTest, SetFocusOnAHiddenOrDisabledControlDoesNothing) {
  w().Show();
  w().Text1.SetFocus();
  w().Text2.Visible = false;
  w().Text2.SetFocus();
  EXPECT_TRUE(w().Text1.hasFocus());
  w().Text2.Visible = true;
  w().Text2.Enabled = false;
  w().Text2.SetFocus();
  EXPECT_TRUE(w().Text1.hasFocus());
  w().Text2.Enabled = true;
  w().Text2.SetFocus();
  EXPECT_EQ(w().log, u"+T1-T1+T2");
}

TEST_F(PlatformTest, HidingTheFocusedControlMovesTheFocusToTheNextTabStop) {
  w().Show();
  w().Text2.SetFocus();
  w().log.clear();
  p.event([&] { w().Text2.Visible = false; });
  EXPECT_TRUE(w().Rich1.hasFocus());  // the next in tab order after Text2
  p.event([&] {
    w().Rich1.Enabled = false;
    w().Cover.Visible = false;
  });
  EXPECT_TRUE(w().Command1.hasFocus());
  p.event([&] { w().Command1.Visible = false; });
  EXPECT_TRUE(w().Text1.hasFocus());  // none after it: round to the first
  EXPECT_EQ(w().log, u"+T1");
}

TEST_F(PlatformTest, TypingRunsKeyEventsChangeAndHonoursKeyPress) {
  w().Show();
  Text keys;
  RichTextBox& r = w().Rich1;
  r.KeyDown = [&](int& code, int) { keys += u"d" + NumText(code); };
  r.KeyUp = [&](int& code, int shift) { keys += u"u" + NumText(code) + u"/" + NumText(shift); };
  int changes = 0;
  r.Change = [&] { ++changes; };
  ASSERT_TRUE(p.user().type(r, u"axq"));
  EXPECT_EQ(r.text(), u"aQ");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(keys, u"d65u65/0d88u88/0d81u81/0");
  keys.clear();
  ASSERT_TRUE(p.user().ctrlKey(r, 'e'));
  EXPECT_EQ(keys, u"d69u69/2");
  EXPECT_EQ(r.text(), u"aQ");
  ASSERT_TRUE(p.user().pressKey(r, kKeyBack));
  EXPECT_EQ(r.text(), u"a");
  ASSERT_TRUE(p.user().pressKey(r, kKeyReturn));
  EXPECT_EQ(r.text(), u"a\r\n");
}

TEST_F(PlatformTest, HiddenDisabledOrCoveredControlsGetNoUserEvents) {
  w().Show();
  EXPECT_TRUE(p.user().click(w().Command1));
  w().log.clear();
  w().Command1.Enabled = false;
  EXPECT_FALSE(p.user().click(w().Command1));
  w().Text2.Visible = false;
  EXPECT_FALSE(p.user().type(w().Text2, u"x"));
  // A box above the pane hides it from the user.
  EXPECT_TRUE(p.user().type(w().Rich1, u"a"));
  w().Cover.Visible = true;
  EXPECT_FALSE(p.user().type(w().Rich1, u"b"));
  w().Rich1.ZOrder();
  EXPECT_TRUE(p.user().type(w().Rich1, u"c"));
  EXPECT_EQ(w().Rich1.text(), u"ac");
  EXPECT_EQ(w().log, u"");
}

TEST_F(PlatformTest, StackingOrderKeepsLabelsBehindBoxes) {
  w().Label1.ZOrder();
  const auto& order = w().stacking();
  const auto pos = [&](const Control& c) { return std::find(order.begin(), order.end(), &c) - order.begin(); };
  EXPECT_LT(pos(w().Label1), pos(w().Text1));
  w().Text1.ZOrder();
  EXPECT_EQ(order.back(), &w().Text1);
}

TEST_F(PlatformTest, ClickPlacesTheCaretThenFocusMouseAndClick) {
  w().Show();
  Text seen;
  TextBox& t = w().Text2;
  t.setText(u"abcdef");
  t.MouseDown = [&](int b, int, float, float) { seen += u"down" + NumText(b) + u"@" + NumText(t.SelStart()); };
  t.MouseUp = [&](int, int, float, float) { seen += u"up"; };
  t.Click = [&] { seen += u"click"; };
  t.DblClick = [&] { seen += u"dbl[" + t.SelText() + u"]"; };
  ASSERT_TRUE(p.user().click(t, 3));
  EXPECT_EQ(seen, u"down1@3upclick");
  t.setText(u"uno dos tres");
  seen.clear();
  ASSERT_TRUE(p.user().doubleClick(t, 5));
  EXPECT_EQ(seen, u"down1@5upclickdown1@4dbl[dos]up");
}

// A key presses a button as a key: its key events and Click, never its
// mouse events; a handler of the key that hides the button takes the press.
// A button that answers the mouse alone, with no Click, takes the key's
// press as a press of the left mouse button.
TEST_F(PlatformTest, AButtonPressedByAKeyRunsItsKeyEventsAndClickAndNoMouseEvent) {
  w().Show();
  CommandButton& b = w().Command1;
  Text seen;
  b.MouseDown = [&](int button, int shift, float, float) { seen += u"down" + NumText(button) + NumText(shift); };
  b.MouseUp = [&](int button, int shift, float, float) { seen += u"up" + NumText(button) + NumText(shift); };
  b.KeyDown = [&](int& code, int) { seen += u"d" + NumText(code); };
  b.KeyPress = [&](int& ascii) { seen += u"p" + NumText(ascii); };
  b.KeyUp = [&](int& code, int) { seen += u"u" + NumText(code); };
  struct Case {
    int key;
    const char16_t* seen;
  };
  for (const Case& c : {Case{' ', u"d32p32u32C1T1(clicked)"}, Case{kKeyReturn, u"d13p13u13C1T1(clicked)"},
                        Case{0, u"C1T1(clicked)"}}) {
    w().Text1.setText(u"");
    b.SetFocus();
    seen.clear();
    w().log.clear();
    ASSERT_TRUE(p.user().pressButton(b, c.key));
    EXPECT_EQ(seen + w().log, c.seen) << c.key;
  }
  b.KeyDown = [&](int&, int) { b.Visible = false; };
  w().log.clear();
  ASSERT_TRUE(p.user().pressButton(b, ' '));
  EXPECT_EQ(w().log.find(u"C1"), Text::npos);

  b.Visible = true;
  b.KeyDown = nullptr;
  b.Click = nullptr;
  for (const Case& c : {Case{' ', u"p32u32down10up10"}, Case{kKeyReturn, u"p13u13down10up10"}, Case{0, u"down10up10"}}) {
    seen.clear();
    ASSERT_TRUE(p.user().pressButton(b, c.key));
    EXPECT_EQ(seen, c.seen) << c.key;
    EXPECT_TRUE(b.hasFocus());
  }
  b.MouseUp = nullptr;
  seen.clear();
  ASSERT_TRUE(p.user().pressButton(b, ' '));
  EXPECT_EQ(seen, u"p32u32down10");
}

// Text an input method commits lands in its box, and the focus stays where
// it went meanwhile.
TEST_F(PlatformTest, ComposedTextIsTypedIntoItsBoxAndLeavesTheFocusAlone) {
  w().Show();
  w().Text1.setText(u"ab");
  w().Text1.setSelStart(1);
  w().Text2.SetFocus();
  w().log.clear();
  ASSERT_TRUE(p.user().typeComposed(w().Text1, u"说"));
  EXPECT_EQ(w().Text1.text(), u"a说b");
  EXPECT_TRUE(w().Text2.hasFocus());
  EXPECT_EQ(w().log, u"T1(a说b)");
  w().Text1.Visible = false;
  EXPECT_FALSE(p.user().typeComposed(w().Text1, u"x"));
}

// --- gestures one input event at a time, as the desktop sends them -------------

TEST_F(PlatformTest, PressDragAndReleaseSelectAndClickOnlyWhenReleasedOverTheControl) {
  w().Show();
  TextBox& t = w().Text2;
  t.setText(u"uno dos tres");
  Text seen;
  t.MouseDown = [&](int b, int s, float x, float y) {
    seen += u"down" + NumText(b) + u"/" + NumText(s) + u"@" + NumText(x) + u"," + NumText(y) + u"[" +
            NumText(t.SelStart()) + u"]";
  };
  t.MouseUp = [&](int b, int, float, float) { seen += u"up" + NumText(b) + u"[" + t.SelText() + u"]"; };
  t.Click = [&] { seen += u"click"; };
  t.DblClick = [&] { seen += u"dbl[" + t.SelText() + u"]"; };
  User& u = p.user();
  const User::Mouse left{1, 0, 30, 45};

  // A drag forward, then one backward from a new press.
  ASSERT_TRUE(u.mouseDown(t, left, 4));
  ASSERT_TRUE(u.mouseMove(t, left, 6));
  EXPECT_EQ(t.SelText(), u"do");
  ASSERT_TRUE(u.mouseUp(t, left, 7));
  EXPECT_EQ(seen, u"down1/0@30,45[4]up1[dos]click");
  seen.clear();
  ASSERT_TRUE(u.mouseDown(t, left, 7));
  ASSERT_TRUE(u.mouseUp(t, left, 0));
  EXPECT_EQ(t.SelStart(), 0);
  EXPECT_EQ(t.SelText(), u"uno dos");
  // Shift with a press extends the selection from its anchor.
  ASSERT_TRUE(u.mouseDown(t, {1, kShiftMask, 30, 45}, 12));
  EXPECT_EQ(t.SelText(), u" tres");

  // Released outside the box, or with the right button: no Click.
  seen.clear();
  ASSERT_TRUE(u.mouseDown(t, left, 2));
  ASSERT_TRUE(u.mouseUp(t, {1, 0, t.Width + 10, 45}, 2));
  ASSERT_TRUE(u.mouseDown(t, {2, 0, 30, 45}, 2));
  ASSERT_TRUE(u.mouseUp(t, {2, 0, 30, 45}, 2));
  EXPECT_EQ(seen, u"down1/0@30,45[2]up1[]down2/0@30,45[2]up2[]");

  // A double click: the second press selects the word, its release clicks nothing.
  seen.clear();
  ASSERT_TRUE(u.mouseDown(t, left, 5));
  ASSERT_TRUE(u.mouseUp(t, left, 5));
  ASSERT_TRUE(u.mouseDoubleClick(t, left, 5));
  ASSERT_TRUE(u.mouseMove(t, left, 6));
  ASSERT_TRUE(u.mouseUp(t, left, 6));
  EXPECT_EQ(seen, u"down1/0@30,45[5]up1[]clickdown1/0@30,45[4]dbl[dos]up1[dos]");

  // Gestures on a hidden box do nothing.
  t.Visible = false;
  EXPECT_FALSE(u.mouseDown(t, left, 1));
  EXPECT_FALSE(u.mouseUp(t, left, 1));
}

TEST_F(PlatformTest, AMoveWithoutAHandlerOrASelectionIsNoEvent) {
  w().Show();
  int events = 0;
  p.app().afterEvent = [&] { ++events; };
  TextBox& t = w().Text1;
  ASSERT_TRUE(p.user().mouseMove(t, {0, 0, 10, 10}));
  EXPECT_EQ(events, 0);
  Text seen;
  t.MouseMove = [&](int b, int, float x, float) { seen += NumText(b) + u"@" + NumText(x); };
  ASSERT_TRUE(p.user().mouseMove(t, {0, 0, 10, 10}));
  EXPECT_EQ(seen, u"0@10");
  EXPECT_EQ(events, 1);
  p.app().afterEvent = nullptr;
}

TEST_F(PlatformTest, NavigationKeysMoveTheCaretOrExtendTheSelectionFromItsAnchor) {
  w().Show();
  TextBox& t = w().Text1;
  t.setText(u"hello world");
  Text keys;
  t.KeyDown = [&](int& code, int shift) { keys += u"d" + NumText(code) + u"/" + NumText(shift); };
  t.KeyUp = [&](int& code, int) { keys += u"u" + NumText(code); };
  struct Step {
    int key, shift;
    int64_t to;
    int64_t selStart, selLength;
  };
  const Step steps[] = {
      {kKeyRight, 0, 5, 5, 0},
      {kKeyLeft, kShiftMask, 3, 3, 2},   // anchor at 5
      {kKeyHome, kShiftMask, 0, 0, 5},
      {kKeyRight, kShiftMask, 8, 5, 3},  // crosses the anchor
      {kKeyDown, 0, 11, 11, 0},          // the view's layout decides where Down goes
      {kKeyUp, kShiftMask, 99, 11, 0},   // clamped at the end
  };
  for (const Step& s : steps) {
    ASSERT_TRUE(p.user().navigate(t, s.key, s.shift, s.to));
    EXPECT_EQ(t.SelStart(), s.selStart) << "to " << s.to;
    EXPECT_EQ(t.SelLength(), s.selLength) << "to " << s.to;
  }
  EXPECT_EQ(keys.substr(0, 17), u"d39/0u39d37/1u37d");
  EXPECT_TRUE(t.hasFocus());
}

// A table of three rows for grids.
class ThreeRows : public GridSource {
 public:
  int64_t gridRows() override { return 3; }
  int64_t gridCols() override { return 1; }
  Text gridCell(int64_t row, int64_t) override { return u"row" + NumText(row); }
  TextView gridCellView(int64_t, int64_t) override { return u"row"; }
  int64_t gridColumn(const Text& field) override { return field == u"字段1" ? 0 : -1; }
};

TEST_F(PlatformTest, GridsMoveTheirRowByClickAndKeyAndTakeTypedKeysWithoutWriting) {
  ThreeRows rows;
  DataGrid g(w(), "Grid1");
  g.Left = 100, g.Top = 2500, g.Width = 3000, g.Height = 1500;
  g.bind(&rows);
  g.DataField = u"字段1";
  w().Show();
  Text seen;
  g.RowColChange = [&] { seen += u"row" + NumText(g.Row()); };
  g.Click = [&] { seen += u"click"; };
  g.KeyPress = [&](int& ascii) { seen += u"key" + NumText(ascii); };
  ASSERT_TRUE(p.user().mouseDown(g, {1, 0, 50, 400}, 2));
  ASSERT_TRUE(p.user().mouseUp(g, {1, 0, 50, 400}));
  ASSERT_TRUE(p.user().navigate(g, kKeyDown, 0, 7));  // past the last row: stays on it
  ASSERT_TRUE(p.user().navigate(g, kKeyUp, 0, 1));
  ASSERT_TRUE(p.user().typeKeys(g, u"ab"));
  EXPECT_EQ(seen, u"row2clickrow1key97key98");
  EXPECT_TRUE(g.hasFocus());
  EXPECT_EQ(g.cell(1), u"row1");
  EXPECT_FALSE(p.user().type(g, u"x"));  // not a text box
}

TEST_F(PlatformTest, TabFollowsTheTabOrderOverControlsThatCanTakeTheFocus) {
  w().Show();
  // Command1 comes first in tab order; Text2 and Cover are hidden, Label1
  // takes no focus.
  w().Command1.TabIndex = 0;
  w().Text2.Visible = false;
  w().Text1.SetFocus();
  std::vector<const Control*> seen;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(p.user().tab(w()));
    seen.push_back(w().focused());
  }
  const std::vector<const Control*> forward = {&w().Rich1, &w().Command1, &w().Text1};
  EXPECT_EQ(seen, forward);
  ASSERT_TRUE(p.user().tab(w(), true));
  EXPECT_EQ(w().focused(), &w().Command1);
  w().Hide();
  EXPECT_FALSE(p.user().tab(w()));
}

// TabIndex is a place in the window's tab order: setting it moves the control
// there, the controls in between move one place along, and no two share one.
TEST_F(PlatformTest, SettingATabIndexMovesTheControlThereAndTheOthersKeepTheirOrder) {
  Probe& pr = w();
  const auto places = [&] {
    std::vector<int> v;
    for (const Control* c : std::initializer_list<const Control*>{&pr.Text1, &pr.Text2, &pr.Rich1, &pr.Cover,
                                                                   &pr.Label1, &pr.Command1})
      v.push_back(c->TabIndex);
    return v;
  };
  EXPECT_EQ(places(), (std::vector<int>{0, 1, 2, 3, 4, 5}));  // in declaration order
  pr.Command1.TabIndex = 1;                                    // forward, past the ones between
  EXPECT_EQ(places(), (std::vector<int>{0, 2, 3, 4, 5, 1}));
  pr.Text1.TabIndex = 4;  // back
  EXPECT_EQ(places(), (std::vector<int>{4, 1, 2, 3, 5, 0}));
  pr.Rich1.TabIndex = 99;  // past the end: the last place
  EXPECT_EQ(places(), (std::vector<int>{3, 1, 5, 2, 4, 0}));
  pr.Rich1.TabIndex = -1;  // before the start: the first
  EXPECT_EQ(places(), (std::vector<int>{4, 2, 0, 3, 5, 1}));
}

// The screen tells which controls would show the focus: Tab passes over the
// others both ways, yet goes on from the focused control even when it is one.
TEST_F(PlatformTest, TabPassesOverControlsTheScreenCannotShowTheFocusOn) {
  w().Show();
  w().Command1.TabIndex = 0;
  w().Text2.Visible = false;
  w().Text1.SetFocus();
  const auto seen = [&](const Control& c) { return &c != &w().Rich1; };
  ASSERT_TRUE(p.user().tab(w(), false, seen));
  EXPECT_EQ(w().focused(), &w().Command1);
  ASSERT_TRUE(p.user().tab(w(), true, seen));
  EXPECT_EQ(w().focused(), &w().Text1);
  w().Rich1.SetFocus();
  ASSERT_TRUE(p.user().tab(w(), false, seen));
  EXPECT_EQ(w().focused(), &w().Command1);
}

// --- windows -------------------------------------------------------------------

class Counted : public Window {
 public:
  explicit Counted(Application& app) : Window(app, "Counted") { ++created; }
  void Form_Load() override {
    ++loads;
    Text1.setText(u"loaded");
  }
  void Form_Unload(int&) override { ++unloads; }
  TextBox Text1{*this, "Text1"};
  static inline int created = 0, loads = 0, unloads = 0;
};

TEST_F(PlatformTest, WindowsExistOnceLoadOnFirstAccessAndStartAfreshAfterUnload) {
  Counted::created = Counted::loads = Counted::unloads = 0;
  EXPECT_FALSE(p.app().isLoaded<Counted>());
  p.app().unload<Counted>();  // not loaded: nothing
  EXPECT_EQ(Counted::unloads, 0);
  EXPECT_FALSE(p.app().visible<Counted>());  // asking does not load it
  EXPECT_FALSE(p.app().isLoaded<Counted>());
  EXPECT_EQ(Counted::loads, 0);
  EXPECT_EQ(p.form<Counted>().Text1.text(), u"loaded");
  EXPECT_EQ(Counted::loads, 1);
  EXPECT_FALSE(p.app().visible<Counted>());  // loaded, not shown
  p.form<Counted>().Text1.setText(u"changed");
  p.form<Counted>().Show();
  EXPECT_TRUE(p.app().visible<Counted>());
  p.form<Counted>().Hide();
  EXPECT_EQ(p.form<Counted>().Text1.text(), u"changed");  // hidden, still loaded
  p.app().unload<Counted>();
  EXPECT_EQ(Counted::unloads, 1);
  EXPECT_EQ(p.form<Counted>().Text1.text(), u"loaded");
  EXPECT_EQ(Counted::created, 2);
}

TEST_F(PlatformTest, AWindowMayUnloadItselfInsideItsOwnHandler) {
  Counted::unloads = 0;
  auto& c = p.form<Counted>();
  c.Text1.Change = [&] { p.app().unload<Counted>(); };
  EXPECT_TRUE(p.event([&] {
    c.Text1.setText(u"bye");
    EXPECT_EQ(c.Text1.text(), u"bye");  // still alive until the event ends
  }));
  EXPECT_EQ(Counted::unloads, 1);
  EXPECT_FALSE(p.app().isLoaded<Counted>());
}

TEST_F(PlatformTest, EndStopsTheProgramAtOnce) {
  Text after;
  EXPECT_FALSE(p.event([&] {
    w().Text1.Change = [&] { p.app().End(); };
    w().Text1.setText(u"end");
    after = u"not reached";
  }));
  EXPECT_EQ(after, u"");
  EXPECT_TRUE(p.app().ended());
  EXPECT_FALSE(p.event([] {}));
}

TEST_F(PlatformTest, MessageBoxesAndFileDialogsGoThroughTheDialogService) {
  p.app().msgBox(u"hola", u" ZORVEK");
  ASSERT_EQ(p.dialogs().messages.size(), 1u);
  EXPECT_EQ(p.dialogs().messages[0], (MessageRecord{u"hola", u" ZORVEK"}));
  CommonDialog d(w(), "CommonDialog9");
  d.DialogTitle = u"打开";
  d.Filter = u"文本文件 (*.TXT)|*.TXT";
  p.dialogs().fileAnswers.push_back(u"/tmp/a.txt");
  d.ShowOpen();
  EXPECT_EQ(d.FileName, u"/tmp/a.txt");
  d.ShowOpen();  // cancelled
  EXPECT_EQ(d.FileName, u"");
  EXPECT_EQ(p.dialogs().fileDialogs[0], (MessageRecord{u"打开", u"文本文件 (*.TXT)|*.TXT"}));
}

TEST_F(PlatformTest, RichTextFilesRoundTripThroughTheBox) {
  RichTextBox& r = w().Rich1;
  r.setText(u"línea uno\r\nseňal");
  r.setSelStart(0);
  r.setSelLength(5);
  r.setSelColor(255);
  const auto file = dir.path() / "out.txt";
  r.SaveFile(file);
  r.setText(u"");
  int changes = 0;
  r.Change = [&] { ++changes; };
  r.LoadFile(file);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(r.text(), u"línea uno\r\nseňal");
  EXPECT_EQ(r.formatAt(4).colour, 255u);
  EXPECT_EQ(r.formatAt(5).colour, kWindowText);
  EXPECT_THROW(r.LoadFile(dir.path() / "missing.txt"), std::runtime_error);
}

TEST_F(PlatformTest, UnboundFlexGridHoldsItsOwnCells) {
  FlexGrid g(w(), "Grid1");
  EXPECT_EQ(g.Rows(), 2);
  g.setTextMatrix(1, 1, u"x");
  EXPECT_EQ(g.TextMatrix(1, 1), u"x");
  EXPECT_EQ(g.TextMatrix(5, 5), u"");
}


// --- the busy sign --------------------------------------------------------------

// A store whose closing save waits for another program.
struct WaitingStore : Pending {
  explicit WaitingStore(Application& app) : app(app) { app.addPending(*this); }
  ~WaitingStore() override { app.removePending(*this); }
  bool commit() override {
    if (waitAtCommit) waitAtCommit();
    return false;
  }
  void savePending() override {}
  void rollback() override {}
  Application& app;
  std::function<void()> waitAtCommit;
};

// A wait shows the busy sign once it has lasted the sign's delay, counted
// from that wait's own start, not from the event's first wait; the waits of
// the event's closing save (a box written in the event is saved as it ends)
// are shown as the body's are; a wait outside any event shows nothing. The
// sign goes when the event ends.
TEST_F(PlatformTest, AWaitShowsTheBusySignOnceItHasLastedTheDelayCountedFromItsOwnStart) {
  using namespace std::chrono_literals;
  using Clock = std::chrono::steady_clock;
  enum class Where { Body, Closing, Outside };
  struct Case {
    const char* name;
    Where where;
    std::function<void(Application&)> waits;
    bool shown;
  };
  const auto turn = [](Application& app, Clock::duration age) { app.waiting(Clock::now() - age); };
  for (const Case& c : {
           Case{"a wait as long as the delay", Where::Body, [&](Application& a) { turn(a, 1100ms); }, true},
           Case{"a wait shorter than the delay", Where::Body, [&](Application& a) { turn(a, 900ms); }, false},
           Case{"two short waits with work between them", Where::Body,
                [&](Application& a) {
                  turn(a, 900ms);
                  std::this_thread::sleep_for(200ms);  // work between the waits
                  turn(a, 0ms);
                },
                false},
           Case{"a wait of the event's closing save", Where::Closing, [&](Application& a) { turn(a, 1100ms); }, true},
           Case{"a short wait of the event's closing save", Where::Closing, [&](Application& a) { turn(a, 900ms); },
                false},
           Case{"a wait outside any event", Where::Outside, [&](Application& a) { turn(a, 1100ms); }, false},
       }) {
    SCOPED_TRACE(c.name);
    Application& app = p.app();
    app.busyAfter = 1s;
    WaitingStore store(app);
    std::vector<std::pair<bool, bool>> heard;  // on, once the event had returned
    bool returned = false;
    app.onBusy = [&](bool on) { heard.emplace_back(on, returned); };
    if (c.where == Where::Closing) store.waitAtCommit = [&] { c.waits(app); };
    if (c.where == Where::Outside) {
      c.waits(app);
    } else {
      p.event([&] {
        if (c.where == Where::Body) c.waits(app);
      });
    }
    returned = true;
    store.waitAtCommit = nullptr;
    if (c.shown) {
      EXPECT_EQ(heard, (std::vector<std::pair<bool, bool>>{{true, false}, {false, false}}));
    } else {
      EXPECT_TRUE(heard.empty());
    }
    EXPECT_FALSE(app.busy());
    app.onBusy = nullptr;
  }
}

// --- a failed save -------------------------------------------------------------

// A store in miniature: a write marks the event a save, and its commit can
// be made to fail as a full disk fails it.
struct FakeStore : Pending {
  explicit FakeStore(Application& app) : app(app) { app.addPending(*this); }
  ~FakeStore() override { app.removePending(*this); }
  bool commit() override {
    if (failCommit) throw std::runtime_error("disk I/O error");
    return std::exchange(wrote, false);
  }
  void savePending() override {}
  void rollback() override { wrote = false; }
  void write() {
    app.eventSaves();
    wrote = true;
  }
  Application& app;
  bool wrote = false;
  bool failCommit = false;
};

class FailedSaveTest : public PlatformTest {
 protected:
  // Changes every kind of state a user sees, each through the platform's own
  // writes, as a save handler switches the window before its store fails.
  void switchTheWindow() {
    Probe& pr = w();
    pr.Text1.setText(u"typed");
    pr.Text1.setSelStart(2);
    pr.Rich1.setText(u"rich text");
    pr.Rich1.setSelStart(5);
    pr.Rich1.setSelLength(4);
    pr.Rich1.setSelColorBold(255, true);
    pr.Rich1.setSelText(u"words");
    pr.Label1.setCaption(u"changed");
    pr.Command1.Caption = u"保—存";
    pr.Command1.Enabled = false;
    pr.Text2.Visible = false;
    pr.Text2.Move(1, 2, 3, 4);
    pr.Text2.BackColor = 255;
    pr.Label1.ZOrder(1);
    pr.Rich1.SetFocus();
  }
  FakeStore store{p.app()};
};

TEST_F(FailedSaveTest, EveryChangeOfAFailedSaveIsPutBackWithoutAnyHandlerRunning) {
  struct Case {
    const char* name;
    std::function<void(FakeStore&)> fail;  // after the window has been switched
  };
  for (const Case& c : {Case{"a write that throws", [](FakeStore& s) {
                               s.write();
                               throw std::runtime_error("database or disk is full");
                             }},
                        Case{"a commit that fails at the end of the event", [](FakeStore& s) {
                               s.write();
                               s.failCommit = true;
                             }},
                        Case{"a save that fails before it writes", [](FakeStore&) {
                               throw SaveFailed("批量添加失败，未存入任何记录");
                             }}}) {
    SCOPED_TRACE(c.name);
    w().Text1.SetFocus();
    const testing::WindowState before = testing::windowState(p.app());
    const size_t messages = p.dialogs().messages.size();
    Text logged;
    p.event([&] {
      switchTheWindow();
      logged = w().log;
      c.fail(store);
    });
    store.failCommit = false;
    EXPECT_EQ(testing::differences(before, testing::windowState(p.app())), "");
    EXPECT_EQ(w().log, logged);  // nothing ran as the window went back
    ASSERT_EQ(p.dialogs().messages.size(), messages + 1);
    w().log.clear();
  }
}

// A box keeps what each change of an event replaced, not its whole text:
// any mix of typing over selections, whole writes (one read from the box
// itself among them), formats given to a range or to the caret, goes back
// exactly, the typing format at the caret included; so do changes made
// while the journal pauses for a window's loading to a box the event had
// changed before, and more changes in one event than the box holds.
TEST_F(FailedSaveTest, AnyMixOfChangesInOneEventGoesBackExactly) {
  std::mt19937 random(20261213);
  auto below = [&](int64_t n) { return n <= 0 ? int64_t{0} : static_cast<int64_t>(random() % static_cast<uint64_t>(n + 1)); };
  const Text words[] = {u"", u"a", u"西班牙", u"frase larga, ", u"\n"};
  auto change = [&](TextBox& box) {
    auto* rich = dynamic_cast<RichTextBox*>(&box);
    const Text& word = words[random() % std::size(words)];
    switch (random() % (rich ? 7 : 4)) {
      case 0:
      case 1:
        box.setSelStart(below(Len(box.text())));
        box.setSelLength(below(Len(box.text()) - box.SelStart()));
        box.setSelText(word);
        break;
      case 2:
        box.setText(word + box.text());
        break;
      case 3:  // a text read from the box itself
        box.setText(Text(TextView(box.text()).substr(static_cast<size_t>(below(Len(box.text()))))));
        break;
      case 4:
        box.setSelStart(below(Len(box.text())));
        box.setSelLength(below(Len(box.text()) - box.SelStart()));
        rich->setSelColorBold(static_cast<Colour>(random() % 3), random() % 2 == 0);
        break;
      case 5:  // the format of what is typed next at the caret
        box.setSelStart(below(Len(box.text())));
        rich->setSelFontSize(static_cast<float>(9 + random() % 3));
        break;
      case 6:
        rich->setDocument(RichDocument{word, FormatRuns(Len(word), rich->plainFormat())});
        break;
    }
  };
  // What the user sees of the rich box beyond the window's state: the
  // format the next typed character takes.
  auto caret = [&] {
    const RichTextBox& r = w().Rich1;
    return std::tuple(r.SelColor(), r.SelBold(), r.SelFontSize());
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    p.event([&] {
      for (int i = 0; i < 4; ++i) change(i % 2 ? static_cast<TextBox&>(w().Rich1) : w().Text1);
    });
    const testing::WindowState before = testing::windowState(p.app());
    const auto caretBefore = caret();
    p.event([&] {
      const int changes = static_cast<int>(random() % 12);
      for (int i = 0; i < changes; ++i) {
        change(random() % 3 ? static_cast<TextBox&>(w().Rich1) : w().Text1);
      }
      store.write();
      throw std::runtime_error("disk I/O error");
    });
    ASSERT_EQ(testing::differences(before, testing::windowState(p.app())), "");
    ASSERT_EQ(caret(), caretBefore);
  }
  // A box the event changed, changed again while a window loads, and after.
  p.event([&] { w().Rich1.setText(u"before the event"); });
  const testing::WindowState before = testing::windowState(p.app());
  p.event([&] {
    RichTextBox& r = w().Rich1;
    r.setSelStart(6);
    r.setSelText(u"=");
    {
      EventJournal::Pause loading(p.app().journal());
      r.setSelStart(0);
      r.setSelLength(3);
      r.setSelText(u"西班牙语");
      r.setSelColorBold(255, true);
    }
    r.setSelStart(2);
    r.setSelText(u"··");
    store.write();
    throw std::runtime_error("disk I/O error");
  });
  EXPECT_EQ(testing::differences(before, testing::windowState(p.app())), "");
  // A box written piece by piece, with more changes in one event than its
  // text and formats hold.
  const testing::WindowState unwritten = testing::windowState(p.app());
  p.event([&] {
    RichTextBox& r = w().Rich1;
    for (int i = 0; i < 3000; ++i) {
      r.setSelStart(below(Len(r.text())));
      r.setSelLength(below(std::min<int64_t>(2, Len(r.text()) - r.SelStart())));
      if (i % 2)
        r.setSelText(words[random() % std::size(words)]);
      else
        r.setSelColorBold(static_cast<Colour>(random() % 5), random() % 2 == 0);
    }
    store.write();
    throw std::runtime_error("disk I/O error");
  });
  EXPECT_EQ(testing::differences(unwritten, testing::windowState(p.app())), "");
}

// Many changes in one event, to the text and to the formats, keep about as
// much as the box holds: past it the box keeps itself as the event found
// it, once, and a failed save still puts that back.
TEST_F(FailedSaveTest, ManyChangesInOneEventKeepAboutWhatTheBoxHolds) {
  w().Text1.Change = nullptr;
  Text start;
  for (int i = 0; i < 100; ++i) start += u"frase 西班牙 ";
  ASSERT_EQ(Len(start), 1000);
  for (TextBox* box : {&w().Text1, static_cast<TextBox*>(&w().Rich1)}) {
    SCOPED_TRACE(box->name());
    auto* rich = dynamic_cast<RichTextBox*>(box);
    p.event([&] { box->setText(start); });
    const testing::WindowState before = testing::windowState(p.app());
    size_t kept = 0;
    p.event([&] {
      for (int64_t i = 0; i < 100000; ++i) {
        box->setSelStart(i * 7919 % 1000);
        box->setSelLength(1);
        if (rich && i % 2)
          rich->setSelColorBold(static_cast<Colour>(i % 3), i % 4 == 1);
        else
          box->setSelText(box->selView() == u"x" ? u"y" : u"x");
      }
      kept = box->keptBytes();
      store.write();
      throw std::runtime_error("disk I/O error");
    });
    EXPECT_LT(kept, 1'000'000u);
    EXPECT_EQ(testing::differences(before, testing::windowState(p.app())), "");
  }
}

// What an event kept of a long text or of a document of many formats goes
// once the event ends: a box given one after another holds the one it
// shows, not the one before it too. The next event still keeps what it
// replaces.
TEST_F(FailedSaveTest, ALongTextOrManyFormatsKeptByAnEventGoOnceItEnds) {
  constexpr int64_t kUnits = int64_t{1} << 20;
  w().Text1.Change = nullptr;
  RichTextBox& rich = w().Rich1;
  // A document whose every character is a run of its own.
  auto document = [&](char16_t c) {
    RichDocument d{Text(kUnits, c), {}};
    CharFormat bold = rich.plainFormat();
    bold.bold = true;
    for (int64_t i = 0; i < kUnits; ++i) d.formats.append(1, i % 2 ? bold : rich.plainFormat());
    return d;
  };
  struct Case {
    const char* name;
    TextBox& box;
    std::function<void(int)> write;  // the i-th long text or document
  };
  const Case cases[] = {
      {"long texts to a plain box", w().Text1, [&](int i) { w().Text1.setText(Text(kUnits, u'a' + i)); }},
      {"documents to a rich box", rich, [&](int i) { rich.setDocument(document(u'a' + i)); }},
      {"documents and long plain texts in turn to a rich box", rich,
       [&](int i) {
         if (i % 2)
           rich.setText(Text(kUnits, u'a' + i));
         else
           rich.setDocument(document(u'a' + i));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) {
      p.event([&] { c.write(i); });
      EXPECT_LT(c.box.keptBytes(), 1'000'000u) << "after write " << i;
    }
    const Text shown = c.box.text();
    const FormatRuns formats = rich.formats();
    p.event([&] {
      c.write(5);
      store.write();
      throw std::runtime_error("disk I/O error");
    });
    EXPECT_TRUE(c.box.text() == shown);
    EXPECT_TRUE(rich.formats() == formats);
  }
}

TEST_F(FailedSaveTest, AFailureOfAnEventThatSavedNothingLeavesTheWindowAsTheEventLeftIt) {
  p.event([&] {
    switchTheWindow();
    throw std::runtime_error("database table is locked");
  });
  EXPECT_EQ(w().Text1.text(), u"typed");
  EXPECT_EQ(w().Command1.Caption, u"保—存");
  EXPECT_EQ(w().focused(), &w().Rich1);
  // Told in Chinese, the failure's own words as a detail.
  const Text& told = p.dialogs().messages.back().prompt;
  EXPECT_EQ(told.rfind(u"程序出错", 0), 0u) << toUtf8(told);
  EXPECT_NE(told.find(u"（database table is locked）"), Text::npos) << toUtf8(told);
}

// What an event saved before its message box stands; a failure after it puts
// back only what followed. A message box before anything was written keeps
// the whole event to put back.
TEST_F(FailedSaveTest, AMessageBoxKeepsWhatWasSavedBeforeItAndTheRestGoesBack) {
  for (bool wroteFirst : {true, false}) {
    SCOPED_TRACE(wroteFirst ? "written before the message" : "nothing written before the message");
    p.event([&] { w().Text1.setText(u"start"); });
    p.event([&] {
      w().Text1.setText(u"saved");
      if (wroteFirst) store.write();
      p.app().msgBox(u"消息", u" ZORVEK");
      w().Text1.setText(u"lost");
      store.write();
      throw std::runtime_error("disk I/O error");
    });
    EXPECT_EQ(w().Text1.text(), wroteFirst ? u"saved" : u"start");
  }
}

// A window the failed event loaded stays loaded as it loaded, and what the
// event did to it afterwards goes back; the next event finds it whole.
TEST_F(FailedSaveTest, AWindowLoadedByAFailedSaveKeepsItsLoadedState) {
  p.event([&] {
    store.write();
    Counted& c = p.form<Counted>();
    c.Text1.setText(u"changed");
    c.Show();
    throw std::runtime_error("disk I/O error");
  });
  ASSERT_TRUE(p.app().isLoaded<Counted>());
  EXPECT_EQ(p.form<Counted>().Text1.text(), u"loaded");
  EXPECT_FALSE(p.form<Counted>().Visible());
  EXPECT_EQ(p.form<Counted>().controls().size(), 1u);
  EXPECT_TRUE(p.event([&] { p.form<Counted>().Text1.setText(u"again"); }));
}

// --- a gesture's own edit of a bound box ------------------------------------------

// A field binding in miniature: the box's writes go nowhere.
struct NullBinding : FieldBinding {
  void boxWritten(const Text&) override {}
  void rebind(const std::string&) override {}
};

// A store in miniature that notes, as each event's closing save begins,
// whether the event's gesture edited a bound box itself.
struct EditWatch : Pending {
  explicit EditWatch(Application& app) : app(app) { app.addPending(*this); }
  ~EditWatch() override { app.removePending(*this); }
  bool commit() override {
    edited = app.eventEditedField();
    return false;
  }
  void savePending() override {}
  void rollback() override {}
  Application& app;
  bool edited = false;
};

// Typing, pasting, deleting and an accent key's letter change a bound box
// by the gesture itself: a failed save takes that change back. A key that
// changes nothing, a box bound to nothing, and a button whose handler
// writes the box are no such edit: the boxes keep what was typed before.
TEST_F(PlatformTest, AGestureThatChangesABoundBoxItselfIsAnEditOfItsField) {
  Probe& pr = w();
  p.event([&] { pr.Show(); });
  NullBinding field;
  pr.Text2.bind(&field);
  pr.Text2.KeyUp = [&](int& code, int shift) {
    if (code == 'A' && shift == kCtrlMask) pr.Text2.setSelText(u"á");
  };
  pr.Command1.Click = [&] { pr.Text2.setText(u"by the button"); };
  EditWatch watch(p.app());
  struct Case {
    const char* name;
    std::function<bool(User&)> gesture;
    bool edit;
  };
  for (const Case& c : {
           Case{"a letter typed", [&](User& u) { return u.type(pr.Text2, u"x"); }, true},
           Case{"a paste", [&](User& u) { return u.paste(pr.Text2, u"pegado"); }, true},
           Case{"Delete before a letter", [&](User& u) { return u.pressKey(pr.Text2, kKeyDelete); }, true},
           Case{"an accent key", [&](User& u) { return u.ctrlKey(pr.Text2, 'a'); }, true},
           Case{"an arrow key", [&](User& u) { return u.pressKey(pr.Text2, kKeyRight); }, false},
           Case{"Delete at the end", [&](User& u) {
                  p.event([&] { pr.Text2.setSelStart(Len(pr.Text2.text())); });
                  return u.pressKey(pr.Text2, kKeyDelete);
                }, false},
           Case{"a letter typed into a box bound to nothing", [&](User& u) { return u.type(pr.Text1, u"x"); }, false},
           Case{"a button that writes the box", [&](User& u) { return u.click(pr.Command1); }, false},
       }) {
    SCOPED_TRACE(c.name);
    p.event([&] {
      pr.Text2.setText(u"abc");
      pr.Text2.setSelStart(0);
    });
    ASSERT_TRUE(c.gesture(p.user()));
    EXPECT_EQ(watch.edited, c.edit);
  }
  pr.Text2.bind(nullptr);
}

// A failure the store did not word itself (memory ran short, a fault of the
// program) is told in Chinese, and a failed save says what became of what
// was typed: still in its boxes, to be saved again; or, where the gesture
// typed it into a bound box itself, gone back with it, to be typed again.
TEST_F(FailedSaveTest, AFailedSaveSaysWhetherWhatWasTypedIsKeptOrIsTypedAgain) {
  Probe& pr = w();
  p.event([&] { pr.Show(); });
  NullBinding field;
  pr.Text2.bind(&field);
  std::function<void()> fail = [] {};
  bool saves = true;
  auto write = [&] {
    if (saves) store.write();
    fail();
  };
  pr.Text2.Change = write;
  pr.Command1.Click = write;
  const std::function<void()> shortOfMemory = [] { throw std::bad_alloc(); };
  const std::function<void()> fault = [] { throw std::runtime_error("vector::_M_range_check"); };
  struct Case {
    const char* name;
    const std::function<void()>& failure;
    bool typed;  // a letter typed into the bound box, else the button pressed
    bool saves;
    const char16_t* told;
  };
  for (const Case& c : {
           Case{"short of memory, a button's save", shortOfMemory, false, true,
                u"内存不足，这一步没有完成。请关闭一些别的程序后再试。\r\n"
                u"没有存入任何内容，输入的内容都还在，可以稍后再保存一次。"},
           Case{"short of memory, a letter typed into a bound box", shortOfMemory, true, true,
                u"内存不足，这一步没有完成。请关闭一些别的程序后再试。\r\n刚才的修改没有存入，可以稍后再输入一次。"},
           Case{"a fault, a button's save", fault, false, true,
                u"程序出错，这一步没有完成。\r\n没有存入任何内容，输入的内容都还在，可以稍后再保存一次。\r\n"
                u"（vector::_M_range_check）"},
           Case{"a fault, a letter typed into a bound box", fault, true, true,
                u"程序出错，这一步没有完成。\r\n刚才的修改没有存入，可以稍后再输入一次。\r\n（vector::_M_range_check）"},
           Case{"a fault, a letter typed that saves nothing", fault, true, false,
                u"程序出错，这一步没有完成。\r\n（vector::_M_range_check）"},
       }) {
    SCOPED_TRACE(c.name);
    p.event([&] { pr.Text2.setText(u"abc"); });
    fail = c.failure;
    saves = c.saves;
    p.dialogs().messages.clear();
    ASSERT_TRUE(c.typed ? p.user().type(pr.Text2, u"x") : p.user().click(pr.Command1));
    fail = [] {};
    ASSERT_EQ(p.dialogs().messages.size(), 1u);
    EXPECT_EQ(toUtf8(p.dialogs().messages[0].prompt), toUtf8(c.told));
    // The letter goes back with a failed save, and stays where nothing was saved.
    EXPECT_EQ(pr.Text2.text(), c.typed && !c.saves ? u"xabc" : u"abc");
  }
  pr.Text2.bind(nullptr);
}

// --- idle turns and the start's messages -----------------------------------------

// A store another program's lock keeps out, in miniature: every event
// begins by trying it again.
struct KeptOutStore : Pending {
  explicit KeptOutStore(Application& app) : app(app) { app.addPending(*this); }
  ~KeptOutStore() override { app.removePending(*this); }
  bool commit() override {
    if (atCommit) atCommit();
    if (failCommit) throw std::runtime_error("disk I/O error");
    return false;
  }
  void savePending() override {}
  void rollback() override {}
  void beginEvent() override { ++tries; }
  bool keptOut() const override { return true; }
  Application& app;
  int tries = 0;
  std::function<void()> atCommit;
  bool failCommit = false;
};

// An idle turn runs between events only. Not while an event's failure is
// told, nor as the busy sign ends after it (the front end's timers run in
// both), nor in the event's closing save or while that save's failure is
// told: a turn given there does nothing. Once the event has ended it runs.
TEST_F(PlatformTest, AnIdleTurnWaitsUntilTheEventUnderWayHasWhollyEnded) {
  enum class Where { FailureMessage, BusyEndAfterFailure, ClosingSave, ClosingSaveFailureMessage };
  struct Case {
    const char* name;
    Where where;
  };
  for (const Case& c : {Case{"the message of a failed event", Where::FailureMessage},
                        Case{"the busy sign's end after a failure", Where::BusyEndAfterFailure},
                        Case{"the closing save", Where::ClosingSave},
                        Case{"the message of a failed closing save", Where::ClosingSaveFailureMessage}}) {
    SCOPED_TRACE(c.name);
    Application& app = p.app();
    KeptOutStore store(app);
    // The turn given inside the event, once (a turn that runs there would
    // meet its own closing save), and the tries it set off.
    bool turned = false;
    std::optional<int> triedInside;
    const auto turn = [&] {
      if (std::exchange(turned, true)) return;
      const int before = store.tries;
      app.idle();
      triedInside = store.tries - before;
    };
    app.busyAfter = std::chrono::milliseconds(0);
    switch (c.where) {
      case Where::FailureMessage: p.dialogs().whileShown = [&](const MessageRecord&) { turn(); }; break;
      case Where::BusyEndAfterFailure:
        app.onBusy = [&](bool on) {
          if (!on) turn();
        };
        break;
      case Where::ClosingSave: store.atCommit = turn; break;
      case Where::ClosingSaveFailureMessage:
        store.failCommit = true;
        p.dialogs().whileShown = [&](const MessageRecord&) { turn(); };
        break;
    }
    p.event([&] {
      if (c.where == Where::BusyEndAfterFailure) app.waiting(std::chrono::steady_clock::now());
      if (c.where == Where::FailureMessage || c.where == Where::BusyEndAfterFailure)
        throw std::runtime_error("disk I/O error");
    });
    p.dialogs().whileShown = nullptr;
    app.onBusy = nullptr;
    store.atCommit = nullptr;
    store.failCommit = false;
    EXPECT_EQ(triedInside, 0);
    const int before = store.tries;
    app.idle();
    EXPECT_EQ(store.tries, before + 1);
  }
}

// A window whose load tells something.
template <int N>
class Telling : public Window {
 public:
  explicit Telling(Application& app) : Window(app, "Telling") {}
  void Form_Load() override {
    app().msgBox(u"消息" + NumText(N), u" ZORVEK");
    Text1.setText(u"after the message");
  }
  TextBox Text1{*this, "Text1"};
};

// What the first window tells as it loads inside the start's event is
// told once that event has ended: the window stands as the start left it,
// and an idle turn runs while the message stands. A later window's load
// tells at once, inside its event.
TEST_F(PlatformTest, TheStartsMessagesAreToldOnceItsEventHasEnded) {
  KeptOutStore store(p.app());
  struct Seen {
    bool inEvent, shown;
    Text text;
    int tries;
  };
  std::vector<Seen> seen;
  p.dialogs().whileShown = [&](const MessageRecord& m) {
    const bool start = m.prompt == u"消息1";
    Window& w = start ? static_cast<Window&>(p.form<Telling<1>>()) : p.form<Telling<2>>();
    const int before = store.tries;
    p.app().idle();
    seen.push_back({p.app().inEvent(), w.Visible(),
                    start ? p.form<Telling<1>>().Text1.text() : p.form<Telling<2>>().Text1.text(),
                    store.tries - before});
  };
  p.event([&] { p.form<Telling<1>>().Show(); });
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0].inEvent);
  EXPECT_TRUE(seen[0].shown);
  EXPECT_EQ(seen[0].text, u"after the message");
  EXPECT_EQ(seen[0].tries, 1);
  p.event([&] { p.form<Telling<2>>().Show(); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_TRUE(seen[1].inEvent);
  EXPECT_FALSE(seen[1].shown);
  EXPECT_EQ(seen[1].text, u"");
  EXPECT_EQ(seen[1].tries, 0);
  p.dialogs().whileShown = nullptr;
  EXPECT_EQ(p.dialogs().messages.size(), 2u);
}

// The resident memory of the process, in bytes.
size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

// A large text a gesture builds and drops gives its memory back as it goes,
// also after a larger one was freed before it (which would otherwise teach
// the allocator to keep blocks of that size). A sanitized build has its own
// allocator: the test runs in an optimised build.
TEST(ProgramHeap, ALargeTextDroppedGivesItsMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps what it likes";
#else
  TempDir dir;
  Program p{dir.path()};
  { Text larger(size_t{10} << 20, u'x'); }  // 20 MB
  const size_t before = residentBytes();
  {
    Text result(size_t{8} << 20, u'y');  // 16 MB of text, every page touched
    ASSERT_GT(residentBytes(), before + (size_t{12} << 20));
  }
  EXPECT_LT(residentBytes(), before + (size_t{2} << 20));
#endif
}

// The bytes the allocator has mapped for blocks of their own.
size_t ownMappings() {
#if defined(__GLIBC__)
  return ::mallinfo2().hblkhd;
#else
  return 0;
#endif
}

// Where a block lives once the caller has it: the test keeps it from being
// optimised away.
char* volatile heldBlock = nullptr;

// A block of a few MB, a range query's result at a million pairs among
// them, comes from the heap, whose free pages the next query takes again;
// only a block of 32 MiB or more is mapped on its own, given back as soon
// as it is freed. (Mapped on their own from 128 KiB, each query's result
// would fault its pages in afresh.)
TEST(ProgramHeap, OnlyABlockOf32MiBOrMoreIsMappedOnItsOwn) {
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
  GTEST_SKIP() << "the sanitizer's allocator maps as it likes";
#else
  TempDir dir;
  Program p{dir.path()};
  constexpr size_t kMiB = size_t{1} << 20;
  struct Case {
    size_t bytes;
    bool own;
  };
  for (const Case& c : {Case{256 << 10, false}, Case{8 * kMiB, false}, Case{32 * kMiB - 4096, false},
                        Case{32 * kMiB, true}, Case{48 * kMiB, true}}) {
    SCOPED_TRACE(std::to_string(c.bytes) + " bytes");
    const size_t before = ownMappings();
    heldBlock = static_cast<char*>(std::malloc(c.bytes));
    ASSERT_NE(heldBlock, nullptr);
    heldBlock[c.bytes - 1] = 'x';
    EXPECT_EQ(ownMappings() >= before + c.bytes, c.own);
    std::free(heldBlock);
    heldBlock = nullptr;
    EXPECT_EQ(ownMappings(), before);
  }
#endif
}

// Small blocks freed between others still in use leave free pages inside
// the heap, which the allocator keeps: a long event gives them back as it
// ends; a short one leaves them (its cost would be felt).
TEST(ProgramHeap, ALongEventGivesTheFreePagesItLeftBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator keeps what it likes";
#else
  TempDir dir;
  Program p{dir.path()};
  std::vector<std::unique_ptr<char[]>> kept;
  kept.reserve(4000);
  // Every tenth of 20,000 blocks of 2,000 bytes stays: 36 MB freed in
  // holes of 18,000 bytes.
  auto dropMost = [&](bool longEvent) {
    return [&kept, longEvent] {
      std::vector<std::unique_ptr<char[]>> blocks(20000);
      for (auto& b : blocks) {
        b = std::make_unique<char[]>(2000);
        std::fill_n(b.get(), 2000, 'x');
      }
      for (size_t i = 0; i < blocks.size(); i += 10) kept.push_back(std::move(blocks[i]));
      blocks.clear();
      if (longEvent) std::this_thread::sleep_for(kLongEvent + std::chrono::milliseconds(20));
    };
  };
  size_t before = residentBytes();
  p.event(dropMost(false));
  EXPECT_GT(residentBytes(), before + (size_t{30} << 20)) << "a short event keeps the pages for the next";
  kept.clear();
  before = residentBytes();
  p.event(dropMost(true));
  EXPECT_LT(residentBytes(), before + (size_t{12} << 20));
#endif
}

}  // namespace
}  // namespace zuvo
