/*
 * Drives the program's windows and controls as a user would, one gesture at a time. Each gesture
 * first checks that its target can get user events: the window is visible and enabled, the control
 * is reachable, and some point of it is not covered. It then runs the handlers inside app_.event
 * and returns that call's result. Keys run KeyDown, KeyPress and KeyUp in that order, and text
 * reaches a box only through edit, which reports changes to a bound field. The one-event mouse
 * methods share state from press to release: mouseDown records the press, mouseMove marks a drag,
 * and mouseUp uses both to choose between a click and a selection. mouseDoubleClick sets a flag so
 * the release that follows neither clicks nor reselects, and anchorBox_ and anchor_ let shift
 * moves and drags grow a selection from a fixed end.
 */
#include "platform/user.h"

#include <algorithm>
#include <cstdlib>

#include "platform/grid.h"

namespace zuvo {

namespace {

// Both text-box kinds share the TextBox interface; any other control yields null, which the text
// gestures treat as not applicable.
TextBox* asTextBox(Control& c) {
  if (c.kind() == ControlKind::TextBox || c.kind() == ControlKind::RichTextBox)
    return static_cast<TextBox*>(&c);
  return nullptr;
}

// Key code and shift state of a typed character.
std::pair<int, int> keyOf(char16_t ch) {
  // Lower-case letters give their upper-case key code without shift, so 'a' gives 65 and 0;
  // upper-case letters keep their code with the shift mask.
  if (ch >= u'a' && ch <= u'z') return {ch - u'a' + 'A', 0};
  if (ch >= u'A' && ch <= u'Z') return {ch, kShiftMask};
  if ((ch >= u'0' && ch <= u'9') || ch == u' ') return {ch, 0};
  switch (ch) {
    case u',': return {188, 0};
    case u'.': return {190, 0};
    case u'-': return {189, 0};
    case u'/': return {191, 0};
    case u'%': return {'5', kShiftMask};
    // '?' is the key of '/' (191) with shift, as '%' is the key of '5' with shift.
    case u'?': return {191, kShiftMask};
    case u'\r': return {kKeyReturn, 0};
    case u'\b': return {kKeyBack, 0};
    // Any other character, such as an accented letter, comes with the IME key code; keyStroke
    // still passes the character itself to KeyPress.
    default: return {kKeyIme, 0};
  }
}

// Only these four characters end a word; punctuation stays inside one.
bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == CR || c == LF; }

// The word around a position: the run of non-blank characters it touches.
std::pair<int64_t, int64_t> wordAt(const Text& t, int64_t pos) {
  // The position is clamped into the text first, so a caret at 12 in a 10-character text takes the
  // word that ends at 10.
  int64_t s = std::clamp<int64_t>(pos, 0, Len(t)), e = s;
  while (s > 0 && !blank(t[s - 1])) --s;
  while (e < Len(t) && !blank(t[e])) ++e;
  return {s, e};
}

}  // namespace

// SelChange fires only when the selection differs from the start and length saved before the
// gesture, so a click that leaves the caret where it was raises nothing.
void User::selectionMoved(Control& c, int64_t start, int64_t length) {
  TextBox* box = asTextBox(c);
  if (!box || !box->SelChange) return;
  if (box->SelStart() != start || box->SelLength() != length) box->SelChange();
}

bool User::reachable(Control& c, float* x, float* y) const {
  Window& w = c.window();
  if (!w.Visible() || !w.Enabled || !c.reachable()) return false;
  // A covered control gets no user events: look for a point of it that no
  // control above it hides.
  constexpr int kSteps = 5;
  // Samples the centres of a 5 by 5 grid of cells. For a control 100 wide at Left 10 the columns
  // lie at x 20, 40, 60, 80 and 100, and the first point whose topmost control is c is returned
  // relative to the control's corner.
  for (int i = 0; i < kSteps; ++i) {
    for (int j = 0; j < kSteps; ++j) {
      const float px = c.Left + c.Width * (i + 0.5f) / kSteps;
      const float py = c.Top + c.Height * (j + 0.5f) / kSteps;
      if (w.controlAt(px, py) == &c) {
        if (x) *x = px - c.Left;
        if (y) *y = py - c.Top;
        return true;
      }
    }
  }
  return false;
}

