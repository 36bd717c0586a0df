#include "delvek/PackScan.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <memory>

namespace delvek {
namespace {

constexpr char kFormAMark[4] = {'R', 'U', 'V', 'R'};      // at 4
constexpr char kFormBMark[4] = {'D', 'S', 'R', 'U'};      // at 0
constexpr char kProductCode[4] = {'V', 'X', 'K', 'Q'};    // at 12
constexpr std::size_t kFormAOffset = 4;
constexpr std::size_t kProductCodeOffset = 12;
constexpr std::size_t kWordSize = 4;

bool BytesAre(const std::uint8_t* p, const char (&text)[4]) {
  return std::memcmp(p, text, sizeof text) == 0;
}

bool IsMagic(const std::uint8_t* p) {
  return ruv::ReadU32(std::span<const std::uint8_t>(p, kWordSize), 0) == ruv::kFormatMagic;
}

// How far the plain scan moves on from a chunk that is not a candidate: to
// the first of its second, third or fourth words that holds the format magic,
// else past the whole chunk.
std::size_t ResyncStep(const std::uint8_t* chunk) {
  for (std::size_t word = 1; word < kChunkSize / kWordSize; ++word)
    if (IsMagic(chunk + word * kWordSize)) return word * kWordSize;
  return kChunkSize;
}

// A window over the pack that moves forward only. Get(pos, n) makes the n
// bytes at pos contiguous in memory, dropping what lies before pos and
// reading ahead in large blocks. Callers never ask for a pos below an earlier
// one, and n never exceeds kMaxExtent, so the buffer never has to grow.
class PackWindow {
 public:
  PackWindow(const PackReadFn& read, std::uint64_t start, std::size_t readBlock)
      : read_(read),
        size_(std::max<std::size_t>(readBlock, 1) + kMaxExtent),
        // Left unzeroed: every byte is read into before it is handed out, and
        // zeroing a megabyte per pack showed in small packs' run time.
        buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(size_)),
        start_(start) {}

  // Pointer to the n bytes at pos, valid until the next call; null when the
  // input ends first.
  const std::uint8_t* Get(std::uint64_t pos, std::size_t n) {
    assert(pos >= start_ && n <= kMaxExtent);
    if (pos + n > start_ + len_ && !Fill(pos, n)) return nullptr;
    return buffer_.get() + (pos - start_);
  }

 private:
  bool Fill(std::uint64_t pos, std::size_t n) {
    const std::uint64_t end = start_ + len_;
    if (pos < end) {
      const std::size_t keep = static_cast<std::size_t>(end - pos);
      std::memmove(buffer_.get(), buffer_.get() + (pos - start_), keep);
      len_ = keep;
    } else {
      len_ = 0;
      for (std::uint64_t skip = pos - end; skip > 0;) {
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(skip, size_));
        const std::size_t got = Pull(room);
        if (got == 0) return false;
        skip -= got;
      }
    }
    start_ = pos;
    while (len_ < n) {
      const std::size_t got = Pull(size_ - len_);
      if (got == 0) return false;
      len_ += got;
    }
    return true;
  }

  // Reads up to room bytes behind the held ones.
  std::size_t Pull(std::size_t room) {
    if (ended_) return 0;
    const std::size_t got = std::min(read_(buffer_.get() + len_, room), room);
    if (got == 0) ended_ = true;
    return got;
  }

  const PackReadFn& read_;
  std::size_t size_;       // one block plus the largest record
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::uint64_t start_;    // pack offset of buffer_[0]
  std::size_t len_ = 0;    // bytes held
  bool ended_ = false;
};

}  // namespace

PackFormat DetectFormat(std::span<const std::uint8_t> header) {
  if (header.size() < kPackHeaderSize) return PackFormat::Unknown;
  const std::uint8_t* h = header.data();
  if (BytesAre(h + kFormAOffset, kFormAMark) ||
      (BytesAre(h, kFormBMark) && BytesAre(h + kProductCodeOffset, kProductCode)))
    return PackFormat::Plain;
  if (h[0] == kCompressedPackType) return PackFormat::Compressed;
  return PackFormat::Unknown;
}

