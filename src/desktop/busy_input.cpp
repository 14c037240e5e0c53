#include "desktop/busy_input.h"

#include <xcb/xcb.h>
#include <xcb/xcb_cursor.h>

#include <QAbstractEventDispatcher>
#include <QCursor>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QInputEvent>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zuvo::desktop {

namespace {

// Enough for the events of one wait to reach the program after it ends.
constexpr size_t kShownKept = 8;
// How often the sign sets the wait pointer again while it shows.
constexpr auto kLayAgain = std::chrono::milliseconds(50);
// How far a stamp of this program's own clock can be behind it when its
// event is taken (the window may have been frozen that long), or ahead of
// it (the window system reads the clock coarsely).
constexpr int32_t kLateAtMost = 10 * 60 * 1000;
constexpr int32_t kAheadAtMost = 1000;

// Differences of wrapping millisecond clocks.
int32_t since(uint32_t later, uint32_t earlier) { return static_cast<int32_t>(later - earlier); }

bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

bool onX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

// The window system's event numbers this program judges: the core
// protocol's keys and buttons, and the second input protocol's, which come
// inside a generic event (its type at byte 8, its stamp at byte 12 and its
// key or button at byte 16).
constexpr uint8_t kGenericEvent = 35;
constexpr uint16_t kXiKeyPress = 2, kXiKeyRelease = 3, kXiButtonPress = 4, kXiButtonRelease = 5;

template <class T>
T field(const void* event, size_t at) {
  T v;
  std::memcpy(&v, static_cast<const char*>(event) + at, sizeof v);
  return v;
}

}  // namespace

BusyInput::BusyInput() {
  auto* app = QCoreApplication::instance();
  if (!app) return;
  app->installEventFilter(this);
  if (!onX()) return;
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection()) {
    xcb_connection_t* c = x11->connection();
    static constexpr char kName[] = "XInputExtension";
    auto* reply = xcb_query_extension_reply(c, xcb_query_extension(c, sizeof kName - 1, kName), nullptr);
    if (reply && reply->present) xinput_ = reply->major_opcode;
    free(reply);
  }
  app->installNativeEventFilter(this);
}

BusyInput::~BusyInput() {
  if (auto* app = QCoreApplication::instance()) {
    app->removeNativeEventFilter(this);
    app->removeEventFilter(this);
  }
}

uint32_t BusyInput::now() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

void BusyInput::shown(uint32_t at) {
  if (showing_++ > 0) {
    if (since(shown_.back().from, at) > 0) shown_.back().from = at;
    return;
  }
  shown_.push_back({at, 0, true});
  if (shown_.size() > kShownKept) shown_.pop_front();
}

void BusyInput::gone(uint32_t at) {
  if (showing_ == 0 || --showing_ > 0) return;
  shown_.back().to = at;
  shown_.back().open = false;
}

void BusyInput::settle() {
  settling_ = true;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  settling_ = false;
  // The input held back is read already: without a wake the event loop
  // would leave it until the window system next sends something.
  if (auto* loop = QAbstractEventDispatcher::instance()) loop->wakeUp();
}

bool BusyInput::givenWhileShown(uint32_t stamp, uint32_t at) {
  const int32_t late = since(at, stamp);
  uint32_t given = stamp;
  if (late < -kAheadAtMost || late > kLateAtMost) {
    if (!gap_ || since(at - stamp, *gap_) < 0) gap_ = at - stamp;
    given = stamp + *gap_;
  }
  for (const Shown& s : shown_)
    if (since(given, s.from) >= 0 && (s.open || since(s.to, given) >= 0)) return true;
  return false;
}

bool BusyInput::showing() const { return settling_ || showing_ > 0; }

