/*
 * Edits the loyalty-points settings of the loaded business, with a live preview of what a customer
 * would earn. The unsaved state lives in activa_, meses_ and the text of three fields, which the
 * constructor fills once from negocio_. Changes to it end in render(), which derives the marks,
 * the preview and the save button from that state. pct(), valPunto() and minCanje() turn the texts
 * into numbers, with fallbacks for unreadable ones, and guardar() corrects the results further
 * before it hands them to the provider.
 */
#include "presentation/screens/marketing/puntos_fidelidad_admin_widget.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/platform/haptics.h"
#include "core/theme/app_theme.h"
#include "domain/errors/error_text.h"
#include "presentation/providers/negocio/negocio_provider.h"
#include "presentation/screens/precios_programados/regla_editor_estilo.h"
#include "presentation/widgets/floating_messages.h"
#include "presentation/widgets/formulario_scroll_view.h"
#include "presentation/widgets/toggle_switch.h"

#include "core/theme/app_glyphs.h"
#include "core/theme/app_tokens.h"
#include "core/utils/formato.h"
#include "core/utils/money.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_icono.h"
#include "presentation/widgets/ui/ui_superficie.h"

using namespace Qt::StringLiterals;

namespace {

// Months offered as expiry, with 0 for points that do not expire. The rows are created in this
// order and render() pairs row i with entry i, so the two must stay aligned. kRapidos and the
// quick buttons are tied in the same way.
constexpr int kOpcionesMeses[] = {3, 6, 12, 24, 0};
constexpr int kRapidos[] = {3, 5, 10};

// A written number; none when it does not parse or is not finite.
std::optional<double> leerDecimal(const QString& texto) {
    QString t = texto.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok) return std::nullopt;
    return v;
}

}  // namespace

