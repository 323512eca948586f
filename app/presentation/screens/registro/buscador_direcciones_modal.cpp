/*
 * Puts a search field over a stack of three pages and shows whatever state the provider holds.
 * Typing goes to the provider, whose changed signal calls render, and render picks the page and
 * rebuilds the rows. A tapped row starts the coroutine seleccionarLugar, which waits for the place
 * and emits terminado with the answer. The back button emits terminado with no value.
 */
#include "presentation/screens/registro/buscador_direcciones_modal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "presentation/providers/registro/buscador_direcciones_provider.h"
#include "presentation/screens/auth/auth_widgets.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estado_vacio.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_fila_lista.h"

using namespace Qt::StringLiterals;

// The provider is a child of this widget and is destroyed with it. The closing render call sets
// the first page, before anything is typed.
BuscadorDireccionesModal::BuscadorDireccionesModal(GeocodingService& geocoding, QWidget* parent)
    : QWidget(parent), provider_(new BuscadorDireccionesProvider(geocoding, this)) {
    setObjectName(u"buscadorDirecciones"_s);
    AuthWidgets::pagina(this);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    columna_ = new QWidget(this);
    outer->addWidget(columna_, 0, Qt::AlignHCenter);
    auto* v = new QVBoxLayout(columna_);
    auto* barra = new QHBoxLayout();
    auto* atras = new IconBtn(AppGlyphs::back(), u"Regresar"_s, 40, columna_);
    atras->setObjectName(u"botonAtras"_s);
    barra->addWidget(atras);
    campo_ = new QLineEdit(columna_);
    campo_->setObjectName(u"campoBusqueda"_s);
    campo_->setPlaceholderText(u"Buscar calle, colonia, negocio o referencia..."_s);
    campo_->setMinimumHeight(40);
    barra->addWidget(campo_, 1);
    auto* limpiar = new UiBoton(QString(), UiEstilo::Variante::text, columna_);
    limpiar->setIcono(AppGlyphs::close());
    limpiar->setAccessibleName(u"Borrar búsqueda"_s);
    limpiar->setToolTip(u"Borrar búsqueda"_s);
    limpiar_ = limpiar;
    limpiar_->setObjectName(u"botonLimpiar"_s);
    barra->addWidget(limpiar_);
    v->addLayout(barra);

    // The pages are chosen by index in render, so the order of adding matters: 0 is the spinner, 1
    // the empty notice, 2 the list of places.
    cuerpo_ = new QStackedWidget(columna_);
    auto* cargando = new QWidget(cuerpo_);
    (new QVBoxLayout(cargando))->addWidget(AuthWidgets::spinner(cargando), 0, Qt::AlignCenter);
    cuerpo_->addWidget(cargando);
    vacio_ = new UiEstadoVacio(AppGlyphs::search(), QString(), QString(), cuerpo_);
    // The label belongs to vacio_; the pointer is kept so that render can change its words.
    vacioTexto_ = vacio_->titulo();
    vacioTexto_->setObjectName(u"textoVacio"_s);
    cuerpo_->addWidget(vacio_);
    // A search answers a handful of places: one row each.
    auto* desplazable = new QScrollArea(cuerpo_);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    lista_ = new QWidget(desplazable);
    lista_->setObjectName(u"listaLugares"_s);
    filas_ = new QVBoxLayout(lista_);
    filas_->setContentsMargins(0, AppTokens::kSpaceXs, 0, AppTokens::kSpaceXs);
    filas_->setSpacing(AppTokens::kSpaceS);
    // This stretch holds the rows at the top and must stay the last item: render clears the list
    // down to it and inserts rows before it.
    filas_->addStretch(1);
    desplazable->setWidget(lista_);
    cuerpo_->addWidget(desplazable);
    v->addWidget(cuerpo_, 1);

    connect(campo_, &QLineEdit::textChanged, provider_, &BuscadorDireccionesProvider::onChanged);
    // Clearing the field fires textChanged, so the provider hears of it the same way as of typing.
    connect(limpiar_, &QPushButton::clicked, campo_, &QLineEdit::clear);
    connect(atras, &QAbstractButton::clicked, this, [this] { emit terminado(std::nullopt); });
    connect(provider_, &BuscadorDireccionesProvider::changed, this, &BuscadorDireccionesModal::render);
    // Focus waits for the next turn of the event loop, after construction is over; with campo_ as
    // context the call is dropped if the field is gone by then.
    QTimer::singleShot(0, campo_, [this] { campo_->setFocus(); });
    render();
}