void User::takeFocus(Control& c) {
  // A control that cannot take the focus still gets the gesture; the focus stays where it was.
  if (c.canTakeFocus()) c.SetFocus();
}

bool User::focus(Control& c) {
  if (!reachable(c)) return false;
  return app_.event([&] { takeFocus(c); });
}

// The gesture's own change of the box's text: the selection replaced.
void User::edit(TextBox& box, TextView text) {
  // The app hears of an edit to a bound field only when something can change, so a backspace at
  // position 0, which replaces an empty selection with nothing, is not reported.
  if (box.binding() && (box.SelLength() > 0 || !text.empty())) app_.gestureEditsField();
  box.setSelText(text);
}

// A key's KeyUp: an accent key's handler writes the letter into its box.
void User::keyUp(Control& c, int keyCode, int shift) {
  if (!c.KeyUp) return;
  TextBox* box = asTextBox(c);
  const bool bound = box && box->binding();
  // The text is saved only for a bound box; comparing it after the handler is how a handler's own
  // write into the box is detected.
  const Text before = bound ? box->text() : Text();
  int code = keyCode;
  c.KeyUp(code, shift);
  if (bound && box->text() != before) app_.gestureEditsField();
}

void User::keyStroke(TextBox& box, char16_t ch) {
  auto [code, shift] = keyOf(ch);
  if (box.KeyDown) box.KeyDown(code, shift);
  int ascii = ch;
  if (box.KeyPress) box.KeyPress(ascii);
  // A KeyPress handler that sets the code to 0 swallows the character, and a locked box takes no
  // edit, though KeyDown and KeyUp still fire in both cases.
  if (ascii != 0 && !box.Locked) {
    // Return types CR LF into a multi-line box; in a single-line box it is dropped.
    if (ascii == kKeyReturn) {
      if (box.MultiLine) edit(box, CRLF);
    } else if (ascii == kKeyBack) {
      // Backspace with no selection first selects the character before the caret, so deleting the
      // selection removes that character.
      if (box.SelLength() == 0 && box.SelStart() > 0) {
        box.setSelStart(box.SelStart() - 1);
        box.setSelLength(1);
      }
      edit(box, u"");
    } else if (ascii >= 32) {
      const char16_t c = static_cast<char16_t>(ascii);
      edit(box, TextView(&c, 1));
    }
  }
  if (box.KeyUp) box.KeyUp(code, shift);
}

// type moves the focus to the box first; typeComposed types into it without moving the focus.
bool User::type(Control& c, TextView text) { return typeInto(c, text, true); }

bool User::typeComposed(Control& c, TextView text) { return typeInto(c, text, false); }

bool User::typeInto(Control& c, TextView text, bool focus) {
  TextBox* box = asTextBox(c);
  if (!box || !reachable(c)) return false;
  return app_.event([&] {
    if (focus) takeFocus(c);
    for (char16_t ch : text) {
      // Each character checks again, since a handler may have hidden the box or ended the
      // application.
      if (!box->reachable() || app_.ended()) break;
      keyStroke(*box, ch);
    }
  });
}

