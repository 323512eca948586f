#include "presentation/screens/reportes/socio_calculator_card.h"

#include <QtCore/QPointer>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "core/utils/money.h"
#include "presentation/navigation/navigator.h"
#include "presentation/widgets/flow_layout.h"

using namespace Qt::StringLiterals;

namespace {

QLabel* texto(const QString& t, const QString& css, QWidget* parent) {
    auto* l = new QLabel(t, parent);
    l->setStyleSheet(AppPalette::hoja(css));
    return l;
}

int entero(double v) { return int(std::floor(v + 0.5)); }

}  // namespace

QString SocioCalculatorCard::textoFiltro(int categorias, int excluidos) {
    if (categorias <= 0) return u"Todas las categorías incluidas (Filtrar multicategoría)"_s;
    QString t = QString::number(categorias) + u" categorías seleccionadas"_s;
    if (excluidos >= 1) t += u" ("_s + QString::number(excluidos) + u" excepciones)"_s;
    return t;
}

QString SocioCalculatorCard::etiquetaSocio(bool modoSocio, double porcentaje) {
    return (modoSocio ? u"Socio ("_s : u"Comisión ("_s) + QString::number(entero(porcentaje)) + u"%)"_s;
}

QString SocioCalculatorCard::etiquetaMargen(double porcentaje) {
    return u"Margen ("_s + QString::number(entero(100 - porcentaje)) + u"%)"_s;
}

std::optional<double> SocioCalculatorCard::leerPorcentaje(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < 0 || v > 100) return std::nullopt;
    return v;
}

QString SocioCalculatorCard::textoInicialPersonalizado(double porcentaje) {
    if (porcentaje <= 0) return QString();
    if (std::abs(porcentaje - std::round(porcentaje)) < 1e-9) return QString::number(qint64(std::llround(porcentaje)));
    return QString::number(porcentaje, 'f', 1);
}