PuntosFidelidadAdminWidget::PuntosFidelidadAdminWidget(NegocioProvider& negocio, QWidget* parent)
    : QWidget(parent), negocio_(negocio) {
    setObjectName(u"PuntosFidelidadAdminWidget"_s);
    const AppTheme& t = AppTheme::current();
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    scroll_ = new FormularioScrollView(580, QMargins(16, 16, 16, 24), 12, this);
    QWidget* columna = scroll_->cuerpo();
    QVBoxLayout* col = scroll_->columna();

    // Switch card.
    QFrame* cabecera = regla_editor_estilo::tarjetaConColumna(u"tarjetaPrograma"_s, columna);
    auto* filaCab = new QHBoxLayout;
    filaCab->setSpacing(12);
    auto* caja = new UiSuperficie(AppTheme::withAlpha(AppTheme::kWarning, 0.12), {}, 12, cabecera);
    caja->setFixedSize(44, 44);
    auto* enCaja = new QVBoxLayout(caja);
    enCaja->setContentsMargins(0, 0, 0, 0);
    auto* icono = new UiIcono(AppGlyphs::star(), 22, caja);
    icono->setColor(QColor::fromRgba(AppTheme::kWarning));
    enCaja->addWidget(icono, 0, Qt::AlignCenter);
    filaCab->addWidget(caja);
    auto* textos = new QVBoxLayout;
    auto* titulo = new QLabel(u"Puntos de Fidelidad"_s, cabecera);
    titulo->setFont(t.font(16, QFont::Bold));
    estado_ = new QLabel(cabecera);
    estado_->setObjectName(u"estadoPrograma"_s);
    UiEstilo::rol(estado_, UiEstilo::Rol::muted);
    estado_->setWordWrap(true);
    textos->addWidget(titulo);
    textos->addWidget(estado_);
    filaCab->addLayout(textos, 1);
    interruptor_ = new ToggleSwitch(cabecera);
    interruptor_->setObjectName(u"programa"_s);
    // The requested value goes into activa_, and render() then sets the switch from it. Nothing is
    // stored until guardar() runs.
    connect(interruptor_, &ToggleSwitch::toggleRequested, this, [this](bool v) {
        Haptics::light();
        activa_ = v;
        render();
    });
    filaCab->addWidget(interruptor_);
    static_cast<QVBoxLayout*>(cabecera->layout())->addLayout(filaCab);
    col->addWidget(cabecera);

    // Groups the rates, expiry and simulation cards so render() can hide them with one call. The
    // save button stays outside, since switching the programme off also has to be saved.
    tarjetas_ = new QWidget(columna);
    auto* colTarjetas = new QVBoxLayout(tarjetas_);
    colTarjetas->setContentsMargins(0, 0, 0, 0);
    colTarjetas->setSpacing(12);

    // Rates.
    QFrame* tasas = regla_editor_estilo::tarjetaConColumna(u"tarjetaTasas"_s, tarjetas_);
    auto* colTasas = static_cast<QVBoxLayout*>(tasas->layout());
    auto* tituloTasas = new QLabel(u"Tasas de Acumulación y Canje"_s, tasas);
    tituloTasas->setFont(t.font(15, QFont::Bold));
    colTasas->addWidget(tituloTasas);
    colTasas->addWidget(regla_editor_estilo::etiqueta(u"Porcentaje de la compra devuelto en puntos (%):"_s, tasas));
    auto* filaPct = new QHBoxLayout;
    pct_ = new QLineEdit(tasas);
    pct_->setObjectName(u"porcentaje"_s);
    pct_->setPlaceholderText(u"Ej. 5.0"_s);
    // Input hints steer on-screen keyboards but reject nothing, so the text can still be anything
    // and the reading functions need their fallbacks.
    pct_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filaPct->addWidget(pct_, 1);
    filaPct->addWidget(new QLabel(u"%"_s, tasas));
    colTasas->addLayout(filaPct);
    auto* filaRapidos = new QHBoxLayout;
    for (int r : kRapidos) {
        auto* b = new QPushButton(QString::number(r) + u"%"_s, tasas);
        b->setObjectName(u"rapido_"_s + QString::number(r));
        b->setCursor(Qt::PointingHandCursor);
        // Writing the text is enough: textChanged runs render(), which marks the button. The value
        // is written with one decimal, so 3 becomes "3.0".
        connect(b, &QPushButton::clicked, this, [this, r] { pct_->setText(QString::number(r, 'f', 1)); });
        rapidos_ << b;
        filaRapidos->addWidget(b);
    }
    filaRapidos->addStretch(1);
    colTasas->addLayout(filaRapidos);
    colTasas->addWidget(regla_editor_estilo::etiqueta(u"Valor de cada punto en pesos al pagar ($ MXN):"_s, tasas));
    auto* filaValor = new QHBoxLayout;
    filaValor->addWidget(new QLabel(u"$ "_s, tasas));
    valor_ = new QLineEdit(tasas);
    valor_->setObjectName(u"valorPunto"_s);
    valor_->setPlaceholderText(u"Ej. 1.00"_s);
    valor_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filaValor->addWidget(valor_, 1);
    colTasas->addLayout(filaValor);
    colTasas->addWidget(regla_editor_estilo::etiqueta(u"Mínimo de puntos requeridos para canjear (opcional):"_s, tasas));
    minimo_ = new QLineEdit(tasas);
    minimo_->setObjectName(u"minimoCanje"_s);
    minimo_->setPlaceholderText(u"0 para permitir canjear desde 1 punto"_s);
    minimo_->setInputMethodHints(Qt::ImhDigitsOnly);
    colTasas->addWidget(minimo_);
    // Each edit refreshes the preview. render() must not write to these fields, or it would
    // trigger itself through textChanged.
    for (QLineEdit* e : {pct_, valor_, minimo_}) connect(e, &QLineEdit::textChanged, this, &PuntosFidelidadAdminWidget::render);
    colTarjetas->addWidget(tasas);

    // Expiry.
    QFrame* vence = regla_editor_estilo::tarjetaConColumna(u"tarjetaVencimiento"_s, tarjetas_);
    auto* colVence = static_cast<QVBoxLayout*>(vence->layout());
    auto* tituloVence = new QLabel(u"Vigencia / Vencimiento de los Puntos"_s, vence);
    tituloVence->setFont(t.font(15, QFont::Bold));
    colVence->addWidget(tituloVence);
    auto* textoVence = new QLabel(
        u"Indica cuánto tiempo tienen tus clientes para utilizar sus puntos acumulados antes de que expiren:"_s, vence);
    textoVence->setWordWrap(true);
    UiEstilo::rol(textoVence, UiEstilo::Rol::muted);
    colVence->addWidget(textoVence);
    for (int m : kOpcionesMeses) {
        // A radio mark and the label, left to right, on an outlined row.
        auto* b = new UiBoton(QString(), UiEstilo::Variante::secondary, vence);
        b->setObjectName(u"meses_"_s + QString::number(m));
        b->setAccessibleName(labelVencimiento(m));
        b->setMinimumHeight(46);
        auto* filaOpcion = new QHBoxLayout(b);
        filaOpcion->setContentsMargins(14, 0, 14, 0);
        filaOpcion->setSpacing(10);
        auto* marca = new UiIcono(AppGlyphs::circle(), 18, b);
        // render() finds the mark and the label by their object names, so a rename has to be made
        // there too.
        marca->setObjectName(u"marca"_s);
        filaOpcion->addWidget(marca);
        auto* rotulo = new QLabel(labelVencimiento(m), b);
        rotulo->setObjectName(u"rotulo"_s);
        // Clicks on the label and the mark fall through to the button beneath, so the whole row
        // reacts.
        rotulo->setAttribute(Qt::WA_TransparentForMouseEvents);
        marca->setAttribute(Qt::WA_TransparentForMouseEvents);
        filaOpcion->addWidget(rotulo, 1);
        connect(b, &QPushButton::clicked, this, [this, m] {
            Haptics::selection();
            meses_ = m;
            render();
        });
        opcionesMeses_ << b;
        colVence->addWidget(b);
    }
    colTarjetas->addWidget(vence);

    // Simulation.
    QFrame* sim = regla_editor_estilo::tarjetaConColumna(u"tarjetaSimulacion"_s, tarjetas_);
    auto* colSim = static_cast<QVBoxLayout*>(sim->layout());
    auto* tituloSim = new QLabel(u"Simulación para tu cliente:"_s, sim);
    tituloSim->setFont(t.font(15, QFont::Bold));
    colSim->addWidget(tituloSim);
    simulacion_ = new QLabel(sim);
    simulacion_->setObjectName(u"simulacion"_s);
    simulacion_->setWordWrap(true);
    simulacion_->setTextFormat(Qt::RichText);
    colSim->addWidget(simulacion_);
    vigencia_ = new QLabel(sim);
    vigencia_->setObjectName(u"vigencia"_s);
    vigencia_->setWordWrap(true);
    UiEstilo::colorTexto(vigencia_, t.mutedText);
    QFont cursiva = vigencia_->font();
    cursiva.setItalic(true);
    vigencia_->setFont(cursiva);
    colSim->addWidget(vigencia_);
    colTarjetas->addWidget(sim);
    col->addWidget(tarjetas_);

    guardarBtn_ = new UiBoton(u"Guardar Configuración"_s, UiEstilo::Variante::primary, columna);
    guardarBtn_->setIcono(AppGlyphs::save());
    guardarBtn_->setObjectName(u"guardar"_s);
    connect(guardarBtn_, &QPushButton::clicked, this, [this] {
        Haptics::medium();
        guardar();
    });
    col->addWidget(guardarBtn_);
    col->addStretch(1);
    scroll_->terminar();
    raiz->addWidget(scroll_);

    // Filled once from the record loaded now; later changes are not followed.
    if (const std::optional<Negocio>& n = negocio_.negocio()) {
        activa_ = n->fidelidadActiva;
        pct_->setText(QString::number(n->fidelidadPorcentajeAcumulacion, 'f', 1));
        valor_->setText(Money::fixed2(n->fidelidadValorPunto));
        minimo_->setText(QString::number(n->fidelidadMinimoPuntosCanje));
        meses_ = n->fidelidadVencimientoMeses;
    }
    render();
}

