/*
 * Shows either a list of saved vehicles or a form for a new one, and reports each choice as a
 * signal. render copies the state into ultimo_, switches between the two panels and rebuilds the
 * rows; click handlers work from that copy and emit what should change. The mats counter and the
 * photo picker exist once in each panel, and render feeds both from the same values. The new
 * number or selection appears only when the owner calls render again.
 */
#include "presentation/widgets/pos/identificar_cliente/modal_vehiculo_selector_section.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_icons.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"

using namespace Qt::StringLiterals;

namespace {
// These are the keys reported by tipoElegido and matched against the state's tipoTamano; the combo
// shows a readable label for each, in this order.
const QStringList kTipos{u"compacto"_s,        u"sedan"_s,        u"suv_chica"_s, u"suv_grande"_s,
                         u"suv_xl"_s,          u"pickup_sencilla"_s, u"pickup_doble"_s, u"van"_s};
}

bool ModalVehiculoSelectorSection::esSeleccionado(const ClienteVehiculo& v,
                                                  const std::optional<ClienteVehiculo>& seleccionado) {
    if (!seleccionado) return false;
    // The empty check keeps a selection that has no id from matching a vehicle that also lacks
    // one.
    if (!seleccionado->id.isEmpty() && seleccionado->id == v.id) return true;
    // Covers a selection without an id, such as one not stored yet. The plate is not compared.
    return seleccionado->marcaModelo == v.marcaModelo && seleccionado->color == v.color;
}

// Builds one minus, number and plus row and hands the three widgets back through the pointers, so
// render can update them. It is called twice, once for each panel.
QWidget* ModalVehiculoSelectorSection::stepper(QWidget* parent, QLabel** numero, QPushButton** menos, QPushButton** mas) {
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    *menos = new QPushButton(w);
    *mas = new QPushButton(w);
    (*menos)->setObjectName(u"menosTapetes"_s);
    (*mas)->setObjectName(u"masTapetes"_s);
    (*menos)->setIcon(AppIcons::icon(AppGlyphs::minus(), QColor::fromRgba(AppTheme::kInk), 18));
    (*mas)->setIcon(AppIcons::icon(AppGlyphs::plus(), QColor::fromRgba(AppTheme::kInk), 18));
    for (QPushButton* b : {*menos, *mas}) {
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(36, 36);
        b->setProperty("variant", u"secondary"_s);
    }
    *numero = new QLabel(w);
    (*numero)->setObjectName(u"numeroTapetes"_s);
    (*numero)->setMinimumWidth(32);
    (*numero)->setAlignment(Qt::AlignCenter);
    (*numero)->setFont(AppTheme::current().font(16, QFont::Bold));
    row->addWidget(*menos);
    row->addWidget(*numero);
    row->addWidget(*mas);
    // The new value comes from the last rendered state and not from the label. At 4 mats, a click
    // emits 3 and the label still reads 4 until the next render.
    connect(*menos, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit tapetesCambiados(ultimo_.numeroTapetes - 1);
    });
    connect(*mas, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit tapetesCambiados(ultimo_.numeroTapetes + 1);
    });
    return w;
}

