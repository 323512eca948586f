/*
 * Synthesises two short tones as 16-bit samples and plays them through an audio sink. The samples
 * are computed once, in the constructor. play() emits its signal, opens the default output on
 * first use and then replays the same samples through one buffer. An absent or unsupported output
 * is remembered, so later calls only emit the signal.
 */
#include "core/platform/scanner/scanner_tone_player.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QAudioFormat>
#include <QtMultimedia/QAudioSink>
#include <QtMultimedia/QMediaDevices>

#include <cmath>
#include <numbers>

namespace {

struct Tramo {
    double hz;   // 0: silence
    int ms;
    bool zumbido;  // adds odd harmonics (a rougher sound)
};

// At 22050 Hz a 70 ms tone has 1543 samples, and the volume ramps over the first and last 132 of
// them.
void agregar(QByteArray& out, const Tramo& t) {
    const int n = ScannerTonePlayer::kSampleRate * t.ms / 1000;
    const int rampa = ScannerTonePlayer::kSampleRate * 6 / 1000;  // no clicks at the edges
    for (int i = 0; i < n; ++i) {
        double v = 0;
        if (t.hz > 0) {
            const double fase = 2 * std::numbers::pi * t.hz * i / ScannerTonePlayer::kSampleRate;
            v = std::sin(fase);
            // Even if all three terms peaked together, 1.533 / 1.3 * 0.45 is about 0.53, so the
            // 16-bit conversion cannot overflow.
            if (t.zumbido) v = (v + std::sin(3 * fase) / 3 + std::sin(5 * fase) / 5) / 1.3;
            const double env = std::min({1.0, double(i) / rampa, double(n - 1 - i) / rampa});
            v *= 0.45 * std::max(0.0, env);
        }
        const qint16 s = qint16(std::lround(v * 32767));
        char b[2];
        qToLittleEndian(s, b);
        out.append(b, 2);
    }
}

}  // namespace

ScannerTonePlayer::ScannerTonePlayer(Kind kind, QObject* parent)
    : QObject(parent), kind_(kind), pcm_(pcm(kind)), buffer_(new QBuffer(this)) {}

ScannerTonePlayer::~ScannerTonePlayer() {
    // Ends the reading while the buffer, a child object deleted later, still exists.
    if (sink_) sink_->stop();
}

QByteArray ScannerTonePlayer::pcm(Kind kind) {
    QByteArray out;
    const QList<Tramo> tramos = kind == Kind::exito
        ? QList<Tramo>{{1318.5, 70, false}, {0, 25, false}, {1760.0, 110, false}}
        : QList<Tramo>{{196.0, 140, true}, {0, 50, false}, {196.0, 220, true}};
    for (const Tramo& t : tramos) agregar(out, t);
    return out;
}

void ScannerTonePlayer::play() {
    emit played(kind_);
    if (sinSalida_) return;
    if (!sink_) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        QAudioFormat format;
        format.setSampleRate(kSampleRate);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (device.isNull() || !device.isFormatSupported(format)) {
            sinSalida_ = true;  // no audio output: stay silent from now on
            return;
        }
        sink_ = new QAudioSink(device, format, this);
    }
    // The order matters: the sink must let go of the buffer first, and QBuffer refuses setData
    // while it is open.
    sink_->stop();
    buffer_->close();
    buffer_->setData(pcm_);
    if (!buffer_->open(QIODevice::ReadOnly)) return;
    sink_->start(buffer_);
}
