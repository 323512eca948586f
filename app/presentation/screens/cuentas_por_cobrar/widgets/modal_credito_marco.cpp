#include "presentation/screens/cuentas_por_cobrar/widgets/modal_credito_marco.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/screens/cuentas_por_cobrar/cuentas_comun.h"
#include "presentation/utils/input_filters.h"

using namespace Qt::StringLiterals;

namespace ModalCreditoMarco {

QVBoxLayout* armar(QWidget* panel, int anchoMaximo, const QString& titulo, const QString& subtitulo,
                   const QString& icono, const std::function<void()>& cerrar) {
    panel->setMaximumWidth(anchoMaximo);
    panel->setStyleSheet(AppPalette::hoja(u"background: @white;"_s));
    auto* col = new QVBoxLayout(panel);
    col->setContentsMargins(22, 22, 22, 22);
    col->setSpacing(12);
    auto* cab = new QHBoxLayout;
    auto* tile = CuentasComun::etiqueta(icono, u"background: @blue100; color: @blue700; border-radius: 12px; "
                                               "font-size: 18px; font-weight: 800;"_s,
                                        panel);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    cab->addWidget(tile);
    auto* textos = new QVBoxLayout;
    auto* t = CuentasComun::etiqueta(titulo, u"color: @slate700; font-size: 17px; font-weight: 800;"_s, panel);
    t->setObjectName(u"modalTitulo"_s);
    textos->addWidget(t);
    auto* sub = CuentasComun::etiqueta(subtitulo, u"color: @slate500; font-size: 12px;"_s, panel);
    sub->setObjectName(u"modalSubtitulo"_s);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    textos->addWidget(sub);
    cab->addLayout(textos, 1);
    auto* x = new QPushButton(AppIcons::close(), panel);
    x->setObjectName(u"modalCerrar"_s);
    x->setFixedSize(36, 36);
    x->setStyleSheet(AppPalette::hoja(u"QPushButton { background: @slate100; color: @slate600; border: none; "
                                      "border-radius: 18px; font-size: 14px; }"_s));
    QObject::connect(x, &QPushButton::clicked, panel, [panel, cerrar] {
        if (cerrar)
            cerrar();
        else
            panel->window()->close();
    });
    cab->addWidget(x, 0, Qt::AlignTop);
    col->addLayout(cab);
    return col;
}

QLineEdit* campoMonto(QWidget* parent, const QString& objectName) {
    auto* campo = new QLineEdit(parent);
    campo->setObjectName(objectName);
    campo->setPlaceholderText(u"0.00"_s);
    campo->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    campo->setTextMargins(22, 0, 0, 0);
    campo->setStyleSheet(AppPalette::hoja(u"QLineEdit { background: @slate50; border: 1px solid @slate200; "
                                          "border-radius: 10px; padding: 10px; font-size: 20px; font-weight: 800; "
                                          "color: @slate700; }"_s));
    auto* signo = new QLabel(u"$ "_s, campo);
    signo->setStyleSheet(AppPalette::hoja(u"background: transparent; border: none; color: @slate400; font-size: 18px; "
                                          "font-weight: 700;"_s));
    signo->move(12, 12);
    InputFilters::install(campo, InputFilters::Kind::money);
    return campo;
}

QPushButton* boton(const QString& texto, bool principal, QWidget* parent) {
    auto* b = new QPushButton(texto, parent);
    b->setMinimumHeight(44);
    b->setStyleSheet(AppPalette::hoja(
        principal ? u"QPushButton { background: @blue900; color: @white; border: none; border-radius: 12px; "
                    "font-weight: 800; } QPushButton:disabled { background: @slate400; }"_s
                  : u"QPushButton { background: @white; color: @slate700; border: 1px solid @slate300; "
                    "border-radius: 12px; font-weight: 700; } QPushButton:disabled { color: @slate400; }"_s));
    return b;
}

double leerMonto(const QString& texto) {
    bool ok = false;
    const double v = texto.trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

}  // namespace ModalCreditoMarco
