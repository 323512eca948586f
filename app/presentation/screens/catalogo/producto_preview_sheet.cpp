#include "presentation/screens/catalogo/producto_preview_sheet.h"

#include "presentation/providers/catalogo/modificadores_provider.h"
#include "presentation/providers/catalogo/producto_form_provider.h"
#include "presentation/screens/catalogo/catalogo_estilo.h"
#include "presentation/utils/product_palette.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;
namespace estilo = catalogo_estilo;

namespace {
QString pesos(const QString& texto) {
    return u"$"_s + QString::number(qint64(std::round(ProductoFormProvider::leerPrecio(texto))));
}
}  // namespace

QString ProductoPreviewSheet::palabraUnidad(const QString& u) {
    if (u == u"kg") return u"Kilogramo"_s;
    if (u == u"gr") return u"Gramo"_s;
    if (u == u"lts") return u"Litro"_s;
    if (u == u"ml") return u"mL"_s;
    return u"Pieza"_s;
}

QString ProductoPreviewSheet::pistaGrupo(const GrupoPersonalizacion& g) {
    if (g.etiquetaDistintiva && !g.etiquetaDistintiva->isEmpty()) return *g.etiquetaDistintiva;
    if (g.minSelecciones > 0 && g.maxSelecciones > 0 && g.minSelecciones == g.maxSelecciones)
        return u"Selecciona "_s + QString::number(g.minSelecciones);
    if (g.maxSelecciones > 0) return u"Selecciona máximo "_s + QString::number(g.maxSelecciones);
    if (g.minSelecciones > 0) return u"Selecciona al menos "_s + QString::number(g.minSelecciones);
    return u"Selecciona las opciones que desees"_s;
}

QString ProductoPreviewSheet::textoStock(const QString& stock) {
    bool ok = false;
    const int n = stock.trimmed().toInt(&ok);
    if (!ok || n == 0) return u"Sin stock"_s;
    return QString::number(n) + u" unid."_s;
}

ProductoPreviewSheet::ProductoPreviewSheet(ProductoFormProvider& form, ModificadoresProvider& modificadores,
                                           QWidget* parent)
    : QDialog(parent), form_(form), modificadores_(modificadores) {
    setObjectName(u"ProductoPreviewSheet"_s);
    setStyleSheet(estilo::hoja() + u"ProductoPreviewSheet{background:white;}"_s);
    setMaximumWidth(560);
    resize(520, 660);
    auto* raiz = new QVBoxLayout(this);
    auto* cab = new QHBoxLayout;
    auto* pill = new QLabel(u"VISTA PREVIA"_s);
    pill->setStyleSheet(estilo::css(u"background:@tinte;color:@primario;border-radius:8px;padding:3px 8px;font-weight:700;font-size:11px;"_s));
    cab->addWidget(pill);
    cab->addStretch();
    auto* cerrar = new QToolButton;
    cerrar->setText(u"✕"_s);
    connect(cerrar, &QToolButton::clicked, this, &QDialog::reject);
    cab->addWidget(cerrar);
    raiz->addLayout(cab);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    auto* lienzo = new QWidget;
    cuerpo_ = new QVBoxLayout(lienzo);
    scroll->setWidget(lienzo);
    raiz->addWidget(scroll, 1);
    connect(&form_, &ProductoFormProvider::changed, this, &ProductoPreviewSheet::render);
    connect(&modificadores_, &ModificadoresProvider::changed, this, &ProductoPreviewSheet::render);
    render();
}

namespace {
void vaciar(QLayout* layout) {
    while (QLayoutItem* it = layout->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->setObjectName(QString());
            w->hide();
            w->deleteLater();
        }
        if (it->layout()) vaciar(it->layout());  // the item is the layout itself
        delete it;
    }
}
}  // namespace

