/*
 * Pins down the LZ stream format and the decoder's three entry points: a memory form that can
 * report the bytes consumed, a FILE* form that starts at the current position and leaves it right
 * behind the stream, and a record form that rewrites everything after an image's first 256 bytes.
 * A stream is a type byte, a 24-bit little-endian size, then groups in which a flag byte's bits,
 * from the top, mark each following item as a literal or a back-reference. Type 0x10 is plain, and
 * any nonzero low nibble selects the extended encoding. The tests cover every item form, each
 * failure status with untouched output, agreement with a byte-at-a-time decoder on seeded streams,
 * and items split across the file form's read blocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "TestRecords.h"
#include "ruv/Lz.h"

using ruv::Bytes;
using ruv::LzStatus;

namespace {

Bytes Header(std::uint8_t type, std::uint32_t n) { return testing_support::StreamHeader(type, n); }

Bytes Cat(Bytes a, const Bytes& b) { return testing_support::Concat(std::move(a), b); }

// One decoding case: a name for SCOPED_TRACE, the input stream and the exact output it must
// produce.
struct Case {
  const char* name;
  Bytes stream;
  Bytes expected;
};

// One literal 'x' then one back-reference (flag 0x40) of the given bytes.
Bytes XThenRef(std::uint8_t type, std::uint32_t n, const Bytes& ref) {
  return Cat(Cat(Header(type, n), {0x40, 'x'}), ref);
}

// Worked lengths: plain F0 00 gives 15+3 = 18 at displacement 1; extended 0F F0 00 gives
// (15<<4)+15+17 = 272; extended 1F FF F0 00 gives (15<<12)+(255<<4)+15+273 = 65808. A reference
// longer than what is left stops at the declared size, as in the "extended displacement" case,
// whose length-3 copy of abcd keeps only 'a' and 'b'.
TEST(LzDecompress, ItemForms) {
  const Case cases[] = {
      {"size zero reads nothing more", Header(0x10, 0), {}},
      {"literals, plain", Cat(Header(0x10, 3), {0x00, 'a', 'b', 'c'}), {'a', 'b', 'c'}},
      {"literals, type 0x1F is extended", Cat(Header(0x1F, 2), {0x00, 'a', 'b'}), {'a', 'b'}},
      {"plain F0 00: length 18, displacement 1", XThenRef(0x10, 19, {0xF0, 0x00}), Bytes(19, 'x')},
      {"plain 00 00: length 3", XThenRef(0x10, 4, {0x00, 0x00}), Bytes(4, 'x')},
      {"extended 20 00: length 3", XThenRef(0x11, 4, {0x20, 0x00}), Bytes(4, 'x')},
      {"extended F0 00: length 16", XThenRef(0x12, 17, {0xF0, 0x00}), Bytes(17, 'x')},
      {"extended 0F F0 00: length 272", XThenRef(0x11, 273, {0x0F, 0xF0, 0x00}), Bytes(273, 'x')},
      {"extended 00 00 00: length 17", XThenRef(0x11, 18, {0x00, 0x00, 0x00}), Bytes(18, 'x')},
      {"extended 10 00 00 00: length 273", XThenRef(0x11, 274, {0x10, 0x00, 0x00, 0x00}),
       Bytes(274, 'x')},
      {"extended 1F FF F0 00: length 65808", XThenRef(0x11, 65809, {0x1F, 0xFF, 0xF0, 0x00}),
       Bytes(65809, 'x')},
      {"displacement smaller than length repeats",
       Cat(Header(0x10, 9), {0x10, 'a', 'b', 'c', 0x30, 0x02}),
       {'a', 'b', 'c', 'a', 'b', 'c', 'a', 'b', 'c'}},
      {"extended displacement from last two bytes",
       Cat(Header(0x11, 6), {0x08, 'a', 'b', 'c', 'd', 0x20, 0x03}),
       {'a', 'b', 'c', 'd', 'a', 'b'}},
      {"plain displacement 12 bits",
       Cat(Cat(Header(0x10, 4099), {0x00}), [] {
         // 4096 literals in 512 groups, then a reference back 4096 bytes.
         Bytes b;
         // The first group's flag byte comes from the Cat above, so only later groups push their
         // own zero flag.
         for (int g = 0; g < 512; ++g) {
           if (g) b.push_back(0);
           for (int i = 0; i < 8; ++i) b.push_back(static_cast<std::uint8_t>(g * 8 + i));
         }
         // Flag 0x80 makes the next item a reference; 0F FF gives length 0+3 and displacement
         // 0xFFF+1 = 4096, which copies bytes 0, 1 and 2.
         b.push_back(0x80);
         b.push_back(0x0F);
         b.push_back(0xFF);
         return b;
       }()),
       [] {
         Bytes b;
         for (int i = 0; i < 4096; ++i) b.push_back(static_cast<std::uint8_t>(i));
         b.push_back(0);
         b.push_back(1);
         b.push_back(2);
         return b;
       }()},
      {"reference overshooting the size is cut", XThenRef(0x10, 5, {0xF0, 0x00}), Bytes(5, 'x')},
      {"stops mid-group, later flag bits ignored",
       Cat(Header(0x10, 3), {0xFF & 0x1F, 'a', 'b', 'c'}), {'a', 'b', 'c'}},
  };
  // out starts non-empty to show it is replaced, not appended to; consumed equal to the stream
  // size shows the decoder stops right after the item that completes the output, even with flag
  // bits left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out{1, 2, 3};
    std::size_t consumed = 0;
    ASSERT_EQ(ruv::LzDecompress(c.stream, out, &consumed), LzStatus::Ok);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(consumed, c.stream.size());
  }
}

// Checks run in a fixed order: a short header comes before the type check, and the type before the
// size check, and the size limit is tested before any body is read, so 0x800000 with no data is
// SizeTooLarge while 0x7FFFFF with no data is TruncatedInput. "displacement 2 after one byte"
// fails because 2 reaches back past the single byte produced.
TEST(LzDecompress, Failures) {
  const struct {
    const char* name;
    Bytes stream;
    LzStatus status;
  } cases[] = {
      {"empty", {}, LzStatus::ShortHeader},
      {"three header bytes", {0x10, 1, 0}, LzStatus::ShortHeader},
      {"type 0x00", Header(0x00, 1), LzStatus::BadType},
      {"type 0x20", Header(0x20, 1), LzStatus::BadType},
      {"type 0x40", Header(0x40, 1), LzStatus::BadType},
      {"8 MiB declared", Header(0x10, 0x800000), LzStatus::SizeTooLarge},
      {"largest size just below 8 MiB, no data", Header(0x10, 0x7FFFFF), LzStatus::TruncatedInput},
      {"no flag byte", Header(0x10, 1), LzStatus::TruncatedInput},
      {"literal missing", Cat(Header(0x10, 2), {0x00, 'a'}), LzStatus::TruncatedInput},
      {"reference before the first byte", Cat(Header(0x10, 3), {0x80, 0x00, 0x00}),
       LzStatus::BadDisplacement},
      {"displacement 2 after one byte", XThenRef(0x10, 4, {0x00, 0x01}), LzStatus::BadDisplacement},
      {"plain reference cut", XThenRef(0x10, 4, {0x00}), LzStatus::TruncatedInput},
      {"three-byte form cut", XThenRef(0x11, 20, {0x00, 0x00}), LzStatus::TruncatedInput},
      {"four-byte form cut", XThenRef(0x11, 300, {0x10, 0x00, 0x00}), LzStatus::TruncatedInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out{7};
    EXPECT_EQ(ruv::LzDecompress(c.stream, out), c.status);
    EXPECT_EQ(out, Bytes{7});  // untouched on failure
  }
}

// Straightforward byte-at-a-time decoder to compare the fast one against.
bool ReferenceDecode(const Bytes& in, Bytes& out) {
  // Reads in[1..3] without a size check, so it assumes a full header; it is only fed generated
  // streams.
  std::size_t p = 4;
  const std::size_t n = in[1] | in[2] << 8 | in[3] << 16;
  const bool ext = (in[0] & 0xF) != 0;
  // The output is sized to n up front and filled by index; after a false return it is partly
  // written and is not compared.
  out.assign(n, 0);
  std::size_t pos = 0;
  // Running out of input in any item becomes a false return, which is how cut streams are told
  // apart.
  auto get = [&](std::uint8_t& b) {
    if (p >= in.size()) return false;
    b = in[p++];
    return true;
  };
  while (pos < n) {
    std::uint8_t flags;
    if (!get(flags)) return false;
    for (int bit = 7; bit >= 0 && pos < n; --bit) {
      std::uint8_t a, b = 0, c = 0, d = 0;
      if (!get(a)) return false;
      if (!(flags >> bit & 1)) {
        out[pos++] = a;
        continue;
      }
      std::size_t len, disp;
      if (!ext) {
        if (!get(d)) return false;
        len = (a >> 4) + 3;
        disp = ((a & 0xF) << 8 | d) + 1;
      } else if ((a >> 4) == 0) {
        if (!get(c) || !get(d)) return false;
        len = ((a & 0xF) << 4) + (c >> 4) + 17;
        disp = ((c & 0xF) << 8 | d) + 1;
      } else if ((a >> 4) == 1) {
        if (!get(b) || !get(c) || !get(d)) return false;
        len = ((a & 0xF) << 12) + (b << 4) + (c >> 4) + 273;
        disp = ((c & 0xF) << 8 | d) + 1;
      } else {
        // Extended, nibbles 2 to 15: two bytes, length 3 to 16, since nibbles 0 and 1 select the
        // longer forms.
        if (!get(d)) return false;
        len = (a >> 4) + 1;
        disp = ((a & 0xF) << 8 | d) + 1;
      }
      // A displacement reaching before the first output byte is invalid.
      if (disp > pos) return false;
      // Copies forward one byte at a time, so a displacement smaller than the length repeats the
      // recent bytes, and the pos < n check cuts a reference that overshoots the size.
      for (std::size_t i = 0; i < len && pos < n; ++i, ++pos) out[pos] = out[pos - disp];
    }
  }
  return true;
}

TEST(LzDecompress, MatchesByteAtATimeCopyOnGeneratedStreams) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    const bool ext = round % 2;
    const std::uint32_t n = 1 + rng() % 3000;
    Bytes s = Header(ext ? 0x11 : 0x10, n);
    std::size_t produced = 0;
    while (produced < n) {
      // The first group's top item must be a literal, since nothing exists yet to reference, so
      // bit 7 is cleared.
      const std::uint8_t flags = produced == 0 ? rng() & 0x7F : rng() & 0xFF;
      s.push_back(flags);
      for (int bit = 7; bit >= 0 && produced < n; --bit) {
        if (!(flags >> bit & 1)) {
          s.push_back(static_cast<std::uint8_t>(rng()));
          ++produced;
          continue;
        }
        // Displacement ranges from 1 to the bytes produced so far, capped at 4096, the most 12
        // bits plus one can hold.
        const std::size_t disp = 1 + rng() % std::min<std::size_t>(produced, 4096);
        const std::size_t d = disp - 1;
        std::size_t len;
        const int form = ext ? rng() % 3 : 0;
        if (!ext) {
          // Plain lengths 3 to 18 map to nibbles 0 to 15.
          len = 3 + rng() % 16;
          s.push_back(static_cast<std::uint8_t>((len - 3) << 4 | d >> 8));
        } else if (form == 0) {
          // Lengths 3 to 16 give nibbles 2 to 15, avoiding 0 and 1, which mark the longer forms.
          len = 3 + rng() % 14;
          s.push_back(static_cast<std::uint8_t>((len - 1) << 4 | d >> 8));
        } else if (form == 1) {
          // len-17 (0 to 255) is split: its high nibble goes into the first byte's low nibble, its
          // low nibble into the next byte's high nibble.
          len = 17 + rng() % 256;
          s.push_back(static_cast<std::uint8_t>((len - 17) >> 4));
          s.push_back(static_cast<std::uint8_t>(((len - 17) & 0xF) << 4 | d >> 8));
        } else {
          // Lengths 273 to 2272: the 0x10 marker plus 16 bits of len-273 spread over three bytes.
          len = 273 + rng() % 2000;
          s.push_back(static_cast<std::uint8_t>(0x10 | (len - 273) >> 12));
          s.push_back(static_cast<std::uint8_t>((len - 273) >> 4));
          s.push_back(static_cast<std::uint8_t>(((len - 273) & 0xF) << 4 | d >> 8));
        }
        s.push_back(static_cast<std::uint8_t>(d));
        // produced can pass n; both decoders cut the last reference at n, so the outputs still
        // agree.
        produced += len;
      }
    }
    Bytes expected, actual;
    ASSERT_TRUE(ReferenceDecode(s, expected));
    ASSERT_EQ(ruv::LzDecompress(s, actual), LzStatus::Ok);
    ASSERT_EQ(actual, expected);

    // Every proper prefix fails cleanly, except that a cut may still hold
    // everything needed when the last item completes the output.
    const std::size_t cut = rng() % s.size();
    // cut is below s.size(), so the prefix is always shorter than the full stream.
    Bytes prefix(s.begin(), s.begin() + cut);
    Bytes ignored;
    const LzStatus st = ruv::LzDecompress(prefix, ignored);
    if (st == LzStatus::Ok) {
      EXPECT_EQ(ignored, expected);
    }
  }
}

// 'x', then back-references of the longest form (65808 bytes, displacement
// 1) until n bytes exist; the last one is cut at n.
Bytes LongReferenceStream(std::uint32_t n) {
  // Flag 0x7F makes 'x' a literal and the next seven items references.
  Bytes s = Cat(Header(0x11, n), {0x7F, 'x'});
  const Bytes longest = {0x1F, 0xFF, 0xF0, 0x00};
  std::size_t produced = 1;
  for (int item = 1; produced < n; ++item) {
    // Items 8, 16 and so on open a new group whose flag 0xFF marks all eight as references. For n
    // = (1<<20)+1, the 1048576 bytes after 'x' need 16 references of 65808, and the last is cut.
    if (item % 8 == 0) s.push_back(0xFF);
    s.insert(s.end(), longest.begin(), longest.end());
    produced += 65808;
  }
  return s;
}

// Sizes of megabytes, up to the limit, decoded by the memory, file and record
// forms: all three reach the same outcome, and on success the same bytes.
TEST(LzDecompress, LargeDeclaredSizesAgreeInEveryForm) {
  const Bytes largest = LongReferenceStream(ruv::kLzMaxSize - 1);
  const struct {
    const char* name;
    Bytes stream;
    std::size_t expectedSize;  // 0: the stream fails
  } cases[] = {
      {"largest size from long references", largest, ruv::kLzMaxSize - 1},
      {"one MiB and one byte", LongReferenceStream((1u << 20) + 1), (1u << 20) + 1},
      {"largest size, last byte missing", Bytes(largest.begin(), largest.end() - 1), 0},
      {"largest size, body far too short", Cat(Header(0x11, ruv::kLzMaxSize - 1), {0x7F, 'x'}), 0},
      {"largest size, no body", Header(0x10, ruv::kLzMaxSize - 1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An expected size of 0 marks a case that must fail in all three forms.
    const bool ok = c.expectedSize != 0;

    Bytes memOut{7};
    std::size_t consumed = 0;
    const LzStatus memStatus = ruv::LzDecompress(c.stream, memOut, &consumed);
    ASSERT_EQ(memStatus == LzStatus::Ok, ok) << ruv::LzStatusText(memStatus);
    if (ok) {
      ASSERT_EQ(memOut.size(), c.expectedSize);
      // Every reference copies at displacement 1, so a correct decode holds nothing but 'x'.
      EXPECT_EQ(std::count(memOut.begin(), memOut.end(), 'x'), static_cast<long>(c.expectedSize));
      EXPECT_EQ(consumed, c.stream.size());
    } else {
      EXPECT_EQ(memOut, Bytes{7});
    }

    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(c.stream.data(), 1, c.stream.size(), f);
    std::rewind(f);
    Bytes fileOut{7};
    const LzStatus fileStatus = ruv::LzDecompressStream(f, fileOut);
    EXPECT_EQ(fileStatus == LzStatus::Ok, ok) << ruv::LzStatusText(fileStatus);
    // Also compared on failure, where both outputs must still be the untouched {7}.
    EXPECT_EQ(fileOut, memOut);
    if (ok) {
      // The file form must leave the position exactly where the memory form stopped consuming.
      EXPECT_EQ(std::ftell(f), static_cast<long>(consumed));
    }
    std::fclose(f);

    // Record form: the stream follows a 256-byte prefix; on success the image becomes the prefix
    // plus the output, and on failure every byte is kept.
    Bytes image(256, 0x5A);
    image.insert(image.end(), c.stream.begin(), c.stream.end());
    const Bytes before = image;
    EXPECT_EQ(ruv::LzDecompressRecordBody(c.stream, image), ok);
    if (ok) {
      ASSERT_EQ(image.size(), 256 + c.expectedSize);
      EXPECT_TRUE(std::equal(memOut.begin(), memOut.end(), image.begin() + 256));
      EXPECT_TRUE(std::equal(before.begin(), before.begin() + 256, image.begin()));
    } else {
      EXPECT_EQ(image, before);
    }
  }
}

// Holds one open temporary file in file_ for TearDown to close; tests that open several close each
// themselves and reset file_ so it is not closed twice. Open leaves the position at the start.
class FileForm : public ::testing::Test {
 protected:
  std::FILE* Open(const Bytes& content) {
    file_ = std::tmpfile();
    std::fwrite(content.data(), 1, content.size(), file_);
    std::rewind(file_);
    return file_;
  }
  void TearDown() override {
    if (file_) std::fclose(file_);
  }
  std::FILE* file_ = nullptr;
};

TEST_F(FileForm, LeavesPositionBehindLastByteConsumed) {
  // Output complete after the third item: 'z' and the trailing bytes are
  // never read.
  const Bytes stream = Cat(Header(0x11, 3), {0x00, 'a', 'b', 'c', 'z'});
  std::FILE* f = Open(Cat(stream, Bytes(40000, 0xAB)));
  Bytes out;
  ASSERT_TRUE(ruv::LzDecompressFile(f, out));
  EXPECT_EQ(out, (Bytes{'a', 'b', 'c'}));
  // 4 header bytes, 1 flag and 3 literals make 8; the position must stop there although 40000 more
  // bytes follow, more than one 16 KiB block.
  EXPECT_EQ(std::ftell(f), 8);
  EXPECT_EQ(std::fgetc(f), 'z');
}

TEST_F(FileForm, StartsAtCurrentPosition) {
  // Declared size 0 reads no flag byte: the position ends at 2+4 = 6 with 0x55 unread, and out is
  // emptied.
  std::FILE* f = Open(Cat({9, 9}, Cat(Header(0x10, 0), {0x55})));
  std::fseek(f, 2, SEEK_SET);
  Bytes out{1};
  ASSERT_TRUE(ruv::LzDecompressFile(f, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(std::ftell(f), 6);
}

// The file form reads 16 KiB at a time. A stream longer than that, started at
// 0 to 15 bytes into the file, puts the block boundary inside each kind of
// item in turn (flag, literal, 2-, 3- and 4-byte references): the result and
// the position behind the stream must not change.
TEST_F(FileForm, ItemsSplitAcrossReadBlocks) {
  // One group, 15 bytes: literal, then references of 3, 17 and 273 bytes,
  // then four literals.
  const Bytes group = {0x70, 'a', 0x20, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 'b', 'c', 'd', 'e'};
  // 1100 groups of 15 bytes give 16500 bytes, more than one 16 KiB block.
  constexpr std::size_t kGroups = 1100;  // 16500 bytes of items
  constexpr std::size_t kGroupOutput = 1 + 3 + 17 + 273 + 4;
  Bytes stream = Header(0x11, kGroups * kGroupOutput);
  for (std::size_t g = 0; g < kGroups; ++g) stream = Cat(stream, group);
  Bytes expected;
  ASSERT_EQ(ruv::LzDecompress(stream, expected), LzStatus::Ok);

  // Shifting the start from 0 to 15 bytes moves the block boundary over every byte offset within a
  // 15-byte group.
  for (std::size_t lead = 0; lead < group.size() + 1; ++lead) {
    SCOPED_TRACE("stream starts at " + std::to_string(lead));
    std::FILE* f = Open(Cat(Cat(Bytes(lead, 0xEE), stream), {'z'}));
    std::fseek(f, static_cast<long>(lead), SEEK_SET);
    Bytes out;
    ASSERT_EQ(ruv::LzDecompressStream(f, out), LzStatus::Ok);
    EXPECT_EQ(out, expected);
    EXPECT_EQ(std::ftell(f), static_cast<long>(lead + stream.size()));
    EXPECT_EQ(std::fgetc(f), 'z');
    std::fclose(f);
    // Closed here, so file_ is reset to keep TearDown from closing it again.
    file_ = nullptr;
  }
}

TEST_F(FileForm, Failures) {
  const struct {
    const char* name;
    Bytes content;
    LzStatus status;
  } cases[] = {
      {"three bytes", {0x10, 0, 0}, LzStatus::ShortHeader},
      {"bad type", Header(0x40, 4), LzStatus::BadType},
      {"ends early", Cat(Header(0x10, 4), {0x00, 1, 2}), LzStatus::TruncatedInput},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* f = Open(c.content);
    Bytes out{7};
    EXPECT_EQ(ruv::LzDecompressStream(f, out), c.status);
    EXPECT_EQ(out, Bytes{7});
    std::fclose(f);
    file_ = nullptr;
  }
}

// Flag 0x08 gives literals a to d, then 00 00 is a plain length-3 reference at displacement 1, cut
// at the size of 5: "abcdd". The 300-byte image shrinks to 256+5.
TEST(LzDecompressRecordBody, ResizesAndKeepsHeader) {
  Bytes image(300, 0);
  for (std::size_t i = 0; i < 256; ++i) image[i] = static_cast<std::uint8_t>(i);
  const Bytes body(image.begin() + 256, image.end());
  (void)body;
  const Bytes stream = Cat(Header(0x10, 5), {0x08, 'a', 'b', 'c', 'd', 0x00, 0x00});
  ASSERT_TRUE(ruv::LzDecompressRecordBody(stream, image));
  ASSERT_EQ(image.size(), 261u);
  for (std::size_t i = 0; i < 256; ++i) ASSERT_EQ(image[i], i);
  EXPECT_EQ(Bytes(image.begin() + 256, image.end()), (Bytes{'a', 'b', 'c', 'd', 'd'}));
}

// "cut short" declares 500 bytes but carries three literals; "bad displacement" opens with a
// reference while nothing has been produced.
TEST(LzDecompressRecordBody, FailureLeavesImageAsLoaded) {
  struct {
    const char* name;
    Bytes stream;
  } cases[] = {
      {"bad type", Cat(Header(0x00, 5), {1, 2, 3})},
      {"cut short", Cat(Header(0x10, 500), {0x00, 1, 2, 3})},
      {"bad displacement", Cat(Header(0x10, 500), {0x80, 0x00, 0x05})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image(256, 0x33);
    image.insert(image.end(), c.stream.begin(), c.stream.end());
    const Bytes before = image;
    // The stream is a separate copy of the body, since image is the buffer the call rewrites.
    const Bytes copy(image.begin() + 256, image.end());
    EXPECT_FALSE(ruv::LzDecompressRecordBody(copy, image));
    EXPECT_EQ(image, before);
  }
}

}  // namespace
