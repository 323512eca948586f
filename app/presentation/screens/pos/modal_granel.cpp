/*
 * Asks for a bulk quantity by weight, volume or money and returns it in grams or millilitres.
 * Typed text and quick values reach refresh() through the field's textChanged; it recomputes
 * base() from the text, the mode and the price, then updates the summary and the confirm button.
 * agregar() stores that base before finishing with 1, and show(), which awaits the dialog, reads
 * it back; other endings yield no value. The static conversions take no widget state, so base() is
 * where they meet the field.
 */
#include "presentation/screens/pos/modal_granel.h"

#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/breakpoints.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/utils/input_filters.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_campo_desnudo.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"
#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"

namespace {

const QString kSeparador = QStringLiteral("  \u00B7  ");

// "gr" and "ml" are priced per gram or millilitre, as the cart charges them;
// every other unit per kilogram or litre.
double gramosPorPrecio(const QString& unidad) {
    // At 0.05 per gr, 250 costs 250 / 1 * 0.05 = 12.50; at 80 per kg, 250 / 1000 * 80 = 20.
    return unidad == QLatin1String("gr") || unidad == QLatin1String("ml") ? 1.0 : 1000.0;
}

// A cart outline for the confirm button.
QIcon iconoCarrito(const QColor& color, int size) {
    // Twice the pixels with a ratio of 2 keep the icon sharp on dense screens, while the drawing
    // below still counts in logical pixels.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is laid out on a grid of 24 units: at size 20, s is about 0.83 and the point
    // (19, 15) falls near (15.8, 12.5).
    const double s = size / 24.0;
    QPen pen(color, 2 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath path;
    path.moveTo(2 * s, 3 * s);
    path.lineTo(5 * s, 3 * s);
    path.lineTo(7.5 * s, 15 * s);
    path.lineTo(19 * s, 15 * s);
    path.lineTo(21.5 * s, 7 * s);
    path.lineTo(6 * s, 7 * s);
    p.drawPath(path);
    // The brush is set only for the wheels; set earlier, it would make drawPath() fill the open
    // outline.
    p.setBrush(color);
    p.drawEllipse(QPointF(9 * s, 20 * s), 1.4 * s, 1.4 * s);
    p.drawEllipse(QPointF(17.5 * s, 20 * s), 1.4 * s, 1.4 * s);
    p.end();
    return QIcon(pm);
}

// Linear blend of each channel, alpha included: t 0 gives a, 1 gives b, and 0.5 between 0.2 and
// 0.6 gives 0.4.
QColor mezcla(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

struct TextosModo {
    QString segmento, etiqueta, sufijo;
};

// A mode other than gramos and kilos gets the money texts, which are the same for weight and
// volume.
TextosModo textos(int modo, bool volumen) {
    switch (modo) {
    case ModalGranel::gramos:
        return volumen ? TextosModo{QStringLiteral("mL"), QStringLiteral("Mililitros"), QStringLiteral("ml")}
                       : TextosModo{QStringLiteral("Gramos"), QStringLiteral("Gramos"), QStringLiteral("g")};
    case ModalGranel::kilos:
        return volumen ? TextosModo{QStringLiteral("Litros"), QStringLiteral("Litros"), QStringLiteral("lts")}
                       : TextosModo{QStringLiteral("Kilos"), QStringLiteral("Kilogramos"), QStringLiteral("kg")};
    default:
        return {QStringLiteral("Precio $"), QStringLiteral("Monto ($)"), QStringLiteral("$")};
    }
}

}  // namespace

// An exact, case-sensitive match: any unit but these two is shown in grams and kilograms.
bool ModalGranel::esVolumen(const QString& unidadMedida) {
    return unidadMedida == QLatin1String("lts") || unidadMedida == QLatin1String("ml");
}

// A comma counts as the decimal mark, so "1,5" is 1.5. Empty text, text that does not parse and
// non-finite values such as "inf" give 0, which the rest of the class takes as nothing entered.
// "1,234.5" also gives 0, since it holds two points after the swap.
double ModalGranel::valorIngresado(const QString& texto) {
    QString t = texto;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// Brings the three modes to one unit. At 80 per kg, 250 in gramos stays 250, 0.25 in kilos becomes
// 250, and 20 in monto gives 20 / 80 * 1000 = 250.
double ModalGranel::baseCalculada(int modo, double valor, double precioBase, const QString& unidadMedida) {
    if (valor <= 0) return 0;
    switch (modo) {
    case gramos: return valor;
    case kilos: return valor * 1000.0;
    // Without a price an amount buys no known quantity; the test avoids dividing by zero, and the
    // 0 keeps the confirm button disabled.
    default: return precioBase > 0 ? valor / precioBase * gramosPorPrecio(unidadMedida) : 0.0;
    }
}

// Undoes the money mode: 250 g at 80 per kg come back as 20.
double ModalGranel::montoCalculado(double base, double precioBase, const QString& unidadMedida) {
    return base / gramosPorPrecio(unidadMedida) * precioBase;
}

QString ModalGranel::equivalenciaTexto(double base, double precioBase, const QString& unidadMedida) {
    if (base <= 0) return QStringLiteral("\u2014");
    const bool volumen = esVolumen(unidadMedida);
    // Below 10 one decimal is asked for, so 7.5 g keeps its half. This rounds only the text; the
    // base keeps its precision.
    const QString a = MoneyText::number(base, base < 10 ? 1 : 0) + (volumen ? QStringLiteral(" ml") : QStringLiteral(" g"));
    const QString b = MoneyText::number(base / 1000.0, 3) + (volumen ? QStringLiteral(" lts") : QStringLiteral(" kg"));
    const QString c = QStringLiteral("$") + MoneyText::number(montoCalculado(base, precioBase, unidadMedida), 2);
    return a + kSeparador + b + kSeparador + c;
}

// Label and field text are separate because valorIngresado() cannot read a label such as "1/4 kg";
// the button types "0.25" instead.
QList<ModalGranel::OpcionRapida> ModalGranel::opcionesRapidas(int modo, bool volumen) {
    switch (modo) {
    case gramos:
        if (volumen)
            return {{QStringLiteral("250 mL"), QStringLiteral("250")},
                    {QStringLiteral("500 mL"), QStringLiteral("500")},
                    {QStringLiteral("1000 mL"), QStringLiteral("1000")}};
        return {{QStringLiteral("250 g"), QStringLiteral("250")},
                {QStringLiteral("500 g"), QStringLiteral("500")},
                {QStringLiteral("1000 g"), QStringLiteral("1000")}};
    case kilos:
        if (volumen)
            return {{QStringLiteral("1/4 L"), QStringLiteral("0.25")},
                    {QStringLiteral("1/2 L"), QStringLiteral("0.5")},
                    {QStringLiteral("1 L"), QStringLiteral("1")}};
        return {{QStringLiteral("1/4 kg"), QStringLiteral("0.25")},
                {QStringLiteral("1/2 kg"), QStringLiteral("0.5")},
                {QStringLiteral("1 kg"), QStringLiteral("1")}};
    default:
        return {{QStringLiteral("$50"), QStringLiteral("50")},
                {QStringLiteral("$100"), QStringLiteral("100")},
                {QStringLiteral("$200"), QStringLiteral("200")}};
    }
}

// volumen_ is worked out from the member, as the parameter has been moved from by then; producto_
// must therefore stay declared before volumen_.
ModalGranel::ModalGranel(Producto producto, std::optional<double> gramosIniciales, QWidget* parent)
    : AdaptiveContent(parent), producto_(std::move(producto)), volumen_(esVolumen(producto_.unidadMedida)) {
    setObjectName(QStringLiteral("ModalGranel"));
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceL, AppTheme::kSpaceXl, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceL);

    // Header: name, price per unit, close.
    auto* header = new QHBoxLayout;
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    auto* nombre = new QLabel(producto_.nombre, this);
    nombre->setObjectName(QStringLiteral("granelNombre"));
    nombre->setWordWrap(true);
    UiEstilo::letra(nombre, 19, QFont::ExtraBold, QColor::fromRgba(AppTheme::kInk));
    titulos->addWidget(nombre);
    auto* precio = new QLabel(QStringLiteral("$") + MoneyText::number(producto_.precioBase, 2) + QStringLiteral(" / ") +
                                  producto_.unidadMedida,
                              this);
    precio->setObjectName(QStringLiteral("granelPrecio"));
    UiEstilo::letra(precio, AppTokens::kTextBody, QFont::DemiBold, QColor::fromRgba(AppTheme::kPrimaryBlue));
    titulos->addWidget(precio);
    header->addLayout(titulos, 1);
    auto* cerrar = new QToolButton(this);
    cerrar->setObjectName(QStringLiteral("granelCerrar"));
    cerrar->setIcon(AppIcons::icon(AppGlyphs::close(), QColor::fromRgba(AppTheme::kMuted), 16));
    cerrar->setIconSize(QSize(16, 16));
    cerrar->setToolTip(QStringLiteral("Cerrar"));
    cerrar->setCursor(Qt::PointingHandCursor);
    cerrar->setFixedSize(36, 36);
    UiEstilo::propiedad(cerrar, "round", true);
    connect(cerrar, &QToolButton::clicked, this, [this] { finish(0); });
    header->addWidget(cerrar, 0, Qt::AlignTop);
    col->addLayout(header);

    // Mode selector.
    auto* selector = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate100), {}, AppTokens::kRadiusM, this);
    selector->setObjectName(QStringLiteral("granelModos"));
    auto* segRow = new QHBoxLayout(selector);
    segRow->setContentsMargins(4, 4, 4, 4);
    segRow->setSpacing(4);
    segmentos_ = new QButtonGroup(this);
    segmentos_->setExclusive(true);
    // The mode doubles as the button's id, so a click hands setModo() its mode directly. The loop
    // relies on the modes being consecutive from gramos to monto.
    for (int m = gramos; m <= monto; ++m) {
        auto* b = new UiBoton(textos(m, volumen_).segmento, UiEstilo::Variante::text, selector);
        b->setTamano(UiEstilo::Tamano::small);
        b->setObjectName(QStringLiteral("granelModo%1").arg(m));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setCursor(Qt::PointingHandCursor);
        segmentos_->addButton(b, m);
        segRow->addWidget(b, 1);
    }
    // idClicked comes from clicks, not from the setChecked() in renderModo(), so setting a mode
    // does not call back into setModo().
    connect(segmentos_, &QButtonGroup::idClicked, this, [this](int m) {
        Haptics::selection();
        setModo(m);
    });
    col->addWidget(selector);

