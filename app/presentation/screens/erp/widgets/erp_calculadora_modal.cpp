/*
 * Turns key presses into an expression string, a preview of its value and at last one applied
 * number. Each key reaches pulsar, which edits expresion_, calls recalcular where the value may
 * have changed, and ends in render, which copies the strings to the labels and the button.
 * resultado_ is text, already rounded, and it is what aplicar parses, so 10÷3 applies 3.33 and not
 * the full double. show reads that number from the modal once finish(1) has ended the
 * presentation.
 */
#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_glyphs.h"
#include "core/theme/app_palette.h"
#include "core/utils/formato.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/utils/erp_icon_helper.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_encabezado_modal.h"
#include "presentation/widgets/ui/ui_estilo.h"
#include "presentation/widgets/ui/ui_texto_color.h"

using namespace Qt::StringLiterals;

namespace {

const QString kMenos = u"-"_s;
const QString kBorrar = u"borrar"_s;  // the key drawn as the backspace icon

// The signs as they stand in expresion_. Lector knows only "*" and "/", so recalcular swaps × and
// ÷ before evaluating.
bool esOperador(QChar c) { return c == u'+' || c == u'-' || c == u'×' || c == u'÷'; }

// Recursive descent over + - * / and parentheses; a "-" where a number
// belongs is its sign.
class Lector {
public:
    // Keeps a reference, so the string must outlive the reader. One reader serves one pass, since
    // i_ is never rewound.
    explicit Lector(const QString& t) : t_(t) {}
    std::optional<double> todo() {
        if (t_.isEmpty()) return 0.0;
        auto v = suma();
        // The whole text must be used up: "2)" reads 2, stops at the parenthesis and gives none.
        if (!v || i_ != t_.size()) return std::nullopt;
        return v;
    }

private:
    // Works left to right over finished products: "8-3-2" goes to 5 and then 3, and "2+3*4" adds
    // 12 to 2.
    std::optional<double> suma() {
        auto v = producto();
        while (v && i_ < t_.size() && (t_[i_] == u'+' || t_[i_] == u'-')) {
            const QChar op = t_[i_++];
            const auto d = producto();
            if (!d) return std::nullopt;
            v = op == u'+' ? *v + *d : *v - *d;
        }
        return v;
    }
    std::optional<double> producto() {
        auto v = factor();
        while (v && i_ < t_.size() && (t_[i_] == u'*' || t_[i_] == u'/')) {
            const QChar op = t_[i_++];
            const auto d = factor();
            if (!d) return std::nullopt;
            // Dividing by zero is not a reading failure: the double becomes infinite or NaN, and
            // recalcular shows that as "Error".
            v = op == u'*' ? *v * *d : *v / *d;
        }
        return v;
    }
    std::optional<double> factor() {
        if (i_ >= t_.size()) return std::nullopt;
        if (t_[i_] == u'-') {
            ++i_;
            // One sign per operand: "2*-3" gives -6 and "-(-5)" gives 5, while "--5" is refused.
            if (i_ < t_.size() && t_[i_] == u'-') return std::nullopt;
            const auto v = factor();
            return v ? std::optional(-*v) : std::nullopt;
        }
        if (t_[i_] == u'(') {
            ++i_;
            const auto v = suma();
            if (!v || i_ >= t_.size() || t_[i_] != u')') return std::nullopt;
            ++i_;
            return v;
        }
        const qsizetype desde = i_;
        while (i_ < t_.size() && (t_[i_].isDigit() || t_[i_] == u'.')) ++i_;
        const QString n = t_.mid(desde, i_ - desde);
        // An empty run means that something else stood where an operand belongs, as the ")" in
        // "5+)". A point at either end passes: "5." is 5 and ".5" is 0.5.
        if (n.isEmpty() || n == u"."_s || n.count(u'.') > 1) return std::nullopt;
        return n.toDouble();
    }

    const QString& t_;
    qsizetype i_ = 0;
};

}  // namespace

QCoro::Task<std::optional<double>> ErpCalculadoraModal::show(QWidget* context, std::optional<double> initialValue) {
    auto* modal = new ErpCalculadoraModal(initialValue);
    AdaptiveOptions o;
    o.dialogMaxWidth = 380;
    const int code = co_await presentAdaptive(context, modal, o);
    // The close button finishes with 0 and aplicar with 1; only the latter yields a number.
    if (code != 1) co_return std::nullopt;
    co_return modal->aplicado();
}

std::optional<double> ErpCalculadoraModal::evaluar(const QString& expresion) { return Lector(expresion).todo(); }

QString ErpCalculadoraModal::textoValor(double v) {
    return Formato::importeEditable(v, v == std::trunc(v));
}

