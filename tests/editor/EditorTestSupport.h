// Shared pieces of the editor tests: the one QApplication, scripted answers
// to the editor's questions, a fixture that drives a real TForm1, and typing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "Form1.h"
#include "Prompts.h"
#include "QtEnvironment.h"
#include "ScriptedPrompts.h"
#include "TestRecords.h"

namespace editor_test {

using testing_support::QtEnvironment;
using testing_support::ScriptedPrompts;
using testing_support::TestApplication;

inline QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Types text into a widget key by key, as the keyboard (or an input method
// for characters beyond ASCII) delivers it.
inline void TypeText(QWidget* widget, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // A character beyond the BMP arrives whole, as one event.
    const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
    if (c.unicode() < 0x80)
      QTest::keyClick(widget, c.toLatin1());
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
    i += units - 1;
  }
}

// Moves a drop-down's selection to item index with the arrow keys, as a user
// at the keyboard does.
inline void PickItem(QComboBox* combo, int index) {
  for (int guard = 0; combo->currentIndex() > index && guard < 16; ++guard) QTest::keyClick(combo, Qt::Key_Up);
  for (int guard = 0; combo->currentIndex() < index && guard < 16; ++guard) QTest::keyClick(combo, Qt::Key_Down);
}

// A real main window in a temporary folder, with scripted prompts.
class EditorFormTest : public ::testing::Test {
 protected:
  void SetUp() override { TestApplication(); }

  void TearDown() override {
    form_.reset();
    EXPECT_TRUE(prompts_.answers.empty()) << "answers left unused";
    EXPECT_TRUE(prompts_.openNames.empty()) << "open names left unused";
    EXPECT_TRUE(prompts_.saveNames.empty()) << "save names left unused";
  }

  kelvane::TForm1& MakeForm(const QStringList& arguments = {}) {
    form_ = std::make_unique<kelvane::TForm1>(prompts_, arguments);
    form_->show();
    return *form_;
  }

  kelvane::TForm1& Form() { return *form_; }

  template <typename T>
  T* Find(const char* name) {
    T* found = form_->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  std::filesystem::path WriteRecord(const char* name, const ruv::Bytes& bytes) {
    const std::filesystem::path path = dir_ / name;
    testing_support::WriteFileBytes(path, bytes);
    return path;
  }

  // File > Open... with the given answer to the open dialog.
  void OpenThroughMenu(const std::filesystem::path& path) {
    prompts_.openNames.push_back(Q(path));
    Find<QAction>("KeyOpen")->trigger();
  }

  void Save() { Find<QAction>("KeySave")->trigger(); }

  bool DocumentOpen() { return !Find<QTabWidget>("PageControl1")->isHidden(); }

  const ruv::Bytes& Image() { return form_->Doc().Image; }

  // Bytes of the image in [offset, offset + size).
  ruv::Bytes ImageBytes(std::size_t offset, std::size_t size) {
    return ruv::Bytes(Image().begin() + static_cast<std::ptrdiff_t>(offset),
                      Image().begin() + static_cast<std::ptrdiff_t>(offset + size));
  }

  ScriptedPrompts prompts_;
  testing_support::TempDir dir_;
  std::unique_ptr<kelvane::TForm1> form_;
};

}  // namespace editor_test
