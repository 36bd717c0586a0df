/*
 * Runs the program's commands that need no window. The first argument is looked up in a table of
 * options, and that command's function gets every argument, including the option itself. Each
 * returns an exit code: 0 for success, 1 when a file or record is refused or can't be written, 2
 * for a bad command line. When the first argument names no command, nullopt tells the caller to
 * open the editor window instead. Picture exports go through a callback the caller supplies.
 */
#include "CommandLine.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "music/Export.h"
#include "music/Import.h"
#include "ruv/CheckReport.h"
#include "ruv/File.h"

#ifndef KELVANE_VERSION
// A build that doesn't define the version still compiles, and --version prints "unknown".
#define KELVANE_VERSION "unknown"
#endif

namespace kelvane {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

constexpr const char* kHelp =
    "Usage: kelvane [RECORD.ruv]\n"
    "       kelvane --check [--json] FILE...\n"
    "       kelvane --export OUT.wav|OUT.mid|OUT.mml [--channels 1|2] RECORD.ruv\n"
    "       kelvane --export OUT.png|OUT.bmp GAME-OR-MANGA.ruv\n"
    "       kelvane --import-music IN.mid|IN.mml RECORD.ruv\n"
    "       kelvane --help | --version\n"
    "\n"
    "Edits the texts and pictures of Tinkerloom record files (.ruv).\n"
    "\n"
    "  RECORD.ruv        open this record in the editor window\n"
    "  --check FILE...   check each file as the editor does when it opens it and\n"
    "                    print one line per file; exit 0 when every file is a good\n"
    "                    record, 1 otherwise (no window, no display needed)\n"
    "  --json            with --check: print a JSON array of\n"
    "                    {path, ok, type, title, message} instead\n"
    "  --export OUT RECORD.ruv\n"
    "                    check the record as the editor opens it and write, by\n"
    "                    OUT's extension, a Record's music (WAV audio, a Standard\n"
    "                    MIDI file, an MML score) or a Game's background or a\n"
    "                    Manga's four panels 2 x 2 (PNG, BMP); nothing is written\n"
    "                    on failure\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n";

using Args = std::span<const std::string>;

// The command's context besides its arguments.
struct Context {
  // The commands write to these streams instead of std::cout and std::cerr directly, so a caller
  // can capture what they print.
  std::ostream& out;
  std::ostream& err;
  const PictureExporter& exportPicture;
};

// Only the text after the last dot counts, and only when no '/' follows it: "Out.PNG" is a
// picture, "a.png/x" is not.
bool IsPicturePath(const std::string& path) {
  const std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot);
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".png" || extension == ".bmp";
}

int RunHelp(Args, const Context& c) {
  c.out << kHelp;
  return kExitOk;
}

int RunVersion(Args, const Context& c) {
  c.out << "kelvane " KELVANE_VERSION "\n";
  return kExitOk;
}

// --check and --json in any order, then the files; "--" ends the options so
// a file whose name starts with "-" can be checked.
int RunCheck(Args args, const Context& c) {
  std::ostream& out = c.out;
  std::ostream& err = c.err;
  bool json = false;
  bool check = false;
  bool optionsDone = false;
  std::vector<std::string> files;
  // The list starts with the option that picked this command, so "--check" or "--json" is seen
  // here too. A lone "-" has size 1 and counts as a file.
  for (const std::string& a : args) {
    if (!optionsDone && a == "--") {
      optionsDone = true;
    } else if (!optionsDone && a == "--check") {
      check = true;
    } else if (!optionsDone && a == "--json") {
      json = true;
    } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
      err << "kelvane: unknown option '" << a << "' (see kelvane --help)\n";
      return kExitUsage;
    } else {
      files.push_back(a);
    }
  }
  // Reached when the command was picked by "--json" and no "--check" came after it.
  if (!check) {
    err << "kelvane: --json goes with --check (see kelvane --help)\n";
    return kExitUsage;
  }
  if (files.empty()) {
    err << "kelvane: --check needs at least one file (see kelvane --help)\n";
    return kExitUsage;
  }

  std::vector<ruv::FileCheck> checks;
  checks.reserve(files.size());
  bool allOk = true;
  for (const std::string& f : files) {
    checks.push_back(ruv::CheckRecordFile(f));
    // Every file is checked even after one fails; the exit code reports whether any failed.
    allOk = allOk && checks.back().ok;
    // Text lines go out as they come, so a long run shows progress.
    if (!json) out << ruv::CheckLine(checks.back()) << '\n';
  }
  // The JSON array can only be written once all the results are in.
  if (json) out << ruv::CheckJson(checks);
  out.flush();
  return allOk ? kExitOk : kExitRefused;
}