bool BusyInput::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* e = static_cast<const xcb_generic_event_t*>(message);
  switch (e->response_type & 0x7f) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto* k = static_cast<const xcb_key_press_event_t*>(message);
      return droppedNative({true, k->detail}, (e->response_type & 0x7f) == XCB_KEY_PRESS, k->time);
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto* b = static_cast<const xcb_button_press_event_t*>(message);
      return droppedNative({false, b->detail}, (e->response_type & 0x7f) == XCB_BUTTON_PRESS, b->time);
    }
    case kGenericEvent: {
      if (!xinput_ || field<uint8_t>(message, 1) != xinput_) return false;
      const auto kind = field<uint16_t>(message, 8);
      const bool key = kind == kXiKeyPress || kind == kXiKeyRelease;
      if (!key && kind != kXiButtonPress && kind != kXiButtonRelease) return false;
      return droppedNative({key, field<uint32_t>(message, 16)}, kind == kXiKeyPress || kind == kXiButtonPress,
                           field<uint32_t>(message, 12));
    }
    default:
      return false;
  }
}

// A press goes when it was given under the sign; a release goes only with
// its press. A click comes once for each device that made it (the mouse,
// and the pointer that follows it), their presses and releases interleaved:
// a release whose press is not held is taken. A key held down repeats its
// press: what repeats under the sign goes, and the key's release follows
// its first press.
bool BusyInput::droppedNative(const NativeKey& which, bool press, uint32_t stamp) {
  if (!press) {
    if (nativeTaken_.erase(which)) return false;
    return nativeDropped_.erase(which) > 0;
  }
  const bool drop = givenWhileShown(stamp, now());
  if (nativeTaken_.count(which)) return drop;
  if (drop) {
    nativeDropped_.insert(which);
  } else {
    nativeDropped_.erase(which);
    nativeTaken_.insert(which);
  }
  return drop;
}

bool BusyInput::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Close) return settling_ && e->spontaneous();  // the window manager's close box
  if (!isInput(e->type())) return false;
  // An access key's shortcut goes the way of the key that brought it; a
  // text an input method commits carries no stamp and goes by when it
  // reaches the program.
  if (!e->isInputEvent()) return e->type() == QEvent::Shortcut ? lastDropped_ : showing();
  const auto stamp = static_cast<uint32_t>(static_cast<QInputEvent*>(e)->timestamp());
  int code = 0;
  if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) code = static_cast<QKeyEvent*>(e)->key();
  if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
      e->type() == QEvent::MouseButtonDblClick)
    code = static_cast<QMouseEvent*>(e)->button();
  const Seen seen{e->type(), stamp, code};
  if (seen == last_) return lastDropped_;  // the same input, handed on
  last_ = seen;
  lastDropped_ = dropped(e, stamp);
  return lastDropped_;
}

bool BusyInput::dropped(QEvent* e, uint32_t stamp) {
  const bool given = stamp == 0 ? showing() : givenWhileShown(stamp, now());
  switch (e->type()) {
    case QEvent::KeyPress: {
      const auto* k = static_cast<QKeyEvent*>(e);
      if (!given && !k->isAutoRepeat()) keysDown_.insert(k->key());
      return given;
    }
    case QEvent::KeyRelease: {
      const auto* k = static_cast<QKeyEvent*>(e);
      if (k->isAutoRepeat()) return given;
      return keysDown_.erase(k->key()) == 0;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      if (!given) buttonsDown_ |= static_cast<QMouseEvent*>(e)->button();
      return given;
    case QEvent::MouseButtonRelease: {
      const int button = static_cast<QMouseEvent*>(e)->button();
      if (!(buttonsDown_ & button)) return true;
      buttonsDown_ &= ~button;
      return false;
    }
    default:
      return given;
  }
}

// --- the sign ------------------------------------------------------------------

BusySign::BusySign() {
  if (onX()) {
    // The display named by DISPLAY, which Qt opened too.
    x_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x_)) {
      xcb_disconnect(x_);
      x_ = nullptr;
    }
  }
  thread_ = std::thread([this] { watch(); });
}

