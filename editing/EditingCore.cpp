/*
 * Editing commands behind the user interface. Each checks a rule about the open document, runs its
 * byte change through Document::Change so the change lands in the undo history, then calls Notify,
 * which hands every listener a ChangeNotice with the changed spans and what they feed. The text,
 * brand and length commands, the picture commands and the music commands differ in the rule they
 * check and in how the change's own status becomes the success flag that Document::Change records.
 * Undo and Redo notify with the spans the document last wrote.
 */
#include "editing/EditingCore.h"

#include <utility>

#include "ruv/RecordFormat.h"

namespace kelvane {

namespace {

// Typing in one field merges into one step; each field has its own key.
constexpr int kMergeTitle = 1;
// Kept apart from the field keys 1 to 4, so a run of brand typing never merges with a text field;
// SetBrandItem uses 0, making each choice its own step.
constexpr int kMergeBrand = 100;

struct FieldSlot {
  const char* undoName;  // "Title": the Edit menu reads "Undo Title"
  ruv::TextSlot slot;
  int mergeKey;
  // A gameOnly field is refused by SetText in any record that is not a Game record.
  bool gameOnly;
};

// Gives each field a distinct merge key, 1 to 4; a value outside the enum falls back to Title.
FieldSlot SlotOf(TextField field) {
  switch (field) {
    case TextField::Title: return {"Title", ruv::kSlotTitle, kMergeTitle, false};
    case TextField::Comment: return {"Comment", ruv::kSlotComment, kMergeTitle + 1, false};
    case TextField::Author: return {"Author", ruv::kSlotAuthor, kMergeTitle + 2, false};
    case TextField::Mission: return {"Mission", ruv::kSlotMission, kMergeTitle + 3, true};
  }
  return {"Title", ruv::kSlotTitle, kMergeTitle, false};
}

// NoDocument maps to ImageTooShort because IsFullSize fails both for a closed document and for a
// short image.
picture::PictureStatus StatusOfRule(EditRule rule) {
  switch (rule) {
    case EditRule::Ok: return picture::PictureStatus::Ok;
    case EditRule::NoDocument: return picture::PictureStatus::ImageTooShort;
    case EditRule::WrongType: return picture::PictureStatus::WrongType;
    case EditRule::Locked: return picture::PictureStatus::Locked;
    case EditRule::NoSuchFrame: return picture::PictureStatus::NoSuchPicture;
  }
  return picture::PictureStatus::NoSuchPicture;
}

}  // namespace

// ---- The document ----------------------------------------------------------

void EditingCore::Close() {
  doc_.Close();
  // Sends no spans, so WhatSpansFeed reports no feeds.
  Notify(ChangeNotice::Cause::Closed, {});
}

// Sends no notice; listeners first hear of the new bytes from MarkOpen.
ruv::RecordCheckResult EditingCore::Load(ruv::Bytes bytes) { return doc_.Load(std::move(bytes)); }

void EditingCore::MarkOpen(const std::string& path, int type) {
  doc_.MarkOpen(path, type);
  // One span over the whole image, so every feed the record type has is reported.
  Notify(ChangeNotice::Cause::Opened, {ByteSpan{0, doc_.Image.size()}});
}

void EditingCore::MarkSaved(const std::string& path) {
  doc_.MarkSaved(path);
  Notify(ChangeNotice::Cause::Saved, {});
}

void EditingCore::DiscardChanges() {
  doc_.DiscardChanges();
  Notify(ChangeNotice::Cause::State, {});
}

void EditingCore::KeepChanges() {
  doc_.KeepChanges();
  Notify(ChangeNotice::Cause::State, {});
}

void EditingCore::Notify(ChangeNotice::Cause cause, std::vector<ByteSpan> spans) {
  ChangeNotice notice;
  notice.cause = cause;
  // Feeds are worked out from the image after the change, using the changed spans.
  notice.feeds = WhatSpansFeed(doc_.Image, doc_.RecordType, spans);
  notice.spans = std::move(spans);
  // A listener may add listeners; those hear the next notice.
  const std::size_t count = listeners_.size();
  for (std::size_t i = 0; i < count; ++i) listeners_[i](notice);
}

// ---- Selection and paint target ----------------------------------------------

PaintTarget EditingCore::TargetOf(PictureView view) const {
  // With no full-size document there is no target, whatever the view.
  if (!doc_.IsFullSize()) return {};
  const bool game = doc_.RecordType == ruv::kTypeGame;
  switch (view.kind) {
    case PictureView::Kind::Background:
      if (game) return {PaintTarget::Kind::Background, {}, 0};
      break;
    case PictureView::Kind::Object:
      // An object view needs a Game record and a selection, and ShownFrame picks which frame of
      // the selection is painted.
      if (!game || !selection_) break;
      if (const std::optional<picture::FrameAddress> frame = ShownFrame(doc_.Image, *selection_))
        return {PaintTarget::Kind::Frame, *frame, 0};
      break;
    case PictureView::Kind::Panel:
      // Only indices 0 to kMangaPanelCount - 1 in a manga record make a panel target.
      if (doc_.RecordType == ruv::kTypeManga && view.panel >= 0 && view.panel < static_cast<int>(ruv::kMangaPanelCount))
        return {PaintTarget::Kind::Panel, {}, view.panel};
      break;
  }
  return {};
}

// ---- Rules -------------------------------------------------------------------

EditRule EditingCore::MayEdit() const { return doc_.IsFullSize() ? EditRule::Ok : EditRule::NoDocument; }

EditRule EditingCore::MayChangePicture(const PaintTarget& target) const {
  if (!doc_.IsFullSize()) return EditRule::NoDocument;
  if (target.kind == PaintTarget::Kind::None) return EditRule::NoSuchFrame;
  if (!TargetFitsType(target, doc_.RecordType)) return EditRule::WrongType;
  // A nonzero lock byte blocks painting; ClearPicture skips this check.
  if (doc_.Image[ruv::kOffsetLock] != 0) return EditRule::Locked;
  // A frame target must resolve to an existing frame in the current image.
  if (target.kind == PaintTarget::Kind::Frame &&
      picture::LookupFrame(doc_.Image, target.frame).status != picture::PictureStatus::Ok)
    return EditRule::NoSuchFrame;
  return EditRule::Ok;
}

EditRule EditingCore::MayChangeMusic() const {
  if (!doc_.IsFullSize()) return EditRule::NoDocument;
  return doc_.RecordType == ruv::kTypeRecord ? EditRule::Ok : EditRule::WrongType;
}

// ---- Commands ------------------------------------------------------------------

bool EditingCore::Change(const std::string& name, int mergeKey, bool touch,
                         const std::function<bool(std::span<std::uint8_t>)>& change) {
  std::vector<ByteSpan> changed;
  const bool ok = doc_.Change(name, mergeKey, touch, change, changed);
  // Notifies even when the change fails or changes nothing, carrying whatever spans did change.
  Notify(ChangeNotice::Cause::Edit, std::move(changed));
  return ok;
}

bool EditingCore::SetText(TextField field, const std::string& utf8) {
  const FieldSlot slot = SlotOf(field);
  // MayEdit only checks that the document is full size; the record type is checked here, and only
  // for game-only fields.
  if (MayEdit() != EditRule::Ok || (slot.gameOnly && doc_.RecordType != ruv::kTypeGame)) return false;
  return Change(slot.undoName, slot.mergeKey, true, [&](std::span<std::uint8_t> image) {
    ruv::WriteText(image, slot.slot, utf8);
    return true;
  });
}

bool EditingCore::SetBrandItem(int item) {
  if (MayEdit() != EditRule::Ok || item < 0) return false;
  return Change("Brand", 0, true, [item](std::span<std::uint8_t> image) {
    // Item 0 is stored as 1, leaving 0 in the code byte for the text brand written by
    // SetBrandText.
    image[ruv::kOffsetBrandCode] = static_cast<std::uint8_t>(item + 1);
    return true;
  });
}

bool EditingCore::SetBrandText(const std::string& utf8) {
  if (MayEdit() != EditRule::Ok) return false;
  return Change("Brand", kMergeBrand, true, [&utf8](std::span<std::uint8_t> image) {
    ruv::WriteText(image, ruv::kSlotBrandText, utf8);
    // Zeroing the code byte marks the brand as text.
    image[ruv::kOffsetBrandCode] = 0;
    return true;
  });
}

bool EditingCore::SetGameLength(int item) {
  if (MayEdit() != EditRule::Ok || doc_.RecordType != ruv::kTypeGame || item < 0) return false;
  return Change("Game Length", 0, true, [item](std::span<std::uint8_t> image) {
    image[ruv::kOffsetGameLength] = static_cast<std::uint8_t>(item);
    return true;
  });
}

picture::PictureStatus EditingCore::ChangePicture(
    const std::string& name, const PaintTarget& target, bool touch,
    const std::function<picture::PictureStatus(std::span<std::uint8_t>)>& change) {
  // A failed rule returns its mapped status before any change reaches the history.
  if (const EditRule rule = MayChangePicture(target); rule != EditRule::Ok) return StatusOfRule(rule);
  // This default is returned if the change function never runs.
  picture::PictureStatus status = picture::PictureStatus::NoSuchPicture;
  Change(name, 0, touch, [&](std::span<std::uint8_t> image) {
    status = change(image);
    // Bytes written before a failing status are still recorded, since Document::Change records
    // whatever changed.
    return status == picture::PictureStatus::Ok;
  });
  return status;
}

picture::PictureStatus EditingCore::LoadBitmap(const PaintTarget& target, const picture::RgbCanvas& bitmap) {
  // Loading passes touch true, so the document counts as modified even when the bitmap yields
  // identical bytes.
  return ChangePicture("Load " + TargetNoun(target), target, true, [&](std::span<std::uint8_t> image) {
    switch (target.kind) {
      case PaintTarget::Kind::Background: return picture::ImportBackground(image, bitmap);
      case PaintTarget::Kind::Frame: return picture::ImportFrame(image, target.frame, bitmap);
      case PaintTarget::Kind::Panel: return picture::ImportPanel(image, target.panel, bitmap);
      case PaintTarget::Kind::None: break;
    }
    return picture::PictureStatus::NoSuchPicture;
  });
}

picture::PictureStatus EditingCore::ClearPicture(const PaintTarget& target) {
  // Frames are refused before the other checks, with NoSuchPicture.
  if (target.kind == PaintTarget::Kind::Frame) return picture::PictureStatus::NoSuchPicture;
  // Clearing asks nothing of the lock: a cleared picture is what a record
  // starts with.
  if (!doc_.IsFullSize()) return picture::PictureStatus::ImageTooShort;
  if (target.kind == PaintTarget::Kind::None) return picture::PictureStatus::NoSuchPicture;
  if (!TargetFitsType(target, doc_.RecordType)) return picture::PictureStatus::WrongType;
  picture::PictureStatus status = picture::PictureStatus::NoSuchPicture;
  Change("Clear " + TargetNoun(target), 0, true, [&](std::span<std::uint8_t> image) {
    status = target.kind == PaintTarget::Kind::Background ? picture::ClearBackground(image)
                                                          : picture::ClearPanel(image, target.panel);
    return status == picture::PictureStatus::Ok;
  });
  return status;
}

picture::PictureStatus EditingCore::StorePicture(const std::string& verb, const PaintTarget& target,
                                                 const picture::IndexedPicture& indices) {
  // touch is false here, so only bytes that actually change make the document modified.
  return ChangePicture(verb + " " + TargetNoun(target), target, false,
                       [&](std::span<std::uint8_t> image) { return StoreTargetPicture(image, target, indices); });
}

picture::PictureStatus EditingCore::ImportPicture(const std::string& verb, const PaintTarget& target,
                                                  const PictureSource& source) {
  return ChangePicture(verb + " " + TargetNoun(target), target, false,
                       [&](std::span<std::uint8_t> image) { return ImportTargetPicture(image, target, source); });
}

music::EditStatus EditingCore::ChangeMusic(
    const std::string& name,
    const std::function<music::EditStatus(std::span<std::uint8_t>, std::vector<music::ByteRange>&)>& edit) {
  // NoDocument is reported as TooShort.
  if (const EditRule rule = MayChangeMusic(); rule != EditRule::Ok)
    return rule == EditRule::WrongType ? music::EditStatus::NotRecordType : music::EditStatus::TooShort;
  music::EditStatus status = music::EditStatus::Ok;
  Change(name, 0, false, [&](std::span<std::uint8_t> image) {
    std::vector<music::ByteRange> changes;
    status = edit(image, changes);
    // The history takes a success only when the edit reports Ok and lists changes, but the caller
    // still gets the edit's own status.
    return status == music::EditStatus::Ok && !changes.empty();
  });
  return status;
}

music::EditStatus EditingCore::PlaceNote(int track, int unit, int pitch) {
  return ChangeMusic("Place Note", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::PlaceNote(image, track, unit, pitch, changes);
  });
}

