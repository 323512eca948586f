/*
 * Shows four figures as small tinted cards and arranges them by the banner's width. The
 * constructor creates the cards once; after that setValores only rewrites their figures and
 * acomodar only moves, shows or hides them. resizeEvent compares the width with the threshold and
 * calls acomodar when the answer changes, with ancho_ remembering the current arrangement. The
 * count card exists in both arrangements but is hidden in the wide one.
 */
#include "presentation/screens/actividad/actividad_resumen_banner.h"

#include <QtGui/QResizeEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/formato.h"
#include "presentation/screens/actividad/actividad_tipo_estilo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

ActividadResumenBanner::ActividadResumenBanner(QWidget* parent) : QFrame(parent) {
    setObjectName(u"actividadResumenBanner"_s);
    UiEstilo::propiedad(this, "card", true);
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(10, 10, 10, 10);
    grid_->setSpacing(8);
    salidas_ = tarjeta(ActividadTipoEstilo::iconoSalida(), AppPalette::kRed500, &rSalidas_, &vSalidas_);
    cancelaciones_ = tarjeta(ActividadTipoEstilo::iconoCancelacion(), AppPalette::kAmber500, &rCancelaciones_, &vCancelaciones_);
    reembolsos_ = tarjeta(ActividadTipoEstilo::iconoDevolucion(), AppPalette::kSky500, &rReembolsos_, &vReembolsos_);
    movimientos_ = tarjeta(ActividadTipoEstilo::iconoRegistro(), AppPalette::kBlue900, &rMovimientos_, &vMovimientos_);
    // The first card's label is left out here because its wording depends on the width and
    // acomodar sets it.
    rCancelaciones_->setText(u"Cancelaciones"_s);
    rReembolsos_->setText(u"Reembolsos"_s);
    rMovimientos_->setText(u"Movimientos"_s);
    // Both calls need the cards and labels made above. The zeros stand until the owner supplies
    // real figures.
    setValores(0, 0, 0, 0);
    acomodar();
}

// Creates one card and hands its two labels back through rotulo and valor, so that the caller can
// change their texts later. The labels are children of the card and the card is a child of the
// banner, so Qt deletes them together and the stored pointers need no cleanup.
QFrame* ActividadResumenBanner::tarjeta(const QString& icono, QRgb color, QLabel** rotulo, QLabel** valor) {
    auto* f = new UiSuperficie(AppTheme::withAlpha(color, 0.06), {}, 10, this);
    f->setObjectName(u"metrica"_s);
    auto* l = new QHBoxLayout(f);
    l->setContentsMargins(10, 8, 10, 8);
    l->setSpacing(8);
    auto* circulo = new UiIcono(icono, 15, f);
    circulo->setColor(QColor::fromRgba(color));
    circulo->setDisco(AppTheme::withAlpha(color, 0.15), 30);
    l->addWidget(circulo);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(0);
    *rotulo = new QLabel(f);
    UiEstilo::rol(*rotulo, UiEstilo::Rol::caption);
    *valor = new QLabel(f);
    UiEstilo::fuente(*valor, 15, QFont::ExtraBold);
    UiEstilo::colorTexto(*valor, QColor::fromRgba(color));
    // Lets the labels shrink below the width of their text, so a long amount does not keep the
    // banner from narrowing.
    for (QLabel* x : {*rotulo, *valor}) x->setMinimumWidth(10);
    textos->addWidget(*rotulo);
    textos->addWidget(*valor);
    l->addLayout(textos, 1);
    return f;
}

// Writes the count even while its card is hidden, so a later switch to the narrow arrangement
// shows the right number with no new call; 3 entries read "3 regs".
void ActividadResumenBanner::setValores(double salidas, double cancelaciones, double reembolsos, int movimientos) {
    vSalidas_->setText(Formato::dineroSinSeparador(salidas));
    vCancelaciones_->setText(Formato::dineroSinSeparador(cancelaciones));
    vReembolsos_->setText(Formato::dineroSinSeparador(reembolsos));
    vMovimientos_->setText(QString::number(movimientos) + u" regs"_s);
}

void ActividadResumenBanner::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    const bool ancho = event->size().width() >= kAnchoTresTarjetas;
    // Rearranges only on crossing the threshold: 600 to 500 changes nothing, 500 to 449 switches
    // to two rows, and exactly 450 still counts as wide. As ancho_ starts true and the constructor
    // lays out for it, a narrow first size also passes through here.
    if (ancho != ancho_) {
        ancho_ = ancho;
        acomodar();
    }
}

void ActividadResumenBanner::acomodar() {
    // Taking a card out of the grid does not delete it; it stays a child of the banner, ready to
    // be placed again. On the first call the grid is empty and nothing happens.
    for (QFrame* f : {salidas_, cancelaciones_, reembolsos_, movimientos_}) grid_->removeWidget(f);
    rSalidas_->setText(ancho_ ? u"Salidas Caja"_s : u"Salidas Efectivo"_s);
    if (ancho_) {
        grid_->addWidget(salidas_, 0, 0);
        grid_->addWidget(cancelaciones_, 0, 1);
        grid_->addWidget(reembolsos_, 0, 2);
        // Out of the grid the card is still a child widget, so it has to be hidden explicitly or
        // it would be drawn over the others.
        movimientos_->hide();
    } else {
        grid_->addWidget(salidas_, 0, 0);
        grid_->addWidget(cancelaciones_, 0, 1);
        grid_->addWidget(reembolsos_, 1, 0);
        grid_->addWidget(movimientos_, 1, 1);
        movimientos_->show();
    }
}

QStringList ActividadResumenBanner::textos() const {
    QStringList out;
    const QList<std::pair<QLabel*, QLabel*>> pares{{rSalidas_, vSalidas_}, {rCancelaciones_, vCancelaciones_},
                                                   {rReembolsos_, vReembolsos_}, {rMovimientos_, vMovimientos_}};
    // Asks whether the card would show if the banner did, so the answer is right even before the
    // banner itself is on screen.
    for (const auto& [r, v] : pares)
        if (r->parentWidget()->isVisibleTo(this)) out << r->text() << v->text();
    return out;
}
