// What the pages of the main window share when they build their controls:
// the window's fonts, placing a control by name and geometry, captions that
// keep inside their boxes.
#pragma once

#include <string>

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace kelvane {

// The window's font and the text fields' font, 12 pixels.
QFont WindowFont();
QFont FieldFont();

// Names widget and sets its geometry, in its parent's coordinates.
template <typename W>
W* Place(W* widget, const char* name, int left, int top, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

// A 12-pixel caption, left-aligned or centred in its box; set a little
// tighter when the font would run it past its box. buddy, when given, takes
// the focus for the caption's mnemonic.
QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width, bool centred,
                  QWidget* buddy = nullptr);

// Hands Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y typed in field (a text field, or a
// spin box's text) to the window's Edit menu, the record's one history,
// instead of the field's own undo.
void SendUndoKeysToTheMenu(QWidget* field);

inline QString FromUtf8(const std::string& utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace kelvane