bool User::pressKey(Control& c, int keyCode, int shift) {
  if (!reachable(c)) return false;
  return app_.event([&] {
    takeFocus(c);
    TextBox* box = asTextBox(c);
    // Backspace and Return come with a KeyPress of their own.
    if (box && shift == 0 && (keyCode == kKeyBack || keyCode == kKeyReturn)) {
      // These keys go through keyStroke like typed characters, so the box's KeyPress sees them and
      // Return reaches a multi-line box as CR LF.
      keyStroke(*box, keyCode == kKeyBack ? char16_t(kKeyBack) : CR);
      return;
    }
    int code = keyCode;
    if (c.KeyDown) c.KeyDown(code, shift);
    int ascii = 0;
    if ((shift & kCtrlMask) && keyCode >= 'A' && keyCode <= 'Z') ascii = keyCode - 'A' + 1;
    if (ascii && c.KeyPress) c.KeyPress(ascii);
    // Ctrl+I is the TAB character, which a multi-line text box takes in.
    if (ascii == kKeyTab && box && box->kind() == ControlKind::TextBox && box->MultiLine && !box->Locked)
      edit(*box, u"\t");
    if (box) {
      const int64_t n = Len(box->text());
      const int64_t pos = box->SelStart();
      switch (keyCode) {
        case kKeyDelete:
          if (!box->Locked) {
            // Delete with no selection selects the next character; at the end of the text the
            // empty edit changes nothing.
            if (box->SelLength() == 0 && pos < n) box->setSelLength(1);
            edit(*box, u"");
          }
          break;
        // Left and Right collapse a selection to its start or its end; without a selection they
        // step the caret by one.
        case kKeyLeft: box->setSelStart(box->SelLength() ? pos : pos - 1); break;
        case kKeyRight: box->setSelStart(box->SelLength() ? pos + box->SelLength() : pos + 1); break;
        case kKeyHome: box->setSelStart(0); break;
        case kKeyEnd: box->setSelStart(n); break;
        default: break;
      }
    }
    // KeyUp goes through keyUp so that a handler writing into a bound box is reported as an edit.
    keyUp(c, keyCode, shift);
  });
}

bool User::releaseKey(Control& c, int keyCode, int shift) {
  if (!reachable(c)) return false;
  return app_.event([&] { keyUp(c, keyCode, shift); });
}

bool User::paste(Control& c, TextView text, int keyCode, int shift) {
  TextBox* box = asTextBox(c);
  if (!box || !reachable(c)) return false;
  return app_.event([&] {
    takeFocus(c);
    int code = keyCode;
    // A zero keyCode runs no key handlers, only the edit.
    if (keyCode && c.KeyDown) c.KeyDown(code, shift);
    if (!box->Locked) edit(*box, text);
    code = keyCode;
    if (keyCode && c.KeyUp) c.KeyUp(code, shift);
  });
}

// A cut is a paste of nothing over the selection.
bool User::cut(Control& c, int keyCode, int shift) { return paste(c, u"", keyCode, shift); }

bool User::click(Control& c, int64_t caret) {
  float x = 0, y = 0;
  if (!reachable(c, &x, &y)) return false;
  return app_.event([&] {
    TextBox* box = asTextBox(c);
    // The selection is saved before the caret moves, so selectionMoved can tell whether the click
    // changed it; a negative caret leaves it in place.
    const int64_t s0 = box ? box->SelStart() : 0, l0 = box ? box->SelLength() : 0;
    if (box && caret >= 0) box->setSelStart(caret);
    takeFocus(c);
    selectionMoved(c, s0, l0);
    if (c.MouseDown) c.MouseDown(1, 0, x, y);
    if (c.MouseUp) c.MouseUp(1, 0, x, y);
    // Events follow a real click's order: MouseDown, MouseUp, then Click.
    Control::run(c.Click);
  });
}

bool User::pressButton(Control& c, int keyCode) {
  float x = 0, y = 0;
  if (!reachable(c, &x, &y)) return false;
  return app_.event([&] {
    takeFocus(c);
    // With a non-zero keyCode the key's three events run first, and KeyPress gets the key code as
    // its character.
    if (keyCode) {
      int code = keyCode;
      if (c.KeyDown) c.KeyDown(code, 0);
      int ascii = keyCode;
      if (c.KeyPress) c.KeyPress(ascii);
      code = keyCode;
      if (c.KeyUp) c.KeyUp(code, 0);
    }
    // A key handler that hid or disabled the button took the press away.
    if (!c.reachable()) return;
    // A button with a Click handler, or with no mouse handlers at all, gets only Click.
    if (c.Click || !(c.MouseDown || c.MouseUp)) {
      Control::run(c.Click);
      return;
    }
    // A button that answers the mouse alone is pressed as by its left button.
    if (c.MouseDown) c.MouseDown(1, 0, x, y);
    // MouseUp is skipped when MouseDown hid or disabled the button.
    if (c.MouseUp && c.reachable()) c.MouseUp(1, 0, x, y);
  });
}