    // Entry field.
    auto* entrada = new QVBoxLayout;
    entrada->setSpacing(6);
    fieldLabel_ = new QLabel(this);
    fieldLabel_->setObjectName(QStringLiteral("granelEtiqueta"));
    UiEstilo::rol(fieldLabel_, UiEstilo::Rol::label);
    entrada->addWidget(fieldLabel_);
    auto* caja = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate50), QColor::fromRgba(AppPalette::kSlate300), AppTheme::kRadius, this);
    caja->setAnchoBorde(1.5);
    caja->setObjectName(QStringLiteral("granelCaja"));
    auto* cajaRow = new QHBoxLayout(caja);
    cajaRow->setContentsMargins(14, 10, 14, 10);
    auto* campo = new UiCampoDesnudo(caja);
    campo->setColorTexto(QColor::fromRgba(AppTheme::kInk));
    field_ = campo;
    field_->setObjectName(QStringLiteral("granelCampo"));
    field_->setPlaceholderText(QStringLiteral("0"));
    field_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    UiEstilo::fuente(field_, AppTokens::kTextDisplay, QFont::ExtraBold);
    InputFilters::install(field_, InputFilters::Kind::bulk);
    cajaRow->addWidget(field_, 1);
    suffix_ = new QLabel(caja);
    suffix_->setObjectName(QStringLiteral("granelSufijo"));
    UiEstilo::letra(suffix_, AppTokens::kTextTitle, QFont::Bold, QColor::fromRgba(AppTheme::kMuted));
    cajaRow->addWidget(suffix_);
    entrada->addWidget(caja);
    col->addLayout(entrada);
    // textChanged also fires for setText() and clear(), so quick values and a mode change that
    // empties the field are covered here.
    connect(field_, &QLineEdit::textChanged, this, &ModalGranel::refresh);

    // Quick values.
    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(AppTheme::kSpaceS);
    // Three buttons match the three entries of each list in opcionesRapidas(); renderModo() gives
    // them their texts.
    for (int i = 0; i < 3; ++i) {
        auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, this);
        b->setTamano(UiEstilo::Tamano::small);
        b->setObjectName(QStringLiteral("granelRapido%1").arg(i));
        b->setAutoDefault(false);
        // The value is read when clicked, because renderModo() replaces the property with each
        // mode.
        connect(b, &QPushButton::clicked, this, [this, b] {
            Haptics::light();
            field_->setText(b->property("texto").toString());
            field_->setFocus();
        });
        quick_.append(b);
        quickRow->addWidget(b, 1);
    }
    col->addLayout(quickRow);

    // Summary.
    resumen_ = new UiSuperficie(QColor::fromRgba(AppPalette::kSlate100), QColor::fromRgba(AppPalette::kSlate200), 14, this);
    resumen_->setAnchoBorde(1.5);
    resumen_->setObjectName(QStringLiteral("granelResumen"));
    auto* resumenRow = new QHBoxLayout(resumen_);
    resumenRow->setContentsMargins(14, 12, 14, 12);
    resumenRow->setSpacing(10);
    resumenIcono_ = new UiIcono(AppGlyphs::scale(), 22, resumen_);
    resumenRow->addWidget(resumenIcono_);
    equivalencia_ = new QLabel(resumen_);
    equivalencia_->setObjectName(QStringLiteral("granelEquivalencia"));
    equivalencia_->setWordWrap(true);
    resumenRow->addWidget(equivalencia_, 1);
    col->addWidget(resumen_);
    // Animates one highlight level, from 0 for the grey summary to 1 for the blue one;
    // pintarResaltado() derives the colours from it.
    resaltado_ = new QVariantAnimation(this);
    resaltado_->setDuration(150);
    connect(resaltado_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { pintarResaltado(v.toDouble()); });

    // Confirm.
    confirmar_ = new UiBoton(QStringLiteral("Confirmar y Agregar"), UiEstilo::Variante::primary, this);
    confirmar_->setObjectName(QStringLiteral("granelConfirmar"));
    confirmar_->setAutoDefault(false);
    confirmar_->setCursor(Qt::PointingHandCursor);
    confirmar_->setIcon(iconoCarrito(Qt::white, 20));
    confirmar_->setIconSize(QSize(20, 20));
    confirmar_->setMinimumHeight(52);
    connect(confirmar_, &QPushButton::clicked, this, &ModalGranel::agregar);
    col->addWidget(confirmar_);

    // Runs after the segments, labels and quick buttons exist, as it writes to them all.
    renderModo();
    // The line's quantity as kilograms (litres), read back as the same grams.
    if (gramosIniciales && *gramosIniciales > 0) field_->setText(MoneyText::number(*gramosIniciales / 1000.0, 3));
    // Start and end get the same level, so a dialog opened with a quantity shows its highlight at
    // once instead of fading in.
    const double inicial = valido() ? 1.0 : 0.0;
    resaltado_->setStartValue(inicial);
    resaltado_->setEndValue(inicial);
    pintarResaltado(inicial);
    // With an empty field no textChanged has fired yet; this call puts in the dash and disables
    // the confirm button.
    refresh();
}