music::EditStatus EditingCore::ChangeNote(int track, int unit, int pitch) {
  // The unit byte holds the note's pitch; writing another moves the note.
  return ChangeMusic("Change Note", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    // The same call as PlaceNote; only the undo name differs.
    return music::PlaceNote(image, track, unit, pitch, changes);
  });
}

music::EditStatus EditingCore::RemoveNote(int track, int unit) {
  return ChangeMusic("Remove Note", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::RemoveNote(image, track, unit, changes);
  });
}

music::EditStatus EditingCore::SetTempoCode(int code) {
  return ChangeMusic("Tempo", [code](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::SetTempoCode(image, code, changes);
  });
}

music::EditStatus EditingCore::SetBarCount(int bars) {
  return ChangeMusic("Bar Count", [bars](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::SetBarCount(image, bars, changes);
  });
}

music::EditStatus EditingCore::TransposeUnits(music::UnitRange range, int semitones) {
  return ChangeMusic("Transpose", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::Transpose(image, range, semitones, changes);
  });
}

music::EditStatus EditingCore::ClearUnits(const std::string& name, music::UnitRange range) {
  return ChangeMusic(name, [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::ClearUnits(image, range, changes);
  });
}

music::EditStatus EditingCore::PasteUnits(const music::MusicClip& clip, int at) {
  return ChangeMusic("Paste", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::PasteUnits(image, clip, at, changes);
  });
}

