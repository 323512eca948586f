#include "presentation/widgets/pos/identificar_cliente/vehiculo_photo_picker.h"

#include <QtCore/QPointer>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <QCoro/QCoroTask>

#include "core/platform/haptics.h"
#include "core/platform/image_picker.h"
#include "core/theme/app_theme.h"

using namespace Qt::StringLiterals;

VehiculoPhotoPicker::VehiculoPhotoPicker(QWidget* parent) : QWidget(parent) {
    setObjectName(u"VehiculoPhotoPicker"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppTheme::kSpaceS);
    miniatura_ = new QLabel(this);
    miniatura_->setObjectName(u"miniaturaFoto"_s);
    miniatura_->setFixedSize(56, 56);
    miniatura_->setAlignment(Qt::AlignCenter);
    miniatura_->setProperty("card", true);
    row->addWidget(miniatura_, 0, Qt::AlignTop);
    auto* col = new QVBoxLayout;
    col->setSpacing(AppTheme::kSpaceXs);
    texto_ = new QLabel(this);
    texto_->setProperty("role", u"muted"_s);
    texto_->setWordWrap(true);
    col->addWidget(texto_);
    auto* botones = new QHBoxLayout;
    tomar_ = new QPushButton(this);
    tomar_->setObjectName(u"tomarFoto"_s);
    tomar_->setProperty("variant", u"secondary"_s);
    botones->addWidget(tomar_);
    quitar_ = new QPushButton(u"Quitar"_s, this);
    quitar_->setObjectName(u"quitarFoto"_s);
    quitar_->setProperty("variant", u"text"_s);
    botones->addWidget(quitar_);
    botones->addStretch(1);
    col->addLayout(botones);
    row->addLayout(col, 1);
    connect(tomar_, &QPushButton::clicked, this, [this] { elegir(); });
    connect(quitar_, &QPushButton::clicked, this, [this] {
        Haptics::selection();
        emit fotoElegida(std::nullopt);
    });
    setFoto(std::nullopt, std::nullopt);
}

void VehiculoPhotoPicker::setFoto(const std::optional<QString>& ruta, const std::optional<QString>& fotoGuardada) {
    const bool guardada = fotoGuardada && !fotoGuardada->trimmed().isEmpty();
    QPixmap pix;
    if (ruta) pix.load(*ruta);
    if (!pix.isNull()) {
        miniatura_->setPixmap(pix.scaled(miniatura_->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        miniatura_->setPixmap(QPixmap());
        miniatura_->setText(u"📷"_s);
    }
    texto_->setText(ruta ? u"Foto lista para guardar"_s
                         : guardada ? u"Foto guardada del vehículo"_s : u"Foto del vehículo (opcional)"_s);
    tomar_->setText(ruta || guardada ? u"Cambiar foto"_s : u"Tomar foto"_s);
    quitar_->setVisible(ruta.has_value());
}

void VehiculoPhotoPicker::elegir() {
    Haptics::selection();
    QPointer<VehiculoPhotoPicker> self(this);
    [](QPointer<VehiculoPhotoPicker> self) -> QCoro::Task<> {
        // Vehicle photos: quality 80, at most 1200 px.
        ImagePickerOpciones opciones;
        opciones.calidad = 80;
        opciones.ladoMaximo = 1200;
        const std::optional<QString> ruta = co_await ImagePicker::pickImage(true, opciones);
        if (!self || !ruta) co_return;
        emit self->fotoElegida(ruta);
    }(self);
}
