// An input method for the display tests that takes every key as a running
// input method with its own input switched off does: it holds the key,
// answers Qt that it took it, and hands it back a while later as a new key
// event that no longer carries the window system's stamp. The test run sets
// how long it holds a key through the application's property
// "zuvoInputMethodHoldsMs"; at 0 or unset it lets every key through.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>
#include <qpa/qwindowsysteminterface.h>

namespace {

class HeldKeys : public QPlatformInputContext {
 public:
  bool isValid() const override { return true; }

  bool filterEvent(const QEvent* e) override {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) return false;
    const int holds = qApp->property("zuvoInputMethodHoldsMs").toInt();
    QPointer<QWindow> window = QGuiApplication::focusWindow();
    if (holds <= 0 || !window) return false;
    const auto* k = static_cast<const QKeyEvent*>(e);
    QTimer::singleShot(holds, this,
                       [window, type = k->type(), key = k->key(), mods = k->modifiers(), scan = k->nativeScanCode(),
                        sym = k->nativeVirtualKey(), state = k->nativeModifiers(), text = k->text(),
                        repeat = k->isAutoRepeat()] {
                         if (window)
                           QWindowSystemInterface::handleExtendedKeyEvent(window, 0, type, key, mods, scan, sym, state,
                                                                          text, repeat);
                       });
    return true;
  }
};

class HeldKeysPlugin : public QPlatformInputContextPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "desktop_display_input_method.json")

 public:
  QPlatformInputContext* create(const QString& key, const QStringList&) override {
    return key == QLatin1String("zuvoheld") ? new HeldKeys : nullptr;
  }
};

}  // namespace

#include "desktop_display_input_method.moc"
