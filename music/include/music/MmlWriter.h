// A Record written back as an MML score that tonarcs compiles into the same
// music: tracks 1 to 4, tempo code and bar count, byte for byte, whenever no
// warning is returned. Tracks 5 to 8 and foreign unit values can't be
// written in MML; the score says so at its top and the warnings name them.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "music/Song.h"

namespace music {

// The score of song: a comment block at the top (tempo, bars, every warning),
// "t" with the tempo, then one part per track 1 to 4 up to the last that
// holds notes, one line per bar opening with a "bar N" comment. Notes run
// to the next note start (tied across bar lines and where one length value
// can't hold them), rests fill the gaps. Appends each cause that keeps the
// compiled record from matching song to warnings. Never fails.
std::string SongToMml(const Song& song, std::vector<MusicWarning>& warnings);

// ReadSong, then SongToMml, and a check of the other music bytes (block
// settings, marks, the zero tail) against what tonarcs writes
// (OtherMusicBytesDiffer). Header fields such as the title are not part of
// the music and are not carried. score is set only on Ok.
SongStatus RecordToMml(std::span<const std::uint8_t> image, std::string& score,
                       std::vector<MusicWarning>& warnings);

}  // namespace music
