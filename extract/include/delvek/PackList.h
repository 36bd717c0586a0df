// Listing the records of a pack without writing any file: the scans of
// PackScan with a sink that only notes what each record is. Nothing here
// prints; the program prints the text this builds.
#pragma once

#include <cstdint>
#include <span>
#include <optional>
#include <string>
#include <vector>

#include "delvek/Extract.h"
#include "delvek/PackScan.h"

namespace delvek {

struct ListedRecord {
  int number = 0;                 // the number its file would get (1 for 0001.ruv)
  std::uint64_t offset = 0;       // where it starts, as RecordSink::Take reports it
  int type = -1;                  // type code 0, 1 or 2
  std::uint32_t storedLength = 0; // the record's stored length field (0: stored whole)
  std::uint32_t size = 0;         // bytes the extractor would write
  std::string title;              // the title slot's text
};

// Notes every record passed to it, numbered in the order they come.
class ListSink final : public RecordSink {
 public:
  TakeResult Take(std::uint64_t offset, std::span<const std::uint8_t> record) override;
  const std::vector<ListedRecord>& Records() const { return records_; }

 private:
  std::vector<ListedRecord> records_;
};

struct PackListing {
  ExtractStatus status = ExtractStatus::NoInput;  // NoInput: path can't be opened
  std::vector<ListedRecord> records;              // empty unless status is Done
};

// Lists the records that extracting the pack at path would write, in the
// same order and with the same numbers. Opens only path (no fallback names)
// and writes nothing.
PackListing ListPack(const std::string& path);

// The type name of the record file at path ("Game", "Record", "Manga", or
// "record" for a type code it doesn't know) when the file is one record
// rather than a pack (it begins with a record's signature and format
// magic); nullopt otherwise or when it can't be read.
std::optional<std::string> SingleRecordType(const std::string& path);

// One line without its line end:
// `0001 offset=16 type=Game stored=0 size=65536 title="..."`, the title
// quoted with JSON escapes.
std::string ListLine(const ListedRecord& record);

// A JSON array of {"number", "offset", "type", "stored_length", "size",
// "title"} objects followed by a line end.
std::string ListJson(std::span<const ListedRecord> records);

}  // namespace delvek
