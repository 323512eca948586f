/*
 * Assigns a vehicle to the ticket, either picked from the customer's list or typed into a form.
 * The provider holds the state: loading, list or form, the body type, the mats, the photo and the
 * field errors. Its changed signal makes render redraw everything. The four text inputs are the
 * exception: render does not write to them, so the handlers that open the form fill or clear them
 * first, and guardar reads them at the end. When the state is marked cerrado, render finishes the
 * modal.
 */
#include "presentation/widgets/pos/selector_vehiculo_modal.h"

#include <QtCore/QPointer>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "backendkit/backend_client.h"
#include "core/di/app_container.h"
#include "core/platform/haptics.h"
#include "core/services/r2_storage_service.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_chip_filtro.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "data/repositories/vehiculos_repository_impl.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/screens/shell/session_routes.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"
#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"

using namespace Qt::StringLiterals;

namespace {
// The keys are stored as the combo's item data and passed to the provider, and render looks them
// up again by value; their order here is the order on screen.
const QStringList kTipos{u"compacto"_s, u"sedan"_s,           u"suv_chica"_s,    u"suv_grande"_s,
                         u"suv_xl"_s,   u"pickup_sencilla"_s, u"pickup_doble"_s, u"van"_s};

// Starts hidden and takes no room in the form until render finds an error for its field.
QLabel* errorDeCampo(QWidget* parent, const QString& nombre) {
    auto* l = new QLabel(parent);
    l->setObjectName(nombre);
    UiEstilo::fuente(l, AppTokens::kTextCaption);
    UiEstilo::colorTexto(l, QColor::fromRgba(AppTheme::kDanger));
    l->hide();
    return l;
}
}  // namespace

