#include "presentation/screens/auth/auth_widgets.h"

#include <QtWidgets/QHBoxLayout>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "presentation/widgets/floating_messages.h"

namespace AuthWidgets {

namespace {

class Spinner : public QWidget {
public:
    Spinner(QWidget* parent, int size) : QWidget(parent), timer_(this) {
        setFixedSize(size, size);
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            angle_ = (angle_ + 24) % 360;
            update();
        });
        timer_.start();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color(Tono::primario), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(rect().adjusted(3, 3, -3, -3), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

QString logoPath() {
    for (const QString& base : {QCoreApplication::applicationDirPath() + QStringLiteral("/data/app_assets"),
                                QStringLiteral(COBALU_SOURCE_DIR "/assets")}) {
        const QString p = QDir(base).filePath(QStringLiteral("images/logopos.png"));
        if (QFile::exists(p)) return p;
    }
    return {};
}

}  // namespace

QColor color(Tono tono) {
    const QPalette pal = QGuiApplication::palette();
    switch (tono) {
    case Tono::primario: return pal.color(QPalette::Highlight);
    case Tono::error: return QColor(0xDC, 0x26, 0x26);
    case Tono::aviso: return QColor(0xD9, 0x77, 0x06);
    case Tono::exito: return QColor(0x16, 0xA3, 0x4A);
    case Tono::neutro: return pal.color(QPalette::Mid);
    }
    return {};
}

QWidget* logo(int alto, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("logo"));
    const QPixmap pix(logoPath());
    if (!pix.isNull()) {
        l->setPixmap(pix.scaledToHeight(alto, Qt::SmoothTransformation));
    } else {
        l->setText(QStringLiteral("Cobalu"));
        QFont f = l->font();
        f.setPixelSize(alto / 2);
        f.setBold(true);
        l->setFont(f);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, color(Tono::primario));
        l->setPalette(p);
    }
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget* spinner(QWidget* parent, int size) { return new Spinner(parent, size); }

QLabel* badge(const QString& simbolo, Tono tono, QWidget* parent, int size) {
    auto* l = new QLabel(simbolo, parent);
    l->setFixedSize(size, size);
    l->setAlignment(Qt::AlignCenter);
    QColor fondo = color(tono);
    fondo.setAlpha(40);
    l->setStyleSheet(QStringLiteral("background:%1; border-radius:%2px; font-size:%3px;")
                         .arg(fondo.name(QColor::HexArgb))
                         .arg(size / 2)
                         .arg(size / 2));
    return l;
}

QLabel* titulo(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("titulo"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    l->setFont(f);
    return l;
}

QLabel* texto(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

QPushButton* boton(const QString& text, Tono tono, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setMinimumHeight(48);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border:none;border-radius:12px;font-weight:600;"
                                    "padding:0 16px;} QPushButton:disabled{background:%2;}")
                         .arg(color(tono).name(), color(Tono::neutro).name()));
    return b;
}

void columnaCentrada(QBoxLayout* layout, QWidget* column) {
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(column, 100);
    fila->addStretch(1);
    layout->addLayout(fila);
}

QPushButton* botonTexto(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setProperty("variant", QStringLiteral("text"));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

void mensaje(QWidget* context, const QString& text, Tono tono, int ms) {
    FloatingMessage::Kind kind = FloatingMessage::Kind::info;
    switch (tono) {
    case Tono::error: kind = FloatingMessage::Kind::error; break;
    case Tono::aviso: kind = FloatingMessage::Kind::warning; break;
    case Tono::exito: kind = FloatingMessage::Kind::success; break;
    case Tono::primario:
    case Tono::neutro: break;
    }
    // The shared messages float over the root view; a screen shown on its own
    // (no root view, no active window) gets them over its window.
    const bool prestado = !FloatingMessages::host() && context;
    if (prestado) FloatingMessages::setHost(context->window());
    FloatingMessages::show(kind, text, ms);
    if (prestado) FloatingMessages::setHost(nullptr);
}

}  // namespace AuthWidgets
