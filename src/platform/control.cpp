/*
 * Implements the headless controls. Each property links itself into its control's list when it is
 * made, so on the first change in an event the control can keep every value and put them back if
 * the event's save fails. A text control keeps its earlier text in one of two ways: the whole
 * text, swapped out on the first full replacement, or a stack of in-place splices that are undone
 * latest first. Once the splices hold more than the text itself, it switches to a single whole
 * copy. Focus, tab order and stacking go to the owning window. The dialogs commit the stores and
 * end the busy sign before they ask.
 */
#include "platform/control.h"

#include <algorithm>

#include "platform/application.h"
#include "platform/window.h"

namespace zuvo {

// The property is pushed onto the head of the list, so props_ runs from the last-made property
// back to the first. props_ must already be null here, which its place as the first member of
// Control ensures.
PropBase::PropBase(Control& owner) : owner_(owner), next_(owner.props_) { owner.props_ = this; }

Control::Control(Window& owner, std::string name, ControlKind kind)
    : owner_(owner), journal_(owner.app().journal()), name_(std::move(name)), kind_(kind) {
  owner_.add(*this);
}

Control::~Control() {
  // The journal forgets the control before it leaves its window, so a failed event's put-back
  // never reaches a destroyed control.
  journal().forget(*this);
  owner_.remove(*this);
}

void Control::keepProps() {
  for (PropBase* p = props_; p; p = p->next_) p->keep();
}

void Control::putBack() {
  for (PropBase* p = props_; p; p = p->next_) p->putBack();
}

void Control::ZOrder(int position) {
  if (position == 0)
    owner_.bringToFront(*this);
  else
    owner_.sendToBack(*this);
}

bool Control::canTakeFocus() const { return true; }

// The window's own Enabled counts too: a control in a disabled window is unreachable even when its
// own flags are on.
bool Control::reachable() const { return Visible && Enabled && owner_.Enabled; }

void Control::SetFocus() {
  if (!reachable() || !canTakeFocus()) return;
  owner_.moveFocus(this);
}

bool Control::hasFocus() const { return owner_.focused() == this; }

TabPlace& TabPlace::operator=(int place) {
  control_.window().moveInTabOrder(control_, place);
  return *this;
}

// --- TextControl -------------------------------------------------------------

bool TextControl::assign(TextView t) {
  // When the texts are equal, nothing is kept and the caller runs no Change.
  if (sameText(text_, t)) return false;
  replaceText(t);
  return true;
}

void TextControl::replaceText(TextView t) {
  // A text read from the box itself is copied before the box lets it go.
  const std::less_equal<const char16_t*> notAfter;
  // std::less_equal gives a total order even for pointers into different arrays, where plain <=
  // would not. The end bound is inclusive, so an empty view at the text's end also counts as read
  // from the box.
  const bool fromItself = notAfter(text_.data(), t.data()) && notAfter(t.data(), text_.data() + text_.size());
  if (fromItself) {
    Text copy(t);
    // textReplacing may swap text_ away and clear it, which would leave t dangling; that is why it
    // is copied first.
    textReplacing();
    text_ = std::move(copy);
  } else {
    textReplacing();
    text_.assign(t);
  }
  textReplaced();
}

// Many changes in one event (a program writing a box piece by piece) can
// keep more than the text holds: then the text before the event is made
// once, from the text now with the changes undone, and nothing more is kept.
void TextControl::KeptText::splicing(int64_t pos, int64_t removed, int64_t inserted) {
  if (whole) return;  // the whole text before the event is kept already
  constexpr int64_t kSpliceUnits = sizeof(Splice) / sizeof(char16_t);
  // Each splice also costs its own struct size in units. With a 1000-unit text the limit is 4096,
  // so the switch comes once the removed units plus these costs pass 4096.
  held += removed + kSpliceUnits;
  if (held > std::max<int64_t>(Len(box.text_), 4096)) {
    Text before = box.text_;
    // Undoing every kept splice on a copy of the current text gives the text as it stood before
    // the event. The splice being announced now is not pushed, because the text still stands
    // before it.
    undo(before);
    splices.clear();
    text = std::move(before);
    whole = true;
    return;
  }
  splices.push_back(Splice{pos, inserted, Text(TextView(box.text_).substr(static_cast<size_t>(pos), static_cast<size_t>(removed)))});
}

void TextControl::KeptText::replacing() {
  if (whole) return;
  whole = true;
  // The old text is taken without a copy and text_ is left empty for the caller to fill. Earlier
  // splices stay: putBack swaps this text back and then undoes them.
  text.swap(box.text_);
  box.text_.clear();
}

void TextControl::KeptText::undo(Text& t) const {
  for (auto it = splices.rbegin(); it != splices.rend(); ++it)
    t.replace(static_cast<size_t>(it->pos), static_cast<size_t>(it->inserted), it->removed);
}

void TextControl::KeptText::putBack() {
  if (whole) box.text_.swap(text);
  undo(box.text_);
}

// A short buffer stays for the next event's first replacement to write
// into; a long one goes, so that one large text does not stay held twice
// for the rest of the session.
void TextControl::KeptText::letGo() {
  // 65536 units.
  constexpr size_t kKeptCapacity = size_t{1} << 16;
  if (text.capacity() > kKeptCapacity)
    Text().swap(text);
  else
    text.clear();
  splices.clear();
  if (splices.capacity() > 64) std::vector<Splice>().swap(splices);
  held = 0;
  whole = false;
}

size_t TextControl::KeptText::bytes() const {
  // A short text is held inside its string, with no memory of its own.
  const size_t inside = Text().capacity();
  auto heap = [&](const Text& t) { return t.capacity() > inside ? (t.capacity() + 1) * sizeof(char16_t) : 0; };
  size_t n = heap(text) + splices.capacity() * sizeof(Splice);
  for (const Splice& s : splices) n += heap(s.removed);
  return n;
}

void TextControl::changed() {
  if (binding_) binding_->boxWritten(text_);
  run(Change);
}

void TextControl::setText(TextView t) {
  if (assign(t)) changed();
}

void TextControl::takeText(Text&& t) {
  if (sameText(text_, t)) return;
  textReplacing();
  text_ = std::move(t);
  textReplaced();
  changed();
}

void TextControl::setDataField(const std::string& field) {
  dataField_ = field;
  if (binding_) binding_->rebind(field);
}

void TextControl::initText(TextView t) { replaceText(t); }

Label::Label(Window& owner, std::string name) : TextControl(owner, std::move(name), ControlKind::Label) {
  BackColor = kButtonFace;
  TabStop = false;
}

// --- TextBox -----------------------------------------------------------------

TextBox::TextBox(Window& owner, std::string name, ControlKind kind)
    : TextControl(owner, std::move(name), kind) {}

void TextBox::textReplaced() {
  selStart_ = 0;
  selLength_ = 0;
}

void TextBox::setSelStart(int64_t pos) {
  // For example, a position of 50 on a 10-unit text becomes 10.
  selStart_ = std::clamp<int64_t>(pos, 0, Len(text_));
  selLength_ = 0;
}

void TextBox::setSelLength(int64_t len) {
  selLength_ = std::clamp<int64_t>(len, 0, Len(text_) - selStart_);
}

void TextBox::spliced(int64_t, int64_t, int64_t) {}

void TextBox::setSelText(TextView t) {
  const int64_t pos = selStart_;
  const int64_t removed = selLength_;
  // Writing the same text as the selection keeps nothing and runs no Change, but the caret still
  // moves past it.
  const bool differs = TextView(text_).substr(pos, removed) != t;
  // This must come before the replace, since splicing copies the removed units out of text_.
  if (differs) textSplicing(pos, removed, Len(t));
  text_.replace(pos, removed, t);
  spliced(pos, removed, Len(t));
  selStart_ = pos + Len(t);
  selLength_ = 0;
  if (differs) changed();
}

// --- Buttons and the rest ------------------------------------------------------

CommandButton::CommandButton(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::CommandButton) {
  BackColor = kButtonFace;
}

void CommandButton::setValue(bool v) {
  // Setting false runs nothing.
  if (v) run(Click);
}

Shape::Shape(Window& owner, std::string name) : Control(owner, std::move(name), ControlKind::Shape) {}

LineControl::LineControl(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::Line) {}

ProgressBar::ProgressBar(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::ProgressBar) {}

StatusBar::StatusBar(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::StatusBar) {}

PictureBox::PictureBox(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::PictureBox) {}

CommonDialog::CommonDialog(Window& owner, std::string name)
    : Control(owner, std::move(name), ControlKind::CommonDialog) {
  Visible = false;
}

void CommonDialog::ShowOpen() {
  auto& app = window().app();
  app.commitAll();
  app.endBusy();
  // A cancel writes an empty name. The current FileName is offered as the starting choice.
  FileName = app.dialogs().openFile(DialogTitle, Filter, FileName).value_or(Text());
}

void CommonDialog::ShowSave() {
  auto& app = window().app();
  app.commitAll();
  app.endBusy();
  FileName = app.dialogs().saveFile(DialogTitle, Filter, FileName).value_or(Text());
}

Text CommonDialog::chooseOpen(TextView title, TextView filter) {
  DialogTitle = title;
  Filter = filter;
  CancelError = false;
  FileName.clear();
  ShowOpen();
  return FileName;
}

Text CommonDialog::chooseSave(TextView title, TextView filter) {
  DialogTitle = title;
  Filter = filter;
  CancelError = false;
  ShowSave();
  return FileName;
}

}  // namespace zuvo
