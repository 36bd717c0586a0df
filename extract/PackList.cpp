/*
 * Lists a pack's records instead of extracting them. ListPack runs the same ExtractPack scan into
 * a ListSink, which keeps each record's number, offset, type, stored length, size and title.
 * ListLine and ListJson turn those entries into text or JSON. SingleRecordType looks only at a
 * file's first bytes to name the type of a lone record.
 */
#include "delvek/PackList.h"

#include <cstdio>

#include "ruv/File.h"
#include "ruv/Json.h"
#include "ruv/RecordCheck.h"

namespace delvek {

TakeResult ListSink::Take(std::uint64_t offset, std::span<const std::uint8_t> record) {
  // The scans pass only records whose 256-byte header is whole.
  ListedRecord r;
  // Numbers are 1-based in arrival order, the same numbering FolderSink uses for file names.
  r.number = static_cast<int>(records_.size()) + 1;
  r.offset = offset;
  r.type = record[ruv::kOffsetType];
  r.storedLength = ruv::ReadU32(record, ruv::kOffsetStoredLength);
  r.size = static_cast<std::uint32_t>(record.size());
  r.title = ruv::ReadText(record, ruv::kSlotTitle);
  records_.push_back(std::move(r));
  // Every record is reported as taken.
  return TakeResult::Written;
}

PackListing ListPack(const std::string& path) {
  PackListing listing;
  const ruv::FilePtr input(std::fopen(path.c_str(), "rb"));
  if (!input) return listing;
  ListSink sink;
  listing.status = ExtractPack(input.get(), sink);
  // Entries are kept only for a completed scan; any other status returns none.
  if (listing.status == ExtractStatus::Done) listing.records = sink.Records();
  return listing;
}

std::optional<std::string> SingleRecordType(const std::string& path) {
  const ruv::FilePtr input(std::fopen(path.c_str(), "rb"));
  if (!input) return std::nullopt;
  std::uint8_t head[ruv::kOffsetType + 1] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, input.get());
  if (!ruv::HasRecordSignature(std::span<const std::uint8_t>(head, got))) return std::nullopt;
  // -1 marks a file too short to hold the type byte, and it goes through IsKnownType like any
  // other value.
  const int type = got > ruv::kOffsetType ? head[ruv::kOffsetType] : -1;
  return ruv::IsKnownType(type) ? std::string(ruv::TypeName(type)) : std::string("record");
}

std::string ListLine(const ListedRecord& record) {
  char head[128];
  std::snprintf(head, sizeof head, "%04d offset=%llu type=%s stored=%u size=%u title=", record.number,
                static_cast<unsigned long long>(record.offset), ruv::TypeName(record.type),
                static_cast<unsigned>(record.storedLength), static_cast<unsigned>(record.size));
  std::string line = head;
  // The title is appended as a JSON string, so quotes and control characters are escaped and the
  // line stays one line.
  ruv::AppendJsonString(line, record.title);
  return line;
}

std::string ListJson(std::span<const ListedRecord> records) {
  std::string out = "[";
  const char* separator = "\n  ";
  for (const ListedRecord& r : records) {
    char fields[160];
    std::snprintf(fields, sizeof fields,
                  "{\"number\": %d, \"offset\": %llu, \"type\": \"%s\", \"stored_length\": %u, \"size\": %u, "
                  "\"title\": ",
                  r.number, static_cast<unsigned long long>(r.offset), ruv::TypeName(r.type),
                  static_cast<unsigned>(r.storedLength), static_cast<unsigned>(r.size));
    out += separator;
    // The first entry is opened with "\n  " and each later one with ",\n  ", so no comma trails;
    // two records give "[\n  {...},\n  {...}\n]\n".
    separator = ",\n  ";
    out += fields;
    ruv::AppendJsonString(out, r.title);
    out += '}';
  }
  // An empty list closes at once as "[]\n".
  out += records.empty() ? "]\n" : "\n]\n";
  return out;
}

}  // namespace delvek
