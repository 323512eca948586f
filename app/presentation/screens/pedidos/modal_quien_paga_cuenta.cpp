/*
 * Asks which of several orders stands for the payer when they are charged together. show() builds
 * the dialog, waits for it to close and returns a copy of the chosen order. One index ties
 * everything together: the position in ventas_ is also the button id in grupo_ and the position in
 * filas_, so the three must be filled in the same order. A click on a row checks its radio button,
 * the group's signal repaints the rows, and elegida() reads the checked id at the end.
 */
#include "presentation/screens/pedidos/modal_quien_paga_cuenta.h"

#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_radio.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "presentation/widgets/ui/ui_tarjeta.h"
#include "presentation/widgets/ui/ui_texto.h"

using namespace Qt::StringLiterals;

// The counter customer's name takes precedence over the recipient's when both are set. If the name
// taken is blank after trimming, the table is used, and failing that the folio, so a row has a
// label even for an anonymous order. For example, no names and table "Mesa 4" give "Comensal de
// Mesa 4".
QString ModalQuienPagaCuenta::nombreComensal(const Venta& v) {
    QString nombre;
    if (v.nombreClienteMostrador) nombre = v.nombreClienteMostrador->trimmed();
    else if (v.nombreDestinatario) nombre = v.nombreDestinatario->trimmed();
    if (!nombre.isEmpty()) return nombre;
    if (v.nombreMesa && !v.nombreMesa->trimmed().isEmpty()) return u"Comensal de "_s + *v.nombreMesa;
    return u"Pedido #"_s + v.folio;
}

// A table name of spaces counts as no table, and the order is then placed at the counter by its
// folio.
QString ModalQuienPagaCuenta::ubicacion(const Venta& v) {
    if (v.nombreMesa && !v.nombreMesa->trimmed().isEmpty()) return *v.nombreMesa;
    return u"Mostrador #"_s + v.folio;
}

// What is still owed, or the full total when nothing is. A total of 300 with 100 paid gives 200,
// while 300 with 300 paid gives 300 and not 0. The clamp keeps an overpaid order from giving a
// negative amount.
double ModalQuienPagaCuenta::monto(const Venta& v) {
    const double debe = std::max(v.total - v.montoPagado, 0.0);
    return debe > 0 ? debe : v.total;
}

ModalQuienPagaCuenta::ModalQuienPagaCuenta(QList<Venta> ventas, QWidget* parent)
    : QDialog(parent), ventas_(std::move(ventas)) {
    setObjectName(u"modalQuienPagaCuenta"_s);
    setMaximumSize(480, 600);
    const AppTheme& tema = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setSpacing(AppTokens::kSpaceM);
    auto* cab = new QHBoxLayout;
    cab->setSpacing(AppTokens::kSpaceM);
    auto* icono = new UiIcono(AppGlyphs::users(), 22, this);
    icono->setColor(tema.primary);
    icono->setDisco(AppTheme::withAlpha(tema.primary.rgba(), 0.10), 44);
    cab->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new UiTexto(u"¿Quién paga la cuenta?"_s, UiEstilo::Rol::title, this));
    auto* sub = new UiTexto(u"Selecciona al comensal responsable del pago conjunto"_s, UiEstilo::Rol::caption, this);
    sub->setWordWrap(true);
    textos->addWidget(sub);
    cab->addLayout(textos, 1);
    col->addLayout(cab);

    // The group makes the radios exclusive although they sit in different frames. Radio buttons
    // exclude one another on their own just within the same parent.
    grupo_ = new QButtonGroup(this);
    auto* lista = new QVBoxLayout;
    lista->setSpacing(AppTokens::kSpaceS);
    double suma = 0;
    for (int i = 0; i < ventas_.size(); ++i) {
        const Venta& v = ventas_[i];
        // Adds the same figure the row shows, so the summary matches the rows: orders owing 120
        // and 80 give 200.
        suma += monto(v);
        auto* marco = new UiSuperficie(tema.surface, tema.border, AppTokens::kRadiusM, this);
        marco->setObjectName(u"filaComensal_"_s + QString::number(i));
        marco->setCursor(Qt::PointingHandCursor);
        // The frame has no click signal of its own, so the dialog watches its events and handles
        // the release in eventFilter().
        marco->installEventFilter(this);
        auto* fila = new QHBoxLayout(marco);
        fila->setContentsMargins(AppTokens::kSpaceM, AppTokens::kSpaceS, AppTokens::kSpaceM, AppTokens::kSpaceS);
        fila->setSpacing(AppTokens::kSpaceS);
        auto* radio = new UiRadio(QString(), marco);
        radio->setObjectName(u"radioComensal"_s);
        // The id is the row index. pintarFilas(), eventFilter() and elegida() depend on it.
        grupo_->addButton(radio, i);
        fila->addWidget(radio);
        auto* datos = new QVBoxLayout;
        datos->setSpacing(0);
        auto* nombre = new QLabel(nombreComensal(v), marco);
        nombre->setObjectName(u"nombreComensal"_s);
        UiEstilo::fuente(nombre, AppTokens::kTextBody, QFont::Bold);
        datos->addWidget(nombre);
        auto* lugar = new UiTexto(ubicacion(v), UiEstilo::Rol::caption, marco);
        lugar->setObjectName(u"ubicacionComensal"_s);
        datos->addWidget(lugar);
        fila->addLayout(datos, 1);
        auto* cuanto = new QLabel(Formato::dineroSinSeparador(monto(v)), marco);
        cuanto->setObjectName(u"montoComensal"_s);
        UiEstilo::fuente(cuanto, AppTokens::kTextSubtitle, QFont::Bold);
        fila->addWidget(cuanto);
        // Mouse events pass through the three labels to the frame, where the filter is installed,
        // so a click on the text chooses the row too.
        for (QWidget* w : {static_cast<QWidget*>(nombre), static_cast<QWidget*>(lugar), static_cast<QWidget*>(cuanto)})
            w->setAttribute(Qt::WA_TransparentForMouseEvents);
        lista->addWidget(marco);
        filas_.append({marco, nombre, cuanto});
    }
    col->addLayout(lista);
    // The first order starts out chosen, so "Continuar al Cobro" has an answer without a click.
    // This happens before the signal is connected, which is why pintarFilas() is called by hand
    // below.
    if (QAbstractButton* primero = grupo_->button(0)) primero->setChecked(true);
    // A change of choice toggles two buttons, the old one off and the new one on. Reacting to the
    // second alone repaints once, when checkedId() already names the new row.
    connect(grupo_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) pintarFilas();
    });
    pintarFilas();

    auto* resumen = new UiTarjeta(this);
    resumen->setObjectName(u"resumenQuienPaga"_s);
    resumen->setPlana(true);
    auto* r = new QHBoxLayout;
    r->addWidget(new UiTexto(u"Total a cobrar ("_s + Formato::conteo(ventas_.size(), u"pedido"_s) + u")"_s,
                             UiEstilo::Rol::label, resumen),
                 1);
    auto* total = new UiTexto(Formato::dineroSinSeparador(suma), UiEstilo::Rol::title, resumen);
    total->setObjectName(u"totalQuienPaga"_s);
    r->addWidget(total);
    resumen->contenido()->addLayout(r);
    col->addWidget(resumen);
    col->addStretch(1);

    auto* botones = new QHBoxLayout;
    auto* cancelar = new UiBoton(u"Cancelar"_s, UiEstilo::Variante::text, this);
    auto* continuar = new UiBoton(u"Continuar al Cobro"_s, UiEstilo::Variante::primary, this);
    continuar->setIcono(AppGlyphs::cash());
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(continuar, &QPushButton::clicked, this, &QDialog::accept);
    botones->addStretch(1);
    botones->addWidget(cancelar);
    botones->addWidget(continuar);
    col->addLayout(botones);
}