bool User::doubleClick(Control& c, int64_t caret) {
  float x = 0, y = 0;
  if (!reachable(c, &x, &y)) return false;
  return app_.event([&] {
    TextBox* box = asTextBox(c);
    if (box && caret >= 0) box->setSelStart(caret);
    takeFocus(c);
    if (c.MouseDown) c.MouseDown(1, 0, x, y);
    if (c.MouseUp) c.MouseUp(1, 0, x, y);
    Control::run(c.Click);
    // The word at the caret is selected between the first click and the second press, so the
    // events run down, up, click, down, dblclick, up.
    if (box && caret >= 0) {
      const Text& t = box->text();
      int64_t s = std::min<int64_t>(caret, Len(t)), e = s;
      while (s > 0 && !blank(t[s - 1])) --s;
      while (e < Len(t) && !blank(t[e])) ++e;
      box->setSelStart(s);
      box->setSelLength(e - s);
    }
    if (c.MouseDown) c.MouseDown(1, 0, x, y);
    Control::run(c.DblClick);
    if (c.MouseUp) c.MouseUp(1, 0, x, y);
  });
}

bool User::select(Control& c, int64_t start, int64_t length) {
  TextBox* box = asTextBox(c);
  float x = 0, y = 0;
  if (!box || !reachable(c, &x, &y)) return false;
  return app_.event([&] {
    const int64_t s0 = box->SelStart(), l0 = box->SelLength();
    box->setSelStart(start);
    takeFocus(c);
    if (c.MouseDown) c.MouseDown(1, 0, x, y);
    // The caret is set again after MouseDown, so a MouseDown handler that moves it does not shift
    // the selection made here.
    box->setSelStart(start);
    box->setSelLength(length);
    selectionMoved(c, s0, l0);
    if (c.MouseMove) c.MouseMove(1, 0, x, y);
    if (c.MouseUp) c.MouseUp(1, 0, x, y);
    Control::run(c.Click);
  });
}

bool User::close(Window& w) {
  // A hidden window returns false without an event; a visible one is unloaded through the app.
  if (!w.Visible()) return false;
  return app_.event([&] { app_.unload(w); });
}

// --- gestures one input event at a time ------------------------------------------

bool User::inside(const Control& c, const Mouse& m) {
  // Mouse coordinates are relative to the control, so the bounds run from 0 to Width and Height.
  return m.x >= 0 && m.y >= 0 && m.x < c.Width && m.y < c.Height;
}

void User::selectTo(TextBox& box, int64_t to) {
  const int64_t start = box.SelStart(), end = start + box.SelLength();
  // The anchor holds while the selection still ends at it; otherwise the
  // selection grows from the end away from `to`.
  const bool held = anchorBox_ == &box && (anchor_ == start || anchor_ == end);
  // A new anchor is the end farther from to. With a selection from 5 to 8, a move to 2 anchors at
  // 8 and selects 2 to 8, and a move to 10 anchors at 5 and selects 5 to 10.
  if (!held) anchor_ = to < start ? end : start;
  anchorBox_ = &box;
  // Only to is clamped into the text.
  to = std::clamp<int64_t>(to, 0, Len(box.text()));
  box.setSelStart(std::min(anchor_, to));
  box.setSelLength(std::abs(to - anchor_));
}

