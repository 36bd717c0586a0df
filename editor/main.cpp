// kelvane: the record editor. Builds the main window from the command line
// and runs the event loop until the window closes.
#include <QApplication>

#include "Form1.h"
#include "Prompts.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kelvane"));
  kelvane::QtPrompts prompts;
  kelvane::TForm1 form(prompts, QApplication::arguments().mid(1));
  form.show();
  return QApplication::exec();
}
