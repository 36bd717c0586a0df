// Runs the bitmap file check on arbitrary bytes: it must end without reading
// outside the file, whatever the headers claim.
#include "picture/BitmapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  picture::CheckBitmapFile({data, size});
  return 0;
}
