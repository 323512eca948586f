#include "presentation/widgets/pos/selector_cliente/cliente_nuevo_form.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/platform/haptics.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/pos/identificar_cliente/identificar_cliente_piezas.h"

using namespace Qt::StringLiterals;

namespace {
void sincronizar(QLineEdit* e, const QString& v) {
    if (e->text() != v) e->setText(v);
}

// A column of a caption and its field.
QWidget* conEtiqueta(const QString& texto, QLineEdit* campo, QWidget* parent, QWidget* extra = nullptr) {
    auto* w = new QWidget(parent);
    auto* c = new QVBoxLayout(w);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(AppTheme::kSpaceXs);
    c->addWidget(IdentificarClientePiezas::etiqueta(texto, w));
    auto* fila = new QHBoxLayout;
    campo->setParent(w);
    fila->addWidget(campo, 1);
    if (extra) {
        extra->setParent(w);
        fila->addWidget(extra);
    }
    c->addLayout(fila);
    return w;
}

QString estiloChip(bool elegido) {
    const QColor borde = QColor::fromRgba(elegido ? AppTheme::kBrightBlue : AppPalette::kGray200);
    const QColor fondo = QColor::fromRgba(elegido ? AppPalette::kBlue50 : AppPalette::kWhite);
    return u"QPushButton{border:1px solid %1;border-radius:12px;background:%2;color:%3;padding:6px;%4}"_s.arg(
        AppTheme::css(borde), AppTheme::css(fondo), AppTheme::css(QColor::fromRgba(AppTheme::kInk)),
        elegido ? u"font-weight:600;"_s : QString());
}
}  // namespace