void ModalGranel::showEvent(QShowEvent* event) {
    AdaptiveContent::showEvent(event);
    field_->setFocus();
}

// The level is remembered so that refresh() can begin a new fade where an interrupted one stands.
void ModalGranel::pintarResaltado(double t) {
    nivelResaltado_ = t;
    const QColor fondo = mezcla(QColor(AppPalette::kSlate100), QColor(AppPalette::kBlue50), t);
    const QColor borde = mezcla(QColor(AppPalette::kSlate200), QColor::fromRgba(AppTheme::kBrightBlue), t);
    const QColor tinta = mezcla(QColor::fromRgba(AppTheme::kHint), QColor::fromRgba(AppTheme::kPrimaryBlue), t);
    resumen_->setColores(fondo, borde);
    resumenIcono_->setColor(tinta);
    UiEstilo::letra(equivalencia_, 15, QFont::Bold, tinta);
}

QString ModalGranel::texto() const { return field_->text(); }

double ModalGranel::base() const {
    return baseCalculada(modo_, valorIngresado(field_->text()), producto_.precioBase, producto_.unidadMedida);
}

QString ModalGranel::equivalencia() const { return equivalencia_->text(); }

void ModalGranel::setModo(int modo) {
    // A number outside the modes is dropped, leaving the current mode and text untouched.
    if (modo < gramos || modo > monto) return;
    modo_ = modo;
    renderModo();
    // A number typed for another mode is never read in this one.
    field_->clear();
    field_->setFocus();
}