// Empty or unreadable text counts as 5 percent; a typed 0 stays 0.
double PuntosFidelidadAdminWidget::pct() const { return leerDecimal(pct_->text()).value_or(5); }
double PuntosFidelidadAdminWidget::valPunto() const { return leerDecimal(valor_->text()).value_or(1); }
int PuntosFidelidadAdminWidget::minCanje() const {
    // Reads whole numbers: "12.5", an empty text or a number too large for int all give 0. A
    // negative number passes here and is raised to 0 in guardar().
    bool ok = false;
    const int v = minimo_->text().trimmed().toInt(&ok);
    return ok ? v : 0;
}

// Wording shared by the option rows and the expiry sentence of the preview. 12 and 24 are also
// given in years, other positive values read like "6 meses", and 0 or less means no expiry.
QString PuntosFidelidadAdminWidget::labelVencimiento(int meses) {
    if (meses <= 0) return u"Sin vencimiento"_s;
    if (meses == 12) return u"1 año (12 meses)"_s;
    if (meses == 24) return u"2 años (24 meses)"_s;
    return QString::number(meses) + u" meses"_s;
}

// Works on a fixed purchase of 200, which is also written in the sentence below, so both must
// change together. Points are rounded down to whole ones before they are turned into money: 5
// percent with a point worth 3 gives 10 / 3 = 3.33, so 3 points worth 9. With a point worth 0.5 it
// is 20 points worth 10.
QString PuntosFidelidadAdminWidget::textoSimulacion(double pct, double valPunto) {
    // A point value of 0 would divide by zero and a negative one would give negative points, so
    // the division uses 1 instead.
    const double divisor = valPunto > 0 ? valPunto : 1;
    const double puntos = std::floor(pct / 100.0 * 200.0 / divisor);
    const double dinero = puntos * valPunto;
    const bool finitos = std::isfinite(puntos) && std::isfinite(dinero);
    const QString textoPuntos = finitos ? QString::number(puntos, 'f', 0) : u"—"_s;
    const QString textoDinero = finitos ? Formato::dinero(dinero) : u"—"_s;
    return u"Por una compra de <b>$200.00 MXN</b>, tu cliente ganará <b style='color:%1'>%2 puntos</b> que podrá canjear por "
           "<b style='color:%3'>%4 MXN</b> de descuento en su próxima compra."_s.arg(
        AppTheme::css(QColor::fromRgba(AppTheme::kInfo)), textoPuntos, AppTheme::css(QColor::fromRgba(AppTheme::kSuccess)),
        textoDinero);
}

