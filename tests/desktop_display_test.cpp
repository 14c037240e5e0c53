// The desktop on an X display (a virtual one that the test run starts for
// this program alone), where the window system's connection holds the input
// the program has not taken yet: a key typed while a save waits for another
// program's lock, before the busy sign shows, reaches the input box as soon
// as the wait ends, with no further input to fetch it; and any long event
// shows the wait pointer over the window and drops the keys typed under
// it, the same with an input method that holds each key and hands it back
// without its stamp (the test run's own, which the run names to Qt as its
// input method; it lets keys through until a test asks it to hold them).

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <optional>
#include <ostream>
#include <set>
#include <thread>
#include <vector>

#include "app/FrmLexaro.h"
#include "desktop/box_view.h"
#include "desktop/busy_input.h"
#include "support/desktop_support.h"

namespace zuvo::desktop {
namespace {

using zuvo::testing::DesktopTest;
using zuvo::testing::qt;

// Another client of the display, which types into a window as the user's
// keyboard does: its key events go through the X server to the program.
class Keyboard {
 public:
  Keyboard() : conn_(xcb_connect(nullptr, nullptr)) {}
  ~Keyboard() { xcb_disconnect(conn_); }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  bool connected() const { return !xcb_connection_has_error(conn_); }

  // The key that types the Latin letter, by the display's own keymap; 0 when none does.
  xcb_keycode_t keyFor(char letter) {
    const xcb_setup_t* setup = xcb_get_setup(conn_);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        conn_, xcb_get_keyboard_mapping(conn_, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
    if (!reply) return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
    xcb_keycode_t found = 0;
    for (int k = 0; k < count && !found; ++k)
      if (syms[k * reply->keysyms_per_keycode] == static_cast<xcb_keysym_t>(letter))
        found = static_cast<xcb_keycode_t>(setup->min_keycode + k);
    free(reply);
    return found;
  }

  // A key pressed and let go over the window at `stamp`, milliseconds of
  // the display's clock.
  void click(xcb_window_t window, xcb_keycode_t key, uint32_t stamp) {
    for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)}) {
      xcb_key_press_event_t e{};
      e.response_type = type;
      e.detail = key;
      e.time = stamp;
      e.root = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
      e.event = window;
      e.child = XCB_NONE;
      e.same_screen = 1;
      xcb_send_event(conn_, 0, window, XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE,
                     reinterpret_cast<const char*>(&e));
    }
    xcb_flush(conn_);
  }

 private:
  xcb_connection_t* conn_;
};

// The user's own keyboard and mouse, as the window system's test extension
// plays them: the server stamps each event and sends it where the focus
// and the pointer are. It also reads the pointer the screen shows.
class Hands {
 public:
  Hands() : conn_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(conn_)) return;
    free(xcb_xfixes_query_version_reply(conn_, xcb_xfixes_query_version(conn_, 4, 0), nullptr));
  }
  ~Hands() { xcb_disconnect(conn_); }
  Hands(const Hands&) = delete;
  Hands& operator=(const Hands&) = delete;

  bool connected() const { return !xcb_connection_has_error(conn_); }

  void key(xcb_keycode_t key) {
    for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
      xcb_test_fake_input(conn_, type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    sync();
  }
  void moveTo(QPoint global) {
    xcb_test_fake_input(conn_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(), static_cast<int16_t>(global.x()),
                        static_cast<int16_t>(global.y()), 0);
    sync();
  }
  // The pointer the screen shows now: its size, hot spot and pixels.
  struct Pointer {
    int width = 0, height = 0, x = 0, y = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Pointer&) const = default;
    friend void PrintTo(const Pointer& p, std::ostream* os) {
      std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
      *os << p.width << "x" << p.height << " at " << p.x << "," << p.y << ", " << colours.size() << " colours:";
      for (uint32_t c : colours) *os << " " << std::hex << c << std::dec;
    }
  };
  Pointer pointer() {
    Pointer p;
    auto* r = xcb_xfixes_get_cursor_image_reply(conn_, xcb_xfixes_get_cursor_image(conn_), nullptr);
    if (!r) return p;
    p = {r->width, r->height, r->xhot, r->yhot, {}};
    const uint32_t* px = xcb_xfixes_get_cursor_image_cursor_image(r);
    p.pixels.assign(px, px + xcb_xfixes_get_cursor_image_cursor_image_length(r));
    free(r);
    return p;
  }

 private:
  xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root; }
  void sync() { free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }
  xcb_connection_t* conn_;
};

// When the first key press reaches a widget, on the program's clock.
class FirstKey : public QObject {
 public:
  explicit FirstKey(QEventLoop& loop) : loop_(loop) { clock.start(); }
  QElapsedTimer clock;
  std::optional<qint64> at;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && !at) {
      at = clock.elapsed();
      loop_.quit();
    }
    return false;
  }

 private:
  QEventLoop& loop_;
};

