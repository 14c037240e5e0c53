#pragma once
// The one QApplication of a desktop benchmark, on Qt's offscreen platform
// unless another is asked for, and a click as the mouse gives it.

#include <QApplication>
#include <QMouseEvent>

namespace zuvo::bench {

inline QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "zuvo_desktop_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at the process's exit Qt's thread data may be gone
  // before the widgets it would still delete.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The left button pressed and let go at the middle of `w`.
inline void click(QWidget* w) {
  const QPoint at = w->rect().center();
  const QPointF global = w->mapToGlobal(QPointF(at));
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QApplication::sendEvent(w, &up);
}

}  // namespace zuvo::bench
