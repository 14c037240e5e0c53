/*
 * Copies a window's design rows onto its controls, found by name: position, size, visibility,
 * colours and font size, then the caption or initial text that fits each control's kind. A
 * separate pass numbers the named controls' tab indices.
 */
#include "platform/design.h"

#include <cassert>

#include "platform/control.h"

namespace zuvo {

void applyDesign(Window& w, std::span<const DesignRow> rows) {
  for (const DesignRow& r : rows) {
    Control* c = w.find(r.name);
    assert(c && "design row names no control of the window");
    // Where asserts are compiled out, a row naming no control is skipped.
    if (!c) continue;
    c->Left = r.left;
    c->Top = r.top;
    c->Width = r.width;
    c->Height = r.height;
    c->Visible = r.visible;
    c->Enabled = r.enabled;
    if (r.back) c->BackColor = *r.back;
    if (r.fore) c->ForeColor = *r.fore;
    // A font size of zero or less leaves the control's own size.
    if (r.fontSize > 0) c->FontSize = r.fontSize;
    switch (c->kind()) {
      case ControlKind::CommandButton:
        static_cast<CommandButton*>(c)->Caption = Text(r.text);
        break;
      case ControlKind::TextBox:
      case ControlKind::RichTextBox: {
        auto* box = static_cast<TextBox*>(c);
        // Locked and multiLine only ever switch on; a false row keeps the control's current value.
        if (r.locked) box->Locked = true;
        // A RichTextBox shares the TextBox cast but never gets MultiLine.
        if (r.multiLine && c->kind() == ControlKind::TextBox) box->MultiLine = true;
        box->initText(r.text);
        break;
      }
      case ControlKind::Label:
        static_cast<Label*>(c)->initText(r.text);
        break;
      default:
        break;
    }
  }
}

void applyTabOrder(Window& w, std::span<const std::string_view> names) {
  int place = 0;
  for (std::string_view name : names) {
    Control* c = w.find(name);
    assert(c && "tab order names no control of the window");
    // The place advances only for controls found, so indices stay consecutive: names a, (missing),
    // b give a 0 and b 1.
    if (c) c->TabIndex = place++;
  }
}

}  // namespace zuvo
