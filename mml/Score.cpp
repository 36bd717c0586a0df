/*
 * Parses MML commands into a Score: notes and rests with their lengths, octave changes, tempo,
 * program, part breaks, ties and comments. Each part's notes go into a per-part array of time
 * units, and warnings are recorded for whatever the record cannot hold exactly. ReadScore builds a
 * ScoreReader over the caller's Score, so parsing continues from the octave, part and position the
 * Score already holds. This file also turns statuses and warnings into message lines, and
 * FinishScoreWarnings adds the end-of-score warning once parsing is done.
 */
#include "mml/Score.h"

#include <climits>

namespace mml {

// A whole note is 16 units and a dot adds half. A dotted 16th would need 1.5 units, so it returns
// 0 and is refused like any unlisted length such as 3 or 0.
int NoteUnits(int length, bool dotted) {
  switch (length) {
    case 1: return dotted ? 24 : 16;
    case 2: return dotted ? 12 : 8;
    case 4: return dotted ? 6 : 4;
    case 8: return dotted ? 3 : 2;
    case 16: return dotted ? 0 : 1;
    default: return 0;
  }
}

const char* MmlMessage(MmlStatus status) {
  switch (status) {
    case MmlStatus::Ok: return "";
    case MmlStatus::NeedTimeValue: return "need time value after L";
    case MmlStatus::BadTimeValue: return "bad time value";
    case MmlStatus::BadOctave: return "bad octave";
    case MmlStatus::TooHighOctave: return "too high octave";
    case MmlStatus::TooLowOctave: return "too low octave";
    case MmlStatus::BadTempo: return "bad tempo (60-240)";
    case MmlStatus::BadProgram: return "bad program number (0-47)";
    case MmlStatus::BadTie: return "bad &";
    case MmlStatus::BadChar: return "bad char";
    case MmlStatus::EofInComment: return "reached EOF in comment";
    case MmlStatus::PartOver: return "number of part is over 4";
  }
  return "";
}

// Appends "Error(Lline,Ccolumn): message" plus a newline, so several errors can collect in one
// string.
void MmlError(std::string& out, const MmlReader& reader, std::string_view message) {
  out += "Error(L";
  out += std::to_string(reader.Line());
  out += ",C";
  out += std::to_string(reader.Column());
  out += "): ";
  out += message;
  out += '\n';
}

std::string ScoreWarningLine(const ScoreWarning& w) {
  std::string text;
  switch (w.kind) {
    case ScoreWarning::Kind::NoteFolded: text = "note outside G3..G5, moved into it by an octave"; break;
    case ScoreWarning::Kind::OctaveShifted:
      text = "note outside G3..G5, moved into it by an octave; the notes after it move too";
      break;
    case ScoreWarning::Kind::TempoRounded: {
      // Rounds down to the tempo code's 10-unit step: kMinTempo+25 is reported as kMinTempo+20,
      // matching TempoCode.
      const int kept = kMinTempo + (w.value - kMinTempo) / 10 * 10;
      text = "tempo " + std::to_string(w.value) + " is kept as " + std::to_string(kept);
      break;
    }
    case ScoreWarning::Kind::RestHeld: text = "rest: the record has no rests, the note before it holds on"; break;
    case ScoreWarning::Kind::ExtraBar:
      text = "the score ends on a bar line: the record gets one more bar, the last note holding through it";
      break;
  }
  return "Warning(L" + std::to_string(w.line) + ",C" + std::to_string(w.column) + "): " + text;
}

void FinishScoreWarnings(Score& score) {
  const int bar = static_cast<int>(ruv::kUnitsPerBlock);
  // BarCount gives end/bar+1, so an end exactly on a bar line gets one trailing bar. When end/bar
  // reaches kMaxBarCount, the count is clamped instead and no warning is needed.
  if (score.greatestEnd > 0 && score.greatestEnd % bar == 0 && score.greatestEnd / bar < ruv::kMaxBarCount)
    score.warnings.push_back({ScoreWarning::Kind::ExtraBar, score.lastNoteLine, score.lastNoteColumn, 0});
}

namespace {

constexpr int kRest = -1;

// Pitch number of a lower-case note letter in the base octave.
int LetterPitch(int letter) {
  // The spacings follow a major scale (e-f is one step). Any other letter maps to b's pitch, so
  // callers pass only a to g.
  switch (letter) {
    case 'c': return kPitchC;
    case 'd': return 7;
    case 'e': return 9;
    case 'f': return 10;
    case 'g': return 12;
    case 'a': return 14;
    default: return 16;  // 'b'
  }
}

// One run of the command loop over a reader and a score.
class ScoreReader {
 public:
  ScoreReader(MmlReader& reader, Score& score) : in_(reader), s_(score) {}

