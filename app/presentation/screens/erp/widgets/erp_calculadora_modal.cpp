#include "presentation/screens/erp/widgets/erp_calculadora_modal.h"

#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

#include "core/theme/app_palette.h"
#include "presentation/navigation/present_adaptive.h"
#include "presentation/screens/erp/erp_ui.h"
#include "presentation/utils/erp_icon_helper.h"

using namespace Qt::StringLiterals;

namespace {

const QString kMenos = u"-"_s;

bool esOperador(QChar c) { return c == u'+' || c == u'-' || c == u'×' || c == u'÷'; }

// Recursive descent over + - * / and parentheses; a "-" where a number
// belongs is its sign.
class Lector {
public:
    explicit Lector(const QString& t) : t_(t) {}
    std::optional<double> todo() {
        if (t_.isEmpty()) return 0.0;
        auto v = suma();
        if (!v || i_ != t_.size()) return std::nullopt;
        return v;
    }

private:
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
            v = op == u'*' ? *v * *d : *v / *d;
        }
        return v;
    }
    std::optional<double> factor() {
        if (i_ >= t_.size()) return std::nullopt;
        if (t_[i_] == u'-') {
            ++i_;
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
    if (code != 1) co_return std::nullopt;
    co_return modal->aplicado();
}

std::optional<double> ErpCalculadoraModal::evaluar(const QString& expresion) { return Lector(expresion).todo(); }

QString ErpCalculadoraModal::textoValor(double v) {
    if (v == std::trunc(v)) return QString::number(v, 'f', 0);
    const double r = std::floor(v * 100.0 + 0.5) / 100.0;
    return QString::number(r, 'f', 2);
}

ErpCalculadoraModal::ErpCalculadoraModal(std::optional<double> initialValue, QWidget* parent) : AdaptiveContent(parent) {
    setObjectName(u"erpCalculadora"_s);
    ErpUi::aplicar(this);
    if (initialValue && *initialValue > 0) {
        expresion_ = textoValor(*initialValue);
        resultado_ = expresion_;
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 20, 20, 20);
    col->setSpacing(12);
    col->addLayout(ErpUi::encabezado({ErpIconHelper::kCalculadora}, u"Calculadora Rápida"_s, [this] { finish(0); }, this));

    auto* marco = new QWidget(this);
    marco->setStyleSheet(AppPalette::hoja(u"background: @panelRaised; border-radius: 14px;"_s));
    auto* mc = new QVBoxLayout(marco);
    auto* scroll = new QScrollArea(marco);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFixedHeight(34);
    pantalla_ = ErpUi::texto(QString(), u"font-family: 'DejaVu Sans Mono'; font-size: 20px; color: @slate300;"_s, scroll);
    pantalla_->setObjectName(u"calcExpresion"_s);
    pantalla_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    scroll->setWidget(pantalla_);
    connect(scroll->horizontalScrollBar(), &QScrollBar::rangeChanged, scroll,
            [scroll](int, int max) { scroll->horizontalScrollBar()->setValue(max); });
    mc->addWidget(scroll);
    vista_ = ErpUi::texto(QString(), u"font-size: 28px; font-weight: 900; color: @emerald500;"_s, marco);
    vista_->setObjectName(u"calcResultado"_s);
    vista_->setAlignment(Qt::AlignRight);
    mc->addWidget(vista_);
    col->addWidget(marco);

    auto* teclado = new QGridLayout;
    teclado->setSpacing(8);
    const QStringList teclas = {u"C"_s, u"⌫"_s, u"("_s, u"÷"_s, u"7"_s, u"8"_s, u"9"_s, u"×"_s, u"4"_s, u"5"_s,
                                u"6"_s, u"-"_s, u"1"_s, u"2"_s, u"3"_s, u"+"_s, u"0"_s, u"."_s, u"="_s, u")"_s};
    for (int i = 0; i < teclas.size(); ++i) {
        const QString k = teclas[i];
        auto* b = new QPushButton(k, this);
        b->setObjectName(u"tecla_"_s + QString::number(i));
        b->setFixedHeight(44);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QString estilo;
        if (k == u"=") estilo = u"background: @emerald500; color: @white; font-weight: 900;"_s;
        else if (esOperador(k[0])) estilo = u"background: @brightBlue/15; color: @brightBlue; font-weight: 900;"_s;
        else if (k == u"C") estilo = u"background: @panelRaised; color: @red400; font-weight: 900;"_s;
        else if (k == u"⌫" || k == u"(" || k == u")") estilo = u"background: @panelRaised; color: @slate300;"_s;
        else estilo = u"background: @slate700; color: @white;"_s;
        b->setStyleSheet(AppPalette::hoja(u"QPushButton { border: none; border-radius: 10px; font-size: 18px; "_s + estilo + u" }"_s));
        connect(b, &QPushButton::clicked, this, [this, k] { pulsar(k); });
        teclado->addWidget(b, i / 4, i % 4);
    }
    col->addLayout(teclado);
    aplicar_ = ErpUi::boton(QString(), true, this);
    aplicar_->setObjectName(u"calcAplicar"_s);
    aplicar_->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @emerald600; color: @white; border: none; "
                                             "border-radius: 12px; font-weight: 800; }"_s));
    aplicar_->setFixedHeight(46);
    connect(aplicar_, &QPushButton::clicked, this, [this] { aplicar(); });
    col->addWidget(aplicar_);
    render();
}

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
    } else if (k == u"⌫") {
        if (!expresion_.isEmpty()) {
            expresion_.chop(1);
            recalcular();
        }
    } else if (k == u"=") {
        recalcular();
        if (resultado_ != u"Error") expresion_ = resultado_;
    } else if (k.size() == 1 && esOperador(k[0])) {
        if (expresion_.isEmpty()) {
            if (k == kMenos) expresion_ = k;
        } else if (esOperador(expresion_.back())) {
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
    aplicado_ = ok && v >= 0 ? v : 0;
    finish(1);
}

void ErpCalculadoraModal::render() {
    pantalla_->setText(expresion_.isEmpty() ? u"0"_s : expresion_);
    vista_->setText(u"= $"_s + resultado_ + u" MXN"_s);
    aplicar_->setText(u"\u2713  Transferir Monto ($"_s + resultado_ + u" MXN)"_s);
}
