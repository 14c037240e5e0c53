#pragma once
// Input given while the program shows that it is busy is dropped once the
// program answers, so that a press repeated on the frozen window is not
// taken as a second gesture. Input given before the sign showed is taken,
// in its order.
//
// The window's thread takes no event while it works, so the input waits in
// the window system's queue whenever it was given; what tells the two apart
// is the stamp the window system gives each input event: the moment it was
// given, in milliseconds of its own clock. On a local display that is the
// monotonic clock this program reads too, and a stamp a little behind it is
// read as a moment of it. A stamp far off it is another machine's clock:
// the gap between the two is learned as such input comes, the smallest
// seen between an event's stamp and the moment it reaches the program.
//
// On X the keys and buttons are judged as the window system hands them
// over, with their stamps, before Qt or an input method sees them: a key
// given under the sign never reaches the input method, and a key it hands
// back later, without its stamp, was judged by the press it came from and
// is taken. Input with no stamp, such as a key an input method hands back
// or the text it commits, is told by when it reaches the program: dropped
// only while the sign shows, the moments the program takes what came during
// the wait among them.

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

class QEvent;
struct xcb_connection_t;

namespace zuvo::desktop {

class BusyInput : public QObject, public QAbstractNativeEventFilter {
 public:
  // Watches every event of the application from now on.
  BusyInput();
  ~BusyInput() override;

  // The busy sign shows from `at`, and goes at `at`; the program's signs
  // may overlap, and input counts as given under the sign while any shows.
  void shown(uint32_t at = now());
  void gone(uint32_t at = now());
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
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  bool dropped(QEvent* e, uint32_t stamp);
  // The sign shows, or the program takes what came while it showed.
  bool showing() const;
  // A key or button of the window system.
  struct NativeKey {
    bool key = true;
    uint32_t code = 0;
    auto operator<=>(const NativeKey&) const = default;
  };
  // Whether it goes.
  bool droppedNative(const NativeKey& which, bool press, uint32_t stamp);

  struct Shown {
    uint32_t from = 0, to = 0;
    bool open = true;
  };
  // The last few times the sign showed, the current one last.
  std::deque<Shown> shown_;
  int showing_ = 0;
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

  // The window system's keys and buttons held down, whose press was taken,
  // and whose press went.
  std::set<NativeKey> nativeTaken_, nativeDropped_;
  // The extension number of the window system's second input protocol,
  // whose events carry the pointer's buttons; 0 when it has none.
  uint8_t xinput_ = 0;
};

// The wait pointer for any long stretch of work on the window's thread,
// whatever keeps it: a thread of its own watches the stretch and, once it
// has lasted `after`, sets the wait pointer as the pointer of each of the
// program's windows, through a connection of its own to the window system,
// as the window's thread cannot answer. The window's thread, once the
// stretch has ended, has Qt set every window's pointer anew, so that what
// the screen shows is Qt's idea of it again. Without an X display the sign
// shows nothing but keeps its times.
class BusySign {
 public:
  BusySign();
  ~BusySign();
  BusySign(const BusySign&) = delete;
  BusySign& operator=(const BusySign&) = delete;

  // How long a stretch runs before the sign shows.
  void setAfter(std::chrono::steady_clock::duration after);

  // The windows the sign covers: the window system's numbers of the
  // program's windows on the screen, Qt's windows.
  void cover(const std::vector<uint32_t>& windows);
  // The window's thread begins work the user waits for; a stretch begun
  // goes on.
  void begin();
  bool begun() const;
  // How long the stretch has run; zero when none is under way.
  std::chrono::steady_clock::duration running() const;
  // When the sign showed, on BusyInput's clock, while it shows.
  std::optional<uint32_t> shownAt() const;
  // The stretch ends, and the sign goes: Qt sets every window's pointer
  // anew. When the sign showed and went, if it did.
  struct Span {
    uint32_t from = 0, to = 0;
  };
  std::optional<Span> end();
  // How many times the sign showed since the program began.
  int64_t signs() const;

 private:
  void watch();
  void show();
  void lay();

  mutable std::mutex m_;
  std::condition_variable wake_;
  bool quit_ = false;
  // The watch waits for no moment: a stretch that begins must wake it.
  bool watchIdle_ = false;
  std::chrono::steady_clock::duration after_ = std::chrono::milliseconds(250);
  bool open_ = false;
  std::chrono::steady_clock::time_point since_;
  std::optional<uint32_t> shownAt_;
  int64_t signs_ = 0;
  std::vector<uint32_t> windows_;
  xcb_connection_t* x_ = nullptr;
  uint32_t pointer_ = 0;
  std::thread thread_;
};

}  // namespace zuvo::desktop
