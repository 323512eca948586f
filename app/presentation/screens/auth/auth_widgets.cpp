/*
 * Makes the small widgets and messages that the sign-in family of screens puts together. A Tono is
 * the common input: color() turns it into a theme colour, and the badge, button and message
 * helpers choose their look from it. Images are looked up on disk, with text standing in for a
 * missing logo. The helpers keep no state of their own, and the widgets they create get the parent
 * passed in.
 */
#include "cobalu_paths.h"
#include "presentation/screens/auth/auth_widgets.h"

#include <QtWidgets/QHBoxLayout>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTimer>
#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_theme.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"

namespace AuthWidgets {

namespace {

// An arc that turns on a timer of its own, which runs from construction until the widget is
// destroyed.
class Spinner : public QWidget {
public:
    Spinner(QWidget* parent, int size) : QWidget(parent), timer_(this) {
        setFixedSize(size, size);
        timer_.setInterval(50);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Each tick adds 24 degrees, so a turn takes 360 / 24 = 15 ticks of 50 ms, or 750 ms.
            // The remainder keeps the angle below 360.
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
        // drawArc counts in sixteenths of a degree, anticlockwise when positive: the negative
        // start makes the arc turn clockwise, and 270 * 16 covers three quarters of the circle.
        // The inset of 3 keeps the 3 pixel pen inside the widget.
        p.drawArc(rect().adjusted(3, 3, -3, -3), -angle_ * 16, 270 * 16);
    }

private:
    QTimer timer_;
    int angle_ = 0;
};

// The packaged copy beside the program, else the checkout's (tests, runs from the build tree).
QString rutaImagen(const QString& archivo) {
    // The order matters: the first folder that holds the file wins, and an empty path means that
    // neither does.
    for (const QString& base : {QCoreApplication::applicationDirPath() + QStringLiteral("/data/app_assets"),
                                QStringLiteral(COBALU_SOURCE_DIR "/assets")}) {
        const QString p = QDir(base).filePath(QStringLiteral("images/") + archivo);
        if (QFile::exists(p)) return p;
    }
    return {};
}

// Text colour through the palette, so a box's own style sheet can still tint it.
void tinta(QLabel* l, const QColor& c) {
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

}  // namespace

// Reads the current theme at the moment of the call; the colour returned is a copy and does not
// follow a later change of theme.
QColor color(Tono tono) {
    const AppTheme& t = AppTheme::current();
    switch (tono) {
    case Tono::primario: return t.primary;
    case Tono::error: return QColor::fromRgba(AppTheme::kDanger);
    case Tono::aviso: return QColor::fromRgba(AppTheme::kWarning);
    case Tono::exito: return QColor::fromRgba(AppTheme::kSuccess);
    case Tono::neutro: return t.mutedText;
    }
    // Reached just by a value outside the enumeration, which gives an invalid colour.
    return {};
}

void fuente(QWidget* w, int pixelSize, int weight) { w->setFont(AppTheme::current().font(pixelSize, weight)); }

void pagina(QWidget* screen) { UiEstilo::pagina(screen); }

QPixmap imagen(const QString& archivo) {
    const QString ruta = rutaImagen(archivo);
    return ruta.isEmpty() ? QPixmap() : QPixmap(ruta);
}

QWidget* logo(int alto, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("logo"));
    const QPixmap pix = imagen(QStringLiteral("logopos.png"));
    if (!pix.isNull()) {
        l->setPixmap(pix.scaledToHeight(alto, Qt::SmoothTransformation));
    } else {
        l->setText(QStringLiteral("Cobalu"));
        fuente(l, alto / 2, QFont::Bold);
        UiEstilo::colorTexto(l, color(Tono::primario));
    }
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QWidget* spinner(QWidget* parent, int size) { return new Spinner(parent, size); }

UiIcono* badge(const QString& simbolo, Tono tono, QWidget* parent, int size) {
    auto* l = new UiIcono(simbolo, size / 2, parent);
    tamanoBadge(l, tono, size);
    return l;
}

// Sets glyph, colour and disc together, so an existing badge can be resized or change its tone. A
// size of 72 gives a glyph of 36 on a disc 72 across.
void tamanoBadge(UiIcono* l, Tono tono, int size) {
    QColor fondo = color(tono);
    // The transparency goes on this copy; the glyph asks for the colour again and stays opaque.
    fondo.setAlphaF(0.14f);
    l->setLado(size / 2);
    l->setColor(color(tono));
    l->setDisco(fondo, size);
}

QLabel* titulo(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QStringLiteral("titulo"));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    fuente(l, 22, QFont::Bold);
    tinta(l, AppTheme::current().text);
    return l;
}

QLabel* texto(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    tinta(l, AppTheme::current().mutedText);
    return l;
}

// Starts hidden, so the caller has to show it as well as set its text.
QLabel* textoError(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setWordWrap(true);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color(Tono::error));
    l->setPalette(p);
    l->hide();
    return l;
}

QPushButton* boton(const QString& text, Tono tono, QWidget* parent) {
    // The kit's button kinds; amber has none of its own and takes its fill.
    UiEstilo::Variante v = UiEstilo::Variante::primary;
    switch (tono) {
    case Tono::primario:
    case Tono::aviso: break;
    case Tono::exito: v = UiEstilo::Variante::success; break;
    case Tono::error: v = UiEstilo::Variante::danger; break;
    case Tono::neutro: v = UiEstilo::Variante::secondary; break;
    }
    auto* b = new UiBoton(text, v, parent);
    b->setMinimumHeight(48);
    if (tono == Tono::aviso) UiEstilo::colorRelleno(b, color(Tono::aviso));
    return b;
}

QPushButton* botonBorde(const QString& text, Tono tono, QWidget* parent) {
    auto* b = new UiBoton(text, UiEstilo::Variante::secondary, parent);
    b->setMinimumHeight(48);
    UiEstilo::colorContorno(b, color(tono));
    return b;
}

// Stretches of 1, 100 and 1 give the column nearly the whole width until its maximum stops it.
// Leaving spacing aside, 408 pixels give it 400 with 4 on each side; at 1020, a column limited to
// 420 leaves 300 on each side.
void columnaCentrada(QBoxLayout* layout, QWidget* column) {
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    fila->addWidget(column, 100);
    fila->addStretch(1);
    layout->addLayout(fila);
}

QPushButton* botonTexto(const QString& text, QWidget* parent) { return new UiBoton(text, UiEstilo::Variante::text, parent); }

// Shows the text as the message kind that matches the tone; primario and neutro have none and go
// out as info.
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
    // Just a borrowed host is handed back, so later messages are not tied to this window and a
    // real root view is left in place.
    if (prestado) FloatingMessages::setHost(nullptr);
}

// Cancelar is wired here and Guardar is not: the caller connects it and can check its fields
// before accepting the dialog.
QPushButton* filaCancelarGuardar(QDialog* dialog, QBoxLayout* layout) {
    auto* fila = new QHBoxLayout;
    fila->addStretch(1);
    auto* cancelar = botonTexto(QStringLiteral("Cancelar"), dialog);
    auto* guardar = boton(QStringLiteral("Guardar"), Tono::primario, dialog);
    fila->addWidget(cancelar);
    fila->addWidget(guardar);
    layout->addLayout(fila);
    QObject::connect(cancelar, &QPushButton::clicked, dialog, &QDialog::reject);
    return guardar;
}

}  // namespace AuthWidgets
