#include "ruv/Lz.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ruv {
namespace {

// ---- Byte sources --------------------------------------------------------
// A source hands the decoder its input as runs of bytes: Next() returns the
// next run (empty at the end of the input) and Finish(p) says where in the
// current run decoding stopped.

struct Run {
  const std::uint8_t* p;
  const std::uint8_t* end;
};

class MemorySource {
 public:
  // The whole input arrives as one run, so its length is known up front.
  static constexpr bool kWholeInput = true;

  explicit MemorySource(std::span<const std::uint8_t> input)
      : begin_(input.data()), rest_{input.data(), input.data() + input.size()} {}

  Run Next() {
    const Run run = rest_;
    rest_.p = rest_.end;
    return run;
  }
  void Finish(const std::uint8_t* p) { consumed_ = static_cast<std::size_t>(p - begin_); }
  std::size_t Consumed() const { return consumed_; }

 private:
  const std::uint8_t* begin_;
  Run rest_;
  std::size_t consumed_ = 0;
};

// Reads ahead in blocks; Finish() seeks back over what was read but not
// consumed, so the file position ends just behind the stream.
class FileSource {
 public:
  static constexpr bool kWholeInput = false;

  explicit FileSource(std::FILE* file) : file_(file) {}

  Run Next() {
    len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    return {buffer_, buffer_ + len_};
  }
  void Finish(const std::uint8_t* p) {
    const std::size_t unread = len_ - static_cast<std::size_t>(p - buffer_);
    if (unread > 0) std::fseek(file_, -static_cast<long>(unread), SEEK_CUR);
    len_ = 0;
  }

 private:
  std::FILE* file_;
  std::uint8_t buffer_[16384];
  std::size_t len_ = 0;
};

// The input position of one decoding pass over a source. The hot loop copies
// the pointer pair into locals (see DecodeItems) and hands it back here only
// at a refill or at the end, since stores into the output may alias members.
template <class Source>
class Reader {
 public:
  explicit Reader(Source& src) : src_(src), run_(src.Next()) {}
  ~Reader() { src_.Finish(run_.p); }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  bool Get(std::uint8_t& b) {
    if (run_.p == run_.end && !Refill()) return false;
    b = *run_.p++;
    return true;
  }
  Run& run() { return run_; }
  std::size_t Buffered() const { return static_cast<std::size_t>(run_.end - run_.p); }
  // Moves on to the next run; false at the end of the input.
  bool Refill() {
    run_ = src_.Next();
    return run_.p != run_.end;
  }

 private:
  Source& src_;
  Run run_;
};

// ---- Decoding core -------------------------------------------------------

// The most output one input byte can stand for: a 4-byte reference copies at
// most 65808 bytes.
constexpr std::size_t kMaxOutputPerInputByte = 65808 / 4;

// False when the input left behind the header can't possibly produce n bytes,
// so a few hostile bytes claiming megabytes are refused before any allocation.
template <class Source>
bool InputCanProduce(const Reader<Source>& in, std::size_t n) {
  if constexpr (Source::kWholeInput) return n / kMaxOutputPerInputByte <= in.Buffered();
  return true;
}

template <class Source>
LzStatus ReadHeader(Reader<Source>& in, LzHeader* header) {
  std::uint8_t h[4];
  for (auto& b : h)
    if (!in.Get(b)) return LzStatus::ShortHeader;
  return LzParseHeader(h, header);
}

// Copies len bytes from disp bytes behind dst to dst, giving exactly what a
// one-at-a-time copy gives when disp < len. room is the output space from dst
// on (at least len). Each memcpy moves a whole number of periods, so source
// and destination never overlap.
inline void CopyMatch(std::uint8_t* dst, std::size_t disp, std::size_t len, std::size_t room) {
  const std::uint8_t* from = dst - disp;
  if (disp >= 8 && len <= 64 && room >= len + 8) {
    // Short references dominate real streams: 8-byte steps, each reading only
    // bytes already written, may spill up to 7 bytes that later items overwrite.
    for (std::size_t i = 0; i < len; i += 8) std::memcpy(dst + i, from + i, 8);
    return;
  }
  if (disp == 1) {
    std::memset(dst, *from, len);
    return;
  }
  std::size_t done = 0;
  while (done < len) {
    const std::size_t chunk = std::min(len - done, done + disp);
    std::memcpy(dst + done, from, chunk);
    done += chunk;
  }
}

template <class Source>
LzStatus DecodeItems(Reader<Source>& in, bool extended, std::uint8_t* out, std::size_t n) {
  const std::uint8_t* p = in.run().p;
  const std::uint8_t* end = in.run().end;
  auto get = [&](std::uint8_t& byte) {
    if (p == end) {
      in.run().p = p;
      if (!in.Refill()) return false;
      p = in.run().p;
      end = in.run().end;
    }
    byte = *p++;
    return true;
  };
  auto stop = [&](LzStatus status) {
    in.run().p = p;
    return status;
  };

  std::size_t pos = 0;
  while (pos < n) {
    std::uint8_t flags;
    if (!get(flags)) return stop(LzStatus::TruncatedInput);
    // Eight literals in a row, with room on both sides: one copy.
    if (flags == 0 && n - pos >= 8 && end - p >= 8) {
      std::memcpy(out + pos, p, 8);
      p += 8;
      pos += 8;
      continue;
    }
    for (unsigned bit = 0x80; bit != 0 && pos < n; bit >>= 1) {
      std::uint8_t a;
      if (!get(a)) return stop(LzStatus::TruncatedInput);
      if ((flags & bit) == 0) {
        out[pos++] = a;
        continue;
      }
      std::uint8_t b = 0, c, d;
      std::size_t len;
      if (!extended) {
        if (!get(d)) return stop(LzStatus::TruncatedInput);
        len = (a >> 4) + 3u;
        c = a;
      } else if ((a >> 4) >= 2) {
        if (!get(d)) return stop(LzStatus::TruncatedInput);
        len = (a >> 4) + 1u;
        c = a;
      } else if ((a >> 4) == 0) {
        if (!get(c) || !get(d)) return stop(LzStatus::TruncatedInput);
        len = ((a & 0xFu) << 4) + (c >> 4) + 17u;
      } else {
        if (!get(b) || !get(c) || !get(d)) return stop(LzStatus::TruncatedInput);
        len = ((a & 0xFu) << 12) + (std::size_t{b} << 4) + (c >> 4) + 273u;
      }
      const std::size_t disp = ((c & 0xFu) << 8 | d) + 1u;
      if (disp > pos) return stop(LzStatus::BadDisplacement);
      // A reference that overshoots the declared size is cut there.
      len = std::min(len, n - pos);
      CopyMatch(out + pos, disp, len, n - pos);
      pos += len;
    }
  }
  return stop(LzStatus::Ok);
}

}  // namespace

