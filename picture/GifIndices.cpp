/*
 * Decodes the first image of a GIF87a or GIF89a file into palette indices, the colour table that
 * applies to it, and a transparent index. A Reader cursor walks the blocks, and ReadTable and
 * ReadSubBlocks pull out colour tables and sub-block chains. Extensions before the image are
 * consumed, and only a graphic control block is kept, for its transparency. DecodeLzw then expands
 * the joined image data into an IndexedPicture, mapping rows through InterlacedRow when the image
 * is interlaced. Reader's U8, U16 and Take do no checks of their own, so each call site asks Has
 * first.
 */
#include "picture/GifIndices.h"

#include <array>
#include <cstring>

namespace picture {

namespace {

constexpr std::size_t kHeaderSize = 13;          // signature, screen size, flags, background, aspect
constexpr std::size_t kDescriptorSize = 9;       // after the 0x2C separator
constexpr std::uint8_t kExtension = 0x21;
constexpr std::uint8_t kImage = 0x2C;
constexpr std::uint8_t kTrailer = 0x3B;
constexpr std::uint8_t kGraphicControl = 0xF9;
constexpr std::uint8_t kTableFlag = 0x80;
constexpr std::uint8_t kInterlaceFlag = 0x40;
constexpr int kMaxCodes = 4096;                  // 12-bit codes
// 16 << 20 is 16,777,216, the largest pixel area accepted for an image.
constexpr long long kMaxPixels = 16LL << 20;

// A cursor over the file that never reads past its end.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> file) : file_(file) {}
  // Written as a subtraction so a huge n cannot wrap around. pos_ never passes the size, because
  // every read is preceded by a Has check.
  bool Has(std::size_t n) const { return n <= file_.size() - pos_; }
  std::uint8_t U8() { return file_[pos_++]; }
  int U16() {
    const int v = file_[pos_] | file_[pos_ + 1] << 8;
    pos_ += 2;
    return v;
  }
  std::span<const std::uint8_t> Take(std::size_t n) {
    const auto out = file_.subspan(pos_, n);
    pos_ += n;
    return out;
  }