void User::moveTo(Control& c, int64_t at, bool extend) {
  if (at < 0) return;
  if (TextBox* box = asTextBox(c)) {
    if (extend) {
      selectTo(*box, at);
    } else {
      box->setSelStart(at);
      anchorBox_ = box;
      // The anchor is read back from the box, so it sits wherever the box actually put the caret.
      anchor_ = box->SelStart();
    }
  } else if (c.kind() == ControlKind::DataGrid) {
    auto& g = static_cast<DataGrid&>(c);
    // A grid row is clamped to the last row; an empty grid keeps its row.
    if (g.Rows() > 0) g.setRow(std::min(at, g.Rows() - 1));
  } else if (c.kind() == ControlKind::FlexGrid) {
    auto& g = static_cast<FlexGrid&>(c);
    if (g.Rows() > 0) g.Row = std::min(at, g.Rows() - 1);
  }
}

bool User::mouseDown(Control& c, const Mouse& m, int64_t at) {
  if (!reachable(c)) return false;
  // A new press ends a double click's hold on the selection. Only a left-button press (bit 1)
  // records a box, which mouseMove and mouseUp use to tell a click from a drag.
  releaseEndsDoubleClick_ = false;
  pressed_ = &c;
  pressBox_ = (m.button & 1) ? &c : nullptr;
  pressAt_ = at;
  dragged_ = false;
  return app_.event([&] {
    TextBox* box = asTextBox(c);
    const int64_t s0 = box ? box->SelStart() : 0, l0 = box ? box->SelLength() : 0;
    // A grid takes the focus before its row moves, so that a row handler
    // may send the focus elsewhere; a text box places its caret first.
    if (box) {
      // A shift-press extends the selection from the anchor instead of placing the caret.
      moveTo(c, at, m.shift & kShiftMask);
      takeFocus(c);
      selectionMoved(c, s0, l0);
    } else {
      takeFocus(c);
      moveTo(c, at, m.shift & kShiftMask);
    }
    if (c.MouseDown) c.MouseDown(m.button, m.shift, m.x, m.y);
  });
}

bool User::mouseMove(Control& c, const Mouse& m, int64_t at) {
  if (!reachable(c)) return false;
  TextBox* box = asTextBox(c);
  // Dragging after a double click keeps the word it selected.
  const bool selecting = box && (m.button & 1) && at >= 0 && !releaseEndsDoubleClick_;
  // With nothing to select and no MouseMove handler, the move is accepted without an event.
  if (!selecting && !c.MouseMove) return true;
  return app_.event([&] {
    if (selecting) {
      // Any move to another position, or over another box, makes the gesture a drag.
      if (&c != pressBox_ || at != pressAt_) dragged_ = true;
      const int64_t s0 = box->SelStart(), l0 = box->SelLength();
      selectTo(*box, at);
      selectionMoved(c, s0, l0);
    }
    if (c.MouseMove) c.MouseMove(m.button, m.shift, m.x, m.y);
  });
}

bool User::mouseUp(Control& c, const Mouse& m, int64_t at) {
  // The control that was pressed gets its release even when it is now covered, as long as its
  // window is visible and enabled and it is reachable; any other control must pass the full check.
  const bool heldDown = pressed_ == &c && c.window().Visible() && c.window().Enabled && c.reachable();
  pressed_ = nullptr;
  if (!heldDown && !reachable(c)) return false;
  const bool endsDoubleClick = releaseEndsDoubleClick_;
  // Only a left-button release inside the control's bounds makes a Click, and never the release
  // that ends a double click.
  const bool click = m.button == 1 && inside(c, m) && !endsDoubleClick;
  releaseEndsDoubleClick_ = false;
  // A release where the button went down, without a drag, is a click: what
  // the press selected (or a handler of it) stays selected.
  const bool stayed = &c == pressBox_ && at == pressAt_ && !dragged_;
  pressBox_ = nullptr;
  return app_.event([&] {
    // After a drag, or a release at another position, the selection's free end moves to at while
    // the anchor keeps the other end.
    if (TextBox* box = asTextBox(c); box && m.button == 1 && at >= 0 && !endsDoubleClick && !stayed) {
      const int64_t s0 = box->SelStart(), l0 = box->SelLength();
      selectTo(*box, at);
      selectionMoved(c, s0, l0);
    }
    if (c.MouseUp) c.MouseUp(m.button, m.shift, m.x, m.y);
    if (click) Control::run(c.Click);
  });
}

