/*
 * Draws one recurring payment as a card, built once in the constructor from the card's own copy of
 * the entity. Nothing here updates the widgets later, so changed data needs a new card. The type
 * picks red or green and the wording of the main button, while the due state picks the border, the
 * badge and the date colours. The buttons and menu do not touch the payment: they emit signals
 * without arguments, and a receiver can read pago() to know which template is meant.
 */
#include "presentation/screens/erp/pagos_habituales/pago_habitual_card.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {


// A small badge: the text in `color` on `fondo`; the object name goes on the text.
QWidget* pildora(const QString& texto, const QColor& color, const QColor& fondo, QWidget* parent, const QString& nombre = {}) {
    auto* caja = new UiSuperficie(fondo, {}, AppTokens::kRadiusS, parent);
    // Maximum width keeps the badge as narrow as its text, so a row's spare space goes to the
    // stretch or the name beside it.
    caja->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(8, 2, 8, 2);
    auto* l = new UiTextoColor(texto, color, caja);
    l->setObjectName(nombre);
    UiEstilo::fuente(l, AppTokens::kTextCaption, QFont::Bold);
    fila->addWidget(l);
    return caja;
}

}  // namespace

// The order of the tests matters. A paused template reads "Pausado" even if its date has passed,
// and zero days is caught before porVencer() so that it never reads "En 0d". For an active one, -3
// days gives "Vencido (3 d)", 2 days gives "En 2d" if porVencer() holds, and anything further off
// gives "Al día".
QString PagoHabitualCard::textoSemaforo(const PagoHabitual& p) {
    if (!p.activo) return u"Pausado"_s;
    const int k = p.diasParaVencer();
    if (k < 0) return u"Vencido (%1 d)"_s.arg(-k);
    if (k == 0) return u"Vence hoy"_s;
    if (p.porVencer()) return u"En %1d"_s.arg(k);
    return u"Al día"_s;
}

