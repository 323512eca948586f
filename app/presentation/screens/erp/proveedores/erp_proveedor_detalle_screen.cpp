#include "presentation/screens/erp/proveedores/erp_proveedor_detalle_screen.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_locale.h"
#include "core/theme/app_palette.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/providers/erp/erp_provider.h"
#include "presentation/providers/erp/proveedores_provider.h"
#include "presentation/screens/erp/erp_scroll_centrado.h"
#include "presentation/screens/erp/erp_transaccion_screen.h"
#include "presentation/screens/erp/proveedores/modal_proveedor_form.h"
#include "presentation/screens/shell/shell_routes.h"
#include "presentation/utils/enlaces_contacto.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/app_bar_volver.h"
#include "presentation/widgets/boton_tarjeta.h"
#include "presentation/widgets/dialogo_confirmar_eliminar.h"

using namespace Qt::StringLiterals;

namespace {

QFrame* tarjeta(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setObjectName(u"tarjetaDetalle"_s);
    f->setStyleSheet(AppPalette::hoja(u"#tarjetaDetalle{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                      "#tarjetaDetalle QLabel{background:transparent;}"_s));
    return f;
}

QLabel* texto(const QString& t, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setStyleSheet(AppPalette::hoja(u"QLabel{"_s + estilo + u"}"_s));
    return l;
}

QToolButton* accion(const QString& glifo, const QString& nombre, const QString& ayuda, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(nombre);
    b->setText(glifo);
    b->setToolTip(ayuda);
    b->setFixedSize(34, 34);
    b->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;border-radius:17px;background:@slate100;font-size:14px;}"_s));
    return b;
}

QString circulo(const QColor& color, int radio, double alfa) {
    QColor tinte = color;
    tinte.setAlphaF(alfa);
    return u"QLabel{border-radius:%1px;background:%2;}"_s.arg(radio).arg(tinte.name(QColor::HexArgb));
}

}  // namespace

QString ErpProveedorDetalleScreen::condicion(int dias) {
    return dias <= 0 ? u"Contado inmediato"_s : u"%1 días de crédito"_s.arg(dias);
}

ErpProveedorDetalleScreen::ErpProveedorDetalleScreen(Proveedor proveedor, ProveedoresProvider& proveedores,
                                                     ErpProvider& erp, ProfileProvider& perfil, QWidget* parent)
    : QWidget(parent), proveedor_(std::move(proveedor)), proveedores_(proveedores), erp_(erp), perfil_(perfil) {
    setObjectName(u"ErpProveedorDetalleScreen"_s);
    setProperty("page", true);
    setAttribute(Qt::WA_StyledBackground);
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    barra_ = new AppBarVolver(proveedor_.nombre, [this] {
        if (Navigator* nav = Navigator::navigatorKey(); nav && nav->canPop()) nav->popPage(this);
    }, this);
    barra_->columna()->setContentsMargins(8, 8, 12, 8);
    auto* editar = new QToolButton(barra_);
    editar->setObjectName(u"editarProveedor"_s);
    editar->setText(u"✎"_s);
    editar->setToolTip(u"Editar Proveedor"_s);
    editar->setFixedSize(40, 40);
    editar->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;font-size:18px;color:@gray700;}"_s));
    connect(editar, &QToolButton::clicked, this, [this] { editarProveedor(); });
    auto* borrar = new QToolButton(barra_);
    borrar->setObjectName(u"eliminarProveedor"_s);
    borrar->setText(u"🗑"_s);
    borrar->setToolTip(u"Eliminar Proveedor"_s);
    borrar->setFixedSize(40, 40);
    borrar->setStyleSheet(AppPalette::hoja(u"QToolButton{border:none;font-size:18px;color:@danger;}"_s));
    connect(borrar, &QToolButton::clicked, this, [this] { confirmarEliminar(); });
    barra_->fila()->addWidget(editar);
    barra_->fila()->addWidget(borrar);
    raiz->addWidget(barra_);

    auto* centro = new ErpScrollCentrado(this);
    cuerpo_ = centro->layout();
    raiz->addWidget(centro, 1);

    auto* gasto = new QPushButton(u"+  Registrar Gasto"_s, this);
    gasto->setObjectName(u"registrarGasto"_s);
    gasto->setCursor(Qt::PointingHandCursor);
    gasto->setStyleSheet(AppPalette::hoja(u"QPushButton{border-radius:24px;padding:12px 22px;background:@danger;"
                                          "color:@white;font-weight:700;border:none;}"_s));
    connect(gasto, &QPushButton::clicked, this, [this] { registrarGasto(); });
    flotante_ = gasto;

    connect(&erp_, &ErpProvider::changed, this, &ErpProveedorDetalleScreen::render);
    render();
}

