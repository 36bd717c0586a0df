// The picture a file manager shows for a record file: a Game's background,
// a Manga's four panels, an icon for a Record. Free of any toolkit, so the
// thumbnailer needs no display and the fuzzer reaches all of it. Its own
// room because a Record's picture needs the music library, which the picture
// codec does not.
#pragma once

#include "picture/PictureCodec.h"
#include "ruv/RecordCheck.h"

namespace thumbnail {

using picture::Rgb;
using picture::RgbCanvas;

inline constexpr int kMusicIconSide = 128;

struct RecordPicture {
  ruv::RecordVerdict verdict = ruv::RecordVerdict::NotRuvFile;
  int type = -1;        // type code once known
  RgbCanvas canvas;     // empty unless verdict is Ok
};

// Checks the file's bytes as the editor does when it opens them (a
// compressed body is expanded in file) and draws the record: a Game's
// 192 x 128 background, a Manga's four 192 x 128 panels 2 x 2 (384 x 256,
// panel 0 top left, 1 top right, 2 bottom left, 3 bottom right), a Record's
// DrawRecordIcon. A refused file gives its verdict and an empty canvas.
// Never reads outside file.
RecordPicture RenderRecordPicture(ruv::Bytes& file);

// The picture of a Record: a pair of beamed black eighth notes on white,
// kMusicIconSide pixels square.
RgbCanvas DrawRecordIcon();

// Colours of the eight music tracks, shared by the thumbnails and the
// editor's piano roll.
extern const Rgb kTrackColours[8];

// A small piano roll of a plain Record image, kMusicIconSide pixels square:
// the sounding notes of its eight tracks over the bars that play (one row
// per pitch, pitch 24 on top), bar lines in light grey. A Record with no
// sounding note, or an image that is no Record, gives DrawRecordIcon.
RgbCanvas DrawMusicThumbnail(std::span<const std::uint8_t> image);

// A copy of source scaled so that its longer side is size pixels and the
// other keeps the aspect ratio (at least 1 pixel): area averaging when
// shrinking, nearest pixel when growing, so pixel art stays crisp. An empty
// source or a size below 1 gives an empty canvas.
RgbCanvas ScaleToFit(const RgbCanvas& source, int size);

}  // namespace thumbnail
