#pragma once
// The windows and panels a user meets, each opened as the user opens it from
// the main window as it starts, with its tab stops in the order the user
// reads them; and a fixture that opens them on the desktop (Qt offscreen),
// for the tests that go over every one of them alike. Header only, like the
// rest of the desktop support.

#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "app/FrmLexaro.h"
#include "support/desktop_support.h"
#include "support/dictionary.h"
#include "support/places.h"
#include "tools/conversion_window.h"
#include "tools/usage_help.h"

namespace zuvo::testing {

class ScreenDesktopTest;

// A screen: the gestures that open it, and its tab stops row by row, each
// row left to right, from the first stop round to the last.
struct Screen {
  const char* name;
  void (*open)(ScreenDesktopTest&);
  std::vector<std::string> stops;
  // Shown and enabled, yet no stop: taken out of the order by the window's
  // own handler, handing the focus on as it comes, a box used as a label, or
  // a button that does nothing.
  std::set<std::string> noStops = {};
};

inline void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

// The desktop over a small dictionary and a few places, its main window
// shown; the test opens its screen with the gestures below.
class ScreenDesktopTest : public DesktopTest, public ::testing::WithParamInterface<Screen> {
 public:
  // A click on the named control of the window in view.
  void press(const char* name) {
    Control* c = view->model().find(name);
    ASSERT_NE(c, nullptr) << name;
    click(*c);
  }
  // Text typed into the named box of the window in view.
  void typeInto(const char* name, const QString& text) {
    Control* c = view->model().find(name);
    ASSERT_NE(c, nullptr) << name;
    type(*c, text);
  }
  // A button of the main window has opened another window: it comes into view.
  template <class W>
  void lookAt() {
    view = d->viewOf(d->app().form<W>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  }

 protected:
  void SetUp() override {
    writeDictionary(dir.path(), {{u"你好", u"hola"}, {u"谢谢", u"gracias"}}, {{u"hablar", u"说", u"hablo"}},
                    {{u"casa", u"casa", u"房子", u"una casa"}});
    writePlaces(dir.path(), {{u"亚洲", u"Asia", u"世界最大的洲"},
                             {u"中国【中华人民共和国】", u"China", u"位于亚洲东部", u"Asia"},
                             {u"西班牙", u"España", u"位于欧洲西南部"}});
    startDesktop(dir.path());
    view = d->viewOf(d->app().form<FrmLexaro>());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(view));
    GetParam().open(*this);
  }
  // A picture of the window in view, for a person to look at.
  void shoot(const std::string& name) {
    const std::filesystem::path out = ZUVO_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out);
    EXPECT_TRUE(view->grab().save(QString::fromStdString((out / name).string())));
  }
};

using Stops = std::vector<std::string>;

// Runs of stops, one after another.
inline Stops cat(std::initializer_list<Stops> runs) {
  Stops all;
  for (const Stops& r : runs) all.insert(all.end(), r.begin(), r.end());
  return all;
}

// The main window's rows above and below its work area on the lookup screen.
inline const Stops kMainRows = {"RichTextBox16", "Command19", "Command17", "Command1",  "Command24",
                                "Command27",     "Command12", "Command3",  "Command23", "Command25"};
inline const Stops kBottomRows = {"Command10A", "Command21", "Command20", "Command11"};
// The place window's details and the buttons of its letter rows.
inline const Stops kPlaceDetails = {"Text43", "Text46", "Text34", "Text36", "Text45",
                                    "Text38", "Text29", "Text31", "Text40"};
inline const Stops kLetterRows = {"Command28", "Command33", "Command27"};
// Shown and enabled in the place window, yet no stops: the details'
// captions, boxes used as labels, and the letter buttons and "说明", which
// do nothing.
inline const std::set<std::string> kPlaceNoStops = {
    "Text42",   "Text32",   "Text33",   "Text35",   "Text44",   "Text37",   "Text28",   "Text30",   "Text39",
    "CommandA", "CommandB", "CommandC", "CommandD", "CommandE", "CommandF", "CommandG", "CommandH", "CommandI",
    "CommandJ", "CommandK", "CommandL", "CommandM", "CommandN", "CommandO", "CommandP", "CommandQ", "CommandR",
    "CommandS", "CommandT", "CommandU", "CommandV", "CommandW", "CommandX", "CommandY", "CommandZ", "Command49"};
