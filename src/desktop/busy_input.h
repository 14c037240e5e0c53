#pragma once
// Input given while the program shows that it waits for another program is
// dropped once the program answers, so that a press repeated on the frozen
// window is not taken as a second gesture. Input given before the sign
// showed is taken, in its order.
//
// The window's thread takes no event while it waits, so the input waits in
// the window system's queue whenever it was given; what tells the two apart
// is the stamp the window system gives each input event: the moment it was
// given, in milliseconds of its own clock. On a local display that is the
// monotonic clock this program reads too, and a stamp a little behind it is
// read as a moment of it. A stamp far off it is another machine's clock:
// the gap between the two is learned as such input comes, the smallest
// seen between an event's stamp and the moment it reaches the program.
// Input the window system gives no stamp, such as the text an input method
// commits, is told by when it reaches the program: dropped only while the
// sign shows, the moments the program takes what came during the wait
// among them.

#include <QObject>
#include <cstdint>
#include <deque>
#include <optional>
#include <set>

class QEvent;

namespace zuvo::desktop {

class BusyInput : public QObject {
 public:
  // Watches every event of the application from now on.
  BusyInput();
  ~BusyInput() override;

  // The busy sign shows, and goes.
  void shown();
  void gone();
  // Takes what came while the program waited, except input: a close box
  // pressed and input the window system gave no stamp count as given while
  // the sign showed and go; stamped input is left to the event loop, which
  // drops what was given while the sign showed and takes the rest, woken at
  // once.
  void settle();

  // Milliseconds of the monotonic clock, wrapping as a window system's
  // stamps do.
  static uint32_t now();
  // Whether input stamped `stamp` by the window system, reaching the
  // program at `at` (on its own clock), was given while the sign showed.
  // A stamp of another clock teaches the gap to it.
  bool givenWhileShown(uint32_t stamp, uint32_t at);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool dropped(QEvent* e, uint32_t stamp);
  // The sign shows, or the program takes what came while it showed.
  bool showing() const;

  struct Shown {
    uint32_t from = 0, to = 0;
    bool open = true;
  };
  // The last few times the sign showed, the current one last.
  std::deque<Shown> shown_;
  // The program's clock less the window system's, once learned, where the
  // window system's is another one.
  std::optional<uint32_t> gap_;
  // What became of the last stamped input event: an access key's shortcut
  // it brings along goes the same way.
  bool lastDropped_ = false;
  // The input last judged, seen again as Qt hands it from the window to a
  // widget and on to its parents: its type, stamp and key or button.
  struct Seen {
    int type = 0;
    uint32_t stamp = 0;
    int code = 0;
    bool operator==(const Seen&) const = default;
  };
  Seen last_;
  // The keys and mouse buttons whose press was taken and is not let go.
  std::set<int> keysDown_;
  int buttonsDown_ = 0;
  bool settling_ = false;
};

}  // namespace zuvo::desktop
