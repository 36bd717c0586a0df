/*
 * A plain-text edit that keeps its content on one line. Return and Enter are refused in the key
 * handler, and pasted text has its line breaks turned into spaces before insertion.
 */
#include "OneLineMemo.h"

#include <QKeyEvent>
#include <QMimeData>

namespace kelvane {

QString JoinLines(QString text) {
  // CR LF is replaced first, so the pair becomes one space rather than two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  for (const QChar lineBreak : {QChar(u'\r'), QChar(u'\n'), QChar(QChar::LineSeparator), QChar(QChar::ParagraphSeparator)})
    text.replace(lineBreak, QLatin1Char(' '));
  return text;
}

OneLineMemo::OneLineMemo(QWidget* parent) : QPlainTextEdit(parent) {
  // Tab moves focus instead of inserting a tab character.
  setTabChangesFocus(true);
}

void OneLineMemo::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // The ignored key passes on to the parent widget.
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void OneLineMemo::insertFromMimeData(const QMimeData* source) {
  // Only the mime data's plain text is inserted; data without text inserts nothing.
  if (source && source->hasText()) insertPlainText(JoinLines(source->text()));
}

}  // namespace kelvane
