// A plain-text memo that keeps its text on one line: Enter and Return, with
// any modifier, insert nothing, and pasted line breaks become spaces. The
// text still wraps on screen.
#pragma once

#include <QPlainTextEdit>

namespace kelvane {

class OneLineMemo : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit OneLineMemo(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
};

// The text with every line break (CR, LF, U+2028, U+2029) replaced by a space;
// a CR LF pair gives one space.
QString JoinLines(QString text);

}  // namespace kelvane
