#include "PageLayout.h"

namespace kelvane {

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