void ErpProveedorDetalleScreen::render() {
    barra_->titulo()->setText(proveedor_.nombre);
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(cuerpo_->parentWidget());
    auto* col = new QVBoxLayout(contenido_);
    col->setContentsMargins(0, 0, 0, 80);
    col->setSpacing(12);
    const Proveedor& p = proveedor_;

    QFrame* ficha = tarjeta(contenido_);
    auto* fc = new QVBoxLayout(ficha);
    fc->setContentsMargins(16, 14, 16, 14);
    fc->setSpacing(8);
    auto* cab = new QHBoxLayout;
    const QColor color = ErpIconHelper::parseColor(p.color);
    auto* icono = new QLabel(ficha);
    icono->setFixedSize(52, 52);
    icono->setAlignment(Qt::AlignCenter);
    icono->setPixmap(ErpIconHelper::pixmap(ErpIconHelper::getIcon(p.icono), color, 26, devicePixelRatioF()));
    icono->setStyleSheet(circulo(color, 26, 0.25));
    cab->addWidget(icono);
    auto* nombres = new QVBoxLayout;
    nombres->addWidget(texto(p.nombre, u"font-size:18px;font-weight:700;color:@gray900;"_s, ficha));
    if (!p.contactoNombre.value_or(QString()).isEmpty())
        nombres->addWidget(texto(u"Contacto: "_s + *p.contactoNombre, u"color:@slate500;"_s, ficha));
    cab->addLayout(nombres, 1);
    fc->addLayout(cab);
    auto* regla = new QFrame(ficha);
    regla->setFixedHeight(1);
    regla->setStyleSheet(AppPalette::hoja(u"QFrame{background:@slate100;border:none;}"_s));
    fc->addWidget(regla);
    const QString telefono = p.telefono.value_or(QString());
    if (!telefono.isEmpty()) {
        auto* fila = new QHBoxLayout;
        auto* t = texto(telefono, u"color:@gray700;font-size:14px;"_s, ficha);
        t->setObjectName(u"telefono"_s);
        fila->addWidget(t, 1);
        auto* llamar = accion(u"☎"_s, u"llamar"_s, u"Llamar"_s, ficha);
        connect(llamar, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirLlamada(telefono); });
        auto* chat = accion(u"✉"_s, u"whatsapp"_s, u"WhatsApp"_s, ficha);
        connect(chat, &QToolButton::clicked, this, [telefono] { EnlacesContacto::abrirChat(telefono); });
        fila->addWidget(llamar);
        fila->addWidget(chat);
        fc->addLayout(fila);
    }
    if (!p.email.value_or(QString()).isEmpty()) fc->addWidget(texto(*p.email, u"color:@gray700;"_s, ficha));
    if (!p.rfc.value_or(QString()).isEmpty()) fc->addWidget(texto(u"RFC: "_s + *p.rfc, u"color:@gray700;"_s, ficha));
    if (!p.direccion.value_or(QString()).isEmpty()) fc->addWidget(texto(*p.direccion, u"color:@gray700;"_s, ficha));
    auto* cond = texto(u"Condición: "_s + condicion(p.diasCredito), u"color:@gray900;font-weight:600;"_s, ficha);
    cond->setObjectName(u"condicion"_s);
    fc->addWidget(cond);
    if (!p.notas.value_or(QString()).isEmpty()) {
        auto* notas = texto(*p.notas, u"font-style:italic;color:@slate600;background:@slate50;border-radius:8px;padding:8px;"_s,
                            ficha);
        fc->addWidget(notas);
    }
    col->addWidget(ficha);

    QList<ErpTransaccion> movimientos;
    double total = 0;
    for (const ErpTransaccion& m : erp_.transacciones())
        if (m.idProveedor == p.idProveedor) {
            movimientos << m;
            total += m.monto;
        }
    QFrame* totalCard = tarjeta(contenido_);
    auto* tc = new QVBoxLayout(totalCard);
    tc->setContentsMargins(16, 12, 16, 12);
    tc->addWidget(texto(u"Total Pagado / Comprado a este Proveedor"_s, u"color:@slate500;font-size:13px;"_s, totalCard));
    auto* totalLbl = texto(Money::formatGrouped(total), u"font-size:24px;font-weight:800;color:@gray900;"_s, totalCard);
    totalLbl->setObjectName(u"totalProveedor"_s);
    tc->addWidget(totalLbl);
    col->addWidget(totalCard);

    col->addWidget(texto(u"HISTORIAL DE GASTOS (%1)"_s.arg(movimientos.size()),
                         u"color:@slate500;font-size:12px;font-weight:700;letter-spacing:1px;"_s, contenido_));
    if (movimientos.isEmpty()) {
        auto* nada = texto(u"No hay compras o gastos registrados con este proveedor."_s,
                           u"color:@slate500;background:@slate50;border:1px dashed @slate300;border-radius:12px;padding:18px;"_s,
                           contenido_);
        nada->setAlignment(Qt::AlignCenter);
        col->addWidget(nada);
    }
    movimientos_.clear();
    for (const ErpTransaccion& m : movimientos) {
        std::optional<ErpCategoria> cat;
        for (const ErpCategoria& c : erp_.categorias())
            if (m.idCategoriaErp && c.idCategoriaErp == *m.idCategoriaErp) {
                cat = c;
                break;
            }
        auto* f = new BotonTarjeta(contenido_);
        f->setObjectName(u"movimientoProveedor"_s);
        f->setCursor(Qt::PointingHandCursor);
        f->setStyleSheet(AppPalette::hoja(u"#movimientoProveedor{background:@white;border:1px solid @slate200;border-radius:14px;}"
                                          "#movimientoProveedor:hover{border-color:@slate300;}"
                                          "#movimientoProveedor QLabel{background:transparent;}"_s));
        connect(f, &QPushButton::clicked, this, [this, m] { abrirMovimiento(m); });
        movimientos_ << f;
        auto* fl = new QHBoxLayout(f);
        fl->setContentsMargins(12, 10, 14, 10);
        const QColor cc = cat ? ErpIconHelper::parseColor(cat->color) : QColor(AppPalette::kRed500);
        auto* ic = new QLabel(f);
        ic->setFixedSize(40, 40);
        ic->setAlignment(Qt::AlignCenter);
        ic->setPixmap(ErpIconHelper::pixmap(cat ? ErpIconHelper::getIcon(cat->icono) : ErpIconHelper::getIcon(u"receipt"_s),
                                            cc, 20, devicePixelRatioF()));
        ic->setStyleSheet(circulo(cc, 20, 0.12));
        fl->addWidget(ic);
        auto* tx = new QVBoxLayout;
        const QString titulo = cat ? cat->nombre : m.descripcion.value_or(u"Gasto"_s);
        tx->addWidget(texto(titulo, u"font-weight:700;color:@gray900;"_s, f));
        tx->addWidget(texto(AppLocale::locale().toString(m.fecha, u"dd MMM yyyy, HH:mm"_s), u"color:@slate500;font-size:12px;"_s, f));
        fl->addLayout(tx, 1);
        fl->addWidget(texto(Money::formatGrouped(m.monto), u"color:@danger;font-weight:700;"_s, f));
        col->addWidget(f);
    }
    col->addStretch(1);
    cuerpo_->addWidget(contenido_);
}

void ErpProveedorDetalleScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    flotante_->adjustSize();
    flotante_->move(width() - flotante_->width() - 20, height() - flotante_->height() - 20);
    flotante_->raise();
}

QCoro::Task<> ErpProveedorDetalleScreen::editarProveedor() {
    QPointer<ErpProveedorDetalleScreen> self(this);
    const std::optional<Proveedor> editado = co_await ModalProveedorForm::show(this, proveedores_, perfil_, proveedor_);
    if (!self || !editado) co_return;
    proveedor_ = *editado;
    render();
}

QCoro::Task<> ErpProveedorDetalleScreen::confirmarEliminar() {
    QPointer<ErpProveedorDetalleScreen> self(this);
    const bool si = co_await DialogoConfirmarEliminar::preguntar(
        this, u"¿Eliminar Proveedor?"_s,
        u"Se eliminará \""_s + proveedor_.nombre +
            u"\" del directorio comercial. Los gastos históricos previos no serán borrados."_s);
    if (!self || !si) co_return;
    co_await proveedores_.eliminar(proveedor_.idProveedor);
    if (!self) co_return;
    if (Navigator* nav = Navigator::navigatorKey()) nav->popPage(this);
}

std::optional<QString> ErpProveedorDetalleScreen::categoriaEspejo() const {
    for (const ErpCategoria& c : erp_.categorias())
        if (c.idProveedor == proveedor_.idProveedor) return c.idCategoriaErp;
    return std::nullopt;
}

QCoro::Task<> ErpProveedorDetalleScreen::registrarGasto() {
    std::optional<QString> idCategoria = categoriaEspejo();
    if (!idCategoria && !proveedor_.idNegocio.isEmpty()) {
        QPointer<ErpProveedorDetalleScreen> self(this);
        flotante_->setEnabled(false);
        co_await erp_.cargarDatos(proveedor_.idNegocio, true);
        if (!self) co_return;
        flotante_->setEnabled(true);
        idCategoria = categoriaEspejo();
    }
    AppContainer* c = contenedor_ ? contenedor_ : ShellRoutes::container();
    if (Navigator* nav = Navigator::navigatorKey(); nav && c)
        nav->push(new ErpTransaccionScreen(*c, u"gasto"_s, std::nullopt, idCategoria));
}

void ErpProveedorDetalleScreen::abrirMovimiento(const ErpTransaccion& movimiento) {
    AppContainer* c = contenedor_ ? contenedor_ : ShellRoutes::container();
    if (Navigator* nav = Navigator::navigatorKey(); nav && c)
        nav->push(new ErpTransaccionScreen(*c, movimiento.tipo, movimiento.idGrupo, movimiento.idCategoriaErp, movimiento));
}