ModalVehiculoSelectorSection::ModalVehiculoSelectorSection(QWidget* parent) : QWidget(parent) {
    setObjectName(u"ModalVehiculoSelectorSection"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceS);
    col->addWidget(IdentificarClientePiezas::encabezado(AppGlyphs::car(), u"Vehículo para el servicio"_s, this));

    form_ = new QWidget(this);
    auto* g = new QGridLayout(form_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(AppTheme::kSpaceS);
    marca_ = IdentificarClientePiezas::campo(form_, u"marcaModelo"_s, u"Ej. Ford Fusion, Toyota Yaris, Hilux"_s);
    color_ = IdentificarClientePiezas::campo(form_, u"color"_s, u"Ej. Blanco, Gris"_s);
    placa_ = IdentificarClientePiezas::campo(form_, u"placa"_s, u"Ej. XHN-962-C"_s);
    // Turns the plate into capitals as it is typed. setText does not emit textEdited, so this
    // handler does not call itself, but it does move the cursor to the end; restoring the position
    // lets the user edit in the middle.
    connect(placa_, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (t != t.toUpper()) {
            const int pos = placa_->cursorPosition();
            placa_->setText(t.toUpper());
            placa_->setCursorPosition(pos);
        }
    });
    tipo_ = new QComboBox(form_);
    tipo_->setObjectName(u"tipoTamano"_s);
    for (const QString& k : kTipos) tipo_->addItem(ClienteVehiculo::tamanoLegibleDe(k), k);
    // activated fires only for a choice by the user, so the setCurrentIndex in render does not
    // report a type back.
    connect(tipo_, &QComboBox::activated, this, [this](int i) {
        const QString k = tipo_->itemData(i).toString();
        if (!k.isEmpty()) emit tipoElegido(k);
    });
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Marca y modelo del vehículo *"_s, form_), 0, 0, 1, 2);
    g->addWidget(marca_, 1, 0, 1, 2);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Color * (Obligatorio)"_s, form_), 2, 0);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Placa (Opcional)"_s, form_), 2, 1);
    g->addWidget(color_, 3, 0);
    g->addWidget(placa_, 3, 1);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Tipo de carrocería (Tarifa del servicio)"_s, form_), 4, 0, 1, 2);
    g->addWidget(tipo_, 5, 0, 1, 2);
    auto* tapRow = new QHBoxLayout;
    tapRow->addWidget(IdentificarClientePiezas::etiqueta(u"Número de tapetes *"_s, form_), 1);
    tapRow->addWidget(stepper(form_, &numForm_, &menosForm_, &masForm_));
    g->addLayout(tapRow, 6, 0, 1, 2);
    fotoForm_ = new VehiculoPhotoPicker(form_);
    g->addWidget(fotoForm_, 7, 0, 1, 2);
    verGuardados_ = IdentificarClientePiezas::enlace(u"Ver vehículos guardados"_s, form_);
    g->addWidget(verGuardados_, 8, 0, 1, 2, Qt::AlignLeft);
    col->addWidget(form_);
    // Returns to the list. The form is dismissed first, and directly connected slots may have
    // rendered again by the next line, so the test on ultimo_ sees the latest state. If nothing is
    // selected, as after starting a new vehicle, the first saved one is chosen.
    connect(verGuardados_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit formularioMostrado(false);
        if (!ultimo_.vehiculoSeleccionado && !ultimo_.vehiculosCliente.isEmpty())
            emit vehiculoElegido(ultimo_.vehiculosCliente.first());
    });

    lista_ = new QWidget(this);
    auto* lc = new QVBoxLayout(lista_);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(AppTheme::kSpaceXs);
    filas_ = new QVBoxLayout;
    filas_->setSpacing(AppTheme::kSpaceXs);
    lc->addLayout(filas_);
    // Asks for the mats of today's service, apart from the vehicle's usual number shown in its
    // row.
    tapetesBox_ = new QWidget(lista_);
    tapetesBox_->setProperty("card", true);
    auto* tb = new QHBoxLayout(tapetesBox_);
    auto* iconoTapetes = new UiIcono(AppGlyphs::sparkles(), 18, tapetesBox_);
    iconoTapetes->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    tb->addWidget(iconoTapetes, 0, Qt::AlignTop);
    auto* tt = new QLabel(u"Tapetes para este servicio *\nConfirma el número de tapetes que trae hoy"_s, tapetesBox_);
    // Wraps on a phone, so the stepper beside it stays in the dialog.
    tt->setWordWrap(true);
    tb->addWidget(tt, 1);
    tb->addWidget(stepper(tapetesBox_, &numLista_, &menosLista_, &masLista_));
    lc->addWidget(tapetesBox_);
    fotoLista_ = new VehiculoPhotoPicker(lista_);
    lc->addWidget(fotoLista_);
    auto* otro = IdentificarClientePiezas::enlace(u"+ Registrar otro vehículo"_s, lista_);
    lc->addWidget(otro, 0, Qt::AlignLeft);
    col->addWidget(lista_);
    // The selection is cleared before the form opens, so the new vehicle does not start with a
    // saved one still chosen.
    connect(otro, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit vehiculoElegido(std::nullopt);
        emit formularioMostrado(true);
    });
    // Both pickers feed the same signal, so the owner need not know which panel the photo came
    // from.
    for (VehiculoPhotoPicker* p : {fotoForm_, fotoLista_})
        connect(p, &VehiculoPhotoPicker::fotoElegida, this, &ModalVehiculoSelectorSection::fotoElegida);
}

