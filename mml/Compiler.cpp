/*
 * Compiles one MML score file into a music record file: it opens the input, works out the output
 * path, refuses to write over the input, reads the score, gathers the error and warning text, then
 * builds and writes the record. The input is opened before the output, so a missing input never
 * creates or empties an output file. A score error does not stop the compile: the record is still
 * built from whatever notes were read before the error, and the error text goes into the result.
 */
#include "mml/Compiler.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "ruv/File.h"

namespace mml {

namespace {

// The error-code overload is used, so a path that can't be inspected counts as not a folder
// instead of throwing. A folder can open successfully for reading, which is why it is checked
// after the open succeeds.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Opening the output "wb" would empty the score before it is read.
bool IsSameFile(const std::string& input, const std::string& output) {
  // When the output does not exist yet, equivalent reports an error through ec, and the !ec check
  // turns that into "not the same file". Only a regular input is compared.
  std::error_code ec;
  return std::filesystem::is_regular_file(input, ec) &&
         std::filesystem::equivalent(input, output, ec) && !ec;
}

}  // namespace

CompileResult CompileMmlFile(const std::string& inputPath,
                             const std::optional<std::string>& outputPath) {
  CompileResult result;
  // Each failure returns a copy of the result with only the status and the offending path set;
  // warnings gathered so far stay in it.
  auto fail = [&result](CompileStatus status, const std::string& path) {
    result.status = status;
    result.path = path;
    return result;
  };

  ruv::FilePtr in(std::fopen(inputPath.c_str(), "r"));
  if (!in || IsFolder(inputPath)) return fail(CompileStatus::CantOpenInput, inputPath);

  const std::string outPath = outputPath ? *outputPath : DeriveOutputPath(inputPath);
  if (IsSameFile(inputPath, outPath)) return fail(CompileStatus::CantOpenOutput, outPath);
  ruv::FilePtr out(std::fopen(outPath.c_str(), "wb"));
  if (!out) return fail(CompileStatus::CantOpenOutput, outPath);

  Score score;
  MmlReader reader(in.get());
  const MmlStatus status = ReadScore(reader, score);
  // A read failure takes precedence over any parse status, because the score may have stopped
  // early only because the input broke.
  if (reader.ReadFailed()) return fail(CompileStatus::CantReadInput, inputPath);
  // A parse error is recorded as text and compiling goes on, so partial scores still yield a
  // record.
  if (status != MmlStatus::Ok) MmlError(result.scoreError, reader, MmlMessage(status));
  FinishScoreWarnings(score);
  for (const ScoreWarning& w : score.warnings) result.warnings.push_back(ScoreWarningLine(w));

  // The output was opened empty and nothing else wrote to it, so the record
  // starts at offset 0 without a seek (which a pipe would refuse).
  const ruv::Bytes image = BuildMusicRecord(score, inputPath);
  const bool written = std::fwrite(image.data(), 1, image.size(), out.get()) == image.size();
  // release hands the FILE to fclose so the owning pointer does not close it a second time;
  // fclose's result also catches buffered writes that fail only on flush.
  const bool closed = std::fclose(out.release()) == 0;
  if (!written || !closed) return fail(CompileStatus::CantWriteOutput, outPath);
  return result;
}

}  // namespace mml
