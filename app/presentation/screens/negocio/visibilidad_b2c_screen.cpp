/*
 * Lets a business choose what its home-delivery catalogue shows, with a master switch, two bulk
 * buttons, and a switch and hours per category and product. The data lives in the provider; its
 * changed signal runs render(), which picks the loading, error or loaded page and has
 * renderFilas() rebuild the row models. User actions go the other way: delegate signals reach
 * alInterruptor() or alHorario(), which start a provider change through onError(). Open
 * categories, the selected tile and the width mode belong to the screen and are kept across
 * rebuilds.
 */
#include "presentation/screens/negocio/visibilidad_b2c_screen.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtCore/QPropertyAnimation>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/negocio/negocio_estilo.h"
#include "presentation/providers/negocio/visibilidad_b2c_provider.h"
#include "presentation/screens/negocio/fila_visibilidad_delegate.h"
#include "presentation/screens/negocio/filas_visibilidad_model.h"
#include "presentation/screens/negocio/modal_horario_disponibilidad.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// Serves as the id of the group of products without a category, so expandidas_ and seleccion_ can
// hold it like a real category id.
const QString kSinCategoria = QString::fromLatin1(FilasVisibilidadModel::kSinCategoria);

// Rows carry their own open and selected state, set in renderFilas(), and taps arrive through the
// delegate's signals, so Qt's selection and focus are switched off.
QListView* lista(const QString& nombre, FilasVisibilidadModel* modelo, FilaVisibilidadDelegate* delegado,
                 QWidget* parent) {
    auto* v = new QListView(parent);
    v->setObjectName(nombre);
    v->setModel(modelo);
    v->setItemDelegate(delegado);
    v->setFrameShape(QFrame::NoFrame);
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setFocusPolicy(Qt::NoFocus);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setUniformItemSizes(false);
    v->setMouseTracking(false);
    v->viewport()->setAutoFillBackground(false);
    return v;
}

QPushButton* masivo(const QString& texto, const QString& nombre, QWidget* parent) {
    auto* b = new UiBoton(texto, UiEstilo::Variante::tonal, parent);
    b->setTamano(UiEstilo::Tamano::small);
    b->setObjectName(nombre);
    b->setMinimumHeight(42);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

}  // namespace

