/*
 * Builds the sheet's fixed column once, in the constructor: the handle, the title row, a content
 * layout that takes the spare height, and a foot layout. Callers fill the content layout and add
 * foot buttons afterwards, so late additions still land in their place. The sheet ends through
 * dismiss() from the close button, or through done() when an action was given a code.
 */
#include "presentation/widgets/ui/ui_marco_hoja.h"
#include "core/theme/app_glyphs.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>

#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "presentation/widgets/icon_btn.h"
#include "presentation/widgets/ui/ui_boton.h"

UiMarcoHoja::UiMarcoHoja(const QString& titulo, QWidget* parent) : BottomSheet(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(AppTheme::kSpaceL + 4, AppTheme::kSpaceS + 2, AppTheme::kSpaceL + 4, AppTheme::kSpaceXl);
    col->setSpacing(AppTheme::kSpaceM);
    auto* asa = new QFrame(this);
    asa->setProperty("sheetHandle", true);
    col->addWidget(asa, 0, Qt::AlignHCenter);

    auto* cabeza = new QHBoxLayout();
    titulo_ = new QLabel(titulo, this);
    titulo_->setObjectName(QStringLiteral("sheetTitle"));
    titulo_->setWordWrap(true);
    UiEstilo::rol(titulo_, UiEstilo::Rol::title);
    cabeza->addWidget(titulo_, 1);
    cerrar_ = new IconBtn(AppGlyphs::close(), QStringLiteral("Cerrar"), 36, this);
    cerrar_->setObjectName(QStringLiteral("sheetClose"));
    connect(cerrar_, &QAbstractButton::clicked, this, [this] { dismiss(); });
    cabeza->addWidget(cerrar_, 0, Qt::AlignTop);
    col->addLayout(cabeza);

    contenido_ = new QVBoxLayout();
    contenido_->setSpacing(AppTheme::kSpaceM);
    col->addLayout(contenido_, 1);
    pie_ = new QVBoxLayout();
    pie_->setSpacing(AppTheme::kSpaceS);
    col->addLayout(pie_);
}

void UiMarcoHoja::setTitulo(const QString& titulo) { titulo_->setText(titulo); }

void UiMarcoHoja::setCerrable(bool cerrable) {
    // The button and the sheet's own dismissible setting change together, so a sheet that hides
    // its close button is not left marked as dismissible.
    cerrar_->setVisible(cerrable);
    setDismissible(cerrable);
}

UiBoton* UiMarcoHoja::agregarAccion(const QString& texto, UiEstilo::Variante variante, std::optional<int> codigo) {
    auto* b = new UiBoton(texto, variante, this);
    pie_->addWidget(b);
    // The test is for a code being present, not for its value, so 0 also ends the sheet. Without a
    // code, the caller connects the returned button.
    if (codigo) connect(b, &QPushButton::clicked, this, [this, c = *codigo] { done(c); });
    return b;
}