// The conversion window's "说明(&S)", which does nothing.
inline const std::set<std::string> kConversionNoStops = {"Command7"};

// Every window and panel, as the user opens it.
inline const std::vector<Screen>& screens() {
  // clang-format off
  static const std::vector<Screen> all = {
    {"LookupScreen", [](ScreenDesktopTest&) {},
     cat({kMainRows, {"RichTextBox13", "RichTextBox7"}, kBottomRows})},
    // The add buttons stand over the main row; the buttons they cover are passed over.
    {"AddMode", [](ScreenDesktopTest& t) { t.press("Command1"); },
     {"RichTextBox16", "Command19", "Command17", "Command1", "Command55", "Command56", "Command81", "Command23",
      "Command25", "RichTextBox13", "RichTextBox7", "Command21", "Command20"}},
    {"VerbConjugationEnabled", [](ScreenDesktopTest& t) { t.press("Command1"); t.press("Command1"); },
     cat({kMainRows, {"RichTextBox13", "RichTextBox7", "Command10A", "Command8", "Command21", "Command20", "Command11"}})},
    // The batch buttons cover the input box.
    {"BatchMode", [](ScreenDesktopTest& t) { t.press("Command11"); },
     {"Command11", "Command58", "Command57", "Command69", "Command19", "Command17", "Command27", "Command23",
      "Command25", "RichTextBox13", "RichTextBox7", "Command10A", "Command21", "Command20"}},
    {"ResultPaneOpen", [](ScreenDesktopTest& t) { t.press("Command19"); },
     cat({{"RichTextBox16", "Command19", "Command17", "Command24", "Command27", "Command12", "Command3",
          "RichTextBox3"}, kBottomRows})},
    {"RangeResult", [](ScreenDesktopTest& t) { t.typeInto("RichTextBox16", "hol"); t.press("Command17"); },
     cat({{"RichTextBox16", "Command19", "Command17", "Command24", "Command27", "Command12", "Command3",
          "Command23", "Command25", "RichTextBox3"}, kBottomRows})},
    {"NotFound", [](ScreenDesktopTest& t) { t.typeInto("RichTextBox16", "xyz"); },
     cat({kMainRows, {"RichTextBox13", "Text32", "RichTextBox7"}, kBottomRows})},
    {"NumberAnswer", [](ScreenDesktopTest& t) { t.typeInto("RichTextBox16", "12"); },
     cat({kMainRows, {"Text33", "RichTextBox13", "RichTextBox7"}, kBottomRows})},
    {"VerbView", [](ScreenDesktopTest& t) { t.typeInto("RichTextBox16", "hablar"); },
     cat({kMainRows,
          {"Text91", "Text92", "Text93", "Text94", "Text96", "Text97", "Text90", "Text26", "Text27"},
          kBottomRows})},
    // A word pane opens its editor in its place as it gets the focus.
    {"WordView", [](ScreenDesktopTest& t) { t.typeInto("RichTextBox16", "casa"); },
     cat({kMainRows, {"Text112", "Text113", "Text39", "RichTextBox13", "RichTextBox7"}, kBottomRows}),
     {"RichTextBox15", "RichTextBox14"}},
    {"SentenceAddPanel", [](ScreenDesktopTest& t) { t.press("Command1"); t.press("Command55"); },
     {"Text44", "Text45", "Command15", "Command38", "Command20"}},
    {"SentenceEditPanel", [](ScreenDesktopTest& t) { t.press("Command24"); },
     {"Text40", "Text41", "Command15", "Command9", "Command20"}},
    {"VerbEntryPanel", [](ScreenDesktopTest& t) { t.press("Command1"); t.press("Command56"); },
     {"Command27", "Text42", "Text72", "Text46", "Text47", "Text117", "Text118", "Text116", "Text114", "Text119",
      "Command15", "Command67", "Command20"}},
    {"WordAddPanel", [](ScreenDesktopTest& t) { t.press("Command1"); t.press("Command81"); },
     {"Text102", "Text42", "Text43", "Text116", "RichTextBox13", "RichTextBox7", "Command15", "Command83",
      "Command20"}},
    {"PlaceWindow", [](ScreenDesktopTest& t) { t.press("Command3"); t.lookAt<frm世界地名>(); },
     cat({{"DBGrid1", "DBGrid2"}, kPlaceDetails, {"Text9", "Command29", "Command40", "Command39"}, kLetterRows}),
     kPlaceNoStops},
    // The add buttons cover the first letters of two rows, and the entry boxes
    // stand in the detail rows.
    {"PlaceAddPanel",
     [](ScreenDesktopTest& t) {
       t.press("Command3");
       t.lookAt<frm世界地名>();
       t.press("Command33");
       t.press("Command35");
     },
     {"Text13", "Text14", "Text12", "Text21",
      "Text64", "Text65", "Text57", "Text59", "Text61",
      "Text48", "Text50", "Text52", "Text54",
      "Text9", "Command29", "Command35", "Command27"},
     kPlaceNoStops},
    // The covers hide the name grids.
    {"PlaceModify",
     [](ScreenDesktopTest& t) {
       t.press("Command3");
       t.lookAt<frm世界地名>();
       t.press("Command28");
     },
     cat({{"Text4", "Text27", "Text3", "Text10"}, kPlaceDetails, {"Text9", "Command29"}, kLetterRows}),
     kPlaceNoStops},
    {"PlaceSearch",
     [](ScreenDesktopTest& t) {
       t.press("Command3");
       t.lookAt<frm世界地名>();
       t.typeInto("Text9", "a");
       t.press("Command39");
     },
     cat({{"RichTextBox1", "RichTextBox2", "RichTextBox6"}, kPlaceDetails,
          {"Text9", "Command29", "Command40", "Command39"}, kLetterRows}),
     kPlaceNoStops},
    // The input box first, then round from its row.
    {"ConversionWindow", [](ScreenDesktopTest& t) { t.press("Command12"); t.lookAt<Frm计量换算>(); },
     {"Text1", "Text2", "Command8", "Command18", "Cmd1", "Cmd2", "Cmd3", "Cmd4", "Cmd5", "DBGrid1", "Command2"},
     kConversionNoStops},
    // A category button puts its grid first and takes the input box out of
    // the order, which keeps the focus nonetheless.
    {"ConversionCategory",
     [](ScreenDesktopTest& t) {
       t.press("Command12");
       t.lookAt<Frm计量换算>();
       t.press("Cmd2");
     },
     {"DBGrid2", "Text2", "Command8", "Command18", "Cmd1", "Cmd2", "Cmd3", "Cmd4", "Cmd5", "Command2"},
     {"Text1", "Command7"}},
    {"ConversionEditBoxes",
     [](ScreenDesktopTest& t) {
       t.press("Command12");
       t.lookAt<Frm计量换算>();
       t.press("Command2");
     },
     {"Text1", "Text2", "Command8", "Command18", "Cmd1", "Cmd2", "Cmd3", "Cmd4", "Cmd5", "DBGrid1",
      "Text3", "Text5", "Text6", "Text4", "Command2"},
     kConversionNoStops},
    {"ConversionOtherUnits",
     [](ScreenDesktopTest& t) {
       t.press("Command12");
       t.lookAt<Frm计量换算>();
       t.press("Command8");
     },
     {"Text1", "Text2", "Command8", "Command18", "Cmd1", "Cmd2", "Cmd3", "Cmd4", "Cmd5", "DBGrid1",
      "Text13", "Command2"},
     kConversionNoStops},
    {"HelpWindow", [](ScreenDesktopTest& t) { t.press("Command27"); t.lookAt<Frm说明1>(); },
     {"DBGrid1", "Command1"}},
  };
  // clang-format on
  return all;
}

}  // namespace zuvo::testing
