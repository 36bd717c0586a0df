#include "ruv/Lz.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ruv {
namespace {

// ---- Byte sources --------------------------------------------------------

class MemorySource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> input)
      : begin_(input.data()), p_(input.data()), end_(input.data() + input.size()) {}

  bool Get(std::uint8_t& b) {
    if (p_ == end_) return false;
    b = *p_++;
    return true;
  }
  std::size_t Consumed() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  const std::uint8_t* begin_;
  const std::uint8_t* p_;
  const std::uint8_t* end_;
};

// Reads ahead in blocks; Finish() seeks back over what was read but not
// consumed, so the file position ends just behind the stream.
class FileSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}

  bool Get(std::uint8_t& b) {
    if (pos_ == len_ && !Refill()) return false;
    b = buffer_[pos_++];
    return true;
  }
  void Finish() {
    if (pos_ < len_) std::fseek(file_, -static_cast<long>(len_ - pos_), SEEK_CUR);
    pos_ = len_ = 0;
  }

 private:
  bool Refill() {
    len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    pos_ = 0;
    return len_ > 0;
  }

  std::FILE* file_;
  std::uint8_t buffer_[16384];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
};

// ---- Decoding core -------------------------------------------------------

template <class Source>
LzStatus ReadHeader(Source& src, LzHeader* header) {
  std::uint8_t h[4];
  for (auto& b : h)
    if (!src.Get(b)) return LzStatus::ShortHeader;
  return LzParseHeader(h, header);
}

// Copies len bytes from disp bytes behind dst to dst, giving exactly what a
// one-at-a-time copy gives when disp < len. Each memcpy moves a whole number
// of periods, so source and destination never overlap.
inline void CopyMatch(std::uint8_t* dst, std::size_t disp, std::size_t len) {
  const std::uint8_t* from = dst - disp;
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
LzStatus DecodeItems(Source& src, bool extended, std::uint8_t* out, std::size_t n) {
  std::size_t pos = 0;
  while (pos < n) {
    std::uint8_t flags;
    if (!src.Get(flags)) return LzStatus::TruncatedInput;
    for (unsigned bit = 0x80; bit != 0 && pos < n; bit >>= 1) {
      std::uint8_t a;
      if (!src.Get(a)) return LzStatus::TruncatedInput;
      if ((flags & bit) == 0) {
        out[pos++] = a;
        continue;
      }
      std::uint8_t b = 0, c, d;
      std::size_t len;
      if (!extended) {
        if (!src.Get(d)) return LzStatus::TruncatedInput;
        len = (a >> 4) + 3u;
        c = a;
      } else if ((a >> 4) >= 2) {
        if (!src.Get(d)) return LzStatus::TruncatedInput;
        len = (a >> 4) + 1u;
        c = a;
      } else if ((a >> 4) == 0) {
        if (!src.Get(c) || !src.Get(d)) return LzStatus::TruncatedInput;
        len = ((a & 0xFu) << 4) + (c >> 4) + 17u;
      } else {
        if (!src.Get(b) || !src.Get(c) || !src.Get(d)) return LzStatus::TruncatedInput;
        len = ((a & 0xFu) << 12) + (std::size_t{b} << 4) + (c >> 4) + 273u;
      }
      const std::size_t disp = ((c & 0xFu) << 8 | d) + 1u;
      if (disp > pos) return LzStatus::BadDisplacement;
      // A reference that overshoots the declared size is cut there.
      len = std::min(len, n - pos);
      CopyMatch(out + pos, disp, len);
      pos += len;
    }
  }
  return LzStatus::Ok;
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

LzStatus LzDecompress(std::span<const std::uint8_t> input, Bytes& out, std::size_t* consumed) {
  MemorySource src(input);
  LzHeader header;
  if (LzStatus s = ReadHeader(src, &header); s != LzStatus::Ok) return s;
  Bytes result;
  try {
    result.resize(header.size);
  } catch (const std::bad_alloc&) {
    return LzStatus::OutOfMemory;
  }
  if (LzStatus s = DecodeItems(src, header.extended, result.data(), result.size());
      s != LzStatus::Ok)
    return s;
  if (consumed) *consumed = src.Consumed();
  out = std::move(result);
  return LzStatus::Ok;
}

LzStatus LzDecompressStream(std::FILE* file, Bytes& out) {
  FileSource src(file);
  LzHeader header;
  LzStatus status = ReadHeader(src, &header);
  Bytes result;
  if (status == LzStatus::Ok) {
    try {
      result.resize(header.size);
      status = DecodeItems(src, header.extended, result.data(), result.size());
    } catch (const std::bad_alloc&) {
      status = LzStatus::OutOfMemory;
    }
  }
  src.Finish();
  if (status == LzStatus::Ok) out = std::move(result);
  return status;
}

bool LzDecompressFile(std::FILE* file, Bytes& out) {
  return LzDecompressStream(file, out) == LzStatus::Ok;
}

LzStatus LzExpandRecordBody(std::span<const std::uint8_t> stream, Bytes& image) {
  MemorySource src(stream);
  LzHeader header;
  if (LzStatus s = ReadHeader(src, &header); s != LzStatus::Ok) return s;
  if (image.size() < kHeaderSize) return LzStatus::ShortHeader;
  const Bytes::size_type oldSize = image.size();
  try {
    image.resize(kHeaderSize + header.size);
  } catch (const std::bad_alloc&) {
    return LzStatus::OutOfMemory;
  }
  std::uint8_t* body = image.data() + kHeaderSize;
  std::fill_n(body, header.size, std::uint8_t{0});
  LzStatus s = DecodeItems(src, header.extended, body, header.size);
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