VisibilidadB2cScreen::VisibilidadB2cScreen(VisibilidadB2cProvider& visibilidad, std::optional<QString> idNegocio,
                                           QWidget* parent)
    : QWidget(parent), v_(visibilidad), idNegocio_(std::move(idNegocio)) {
    setObjectName(u"VisibilidadB2cScreen"_s);
    UiEstilo::pagina(this);
    const AppTheme& t = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppBarVolver(u"Catálogo a Domicilio"_s, [this] { Navigator::navigatorKey()->popPage(this); }, this));

    paginas_ = new QStackedWidget(this);
    raiz->addWidget(paginas_, 1);

    // 0: loading.
    paginas_->addWidget(negocio_estilo::paginaEspera(u"cargandoCatalogo"_s, paginas_));

    // 1: the load failed.
    paginas_->addWidget(negocio_estilo::paginaError(u"errorCatalogo"_s, u"No se pudo cargar el catálogo"_s, &errorTexto_,
                                                    [this] {
                                                        if (idNegocio_) v_.cargar(*idNegocio_);
                                                    },
                                                    paginas_));

    // 2: loaded.
    auto* cargado = new QWidget(paginas_);
    auto* col = new QVBoxLayout(cargado);
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(10);
    cabecera_ = new UiSuperficie({}, {}, 14, cargado);
    cabecera_->setObjectName(u"cabeceraMaestra"_s);
    auto* filaMaestra = new QHBoxLayout(cabecera_);
    filaMaestra->setContentsMargins(14, 12, 14, 12);
    filaMaestra->setSpacing(12);
    iconoMaestro_ = new UiIcono(AppGlyphs::bike(), 20, cabecera_);
    iconoMaestro_->setFixedSize(40, 40);
    filaMaestra->addWidget(iconoMaestro_, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* tituloMaestro = new QLabel(u"Vender a domicilio"_s, cabecera_);
    tituloMaestro->setFont(t.font(15, QFont::Bold));
    textos->addWidget(tituloMaestro);
    auto* lineaMaestra =
        new QLabel(u"Interruptor maestro: si lo apagas, tu negocio no aparece en la app de cliente."_s, cabecera_);
    lineaMaestra->setWordWrap(true);
    UiEstilo::rol(lineaMaestra, UiEstilo::Rol::muted);
    textos->addWidget(lineaMaestra);
    filaMaestra->addLayout(textos, 1);
    maestro_ = new ToggleSwitch(cabecera_);
    maestro_->setObjectName(u"interruptorMaestro"_s);
    // The click is just a request; render() sets the switch from the state, so the position
    // follows the provider's value.
    connect(maestro_, &ToggleSwitch::toggleRequested, this, [this](bool v) {
        if (!idNegocio_) return;
        const QString id = *idNegocio_;
        VisibilidadB2cProvider* p = &v_;
        // The lambda holds the provider and copies, not this, so a change under way does not
        // depend on the page staying open.
        onError([p, id, v] { return p->toggleNegocio(id, v); });
    });
    filaMaestra->addWidget(maestro_, 0, Qt::AlignVCenter);
    auto* margenCabecera = new QHBoxLayout;
    margenCabecera->setContentsMargins(16, 0, 16, 0);
    margenCabecera->addWidget(cabecera_);
    col->addLayout(margenCabecera);

    masivos_ = new QWidget(cargado);
    auto* filaMasivos = new QHBoxLayout(masivos_);
    filaMasivos->setContentsMargins(16, 0, 16, 0);
    filaMasivos->setSpacing(10);
    mostrarTodos_ = masivo(u"Mostrar todos"_s, u"mostrarTodos"_s, masivos_);
    ocultarTodos_ = masivo(u"Ocultar todos"_s, u"ocultarTodos"_s, masivos_);
    for (auto [boton, valor] : {std::pair{mostrarTodos_, true}, std::pair{ocultarTodos_, false}}) {
        const bool publicado = valor;
        connect(boton, &QPushButton::clicked, this, [this, publicado] {
            // Checks the state again besides the buttons being disabled in render(): a bulk change
            // needs the master switch on and a business id.
            if (!v_.state().b2cHabilitado || !idNegocio_) return;
            const QString id = *idNegocio_;
            VisibilidadB2cProvider* p = &v_;
            onError([p, id, publicado] { return p->aplicarATodos(id, publicado); });
        });
        filaMasivos->addWidget(boton, 1);
    }
    efectoMasivos_ = new QGraphicsOpacityEffect(masivos_);
    efectoMasivos_->setOpacity(1.0);
    masivos_->setGraphicsEffect(efectoMasivos_);
    col->addWidget(masivos_);

    catalogo_ = new QWidget(cargado);
    auto* colCatalogo = new QVBoxLayout(catalogo_);
    colCatalogo->setContentsMargins(0, 0, 0, 0);
    modeloTelefono_ = new FilasVisibilidadModel(this);
    modeloCategorias_ = new FilasVisibilidadModel(this);
    modeloProductos_ = new FilasVisibilidadModel(this);
    // Delegate signals carry a row number but no model, so each list has its own delegate and each
    // connection below knows which model the row belongs to.
    auto* delegadoTelefono = new FilaVisibilidadDelegate(false, this);
    auto* delegadoTiles = new FilaVisibilidadDelegate(true, this);
    auto* delegadoProductos = new FilaVisibilidadDelegate(true, this);
    listaTelefono_ = lista(u"listaTelefono"_s, modeloTelefono_, delegadoTelefono, catalogo_);
    colCatalogo->addWidget(listaTelefono_);
    // The phone list and this wide body share one column; renderFilas() shows one of them and
    // fills that one's models.
    auto* ancho = anchoCuerpo_ = new QWidget(catalogo_);
    auto* filaAncha = new QHBoxLayout(ancho);
    filaAncha->setContentsMargins(8, 0, 0, 0);
    filaAncha->setSpacing(0);
    listaCategorias_ = lista(u"listaCategorias"_s, modeloCategorias_, delegadoTiles, ancho);
    listaCategorias_->setFixedWidth(320);
    filaAncha->addWidget(listaCategorias_);
    auto* divisor = new QFrame(ancho);
    divisor->setProperty("divider", true);
    divisor->setFixedWidth(1);
    filaAncha->addWidget(divisor);
    // Index 0 is the product list and 1 the empty notice; renderFilas() switches by these numbers.
    derecha_ = new QStackedWidget(ancho);
    listaProductos_ = lista(u"listaProductos"_s, modeloProductos_, delegadoProductos, derecha_);
    derecha_->addWidget(listaProductos_);
    sinProductos_ = new QLabel(u"Sin productos en esta categoría"_s, derecha_);
    sinProductos_->setObjectName(u"sinProductos"_s);
    sinProductos_->setAlignment(Qt::AlignCenter);
    UiEstilo::rol(sinProductos_, UiEstilo::Rol::muted);
    derecha_->addWidget(sinProductos_);
    filaAncha->addWidget(derecha_, 1);
    colCatalogo->addWidget(ancho);
    ancho->hide();
    efectoCatalogo_ = new QGraphicsOpacityEffect(catalogo_);
    efectoCatalogo_->setOpacity(1.0);
    catalogo_->setGraphicsEffect(efectoCatalogo_);
    col->addWidget(catalogo_, 1);
    paginas_->addWidget(cargado);

    // Phone: a tap on a card opens or closes it; wide: a tap on a tile selects it.
    connect(delegadoTelefono, &FilaVisibilidadDelegate::tocada, this, [this](int fila) {
        const FilaVisibilidad* f = modeloTelefono_->fila(fila);
        if (!f || f->tipo != FilaVisibilidad::Tipo::categoria) return;
        // Kept by id and not by row, since row numbers shift when a card opens and the model is
        // refilled after each change.
        if (expandidas_.contains(f->id)) expandidas_.remove(f->id);
        else expandidas_.insert(f->id);
        renderFilas();
    });
    connect(delegadoTelefono, &FilaVisibilidadDelegate::interruptor, this,
            [this](int fila, bool v) { alInterruptor(modeloTelefono_, fila, v); });
    connect(delegadoTelefono, &FilaVisibilidadDelegate::horario, this,
            [this](int fila) { alHorario(modeloTelefono_, fila); });
    connect(delegadoTiles, &FilaVisibilidadDelegate::tocada, this, [this](int fila) {
        const FilaVisibilidad* f = modeloCategorias_->fila(fila);
        if (!f) return;
        // Storing the id keeps the choice across a rebuild for as long as that group exists.
        seleccion_ = f->id;
        renderFilas();
    });
    connect(delegadoTiles, &FilaVisibilidadDelegate::interruptor, this,
            [this](int fila, bool v) { alInterruptor(modeloCategorias_, fila, v); });
    connect(delegadoTiles, &FilaVisibilidadDelegate::horario, this,
            [this](int fila) { alHorario(modeloCategorias_, fila); });
    connect(delegadoProductos, &FilaVisibilidadDelegate::interruptor, this,
            [this](int fila, bool v) { alInterruptor(modeloProductos_, fila, v); });
    connect(delegadoProductos, &FilaVisibilidadDelegate::horario, this,
            [this](int fila) { alHorario(modeloProductos_, fila); });

    connect(&v_, &VisibilidadB2cProvider::changed, this, &VisibilidadB2cScreen::render);
    // Must be set before the first render(), because renderFilas() picks the phone or wide body
    // from it. resizeEvent() corrects it if the width then crosses the breakpoint.
    ancho_ = Breakpoints::isWide(width());
    render();
    // Loaded after the first frame, for the profile's business.
    QTimer::singleShot(0, this, [this] {
        // With this as the timer's context the call is dropped if the page is destroyed first;
        // without a business id nothing is loaded.
        if (idNegocio_) v_.cargar(*idNegocio_);
    });
}