ErpCalculadoraModal::ErpCalculadoraModal(std::optional<double> initialValue, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(u"erpCalculadora"_s);
    UiEstilo::paginaOscura(this);
    // Zero and negative amounts start with an empty expression, so the first digit typed does not
    // follow an old value.
    if (initialValue && *initialValue > 0) {
        expresion_ = textoValor(*initialValue);
        resultado_ = expresion_;
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    col->addLayout(new UiEncabezadoModal(
        ErpIcono{ErpIconHelper::kCalculadora}.texto(), u"Calculadora Rápida"_s, [this] { finish(0); }, this));

    auto* marco = new QFrame(this);
    marco->setProperty("card", true);
    auto* mc = new QVBoxLayout(marco);
    auto* scroll = new QScrollArea(marco);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(34);
    pantalla_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kSlate300), scroll);
    {
        QFont mono(u"DejaVu Sans Mono"_s);
        mono.setPixelSize(20);
        pantalla_->setFont(mono);
    }
    pantalla_->setObjectName(u"calcExpresion"_s);
    pantalla_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scroll->setWidget(pantalla_);
    // The range grows with the expression; moving to its maximum keeps the last typed key in view.
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int max) { scroll->horizontalScrollBar()->setValue(max); });
    mc->addWidget(scroll);
    vista_ = new UiTextoColor(QString(), QColor::fromRgba(AppPalette::kEmerald500), 28, QFont::Black, marco);
    vista_->setObjectName(u"calcResultado"_s);
    vista_->setAlignment(Qt::AlignRight);
    mc->addWidget(vista_);
    col->addWidget(marco);

    auto* teclado = new QGridLayout;
    teclado->setSpacing(8);
    const QStringList teclas = {u"C"_s, kBorrar, u"("_s, u"÷"_s, u"7"_s, u"8"_s, u"9"_s, u"×"_s, u"4"_s, u"5"_s,
                                u"6"_s, u"-"_s, u"1"_s, u"2"_s, u"3"_s, u"+"_s, u"0"_s, u"."_s, u"="_s, u")"_s};
    // Four keys to a row: index 18, "=", lands in row 4, column 2, counted from 0. The object
    // names carry the same index, so reordering teclas renames the keys too.
    for (int i = 0; i < teclas.size(); ++i) {
        const QString k = teclas[i];
        auto* b = new UiBoton(k == kBorrar ? QString() : k, UiEstilo::Variante::secondary, this);
        b->setObjectName(u"tecla_"_s + QString::number(i));
        b->setFixedHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        UiEstilo::compacto(b);
        if (k == u"=") b->setVariante(UiEstilo::Variante::success);
        else if (k.size() == 1 && esOperador(k[0])) b->setVariante(UiEstilo::Variante::tonal);
        else if (k == u"C") UiEstilo::colorContorno(b, QColor::fromRgba(AppPalette::kRed400));
        else if (k == kBorrar) {
            b->setIcono(AppGlyphs::backspace());
            b->setToolTip(u"Borrar"_s);
            b->setAccessibleName(u"Borrar"_s);
        }
        connect(b, &QPushButton::clicked, this, [this, k] { pulsar(k); });
        teclado->addWidget(b, i / 4, i % 4);
    }
    col->addLayout(teclado);
    auto* botonAplicar = new UiBoton(QString(), UiEstilo::Variante::success, this);
    botonAplicar->setIcono(AppGlyphs::check());
    aplicar_ = botonAplicar;
    aplicar_->setObjectName(u"calcAplicar"_s);
    aplicar_->setFixedHeight(46);
    connect(aplicar_, &QPushButton::clicked, this, [this] { aplicar(); });
    col->addWidget(aplicar_);
    // render writes to both labels and the apply button, so it has to come after all three exist.
    render();
}

// An unfinished expression leaves resultado_ alone: after "12+" the preview still says 12, and
// "12+5" moves it to 17.
void ErpCalculadoraModal::recalcular() {
    if (expresion_.isEmpty()) {
        resultado_ = u"0"_s;
        return;
    }
    QString e = expresion_;
    e.replace(u'×', u'*').replace(u'÷', u'/');
    const std::optional<double> v = evaluar(e);
    if (!v) return;  // keeps the last preview
    resultado_ = std::isfinite(*v) ? textoValor(*v) : u"Error"_s;
}

void ErpCalculadoraModal::pulsar(const QString& k) {
    if (k == u"C") {
        expresion_.clear();
        resultado_ = u"0"_s;
    } else if (k == kBorrar) {
        if (!expresion_.isEmpty()) {
            expresion_.chop(1);
            recalcular();
        }
    } else if (k == u"=") {
        recalcular();
        // The result becomes the start of the next calculation. After "Error" the expression stays
        // as typed, so that it can be corrected.
        if (resultado_ != u"Error") expresion_ = resultado_;
    } else if (k.size() == 1 && esOperador(k[0])) {
        if (expresion_.isEmpty()) {
            // Only a minus may open an expression, as the sign of the first number.
            if (k == kMenos) expresion_ = k;
        } else if (esOperador(expresion_.back())) {
            // A second operator replaces the first: "12+" and then "×" gives "12×". A negative
            // operand after an operator therefore needs a parenthesis, as in "5×(-3)".
            expresion_.back() = k[0];
        } else {
            expresion_ += k;
            recalcular();
        }
    } else {
        expresion_ += k;
        recalcular();
    }
    render();
}

void ErpCalculadoraModal::aplicar() {
    recalcular();
    bool ok = false;
    const double v = resultado_.toDouble(&ok);
    // "Error" does not parse and a negative result such as 5-8 is not accepted as an amount; both
    // apply 0.
    aplicado_ = ok && v >= 0 ? v : 0;
    finish(1);
}

void ErpCalculadoraModal::render() {
    pantalla_->setText(expresion_.isEmpty() ? u"0"_s : expresion_);
    vista_->setText(u"= $"_s + resultado_ + u" MXN"_s);
    aplicar_->setText(u"Transferir Monto ($"_s + resultado_ + u" MXN)"_s);
}
