/*
 * EditorError carries its QString message as UTF-8 text, and RunHandler runs a handler, shows any
 * std::exception it throws in one critical message box, and returns whether the handler finished.
 */
#include "GeneralErrorHandler.h"

#include <new>

#include "Prompts.h"

namespace kelvane {

EditorError::EditorError(const QString& message) : std::runtime_error(message.toStdString()) {}

bool RunHandler(QWidget* parent, Prompts& prompts, const std::function<void()>& handler) {
  QString text;
  try {
    handler();
    return true;
  } catch (const std::bad_alloc&) {
    text = QStringLiteral("Out of memory");
  } catch (const std::exception& error) {
    text = QString::fromUtf8(error.what());
  }
  prompts.MessageBox(parent, text, QStringLiteral("kelvane"), QMessageBox::Ok, QMessageBox::Critical,
                     QMessageBox::Ok);
  return false;
}

}  // namespace kelvane
