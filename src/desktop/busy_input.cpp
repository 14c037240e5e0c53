#include "desktop/busy_input.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QInputEvent>
#include <chrono>

namespace zuvo::desktop {

namespace {

// Enough for the events of one wait to reach the program after it ends.
constexpr size_t kShownKept = 8;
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

}  // namespace

BusyInput::BusyInput() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

BusyInput::~BusyInput() {
  if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

uint32_t BusyInput::now() {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
  return static_cast<uint32_t>(ms.count());
}

void BusyInput::shown() {
  shown_.push_back({now(), 0, true});
  if (shown_.size() > kShownKept) shown_.pop_front();
}

void BusyInput::gone() {
  if (shown_.empty() || !shown_.back().open) return;
  shown_.back().to = now();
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

bool BusyInput::showing() const { return settling_ || (!shown_.empty() && shown_.back().open); }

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

}  // namespace zuvo::desktop
