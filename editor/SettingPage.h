// The Setting page: the record's title, comment, brand and author, and a
// Game's mission and game length. It owns its controls and their handlers,
// hands every edit to the editing core as a command, and fills itself again
// from the record when a notice says its fields changed.
#pragma once

#include <array>
#include <functional>

#include <QString>
#include <QWidget>

#include "DisplayText.h"
#include "editing/EditingCore.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

namespace kelvane {

class OneLineMemo;

// Runs a handler under the general error handler.
using Guard = std::function<void(const std::function<void()>&)>;

class SettingPage final : public QWidget {
  Q_OBJECT

 public:
  // The page "TabSetting" with its controls, listening to core.
  SettingPage(EditingCore& core, Guard guard, QWidget* parent = nullptr);

  // Field handlers, run on their control's change: with a full-size
  // document (a Game for the mission and the game length) each stores the
  // control's value in the record as one command; otherwise nothing is
  // written. Typed text is held to the field's limit first.
  // ComboBrandChange also sets the brand suffix label, document or not.
  void EditTitleChange();
  void MemoCommentChange();
  void ComboBrandChange();
  void EditAuthorChange();
  void EditMissionChange();
  void ComboTimeChange();
  // A character typed into MemoComment; true when it must be discarded (a
  // line feed).
  bool MemoCommentKeyPress(const QString& typed);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What a field may take as the user types, and what it last held.
  struct TypingLimit {
    TextLimit limit;
    QString accepted;
  };
  enum FieldId { kFieldTitle, kFieldComment, kFieldAuthor, kFieldMission, kFieldCount };

  void Build();
  void Wire();
  void Hear(const ChangeNotice& notice);
  // Shows the record's texts and fields as they now are.
  void Fill();
  void ComboBrandTyped();
  void TextFieldChange(FieldId id);
  QString FieldText(FieldId id) const;
  void LimitTyping(QLineEdit* edit, TypingLimit& limit);
  void LimitTyping(OneLineMemo* memo, TypingLimit& limit);
  // The fields are being filled from the record: their change handlers
  // must not write back.
  bool Refilling() const { return refilling_; }

  EditingCore& core_;
  Guard guard_;
  std::array<TypingLimit, kFieldCount> typing_;
  bool refilling_ = false;

  QLineEdit* EditTitle = nullptr;
  OneLineMemo* MemoComment = nullptr;
  QComboBox* ComboBrand = nullptr;
  QLabel* LabelBrandSuffix = nullptr;
  QLineEdit* EditAuthor = nullptr;
  QFrame* PanelSettingGame = nullptr;
  QLineEdit* EditMission = nullptr;
  QComboBox* ComboTime = nullptr;
};

}  // namespace kelvane
