#include "presentation/screens/empleados/mesa_autoservicio_card.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include "core/theme/app_icons.h"
#include "core/theme/app_palette.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/mesas/mesa_selection.h"
#include "presentation/screens/shell/shell_routes.h"

using namespace Qt::StringLiterals;

MesaAutoservicioCard::MesaAutoservicioCard(std::optional<QString> mesaId, std::optional<QString> mesaNombre,
                                           QWidget* parent)
    : QFrame(parent), mesaId_(std::move(mesaId)), mesaNombre_(std::move(mesaNombre)) {
    setObjectName(u"tarjetaMesa"_s);
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(AppPalette::hoja(u"#tarjetaMesa{background:@white;border:1px solid @slate200;border-radius:12px;}"_s));
    setMinimumHeight(56);
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(14, 8, 10, 8);
    texto_ = new QLabel(this);
    texto_->setObjectName(u"textoMesa"_s);
    texto_->setWordWrap(true);
    h->addWidget(texto_, 1);
    quitar_ = new QPushButton(AppIcons::close(), this);
    quitar_->setObjectName(u"quitarMesa"_s);
    quitar_->setToolTip(u"Quitar mesa"_s);
    quitar_->setFixedSize(36, 36);
    quitar_->setCursor(Qt::PointingHandCursor);
    quitar_->setStyleSheet(AppPalette::hoja(u"QPushButton{background:@red50;color:@red700;border:none;border-radius:18px;"
                                            "font-size:16px;font-weight:800;}"_s));
    connect(quitar_, &QPushButton::clicked, this, [this] { aplicar(kMesaSelectionClear); });
    h->addWidget(quitar_);
    render();
}

QJsonObject MesaAutoservicioCard::filtro() const {
    QJsonObject o;
    if (mesaId_) o.insert(u"mesaId"_s, *mesaId_);
    if (mesaNombre_) o.insert(u"mesaNombre"_s, *mesaNombre_);
    return o;
}

void MesaAutoservicioCard::aplicar(const QVariant& resultado) {
    if (mesaSelectionEsClear(resultado)) {
        mesaId_.reset();
        mesaNombre_.reset();
    } else if (const std::optional<Mesa> mesa = mesaLibreDe(resultado); mesa && !mesa->id.isEmpty()) {
        mesaId_ = mesa->id;
        mesaNombre_ = mesa->nombre;
    }
    render();
}

QCoro::Task<> MesaAutoservicioCard::elegir() {
    Navigator* nav = Navigator::navigatorKey();
    QWidget* plano = nav ? ShellRoutes::create(u"SelectorMesasScreen"_s) : nullptr;
    if (!plano) co_return;
    QPointer<MesaAutoservicioCard> vivo(this);
    const QVariant resultado = co_await nav->pushOverSheetsForResult(plano);
    if (vivo) aplicar(resultado);
}

void MesaAutoservicioCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) elegir();
}

void MesaAutoservicioCard::render() {
    if (mesaNombre_ || mesaId_) {
        texto_->setText(u"Mesa asignada: "_s + mesaNombre_.value_or(*mesaId_));
        texto_->setStyleSheet(AppPalette::hoja(u"color:@gray900;font-size:14px;font-weight:700;"_s));
    } else {
        texto_->setText(u"Ninguna (Kiosco de entrada / Mostrador)"_s);
        texto_->setStyleSheet(AppPalette::hoja(u"color:@gray500;font-size:14px;"_s));
    }
    quitar_->setVisible(mesaId_.has_value() || mesaNombre_.has_value());
}
