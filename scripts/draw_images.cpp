// Draws the program's own images into the folder given (assets/images):
// logopos.png, the Cobalu merkando mark, and google_logo.png, the small "G"
// of the Google sign-in button. Plain shapes only, so the output does not
// depend on the fonts installed. Built and run by scripts/draw_images.sh.

#include <QtCore/QDir>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

namespace {

constexpr QRgb kAzul = 0xFF1E40AF;
constexpr QRgb kAzulClaro = 0xFF3B82F6;
constexpr QRgb kPizarra = 0xFF334155;

QImage lienzo(int lado) {
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

// A blue rounded square holding a wide "C" with a small "m" in its bowl.
QImage logo(int lado) {
    QImage img = lienzo(lado);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 512.0, lado / 512.0);
    QLinearGradient fondo(QPointF(16, 16), QPointF(496, 496));
    fondo.setColorAt(0, QColor::fromRgba(kAzulClaro));
    fondo.setColorAt(1, QColor::fromRgba(kAzul));
    p.setPen(Qt::NoPen);
    p.setBrush(fondo);
    p.drawRoundedRect(QRectF(16, 16, 480, 480), 120, 120);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 56, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawArc(QRectF(256 - 150, 256 - 150, 300, 300), 40 * 16, 280 * 16);

    QPainterPath m;
    m.moveTo(200, 322);
    m.lineTo(200, 252);
    m.arcTo(QRectF(200, 221, 62, 62), 180, -180);
    m.lineTo(262, 322);
    m.moveTo(262, 252);
    m.arcTo(QRectF(262, 221, 62, 62), 180, -180);
    m.lineTo(324, 322);
    p.setPen(QPen(Qt::white, 30, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(m);
    return img;
}

// A slate "G": an open ring and a short bar, no background.
QImage letraG(int lado) {
    QImage img = lienzo(lado);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 80.0, lado / 80.0);
    p.setPen(QPen(QColor::fromRgba(kPizarra), 11, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.drawArc(QRectF(12, 12, 56, 56), 30 * 16, 330 * 16);
    p.drawLine(QPointF(42, 40), QPointF(68, 40));
    return img;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "uso: draw_images <carpeta>\n";
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    if (!dir.exists() && !QDir().mkpath(dir.path())) {
        err << "no se pudo crear " << dir.path() << "\n";
        return 1;
    }
    // Four times the largest size shown (96 and 20 logical pixels).
    const bool ok = logo(384).save(dir.filePath(QStringLiteral("logopos.png"))) &&
                    letraG(80).save(dir.filePath(QStringLiteral("google_logo.png")));
    if (!ok) err << "no se pudieron guardar las imágenes en " << dir.path() << "\n";
    return ok ? 0 : 1;
}