// --export OUT RECORD: the record is read and checked as the window opens
// it, with the same messages, on standard error.
int RunExport(Args args, const Context& c) {
  std::ostream& err = c.err;
  // --export OUT [--channels 1|2] RECORD: the option may stand anywhere
  // after --export.
  std::vector<std::string> names;
  int channels = 0;
  // Index 0 is "--export" itself and is skipped.
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "--channels") {
      names.push_back(args[i]);
      continue;
    }
    // Refused when the value is missing, is neither "1" nor "2", or --channels appears a second
    // time.
    if (i + 1 >= args.size() || (args[i + 1] != "1" && args[i + 1] != "2") || channels != 0) {
      err << "kelvane: --channels takes 1 (mono) or 2 (stereo) (see kelvane --help)\n";
      return kExitUsage;
    }
    channels = args[++i] == "2" ? 2 : 1;
  }
  // Whatever is left must be exactly the output and the record: "--export a.wav --channels 2
  // r.ruv" gives {a.wav, r.ruv} with 2 channels.
  if (names.size() != 2) {
    err << "kelvane: --export needs an output file and a record (see kelvane --help)\n";
    return kExitUsage;
  }
  const std::string& outPath = names[0];
  const std::string& recordPath = names[1];
  if (channels != 0 && music::ExportFormatOf(outPath) != music::ExportFormat::Wav) {
    err << "kelvane: --channels is for a .wav export\n";
    return kExitUsage;
  }
  // A .png or .bmp name counts as a picture only when an exporter was given.
  const bool picture = IsPicturePath(outPath) && c.exportPicture;
  if (!picture && music::ExportFormatOf(outPath) == music::ExportFormat::Unknown) {
    err << "kelvane: can't export to '" << outPath
        << "': the name must end in .wav, .mid, .mml, .png or .bmp\n";
    return kExitUsage;
  }
  ruv::Bytes image;
  // On success the record's bytes are left in image for the export below.
  const ruv::FileCheck check = ruv::CheckRecordFile(recordPath, image);
  if (!check.ok) {
    err << recordPath << ": " << check.message << '\n';
    return kExitRefused;
  }
  if (picture) {
    if (check.type == ruv::kTypeRecord) {
      err << recordPath << ": a Record has no picture to export\n";
      return kExitRefused;
    }
    // The exporter returns an empty string on success and otherwise the message to print.
    const std::string message = c.exportPicture(image, outPath);
    if (!message.empty()) {
      err << message << '\n';
      return kExitRefused;
    }
    return kExitOk;
  }
  if (check.type != ruv::kTypeRecord) {
    err << recordPath << ": a " << ruv::TypeName(check.type) << " has no music to export\n";
    return kExitRefused;
  }
  std::vector<music::MusicWarning> warnings;
  music::SynthOptions synth;
  // channels is 0 when --channels was not given, and that gives mono like "1".
  synth.channels = channels == 2 ? 2 : 1;  // mono unless asked
  switch (music::ExportRecordMusic(image, outPath, warnings, synth)) {
    case music::ExportStatus::Ok:
      break;
    case music::ExportStatus::CantCreate:
    case music::ExportStatus::CantWrite:
    case music::ExportStatus::CantReplace:
      err << "Can't write \"" << outPath << "\"\n";
      return kExitRefused;
    default:
      err << recordPath << ": can't export this record\n";
      return kExitRefused;
  }
  // Warnings are printed only once the file has been written.
  for (const music::MusicWarning w : warnings) err << "Warning: " << music::MusicWarningText(w) << '\n';
  return kExitOk;
}

