// kelvane: the record editor. Headless commands (--check, --help, ...) run
// first, before any toolkit object, so they need no display; anything else
// builds the main window from the command line and runs the event loop.
#include <QApplication>
#include <iostream>

#include "CommandLine.h"
#include "Form1.h"
#include "Prompts.h"
#include "RecordPictureExport.h"

int main(int argc, char* argv[]) {
  const auto exportPicture = [](std::span<const std::uint8_t> record, const std::string& outPath) {
    const kelvane::RecordPictureResult result = kelvane::ExportRecordPicture(record, QString::fromStdString(outPath));
    return result.status == kelvane::RecordPictureStatus::Ok ? std::string() : result.message.toStdString();
  };
  if (const auto status =
          kelvane::RunHeadlessCommand(kelvane::ArgumentList(argc, argv), std::cout, std::cerr, exportPicture))
    return *status;

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kelvane"));
  // Wayland finds the window's icon through the desktop file of this name.
  QGuiApplication::setDesktopFileName(QStringLiteral(KELVANE_DESKTOP_ID));
  kelvane::QtPrompts prompts;
  kelvane::TForm1 form(prompts, QApplication::arguments().mid(1));
  form.show();
  return QApplication::exec();
}