music::EditStatus EditingCore::InsertBar(int bar, std::uint8_t tracks) {
  return ChangeMusic("Insert Bar", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::InsertBar(image, bar, tracks, changes);
  });
}

music::EditStatus EditingCore::DeleteBar(int bar, std::uint8_t tracks) {
  return ChangeMusic("Delete Bar", [&](std::span<std::uint8_t> image, std::vector<music::ByteRange>& changes) {
    return music::DeleteBar(image, bar, tracks, changes);
  });
}

bool EditingCore::ImportMusic(const music::MusicImport& music) {
  // An import whose own status is not Ok is refused before anything is written.
  if (MayChangeMusic() != EditRule::Ok || music.status != music::ImportStatus::Ok) return false;
  return Change("Import Music", 0, false, [&music](std::span<std::uint8_t> image) { return music::StoreImport(image, music); });
}

bool EditingCore::Undo() {
  if (!doc_.Undo()) return false;
  // The notice carries the spans the history just wrote back.
  Notify(ChangeNotice::Cause::Undo, doc_.LastChanged());
  return true;
}

bool EditingCore::Redo() {
  if (!doc_.Redo()) return false;
  Notify(ChangeNotice::Cause::Redo, doc_.LastChanged());
  return true;
}

}  // namespace kelvane
