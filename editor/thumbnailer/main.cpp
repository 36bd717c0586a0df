// kelvane-thumbnailer -s SIZE IN OUT.png: the file manager's picture of a
// record file. Uses Qt's image code only to write the PNG; no application
// object, so no display or platform plugin is needed.
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "CanvasImage.h"
#include "thumbnail/Thumbnail.h"
#include "ruv/File.h"

#ifndef KELVANE_VERSION
#define KELVANE_VERSION "unknown"
#endif

namespace {

constexpr int kMaxSize = 4096;  // far above any thumbnail size a desktop asks for

constexpr const char* kUsage = "Usage: kelvane-thumbnailer -s SIZE IN OUT.png\n";
constexpr const char* kHelp =
    "Usage: kelvane-thumbnailer -s SIZE IN OUT.png\n"
    "\n"
    "Writes a PNG picture of the Tinkerloom record file IN, scaled to fit SIZE\n"
    "pixels: a Game's background, a Manga's four panels, a note for a Record.\n"
    "Writes nothing and exits 1 when IN is not a good record.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

bool ParseSize(const char* text, int& size) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > kMaxSize) return false;
  size = static_cast<int>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::puts("kelvane-thumbnailer " KELVANE_VERSION);
    return 0;
  }
  int size = 0;
  if (argc != 5 || std::strcmp(argv[1], "-s") != 0 || !ParseSize(argv[2], size)) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  ruv::Bytes file;
  if (ruv::ReadWholeFile(argv[3], file).status != ruv::FileReadStatus::Ok) return 1;
  const thumbnail::RecordPicture picture = thumbnail::RenderRecordPicture(file);
  if (picture.verdict != ruv::RecordVerdict::Ok) return 1;

  const QImage image = kelvane::CanvasToImage(thumbnail::ScaleToFit(picture.canvas, size));
  return image.save(QString::fromLocal8Bit(argv[4]), "PNG") ? 0 : 1;
}
