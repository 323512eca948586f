/*
 * Shows a modal notice with the order's folio and the amount to hand back, and holds the user
 * there until the confirm button is pressed. The button sets confirmado_ and then accepts.
 * closeEvent() reads that flag to turn away the window's own close, and keyPressEvent() swallows
 * Escape, which QDialog would otherwise take as a rejection. The caller learns of the confirmation
 * through the dialog's accepted result.
 */
#include "presentation/screens/pos/dialogo_reembolso_pedido.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/utils/money_text.h"
#include "presentation/widgets/ui/ui_boton.h"
#include "presentation/widgets/ui/ui_estilo.h"

DialogoReembolsoPedido::DialogoReembolsoPedido(const QString& folio, double monto, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dialogoReembolsoPedido"));
    setWindowTitle(QStringLiteral("Reembolso al cliente"));
    setModal(true);
    setMaximumWidth(420);
    // White comes from the dialog's own palette, and autoFillBackground makes the widget paint it.
    QPalette blanco = palette();
    blanco.setColor(QPalette::Window, Qt::white);
    setPalette(blanco);
    setAutoFillBackground(true);
    const AppTheme& t = AppTheme::current();
    const QColor ambar(AppTheme::kWarning);

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceXl, AppTheme::kSpaceL);
    col->setSpacing(AppTheme::kSpaceM);

    auto* cabecera = new QHBoxLayout;
    cabecera->setSpacing(AppTheme::kSpaceS);
    auto* icono = new QLabel(this);
    icono->setPixmap(AppIcons::pixmap(AppIcons::warning(), ambar, 26, devicePixelRatioF()));
    cabecera->addWidget(icono);
    auto* titulo = new QLabel(QStringLiteral("Reembolso al cliente"), this);
    titulo->setObjectName(QStringLiteral("reembolsoTitulo"));
    titulo->setFont(t.font(19, QFont::Bold));
    cabecera->addWidget(titulo, 1);
    col->addLayout(cabecera);

    // The folio goes in as received: "12" reads "pedido #12 ya pagado".
    texto_ = new QLabel(QStringLiteral("Se eliminaron productos del pedido #") + folio +
                            QStringLiteral(" ya pagado. Devuelve al cliente:"),
                        this);
    texto_->setObjectName(QStringLiteral("reembolsoTexto"));
    texto_->setWordWrap(true);
    texto_->setFont(t.font(15));
    col->addWidget(texto_);

    // The amount is turned into text once, here; montoTexto() reads this label back, not the
    // number.
    monto_ = new QLabel(MoneyText::pesos(monto, 2), this);
    monto_->setObjectName(QStringLiteral("reembolsoMonto"));
    monto_->setAlignment(Qt::AlignCenter);
    monto_->setFont(t.font(36, QFont::ExtraBold));
    UiEstilo::colorTexto(monto_, ambar);
    monto_->setContentsMargins(0, AppTheme::kSpaceS, 0, AppTheme::kSpaceS);
    col->addWidget(monto_);

    auto* nota = new QLabel(QStringLiteral("Al confirmar se registrará como reembolso en el corte de caja."), this);
    nota->setWordWrap(true);
    nota->setAlignment(Qt::AlignCenter);
    nota->setFont(t.font(12));
    UiEstilo::colorTexto(nota, QColor::fromRgba(AppTheme::kMuted));
    col->addWidget(nota);

    confirmar_ = new UiBoton(QStringLiteral("Confirmar reembolso"), UiEstilo::Variante::primary, this);
    UiEstilo::colorRelleno(confirmar_, ambar);
    confirmar_->setObjectName(QStringLiteral("reembolsoConfirmar"));
    confirmar_->setMinimumHeight(48);
    // Push buttons in a QDialog are auto-default, so without this a stray Enter could confirm the
    // refund.
    confirmar_->setAutoDefault(false);
    col->addWidget(confirmar_);
    connect(confirmar_, &QPushButton::clicked, this, [this] {
        // Set before accept(), so a close event that follows finds it true and is not refused.
        confirmado_ = true;
        accept();
    });
}

QString DialogoReembolsoPedido::texto() const { return texto_->text(); }
QString DialogoReembolsoPedido::montoTexto() const { return monto_->text(); }

void DialogoReembolsoPedido::keyPressEvent(QKeyEvent* event) {
    // Escape alone is stopped here; other keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogoReembolsoPedido::closeEvent(QCloseEvent* event) {
    // An ignored close event leaves the dialog open, as when the title bar's close is used before
    // confirming.
    if (!confirmado_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
