/*
 * Shows a client's delivery address either as a form for a new one or as a list of saved ones. The
 * clicks do not switch the view themselves: they emit signals, and the view changes when render is
 * called with a new state. render keeps a copy of that state for the click handlers and rebuilds
 * the rows each time. It leaves the three text fields alone, so typed text survives a redraw.
 */
#include "presentation/widgets/pos/identificar_cliente/modal_direccion_selector_section.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"

using namespace Qt::StringLiterals;

// The first address marked as default wins, even over earlier unmarked ones; with no mark the
// first in the list is taken, and an empty list gives none.
std::optional<DireccionCliente> ModalDireccionSelectorSection::predeterminada(const QList<DireccionCliente>& direcciones) {
    for (const DireccionCliente& d : direcciones)
        if (d.esPredeterminada) return d;
    if (direcciones.isEmpty()) return std::nullopt;
    return direcciones.first();
}

ModalDireccionSelectorSection::ModalDireccionSelectorSection(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ModalDireccionSelectorSection"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    col->addWidget(IdentificarClientePiezas::encabezado(AppGlyphs::mapPin(), u"Dirección de entrega a domicilio"_s, this));

    form_ = new QWidget(this);
    auto* g = new QGridLayout(form_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(AppTheme::kSpaceS);
    calle_ = IdentificarClientePiezas::campo(form_, u"calle"_s, u"Ej. Av. Hidalgo 123"_s);
    colonia_ = IdentificarClientePiezas::campo(form_, u"colonia"_s, u"Ej. Centro"_s);
    referencias_ = IdentificarClientePiezas::campo(form_, u"referencias"_s, u"Ej. Frente al parque"_s);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Calle y número * (Obligatorio)"_s, form_), 0, 0, 1, 2);
    g->addWidget(calle_, 1, 0, 1, 2);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Colonia / Zona"_s, form_), 2, 0);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Referencias"_s, form_), 2, 1);
    g->addWidget(colonia_, 3, 0);
    g->addWidget(referencias_, 3, 1);
    verGuardadas_ = IdentificarClientePiezas::enlace(u"Ver direcciones guardadas"_s, form_);
    g->addWidget(verGuardadas_, 4, 0, 1, 2, Qt::AlignLeft);
    col->addWidget(form_);
    connect(verGuardadas_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit formularioMostrado(false);
        // An address already selected is kept. ultimo_ is read after the first signal, so if a
        // slot calls render directly, this test sees the newer state.
        if (!ultimo_.direccionSeleccionada) emit direccionElegida(predeterminada(ultimo_.direccionesCliente));
    });

    lista_ = new QWidget(this);
    auto* lc = new QVBoxLayout(lista_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(AppTheme::kSpaceXs);
    // The rows have a layout of their own so that render can empty it without deleting the link
    // for a new address below.
    filas_ = new QVBoxLayout;
    filas_->setSpacing(AppTheme::kSpaceXs);
    lc->addLayout(filas_);
    auto* nueva = IdentificarClientePiezas::enlace(u"+ Nueva dirección de entrega"_s, lista_);
    lc->addWidget(nueva, 0, Qt::AlignLeft);
    col->addWidget(lista_);
    connect(nueva, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        // The selection is cleared before the form opens, so a saved address does not stay chosen
        // behind it.
        emit direccionElegida(std::nullopt);
        emit formularioMostrado(true);
    });
}

void ModalDireccionSelectorSection::render(const IdentificarClienteState& s) {
    ultimo_ = s;
    // Without saved addresses the form shows whatever the flag says, and the link back to the list
    // is hidden because there is nothing to return to.
    const bool formulario = s.direccionesCliente.isEmpty() || s.mostrarFormularioDireccion;
    form_->setVisible(formulario);
    lista_->setVisible(!formulario);
    verGuardadas_->setVisible(!s.direccionesCliente.isEmpty());
    // Done before the early return, so switching to the form also drops the old rows.
    IdentificarClientePiezas::vaciar(filas_);
    if (formulario) return;
    for (const DireccionCliente& d : s.direccionesCliente) {
        // Compared by id, so a selected copy still matches after the list has been loaded again
        // with other details.
        const bool sel = s.direccionSeleccionada && s.direccionSeleccionada->idDireccion == d.idDireccion;
        QString titulo = d.tipoDomicilio;
        if (d.esPredeterminada) titulo += u"  · Predeterminada"_s;
        QStringList lineas{d.calleNumero};
        if (!d.colonia.isEmpty()) lineas << d.colonia;
        // The street is always the second line and the colonia, when present, the third; a blank
        // one would otherwise leave an empty line in the row.
        auto* fila = IdentificarClientePiezas::fila(AppGlyphs::mapPin(), titulo, lineas.join(u'\n'), sel, lista_);
        fila->setObjectName(u"direccion_"_s + d.idDireccion);
        // The address is copied into the handler because the loop's reference points into the
        // state passed by the caller, which need not live as long as the row.
        connect(fila, &QPushButton::clicked, this, [this, d] {
            Haptics::selection();
            emit direccionElegida(d);
        });
        filas_->addWidget(fila);
    }
}