class DesktopDisplayTest : public DesktopTest {
 protected:
  static void SetUpTestSuite() {
    qt();
    // A blinking caret repaints its box every half second, and so wakes the
    // event loop, which then fetches whatever input the connection holds:
    // without it, nothing but the program itself fetches a held key.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "these tests need an X display";
    startDesktop(dir.path());
    main = &d->app().form<FrmLexaro>();
    view = d->viewOf(*main);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  }
  FrmLexaro* main = nullptr;
};

// The key is typed 100 ms into the wait, well before the sign's delay is
// over; the other program lets go as the sign shows. Once the wait has ended
// the event loop runs as it does when the user does nothing, and the key
// must come within 100 ms.
TEST_F(DesktopDisplayTest, AKeyTypedDuringAWaitBeforeTheSignIsTakenAsSoonAsTheWaitEnds) {
  Keyboard keyboard;
  ASSERT_TRUE(keyboard.connected());
  const xcb_keycode_t a = keyboard.keyFor('a');
  ASSERT_NE(a, 0);
  BoxView& input = *static_cast<BoxView*>(widget(main->RichTextBox16));
  ASSERT_TRUE(main->RichTextBox16.hasFocus());
  ASSERT_EQ(QApplication::focusWidget(), &input);
  const auto window = static_cast<xcb_window_t>(view->winId());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "XHKA.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  d->app().busyAfter = std::chrono::milliseconds(500);
  const std::function<void(bool)> shown = d->app().onBusy;
  int signs = 0;
  d->app().onBusy = [&](bool on) {
    shown(on);
    if (!on) return;
    ++signs;
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  };
  std::thread typist([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.click(window, a, BusyInput::now());
  });
  d->app().event([&] {
    main->Data1.AddNew();
    main->Data2.AddNew();
    main->Text2.setText(u"新句子。");
    main->Text14.setText(u"新句子。/");
  });
  typist.join();
  d->app().onBusy = shown;
  sqlite3_close(other);
  ASSERT_EQ(signs, 1);

  QEventLoop loop;
  FirstKey key(loop);
  input.installEventFilter(&key);
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  loop.exec();
  input.removeEventFilter(&key);
  ASSERT_TRUE(key.at) << "the key never came";
  EXPECT_LE(*key.at, 100) << "the key came " << *key.at << " ms after the wait";
  EXPECT_EQ(main->RichTextBox16.text(), u"a");
}

// An event that computes for a while and calls nothing back: the wait
// pointer shows over the window once it has run long, the same pointer Qt
// shows for a wait, and goes with the event. "x" is typed before the sign
// shows and "y" under it: "x" is taken once the event ends and "y" never,
// whether keys go straight to the program or through an input method that
// holds each one and hands it back later without its stamp.
TEST_F(DesktopDisplayTest, ALongEventShowsTheWaitPointerAndDropsOnlyTheKeysTypedUnderIt) {
  Hands hands;
  ASSERT_TRUE(hands.connected());
  Keyboard keyboard;
  const xcb_keycode_t x = keyboard.keyFor('x'), y = keyboard.keyFor('y');
  ASSERT_TRUE(x && y);
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  BoxView& input = *static_cast<BoxView*>(widget(main->RichTextBox16));
  // The pointer rests over the input box, whose pointer is Qt's I-beam.
  hands.moveTo(input.mapToGlobal(input.rect().center()));
  QTest::qWait(100);
  const Hands::Pointer resting = hands.pointer();
  // Qt's wait pointer, every picture of it: a pointer theme may animate it.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::set<std::vector<uint32_t>> waiting;
  for (QElapsedTimer t; !t.isValid() || t.elapsed() < 1500; QTest::qWait(5)) {
    if (!t.isValid()) t.start();
    waiting.insert(hands.pointer().pixels);
  }
  QGuiApplication::restoreOverrideCursor();
  QTest::qWait(50);
  ASSERT_EQ(hands.pointer(), resting);
  ASSERT_FALSE(waiting.count(resting.pixels));

  BusySign& sign = d->busySign();
  struct Case {
    const char* name;
    int holdsMs;  // the input method holds each key this long; 0 lets it through
  };
  for (const Case& c : {Case{"keys straight to the program", 0}, Case{"keys through an input method", 150}}) {
    SCOPED_TRACE(c.name);
    d->app().event([&] { main->RichTextBox16.setText(u""); });
    qApp->setProperty("zuvoInputMethodHoldsMs", c.holdsMs);
    const int64_t signs = sign.signs();
    std::optional<Hands::Pointer> under;
    std::atomic<bool> typed{false};
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(60));
      hands.key(x);
      QElapsedTimer t;
      t.start();
      while (!sign.shownAt() && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      under = hands.pointer();
      hands.key(y);
      typed = true;
    });
    d->app().event([&] {
      while (!typed) std::this_thread::yield();
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 100) std::this_thread::yield();
    });
    user.join();
    EXPECT_EQ(sign.signs(), signs + 1);
    ASSERT_TRUE(under);
    EXPECT_TRUE(waiting.count(under->pixels)) << "the pointer under the sign is not the wait pointer";
    EXPECT_EQ(hands.pointer(), resting) << "the pointer did not come back";
    QTest::qWait(c.holdsMs + 300);
    EXPECT_EQ(main->RichTextBox16.text(), u"x");
  }
  qApp->setProperty("zuvoInputMethodHoldsMs", 0);
}

