// Packs and records built in code for the extractor's tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "TestRecords.h"
#include "ruv/RecordFormat.h"

namespace pack_fixtures {

using ruv::Bytes;

// Plain pack header, form A: "RUVR" at 4, every other byte zero.
inline Bytes PackHeaderA() { return Bytes{0, 0, 0, 0, 'R', 'U', 'V', 'R', 0, 0, 0, 0, 0, 0, 0, 0}; }

// Plain pack header, form B: "DSRU" at 0 and "VXKQ" at 12, other bytes arbitrary.
inline Bytes PackHeaderB() {
  return Bytes{'D', 'S', 'R', 'U', 'V', 1, 2, 3, 4, 5, 6, 7, 'V', 'X', 'K', 'Q'};
}

// A body pattern whose neighbouring bytes always differ by 7, so it can't
// hold the format magic (11 00 11 00) by accident; tag tells records apart.
inline void FillBody(Bytes& record, std::uint8_t tag) {
  for (std::size_t i = ruv::kHeaderSize; i < record.size(); ++i)
    record[i] = static_cast<std::uint8_t>(tag + i * 7);
}

// A sealed plain record of the type whose body bytes depend on tag.
inline Bytes TaggedRecord(int type, std::uint8_t tag) {
  Bytes r = testing_support::MakeValidRecord(type);
  FillBody(r, tag);
  ruv::SealRecord(r, type);
  return r;
}

// A record as a pack stores it compressed: the header of a Record-type
// record with storedLength at offset 4, followed by patterned bytes up to
// storedLength rounded up to a multiple of 4 (at least 256 bytes in all).
inline Bytes StoredRecord(std::uint32_t storedLength, std::uint8_t tag, int type = ruv::kTypeRecord) {
  Bytes r = testing_support::MakeValidRecord(type);
  std::size_t size = (std::size_t{storedLength} + 3) & ~std::size_t{3};
  if (size < ruv::kHeaderSize) size = ruv::kHeaderSize;
  r.resize(size);
  ruv::WriteU32(r, ruv::kOffsetStoredLength, storedLength);
  FillBody(r, tag);
  return r;
}

// A 16-byte record candidate (magic and signature) followed by a header
// whose type code or stored length is set by the caller.
inline Bytes CandidateHeader(int type, std::uint32_t storedLength) {
  Bytes h = ruv::NewRecord(type, ruv::kHeaderSize);
  ruv::WriteU32(h, ruv::kOffsetStoredLength, storedLength);
  return h;
}

inline void Append(Bytes& to, const Bytes& part) { to.insert(to.end(), part.begin(), part.end()); }

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) Append(all, p);
  return all;
}

inline Bytes Filler(std::size_t n, std::uint8_t value = 0xA5) { return Bytes(n, value); }

// Bytes [offset, offset + n) of data.
inline Bytes Slice(const Bytes& data, std::size_t offset, std::size_t n) {
  return Bytes(data.begin() + static_cast<std::ptrdiff_t>(offset),
               data.begin() + static_cast<std::ptrdiff_t>(offset + n));
}

// Places inner at offset within outer, overwriting (outer grows if need be).
inline void Overlay(Bytes& outer, std::size_t offset, const Bytes& inner) {
  if (outer.size() < offset + inner.size()) outer.resize(offset + inner.size());
  std::memcpy(outer.data() + offset, inner.data(), inner.size());
}

}  // namespace pack_fixtures

namespace pack_fixtures {

// A 256-byte candidate header of the given type and stored length with
// record placed 16 bytes behind its start, inside it; the candidate's type
// byte is set again after record is laid over it.
inline Bytes CandidateWithRecordAt16(int type, std::uint32_t storedLength, const Bytes& record) {
  Bytes c = CandidateHeader(type, storedLength);
  Overlay(c, 16, record);
  c[ruv::kOffsetType] = static_cast<std::uint8_t>(type);
  return c;
}

}  // namespace pack_fixtures