SelectorVehiculoModal::SelectorVehiculoModal(AppContainer& container, backendkit::BackendClient& client,
                                             std::optional<QString> idCliente, std::optional<QString> telefono,
                                             QWidget* parent)
    : AdaptiveContent(parent), telefono_(std::move(telefono)) {
    setObjectName(u"SelectorVehiculoModal"_s);
    // Created before the provider, which works on it.
    vehiculos_ = std::make_unique<VehiculosRepositoryImpl>(client);
    // Unlike the cart in the customer sheet, the storage service and the cart are taken without
    // asking find, so the container is expected to hold both. The upload lambda keeps a bare
    // pointer to the service, which must outlive the provider.
    R2StorageService* storage = &container.get<R2StorageService>();
    provider_ = std::make_unique<SelectorVehiculoProvider>(
        *vehiculos_, container.get<CartProvider>(), std::move(idCliente),
        [storage](QByteArray bytes, QString tipo, QString clave) { return storage->uploadBytes(bytes, tipo, clave); },
        [](const QString& texto) { FloatingMessages::error(texto); });

    const AppTheme& t = AppTheme::current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceS);

    auto* header = new QHBoxLayout;
    auto* icono = new UiIcono(AppGlyphs::car(), 22, this);
    icono->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    header->addWidget(icono, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    titulo_ = new QLabel(this);
    titulo_->setObjectName(u"titulo"_s);
    titulo_->setProperty("role", u"title"_s);
    subtitulo_ = new QLabel(this);
    subtitulo_->setProperty("role", u"muted"_s);
    textos->addWidget(titulo_);
    textos->addWidget(subtitulo_);
    header->addLayout(textos, 1);
    verLista_ = new QPushButton(u"Ver lista"_s, this);
    verLista_->setObjectName(u"verLista"_s);
    verLista_->setProperty("variant", u"text"_s);
    connect(verLista_, &QPushButton::clicked, this, [this] { provider_->verLista(); });
    header->addWidget(verLista_, 0, Qt::AlignTop);
    auto* cerrar = new QPushButton(AppIcons::close(), this);
    cerrar->setProperty("variant", u"text"_s);
    // Closes with 0, nothing assigned; render uses 1 when the provider is done.
    connect(cerrar, &QPushButton::clicked, this, [this] { finish(0); });
    header->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(header);

    cargando_ = new QLabel(u"Cargando vehículos…"_s, this);
    cargando_->setProperty("role", u"muted"_s);
    cargando_->setAlignment(Qt::AlignCenter);
    col->addWidget(cargando_);

    // List.
    lista_ = new QWidget(this);
    auto* lc = new QVBoxLayout(lista_);
    lc->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(lista_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The upper limit of the list; render raises the minimum towards the same 280 according to the
    // rows, so a short list leaves no gap and a long one scrolls.
    scroll->setMaximumHeight(280);
    scroll_ = scroll;
    auto* filasW = new QWidget(scroll);
    filas_ = new QVBoxLayout(filasW);
    filas_->setContentsMargins(0, 0, 0, 0);
    filas_->setSpacing(AppTheme::kSpaceS);
    scroll->setWidget(filasW);
    lc->addWidget(scroll);
    auto* registrar = new QPushButton(u"Registrar nuevo vehículo"_s, lista_);
    registrar->setObjectName(u"registrarNuevo"_s);
    registrar->setProperty("variant", u"secondary"_s);
    registrar->setMinimumHeight(44);
    // Clears the inputs before nuevo, since render leaves them alone and the texts of the last
    // vehicle edited would otherwise stay in the new form.
    connect(registrar, &QPushButton::clicked, this, [this] {
        marca_->clear();
        color_->clear();
        placa_->clear();
        notas_->clear();
        provider_->nuevo();
    });
    lc->addWidget(registrar);
    col->addWidget(lista_);

    // Form.
    form_ = new QWidget(this);
    auto* g = new QGridLayout(form_);
    g->setContentsMargins(0, 0, 0, 0);
    g->setHorizontalSpacing(AppTheme::kSpaceS);
    marca_ = IdentificarClientePiezas::campo(form_, u"marcaModelo"_s, u"Ej. Ford Fusion, Toyota Yaris, Hilux"_s);
    color_ = IdentificarClientePiezas::campo(form_, u"color"_s, u"Ej. Gris, Blanco, Rojo"_s);
    placa_ = IdentificarClientePiezas::campo(form_, u"placa"_s, u"Ej. XHN-962-C"_s);
    // Turns the plate to capitals while it is typed. setText does not emit textEdited, so this
    // does not call itself, but it sends the caret to the end, so the position is kept and
    // restored.
    connect(placa_, &QLineEdit::textEdited, this, [this](const QString& x) {
        // Text already in capitals is left untouched, which spares the field a needless rewrite
        // and keeps its undo history.
        if (x == x.toUpper()) return;
        const int pos = placa_->cursorPosition();
        placa_->setText(x.toUpper());
        placa_->setCursorPosition(pos);
    });
    errorMarca_ = errorDeCampo(form_, u"errorMarca"_s);
    errorColor_ = errorDeCampo(form_, u"errorColor"_s);
    // The error goes as soon as its field is typed in, without a trip through the provider. The
    // state is not changed by this, so what render shows still depends on the provider.
    connect(marca_, &QLineEdit::textEdited, errorMarca_, &QWidget::hide);
    connect(color_, &QLineEdit::textEdited, errorColor_, &QWidget::hide);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Vehículo (Marca y Modelo) *"_s, form_), 0, 0, 1, 2);
    g->addWidget(marca_, 1, 0, 1, 2);
    g->addWidget(errorMarca_, 2, 0, 1, 2);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Color *"_s, form_), 3, 0);
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Placa (opcional)"_s, form_), 3, 1);
    g->addWidget(color_, 4, 0);
    g->addWidget(placa_, 4, 1);
    g->addWidget(errorColor_, 5, 0);
    tipo_ = new QComboBox(form_);
    tipo_->setObjectName(u"tipoTamano"_s);
    // The readable size is shown and the key travels as data, so changing a label does not affect
    // what is saved.
    for (const QString& k : kTipos) tipo_->addItem(ClienteVehiculo::tamanoLegibleDe(k), k);
    // activated fires only for a choice made by the user, so the setCurrentIndex in render does
    // not come back here as a change.
    connect(tipo_, &QComboBox::activated, this,
            [this](int i) { provider_->setTipoTamano(tipo_->itemData(i).toString()); });
    g->addWidget(IdentificarClientePiezas::etiqueta(u"Tipo de Carrocería (Afecta tarifa del paquete)"_s, form_), 6, 0, 1, 2);
    g->addWidget(tipo_, 7, 0, 1, 2);

    auto* tapetes = new QWidget(form_);
    tapetes->setProperty("card", true);
    auto* tr = new QHBoxLayout(tapetes);
    auto* iconoTapetes = new UiIcono(AppGlyphs::sparkles(), 18, tapetes);
    iconoTapetes->setColor(QColor::fromRgba(AppTheme::kPrimaryBlue));
    tr->addWidget(iconoTapetes, 0, Qt::AlignTop);
    auto* tt = new QLabel(u"Número de tapetes\nPara control y devolución"_s, tapetes);
    // Wraps on a phone, so the stepper beside it stays in the sheet.
    tt->setWordWrap(true);
    tr->addWidget(tt, 1);
    menos_ = new QPushButton(tapetes);
    mas_ = new QPushButton(tapetes);
    menos_->setObjectName(u"menosTapetes"_s);
    mas_->setObjectName(u"masTapetes"_s);
    menos_->setIcon(AppIcons::icon(AppGlyphs::minus(), QColor::fromRgba(AppTheme::kInk), 18));
    mas_->setIcon(AppIcons::icon(AppGlyphs::plus(), QColor::fromRgba(AppTheme::kInk), 18));
    numero_ = new QLabel(tapetes);
    numero_->setObjectName(u"numeroTapetes"_s);
    numero_->setFont(t.font(16, QFont::Bold));
    // Reserves room for two digits, so the buttons hardly shift between 9 and 10.
    numero_->setMinimumWidth(28);
    numero_->setAlignment(Qt::AlignCenter);
    for (QPushButton* b : {menos_, mas_}) {
        b->setIconSize(QSize(18, 18));
        b->setFixedSize(36, 36);
        b->setProperty("variant", u"secondary"_s);
    }
    tr->addWidget(menos_);
    tr->addWidget(numero_);
    tr->addWidget(mas_);
    sinTapetes_ = new UiChipFiltro(u"Sin tapetes"_s, tapetes);
    sinTapetes_->setObjectName(u"sinTapetes"_s);
    sinTapetes_->setCheckable(true);
    tr->addWidget(sinTapetes_);
    // Both buttons send a new total worked out from the state, not from the label. The limits are
    // kept by render, which disables each button at its end of the range.
    connect(menos_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        provider_->setNumeroTapetes(provider_->state().numeroTapetes - 1);
    });
    connect(mas_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        provider_->setNumeroTapetes(provider_->state().numeroTapetes + 1);
    });
    // toggled also fires when code changes the chip, which is why render blocks its signals while
    // setting it.
    connect(sinTapetes_, &QPushButton::toggled, this, [this](bool on) { provider_->setSinTapetes(on); });
    g->addWidget(tapetes, 8, 0, 1, 2);

    g->addWidget(IdentificarClientePiezas::etiqueta(u"Notas / Observaciones previas (opcional)"_s, form_), 9, 0, 1, 2);
    notas_ = new QPlainTextEdit(form_);
    notas_->setObjectName(u"notas"_s);
    notas_->setPlaceholderText(u"Ej. Rayón previo en puerta, no mojar motor, etc."_s);
    // Room for two lines of text plus 20 pixels for the frame and margins: with a line spacing of
    // 17 the box is 54 high.
    notas_->setFixedHeight(QFontMetrics(notas_->font()).lineSpacing() * 2 + 20);
    // Set once, when the modal is built. Later the notes change through typing, the edit button or
    // the button for a new vehicle.
    notas_->setPlainText(provider_->notasIniciales());
    g->addWidget(notas_, 10, 0, 1, 2);
    foto_ = new VehiculoPhotoPicker(form_);
    connect(foto_, &VehiculoPhotoPicker::fotoElegida, this,
            [this](std::optional<QString> r) { provider_->setFotoVehiculo(std::move(r)); });
    g->addWidget(foto_, 11, 0, 1, 2);
    // Created without a text, as render gives it one for each state.
    guardar_ = new UiBoton(QString(), UiEstilo::Variante::primary, form_);
    guardar_->setIcono(AppGlyphs::check());
    guardar_->setObjectName(u"guardarVehiculo"_s);
    guardar_->setMinimumHeight(46);
    connect(guardar_, &QPushButton::clicked, this, [this] { guardar(); });
    g->addWidget(guardar_, 12, 0, 1, 2);
    col->addWidget(form_);
    col->addStretch(1);

    // Connected first, so that whatever abrir changes is drawn. The render before it hides the
    // parts that do not belong to the initial state.
    connect(provider_.get(), &SelectorVehiculoProvider::changed, this, &SelectorVehiculoModal::render);
    render();
    provider_->abrir();
}