ClienteNuevoForm::ClienteNuevoForm(SelectorClienteProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider) {
    setObjectName(u"ClienteNuevoForm"_s);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(AppTheme::kSpaceM);

    aviso_ = new QLabel(u"Cliente nuevo. Captura sus datos para crear el pedido."_s, this);
    aviso_->setObjectName(u"avisoClienteNuevo"_s);
    aviso_->setWordWrap(true);
    aviso_->setStyleSheet(u"QLabel{background:%1;border:1px solid %2;color:%3;border-radius:12px;padding:10px;}"_s.arg(
        AppTheme::css(QColor::fromRgba(AppPalette::kAmber50)), AppTheme::css(QColor::fromRgba(AppPalette::kAmber200)),
        AppTheme::css(QColor::fromRgba(AppPalette::kAmber900))));
    col->addWidget(aviso_);

    nombre_ = IdentificarClientePiezas::campo(this, u"nombre"_s, QString());
    nombreFila_ = conEtiqueta(u"Nombre del cliente (opcional)"_s, nombre_, this);
    col->addWidget(nombreFila_);

    col->addWidget(IdentificarClientePiezas::etiqueta(u"Tipo de dirección"_s, this));
    auto* chips = new QHBoxLayout;
    auto chip = [&](const QString& nombre, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nombre);
        b->setMinimumHeight(40);
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        chips->addWidget(b, 1);
        return b;
    };
    casa_ = chip(u"tipoCasa"_s, u"🏠 Casa"_s);
    trabajo_ = chip(u"tipoTrabajo"_s, u"💼 Trabajo"_s);
    otro_ = chip(u"tipoOtro"_s, u"📍 Otro"_s);
    col->addLayout(chips);
    const std::pair<QPushButton*, QString> tipos[] = {{casa_, u"Casa"_s}, {trabajo_, u"Trabajo"_s}, {otro_, u"Otro"_s}};
    for (const auto& [b, tipo] : tipos)
        connect(b, &QPushButton::clicked, this, [this, tipo] {
            Haptics::selection();
            provider_.setTipo(tipo);
        });
    etiqueta_ = IdentificarClientePiezas::campo(this, u"etiqueta"_s, u"Ej. Casa de mamá, Taller, Bodega..."_s);
    etiquetaFila_ = conEtiqueta(u"Nombre o etiqueta de la dirección"_s, etiqueta_, this);
    col->addWidget(etiquetaFila_);

    auto* mapaFila = new QHBoxLayout;
    mapaEstado_ = new QLabel(this);
    mapaEstado_->setObjectName(u"estadoMapa"_s);
    mapaEstado_->setWordWrap(true);
    mapaFila->addWidget(mapaEstado_, 1);
    mapa_ = new QPushButton(this);
    mapa_->setObjectName(u"ubicarEnMapa"_s);
    mapa_->setProperty("variant", u"secondary"_s);
    connect(mapa_, &QPushButton::clicked, this, [this] { provider_.abrirMapa(); });
    mapaFila->addWidget(mapa_);
    col->addLayout(mapaFila);

    calle_ = IdentificarClientePiezas::campo(this, u"calle"_s, u"Ej. Av. Reforma 123"_s);
    col->addWidget(conEtiqueta(u"Calle y número (opcional)"_s, calle_, this));
    colonia_ = IdentificarClientePiezas::campo(this, u"colonia"_s, QString());
    col->addWidget(conEtiqueta(u"Colonia (opcional)"_s, colonia_, this));
    referencias_ = IdentificarClientePiezas::campo(this, u"referencias"_s, u"Casa azul, frente al parque..."_s);
    col->addWidget(conEtiqueta(u"Referencias (opcional)"_s, referencias_, this));
    link_ = IdentificarClientePiezas::campo(this, u"linkMaps"_s, u"Ej. https://… (enlace compartido del mapa)"_s);
    link_->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    auto* pegar = new QPushButton(u"📋"_s, this);
    pegar->setObjectName(u"pegarEnlace"_s);
    pegar->setToolTip(u"Pegar enlace"_s);
    pegar->setProperty("variant", u"text"_s);
    connect(pegar, &QPushButton::clicked, this, [this] {
        const QString t = QGuiApplication::clipboard()->text().trimmed();
        if (t.isEmpty()) return;
        link_->setText(t);
        provider_.linkMapsCambiado(t);
    });
    col->addWidget(conEtiqueta(u"Enlace de Google Maps (opcional)"_s, link_, this, pegar));

    connect(nombre_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setNombre);
    connect(etiqueta_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setEtiqueta);
    connect(calle_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setCalle);
    connect(colonia_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setColonia);
    connect(referencias_, &QLineEdit::textEdited, &provider_, &SelectorClienteProvider::setReferencias);
    connect(link_, &QLineEdit::textEdited, this, [this](const QString& t) { provider_.linkMapsCambiado(t); });
}

void ClienteNuevoForm::mostrar(const SelectorClienteState& s, bool mostrarNombre, bool mostrarAviso) {
    aviso_->setVisible(mostrarAviso);
    nombreFila_->setVisible(mostrarNombre);
    sincronizar(nombre_, s.nombre);
    sincronizar(etiqueta_, s.etiqueta);
    sincronizar(calle_, s.calle);
    sincronizar(colonia_, s.colonia);
    sincronizar(referencias_, s.referencias);
    sincronizar(link_, s.linkMaps);
    casa_->setStyleSheet(estiloChip(s.tipo == u"Casa"_s));
    trabajo_->setStyleSheet(estiloChip(s.tipo == u"Trabajo"_s));
    otro_->setStyleSheet(estiloChip(s.tipo == u"Otro"_s));
    etiquetaFila_->setVisible(s.tipo == u"Otro"_s);
    const bool enMapa = s.latitud && s.longitud;
    mapaEstado_->setText(enMapa ? u"Ubicación en mapa guardada"_s : u"Sin ubicación en mapa"_s);
    mapaEstado_->setStyleSheet(u"color:%1;"_s.arg(
        AppTheme::css(QColor::fromRgba(enMapa ? AppTheme::kSuccess : AppTheme::kMuted))));
    mapa_->setText(s.latitud ? u"Cambiar mapa"_s : u"Ubicar en mapa"_s);
}
