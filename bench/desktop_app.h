#pragma once
// The one QApplication of a desktop benchmark, on Qt's offscreen platform
// unless another is asked for.

#include <QApplication>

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

}  // namespace zuvo::bench
