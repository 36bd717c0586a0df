// Character reader for MML scores: one byte at a time with a one-character
// push-back slot, counting the line and column of the last byte taken.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string_view>

namespace mml {

class MmlReader {
 public:
  // Reads the bytes of text; text must outlive the reader.
  explicit MmlReader(std::string_view text);
  // Reads an open stream through the reader's own buffer; the reader never
  // closes it. ReadFailed() tells a read error from the end of the stream.
  explicit MmlReader(std::FILE* file);

  MmlReader(const MmlReader&) = delete;
  MmlReader& operator=(const MmlReader&) = delete;

  // The pushed-back character if there is one (not counted again), else the
  // next byte 0..255, or -1 at the end of the input. A taken line feed moves
  // to the next line at column 0; any other taken byte adds 1 to the column.
  int NextChar() {
    if (pushed_ >= 0) {
      const int c = pushed_;
      pushed_ = -1;
      return c;
    }
    if (cur_ == end_ && !Refill()) return -1;
    const int c = *cur_++;
    // Saturate so a multi-gigabyte line or file cannot overflow the counters.
    if (c == '\n') {
      if (line_ < INT_MAX) ++line_;
      column_ = 0;
    } else if (column_ < INT_MAX) {
      ++column_;
    }
    return c;
  }

  // Puts c into the one push-back slot; -1 leaves the slot empty.
  void UngetChar(int c) { pushed_ = c < 0 ? -1 : c; }

  // Takes characters until one above 32 (returned) or the end (-1); every
  // code 0..32 counts as a blank.
  int SkipBlanks() {
    int c;
    do c = NextChar();
    while (c >= 0 && c <= ' ');
    return c;
  }

  // After blanks, an unsigned decimal number with no blank inside it, or -1
  // (the non-digit handed back) when none stands there. The character after
  // the digits is handed back. Values above INT_MAX read as INT_MAX.
  int ReadNumber();

  // Line (from 1) and column (from 0) of the last byte taken from the input.
  int Line() const { return line_; }
  int Column() const { return column_; }

  // True once reading the stream failed; NextChar then reports the end.
  bool ReadFailed() const { return failed_; }

 private:
  bool Refill();

  static constexpr std::size_t kBufferSize = 64 * 1024;

  const unsigned char* cur_ = nullptr;
  const unsigned char* end_ = nullptr;
  std::FILE* file_ = nullptr;
  std::unique_ptr<unsigned char[]> buffer_;
  int pushed_ = -1;
  int line_ = 1;
  int column_ = 0;
  bool failed_ = false;
};

}  // namespace mml