// Repaints all rows from the checked id instead of tracking the previous one, so it can be called
// at any time after the rows exist.
void ModalQuienPagaCuenta::pintarFilas() {
    const AppTheme& tema = AppTheme::current();
    for (int i = 0; i < filas_.size(); ++i) {
        const bool elegida = grupo_->checkedId() == i;
        const Fila& f = filas_[i];
        f.marco->setColores(elegida ? AppTheme::withAlpha(tema.primary.rgba(), 0.08) : tema.surface,
                            elegida ? tema.primary : tema.border);
        f.marco->setAnchoBorde(elegida ? 2 : 1);
        UiEstilo::colorTexto(f.nombre, elegida ? tema.primary : tema.text);
        UiEstilo::colorTexto(f.monto, elegida ? tema.primary : tema.text);
    }
}

bool ModalQuienPagaCuenta::eventFilter(QObject* obj, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        for (int i = 0; i < filas_.size(); ++i)
            if (obj == filas_[i].marco) {
                // Checking the button is enough: the group unchecks the previous one and its
                // signal repaints. A row already chosen stays as it is, since checking a checked
                // button emits nothing.
                if (QAbstractButton* b = grupo_->button(i)) b->setChecked(true);
                return true;
            }
    return QDialog::eventFilter(obj, event);
}

// Falls back to the first order when no button is checked (id -1). The list must not be empty,
// which show() makes sure of before building the dialog.
Venta ModalQuienPagaCuenta::elegida() const {
    const int id = grupo_->checkedId();
    return id >= 0 && id < ventas_.size() ? ventas_[id] : ventas_.first();
}

QCoro::Task<std::optional<Venta>> ModalQuienPagaCuenta::show(QWidget* context, QList<Venta> ventas) {
    if (ventas.isEmpty()) co_return std::nullopt;
    auto* dlg = new ModalQuienPagaCuenta(std::move(ventas), context);
    // The dialog may be destroyed while the coroutine waits. The guarded pointer turns null in
    // that case, and the result is then none instead of a read from a dead object.
    QPointer<ModalQuienPagaCuenta> d(dlg);
    const int r = co_await Navigator::navigatorKey()->showDialog(dlg);
    if (r != QDialog::Accepted || !d) co_return std::nullopt;
    co_return d->elegida();
}