SocioCalculatorCard::SocioCalculatorCard(Datos datos, Acciones acciones, QWidget* parent)
    : QWidget(parent), d_(std::move(datos)), a_(std::move(acciones)) {
    setObjectName(u"socioCalculatorCard"_s);
    setAttribute(Qt::WA_StyledBackground, true);
    const bool modoSocio = d_.socioSeleccionado.has_value();
    setStyleSheet(AppPalette::hoja(
        modoSocio ? u"#socioCalculatorCard{background:@white;border:1.5px solid @primary/40;border-radius:12px;}"_s
                  : u"#socioCalculatorCard{background:@white;border:1px solid @slate200;border-radius:12px;}"_s));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Mode selector.
    auto* modos = new QWidget(this);
    modos->setObjectName(u"selectorModo"_s);
    modos->setAttribute(Qt::WA_StyledBackground, true);
    modos->setStyleSheet(AppPalette::hoja(u"#selectorModo{background:@slate100;border-top-left-radius:12px;"
                                          "border-top-right-radius:12px;}"_s));
    auto* hm = new QHBoxLayout(modos);
    hm->setContentsMargins(4, 4, 4, 4);
    auto* libre = new QPushButton(u"Reporte Libre"_s, modos);
    libre->setObjectName(u"modoLibre"_s);
    libre->setStyleSheet(AppPalette::hoja(
        !modoSocio ? u"QPushButton{background:@white;color:@gray900;font-weight:800;border:none;border-radius:9px;padding:8px;}"_s
                   : u"QPushButton{background:transparent;color:@gray500;border:none;padding:8px;}"_s));
    connect(libre, &QPushButton::clicked, this, [this] { tocarModoLibre(); });
    auto* socio = new QPushButton(u"Liquidación a Socio"_s, modos);
    socio->setObjectName(u"modoSocio"_s);
    socio->setStyleSheet(AppPalette::hoja(
        modoSocio ? u"QPushButton{background:@primary;color:@white;font-weight:800;border:none;border-radius:9px;padding:8px;}"_s
                  : u"QPushButton{background:transparent;color:@gray500;border:none;padding:8px;}"_s));
    connect(socio, &QPushButton::clicked, this, [this] { tocarModoSocio(); });
    hm->addWidget(libre, 1);
    hm->addWidget(socio, 1);
    v->addWidget(modos);

    auto* cuerpo = new QVBoxLayout();
    cuerpo->setContentsMargins(14, 14, 14, 14);
    cuerpo->setSpacing(10);
    v->addLayout(cuerpo);

    if (!modoSocio) {
        auto* info = new QWidget(this);
        info->setObjectName(u"infoModoLibre"_s);
        info->setAttribute(Qt::WA_StyledBackground, true);
        info->setStyleSheet(AppPalette::hoja(u"#infoModoLibre{background:@slate50;border-radius:10px;}"_s));
        auto* vi = new QVBoxLayout(info);
        vi->addWidget(texto(u"Modo Libre / Consulta General"_s, u"color:@gray900;font-size:13px;font-weight:700;"_s, info));
        auto* l = texto(u"Filtra cualquier categoría de tu menú y simula porcentajes de reparto."_s,
                        u"color:@gray500;font-size:11px;"_s, info);
        l->setWordWrap(true);
        vi->addWidget(l);
        cuerpo->addWidget(info);
    } else {
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setFixedHeight(46);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(u"QScrollArea, QScrollArea > QWidget > QWidget{background:transparent;}"_s);
        auto* fila = new QWidget(scroll);
        auto* hc = new QHBoxLayout(fila);
        hc->setContentsMargins(0, 0, 0, 0);
        for (const SocioNegocio& s : d_.socios) {
            const bool sel = s.idSocio == d_.socioSeleccionado->idSocio;
            auto* chip = new QPushButton(s.nombre, fila);
            chip->setObjectName(u"chipSocio_"_s + s.idSocio);
            chip->setStyleSheet(AppPalette::hoja(
                sel ? u"QPushButton{background:@primary/12;color:@primary;font-weight:800;border:1px solid @primary/40;"
                      "border-radius:15px;padding:6px 12px;}"_s
                    : u"QPushButton{background:@slate50;color:@gray700;border:1px solid @slate200;border-radius:15px;"
                      "padding:6px 12px;}"_s));
            connect(chip, &QPushButton::clicked, this, [this, s] {
                if (a_.onSocioSelected) a_.onSocioSelected(s);
            });
            hc->addWidget(chip);
        }
        auto* nuevo = new QPushButton(u"+"_s, fila);
        nuevo->setObjectName(u"nuevoSocio"_s);
        nuevo->setToolTip(u"Registrar nuevo socio"_s);
        nuevo->setFixedSize(30, 30);
        nuevo->setStyleSheet(AppPalette::hoja(
            u"QPushButton{background:@slate100;color:@primary;border:none;border-radius:15px;font-size:18px;font-weight:800;padding:0;}"_s));
        connect(nuevo, &QPushButton::clicked, this, [this] {
            if (a_.onNuevoSocio) a_.onNuevoSocio();
        });
        hc->addWidget(nuevo);
        hc->addStretch();
        scroll->setWidget(fila);
        cuerpo->addWidget(scroll);

        const SocioNegocio& s = *d_.socioSeleccionado;
        auto* tira = new QWidget(this);
        tira->setObjectName(u"tiraSocio"_s);
        tira->setAttribute(Qt::WA_StyledBackground, true);
        tira->setStyleSheet(AppPalette::hoja(u"#tiraSocio{background:@blue50;border-radius:10px;}"_s));
        auto* ht = new QHBoxLayout(tira);
        ht->addWidget(texto(u"\u263A"_s, u"color:@primary;font-size:20px;"_s, tira));
        auto* vt = new QVBoxLayout();
        vt->addWidget(texto(s.nombre, u"color:@gray900;font-size:14.5px;font-weight:900;"_s, tira));
        QString base = u"Comisión base: "_s + QString::number(entero(s.porcentajeComision)) + u"%"_s;
        if (s.telefono && !s.telefono->isEmpty()) base += u" • 📞 "_s + *s.telefono;
        auto* lb = texto(base, u"color:@gray600;font-size:11px;"_s, tira);
        lb->setObjectName(u"comisionBase"_s);
        lb->setWordWrap(true);
        vt->addWidget(lb);
        ht->addLayout(vt, 1);
        auto* editar = new QPushButton(u"\u270E Editar Socio"_s, tira);
        editar->setObjectName(u"editarSocio"_s);
        editar->setStyleSheet(AppPalette::hoja(
            u"QPushButton{background:transparent;color:@primary;border:1px solid @primary;border-radius:8px;padding:6px 10px;}"_s));
        connect(editar, &QPushButton::clicked, this, [this] {
            if (a_.onEditarSocio) a_.onEditarSocio(*d_.socioSeleccionado);
        });
        ht->addWidget(editar);
        cuerpo->addWidget(tira);
    }

    // Filter button.
    const bool filtrado = d_.categoriasSeleccionadas > 0;
    auto* filtro = new QPushButton(this);
    filtro->setObjectName(u"botonFiltroAvanzado"_s);
    filtro->setStyleSheet(AppPalette::hoja(
        filtrado ? u"QPushButton{background:@white;border:1px solid @primary;border-radius:10px;text-align:left;padding:10px;}"_s
                 : u"QPushButton{background:@white;border:1px solid @slate300;border-radius:10px;text-align:left;padding:10px;}"_s));
    auto* hf = new QHBoxLayout(filtro);
    hf->setContentsMargins(10, 8, 10, 8);
    hf->addWidget(texto(u"\u2630"_s, filtrado ? u"color:@primary;"_s : u"color:@gray500;"_s, filtro));
    auto* tf = texto(textoFiltro(d_.categoriasSeleccionadas, d_.productosExcluidos),
                     filtrado ? u"color:@primary;font-weight:700;font-size:12px;"_s : u"color:@gray700;font-size:12px;"_s,
                     filtro);
    tf->setObjectName(u"textoFiltro"_s);
    tf->setWordWrap(true);
    hf->addWidget(tf, 1);
    hf->addWidget(texto(AppIcons::forward(), u"color:@gray500;"_s, filtro));
    filtro->setMinimumHeight(40);
    connect(filtro, &QPushButton::clicked, this, [this] {
        if (a_.onFiltroAvanzado) a_.onFiltroAvanzado();
    });
    cuerpo->addWidget(filtro);

    // Commission.
    auto* encabezado = new QHBoxLayout();
    encabezado->addWidget(texto(u"Comisión a liquidar:"_s, u"color:@gray900;font-size:12px;font-weight:700;"_s, this));
    encabezado->addStretch();
    if (d_.porcentaje > 0) {
        auto* p = texto(QString::number(d_.porcentaje, 'f', 1) + u"%"_s, u"color:@primary;font-size:13px;font-weight:900;"_s, this);
        p->setObjectName(u"porcentajeActual"_s);
        encabezado->addWidget(p);
    }
    cuerpo->addLayout(encabezado);
    auto* presets = new QWidget(this);
    auto* flujo = new FlowLayout(presets, 8, 8);
    const double valores[] = {0, 30, 40, 50};
    bool algunPreset = false;
    for (double val : valores) {
        const bool sel = d_.porcentaje == val;
        algunPreset = algunPreset || sel;
        auto* b = new QPushButton(QString::number(int(val)) + u"%"_s, presets);
        b->setObjectName(u"preset_"_s + QString::number(int(val)));
        b->setStyleSheet(AppPalette::hoja(
            sel ? u"QPushButton{background:@primary;color:@white;font-weight:800;border:none;border-radius:8px;padding:7px 14px;}"_s
                : u"QPushButton{background:@slate100;color:@gray900;border:none;border-radius:8px;padding:7px 14px;}"_s));
        connect(b, &QPushButton::clicked, this, [this, val] {
            Haptics::light();
            if (a_.onPorcentajeChanged) a_.onPorcentajeChanged(val);
        });
        flujo->addWidget(b);
    }
    auto* personalizado = new QPushButton(
        algunPreset ? u"\u270E Personalizado..."_s : u"\u270E "_s + QString::number(d_.porcentaje, 'f', 1) + u"%"_s, presets);
    personalizado->setObjectName(u"presetPersonalizado"_s);
    personalizado->setStyleSheet(AppPalette::hoja(
        !algunPreset ? u"QPushButton{background:@primary;color:@white;font-weight:800;border:none;border-radius:8px;padding:7px 14px;}"_s
                     : u"QPushButton{background:@slate100;color:@gray900;border:none;border-radius:8px;padding:7px 14px;}"_s));
    connect(personalizado, &QPushButton::clicked, this, [this] { mostrarDialogoPorcentajePersonalizado(); });
    flujo->addWidget(personalizado);
    cuerpo->addWidget(presets);

    // Split.
    auto* metricas = new QHBoxLayout();
    auto metrica = [&](const QString& nombre, const QString& etiqueta, double monto, bool resaltado) {
        auto* caja = new QVBoxLayout();
        auto* l = texto(etiqueta, u"color:@gray500;font-size:10.5px;"_s, this);
        l->setObjectName(nombre + u"_etiqueta"_s);
        caja->addWidget(l);
        auto* m = texto(Money::formatGrouped(monto),
                        resaltado ? u"color:@emerald500;font-size:15px;font-weight:800;"_s
                                  : u"color:@gray900;font-size:13.5px;font-weight:800;"_s,
                        this);
        m->setObjectName(nombre + u"_monto"_s);
        caja->addWidget(m);
        metricas->addLayout(caja, 1);
    };
    auto regla = [&] {
        auto* r = new QFrame(this);
        r->setFixedSize(1, 28);
        r->setStyleSheet(AppPalette::hoja(u"background:@slate200;"_s));
        metricas->addWidget(r);
    };
    metrica(u"ventaTotal"_s, u"Venta Total"_s, d_.totalVenta, false);
    if (d_.porcentaje > 0) {
        regla();
        metrica(u"montoSocio"_s, etiquetaSocio(modoSocio, d_.porcentaje), d_.montoSocio, true);
        regla();
        metrica(u"montoNegocio"_s, etiquetaMargen(d_.porcentaje), d_.montoNegocio, false);
    }
    cuerpo->addLayout(metricas);
}

