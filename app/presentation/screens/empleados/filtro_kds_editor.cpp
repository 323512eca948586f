#include "presentation/screens/empleados/filtro_kds_editor.h"

#include <QtCore/QTimer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "presentation/providers/catalogo/catalogo_provider.h"
#include "presentation/widgets/floating_message.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/toggle_switch.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* texto(const QString& t, const QString& estilo, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setWordWrap(true);
    l->setStyleSheet(AppPalette::hoja(estilo));
    return l;
}

ToggleSwitch* interruptor(const QString& nombre, bool on, QWidget* parent) {
    auto* s = new ToggleSwitch(parent);
    s->setObjectName(nombre);
    s->setOn(on);
    return s;
}

}  // namespace

FiltroKdsEditor::FiltroKdsEditor(CatalogoProvider& catalogo, std::function<QList<Empleado>()> empleados,
                                 std::optional<QString> idEditado, FiltroKdsSeleccion inicial, QWidget* parent)
    : QWidget(parent), catalogo_(catalogo), empleados_(std::move(empleados)), idEditado_(std::move(idEditado)),
      seleccion_(std::move(inicial)) {
    setObjectName(u"filtroKds"_s);
    col_ = new QVBoxLayout(this);
    col_->setContentsMargins(0, 0, 0, 0);
    col_->setSpacing(8);
    connect(&catalogo_, &CatalogoProvider::changed, this, [this] { render(); });
    render();
}

ToggleSwitch* FiltroKdsEditor::interruptorCategoria(const QString& id) const {
    return findChild<ToggleSwitch*>(u"categoria_"_s + id);
}

ToggleSwitch* FiltroKdsEditor::interruptorProducto(const QString& id) const {
    return findChild<ToggleSwitch*>(u"producto_"_s + id);
}

void FiltroKdsEditor::plegar(const QString& idCategoria, bool abierta) {
    if (abierta) abiertas_.insert(idCategoria);
    else abiertas_.remove(idCategoria);
    render();
}