void VisibilidadB2cScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool ancho = Breakpoints::isWide(width());
    // Rows are rebuilt on crossing the breakpoint, not on each resize step. ancho_ is stored even
    // before the load ends, when renderFilas() returns at once, so the first loaded render()
    // already has the right body.
    if (ancho == ancho_) return;
    ancho_ = ancho;
    renderFilas();
}

void VisibilidadB2cScreen::fundir(QGraphicsOpacityEffect* efecto, double hacia) {
    // The comparison is relative and so unfit for a target of 0; the callers pass 0.4, 0.5 and
    // 1.0.
    if (qFuzzyCompare(efecto->opacity(), hacia)) return;
    // No start value is set, so the fade begins at the current opacity: one reversed at 0.7 goes
    // from 0.7 back to 1.0 without a jump.
    auto* a = new QPropertyAnimation(efecto, "opacity", efecto);
    a->setDuration(150);
    a->setEndValue(hacia);
    a->start(QAbstractAnimation::DeleteWhenStopped);
}

void VisibilidadB2cScreen::render() {
    const VisibilidadB2cState& s = v_.state();
    switch (s.status) {
    case VisibilidadB2cStatus::initial:
    case VisibilidadB2cStatus::loading:
        paginas_->setCurrentIndex(0);
        return;
    case VisibilidadB2cStatus::error:
        // errorTexto_ is the label paginaError() handed back. It shows when the state has a text;
        // otherwise the title and retry button stand alone.
        errorTexto_->setText(s.error.value_or(QString()));
        errorTexto_->setVisible(s.error.has_value());
        paginas_->setCurrentIndex(1);
        return;
    case VisibilidadB2cStatus::loaded:
        break;
    }
    paginas_->setCurrentIndex(2);
    const bool on = s.b2cHabilitado;
    maestro_->setOn(on);
    // Blue while delivery sales are on, grey with a lock while off.
    iconoMaestro_->setSimbolo(on ? AppGlyphs::bike() : AppGlyphs::lock());
    iconoMaestro_->setColor(on ? QColor::fromRgba(AppPalette::kBlue700) : QColor::fromRgba(AppPalette::kSlate600));
    iconoMaestro_->setDisco(QColor::fromRgba(on ? AppPalette::kBlue100 : AppPalette::kSlate200), 40);
    cabecera_->setColores(QColor::fromRgba(on ? AppPalette::kBlue50 : AppPalette::kSlate100),
                          QColor::fromRgba(on ? AppPalette::kBlue100 : AppPalette::kSlate200));
    mostrarTodos_->setEnabled(on);
    ocultarTodos_->setEnabled(on);
    // render() runs on each provider change, so the last shown value is kept and a fade starts
    // when it differs. Off gives 0.4 for the buttons and 0.5 for the catalogue, whose lists are
    // dimmed but not disabled here.
    if (on != habilitadoMostrado_) {
        habilitadoMostrado_ = on;
        fundir(efectoMasivos_, on ? 1.0 : 0.4);
        fundir(efectoCatalogo_, on ? 1.0 : 0.5);
    }
    renderFilas();
}

