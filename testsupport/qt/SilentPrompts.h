// Prompts that ask nobody: every message box gets its default button, every
// file dialog is cancelled. For benchmarks and tests that drive the window
// without questions to script.
#pragma once

#include <optional>

#include "Prompts.h"

namespace testing_support {

class SilentPrompts final : public kelvane::Prompts {
 public:
  QMessageBox::StandardButton MessageBox(QWidget*, const QString&, const QString&, QMessageBox::StandardButtons,
                                         QMessageBox::Icon, QMessageBox::StandardButton defaultButton) override {
    return defaultButton;
  }
  std::optional<QString> OpenFileName(QWidget*, const QString&, const QString&, const QString&,
                                      const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> SaveFileName(QWidget*, const QString&, const QString&, const QString&,
                                      const QString&) override {
    return std::nullopt;
  }
};

}  // namespace testing_support
