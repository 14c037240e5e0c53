#include "desktop/desktop.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <QTranslator>
#include <algorithm>
#include <utility>

#include "app/FrmLexaro.h"

namespace zuvo::desktop {

namespace {

QLocale chinese() { return QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China); }

// Qt's own texts (the buttons of a message box, the file dialogs) in
// Simplified Chinese, as the rest of the program speaks, once for each
// QApplication; and Qt's dates, sizes and numbers in the Chinese forms,
// whatever the system's locale.
void installQtTranslations() {
  QLocale::setDefault(chinese());
  static QPointer<QTranslator> installed;
  if (installed || !QCoreApplication::instance()) return;
  auto* t = new QTranslator(QCoreApplication::instance());
  if (t->load(chinese(), "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(t)) {
    installed = t;
  } else {
    qWarning("Qt's Chinese translations were not found; its dialogs speak English");
    delete t;
  }
}

}  // namespace

Desktop::Desktop(std::filesystem::path dataDir) : app_(std::move(dataDir), asking_), user_(app_) {
  installFontSubstitutes();
  installQtTranslations();
  app_.afterEvent = [this] {
    syncAll();
    coverShown();
    if (sign_.shownAt() || sign_.running() >= kDrawNowAfter) drawPending();
    takeSign();
  };
  app_.onEvent = [this](bool begins) { begins ? eventBegins() : eventEnds(); };
  app_.onProgress = [this] { progressTick(); };
  app_.onBusy = [this](bool on) { showBusy(on); };
  app_.onWait = [this] { startWaits(); };
  dialogs_.beforeModal = [this] {
    syncAll();
    placeShown();
    drawPending();
    endStretch();
  };
  idleTurns_.setInterval(kIdleTurnMs);
  QObject::connect(&idleTurns_, &QTimer::timeout, &idleTurns_, [this] {
    app_.idle();
    if (!app_.keptOut()) idleTurns_.stop();
  });
}

Desktop::~Desktop() {
  idleTurns_.stop();
  app_.afterEvent = nullptr;
  app_.onEvent = nullptr;
  app_.onProgress = nullptr;
  app_.onBusy = nullptr;
  app_.onWait = nullptr;
  dialogs_.beforeModal = nullptr;
  views_.clear();
}

void Desktop::start() {
  starting_ = true;
  app_.event([this] { app_.form<FrmLexaro>().Show(); });
  starting_ = false;
}

bool Desktop::showsEarly(const Window& w) const {
  const auto loaded = app_.windows();
  return starting_ && !loaded.empty() && loaded.front() == &w;
}

// The start waits for another program: the main window is shown at once,
// drawn as its load has left it so far, so that the program is seen to have
// started; the busy pointer and any message come over it.
void Desktop::startWaits() {
  if (!starting_) return;
  const auto loaded = app_.windows();
  if (loaded.empty()) return;
  if (WindowView* v = viewOf(*loaded.front()); v && v->isVisible()) return;
  syncAll();
  if (WindowView* v = viewOf(*loaded.front())) drawNow(*v);
}

// Painted in the middle of an event: the window system's word that the
// window is on the screen is awaited a short while, and input waits.
void Desktop::drawNow(WindowView& v) {
  QElapsedTimer t;
  t.start();
  while (!(v.windowHandle() && v.windowHandle()->isExposed()) && t.elapsed() < 1000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QThread::msleep(1);
  }
  v.repaint();
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// A dialog stands over its window, where the window system has put it: a
// window shown just before the dialog (the start's, when its load told
// something) is awaited on the screen first, as Qt places a dialog by
// where its window is known to stand.
void Desktop::placeShown() {
  for (const Window* w : std::exchange(unplaced_, {}))
    if (WindowView* v = viewOf(*w); v && v->isVisible() && !(v->windowHandle() && v->windowHandle()->isExposed()))
      drawNow(*v);
}

WindowView* Desktop::viewOf(const Window& w) const {
  auto it = views_.find(&w);
  return it == views_.end() ? nullptr : it->second.get();
}

void Desktop::syncAll() {
  if (app_.ended()) {
    for (auto& [w, v] : views_) v->detach();
    QApplication::quit();
    return;
  }
  const auto loaded = app_.windows();
  // Views of windows that were unloaded go first: their controls are gone.
  for (auto it = views_.begin(); it != views_.end();) {
    if (std::find(loaded.begin(), loaded.end(), it->first) == loaded.end()) {
      // The gesture that unloaded the window may still be inside one of its
      // widgets: the view goes once Qt is back in its event loop.
      it->second->detach();
      unplaced_.erase(it->first);
      it->second.release()->deleteLater();
      it = views_.erase(it);
    } else {
      ++it;
    }
  }
  for (Window* w : loaded) {
    auto it = views_.find(w);
    if (!w->Visible() && !showsEarly(*w)) {
      if (it != views_.end()) it->second->hide();
      continue;
    }
    const bool fresh = it == views_.end();
    if (fresh) {
      it = views_.emplace(w, std::make_unique<WindowView>(*w, user_)).first;
      if (!dialogs_.parentSet()) dialogs_.setParent(it->second.get());
    }
    WindowView& v = *it->second;
    v.sync();
    if (!v.isVisible()) {
      v.show();
      v.raise();
      v.activateWindow();
      v.sync();  // the focus goes to a widget once the window is shown
      unplaced_.insert(w);
    }
  }
  if (app_.keptOut() && !idleTurns_.isActive()) idleTurns_.start();
}

// Inside one long event: the bars are repainted at once, and no user input
// is taken while the handler runs.
void Desktop::progressTick() {
  if (lastProgress_.isValid() && lastProgress_.elapsed() < kProgressIntervalMs) return;
  for (auto& [w, v] : views_) v->paintProgress();
  lastProgress_.restart();
}

// The store waits on the window's thread: no event is taken meanwhile, so
// no handler runs inside the wait. The pointer is set on the windows at
// once; they are painted as they stand.
void Desktop::showBusy(bool on) {
  takeSign();
  if (on) {
    busyInput_.shown();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (auto& [w, v] : views_)
      if (v->isVisible()) v->repaint();
    return;
  }
  busyInput_.gone();
  busyInput_.settle();
  QApplication::restoreOverrideCursor();
  for (auto& [w, v] : views_)
    if (v->isVisible()) v->repaint();
}

// A user event begins: its stretch of work is watched, and the wait
// pointer shows over the program's windows once it has run long, whatever
// keeps it.
void Desktop::eventBegins() {
  if (events_++ > 0) return;
  coverShown();
  sign_.begin();
}

void Desktop::eventEnds() {
  if (events_ == 0 || --events_ > 0) return;
  endStretch();
}

void Desktop::takeSign() {
  if (signTaken_) return;
  if (const auto at = sign_.shownAt()) {
    busyInput_.shown(*at);
    signTaken_ = true;
  }
}

// The sign goes, and the input that came under it is judged once the
// program takes it.
void Desktop::endStretch() {
  const auto span = sign_.end();
  if (!span) return (void)(signTaken_ = false);
  if (!signTaken_) busyInput_.shown(span->from);
  busyInput_.gone(span->to);
  signTaken_ = false;
  busyInput_.settle();
}

void Desktop::coverShown() {
  std::vector<uint32_t> shown;
  for (const auto& [w, v] : views_)
    if (v->isVisible() && v->internalWinId()) shown.push_back(static_cast<uint32_t>(v->internalWinId()));
  if (shown == covered_) return;
  covered_ = std::move(shown);
  sign_.cover(covered_);
}

// What the event changed is drawn now, not when Qt is back in its loop.
void Desktop::drawPending() {
  for (auto& [w, v] : views_)
    if (v->isVisible()) QCoreApplication::sendPostedEvents(v.get(), QEvent::UpdateRequest);
}

// What the model asks is asked with no busy sign over it; the event goes
// on watched once the dialog closes.
template <class Ask>
auto Desktop::Asking::ask(Ask asked) {
  const bool watched = d_.sign_.begun();
  struct Resume {
    Desktop& d;
    bool watched;
    ~Resume() {
      if (watched && d.events_ > 0) d.sign_.begin();
    }
  } resume{d_, watched};
  return asked(d_.dialogs_);
}

void Desktop::Asking::messageBox(const Text& prompt, const Text& title) {
  ask([&](Dialogs& d) { d.messageBox(prompt, title); });
}

std::optional<Text> Desktop::Asking::openFile(const Text& title, const Text& filter, const Text& initial) {
  return ask([&](Dialogs& d) { return d.openFile(title, filter, initial); });
}

std::optional<Text> Desktop::Asking::saveFile(const Text& title, const Text& filter, const Text& initial) {
  return ask([&](Dialogs& d) { return d.saveFile(title, filter, initial); });
}

}  // namespace zuvo::desktop