void VisibilidadB2cScreen::renderFilas() {
    const VisibilidadB2cState& s = v_.state();
    // resizeEvent() can call this before there is data; the models are left alone then.
    if (s.status != VisibilidadB2cStatus::loaded) return;
    // Products by category once, in held order.
    QHash<QString, QList<const Producto*>> porCategoria;
    // Both groupings hold pointers into s.productos, meant to last while this method runs; the
    // rows given to the models are built from field values and keep none of them.
    QList<const Producto*> sinCategoria;
    for (const Producto& p : s.productos) {
        if (p.idCategoria) porCategoria[*p.idCategoria].append(&p);
        else sinCategoria.append(&p);
    }
    struct Grupo {
        FilaVisibilidad cabecera;
        // Points into porCategoria, sinCategoria or kNinguno. The hash must not grow once groups
        // are being built, as an insert could move its lists.
        const QList<const Producto*>* productos;
    };
    QList<Grupo> grupos;
    // Static, so a category without products can point at a list that outlives the loop; it still
    // gets its card, with a count of 0.
    static const QList<const Producto*> kNinguno;
    for (const Categoria& c : s.categorias) {
        const auto it = porCategoria.constFind(c.idCategoria);
        const QList<const Producto*>* ps = it == porCategoria.cend() ? &kNinguno : &*it;
        FilaVisibilidad f{.tipo = FilaVisibilidad::Tipo::categoria, .id = c.idCategoria, .nombre = c.nombre,
                          .publicado = c.publicadoB2c, .conteo = static_cast<int>(ps->size())};
        grupos.append({f, ps});
    }
    // This group has no category record behind it: it comes last, counts as published, and its
    // flag makes alInterruptor() and alHorario() ignore its header.
    if (!sinCategoria.isEmpty()) {
        FilaVisibilidad f{.tipo = FilaVisibilidad::Tipo::categoria, .id = kSinCategoria, .nombre = u"Sin categoría"_s,
                          .publicado = true, .conteo = static_cast<int>(sinCategoria.size()), .sinCategoria = true};
        grupos.append({f, &sinCategoria});
    }
    auto filaProducto = [](const Producto* p, const FilaVisibilidad& cabecera) {
        // A product in a hidden category keeps its own switch value and is dimmed: category off
        // and product on gives publicado true with atenuada true. Products without a category are
        // not dimmed.
        return FilaVisibilidad{.tipo = FilaVisibilidad::Tipo::producto, .id = p->id, .nombre = p->nombre,
                               .publicado = p->publicadoB2c, .atenuada = !cabecera.sinCategoria && !cabecera.publicado};
    };

    // Only the shown body counts for the page's width.
    listaTelefono_->setVisible(!ancho_);
    anchoCuerpo_->setVisible(ancho_);
    if (!ancho_) {
        QList<FilaVisibilidad> filas;
        for (Grupo& g : grupos) {
            // An empty category is shown closed even with its id in expandidas_, so it opens by
            // itself once it has products.
            g.cabecera.expandida = expandidas_.contains(g.cabecera.id) && !g.productos->isEmpty();
            filas.append(g.cabecera);
            if (!g.cabecera.expandida) continue;
            for (const Producto* p : *g.productos) filas.append(filaProducto(p, g.cabecera));
            // An open group has at least one product, so the last row is a product and not the
            // header: with three, the rows are header, p1, p2, p3, and p3 gets the mark.
            filas.last().ultimaDeGrupo = true;
        }
        modeloTelefono_->setFilas(std::move(filas));
        return;
    }
    // The selection: the last tapped tile while it exists, else the first group.
    bool existe = false;
    for (const Grupo& g : grupos) existe = existe || (seleccion_ && g.cabecera.id == *seleccion_);
    // If the selected category vanished in a reload, the first group takes over; with no groups
    // the selection becomes empty.
    if (!existe) seleccion_ = grupos.isEmpty() ? std::nullopt : std::optional(grupos.first().cabecera.id);
    QList<FilaVisibilidad> tiles;
    QList<FilaVisibilidad> productos;
    for (Grupo& g : grupos) {
        g.cabecera.seleccionada = seleccion_ && g.cabecera.id == *seleccion_;
        tiles.append(g.cabecera);
        if (!g.cabecera.seleccionada) continue;
        for (const Producto* p : *g.productos) productos.append(filaProducto(p, g.cabecera));
    }
    modeloCategorias_->setFilas(std::move(tiles));
    // Chosen before productos is moved into the model, after which its contents can no longer be
    // relied on.
    derecha_->setCurrentIndex(productos.isEmpty() ? 1 : 0);
    modeloProductos_->setFilas(std::move(productos));
}