void ProductoPreviewSheet::render() {
    vaciar(cuerpo_);
    const ProductoFormState& s = form_.state();
    const QString nombre = s.nombre.trimmed();
    auto* cab = new QHBoxLayout;
    const auto g = ProductPalette::gradientFor(nombre.isEmpty() ? u"preview"_s : QString::number(ProductPalette::hashTexto(nombre)));
    auto* thumb = new QLabel(nombre.isEmpty() ? u"?"_s : nombre.left(1).toUpper());
    thumb->setFixedSize(96, 96);
    thumb->setAlignment(Qt::AlignCenter);
    thumb->setStyleSheet(u"color:white;font-size:32px;font-weight:800;border-radius:18px;"
                         "background:qlineargradient(x1:0,y1:0,x2:1,y2:1,stop:0 %1,stop:1 %2);"_s
                             .arg(g.desde.name(), g.hasta.name()));
    // The stored picture, while no new one is picked.
    if (!s.imagenSeleccionada && s.imagenUrl && !s.imagenUrl->isEmpty()) estilo::cubrirConImagen(thumb, *s.imagenUrl, 18);
    cab->addWidget(thumb, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    auto* n = new QLabel(nombre.isEmpty() ? u"(sin nombre)"_s : nombre);
    n->setStyleSheet(u"font-size:18px;font-weight:800;"_s);
    n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    n->setWordWrap(true);
    textos->addWidget(n);
    if (!s.descripcion.trimmed().isEmpty()) {
        auto* d = new QLabel(s.descripcion.trimmed());
        d->setWordWrap(true);
        d->setProperty("rol", u"suave"_s);
        textos->addWidget(d);
    }
    auto* unidad = new QLabel(palabraUnidad(s.unidadMedida));
    unidad->setObjectName(u"unidadChip"_s);
    unidad->setStyleSheet(estilo::css(u"background:@fondo;border-radius:8px;padding:2px 8px;font-size:11px;"_s));
    textos->addWidget(unidad, 0, Qt::AlignLeft);
    textos->addStretch();
    cab->addLayout(textos, 1);
    cuerpo_->addLayout(cab);

    cuerpo_->addWidget(estilo::seccion(u"Precios"_s));
    auto* precios = new QHBoxLayout;
    const QList<VarianteDraft> filas = s.varianteDrafts;
    const bool varios = filas.size() >= 2;
    for (int i = 0; i < (varios ? filas.size() : qMin<qsizetype>(1, filas.size())); ++i) {
        auto* chip = new QLabel((varios ? u"<small>"_s + ProductoFormProvider::etiquetaVariante(filas.at(i), i).toHtmlEscaped() +
                                              u"</small><br>"_s
                                        : QString()) +
                                u"<b style='font-size:18px'>"_s + pesos(filas.at(i).precio) + u"</b>"_s);
        chip->setObjectName(u"precioChip_"_s + QString::number(i));
        chip->setStyleSheet(estilo::css(u"border:1px solid @linea;border-radius:10px;padding:6px 10px;"_s));
        precios->addWidget(chip);
    }
    precios->addStretch();
    cuerpo_->addLayout(precios);

    const QList<GrupoPersonalizacion> todos = modificadores_.grupos();
    QList<GrupoPersonalizacion> grupos;
    for (const QString& id : s.idGruposAsignados)
        for (const GrupoPersonalizacion& gr : todos)
            if (gr.id == id) {
                grupos << gr;
                break;
            }
    if (!grupos.isEmpty()) cuerpo_->addWidget(estilo::seccion(u"Modificadores"_s));
    for (const GrupoPersonalizacion& gr : grupos) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(u"<b>"_s + gr.nombre.toUpper().toHtmlEscaped() + u"</b>"_s), 1);
        if (gr.minSelecciones > 0) {
            auto* ob = new QLabel(u"✓ obligatorio"_s);
            ob->setStyleSheet(estilo::css(u"background:@exitoFondo;color:@exito;border-radius:8px;padding:2px 8px;font-size:11px;"_s));
            h->addWidget(ob);
        }
        cuerpo_->addLayout(h);
        auto* pista = new QLabel(pistaGrupo(gr));
        pista->setProperty("rol", u"suave"_s);
        cuerpo_->addWidget(pista);
        QHash<QString, int>& cuenta = elegidos_[gr.id];
        int total = 0;
        for (int c : cuenta) total += c;
        const bool cabeUno = gr.maxSelecciones == 0 || total < gr.maxSelecciones;
        for (const OpcionPersonalizacion& o : gr.opciones) {
            QString texto = o.nombre;
            if (o.precioAdicional > 0) texto += u"   +$"_s + QString::number(qint64(std::round(o.precioAdicional)));
            const QString idG = gr.id, idO = o.id;
            if (gr.permitirRepeticion) {
                auto* fila = new QHBoxLayout;
                fila->addWidget(new QLabel(texto), 1);
                auto* menos = new QPushButton(u"−"_s);
                menos->setEnabled(cuenta.value(o.id) >= 1);
                connect(menos, &QPushButton::clicked, this, [this, idG, idO] {
                    elegidos_[idG][idO] = qMax(0, elegidos_[idG][idO] - 1);
                    render();
                });
                auto* mas = new QPushButton(u"+"_s);
                mas->setEnabled(cabeUno);
                connect(mas, &QPushButton::clicked, this, [this, idG, idO] {
                    ++elegidos_[idG][idO];
                    render();
                });
                fila->addWidget(menos);
                fila->addWidget(new QLabel(QString::number(cuenta.value(o.id))));
                fila->addWidget(mas);
                cuerpo_->addLayout(fila);
            } else if (gr.maxSelecciones == 1) {
                auto* r = new QRadioButton(texto);
                r->setAutoExclusive(false);
                r->setChecked(cuenta.value(o.id) > 0);
                connect(r, &QRadioButton::clicked, this, [this, idG, idO] {
                    elegidos_[idG].clear();
                    elegidos_[idG][idO] = 1;
                    render();
                });
                cuerpo_->addWidget(r);
            } else {
                auto* c = new QCheckBox(texto);
                const bool elegido = cuenta.value(o.id) > 0;
                c->setChecked(elegido);
                connect(c, &QCheckBox::clicked, this, [this, idG, idO, elegido, max = gr.maxSelecciones] {
                    QHash<QString, int>& m = elegidos_[idG];
                    if (elegido) m.remove(idO);
                    else if (max == 0 || m.size() < max) m[idO] = 1;
                    render();
                });
                cuerpo_->addWidget(c);
            }
        }
    }

    if (s.llevarStock) {
        cuerpo_->addWidget(estilo::seccion(u"Inventario"_s));
        for (int i = 0; i < (varios ? filas.size() : qMin<qsizetype>(1, filas.size())); ++i) {
            auto* fila = new QHBoxLayout;
            fila->addWidget(new QLabel(varios ? ProductoFormProvider::etiquetaVariante(filas.at(i), i) : u"Stock disponible"_s), 1);
            const QString t = textoStock(filas.at(i).stock);
            bool ok = false;
            const int n = filas.at(i).stock.trimmed().toInt(&ok);
            const QString color = !ok || n == 0 ? estilo::css(u"@peligro"_s) : n <= 5 ? estilo::css(u"@ambar"_s) : estilo::css(u"@exito"_s);
            auto* pillStock = new QLabel(t);
            pillStock->setStyleSheet(u"border-radius:8px;padding:2px 8px;color:white;background:%1;"_s.arg(color));
            fila->addWidget(pillStock);
            cuerpo_->addLayout(fila);
        }
    }
    auto* nota = new QLabel(u"ℹ  Esta es una vista previa. El aspecto final depende de la imagen real del producto."_s);
    nota->setWordWrap(true);
    nota->setProperty("rol", u"suave"_s);
    cuerpo_->addWidget(nota);
    cuerpo_->addStretch();
}
