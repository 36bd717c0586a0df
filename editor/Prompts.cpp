/*
 * Implements the message boxes and file dialogs with Qt's own modal dialogs. The open, save and
 * save-with-filter calls all go through one helper that sets up a QFileDialog, runs it and turns a
 * cancel into an empty result. The save-with-filter call is the only one that also asks the helper
 * for the name filter the user picked. Message boxes pick their Esc answer from the buttons they
 * offer before running.
 */
#include "Prompts.h"

#include <QFileDialog>
#include <QFileInfo>

namespace kelvane {

namespace {

// One dialog for both directions; the initial name may be a wildcard (shown
// as the filter only) or a path (its folder is opened and its name selected).
std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                                     const QString& initialName, const QString& filter,
                                     const QString& defaultExtension, QString* chosenFilter = nullptr) {
  // The dialog lives on the stack and is run with exec(), so the call blocks until the user
  // answers.
  QFileDialog dialog(parent, title);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // Overwrite questions are left to the caller: the save dialog accepts an existing name without
  // asking.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog.setNameFilter(filter);
  dialog.setDefaultSuffix(defaultExtension);
  // For example, "C:/games/a.ruv" opens C:/games with a.ruv selected, while "*.ruv" or an empty
  // name leaves the dialog in its own starting folder.
  if (!initialName.isEmpty() && !initialName.contains(QLatin1Char('*'))) {
    dialog.setDirectory(QFileInfo(initialName).absolutePath());
    dialog.selectFile(QFileInfo(initialName).fileName());
  }
  // A cancelled dialog, or one that returns no file, gives nullopt and leaves chosenFilter as it
  // was.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  if (chosenFilter) *chosenFilter = dialog.selectedNameFilter();
  // ExistingFile and AnyFile both allow one file only, so the first entry is the whole choice.
  return dialog.selectedFiles().constFirst();
}

}  // namespace

QMessageBox::StandardButton QtPrompts::MessageBox(QWidget* parent, const QString& text, const QString& caption,
                                                  QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                                  QMessageBox::StandardButton defaultButton) {
  QMessageBox box(icon, caption, text, buttons, parent);
  box.setDefaultButton(defaultButton);
  // Closing the box counts as the most cautious answer it offers.
  if (buttons.testFlag(QMessageBox::Cancel)) box.setEscapeButton(QMessageBox::Cancel);
  else if (buttons.testFlag(QMessageBox::No)) box.setEscapeButton(QMessageBox::No);
  else box.setEscapeButton(defaultButton);
  // exec() returns the pressed button's StandardButton value, and for Esc or the close box it
  // returns the escape button set above. With Yes|No, Esc gives No.
  const int answer = box.exec();
  return static_cast<QMessageBox::StandardButton>(answer);
}

std::optional<QString> QtPrompts::OpenFileName(QWidget* parent, const QString& title, const QString& initialName,
                                               const QString& filter, const QString& defaultExtension) {
  // The open dialog only lets the user choose a file that already exists.
  return RunFileDialog(parent, QFileDialog::AcceptOpen, title, initialName, filter, defaultExtension);
}

std::optional<QString> QtPrompts::SaveFileName(QWidget* parent, const QString& title, const QString& initialName,
                                               const QString& filter, const QString& defaultExtension) {
  return RunFileDialog(parent, QFileDialog::AcceptSave, title, initialName, filter, defaultExtension);
}

std::optional<QString> QtPrompts::SaveFileNameAndFilter(QWidget* parent, const QString& title,
                                                        const QString& initialName, const QString& filter,
                                                        const QString& defaultExtension, QString& chosenFilter) {
  // Only this call passes chosenFilter, so only here does the helper report the picked filter.
  return RunFileDialog(parent, QFileDialog::AcceptSave, title, initialName, filter, defaultExtension, &chosenFilter);
}

}  // namespace kelvane