void ModalVehiculoSelectorSection::render(const IdentificarClienteState& s) {
    // Copied before anything else, because the click handlers read it long after s has gone.
    ultimo_ = s;
    // A customer without saved vehicles gets the form whatever the flag says, since the list would
    // be empty. The link back to the list is hidden in that case too.
    const bool formulario = s.vehiculosCliente.isEmpty() || s.mostrarFormularioVehiculo;
    form_->setVisible(formulario);
    lista_->setVisible(!formulario);
    verGuardados_->setVisible(!s.vehiculosCliente.isEmpty());
    // An unknown type gives -1 and is skipped; passing it on would blank the combo instead of
    // keeping the current entry.
    const int i = tipo_->findData(s.tipoTamano);
    if (i >= 0) tipo_->setCurrentIndex(i);
    for (QLabel* n : {numForm_, numLista_}) n->setText(QString::number(s.numeroTapetes));
    // Disabling the buttons at the ends is what keeps the emitted count between 0 and 20: at 0 the
    // minus button cannot emit -1, and at 20 the plus button cannot emit 21.
    for (QPushButton* b : {menosForm_, menosLista_}) b->setEnabled(s.numeroTapetes > 0);
    for (QPushButton* b : {masForm_, masLista_}) b->setEnabled(s.numeroTapetes < 20);
    // A new vehicle has no stored photo, so only the one just picked is passed. The list's picker
    // also receives the selected vehicle's stored photo.
    fotoForm_->setFoto(s.fotoVehiculo, std::nullopt);
    tapetesBox_->setVisible(s.vehiculoSeleccionado.has_value());
    fotoLista_->setVisible(s.vehiculoSeleccionado.has_value());
    fotoLista_->setFoto(s.fotoVehiculo, s.vehiculoSeleccionado ? s.vehiculoSeleccionado->fotoUrl : std::nullopt);
    // The old rows are removed before the early return, so none from an earlier customer linger
    // behind the form.
    IdentificarClientePiezas::vaciar(filas_);
    if (formulario) return;
    for (const ClienteVehiculo& v : s.vehiculosCliente) {
        // Blue, 4 mats and plate ABC-123 give "Blue · 4 tapetes · ABC-123"; with no colour and no
        // plate only "4 tapetes" is left, without stray separators.
        QString detalle;
        if (!v.color.isEmpty()) detalle += v.color + u" · "_s;
        detalle += QString::number(v.numeroTapetesDefault) + u" tapetes"_s;
        if (v.placa && !v.placa->isEmpty()) detalle += u" · "_s + *v.placa;
        const bool elegido = esSeleccionado(v, s.vehiculoSeleccionado);
        // A missing or blank address both end up empty here and get the car icon instead of a
        // thumbnail.
        const QString foto = v.fotoUrl.value_or(QString()).trimmed();
        auto* fila = foto.isEmpty()
                         ? IdentificarClientePiezas::fila(AppGlyphs::car(), v.nombreDescriptivo(), detalle, elegido, lista_,
                                                          12, v.tamanoLegible())
                         : IdentificarClientePiezas::filaConMiniatura(foto, AppGlyphs::car(), v.nombreDescriptivo(), detalle,
                                                                      elegido, lista_, v.tamanoLegible());
        fila->setObjectName(u"vehiculo_"_s + v.id);
        // The vehicle is captured by value, since the loop's reference is not valid once the state
        // passed to render has gone.
        connect(fila, &QPushButton::clicked, this, [this, v] {
            Haptics::selection();
            emit vehiculoElegido(v);
        });
        filas_->addWidget(fila);
    }
}
