/*
 * Reads MML text either from a string held in memory or from a stdio file through a buffer that is
 * refilled as it runs out; ReadNumber parses unsigned decimals that saturate.
 */
#include "mml/MmlReader.h"

namespace mml {

MmlReader::MmlReader(std::string_view text)
    : cur_(reinterpret_cast<const unsigned char*>(text.data())), end_(cur_ + text.size()) {}

MmlReader::MmlReader(std::FILE* file) : file_(file), buffer_(new unsigned char[kBufferSize]) {}

bool MmlReader::Refill() {
  if (!file_) return false;
  const std::size_t n = std::fread(buffer_.get(), 1, kBufferSize, file_);
  // A zero-length read means end of file or an error; ferror tells the two apart for ReadFailed.
  if (n == 0) {
    failed_ = std::ferror(file_) != 0;
    file_ = nullptr;  // end of the stream: don't ask it again
    return false;
  }
  cur_ = buffer_.get();
  end_ = cur_ + n;
  return true;
}

int MmlReader::ReadNumber() {
  int c = SkipBlanks();
  if (c < '0' || c > '9') {
    UngetChar(c);
    return -1;
  }
  int value = c - '0';
  for (;;) {
    c = NextChar();
    if (c < '0' || c > '9') {
      UngetChar(c);
      return value;
    }
    const int digit = c - '0';
    // Saturates instead of overflowing: for value 214748364 and digit 8, the limit (INT_MAX-8)/10
    // is 214748363, so the value becomes INT_MAX and stays there.
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
}

}  // namespace mml
