// Compiles arbitrary text as a score: reading always ends, and the record
// built from whatever was read passes the record checks.
#include <cstdlib>
#include <memory>
#include <string_view>

#include "mml/MmlReader.h"
#include "mml/MusicRecord.h"
#include "mml/Score.h"
#include "ruv/RecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mml::MmlReader reader(text);
  auto score = std::make_unique<mml::Score>();
  mml::ReadScore(reader, *score);
  ruv::Bytes record = mml::BuildMusicRecord(*score, "fuzz.mml");
  if (record.size() != ruv::TypeSize(ruv::kTypeRecord)) std::abort();
  if (ruv::CheckRecord(record).verdict != ruv::RecordVerdict::Ok) std::abort();
  return 0;
}
