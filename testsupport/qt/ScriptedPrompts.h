// Answers to the editor's questions given in advance by a test, and a log of
// every question asked; an unexpected question fails the test.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Prompts.h"

namespace testing_support {

// Answers given in advance, and a log of every question asked.
class ScriptedPrompts final : public kelvane::Prompts {
 public:
  struct Box {
    QString text;
    QString caption;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon;
    QMessageBox::StandardButton defaultButton;
  };
  struct Dialog {
    QString title;
    QString initialName;
    QString filter;
    QString defaultExtension;
  };

  // Answers to boxes with more than an OK button, in order.
  std::deque<QMessageBox::StandardButton> answers;
  // Names the dialogs return, in order; nullopt is a cancelled dialog.
  std::deque<std::optional<QString>> openNames;
  std::deque<std::optional<QString>> saveNames;

  std::vector<Box> boxes;
  std::vector<Dialog> openDialogs;
  std::vector<Dialog> saveDialogs;

  QMessageBox::StandardButton MessageBox(QWidget*, const QString& text, const QString& caption,
                                         QMessageBox::StandardButtons buttons, QMessageBox::Icon icon,
                                         QMessageBox::StandardButton defaultButton) override {
    boxes.push_back({text, caption, buttons, icon, defaultButton});
    if (buttons == QMessageBox::Ok) return QMessageBox::Ok;
    if (answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return defaultButton;
    }
    const QMessageBox::StandardButton answer = answers.front();
    answers.pop_front();
    return answer;
  }

  std::optional<QString> OpenFileName(QWidget*, const QString& title, const QString& initialName,
                                      const QString& filter, const QString& defaultExtension) override {
    openDialogs.push_back({title, initialName, filter, defaultExtension});
    return Next(openNames, "open");
  }

  std::optional<QString> SaveFileName(QWidget*, const QString& title, const QString& initialName,
                                      const QString& filter, const QString& defaultExtension) override {
    saveDialogs.push_back({title, initialName, filter, defaultExtension});
    return Next(saveNames, "save");
  }

  // The filter the next save dialog reports as picked; its first when none
  // is queued.
  std::deque<QString> chosenFilters;

  std::optional<QString> SaveFileNameAndFilter(QWidget* parent, const QString& title, const QString& initialName,
                                               const QString& filter, const QString& defaultExtension,
                                               QString& chosenFilter) override {
    chosenFilter = filter.section(QStringLiteral(";;"), 0, 0);
    if (!chosenFilters.empty()) {
      chosenFilter = chosenFilters.front();
      chosenFilters.pop_front();
    }
    return SaveFileName(parent, title, initialName, filter, defaultExtension);
  }

  // Texts of the boxes shown so far, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const Box& box : boxes) texts.push_back(box.text.toStdString());
    return texts;
  }

 private:
  static std::optional<QString> Next(std::deque<std::optional<QString>>& names, const char* which) {
    if (names.empty()) {
      ADD_FAILURE() << "unexpected " << which << " dialog";
      return std::nullopt;
    }
    const bool confirmed = names.front().has_value();
    const QString name = confirmed ? *names.front() : QString();
    names.pop_front();
    if (!confirmed) return std::nullopt;
    return name;
  }
};

}  // namespace testing_support