bool IsCandidate(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kCandidateSize && IsMagic(bytes.data()) &&
         std::memcmp(bytes.data() + ruv::kOffsetSignature, ruv::kSignature,
                     sizeof ruv::kSignature) == 0;
}

std::uint32_t RecordExtent(std::span<const std::uint8_t> header) {
  if (header.size() < ruv::kHeaderSize) return 0;
  const int type = header[ruv::kOffsetType];
  if (!ruv::IsKnownType(type)) return 0;
  const std::uint32_t stored = ruv::ReadU32(header, ruv::kOffsetStoredLength);
  // 64 bits so that a stored length near 2^32 can't wrap round into range.
  const std::uint64_t extent =
      stored != 0 ? (std::uint64_t{stored} + 3) & ~std::uint64_t{3} : ruv::TypeSize(type);
  if (extent < kMinExtent || extent > kMaxExtent) return 0;
  return static_cast<std::uint32_t>(extent);
}

namespace {

// The scan itself, over any window that offers Get(pos, n).
template <class Window>
PlainScanEnd ScanWindow(Window& window, RecordSink& sink) {
  std::uint64_t p = kPackHeaderSize;
  for (;;) {
    const std::uint8_t* chunk = window.Get(p, kChunkSize);
    if (!chunk) return PlainScanEnd::EndOfPack;
    if (!IsCandidate({chunk, kChunkSize})) {
      p += ResyncStep(chunk);
      continue;
    }
    const std::uint8_t* header = window.Get(p, ruv::kHeaderSize);
    if (!header) return PlainScanEnd::CutRecordHeader;
    const std::uint32_t extent = RecordExtent({header, ruv::kHeaderSize});
    if (extent == 0) {
      p += kWordSize;
      continue;
    }
    const std::uint8_t* record = window.Get(p, extent);
    if (!record) return PlainScanEnd::CutRecordBody;
    sink.Take(p, {record, extent});
    p += extent;
  }
}

// A whole pack in memory: Get hands out pointers into it, copying nothing.
class SpanWindow {
 public:
  explicit SpanWindow(std::span<const std::uint8_t> pack) : pack_(pack) {}
  const std::uint8_t* Get(std::uint64_t pos, std::size_t n) const {
    if (pos > pack_.size() || n > pack_.size() - pos) return nullptr;
    return pack_.data() + pos;
  }

 private:
  std::span<const std::uint8_t> pack_;
};

}  // namespace

PlainScanEnd ScanPlainPack(const PackReadFn& read, RecordSink& sink, std::size_t readBlock) {
  PackWindow window(read, kPackHeaderSize, readBlock);
  return ScanWindow(window, sink);
}

PlainScanEnd ScanPlainPack(std::span<const std::uint8_t> pack, RecordSink& sink) {
  SpanWindow window(pack);
  return ScanWindow(window, sink);
}

std::size_t ScanImage(std::span<const std::uint8_t> image, RecordSink& sink) {
  std::size_t taken = 0;
  // A candidate whose header would reach past the end is skipped, and so is
  // every one after it: stop there.
  for (std::size_t a = 0; image.size() - a >= ruv::kHeaderSize;) {
    const std::span<const std::uint8_t> here = image.subspan(a);
    if (!IsCandidate(here)) {
      a += kWordSize;
      continue;
    }
    const std::uint32_t extent = RecordExtent(here.first(ruv::kHeaderSize));
    if (extent == 0 || extent > here.size()) {
      a += kWordSize;
      continue;
    }
    const TakeResult result = sink.Take(a, here.first(extent));
    ++taken;
    a += result == TakeResult::CantCreate ? kWordSize : extent;
  }
  return taken;
}

}  // namespace delvek