PagoHabitualCard::PagoHabitualCard(PagoHabitual pago, QWidget* parent)
    : UiSuperficie(QColor::fromRgba(AppPalette::kWhite), {}, 14, parent), pago_(std::move(pago)) {
    setObjectName(u"pagoHabitualCard"_s);
    // The parameter has been moved into pago_, so everything below must read the member.
    const PagoHabitual& p = pago_;
    const bool esGasto = p.tipo == u"gasto";
    // Replaces the borderless look given to the base class. Overdue is tested first, so red wins
    // over amber, and slate is left for the rest.
    setColores(QColor::fromRgba(AppPalette::kWhite), QColor::fromRgba(p.estaVencido() ? AppTheme::kDanger : p.porVencer() ? AppPalette::kAmber500 : AppPalette::kSlate200));
    // The category's own colour leads; without one the type decides, red for an expense and green
    // for an income. The icon, its tile and the category badge all use this accent.
    const QColor acento = p.colorCategoria ? ErpIconHelper::parseColor(*p.colorCategoria)
                                           : QColor(esGasto ? AppPalette::kRed500 : AppPalette::kEmerald500);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);

    auto* arriba = new QHBoxLayout;
    const ErpIcono glifo = p.iconoCategoria ? ErpIconHelper::getIcon(p.iconoCategoria)
                                            : ErpIconHelper::getIcon(esGasto ? u"trending-down"_s : u"trending-up"_s);
    // A copy, so that the 14% alpha stays on the tile and the icon keeps the accent at full
    // strength.
    QColor tinte = acento;
    tinte.setAlphaF(0.14);
    auto* mosaico = new UiSuperficie(tinte, {}, AppTokens::kRadiusM, this);
    mosaico->setFixedSize(42, 42);
    auto* enMosaico = new QHBoxLayout(mosaico);
    enMosaico->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(glifo.texto(), 22, mosaico);
    icono->setColor(acento);
    enMosaico->addWidget(icono, 0, Qt::AlignCenter);
    arriba->addWidget(mosaico);
    auto* centro = new QVBoxLayout;
    centro->setSpacing(4);
    auto* fila = new QHBoxLayout;
    // A paused template has its name greyed as well as its badge.
    auto* nombre = new UiTextoColor(p.nombre, QColor::fromRgba(p.activo ? AppPalette::kGray900 : AppPalette::kSlate400), this);
    nombre->setObjectName(u"nombre"_s);
    UiEstilo::fuente(nombre, 15, QFont::Bold);
    fila->addWidget(nombre, 1);
    const QString semaforo = textoSemaforo(p);
    // The colour chain below follows the order of textoSemaforo(), so colour and text agree: grey
    // for paused, red for overdue, amber for today or soon, green otherwise. A new state has to be
    // added in both places.
    QWidget* luz = nullptr;
    const QString nombreLuz = u"semaforo"_s;
    if (!p.activo) luz = pildora(semaforo, QColor::fromRgba(AppPalette::kSlate600), QColor::fromRgba(AppPalette::kSlate100), this, nombreLuz);
    else if (p.estaVencido()) luz = pildora(semaforo, QColor::fromRgba(AppTheme::kDanger), QColor::fromRgba(AppPalette::kRed50), this, nombreLuz);
    else if (p.venceHoy() || p.porVencer()) luz = pildora(semaforo, QColor::fromRgba(AppPalette::kAmber800), QColor::fromRgba(AppPalette::kAmber100), this, nombreLuz);
    else luz = pildora(semaforo, QColor::fromRgba(AppPalette::kGreen800), QColor::fromRgba(AppPalette::kGreen100), this, nombreLuz);
    fila->addWidget(luz);
    auto* mas = new UiBoton(QString(), UiEstilo::Variante::text, this);
    mas->setObjectName(u"menu"_s);
    mas->setIcono(AppGlyphs::moreVertical());
    mas->setAccessibleName(u"Opciones"_s);
    mas->setToolTip(u"Opciones"_s);
    UiEstilo::compacto(mas);
    // Parented to the button, so it is destroyed along with it and the card never deletes it.
    menu_ = new QMenu(mas);
    // Adds an entry that re-emits one of the card's signals; auto lets the same lambda take each
    // of them. The key in the action's data identifies the entry apart from its visible text.
    auto agregar = [this](const QString& texto, const QString& clave, auto senal) {
        QAction* a = menu_->addAction(texto);
        a->setData(clave);
        connect(a, &QAction::triggered, this, senal);
    };
    agregar(u"Registrar Pago"_s, u"pagar"_s, &PagoHabitualCard::pagar);
    agregar(u"Editar Plantilla"_s, u"editar"_s, &PagoHabitualCard::editar);
    // The label names what the click will do, but the key stays "toggle" in both states, so code
    // that looks for the entry does not depend on the wording.
    agregar(p.activo ? u"Pausar"_s : u"Reactivar"_s, u"toggle"_s, &PagoHabitualCard::alternar);
    menu_->addSeparator();
    agregar(u"Eliminar"_s, u"eliminar"_s, &PagoHabitualCard::eliminar);
    // The point (0, height) in the button's coordinates is its lower left corner, so the menu
    // opens just beneath it. popup() returns at once and does not block as exec() would.
    connect(mas, &QPushButton::clicked, this, [this, mas] { menu_->popup(mas->mapToGlobal(QPoint(0, mas->height()))); });
    fila->addWidget(mas);
    centro->addLayout(fila);
    auto* etiquetas = new QHBoxLayout;
    etiquetas->setSpacing(6);
    etiquetas->addWidget(pildora(p.frecuencia.toUpper(), QColor::fromRgba(AppTheme::kPrimaryBlue), QColor::fromRgba(AppPalette::kBlue50), this));
    // Category and group badges appear only when the entity has those names; the closing stretch
    // keeps whatever badges there are to the left.
    if (p.nombreCategoria) {
        QColor claro = acento;
        claro.setAlphaF(0.12);
        etiquetas->addWidget(pildora(*p.nombreCategoria, acento, claro, this));
    }
    if (p.nombreGrupo) etiquetas->addWidget(pildora(*p.nombreGrupo, QColor::fromRgba(AppPalette::kCyan700), QColor::fromRgba(AppPalette::kSky50), this));
    etiquetas->addStretch(1);
    centro->addLayout(etiquetas);
    arriba->addLayout(centro, 1);
    col->addLayout(arriba);

    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), {}, 10, this);
    caja->setObjectName(u"cajaMontos"_s);
    auto* cl = new QHBoxLayout(caja);
    cl->setContentsMargins(12, 8, 12, 8);
    auto* izq = new QVBoxLayout;
    auto* c1 = new UiTextoColor(u"MONTO ESTIMADO"_s, QColor::fromRgba(AppPalette::kSlate500), caja);
    UiEstilo::fuente(c1, 10, QFont::Bold);
    // This colour follows the type and not the due state, so an expense is red even when it is up
    // to date.
    auto* monto = new UiTextoColor(Formato::dinero(p.montoEstimado), QColor::fromRgba(esGasto ? AppTheme::kDanger : AppTheme::kSuccess), caja);
    monto->setObjectName(u"monto"_s);
    UiEstilo::fuente(monto, AppTokens::kTextSubtitle, QFont::ExtraBold);
    izq->addWidget(c1);
    izq->addWidget(monto);
    cl->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    auto* c2 = new UiTextoColor(u"PRÓXIMO VENCIMIENTO"_s, QColor::fromRgba(AppPalette::kSlate500), caja);
    c2->setAlignment(Qt::AlignRight);
    UiEstilo::fuente(c2, 10, QFont::Bold);
    auto* marca = new UiIcono(AppGlyphs::calendar(), 14, caja);
    // The calendar icon has three levels, red, amber and grey, while the date text next to it
    // turns red only when overdue.
    marca->setColor(QColor::fromRgba(p.estaVencido() ? AppTheme::kDanger : p.porVencer() ? AppPalette::kAmber500 : AppPalette::kSlate400));
    auto* fecha = new UiTextoColor(AppLocale::locale().toString(p.proximaFecha.date(), u"dd MMM yyyy"_s),
                                   QColor::fromRgba(p.estaVencido() ? AppTheme::kDanger : AppPalette::kGray900), caja);
    fecha->setObjectName(u"fecha"_s);
    fecha->setAlignment(Qt::AlignRight);
    UiEstilo::fuente(fecha, AppTokens::kTextBody, QFont::Bold);
    auto* filaFecha = new QHBoxLayout;
    filaFecha->setSpacing(AppTokens::kSpaceXs);
    filaFecha->addStretch(1);
    filaFecha->addWidget(marca);
    filaFecha->addWidget(fecha);
    der->addWidget(c2);
    der->addLayout(filaFecha);
    cl->addLayout(der, 1);
    col->addWidget(caja);

    // Supplier and notes share one line. Empty notes are skipped, and with neither present no
    // label is added, so the card gets no blank row.
    QStringList extra;
    if (p.nombreProveedor) extra << *p.nombreProveedor;
    if (!p.notas.value_or(QString()).isEmpty()) extra << *p.notas;
    if (!extra.isEmpty()) {
        auto* l = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate500), this);
        UiEstilo::fuente(l, 12);
        // simplified() turns line breaks in the notes into single spaces, so "Contrato 12\nPiso 3"
        // becomes "Contrato 12 Piso 3" on one line. The text is cut with an ellipsis at 600
        // pixels, measured after the font is set because the width depends on it.
        l->setText(l->fontMetrics().elidedText(extra.join(u" · "_s).simplified(), Qt::ElideRight, 600));
        col->addWidget(l);
    }
    auto* accion = new UiBoton(esGasto ? u"Registrar Pago / Egreso"_s : u"Registrar Cobro / Ingreso"_s, UiEstilo::Variante::tonal, this);
    accion->setObjectName(u"registrarPago"_s);
    accion->setMinimumHeight(40);
    // A paused template cannot be settled from this button until it is resumed.
    accion->setEnabled(p.activo);
    // Red for an expense, green for an income.
    UiEstilo::colorContorno(accion, QColor::fromRgba(esGasto ? AppTheme::kDanger : AppTheme::kSuccess));
    // Emits the same signal as the menu's "Registrar Pago", so a receiver handles both in one
    // place.
    connect(accion, &QPushButton::clicked, this, &PagoHabitualCard::pagar);
    col->addWidget(accion);
}
