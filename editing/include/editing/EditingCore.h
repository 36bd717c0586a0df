// The editing core, with no toolkit, between the window and the record: the
// document and its history, the tree's selection and the paint target as
// typed values, the rules of what may be edited, and every change as a
// command. After each change it sends one notice with the bytes that changed
// and what they feed, and every view listening redraws what it shows of them.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editing/ChangeNotice.h"
#include "editing/Document.h"
#include "editing/ObjectTree.h"
#include "editing/PaintTarget.h"
#include "editing/TargetPicture.h"
#include "music/Import.h"
#include "music/Selection.h"
#include "music/SongEdit.h"
#include "picture/IndexedPicture.h"
#include "picture/PictureRecord.h"

namespace kelvane {

// The text fields of a record; Mission only in a Game.
enum class TextField { Title, Comment, Author, Mission };

// A picture view of the window, by what it stands for: the Game background,
// the object view (the frame the tree's selection stands for) or a Manga panel.
struct PictureView {
  enum class Kind { Background, Object, Panel };
  Kind kind = Kind::Background;
  int panel = 0;  // Kind::Panel, 0..3
  friend constexpr bool operator==(const PictureView&, const PictureView&) = default;
};

// Why a command may not change the record.
enum class EditRule {
  Ok,
  NoDocument,   // nothing open, or the image shorter than its type's size
  WrongType,    // the command does not apply to this record type
  Locked,       // the record's lock flag is set
  NoSuchFrame,  // the target names nothing that exists (a frame not in its animation)
};

class EditingCore {
 public:
  using Listener = std::function<void(const ChangeNotice&)>;

  // listener hears every notice from now on, after those added before it.
  void Listen(Listener listener) { listeners_.push_back(std::move(listener)); }

  const Document& Doc() const { return doc_; }

  // ---- The document ----------------------------------------------------
  // No document is open from now on: notice Closed.
  void Close();
  // Checks bytes as the new record, the document closed (see
  // Document::Load); the caller shows it and calls MarkOpen on Ok.
  ruv::RecordCheckResult Load(ruv::Bytes bytes);
  // The loaded record is open: notice Opened, over the whole image. The
  // selection is kept (the tree keeps it from one Game to the next).
  void MarkOpen(const std::string& path, int type);
  // Stamps and seals the image for the caller to write; after a good write
  // MarkSaved (notice Saved).
  void Seal() { doc_.Seal(); }
  void MarkSaved(const std::string& path);
  // The save question's answers (see Document); notice State.
  void DiscardChanges();
  void KeepChanges();

  // ---- Selection and paint target ----------------------------------------
  // The tree node picked in a Game's object tree; nullopt for none.
  void Select(std::optional<TreeNode> node) { selection_ = node; }
  std::optional<TreeNode> Selection() const { return selection_; }
  // What view stands for in the open record now: Kind::None when it names
  // nothing (the object view with no node or a node without a picture, a
  // view of another record type, no document).
  PaintTarget TargetOf(PictureView view) const;
  // The view the paint commands act on (the one last clicked) and its target.
  void SetPaintView(PictureView view) { paintView_ = view; }
  PictureView PaintView() const { return paintView_; }
  PaintTarget CurrentTarget() const { return TargetOf(paintView_); }

  // ---- Rules -----------------------------------------------------------
  // Whether the header's texts and fields may change.
  EditRule MayEdit() const;
  // Whether target's picture may change: a full-size record of the target's
  // type, not locked, and the target existing.
  EditRule MayChangePicture(const PaintTarget& target) const;
  // Whether the music of a Record may change.
  EditRule MayChangeMusic() const;

  // ---- Commands --------------------------------------------------------
  // Each is one undoable step (typing in one field merges until CloseMerge),
  // refused without a change when its rule says no; true when it ran.
  bool SetText(TextField field, const std::string& utf8);
  // A preset brand, item 0..4 (code item + 1), or a brand of the user's own.
  bool SetBrandItem(int item);
  bool SetBrandText(const std::string& utf8);
  // Game length item 0..2 ("Normal", "Long", "Boss").
  bool SetGameLength(int item);
  void CloseMerge() { doc_.CloseMerge(); }

  // Bitmap Load: the picture by the bitmap import rules ("Load Background").
  picture::PictureStatus LoadBitmap(const PaintTarget& target, const picture::RgbCanvas& bitmap);
  // Clear: a white background (blank flag 1) or panel (flag 0); frames can't.
  picture::PictureStatus ClearPicture(const PaintTarget& target);
  // verb + noun ("Draw Frame"): stores indices as they are.
  picture::PictureStatus StorePicture(const std::string& verb, const PaintTarget& target,
                                      const picture::IndexedPicture& indices);
  // verb + noun ("Import Panel", "Paste Background"): by the import rules.
  picture::PictureStatus ImportPicture(const std::string& verb, const PaintTarget& target, const PictureSource& source);

  music::EditStatus PlaceNote(int track, int unit, int pitch);
  // The note of track starting at unit moves to pitch ("Change Note").
  music::EditStatus ChangeNote(int track, int unit, int pitch);
  music::EditStatus RemoveNote(int track, int unit);
  music::EditStatus SetTempoCode(int code);
  // Selection edits of the music (see music/Selection.h), each one step:
  // "Transpose", "Delete", "Cut", "Paste", "Insert Bar", "Delete Bar".
  music::EditStatus TransposeUnits(music::UnitRange range, int semitones);
  music::EditStatus ClearUnits(const std::string& name, music::UnitRange range);
  music::EditStatus PasteUnits(const music::MusicClip& clip, int at);
  music::EditStatus InsertBar(int bar, std::uint8_t tracks);
  music::EditStatus DeleteBar(int bar, std::uint8_t tracks);
  // Replaces the Record's music by an import's ("Import Music"); false,
  // nothing changed, when it can't be stored (not a Record, not Ok).
  bool ImportMusic(const music::MusicImport& music);
  music::EditStatus SetBarCount(int bars);

  // Takes back or makes again the last change, whatever it was.
  bool Undo();
  bool Redo();

 private:
  bool Change(const std::string& name, int mergeKey, bool touch,
              const std::function<bool(std::span<std::uint8_t>)>& change);
  picture::PictureStatus ChangePicture(const std::string& name, const PaintTarget& target, bool touch,
                                       const std::function<picture::PictureStatus(std::span<std::uint8_t>)>& change);
  music::EditStatus ChangeMusic(const std::string& name,
                                const std::function<music::EditStatus(std::span<std::uint8_t>, std::vector<music::ByteRange>&)>& edit);
  void Notify(ChangeNotice::Cause cause, std::vector<ByteSpan> spans);

  Document doc_;
  std::optional<TreeNode> selection_;
  PictureView paintView_;
  std::vector<Listener> listeners_;
};

}  // namespace kelvane