bool User::mouseDoubleClick(Control& c, const Mouse& m, int64_t at) {
  if (!reachable(c)) return false;
  // The flag keeps the following moves and release from changing the word selected here, and keeps
  // that release from clicking.
  releaseEndsDoubleClick_ = true;
  pressed_ = &c;
  return app_.event([&] {
    if (TextBox* box = asTextBox(c); box && at >= 0) {
      const auto [s, e] = wordAt(box->text(), at);
      box->setSelStart(s);
      box->setSelLength(e - s);
      anchorBox_ = box;
      // The anchor is the word's start, so a later shift move extends from there.
      anchor_ = s;
      takeFocus(c);
    } else {
      takeFocus(c);
      moveTo(c, at, false);
    }
    if (c.MouseDown) c.MouseDown(m.button, m.shift, m.x, m.y);
    Control::run(c.DblClick);
  });
}

bool User::navigate(Control& c, int keyCode, int shift, int64_t to) {
  if (!reachable(c)) return false;
  return app_.event([&] {
    takeFocus(c);
    int code = keyCode;
    if (c.KeyDown) c.KeyDown(code, shift);
    TextBox* box = asTextBox(c);
    const int64_t s0 = box ? box->SelStart() : 0, l0 = box ? box->SelLength() : 0;
    moveTo(c, to, shift & kShiftMask);
    selectionMoved(c, s0, l0);
    code = keyCode;
    if (c.KeyUp) c.KeyUp(code, shift);
  });
}

bool User::typeKeys(Control& c, TextView text) {
  // Text boxes type through their own path; other controls get only the three key events for each
  // character, and no text is written.
  if (asTextBox(c)) return type(c, text);
  if (!reachable(c)) return false;
  return app_.event([&] {
    takeFocus(c);
    for (char16_t ch : text) {
      if (!c.reachable() || app_.ended()) break;
      auto [code, shift] = keyOf(ch);
      if (c.KeyDown) c.KeyDown(code, shift);
      int ascii = ch;
      if (c.KeyPress) c.KeyPress(ascii);
      code = keyOf(ch).first;
      if (c.KeyUp) c.KeyUp(code, shift);
    }
  });
}

bool User::editCell(DataGrid& g, int64_t row, TextView text) {
  if (!reachable(g)) return false;
  bool written = false;
  app_.event([&] {
    takeFocus(g);
    moveTo(g, row, false);
    // The row change may have switched editing off.
    if (!g.AllowUpdate || g.Row() != row) return;
    g.setText(text);
    // written is true only when the grid kept the text as given; a grid that changed or refused it
    // returns false.
    written = g.text() == text;
  });
  return written;
}

bool User::tab(Window& w, bool backward, const std::function<bool(const Control&)>& seen) {
  if (!w.Visible() || !w.Enabled) return false;
  return app_.event([&] {
    std::vector<Control*> order;
    for (Control* c : w.controls())
      if (c->TabStop && c->reachable() && c->canTakeFocus() && (c == w.focused() || !seen || seen(*c)))
        order.push_back(c);
    if (order.empty()) return;
    // stable_sort keeps controls with equal TabIndex in the window's own order.
    std::stable_sort(order.begin(), order.end(),
                     [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
    const auto n = static_cast<int64_t>(order.size());
    const int64_t at = std::find(order.begin(), order.end(), w.focused()) - order.begin();
    int64_t next = 0;
    // With the focus outside the list, Tab goes to the first control and Shift+Tab to the last.
    // Otherwise the step wraps: with 4 controls, stepping backward from 0 gives (0 + 3) % 4 = 3.
    if (at == n)
      next = backward ? n - 1 : 0;
    else
      next = (at + (backward ? n - 1 : 1)) % n;
    takeFocus(*order[next]);
  });
}

}  // namespace zuvo