  // Stops at the first status other than Ok, leaving the score with everything read up to that
  // point; running out of input ends with Ok.
  MmlStatus Run() {
    for (;;) {
      const int c = in_.SkipBlanks();
      if (c < 0) return MmlStatus::Ok;
      if (const MmlStatus status = Command(c); status != MmlStatus::Ok) return status;
    }
  }

 private:
  MmlStatus Command(int c) {
    switch (c) {
      case 'a': case 'b': case 'c': case 'd': case 'e': case 'f': case 'g':
        return Note(LetterPitch(c));
      case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
        return Note(LetterPitch(c - 'A' + 'a'));
      case 'r': case 'R': return Note(kRest);
      case 'L': case 'l': return DefaultLength();
      case 'O': case 'o': return Octave();
      // Here '<' raises the octave and '>' lowers it, each refused at its bound instead of being
      // clamped.
      case '<':
        if (s_.octave >= kMaxOctave) return MmlStatus::TooHighOctave;
        ++s_.octave;
        return MmlStatus::Ok;
      case '>':
        if (s_.octave <= 0) return MmlStatus::TooLowOctave;
        --s_.octave;
        return MmlStatus::Ok;
      case 'T': case 't': return Tempo();
      case '@': return Program();
      case ';':
        // An empty part is not closed, so ";;" or a leading ";" changes nothing.
        if (s_.position != 0) {
          // A non-empty part closes. The next part starts at unit 0, and the part's count is
          // checked only when a note arrives.
          ++s_.partIndex;
          s_.position = 0;
          noteInPart_ = false;
        }
        return MmlStatus::Ok;
      case '&': case '^':
        // Two ties with no note between them, as in "&&", are refused.
        if (s_.tie) return MmlStatus::BadTie;
        s_.tie = true;
        return MmlStatus::Ok;
      case '/': return Comment();
      default: return MmlStatus::BadChar;
    }
  }

  // A note (pitch 0..24) or a rest (kRest), its letter already taken.
  MmlStatus Note(int pitch) {
    // A ';' past the last part is refused only once a note follows it.
    if (s_.partIndex >= kPartCount) return MmlStatus::PartOver;
    // Where the note's letter stands, for what it loses.
    const int line = in_.Line();
    const int column = in_.Column();
    const bool rest = pitch == kRest;
    if (!rest) {
      const int base = s_.baseOctave;
      pitch = Fold(pitch);
      // A change in baseOctave means later notes are moved too, not only this one.
      if (s_.baseOctave != base) Warn(ScoreWarning::Kind::OctaveShifted, line, column);
    } else if (noteInPart_ && !s_.tie) {
      // Warned only once a note sits in the part and the rest isn't tied.
      Warn(ScoreWarning::Kind::RestHeld, line, column);
    }

    const int accidental = in_.SkipBlanks();
    if (accidental == '#' || accidental == '+') {
      if (!rest) {
        // Sharpening the top pitch would leave the range, so the note first drops an octave:
        // kMaxPitch becomes kMaxPitch-kPitchOctave+1.
        if (pitch >= kMaxPitch) {
          pitch -= kPitchOctave;
          Warn(ScoreWarning::Kind::NoteFolded, line, column);
        }
        ++pitch;
      }
    } else if (accidental == '-') {
      if (!rest) {
        // Flattening pitch 0 wraps up an octave, to kPitchOctave-1.
        if (pitch == 0) {
          pitch = kPitchOctave;
          Warn(ScoreWarning::Kind::NoteFolded, line, column);
        }
        --pitch;
      }
    } else {
      in_.UngetChar(accidental);
    }

    // Without a number the default length and its dot apply. With a number, only a dot written
    // after it counts.
    int length = in_.ReadNumber();
    bool dotted = s_.defaultDotted;
    if (length < 0) {
      length = s_.defaultLength;
    } else {
      const int dot = in_.SkipBlanks();
      dotted = dot == '.';
      if (!dotted) in_.UngetChar(dot);
    }
    const int units = NoteUnits(length, dotted);
    if (units == 0) return MmlStatus::BadTimeValue;

    // A tied note or rest only adds time. Units past the part's room are not stored, but they
    // still advance the position.
    if (s_.position < kUnitsPerPart && !s_.tie)
      s_.notes[s_.partIndex][s_.position] = rest ? kEmptyUnit : static_cast<std::uint8_t>(pitch);
    if (!rest) noteInPart_ = true;
    s_.tie = false;
    // Past the part's room only the count matters; keep it from overflowing.
    s_.position = s_.position > INT_MAX - units ? INT_MAX : s_.position + units;
    // Using >= lets a later part that ends at the same point supply the line and column for the
    // ExtraBar warning.
    if (s_.position >= s_.greatestEnd) {
      s_.greatestEnd = s_.position;
      s_.lastNoteLine = line;
      s_.lastNoteColumn = column;
    }
    return MmlStatus::Ok;
  }

