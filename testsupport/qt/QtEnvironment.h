// The one QApplication of a GoogleTest program that shows widgets.
#pragma once

#include <memory>

#include <QApplication>

#include <gtest/gtest.h>

namespace testing_support {

// The application object every widget test needs: made before the first
// test and destroyed after the last, while Qt is still whole.
class QtEnvironment final : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "editor_tests";
    static char* argv[] = {name, nullptr};
    if (!app_) app_ = std::make_unique<QApplication>(argc, argv);
  }
  void TearDown() override { app_.reset(); }
  static QApplication* App() { return app_.get(); }

 private:
  static inline std::unique_ptr<QApplication> app_;
};

inline ::testing::Environment* const kQtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

inline QApplication& TestApplication() {
  EXPECT_NE(QtEnvironment::App(), nullptr);
  return *QtEnvironment::App();
}

}  // namespace testing_support
