/*
 * Builds a clickable card for one employee's credit account. The constructor takes its own copy of
 * the account and writes every text from it, so the card is a snapshot: new figures need a new
 * card. It acts on nothing itself but reports through two signals, abrir for a left click on the
 * card and registrarMovimiento for its button, and leaves the response to whoever connects to
 * them.
 */
#include "presentation/screens/erp/creditos/empleado_credito_card.h"

#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

// A caption over an amount in its colour.
QWidget* dato(const QString& etiqueta, double valor, QRgb color, QWidget* parent) {
    // The value is formatted once here and no label is handed back, since the card never updates
    // its amounts.
    auto* w = new QWidget(parent);
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* e = new UiTextoColor(etiqueta, QColor::fromRgba(AppPalette::kSlate500), w);
    UiEstilo::fuente(e, AppTokens::kTextCaption);
    auto* v = new UiTextoColor(Formato::dinero(valor), QColor::fromRgba(color), w);
    UiEstilo::fuente(v, AppTokens::kTextBody, QFont::Bold);
    col->addWidget(e);
    col->addWidget(v);
    return w;
}
}  // namespace

EmpleadoCreditoCard::EmpleadoCreditoCard(EmpleadoCartera cartera, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(AppPalette::kSlate200), 14, parent), cartera_(std::move(cartera)) {
    setObjectName(u"empleadoCreditoCard"_s);
    setCursor(Qt::PointingHandCursor);
    // Reads go through the member because the parameter has already been moved from by the
    // initializer list.
    const EmpleadoCartera& e = cartera_;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 10);
    col->setSpacing(8);
    auto* arriba = new QHBoxLayout;
    // The avatar shows the first letter in upper case, so "maría" gives "M"; an empty name falls
    // back to "C".
    auto* avatar = new UiTextoColor(e.nombre.isEmpty() ? u"C"_s : e.nombre.left(1).toUpper(), QColor::fromRgba(AppPalette::kIndigo600), this);
    avatar->setFondo(0.14, 21);
    avatar->setContentsMargins(0, 0, 0, 0);
    avatar->setFixedSize(42, 42);
    avatar->setAlignment(Qt::AlignCenter);
    UiEstilo::fuente(avatar, 17, QFont::ExtraBold);
    arriba->addWidget(avatar);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* nombre = new UiTextoColor(e.nombre, QColor::fromRgba(AppPalette::kGray900), this);
    UiEstilo::fuente(nombre, 15, QFont::Bold);
    textos->addWidget(nombre);
    // With no role the line starts with "STAFF". The separator is added only together with a phone
    // that is present and not empty, so "cajero" with phone 555 reads "CAJERO · 555" and without
    // one just "CAJERO".
    QString linea = e.rol.value_or(u"Staff"_s).toUpper();
    if (e.telefono && !e.telefono->isEmpty()) linea += u" · "_s + *e.telefono;
    auto* rol = new UiTextoColor(linea, QColor::fromRgba(AppPalette::kSlate500), this);
    UiEstilo::fuente(rol, 12);
    rol->setWordWrap(true);  // the phone goes under the role on a phone
    nombre->setWordWrap(true);
    textos->addWidget(rol);
    arriba->addLayout(textos, 1);
    // One flag picks the box colour, the ink and the caption, so the three must change together:
    // white on the danger colour for a debtor, the success colour on pale green otherwise.
    const bool deuda = e.tieneDeuda();
    auto* caja = new UiSuperficie(QColor::fromRgba(deuda ? AppTheme::kDanger : AppPalette::kGreen50), {}, 10, this);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(10, 4, 10, 4);
    enCaja->setSpacing(0);
    const QColor tinta = QColor::fromRgba(deuda ? AppPalette::kWhite : AppTheme::kSuccess);
    auto* estado = new UiTextoColor(deuda ? u"Saldo Deudor"_s : u"Al corriente"_s, tinta, caja);
    UiEstilo::fuente(estado, AppTokens::kTextCaption);
    estado->setAlignment(Qt::AlignCenter);
    // A negative balance is shown as zero: -50 goes through max(0.0, -50) and prints as 0, while
    // 120 prints as 120.
    auto* badge = new UiTextoColor(Formato::dinero(std::max(0.0, e.saldo())), tinta, caja);
    UiEstilo::fuente(badge, AppTokens::kTextBody, QFont::Bold);
    badge->setObjectName(u"saldo"_s);
    badge->setAlignment(Qt::AlignCenter);
    enCaja->addWidget(estado);
    enCaja->addWidget(badge);
    arriba->addWidget(caja, 0, Qt::AlignTop);
    col->addLayout(arriba);
    auto* datos = new QHBoxLayout;
    datos->addWidget(dato(u"Préstamos"_s, e.totalPrestamos(), AppPalette::kAmber700, this), 1);
    datos->addWidget(dato(u"Consumos POS"_s, e.totalConsumos(), AppTheme::kPrimaryBlue, this), 1);
    datos->addWidget(dato(u"Abonado/Nómina"_s, e.totalAbonos, AppTheme::kSuccess, this), 1);
    col->addLayout(datos);
    auto* pie = new QHBoxLayout;
    auto* cuenta = new UiTextoColor(u"%1 movimientos registrados"_s.arg(e.movimientos.size()), QColor::fromRgba(AppPalette::kSlate500), this);
    UiEstilo::fuente(cuenta, 12);
    cuenta->setWordWrap(true);  // gives way to the button on a phone instead of widening the window
    pie->addWidget(cuenta, 1);
    auto* mov = new UiBoton(u"Registrar Movimiento"_s, UiEstilo::Variante::tonal, this);
    mov->setObjectName(u"registrarMovimiento"_s);
    UiEstilo::tamano(mov, UiEstilo::Tamano::small);
    UiEstilo::compacto(mov);
    // The click is forwarded signal to signal, so the card needs no knowledge of the dialog or the
    // providers behind a movement.
    connect(mov, &QPushButton::clicked, this, &EmpleadoCreditoCard::registrarMovimiento);
    pie->addWidget(mov);
    col->addLayout(pie);
}

void EmpleadoCreditoCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Qt keeps sending mouse events to the widget that was pressed, so a release can arrive from
    // outside the card; the rect test lets the user drag away to cancel. A click on the button is
    // consumed by the button and does not also open the card.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit abrir();
}