void ModalGranel::renderModo() {
    // The group is exclusive, so checking one button unchecks the last. This must come before the
    // loop below, which styles the segments by their checked state.
    if (QAbstractButton* b = segmentos_->button(modo_)) b->setChecked(true);
    // The chosen segment stands out white on the grey track.
    for (QAbstractButton* b : segmentos_->buttons())
        static_cast<UiBoton*>(b)->setVariante(b->isChecked() ? UiEstilo::Variante::secondary : UiEstilo::Variante::text);
    const TextosModo t = textos(modo_, volumen_);
    fieldLabel_->setText(t.etiqueta);
    suffix_->setText(t.sufijo);
    const QList<OpcionRapida> opciones = opcionesRapidas(modo_, volumen_);
    // Label and value change together, so a quick button does not type a value of the previous
    // mode.
    for (int i = 0; i < quick_.size() && i < opciones.size(); ++i) {
        quick_[i]->setText(opciones[i].etiqueta);
        quick_[i]->setProperty("texto", opciones[i].texto);
    }
}

void ModalGranel::refresh() {
    const double b = base();
    equivalencia_->setText(equivalenciaTexto(b, producto_.precioBase, producto_.unidadMedida));
    confirmar_->setEnabled(b > 0);
    const double destino = b > 0 ? 1.0 : 0.0;
    // A fade starts only when the target changes: going from "2" to "25" keeps it at 1, so typing
    // does not restart the animation at each key.
    if (resaltado_->endValue().toDouble() != destino) {
        resaltado_->stop();
        // Starting from the painted level avoids a jump: a field cleared when the highlight is at
        // 0.5 fades from 0.5 back to 0.
        resaltado_->setStartValue(nivelResaltado_);
        resaltado_->setEndValue(destino);
        resaltado_->start();
    }
}