// The same under the sign of a wait for another program's lock: a letter
// typed into the word view of a stored word is saved as its event ends,
// while another program holds the word file, and "q" typed under the sign
// never reaches the box, though an input method holds each key and hands
// it back without its stamp.
TEST_F(DesktopDisplayTest, AKeyTypedUnderTheSignOfAnotherProgramsLockIsDroppedThoughAnInputMethodHoldsIt) {
  Hands hands;
  ASSERT_TRUE(hands.connected());
  Keyboard keyboard;
  const xcb_keycode_t q = keyboard.keyFor('q');
  ASSERT_TRUE(q);
  d->app().event([&] {
    testing::addTheWordCasa(*main);
    main->RichTextBox16.setText(u"casa");
  });
  ASSERT_TRUE(main->Text112.Visible);
  ASSERT_TRUE(QTest::qWaitForWindowActive(view));
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "CKUA.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
  // Only the lock's own sign shows.
  d->busySign().setAfter(std::chrono::seconds(60));
  d->app().busyAfter = std::chrono::milliseconds(200);
  qApp->setProperty("zuvoInputMethodHoldsMs", 150);
  const std::function<void(bool)> shown = d->app().onBusy;
  std::atomic<bool> signShown{false};
  d->app().onBusy = [&](bool on) {
    shown(on);
    if (on) signShown = true;
  };
  std::thread user([&] {
    QElapsedTimer t;
    t.start();
    while (!signShown && t.elapsed() < 10000) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    hands.key(q);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  QTest::keyClicks(widget(main->Text112), "x");
  user.join();
  d->app().onBusy = shown;
  sqlite3_close(other);
  QTest::qWait(500);
  qApp->setProperty("zuvoInputMethodHoldsMs", 0);
  EXPECT_TRUE(signShown);
  EXPECT_EQ(main->Text112.text(), u"xcasa");
}

// Keys and buttons as X hands them over, judged before Qt sees them: the
// second input protocol sends a click once for each device that made it,
// the mouse and the pointer that follows it, their presses and releases
// interleaved; no release is lost for a press that was taken. A key held down
// before the sign repeats its press under it: the repeats go, its release
// is taken.
TEST_F(DesktopDisplayTest, KeysAndButtonsAreJudgedAsXHandsThemOverEachDeviceApart) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_TRUE(x11 && x11->connection());
  static constexpr char kName[] = "XInputExtension";
  auto* ext = xcb_query_extension_reply(x11->connection(),
                                        xcb_query_extension(x11->connection(), sizeof kName - 1, kName), nullptr);
  ASSERT_TRUE(ext && ext->present);
  const uint8_t xinput = ext->major_opcode;
  free(ext);
  BusyInput judge;
  QAbstractNativeEventFilter& filter = judge;
  // A button of the second protocol: its type at byte 8, its device at 10,
  // its stamp at 12, the button at 16; a key of the core protocol.
  const auto button = [&](bool press, uint16_t device, uint32_t stamp) {
    std::array<uint8_t, 64> e{};
    e[0] = 35;
    e[1] = xinput;
    const uint16_t type = press ? 4 : 5;
    const uint32_t one = 1;
    std::memcpy(&e[8], &type, 2);
    std::memcpy(&e[10], &device, 2);
    std::memcpy(&e[12], &stamp, 4);
    std::memcpy(&e[16], &one, 4);
    return filter.nativeEventFilter("xcb_generic_event_t", e.data(), nullptr);
  };
  const auto key = [&](bool press, uint32_t stamp) {
    xcb_key_press_event_t e{};
    e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    e.detail = 50;
    e.time = stamp;
    return filter.nativeEventFilter("xcb_generic_event_t", &e, nullptr);
  };
  const uint32_t t = BusyInput::now();
  EXPECT_FALSE(button(true, 4, t));
  EXPECT_FALSE(button(true, 2, t));
  EXPECT_FALSE(button(false, 4, t + 5));
  EXPECT_FALSE(button(false, 2, t + 5)) << "a release went with another device's";
  EXPECT_FALSE(key(true, t + 10));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  judge.shown();
  const uint32_t under = BusyInput::now();
  EXPECT_TRUE(key(true, under)) << "a repeat under the sign was taken";
  EXPECT_TRUE(button(true, 2, under));
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  judge.gone();
  const uint32_t after = BusyInput::now() + 5;
  EXPECT_FALSE(key(false, after)) << "the held key's release went";
  EXPECT_TRUE(button(false, 2, after)) << "a release came without the press that went";
  EXPECT_FALSE(button(true, 2, after + 1));
  EXPECT_FALSE(button(false, 2, after + 2));
}

}  // namespace
}  // namespace zuvo::desktop
