/*
 * Plays a song on the default audio output. Start picks a 16-bit format, builds a SongSource whose
 * SongPlayer renders samples as the device reads them, seeks the player to the start unit and
 * starts a QAudioSink pulling from it. The sink and source exist only while playing, so IsPlaying
 * is whether a sink exists. CurrentUnit converts the sink's processed time into frames counted
 * from the frame where playing began.
 */
#include "MusicPlayback.h"

#include <algorithm>
#include <span>

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include "music/Synth.h"

namespace kelvane {

// The synthesizer as a device the audio sink pulls from.
class SongSource final : public QIODevice {
 public:
  SongSource(const music::Song& song, const music::SynthOptions& options) : player_(song, options) {}

  music::SongPlayer& Player() { return player_; }
  bool isSequential() const override { return true; }
  qint64 bytesAvailable() const override {
    // Bytes left are the frames left times the channels times 2 bytes per 16-bit sample, plus
    // whatever QIODevice holds buffered.
    return (player_.TotalFrames() - player_.Frame()) * player_.Channels() * 2 + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    // Rounds maxSize down to whole frames; for example, 1023 bytes in stereo gives 511 samples,
    // then 510, so no frame is split.
    const auto samples = static_cast<std::size_t>(maxSize / 2) / static_cast<std::size_t>(player_.Channels()) *
                         static_cast<std::size_t>(player_.Channels());
    const std::size_t frames = player_.Render(std::span<std::int16_t>(reinterpret_cast<std::int16_t*>(data), samples));
    return static_cast<qint64>(frames) * player_.Channels() * 2;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  music::SongPlayer player_;
};

MusicPlayback::MusicPlayback(QObject* parent) : QObject(parent) {}

MusicPlayback::~MusicPlayback() { Stop(); }

bool MusicPlayback::Start(const music::Song& song, int fromUnit, QString& error) {
  Stop();
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    error = QStringLiteral("There is no audio output on this computer, so the music can't be played.");
    return false;
  }
  QAudioFormat format;
  // Takes the device's preferred rate and channel count, clamped to 8 to 192 kHz and mono or
  // stereo.
  format.setSampleRate(std::clamp(device.preferredFormat().sampleRate(), 8000, 192000));
  format.setChannelCount(std::clamp(device.preferredFormat().channelCount(), 1, 2));
  format.setSampleFormat(QAudioFormat::Int16);
  // If the device refuses that format, tries 48 kHz stereo before giving up.
  if (!device.isFormatSupported(format)) {
    format.setSampleRate(48000);
    format.setChannelCount(2);
  }
  if (!device.isFormatSupported(format)) {
    error = QStringLiteral("The audio output \"%1\" takes no 16-bit sound, so the music can't be played.")
                .arg(device.description());
    return false;
  }
  music::SynthOptions options;
  options.sampleRate = format.sampleRate();
  options.channels = format.channelCount();
  source_ = std::make_unique<SongSource>(song, options);
  source_->Player().SeekUnit(fromUnit);
  startFrame_ = source_->Player().Frame();
  source_->open(QIODevice::ReadOnly);
  sink_ = std::make_unique<QAudioSink>(device, format);
  connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State state) {
    // Idle means the source stopped delivering data. Stopped counts only with an error, because
    // Stop disconnects the sink before stopping it.
    if (state == QAudio::IdleState || (state == QAudio::StoppedState && sink_ && sink_->error() != QAudio::NoError)) {
      Stop();
      emit Finished();
    }
  });
  sink_->start(source_.get());
  // An error straight after start tears everything down, so IsPlaying stays false.
  if (sink_->error() != QAudio::NoError) {
    Stop();
    error = QStringLiteral("The audio output \"%1\" could not be opened.").arg(device.description());
    return false;
  }
  return true;
}

void MusicPlayback::Stop() {
  if (sink_) {
    // Disconnecting first keeps the stateChanged handler from re-entering Stop or emitting
    // Finished.
    sink_->disconnect(this);
    sink_->stop();
  }
  sink_.reset();
  source_.reset();
}

bool MusicPlayback::IsPlaying() const { return sink_ != nullptr; }

double MusicPlayback::CurrentUnit() const {
  if (!sink_ || !source_) return -1;
  const music::SongPlayer& player = source_->Player();
  // Converts processed microseconds to frames; for example, 500000 µs at 48000 Hz is 24000 frames
  // past startFrame_.
  const qint64 heard = sink_->processedUSecs() * player.SampleRate() / 1000000;
  return player.UnitAtFrame(startFrame_ + heard);
}

}  // namespace kelvane
