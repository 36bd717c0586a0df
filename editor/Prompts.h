// The editor's questions to the user: message boxes and the two file
// dialogs. The program answers them with Qt's dialogs (QtPrompts); tests
// install scripted answers.
#pragma once

#include <optional>

#include <QMessageBox>
#include <QString>

class QWidget;

namespace kelvane {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // Shows a modal message box over parent; returns the button pressed
  // (defaultButton when the box is closed without a choice).
  virtual QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& caption,
                                                 QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                                 QMessageBox::StandardButton defaultButton) = 0;

  // Runs the open dialog (the file must exist). filter is in Qt's form,
  // e.g. "Tinkerloom Files (*.ruv)". Returns the chosen name as the user
  // gave it, or nothing when cancelled.
  virtual std::optional<QString> OpenFileName(QWidget* parent, const QString& title, const QString& initialName,
                                              const QString& filter, const QString& defaultExtension) = 0;

  // Runs the save dialog, which never asks about overwriting. Returns the
  // chosen name, or nothing when cancelled.
  virtual std::optional<QString> SaveFileName(QWidget* parent, const QString& title, const QString& initialName,
                                              const QString& filter, const QString& defaultExtension) = 0;

  // The save dialog as SaveFileName, also telling which of filter's
  // entries (";;"-separated) the user had picked in chosenFilter. Unless a
  // prompt knows better, the first entry.
  virtual std::optional<QString> SaveFileNameAndFilter(QWidget* parent, const QString& title,
                                                       const QString& initialName, const QString& filter,
                                                       const QString& defaultExtension, QString& chosenFilter) {
    chosenFilter = filter.section(QStringLiteral(";;"), 0, 0);
    return SaveFileName(parent, title, initialName, filter, defaultExtension);
  }
};

// Prompts answered by the user through QMessageBox and QFileDialog.
class QtPrompts final : public Prompts {
 public:
  QMessageBox::StandardButton MessageBox(QWidget* parent, const QString& text, const QString& caption,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                         QMessageBox::StandardButton defaultButton) override;
  std::optional<QString> OpenFileName(QWidget* parent, const QString& title, const QString& initialName,
                                      const QString& filter, const QString& defaultExtension) override;
  std::optional<QString> SaveFileName(QWidget* parent, const QString& title, const QString& initialName,
                                      const QString& filter, const QString& defaultExtension) override;
  std::optional<QString> SaveFileNameAndFilter(QWidget* parent, const QString& title, const QString& initialName,
                                               const QString& filter, const QString& defaultExtension,
                                               QString& chosenFilter) override;
};

}  // namespace kelvane