  void Warn(ScoreWarning::Kind kind, int line, int column, int value = 0) {
    s_.warnings.push_back({kind, line, column, value});
  }

  // Moves a note by an octave toward the current octave when the pitch range
  // allows, else lets the base octave follow by one.
  int Fold(int pitch) {
    // Example: octave 5 with base 4. A pitch up to kPitchOctave is raised an octave; a higher one
    // instead raises the base to 5 and keeps its pitch, so later notes are compared against 5.
    if (s_.octave > s_.baseOctave) {
      if (pitch <= kPitchOctave) return pitch + kPitchOctave;
      ++s_.baseOctave;
    } else if (s_.octave < s_.baseOctave) {
      if (pitch >= kPitchOctave) return pitch - kPitchOctave;
      --s_.baseOctave;
    }
    return pitch;
  }

  MmlStatus DefaultLength() {
    const int length = in_.ReadNumber();
    if (length < 0) return MmlStatus::NeedTimeValue;
    const int dot = in_.SkipBlanks();
    const bool dotted = dot == '.';
    if (!dotted) in_.UngetChar(dot);
    // Checked before storing, so a refused L leaves the previous defaults in force.
    if (NoteUnits(length, dotted) == 0) return MmlStatus::BadTimeValue;
    s_.defaultLength = length;
    s_.defaultDotted = dotted;
    return MmlStatus::Ok;
  }

  MmlStatus Octave() {
    const int n = in_.ReadNumber();
    if (n < 0 || n > kMaxOctave) return MmlStatus::BadOctave;
    s_.octave = n;
    return MmlStatus::Ok;
  }

  MmlStatus Tempo() {
    const int line = in_.Line();
    const int column = in_.Column();
    const int n = in_.ReadNumber();
    if (n < kMinTempo || n > kMaxTempo) return MmlStatus::BadTempo;
    // The unrounded tempo is stored, and TempoCode rounds it when the record is built.
    if ((n - kMinTempo) % 10 != 0) Warn(ScoreWarning::Kind::TempoRounded, line, column, n);
    s_.tempo = n;
    return MmlStatus::Ok;
  }

  // The record has no field for the program; it is only checked.
  MmlStatus Program() {
    const int n = in_.ReadNumber();
    if (n < 0 || n > kMaxProgram) return MmlStatus::BadProgram;
    return MmlStatus::Ok;
  }

  // "/*" ... "*/", not nested; a run of "*" before the "/" still closes it.
  MmlStatus Comment() {
    // The character after '/' is consumed even when it isn't '*'.
    if (in_.NextChar() != '*') return MmlStatus::BadChar;
    for (;;) {
      int c = in_.NextChar();
      if (c < 0) return MmlStatus::EofInComment;
      if (c != '*') continue;
      c = in_.NextChar();
      if (c == '/') return MmlStatus::Ok;
      in_.UngetChar(c);
    }
  }

  MmlReader& in_;
  Score& s_;
  bool noteInPart_ = false;  // a note was placed in the current part
};

}  // namespace

// noteInPart_ starts false on each call, even when the Score already holds notes.
MmlStatus ReadScore(MmlReader& reader, Score& score) { return ScoreReader(reader, score).Run(); }

}  // namespace mml
