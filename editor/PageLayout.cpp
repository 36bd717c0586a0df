#include "PageLayout.h"

#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace kelvane {

namespace {

class UndoKeysToMenu final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ShortcutOverride) {
      const auto* key = static_cast<QKeyEvent*>(event);
      // Not accepting the override lets the menu's shortcut have the key.
      if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
          key->keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z) ||
          key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y))
        return true;
    }
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void SendUndoKeysToTheMenu(QWidget* field) { field->installEventFilter(new UndoKeysToMenu(field)); }

QFont WindowFont() {
  QFont font(QStringLiteral("IPAPGothic"));
  font.setPixelSize(12);
  return font;
}

QFont FieldFont() {
  QFont font(QStringLiteral("IPAGothic"));
  font.setStyleHint(QFont::Monospace);
  font.setPixelSize(12);
  return font;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width, bool centred,
                  QWidget* buddy) {
  auto* label = Place(new QLabel(QString::fromUtf8(text), parent), name, left, top, width, 12);
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  // The stand-in fonts set Latin text a little wider than the layout's fonts;
  // a tighter spacing keeps such a caption inside its box.
  if (label->fontMetrics().horizontalAdvance(label->text()) > width) {
    QFont tight = label->font();
    tight.setLetterSpacing(QFont::AbsoluteSpacing, -1);
    label->setFont(tight);
  }
  if (buddy) label->setBuddy(buddy);
  return label;
}

}  // namespace kelvane