// Sets the changing parts anew from activa_, meses_, guardando_ and the field texts instead of
// toggling them, so repeated calls give the same result.
void PuntosFidelidadAdminWidget::render() {
    const AppTheme& t = AppTheme::current();
    interruptor_->setOn(activa_);
    estado_->setText(activa_ ? u"Tus clientes acumulan y canjean puntos en tu negocio."_s
                             : u"El programa está desactivado para este negocio."_s);
    tarjetas_->setVisible(activa_);
    const double p = pct();
    for (int i = 0; i < rapidos_.size(); ++i) {
        // The tolerance lets nearby values count as a match: 5.05 still marks the 5% button, while
        // 5.2 marks none.
        const bool marcado = std::abs(p - kRapidos[i]) < 0.1;
        rapidos_[i]->setProperty("elegido", marcado);
        regla_editor_estilo::marcarSegmento(rapidos_[i], marcado, AppTheme::kPrimaryBlue);
        rapidos_[i]->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        rapidos_[i]->setMinimumWidth(72);
    }
    for (int i = 0; i < opcionesMeses_.size(); ++i) {
        // A stored number of months outside the table, such as 9, leaves all rows unmarked, while
        // the expiry sentence below still names it.
        const bool elegido = kOpcionesMeses[i] == meses_;
        opcionesMeses_[i]->setProperty("elegido", elegido);
        if (auto* marca = opcionesMeses_[i]->findChild<UiIcono*>(u"marca"_s)) {
            marca->setSimbolo(elegido ? AppGlyphs::circleDot() : AppGlyphs::circle());
            marca->setColor(elegido ? t.primary : t.hintText);
        }
        if (auto* rotulo = opcionesMeses_[i]->findChild<QLabel*>(u"rotulo"_s, Qt::FindDirectChildrenOnly)) {
            UiEstilo::colorTexto(rotulo, t.text);
            UiEstilo::fuente(rotulo, AppTokens::kTextBody, elegido ? QFont::Bold : QFont::Normal);
        }
        UiEstilo::colorContorno(opcionesMeses_[i], elegido ? t.primary : QColor());
    }
    simulacion_->setText(textoSimulacion(p, valPunto()));
    vigencia_->setText(meses_ <= 0 ? u"• Sus puntos no vencerán nunca."_s
                                   : u"• Sus puntos tendrán una vigencia de "_s + labelVencimiento(meses_) +
                                         u" a partir de la fecha de compra."_s);
    guardarBtn_->setEnabled(!guardando_);
    guardarBtn_->setText(guardando_ ? u"Guardando..."_s : u"Guardar Configuración"_s);
}

QCoro::Task<> PuntosFidelidadAdminWidget::guardar() {
    // A second call during a save returns at once. The flag is set before the first suspension, so
    // two saves from this widget cannot overlap.
    if (guardando_) co_return;
    QPointer<PuntosFidelidadAdminWidget> self(this);
    guardando_ = true;
    render();
    // An unreadable or non-finite number never reaches the back end.
    double porcentaje = pct();
    if (!std::isfinite(porcentaje)) porcentaje = 5;
    double valor = valPunto();
    // Zero and negative values are replaced by 1, so a typed 0 is sent as 1.
    if (!std::isfinite(valor) || !(valor > 0)) valor = 1;
    const int minimo = std::max(0, minCanje());
    const bool activa = activa_;
    const int meses = meses_;
    QString error;
    bool ok = true;
    // Without a loaded business the provider is not called, but the flow still reaches the end,
    // where the message is shown and guardando_ is cleared.
    if (!negocio_.negocio()) {
        ok = false;
        error = u"no hay un negocio cargado."_s;
    } else {
        try {
            co_await negocio_.actualizarConfiguracionFidelidad(activa, minimo, meses, porcentaje, valor);
        } catch (...) {
            ok = false;
            // current_exception() holds the error just while the handler runs, so its text is
            // taken here and shown afterwards.
            error = errorText(std::current_exception());
        }
    }
    // The widget may have been destroyed during the wait; then no member may be touched, and the
    // outcome is not announced either.
    if (!self) co_return;
    if (ok) FloatingMessages::success(u"Configuración de Puntos de Fidelidad guardada con éxito."_s, 4000);
    else FloatingMessages::error(u"Error al guardar: "_s + error);
    guardando_ = false;
    render();
}