 private:
  std::span<const std::uint8_t> file_;
  std::size_t pos_ = 0;
};

bool ReadTable(Reader& in, std::uint8_t flags, std::vector<Rgb>& table) {
  // The low three flag bits give 2 to the power (bits + 1) entries: 0 gives 2 and 7 gives 256, at
  // three bytes each.
  const std::size_t entries = std::size_t{2} << (flags & 0x07);
  if (!in.Has(entries * 3)) return false;
  table.resize(entries);
  for (Rgb& c : table) c = {in.U8(), in.U8(), in.U8()};
  return true;
}

// Data sub-blocks up to their zero terminator, joined; false when cut short.
bool ReadSubBlocks(Reader& in, std::vector<std::uint8_t>* data) {
  // A null data pointer skips the blocks without keeping them. Either way the cursor ends just
  // past the zero terminator.
  for (;;) {
    if (!in.Has(1)) return false;
    const std::uint8_t n = in.U8();
    if (n == 0) return true;
    if (!in.Has(n)) return false;
    const auto block = in.Take(n);
    if (data) data->insert(data->end(), block.begin(), block.end());
  }
}

// Row of the picture that the r-th decoded row belongs to.
int InterlacedRow(int r, int height) {
  struct Pass {
    int start, step;
  };
  // For a height of 10 the passes hold 2, 1, 2 and 5 rows: (0,8), (4), (2,6) and (1,3,5,7,9). So r
  // = 3 skips three rows and lands in the third pass as row 2.
  constexpr Pass passes[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
  for (const Pass& p : passes) {
    const int rows = height > p.start ? (height - p.start + p.step - 1) / p.step : 0;
    if (r < rows) return p.start + r * p.step;
    r -= rows;
  }
  // height is outside the picture, so emit's Set receives a row past the last.
  return height;  // past the last row: dropped
}

GifStatus DecodeLzw(int minCodeSize, const std::vector<std::uint8_t>& data, bool interlaced, IndexedPicture& out) {
  if (minCodeSize < 2 || minCodeSize > 8) return GifStatus::BadLzw;
  // Codes below clear are single indices. Every new code's string is its prefix code's string plus
  // one suffix index, and first caches each string's leading index.
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  std::array<std::uint16_t, kMaxCodes> prefix{};
  std::array<std::uint8_t, kMaxCodes> suffix{};
  std::array<std::uint8_t, kMaxCodes> first{};
  for (int c = 0; c < clear; ++c) suffix[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  std::array<std::uint8_t, kMaxCodes + 1> stack{};

  const long long total = static_cast<long long>(out.width) * out.height;
  long long written = 0;
  // Indices beyond the picture's area are dropped. Index n goes to column n % width of decoded row
  // n / width.
  const auto emit = [&](std::uint8_t index) {
    if (written >= total) return;
    const int row = static_cast<int>(written / out.width);
    const int x = static_cast<int>(written % out.width);
    out.Set(x, interlaced ? InterlacedRow(row, out.height) : row, index);
    ++written;
  };

  // With a minimum of 2, clear is 4, end is 5, the first new code is 6, and codes start at 3 bits.
  int codeSize = minCodeSize + 1;
  int next = end + 1;
  int previous = -1;
  std::uint32_t bits = 0;
  int held = 0;
  std::size_t at = 0;
  while (written < total) {
    // Bits are packed least significant first, and bytes are added until a whole code is held.
    // Running out of data ends the loop, and the final pixel count decides the result.
    while (held < codeSize && at < data.size()) {
      bits |= static_cast<std::uint32_t>(data[at++]) << held;
      held += 8;
    }
    if (held < codeSize) break;
    const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    held -= codeSize;
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = end + 1;
      // After a clear the next code must be a literal; previous = -1 marks that state.
      previous = -1;
      continue;
    }
    if (code == end) break;
    if (previous < 0) {
      // Rejects codes above end, which have no entry right after a clear.
      if (code > clear) return GifStatus::BadLzw;
      emit(static_cast<std::uint8_t>(code));
      previous = code;
      continue;
    }
    // A code may be at most next, the one about to be defined. Once the table holds 4096 entries
    // nothing more can be defined, so a code equal to next is refused.
    if (code > next || (code == next && next >= kMaxCodes)) return GifStatus::BadLzw;
    std::size_t depth = 0;
    int walk = code;
    if (code == next) {
      // The string of the previous code and its own first index.
      stack[depth++] = first[static_cast<std::size_t>(previous)];
      walk = previous;
    }
    // Follows prefixes back to a literal, stacking suffixes so the string comes out in order. The
    // depth bound stops a chain longer than the stack.
    while (walk > end) {
      if (depth >= stack.size()) return GifStatus::BadLzw;
      stack[depth++] = suffix[static_cast<std::size_t>(walk)];
      walk = prefix[static_cast<std::size_t>(walk)];
    }
    stack[depth++] = static_cast<std::uint8_t>(walk);
    // The leading index of the decoded string becomes the new entry's suffix.
    const std::uint8_t head = static_cast<std::uint8_t>(walk);
    while (depth > 0) emit(stack[--depth]);
    // At 4096 entries the table stops growing, and codes stay 12 bits wide until a clear.
    if (next < kMaxCodes) {
      prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
      suffix[static_cast<std::size_t>(next)] = head;
      first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(previous)];
      ++next;
      // Width grows when next no longer fits: with codeSize 3, reaching next = 8 moves to 4 bits.
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
  // An end code or exhausted data before every pixel is written gives BadLzw.
  return written == total ? GifStatus::Ok : GifStatus::BadLzw;
}

}  // namespace

GifStatus ReadGifIndices(std::span<const std::uint8_t> file, GifPicture& out) {
  Reader in(file);
  if (!in.Has(kHeaderSize)) return GifStatus::NotGif;
  const auto signature = in.Take(6);
  if (std::memcmp(signature.data(), "GIF87a", 6) != 0 && std::memcmp(signature.data(), "GIF89a", 6) != 0)
    return GifStatus::NotGif;
  in.U16();  // the screen's size: the first picture is taken at its own
  in.U16();
  const std::uint8_t screenFlags = in.U8();
  in.U8();
  in.U8();
  std::vector<Rgb> global;
  if ((screenFlags & kTableFlag) && !ReadTable(in, screenFlags, global)) return GifStatus::Truncated;
  int transparent = -1;
  for (;;) {
    if (!in.Has(1)) return GifStatus::Truncated;
    const std::uint8_t kind = in.U8();
    if (kind == kTrailer) return GifStatus::NoImage;
    if (kind == kExtension) {
      if (!in.Has(1)) return GifStatus::Truncated;
      const std::uint8_t label = in.U8();
      std::vector<std::uint8_t> body;
      if (!ReadSubBlocks(in, &body)) return GifStatus::Truncated;
      // Bit 0 of the first body byte enables transparency, with the index in byte 3. A later
      // control block without the flag clears the index again.
      if (label == kGraphicControl && body.size() >= 4) transparent = (body[0] & 1) ? body[3] : -1;
      continue;
    }
    // Any byte that is neither an extension, an image nor the trailer is reported as Truncated.
    if (kind != kImage) return GifStatus::Truncated;
    if (!in.Has(kDescriptorSize)) return GifStatus::Truncated;
    const int left = in.U16();
    const int top = in.U16();
    const int width = in.U16();
    const int height = in.U16();
    const std::uint8_t flags = in.U8();
    // Only images at the origin, with nonzero sides and no more than kMaxPixels pixels, are
    // decoded.
    if (left != 0 || top != 0 || width == 0 || height == 0 || static_cast<long long>(width) * height > kMaxPixels)
      return GifStatus::Unsupported;
    std::vector<Rgb> local;
    if ((flags & kTableFlag) && !ReadTable(in, flags, local)) return GifStatus::Truncated;
    if (!in.Has(1)) return GifStatus::Truncated;
    const int minCodeSize = in.U8();
    std::vector<std::uint8_t> data;
    if (!ReadSubBlocks(in, &data)) return GifStatus::Truncated;
    // A local table overrides the global one. Moving global is harmless, because the function
    // returns after this first image.
    out.colourTable = !local.empty() ? std::move(local) : std::move(global);
    if (out.colourTable.empty()) return GifStatus::NoColourTable;
    out.transparentIndex = transparent;
    out.indices = IndexedPicture(width, height, 0);
    return DecodeLzw(minCodeSize, data, (flags & kInterlaceFlag) != 0, out.indices);
  }
}

}  // namespace picture