const char* LzStatusText(LzStatus status) {
  switch (status) {
    case LzStatus::Ok: return "ok";
    case LzStatus::ShortHeader: return "stream header cut short";
    case LzStatus::BadType: return "not an LZ stream";
    case LzStatus::SizeTooLarge: return "declared size of 8 MiB or more";
    case LzStatus::TruncatedInput: return "stream ends before its declared size";
    case LzStatus::BadDisplacement: return "back-reference before the start of the output";
    case LzStatus::OutOfMemory: return "out of memory";
  }
  return "unknown";
}

LzStatus LzParseHeader(std::span<const std::uint8_t> input, LzHeader* header) {
  if (input.size() < 4) return LzStatus::ShortHeader;
  if ((input[0] >> 4) != 1) return LzStatus::BadType;
  const std::uint32_t size = input[1] | input[2] << 8 | std::uint32_t{input[3]} << 16;
  if (size >= kLzMaxSize) return LzStatus::SizeTooLarge;
  header->extended = (input[0] & 0x0F) != 0;
  header->size = size;
  return LzStatus::Ok;
}

namespace {

// Header, a fresh n-byte buffer, the items; out is set only on success. The
// reader hands unused input back to the source when it goes out of scope.
template <class Source>
LzStatus DecodeWhole(Source& src, Bytes& out) {
  Bytes result;
  {
    Reader<Source> in(src);
    LzHeader header;
    if (LzStatus s = ReadHeader(in, &header); s != LzStatus::Ok) return s;
    if (!InputCanProduce(in, header.size)) return LzStatus::TruncatedInput;
    try {
      result.resize(header.size);
    } catch (const std::bad_alloc&) {
      return LzStatus::OutOfMemory;
    }
    if (LzStatus s = DecodeItems(in, header.extended, result.data(), result.size()); s != LzStatus::Ok)
      return s;
  }
  out = std::move(result);
  return LzStatus::Ok;
}

}  // namespace

LzStatus LzDecompress(std::span<const std::uint8_t> input, Bytes& out, std::size_t* consumed) {
  MemorySource src(input);
  const LzStatus status = DecodeWhole(src, out);
  if (status == LzStatus::Ok && consumed) *consumed = src.Consumed();
  return status;
}

LzStatus LzDecompressStream(std::FILE* file, Bytes& out) {
  FileSource src(file);
  return DecodeWhole(src, out);
}

bool LzDecompressFile(std::FILE* file, Bytes& out) {
  return LzDecompressStream(file, out) == LzStatus::Ok;
}

LzStatus LzExpandRecordBody(std::span<const std::uint8_t> stream, Bytes& image) {
  MemorySource src(stream);
  Reader<MemorySource> in(src);
  LzHeader header;
  if (LzStatus s = ReadHeader(in, &header); s != LzStatus::Ok) return s;
  if (image.size() < kHeaderSize) return LzStatus::ShortHeader;
  if (!InputCanProduce(in, header.size)) return LzStatus::TruncatedInput;
  const Bytes::size_type oldSize = image.size();
  try {
    image.resize(kHeaderSize + header.size);
  } catch (const std::bad_alloc&) {
    return LzStatus::OutOfMemory;
  }
  std::uint8_t* body = image.data() + kHeaderSize;
  std::fill_n(body, header.size, std::uint8_t{0});
  LzStatus s = DecodeItems(in, header.extended, body, header.size);
  if (s != LzStatus::Ok) {
    // Give back the stored body so a failed expansion leaves the image as loaded.
    image.resize(oldSize);
    const std::size_t keep = std::min<std::size_t>(stream.size(), oldSize - kHeaderSize);
    std::memcpy(image.data() + kHeaderSize, stream.data(), keep);
  }
  return s;
}

bool LzDecompressRecordBody(std::span<const std::uint8_t> stream, Bytes& image) {
  return LzExpandRecordBody(stream, image) == LzStatus::Ok;
}

}  // namespace ruv