void SocioCalculatorCard::tocarModoLibre() {
    Haptics::light();
    if (a_.onSocioSelected) a_.onSocioSelected(std::nullopt);
}

void SocioCalculatorCard::tocarModoSocio() {
    Haptics::light();
    if (!d_.socios.isEmpty()) {
        if (a_.onSocioSelected) a_.onSocioSelected(d_.socios.first());
    } else if (a_.onNuevoSocio) {
        a_.onNuevoSocio();
    }
}

QCoro::Task<> SocioCalculatorCard::mostrarDialogoPorcentajePersonalizado() {
    auto* dialogo = new QDialog(window());
    dialogo->setObjectName(u"dialogoPorcentajePersonalizado"_s);
    dialogo->setStyleSheet(AppPalette::hoja(u"#dialogoPorcentajePersonalizado{background:@white;}"_s));
    auto* v = new QVBoxLayout(dialogo);
    v->addWidget(texto(u"\u270E Porcentaje Personalizado"_s, u"color:@gray900;font-size:16px;font-weight:700;"_s, dialogo));
    v->addWidget(texto(u"Ingresa el porcentaje de comisión a liquidar:"_s, u"color:@gray600;"_s, dialogo));
    auto* fila = new QHBoxLayout();
    auto* campo = new QLineEdit(textoInicialPersonalizado(d_.porcentaje), dialogo);
    campo->setObjectName(u"campoPorcentajePersonalizado"_s);
    campo->setPlaceholderText(u"Ej. 35"_s);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fila->addWidget(campo, 1);
    fila->addWidget(new QLabel(u"%"_s, dialogo));
    v->addLayout(fila);
    auto* botones = new QHBoxLayout();
    botones->addStretch();
    auto* cancelar = new QPushButton(u"Cancelar"_s, dialogo);
    QObject::connect(cancelar, &QPushButton::clicked, dialogo, &QDialog::reject);
    auto* aplicar = new QPushButton(u"Aplicar %"_s, dialogo);
    aplicar->setObjectName(u"aplicarPorcentaje"_s);
    auto valor = std::make_shared<std::optional<double>>();
    QObject::connect(aplicar, &QPushButton::clicked, dialogo, [dialogo, campo, valor] {
        // Anything but 0..100 leaves the dialog open without a message.
        if (const std::optional<double> v = leerPorcentaje(campo->text())) {
            *valor = v;
            dialogo->accept();
        }
    });
    botones->addWidget(cancelar);
    botones->addWidget(aplicar);
    v->addLayout(botones);
    campo->setFocus();
    QPointer<SocioCalculatorCard> self(this);
    const std::function<void(double)> cambiar = a_.onPorcentajeChanged;
    const int codigo = co_await Navigator::navigatorKey()->showDialog(dialogo);
    if (codigo == QDialog::Accepted && *valor && cambiar) cambiar(**valor);
}