// Starts a change without waiting for it: the task is dropped and QCoro lets the coroutine run on.
// Callers get no result back; a failure ends in the message below.
void VisibilidadB2cScreen::onError(std::function<QCoro::Task<>()> cambio) {
    QPointer<VisibilidadB2cScreen> self(this);
    // This lambda must capture nothing: parameters live in the coroutine frame, while captures
    // would die with the temporary lambda once the coroutine first suspends. c stays in the frame
    // as well, keeping the change's own captures alive until it ends.
    [](std::function<QCoro::Task<>()> c, QPointer<VisibilidadB2cScreen> pantalla) -> QCoro::Task<> {
        try {
            co_await c();
        } catch (const std::exception&) {
            // pantalla is null once the page is destroyed, and a hidden page gives no message
            // either.
            if (pantalla && pantalla->isVisible())
                FloatingMessages::error(u"No se pudo guardar el cambio. Intenta de nuevo."_s, 4000);
        }
    }(std::move(cambio), self);
}

void VisibilidadB2cScreen::alInterruptor(FilasVisibilidadModel* modelo, int fila, bool publicado) {
    const FilaVisibilidad* f = modelo->fila(fila);
    if (!f || f->sinCategoria) return;
    // f points into the model, whose rows renderFilas() replaces when the provider changes, so the
    // id is copied out first.
    const QString id = f->id;
    VisibilidadB2cProvider* p = &v_;
    if (f->tipo == FilaVisibilidad::Tipo::categoria)
        onError([p, id, publicado] { return p->toggleCategoria(id, publicado); });
    else
        onError([p, id, publicado] { return p->toggleProducto(id, publicado); });
}