// Checks the base itself, so a call that does not come from the enabled button still cannot finish
// with nothing entered.
void ModalGranel::agregar() {
    const double b = base();
    if (b <= 0) return;
    // Stored before finish(), because show() reads it once the dialog has ended.
    resultado_ = b;
    finish(1);
}

QCoro::Task<std::optional<double>> ModalGranel::show(QWidget* context, Producto producto,
                                                     std::optional<double> gramosIniciales) {
    // The guarded pointer turns null if the body is destroyed while the dialog is open; the test
    // after the await treats that as a cancel.
    QPointer<ModalGranel> body = new ModalGranel(std::move(producto), gramosIniciales);
    // Sized from its styled contents, the dialog as wide as it may be.
    body->ensurePolished();
    // On a wide window the minimum equals the dialog's maximum, which fixes its width; a narrow
    // one gets no minimum, which could be wider than the window.
    if (Breakpoints::isWide(adaptiveWidth(context))) body->setMinimumWidth(kMaxWidth);
    // The hint is taken after ensurePolished(), so the style's fonts and paddings count in the
    // height.
    body->setMinimumHeight(body->sizeHint().height());
    AdaptiveOptions options;
    options.dialogMaxWidth = kMaxWidth;
    // 1 is the code agregar() finishes with; the close button finishes with 0.
    const int code = co_await presentAdaptive(context, body, options);
    // The body is deleted later, so its result is still there.
    if (code != 1 || !body) co_return std::nullopt;
    co_return body->resultado();
}