BusySign::~BusySign() {
  {
    std::lock_guard lock(m_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
  if (x_) xcb_disconnect(x_);
}

void BusySign::setAfter(std::chrono::steady_clock::duration after) {
  {
    std::lock_guard lock(m_);
    after_ = after;
  }
  wake_.notify_one();
}

void BusySign::cover(const std::vector<uint32_t>& windows) {
  std::lock_guard lock(m_);
  windows_ = windows;
}

void BusySign::begin() {
  bool wake = false;
  {
    std::lock_guard lock(m_);
    if (open_) return;
    open_ = true;
    since_ = std::chrono::steady_clock::now();
    wake = watchIdle_;
  }
  // A watch waiting for an earlier moment wakes before this one's anyway.
  if (wake) wake_.notify_one();
}

bool BusySign::begun() const {
  std::lock_guard lock(m_);
  return open_;
}

std::chrono::steady_clock::duration BusySign::running() const {
  std::lock_guard lock(m_);
  return open_ ? std::chrono::steady_clock::now() - since_ : std::chrono::steady_clock::duration::zero();
}

std::optional<uint32_t> BusySign::shownAt() const {
  std::lock_guard lock(m_);
  return shownAt_;
}

std::optional<BusySign::Span> BusySign::end() {
  std::optional<Span> span;
  {
    std::lock_guard lock(m_);
    open_ = false;
    if (!shownAt_) return std::nullopt;
    span = Span{*shownAt_, BusyInput::now()};
    shownAt_.reset();
    // The window system has done what the watch last asked before Qt asks
    // anew through its own connection: the two connections' requests are
    // not kept in order, and a late one would leave the wait pointer up.
    if (x_) free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
  }
  // Qt sets every window's pointer anew, its own once more, and the window
  // system has the request at once, not when Qt next speaks to it.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  QGuiApplication::restoreOverrideCursor();
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
    xcb_flush(x11->connection());
  return span;
}

int64_t BusySign::signs() const {
  std::lock_guard lock(m_);
  return signs_;
}

void BusySign::watch() {
  if (x_) {
    // The wait pointer as Qt would show it: the theme's, or the window
    // system's own watch.
    const xcb_setup_t* setup = xcb_get_setup(x_);
    xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    xcb_cursor_context_t* pointers = nullptr;
    if (xcb_cursor_context_new(x_, screen, &pointers) >= 0) {
      for (const char* name : {"wait", "0426c94ea35c87780ff01dc239897213", "watch"})
        if ((pointer_ = xcb_cursor_load_cursor(pointers, name)) != XCB_CURSOR_NONE) break;
      xcb_cursor_context_free(pointers);
    }
    xcb_flush(x_);
  }
  std::unique_lock lock(m_);
  while (!quit_) {
    if (!open_) {
      watchIdle_ = true;
      wake_.wait(lock);
      watchIdle_ = false;
      continue;
    }
    if (shownAt_) {
      wake_.wait_for(lock, kLayAgain);
      if (open_ && shownAt_) lay();
      continue;
    }
    const auto due = since_ + after_;
    if (std::chrono::steady_clock::now() < due) {
      wake_.wait_until(lock, due);
      continue;
    }
    show();
  }
}

// Under the lock: the wait pointer set as the pointer of each of the
// program's windows, the sign shown once the window system has set them.
void BusySign::show() {
  lay();
  if (x_) free(xcb_get_input_focus_reply(x_, xcb_get_input_focus(x_), nullptr));
  shownAt_ = BusyInput::now();
  ++signs_;
}

// Under the lock: the wait pointer on the covered windows, again. Qt may set
// a window's pointer as the window's thread shows and hides widgets under
// it; the sign wins within kLayAgain. A window gone meanwhile is an error
// no one waits for.
void BusySign::lay() {
  if (!x_ || !pointer_) return;
  for (uint32_t w : windows_) xcb_change_window_attributes(x_, w, XCB_CW_CURSOR, &pointer_);
  xcb_flush(x_);
  while (xcb_generic_event_t* e = xcb_poll_for_event(x_)) free(e);
}

}  // namespace zuvo::desktop
