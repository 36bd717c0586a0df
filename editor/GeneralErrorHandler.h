// The application's general error handler: every command and event handler
// of the main window runs through RunHandler, so an error that a handler does
// not handle itself reaches the user in one message box and the event loop
// goes on.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include <QString>

class QWidget;

namespace kelvane {

class Prompts;

// An error a handler leaves to the general error handler (a file that can't
// be read or written). what() is the UTF-8 text shown to the user.
class EditorError : public std::runtime_error {
 public:
  explicit EditorError(const QString& message);
};

// Runs handler; an exception it throws is shown by prompts in a message box
// over parent (caption "kelvane", error icon, its text) and swallowed.
// Returns true when the handler finished without an exception.
bool RunHandler(QWidget* parent, Prompts& prompts, const std::function<void()>& handler);

}  // namespace kelvane