// --import-music IN OUT: IN's music into the Record OUT (its texts kept), or
// into a new Record when OUT doesn't exist; sealed and written whole.
int RunImportMusic(Args args, const Context& c) {
  std::ostream& err = c.err;
  // args[0] is "--import-music", so exactly the input and output paths must follow it.
  if (args.size() != 3) {
    err << "kelvane: --import-music needs a MIDI file or an MML score and a record (see kelvane --help)\n";
    return kExitUsage;
  }
  const std::string& inPath = args[1];
  const std::string& outPath = args[2];
  ruv::Bytes input;
  const ruv::FileReadResult read = ruv::ReadWholeFile(inPath, input);
  if (read.status != ruv::FileReadStatus::Ok) {
    err << "Can't read \"" << inPath << "\": "
        << (read.status == ruv::FileReadStatus::TooLarge ? std::string("too large") : std::strerror(read.error)) << '\n';
    return kExitRefused;
  }
  const music::MusicImport music = music::ImportMusic(input, inPath);
  // An input whose format isn't recognised is a command-line error (2); a known format that fails
  // to import is a refusal (1).
  if (music.status == music::ImportStatus::UnknownFormat) {
    err << "kelvane: can't import '" << inPath << "': " << music::ImportFailureText(music) << '\n';
    return kExitUsage;
  }
  if (music.status != music::ImportStatus::Ok) {
    // A score error is printed without the input path before it.
    err << (music.status == music::ImportStatus::ScoreError ? "" : inPath + ": ") << music::ImportFailureText(music)
        << '\n';
    return kExitRefused;
  }
  ruv::Bytes record;
  // With the error_code overload, exists doesn't throw and answers false when it can't tell, so
  // the output is then treated as a new Record.
  std::error_code exists;
  if (std::filesystem::exists(outPath, exists)) {
    // An existing file is changed only when it is a good Record: anything
    // else would be lost.
    const ruv::FileCheck check = ruv::CheckRecordFile(outPath, record);
    if (!check.ok) {
      err << outPath << ": " << check.message << '\n';
      return kExitRefused;
    }
    if (check.type != ruv::kTypeRecord) {
      err << outPath << ": a " << ruv::TypeName(check.type) << " has no music to replace\n";
      return kExitRefused;
    }
  } else {
    // A new Record starts from an empty score, with its brand, author and comment texts set to
    // "kelvane".
    record = mml::BuildMusicRecord(mml::Score(), inPath);
    for (const ruv::TextSlot slot : {ruv::kSlotBrandText, ruv::kSlotAuthor, ruv::kSlotComment})
      ruv::WriteText(record, slot, "kelvane");
  }
  music::StoreImport(record, music);
  // Stamping and sealing come after the music is stored, so the written file covers its new
  // contents.
  ruv::StampAndSealRecord(record, ruv::kTypeRecord);
  if (ruv::WriteFileAtomic(outPath, record) != ruv::FileWriteStatus::Ok) {
    err << "Can't write \"" << outPath << "\"\n";
    return kExitRefused;
  }
  // rfind(..., 0) == 0 tests whether the warning already starts with "Warning", which avoids a
  // doubled prefix.
  for (const std::string& w : music.warnings) err << (w.rfind("Warning", 0) == 0 ? "" : "Warning: ") << w << '\n';
  return kExitOk;
}

struct Command {
  std::string_view option;  // the first argument that selects the command
  int (*run)(Args args, const Context& context);  // gets every argument
};

// "--json" also selects the check command, so "--json --check FILE" works in either order.
constexpr Command kCommands[] = {
    {"--help", RunHelp},
    {"--version", RunVersion},
    {"--check", RunCheck},
    {"--json", RunCheck},
    {"--export", RunExport},
    {"--import-music", RunImportMusic},
};

}  // namespace

std::vector<std::string> ArgumentList(int argc, char** argv) {
  std::vector<std::string> args;
  // argv[0], the program's own name, is left out.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

std::optional<int> RunHeadlessCommand(std::span<const std::string> args, std::ostream& out,
                                      std::ostream& err, const PictureExporter& exportPicture) {
  if (args.empty()) return std::nullopt;
  const Context context{out, err, exportPicture};
  // The first argument must match an option exactly; anything else, such as a record path, falls
  // through to nullopt.
  for (const Command& c : kCommands)
    if (args.front() == c.option) return c.run(args, context);
  return std::nullopt;
}

}  // namespace kelvane