void VisibilidadB2cScreen::alHorario(FilasVisibilidadModel* modelo, int fila) {
    const FilaVisibilidad* f = modelo->fila(fila);
    if (!f || f->sinCategoria) return;
    mostrarModalHorarios(f->id, f->tipo == FilaVisibilidad::Tipo::producto);
}

QCoro::Task<> VisibilidadB2cScreen::mostrarModalHorarios(QString id, bool producto) {
    QString nombre, inicio, fin;
    QList<int> dias;
    bool hallado = false;
    // The values are copied out before the dialog opens; the state may change while it is up, so s
    // is not used after the await.
    const VisibilidadB2cState& s = v_.state();
    if (producto) {
        for (const Producto& p : s.productos)
            if (p.id == id) {
                nombre = p.nombre, dias = p.diasDisponible, inicio = p.horaDisponibleInicio, fin = p.horaDisponibleFin;
                hallado = true;
            }
    } else {
        for (const Categoria& c : s.categorias)
            if (c.idCategoria == id) {
                nombre = c.nombre, dias = c.diasDisponible, inicio = c.horaDisponibleInicio, fin = c.horaDisponibleFin;
                hallado = true;
            }
    }
    // A row can be older than the state; without a matching record no dialog opens.
    if (!hallado) co_return;
    QPointer<VisibilidadB2cScreen> self(this);
    // The dialog is given the window as parent and may be destroyed during the wait, so its
    // pointer is checked along with the page's before the chosen hours are read.
    QPointer<ModalHorarioDisponibilidad> modal = new ModalHorarioDisponibilidad(nombre, dias, inicio, fin, window());
    const int r = co_await Navigator::navigatorKey()->showDialog(modal.data());
    if (!self || !modal || r != QDialog::Accepted) co_return;
    const QList<int> nuevos = modal->dias();
    const QString a = modal->inicio(), b = modal->fin();
    VisibilidadB2cProvider* p = &v_;
    if (producto) onError([p, id, nuevos, a, b] { return p->actualizarProductoHorario(id, nuevos, a, b); });
    else onError([p, id, nuevos, a, b] { return p->actualizarCategoriaHorario(id, nuevos, a, b); });
}
