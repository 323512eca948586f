#include "presentation/screens/autoservicio/autoservicio_folio_dialog.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_palette.h"
#include "core/theme/app_theme.h"
#include "presentation/navigation/navigator.h"
#include "presentation/screens/autoservicio/autoservicio_reglas.h"

using namespace Qt::StringLiterals;

QCoro::Task<> AutoservicioFolioDialog::show(QWidget* context, bool ticketImpreso, Venta venta) {
    Navigator* nav = Navigator::navigatorKey();
    if (!nav) co_return;
    auto* dialog = new AutoservicioFolioDialog(ticketImpreso, venta, context ? context->window() : nullptr);
    co_await nav->showDialog(dialog);
}

AutoservicioFolioDialog::AutoservicioFolioDialog(bool impreso, const Venta& venta, QWidget* parent) : QDialog(parent) {
    setObjectName(u"AutoservicioFolioDialog"_s);
    setModal(true);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(u"#AutoservicioFolioDialog { background: white; border-radius: 20px; }"_s);
    setFixedWidth(parent ? std::min(560, parent->width() - 32) : 560);
    const AutoservicioReglas::TextosFolio t = AutoservicioReglas::textosFolio(impreso);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(24, 24, 24, 20);
    col->setSpacing(12);
    auto* badge = new QLabel(u"\u2713"_s, this);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(72, 72);
    badge->setStyleSheet(AppPalette::hoja(u"font-family: 'DejaVu Sans'; font-size: 36px; font-weight: 800; color: white;"
                         " background: @success; border-radius: 36px;"_s));
    col->addWidget(badge, 0, Qt::AlignHCenter);
    auto* titulo = new QLabel(u"¡Pedido creado!"_s, this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(AppPalette::hoja(u"font-size: 22px; font-weight: 800; color: @ink;"_s));
    col->addWidget(titulo);
    auto* mensaje = new QLabel(t.mensaje, this);
    mensaje->setObjectName(u"folioMensaje"_s);
    mensaje->setAlignment(Qt::AlignCenter);
    mensaje->setWordWrap(true);
    mensaje->setStyleSheet(AppPalette::hoja(u"font-size: 15px; color: @muted;"_s));
    col->addWidget(mensaje);
    auto* folio = new QLabel(venta.folio, this);
    folio->setObjectName(u"folioNumero"_s);
    folio->setAlignment(Qt::AlignCenter);
    folio->setStyleSheet(AppPalette::hoja(u"font-size: 44px; font-weight: 900; color: @primary; letter-spacing: 2px;"_s));
    col->addWidget(folio);
    auto* caja = new QFrame(this);
    caja->setObjectName(u"folioCaja"_s);
    caja->setAttribute(Qt::WA_StyledBackground);
    caja->setStyleSheet(impreso ? u"#folioCaja { background: rgba(30,64,175,0.08); border: 1px solid rgba(30,64,175,0.25);"
                                  " border-radius: 14px; }"_s
                                : AppPalette::hoja(u"#folioCaja { background: @amber100; border: 1px solid @amber300; border-radius: 14px; }"_s));
    auto* cc = new QVBoxLayout(caja);
    cc->setContentsMargins(14, 12, 14, 12);
    auto* pista = new QLabel(t.pista, caja);
    pista->setObjectName(u"folioPista"_s);
    pista->setWordWrap(true);
    pista->setAlignment(Qt::AlignCenter);
    pista->setStyleSheet(impreso ? AppPalette::hoja(u"font-size: 14px; font-weight: 600; color: @primary; background: transparent;"_s)
                                 : AppPalette::hoja(u"font-size: 14px; font-weight: 600; color: @amber800; background: transparent;"_s));
    cc->addWidget(pista);
    col->addWidget(caja);
    auto* listo = new QPushButton(t.boton, this);
    listo->setObjectName(u"folioListo"_s);
    listo->setMinimumHeight(52);
    connect(listo, &QPushButton::clicked, this, &QDialog::accept);
    col->addWidget(listo);
}

void AutoservicioFolioDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