SelectorVehiculoModal::~SelectorVehiculoModal() = default;

// Redraws all but the text inputs, whose contents and carets must survive changes such as a step
// in the number of mats.
void SelectorVehiculoModal::render() {
    const SelectorVehiculoState& s = provider_->state();
    if (s.cerrado) {
        // A later changed signal finds the modal already finished and does nothing more.
        if (!isFinished()) finish(1);
        return;
    }
    // Editing also uses the form, so it is tested before mostrarFormulario; in the other order its
    // title would read as a new vehicle.
    titulo_->setText(s.vehiculoEditando ? u"Editar Vehículo"_s
                     : s.mostrarFormulario ? u"Registrar Vehículo"_s
                                           : u"Vehículos del Cliente"_s);
    subtitulo_->setText(telefono_ && !telefono_->isEmpty() ? u"Cliente: "_s + *telefono_ : u"Asigna el auto al ticket"_s);
    // Going back to the list makes sense only from the form and with at least one vehicle to show.
    verLista_->setVisible(s.mostrarFormulario && !s.vehiculos.isEmpty());
    cargando_->setVisible(s.cargando);
    // Loading hides both parts; after it exactly one of list and form is visible.
    lista_->setVisible(!s.cargando && !s.mostrarFormulario);
    form_->setVisible(!s.cargando && s.mostrarFormulario);

    errorMarca_->setVisible(s.errorMarca.has_value());
    errorMarca_->setText(s.errorMarca.value_or(QString()));
    errorColor_->setVisible(s.errorColor.has_value());
    errorColor_->setText(s.errorColor.value_or(QString()));
    // A type not among the keys gives -1 and leaves the current selection, instead of emptying the
    // combo.
    const int i = tipo_->findData(s.tipoTamano);
    if (i >= 0) tipo_->setCurrentIndex(i);
    numero_->setText(QString::number(s.numeroTapetes));
    // With "Sin tapetes" on, the number and its buttons have no meaning and only the chip remains.
    for (QWidget* w : {static_cast<QWidget*>(menos_), static_cast<QWidget*>(mas_), static_cast<QWidget*>(numero_)})
        w->setVisible(!s.sinTapetes);
    // Keeps the stepper between 1 and 10: at 1 the minus is off, at 10 the plus is off, and at 5
    // both work.
    menos_->setEnabled(s.numeroTapetes > 1);
    mas_->setEnabled(s.numeroTapetes < 10);
    {
        // Without the blocker, setting the chip from the state would emit toggled and call the
        // provider from inside its own change.
        const QSignalBlocker b(sinTapetes_);
        sinTapetes_->setChecked(s.sinTapetes);
    }
    foto_->setFoto(s.fotoVehiculo, std::nullopt);
    guardar_->setEnabled(!s.guardando);
    guardar_->setOcupado(s.guardando);
    guardar_->setText(s.guardando            ? u"Guardando…"_s
                      : s.vehiculoEditando ? u"Guardar Cambios"_s
                                           : u"Asignar vehículo"_s);

    // The rows are rebuilt from nothing on each render. Emptying comes before the early return, so
    // a hidden list holds no rows of an earlier state.
    IdentificarClientePiezas::vaciar(filas_);
    if (s.mostrarFormulario || s.cargando) return;
    // Asked once per render; the row whose id matches the ticket's vehicle is passed on as the
    // selected one.
    const std::optional<ClienteVehiculo> enTicket = provider_->enTicket();
    for (const ClienteVehiculo& v : s.vehiculos) {
        QString detalle = v.tamanoLegible();
        // A missing or blank plate leaves out its part. With plate ABC-1 and 4 mats the size is
        // followed by " · Placa: ABC-1 · 4 tapetes".
        if (v.placa && !v.placa->isEmpty()) detalle += u" · Placa: "_s + *v.placa;
        detalle += u" · "_s + QString::number(v.numeroTapetesDefault) + u" tapetes"_s;
        auto* fila = new QWidget(filas_->parentWidget());
        auto* fr = new QHBoxLayout(fila);
        fr->setContentsMargins(0, 0, 0, 0);
        auto* boton = IdentificarClientePiezas::fila(AppGlyphs::car(), v.marcaModelo + u" · "_s + v.color, detalle,
                                                     enTicket && enTicket->id == v.id, fila, 12, QString(),
                                                     IdentificarClientePiezas::Final::chevron);
        boton->setObjectName(u"vehiculo_"_s + v.id);
        // The vehicle is captured by copy: v refers into the provider's list, which may have
        // changed by the time of the click.
        connect(boton, &QPushButton::clicked, this, [this, v] {
            Haptics::selection();
            provider_->asignar(v);
        });
        fr->addWidget(boton, 1);
        auto* editar = new QPushButton(fila);
        editar->setIcon(AppIcons::icon(AppGlyphs::edit(), QColor::fromRgba(AppTheme::kPrimaryBlue), 18));
        editar->setIconSize(QSize(18, 18));
        editar->setObjectName(u"editar_"_s + v.id);
        editar->setToolTip(u"Editar vehículo"_s);
        editar->setProperty("variant", u"text"_s);
        // Fills the inputs before editar for the same reason the new-vehicle button clears them:
        // the form that appears shows whatever they hold. A missing plate or note becomes an empty
        // text, so nothing of another vehicle remains.
        connect(editar, &QPushButton::clicked, this, [this, v] {
            marca_->setText(v.marcaModelo);
            color_->setText(v.color);
            placa_->setText(v.placa.value_or(QString()));
            notas_->setPlainText(v.notas.value_or(QString()));
            provider_->editar(v);
        });
        fr->addWidget(editar);
        filas_->addWidget(fila);
    }
    // Adds up the wanted heights of the rows, with one spacing for each. Three rows of 60 with a
    // spacing of 8 make 204, which becomes the minimum; ten make 680, which is cut to 280 and
    // scrolls.
    int alto = 0;
    // Items of the layout that hold no widget count for nothing, and an empty list gives a minimum
    // of 0.
    for (int i = 0; i < filas_->count(); ++i)
        if (QWidget* w = filas_->itemAt(i)->widget()) alto += w->sizeHint().height() + filas_->spacing();
    scroll_->setMinimumHeight(std::min(280, alto));
}

// Gathers only what the provider does not have yet. The body type, the mats and the photo reached
// it through their own setters as they changed.
QCoro::Task<> SelectorVehiculoModal::guardar() {
    // The texts are copied before the wait, so typing while the save runs does not alter what is
    // saved.
    FormularioVehiculo f{marca_->text(), color_->text(), placa_->text(), notas_->toPlainText()};
    // A successful save can close the modal through render, so no member is used after this wait.
    // Field errors come back through the state.
    co_await provider_->guardar(std::move(f));
}

// Returns when the modal has closed, or at once without a client in the session. It gives no
// result back: callers see the effect in the cart.
QCoro::Task<> SelectorVehiculoModal::show(QWidget* posicion, AppContainer& container, std::optional<QString> idCliente,
                                          std::optional<QString> telefono) {
    backendkit::BackendClient* client = SessionRoutes::session().client;
    if (!client) co_return;
    // Created without a parent and handed to presentAdaptive; it is not touched after the wait,
    // when it may no longer exist.
    auto* body = new SelectorVehiculoModal(container, *client, std::move(idCliente), std::move(telefono));
    AdaptiveOptions o;
    o.dialogMaxWidth = 560;
    co_await presentAdaptive(posicion, body, o);
}
