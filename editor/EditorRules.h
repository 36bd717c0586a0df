// Window-free rules of the editor: the caption, the user's text for each open
// verdict, the brand suffix, the default extension of the file dialogs and
// the About text. TForm1 only applies them.
#pragma once

#include <QString>

#include "DisplayText.h"
#include "ruv/RecordCheck.h"
#include "ruv/RecordFormat.h"

namespace kelvane {

inline constexpr int kTitleBytes = 16;    // typing limits, display code page bytes
inline constexpr int kCommentBytes = 48;
inline constexpr int kBrandBytes = 12;
inline constexpr int kAuthorBytes = 12;
inline constexpr int kMissionBytes = 16;

// UTF-8 bytes a slot keeps in front of its terminator.
constexpr int SlotTextBytes(ruv::TextSlot slot) { return static_cast<int>(slot.size) - 1; }

// Each text field holds what the game's field allows and its slot keeps.
inline constexpr TextLimit kTitleLimit{kTitleBytes, SlotTextBytes(ruv::kSlotTitle)};
inline constexpr TextLimit kCommentLimit{kCommentBytes, SlotTextBytes(ruv::kSlotComment)};
inline constexpr TextLimit kBrandLimit{kBrandBytes, SlotTextBytes(ruv::kSlotBrandText)};
inline constexpr TextLimit kAuthorLimit{kAuthorBytes, SlotTextBytes(ruv::kSlotAuthor)};
inline constexpr TextLimit kMissionLimit{kMissionBytes, SlotTextBytes(ruv::kSlotMission)};

inline constexpr int kBrandItemCount = 5;  // preset brands, codes 1..5
inline constexpr int kGameLengthItemCount = 3;

// Window caption: "kelvane", or "kelvane - <file name> <<type name>>" while
// filePath is not empty, then " [*]" when modified.
QString CaptionText(const QString& filePath, int recordType, bool modified);

// Message shown for a rejected record ("Not RUV file", ...); empty for Ok.
QString VerdictMessage(ruv::RecordVerdict verdict);

// Text of the brand suffix label. brandItem is the selected preset item
// (0..4) or -1 for typed text; items 1, 3 and 4 carry their own ending and get
// "". Otherwise the suffix of the record type, "" for an unknown type.
QString BrandSuffix(int recordType, int brandItem);

// Item texts of the brand list, in brand-code order (code n is item n - 1).
QString BrandItemText(int item);

// The dialogs' default-extension rule: a file name whose last path part has
// no dot gets "." + extension appended; any other name is returned unchanged.
QString WithDefaultExtension(const QString& fileName, const QString& extension);

// Extension of a path from its last dot (dot included) in lower case; ""
// when the file name has no dot.
QString LowerExtension(const QString& path);

// Text of the About box: program name, version and what it is for.
QString AboutText();

}  // namespace kelvane
