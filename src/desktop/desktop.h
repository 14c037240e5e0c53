#pragma once
// The running program on the desktop: the model, its real dialogs, and a view
// for every visible window, refreshed after each user event.

#include <QElapsedTimer>
#include <QTimer>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "desktop/busy_input.h"
#include "desktop/qt_dialogs.h"
#include "desktop/window_view.h"
#include "platform/application.h"
#include "platform/user.h"

namespace zuvo::desktop {

class Desktop {
 public:
  explicit Desktop(std::filesystem::path dataDir);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // Opens the main window.
  void start();
  Application& app() { return app_; }
  // The wait pointer shown over a long event.
  BusySign& busySign() { return sign_; }
  User& user() { return user_; }
  WindowView* viewOf(const Window& w) const;
  // Brings the views in step with the model: new windows get a view,
  // unloaded ones lose theirs, the program's end closes them all.
  void syncAll();

  // A long handler repaints its progress bars at most this often.
  static constexpr int kProgressIntervalMs = 50;
  // While another program's lock keeps a table out, the program is given a
  // turn this often, so that the table shows soon after the lock ends.
  static constexpr int kIdleTurnMs = 200;
  // An event that has run this long is drawn before it ends, under its
  // busy sign: what it shows is on the screen before the input that came
  // meanwhile is taken.
  static constexpr auto kDrawNowAfter = std::chrono::milliseconds(100);

 private:
  // The dialogs the model asks through: the busy sign goes before one
  // opens, and the rest of the event is watched anew once it closes.
  class Asking : public Dialogs {
   public:
    explicit Asking(Desktop& d) : d_(d) {}
    void messageBox(const Text& prompt, const Text& title) override;
    std::optional<Text> openFile(const Text& title, const Text& filter, const Text& initial) override;
    std::optional<Text> saveFile(const Text& title, const Text& filter, const Text& initial) override;

   private:
    template <class Ask>
    auto ask(Ask asked);
    Desktop& d_;
  };

  void progressTick();
  void showBusy(bool on);
  void eventBegins();
  void eventEnds();
  // The long event's sign is known to the input's judge.
  void takeSign();
  void endStretch();
  void coverShown();
  void drawPending();
  void startWaits();
  // The window the start loads: on the screen before its load has ended
  // once the start waits or tells something.
  bool showsEarly(const Window& w) const;
  void drawNow(WindowView& v);
  void placeShown();

  QtDialogs dialogs_;
  // Before the model, which may ask as it closes.
  BusySign sign_;
  // User events under way, nested ones counted.
  int events_ = 0;
  Asking asking_{*this};
  Application app_;
  User user_;
  std::map<const Window*, std::unique_ptr<WindowView>> views_;
  QElapsedTimer lastProgress_;
  BusyInput busyInput_;
  bool signTaken_ = false;
  // The windows the sign covers now.
  std::vector<uint32_t> covered_;
  bool starting_ = false;
  QTimer idleTurns_;
  // Windows shown since the last dialog, perhaps not yet on the screen.
  std::set<const Window*> unplaced_;
};

}  // namespace zuvo::desktop
