#pragma once
// One of the scanner's two sounds, made here as tones (no sound files): a
// rising double beep for a product added, a low double buzz for a refused read.
// Playing never fails the caller: without an audio output nothing is heard.

#include <QtCore/QByteArray>
#include <QtCore/QObject>

class QAudioSink;
class QBuffer;

class ScannerTonePlayer : public QObject {
    Q_OBJECT
public:
    enum class Kind { exito, error };
    static constexpr int kSampleRate = 22050;  // mono, signed 16-bit

    explicit ScannerTonePlayer(Kind kind, QObject* parent = nullptr);
    ~ScannerTonePlayer() override;

    // The tone's samples.
    static QByteArray pcm(Kind kind);

    // Starts the tone from its beginning (a tone still sounding is cut).
    void play();
    Kind kind() const { return kind_; }

signals:
    void played(ScannerTonePlayer::Kind kind);

private:
    Kind kind_;
    QByteArray pcm_;
    QBuffer* buffer_;
    QAudioSink* sink_ = nullptr;
    bool sinSalida_ = false;
};