void BuscadorDireccionesModal::resizeEvent(QResizeEvent*) {
    // A window of 1000 px gets a column of 560, one of 400 px the full 400.
    columna_->setFixedWidth(width() >= 750 ? qMin(560, width()) : width());
}

// The order of the tests matters: loading wins over an empty list, and rows are rebuilt only when
// there are predictions to show. The early returns leave old rows in place on the page that is not
// shown.
void BuscadorDireccionesModal::render() {
    const auto& s = provider_->state();
    limpiar_->setVisible(!s.query.isEmpty());
    if (s.loading) {
        cuerpo_->setCurrentIndex(0);
        return;
    }
    if (s.predictions.isEmpty()) {
        // Two typed characters ask for more; from three on, an empty list means that nothing was
        // found.
        const bool suficiente = s.query.size() >= 3;
        vacio_->setIcono(suficiente ? AppGlyphs::mapPin() : AppGlyphs::search());
        vacioTexto_->setText(suficiente ? u"No encontramos resultados para tu búsqueda"_s
                                        : u"Escribe al menos 3 caracteres para buscar"_s);
        cuerpo_->setCurrentIndex(1);
        return;
    }
    // takeAt hands over the layout item but not the widget in it, so the two are disposed of
    // separately.
    while (filas_->count() > 1) {
        // Later: the tapped row may still be inside its own click.
        QLayoutItem* item = filas_->takeAt(0);
        if (QWidget* w = item->widget()) {
            // Hidden at once, because the deferred deletion would otherwise leave the old row
            // visible among the new ones for a moment.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < s.predictions.size(); ++i) {
        const QJsonObject& p = s.predictions.at(i);
        bool negocio = false;
        // A prediction without a types array yields an empty one, so it gets the map pin and not
        // the shop icon.
        for (const QJsonValue& t : p.value("types"_L1).toArray()) negocio = negocio || t.toString() == u"establishment"_s;
        auto* fila = new UiFilaLista(BuscadorDireccionesProvider::titulo(p), BuscadorDireccionesProvider::subtitulo(p), lista_);
        fila->setObjectName(u"lugar_"_s + QString::number(i));
        fila->setIcono(negocio ? AppGlyphs::store() : AppGlyphs::mapPin());
        fila->setChevron(true);
        // The row remembers its index and not the place; this holds because the rows are rebuilt
        // together with the predictions they point to.
        connect(fila, &UiFilaLista::clicked, this, [this, i] { seleccionarLugar(i); });
        filas_->insertWidget(i, fila);
    }
    cuerpo_->setCurrentIndex(2);
}

// Looks up the chosen prediction and reports the outcome, which may be empty. An index outside the
// current predictions is ignored, and cerrando_ stays set after the first accepted row, so a
// double tap starts a single lookup.
QCoro::Task<> BuscadorDireccionesModal::seleccionarLugar(int fila) {
    QPointer<BuscadorDireccionesModal> self(this);
    const auto& preds = provider_->state().predictions;
    if (fila < 0 || fila >= preds.size() || cerrando_) co_return;
    cerrando_ = true;
    const std::optional<QJsonObject> r = co_await provider_->seleccionarLugar(preds.at(fila));
    // The modal can be deleted during the wait; self lives in the coroutine's frame and turns null
    // then, and no member may be touched.
    if (!self) co_return;
    emit terminado(r);
}
