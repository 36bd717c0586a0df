// Plays a Record's music on the desktop's audio output: the toolkit-free
// synthesizer renders blocks as the audio device asks for them, and the
// unit being heard is known at any time for the play cursor.
#pragma once

#include <memory>

#include <QObject>
#include <QString>

#include "music/Song.h"

class QAudioSink;

namespace kelvane {

class SongSource;

class MusicPlayback : public QObject {
  Q_OBJECT

 public:
  explicit MusicPlayback(QObject* parent = nullptr);
  ~MusicPlayback() override;

  // Starts playing song from unit fromUnit. False, with the reason in error,
  // when there is no audio output or it takes no 16-bit sound.
  bool Start(const music::Song& song, int fromUnit, QString& error);
  void Stop();
  bool IsPlaying() const;
  // The unit (with fraction) being heard; -1 when not playing.
  double CurrentUnit() const;

 signals:
  // Playing came to the end of the last bar, or the device stopped.
  void Finished();

 private:
  std::unique_ptr<QAudioSink> sink_;
  std::unique_ptr<SongSource> source_;
  qint64 startFrame_ = 0;
};

}  // namespace kelvane