void FiltroKdsEditor::render() {
    // A switch's own click is still running: the widgets go once it returns.
    while (QLayoutItem* item = col_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    todo_ = nullptr;
    const QList<Categoria> categorias = catalogo_.categorias();
    const QList<Producto> productos = catalogo_.productos();
    if (catalogo_.status() == CatalogoStatus::loading) {
        auto* barra = new QProgressBar(this);
        barra->setRange(0, 0);
        barra->setTextVisible(false);
        barra->setFixedHeight(6);
        col_->addWidget(barra);
        return;
    }
    if (categorias.isEmpty()) {
        col_->addWidget(texto(u"No hay categorías configuradas en tu menú."_s, u"color:@gray600;font-size:13px;"_s, this));
        return;
    }

    auto* tarjetaTodo = new QFrame(this);
    tarjetaTodo->setObjectName(u"tarjetaTodo"_s);
    tarjetaTodo->setStyleSheet(AppPalette::hoja(u"#tarjetaTodo{background:@blue50;border:1px solid @blue300;border-radius:12px;}"_s));
    auto* th = new QHBoxLayout(tarjetaTodo);
    th->setContentsMargins(12, 10, 12, 10);
    auto* tc = new QVBoxLayout;
    tc->setSpacing(2);
    tc->addWidget(texto(u"Seleccionar todo el menú"_s, u"color:@gray900;font-size:14px;font-weight:800;"_s, tarjetaTodo));
    const bool todo = seleccion_.todoElMenu(productos);
    auto* resumen = texto(todo ? u"Esta cocina preparará e imprimirá todos los productos"_s
                               : u"Filtro parcial: %1 de %2 productos seleccionados"_s.arg(seleccion_.productos.size())
                                     .arg(productos.size()),
                          u"color:@blue700;font-size:12px;"_s, tarjetaTodo);
    resumen->setObjectName(u"resumen"_s);
    tc->addWidget(resumen);
    th->addLayout(tc, 1);
    todo_ = interruptor(u"todoElMenu"_s, todo, tarjetaTodo);
    th->addWidget(todo_);
    connect(todo_, &ToggleSwitch::toggleRequested, this, [this](bool on) {
        seleccion_.ponerTodoElMenu(on, catalogo_.categorias(), catalogo_.productos());
        QTimer::singleShot(0, this, [this] { render(); });
    });
    col_->addWidget(tarjetaTodo);

    const QList<Empleado> empleados = empleados_ ? empleados_() : QList<Empleado>();
    for (const Categoria& c : categorias) {
        QList<Producto> suyos;
        for (const Producto& p : productos)
            if (p.idCategoria == c.idCategoria) suyos << p;
        auto* tarjeta = new QFrame(this);
        tarjeta->setObjectName(u"tarjetaCategoria"_s);
        tarjeta->setStyleSheet(AppPalette::hoja(u"#tarjetaCategoria{background:@white;border:1px solid @slate200;border-radius:12px;}"_s));
        auto* tv = new QVBoxLayout(tarjeta);
        tv->setContentsMargins(12, 6, 12, 6);
        auto* cabeza = new QHBoxLayout;
        const bool abierta = abiertas_.contains(c.idCategoria);
        auto* plegado = new QPushButton((abierta ? u"\u25BE  "_s : u"\u25B8  "_s) + c.nombre, tarjeta);
        plegado->setObjectName(u"plegar_"_s + c.idCategoria);
        plegado->setFlat(true);
        plegado->setCursor(Qt::PointingHandCursor);
        plegado->setStyleSheet(AppPalette::hoja(u"QPushButton{text-align:left;border:none;background:transparent;color:@gray900;font-size:14px;"
                                                "font-weight:700;padding:6px 0;}"_s));
        connect(plegado, &QPushButton::clicked, this, [this, id = c.idCategoria, abierta] {
            QTimer::singleShot(0, this, [this, id, abierta] { plegar(id, !abierta); });
        });
        auto* insignia = texto(u"%1/%2"_s.arg(seleccion_.elegidosDe(c.idCategoria, productos)).arg(suyos.size()),
                               u"background:@slate100;color:@gray700;border-radius:9px;padding:2px 8px;font-size:12px;"
                               "font-weight:700;"_s, tarjeta);
        insignia->setWordWrap(false);
        auto* sw = interruptor(u"categoria_"_s + c.idCategoria, seleccion_.categoriaActiva(c.idCategoria, productos), tarjeta);
        connect(sw, &ToggleSwitch::toggleRequested, this, [this, id = c.idCategoria](bool on) {
            seleccion_.ponerCategoria(id, on, catalogo_.productos());
            QTimer::singleShot(0, this, [this] { render(); });
        });
        cabeza->addWidget(plegado, 1);
        cabeza->addWidget(insignia);
        cabeza->addWidget(sw);
        tv->addLayout(cabeza);
        if (abierta) {
            if (suyos.isEmpty())
                tv->addWidget(texto(u"Sin productos en esta categoría"_s, u"color:@gray600;font-size:13px;"_s, tarjeta));
            for (const Producto& p : suyos) {
                auto* fila = new QHBoxLayout;
                auto* tp = new QVBoxLayout;
                tp->setSpacing(0);
                tp->addWidget(texto(p.nombre, u"color:@gray700;font-size:13px;"_s, tarjeta));
                const QStringList otras = FiltroKdsSeleccion::otrasCocinas(p, empleados, idEditado_);
                if (!otras.isEmpty()) {
                    auto* tambien = new QLabel(tarjeta);
                    tambien->setObjectName(u"tambien_"_s + p.id);
                    tambien->setStyleSheet(AppPalette::hoja(u"color:@amber700;font-size:11px;"_s));
                    tambien->setText(u"También en: "_s + otras.join(u", "_s));
                    tambien->setToolTip(tambien->text());
                    tp->addWidget(tambien);
                }
                fila->addLayout(tp, 1);
                auto* ps = interruptor(u"producto_"_s + p.id, seleccion_.productos.contains(p.id), tarjeta);
                connect(ps, &ToggleSwitch::toggleRequested, this, [this, p, otras](bool on) {
                    seleccion_.ponerProducto(p, on, catalogo_.productos());
                    if (on && !otras.isEmpty()) {
                        FloatingMessages::hideAll();
                        // On the dark bar of a plain notice.
                        FloatingMessages::show(FloatingMessage::Kind::custom,
                                               u"\u2139\uFE0F \""_s + p.nombre + u"\" también se preparará/imprimirá en: "_s +
                                                   otras.join(u", "_s),
                                               FloatingMessages::kDefaultMs);
                    }
                    QTimer::singleShot(0, this, [this] { render(); });
                });
                fila->addWidget(ps);
                tv->addLayout(fila);
            }
        }
        col_->addWidget(tarjeta);
    }
}
