#include "presentation/screens/registro/buscador_direcciones_modal.h"

#include <QtCore/QJsonArray>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "presentation/providers/registro/buscador_direcciones_provider.h"
#include "presentation/screens/auth/auth_widgets.h"

using namespace Qt::StringLiterals;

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
    auto* atras = new QToolButton(columna_);
    atras->setObjectName(u"botonAtras"_s);
    atras->setText(u"←"_s);
    barra->addWidget(atras);
    campo_ = new QLineEdit(columna_);
    campo_->setObjectName(u"campoBusqueda"_s);
    campo_->setPlaceholderText(u"Buscar calle, colonia, negocio o referencia..."_s);
    campo_->setMinimumHeight(40);
    barra->addWidget(campo_, 1);
    limpiar_ = new QToolButton(columna_);
    limpiar_->setObjectName(u"botonLimpiar"_s);
    limpiar_->setText(u"✕"_s);
    barra->addWidget(limpiar_);
    v->addLayout(barra);

    cuerpo_ = new QStackedWidget(columna_);
    auto* cargando = new QWidget(cuerpo_);
    (new QVBoxLayout(cargando))->addWidget(AuthWidgets::spinner(cargando), 0, Qt::AlignCenter);
    cuerpo_->addWidget(cargando);
    auto* vacio = new QWidget(cuerpo_);
    auto* vl = new QVBoxLayout(vacio);
    vl->addStretch(1);
    vacioIcono_ = AuthWidgets::texto(QString(), vacio);
    AuthWidgets::fuente(vacioIcono_, 40);
    vacioTexto_ = AuthWidgets::texto(QString(), vacio);
    vacioTexto_->setObjectName(u"textoVacio"_s);
    vl->addWidget(vacioIcono_);
    vl->addWidget(vacioTexto_);
    vl->addStretch(2);
    cuerpo_->addWidget(vacio);
    lista_ = new QListWidget(cuerpo_);
    lista_->setObjectName(u"listaLugares"_s);
    lista_->setSpacing(4);
    lista_->setWordWrap(true);
    cuerpo_->addWidget(lista_);
    v->addWidget(cuerpo_, 1);

    connect(campo_, &QLineEdit::textChanged, provider_, &BuscadorDireccionesProvider::onChanged);
    connect(limpiar_, &QToolButton::clicked, campo_, &QLineEdit::clear);
    connect(atras, &QToolButton::clicked, this, [this] { emit terminado(std::nullopt); });
    connect(lista_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { seleccionarLugar(lista_->row(item)); });
    connect(provider_, &BuscadorDireccionesProvider::changed, this, &BuscadorDireccionesModal::render);
    QTimer::singleShot(0, campo_, [this] { campo_->setFocus(); });
    render();
}

void BuscadorDireccionesModal::resizeEvent(QResizeEvent*) {
    columna_->setFixedWidth(width() >= 750 ? qMin(560, width()) : width());
}

void BuscadorDireccionesModal::render() {
    const auto& s = provider_->state();
    limpiar_->setVisible(!s.query.isEmpty());
    if (s.loading) {
        cuerpo_->setCurrentIndex(0);
        return;
    }
    if (s.predictions.isEmpty()) {
        const bool suficiente = s.query.size() >= 3;
        vacioIcono_->setText(suficiente ? u"⊘"_s : u"🔍"_s);
        vacioTexto_->setText(suficiente ? u"No encontramos resultados para tu búsqueda"_s
                                        : u"Escribe al menos 3 caracteres para buscar"_s);
        cuerpo_->setCurrentIndex(1);
        return;
    }
    lista_->clear();
    for (const QJsonObject& p : s.predictions) {
        bool negocio = false;
        for (const QJsonValue& t : p.value("types"_L1).toArray()) negocio = negocio || t.toString() == u"establishment"_s;
        const QString sub = BuscadorDireccionesProvider::subtitulo(p);
        auto* item = new QListWidgetItem((negocio ? u"🏪  "_s : u"📍  "_s) + BuscadorDireccionesProvider::titulo(p) +
                                         (sub.isEmpty() ? QString() : u"\n      "_s + sub) + u"   ›"_s);
        lista_->addItem(item);
    }
    cuerpo_->setCurrentIndex(2);
}

QCoro::Task<> BuscadorDireccionesModal::seleccionarLugar(int fila) {
    QPointer<BuscadorDireccionesModal> self(this);
    const auto& preds = provider_->state().predictions;
    if (fila < 0 || fila >= preds.size() || cerrando_) co_return;
    cerrando_ = true;
    const std::optional<QJsonObject> r = co_await provider_->seleccionarLugar(preds.at(fila));
    if (!self) co_return;
    emit terminado(r);
}
