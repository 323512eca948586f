/*
 * Builds the controls that say whether a rule raises or lowers a price, in which unit and by how
 * much. Each press or edit goes out as a signal, and the segments are repainted only when
 * setValores is called with the resulting choice. The amount takes a separate path: textoInicial
 * fills the field once, filtrarValor trims each edit, and the parsed number is emitted. setValores
 * leaves the typed text alone, so changing direction or unit does not disturb it.
 */
#include "presentation/screens/precios_programados/modificador_precio_card.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_theme.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"

#include "core/theme/app_glyphs.h"
#include "presentation/widgets/ui/ui_estilo.h"

using namespace Qt::StringLiterals;

ModificadorPrecioCard::ModificadorPrecioCard(TipoAjustePrecio tipo, UnidadCalculoPrecio unidad, double valor,
                                             QWidget* parent)
    : QFrame(parent) {
    setObjectName(u"ModificadorPrecioCard"_s);
    regla_editor_estilo::tarjeta(this);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 14, 16, 16);
    col->setSpacing(10);
    col->addLayout(regla_editor_estilo::encabezado(AppGlyphs::percent(), u"Modificador de Precio"_s,
                                                   u"Define el comportamiento de tarifa automática"_s, this));

    auto* direccion = new QHBoxLayout;
    aumento_ = regla_editor_estilo::segmento(u"Aumento (+)"_s, this);
    aumento_->setObjectName(u"aumento"_s);
    descuento_ = regla_editor_estilo::segmento(u"Descuento (-)"_s, this);
    descuento_->setObjectName(u"descuento"_s);
    direccion->addWidget(aumento_);
    direccion->addWidget(descuento_);
    col->addLayout(direccion);
    connect(aumento_, &QPushButton::clicked, this, [this] { emit tipoAjusteElegido(TipoAjustePrecio::aumento); });
    connect(descuento_, &QPushButton::clicked, this, [this] { emit tipoAjusteElegido(TipoAjustePrecio::descuento); });

    col->addWidget(regla_editor_estilo::etiqueta(u"Unidad de cálculo"_s, this));
    auto* unidades = new QHBoxLayout;
    porcentaje_ = regla_editor_estilo::segmento(u"% Porcentaje"_s, this);
    porcentaje_->setObjectName(u"porcentaje"_s);
    montoFijo_ = regla_editor_estilo::segmento(u"$ Monto Fijo"_s, this);
    montoFijo_->setObjectName(u"montoFijo"_s);
    unidades->addWidget(porcentaje_);
    unidades->addWidget(montoFijo_);
    col->addLayout(unidades);
    connect(porcentaje_, &QPushButton::clicked, this, [this] { emit unidadElegida(UnidadCalculoPrecio::porcentaje); });
    connect(montoFijo_, &QPushButton::clicked, this, [this] { emit unidadElegida(UnidadCalculoPrecio::montoFijo); });

    col->addWidget(regla_editor_estilo::etiqueta(u"Valor a aplicar"_s, this));
    auto* filaValor = new QHBoxLayout;
    filaValor->setSpacing(8);
    signo_ = new QLabel(this);
    signo_->setObjectName(u"signo"_s);
    signo_->setFont(AppTheme::current().font(18, QFont::Bold));
    valor_ = new QLineEdit(textoInicial(valor), this);
    valor_->setObjectName(u"valor"_s);
    valor_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    sufijo_ = new QLabel(this);
    sufijo_->setObjectName(u"sufijo"_s);
    sufijo_->setFont(AppTheme::current().font(15, QFont::Bold));
    filaValor->addWidget(signo_);
    filaValor->addWidget(valor_, 1);
    filaValor->addWidget(sufijo_);
    col->addLayout(filaValor);
    // textEdited fires for the user's edits but not for setText, so neither the first fill nor the
    // correction below emits a value or calls this handler again.
    connect(valor_, &QLineEdit::textEdited, this, [this](const QString& texto) {
        const QString filtrado = filtrarValor(texto);
        // Written back only when the filter removed something, because setText moves the cursor to
        // the end. Typing a third decimal in "12.34" puts "12.34" back and emits 12.34.
        if (filtrado != texto) valor_->setText(filtrado);
        bool ok = false;
        const double v = filtrado.trimmed().toDouble(&ok);
        // An empty field does not parse and is reported as 0, so the listener cannot tell it from
        // a typed zero.
        emit valorEscrito(ok ? v : 0);
    });
    setValores(tipo, unidad);
}

// Each pair is decided by one test, so exactly one segment of it is marked: whatever is not
// aumento shows as a discount, and whatever is not porcentaje as a fixed amount. The sign, its
// colour, the suffix and the placeholder follow from the same two flags. The placeholder is only a
// hint and is never emitted as a value.
void ModificadorPrecioCard::setValores(TipoAjustePrecio tipo, UnidadCalculoPrecio unidad) {
    const bool esAumento = tipo == TipoAjustePrecio::aumento;
    regla_editor_estilo::marcarSegmento(aumento_, esAumento, AppTheme::kSuccess);
    regla_editor_estilo::marcarSegmento(descuento_, !esAumento, AppTheme::kDanger);
    const bool esPorcentaje = unidad == UnidadCalculoPrecio::porcentaje;
    regla_editor_estilo::marcarSegmento(porcentaje_, esPorcentaje, AppTheme::kPrimaryBlue);
    regla_editor_estilo::marcarSegmento(montoFijo_, !esPorcentaje, AppTheme::kPrimaryBlue);
    signo_->setText(esAumento ? u"+ "_s : u"- "_s);
    UiEstilo::colorTexto(signo_, QColor::fromRgba(esAumento ? AppTheme::kSuccess : AppTheme::kDanger));
    sufijo_->setText(esPorcentaje ? u"%"_s : u"MXN"_s);
    valor_->setPlaceholderText(esPorcentaje ? u"15"_s : u"10.00"_s);
}

// The match is anchored at the start and keeps the longest valid beginning: "12.345" becomes
// "12.34" and "7,5" becomes "7". At least one digit must come first, so ".5" and "-3" give an
// empty string. The pattern is static, so it is built once and not on every keystroke.
QString ModificadorPrecioCard::filtrarValor(const QString& texto) {
    static const QRegularExpression patron(u"^\\d+\\.?\\d{0,2}"_s);
    const QRegularExpressionMatch m = patron.match(texto);
    return m.hasMatch() ? m.captured(0) : QString();
}

QString ModificadorPrecioCard::textoInicial(double valor) {
    // Written as a negated comparison so that NaN also ends here and leaves the field empty.
    if (!(valor > 0)) return {};
    // Whole numbers are printed in fixed notation, so 15.0 gives "15" and a very large one does
    // not turn into an exponent. Other values use up to 15 significant digits without trailing
    // zeros: 12.5 gives "12.5".
    if (valor == std::floor(valor)) return QString::number(valor, 'f', 0);
    return QString::number(valor, 'g', 15);
}
